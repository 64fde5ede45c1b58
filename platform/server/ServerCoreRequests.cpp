/*
 * Turns each decoded frame from a client into an answer. Dispatch picks a handler by the numeric
 * range of the message type. The handler reads the payload through a Reader and writes its answer
 * into a Writer, which Dispatch sends as kReply under the request's seq unless the handler
 * deferred it. Window requests change the WindowTable and collect one ActivationChange, applied at
 * the end. A send to another program's window goes out as an event with a token kept in
 * m_pendingSends, and the receiver's kSentResult carrying that token answers the waiting sender.
 */
#include <unistd.h>

#include "ScreenComposer.h"
#include "ServerCore.h"
#include "protocol/ClockRange.h"
#include "protocol/KeyNames.h"
#include "protocol/MessageRules.h"

namespace hs::server {

using proto::MsgType;

namespace {

// Error code answered for registry and phone requests when no service takes them.
constexpr uint32_t kErrorNotSupported = 50;
// Most entries one journal page carries, however small they are.
constexpr size_t kJournalBatch = 4096;
// Byte size a journal page stops short of; only its first entry may pass it, so each request moves
// the reader on.
constexpr size_t kJournalPageBytes = 1u << 20;
// The same page limit for window lists.
constexpr size_t kWindowListPageBytes = 1u << 20;

// Resizes class names and titles to the length proto::WindowTextLength gives for them, before they
// are stored or forwarded.
void BoundWindowText(std::u16string* text) {
    text->resize(proto::WindowTextLength(text->data(), text->size()));
}

}  // namespace

// False means a malformed payload or a type no handler knows, and the caller then drops the
// client. Types outside 10–99 reach no handler and also return false.
bool ServerCore::Dispatch(ClientId id, const proto::FrameHeader& header,
                          const std::vector<uint8_t>& payload) {
    auto type = static_cast<MsgType>(header.type);
    proto::Reader in(payload);
    proto::Writer out;
    bool deferred = false;
    bool ok = false;
    uint16_t t = header.type;
    // For example, type 45 falls in 40–49 and goes to HandleMessage.
    if (t >= 10 && t < 20) {
        ok = HandleSession(id, type, in, out);
    } else if (t >= 20 && t < 40) {
        ok = HandleWindow(id, type, header.seq, in, out, &deferred);
    } else if (t >= 40 && t < 50) {
        ok = HandleMessage(id, type, header.seq, in, out, &deferred);
    } else if (t >= 50 && t < 60) {
        ok = HandleDevice(id, type, in, out);
    } else if (t >= 60 && t < 100) {
        ok = HandleByService(id, type, in, out);
    }
    if (!ok)
        return false;
    // Seq 0 marks a request that wants no reply. A deferred reply comes later from AnswerSend, and
    // kSentResult is itself an answer, so it gets none.
    if (header.seq != 0 && !deferred && type != MsgType::kSentResult)
        Send(id, MsgType::kReply, header.seq, out);
    // Both act only after the reply has been handed to Send.
    if (type == MsgType::kShutdown)
        Shutdown();
    if (type == MsgType::kGoodbye)
        Doom(id);
    return true;
}

bool ServerCore::HandleSession(ClientId id, MsgType type, proto::Reader& in, proto::Writer& out) {
    Connection* conn = m_clients.at(id).get();
    switch (type) {
        case MsgType::kHello: {
            // The pid a client claims is read and ignored: the socket has told the real one.
            in.U32();
            std::string program = in.Str8();
            std::string commandLine = in.Str8();
            if (!in.Ok())
                return false;
            // The per-process limit counts only a first hello. A repeated hello from a greeted
            // client just updates its program and command line.
            if (!conn->greeted && GreetedFrom(conn->pid) >= m_maxPerProcess) {
                Refuse(id, "too many connections from process " + std::to_string(conn->pid) + " (at most " +
                               std::to_string(m_maxPerProcess) + ")");
                // Refuse has already dealt with the client; true only says the frame was well
                // formed.
                return true;
            }
            conn->program = program;
            conn->commandLine = commandLine;
            // The handset is neither journaled as a program start nor given a reserved surface.
            if (!conn->greeted && program != "handset") {
                Journal("program", "start " + program + " " + std::to_string(conn->pid) +
                                       (commandLine.empty() ? "" : " " + commandLine));
                ReserveSurface(id);
            }
            conn->greeted = true;
            // Hello answer: client id, screen width, height, depth, icon size, clock offset and
            // run directory.
            out.U32(id).U32(m_config.width).U32(m_config.height).U32(m_config.depth).U32(m_config.iconSize);
            out.I64(m_config.clockOffsetMs).Str8(m_runDir);
            return true;
        }
        case MsgType::kGoodbye:
        case MsgType::kShutdown:
            return true;
        case MsgType::kStatus:
            // Status: server pid, client count, window count, then the device directory.
            out.U32(uint32_t(::getpid())).U32(uint32_t(m_clients.size())).U32(uint32_t(m_windows.Count()));
            out.Str8(m_deviceDir);
            return true;
        case MsgType::kListClients:
            out.U32(uint32_t(m_clients.size()));
            for (auto& [cid, c] : m_clients)
                out.U32(cid).U32(c->pid).Str8(c->program).Str8(c->commandLine);
            // Start ticks follow in a second pass in the same map order, so the nth tick belongs
            // to the nth client record.
            for (auto& [cid, c] : m_clients)
                out.U64(c->startTicks);
            return true;
        default:
            return false;
    }
}

// Shared by kWindowInfo and kListWindows, so both describe a window in the same layout.
void ServerCore::WriteWindowInfo(const WindowRecord& w, proto::Writer& out) const {
    out.Str(w.cls).Str(w.title).U8(w.visible).U8(m_windows.InTopmostBand(w));
    out.I32(w.rect.x).I32(w.rect.y).I32(w.rect.cx).I32(w.rect.cy);
    out.U32(w.pid).U64(w.owner).U64(w.parent);
}

// A page ends before it grows past its size, so that any number of windows with any titles is listed.
void ServerCore::ListWindows(proto::Reader& in, proto::Writer& out) const {
    // Optional start index in z-order, counted from the top; without one the list starts at the
    // top. A start past the end lists nothing.
    uint32_t from = in.Remaining() >= 4 ? in.U32() : 0;
    std::vector<const WindowRecord*> all = m_windows.InZOrder();
    proto::Writer page;
    uint32_t count = 0;
    for (size_t i = from; i < all.size(); ++i) {
        size_t before = page.Data().size();
        page.U64(all[i]->hwnd);
        WriteWindowInfo(*all[i], page);
        // The first window goes in even when it alone passes the size, so each request advances;
        // the caller asks again from from + count.
        if (count > 0 && page.Data().size() > kWindowListPageBytes) {
            page.Data().resize(before);
            break;
        }
        ++count;
    }
    out.U32(count).Raw(page.Data().data(), page.Data().size());
    // The total count after the page tells the caller whether windows remain.
    out.U64(m_windows.Foreground()).U64(m_windows.Focus()).U32(uint32_t(all.size()));
}

// An unknown handle is no one's.
bool ServerCore::IsOwn(ClientId id, uint64_t hwnd) const {
    const WindowRecord* w = m_windows.Find(hwnd);
    return w && w->client == id;
}

bool ServerCore::HandleWindow(ClientId id, MsgType type, uint32_t seq, proto::Reader& in, proto::Writer& out,
                              bool* deferred) {
    // Filled by the cases that change activation and applied once after the switch. Cases that
    // refuse leave it empty.
    ActivationChange change;
    switch (type) {
        case MsgType::kCreateWindow: {
            WindowRecord r;
            r.cls = in.Str();
            r.title = in.Str();
            BoundWindowText(&r.cls);
            BoundWindowText(&r.title);
            r.style = in.U32();
            r.exStyle = in.U32();
            // The lowest bit of parent and owner handles is cleared before they are stored.
            r.parent = in.U64() & ~uint64_t(1);
            r.owner = in.U64() & ~uint64_t(1);
            r.rect.x = in.I32();
            r.rect.y = in.I32();
            // Negative sizes become zero.
            r.rect.cx = std::max(0, in.I32());
            r.rect.cy = std::max(0, in.I32());
            if (!in.Ok())
                return false;
            r.client = id;
            r.pid = m_clients.at(id)->pid;
            // A top-level window is made only with its surface: one it could not draw into is no window.
            std::string path;
            // Only top-level windows get a surface; child windows have none.
            if (r.parent == 0) {
                std::string error;
                // The surface file is named for the handle m_windows.NextHandle() gives before
                // Create runs.
                path = ScreenComposer::CreateSurface(m_runDir, m_windows.NextHandle(), SurfaceFormatNow(),
                                                     &error);
                // Only a window asking for kExStyleReservedSurface falls back on its program's
                // reserved surface when a fresh one cannot be made.
                if (path.empty() && (r.exStyle & proto::kExStyleReservedSurface) != 0)
                    path = TakeReservedSurface(id, m_windows.NextHandle());
                if (path.empty()) {
                    // Unlike success, this answer carries a third string with the reason.
                    out.U64(0).Str8("").Str8("its surface cannot be had: " + error);
                    break;
                }
                r.surfacePath = path;
            }
            uint64_t hwnd = m_windows.Create(std::move(r), &change);
            // When Create yields no window, its surface file is removed so none is left behind.
            if (!hwnd && !path.empty())
                ::unlink(path.c_str());
            out.U64(hwnd).Str8(hwnd ? path : "");
            break;
        }
        case MsgType::kDestroyWindow: {
            uint64_t hwnd = in.U64();
            if (!in.Ok())
                return false;
            if (!IsOwn(id, hwnd)) {
                out.U8(0);
                break;
            }
            // The activation change is kept only when the destroy moved the foreground.
            uint64_t before = m_windows.Foreground();
            std::vector<uint64_t> gone = m_windows.Destroy(hwnd, &change);
            WindowsDestroyed(gone);
            // Called after each destroy of an own window, so the program again holds a reserved
            // surface.
            ReserveSurface(id);
            if (m_windows.Foreground() == before)
                change = {};
            out.U8(!gone.empty());
            break;
        }
        case MsgType::kSetWindowText: {
            uint64_t hwnd = in.U64();
            std::u16string title = in.Str();
            if (!in.Ok())
                return false;
            BoundWindowText(&title);
            WindowRecord* w = m_windows.Find(hwnd);
            // The caller's own window takes the title directly, and the answer 1 goes at once.
            if (w && w->client == id) {
                w->title = std::move(title);
                out.U8(1);
                break;
            }
            // Another program's child window takes its text itself: it hears WM_SETTEXT, as when sent one.
            // A top-level window's title is its own program's alone (IsTitleOfAnother).
            if (w && !IsTitleOfAnother(id, *w, proto::msg::kSetText) && w->client &&
                m_clients.count(w->client) && seq != 0) {
                // The title's UTF-16 units travel as raw bytes in host order, as the data of the
                // send.
                const auto* units = reinterpret_cast<const uint8_t*>(title.data());
                std::vector<uint8_t> text(units, units + title.size() * sizeof(char16_t));
                // With answersTitle, AnswerSend replies with the same single u8 as the direct
                // path. A send too large to forward falls through to 0.
                if (ForwardSend(id, seq, *w, proto::msg::kSetText, 0, 0, text, true) == 0) {
                    *deferred = true;
                    break;
                }
            }
            out.U8(0);
            break;
        }
        case MsgType::kShowWindow: {
            uint64_t hwnd = in.U64();
            int32_t cmd = in.I32();
            if (!in.Ok())
                return false;
            out.U8(m_windows.Show(hwnd, cmd, &change));
            break;
        }
        case MsgType::kSetWindowPos: {
            uint64_t hwnd = in.U64();
            uint64_t after = in.U64();
            WindowRect rect;
            rect.x = in.I32();
            rect.y = in.I32();
            rect.cx = in.I32();
            rect.cy = in.I32();
            uint32_t flags = in.U32();
            if (!in.Ok())
                return false;
            out.U8(m_windows.SetPos(hwnd, after, rect, flags, &change));
            break;
        }
        case MsgType::kSetForeground: {
            uint64_t hwnd = in.U64();
            if (!in.Ok())
                return false;
            out.U8(m_windows.SetForeground(hwnd, &change));
            break;
        }
        case MsgType::kGetForeground:
            out.U64(m_windows.Foreground());
            break;
        case MsgType::kFindWindow: {
            uint8_t hasClass = in.U8();
            std::u16string cls = in.Str();
            uint8_t hasTitle = in.U8();
            std::u16string title = in.Str();
            if (!in.Ok())
                return false;
            // hasClass and hasTitle say whether each string takes part in the match.
            out.U64(m_windows.FindWindow(hasClass, cls, hasTitle, title));
            break;
        }
        case MsgType::kWindowInfo: {
            uint64_t hwnd = in.U64();
            if (!in.Ok())
                return false;
            const WindowRecord* w = m_windows.Find(hwnd);
            out.U8(w != nullptr);
            // An unknown handle still gets a full record, from an empty WindowRecord, so the
            // layout is fixed; the leading u8 tells the two apart.
            WriteWindowInfo(w ? *w : WindowRecord{}, out);
            break;
        }
        case MsgType::kListWindows:
            ListWindows(in, out);
            break;
        case MsgType::kSetFocus: {
            uint64_t hwnd = in.U64();
            if (!in.Ok())
                return false;
            // Clearing the focus is its holder's to do too.
            bool own = hwnd ? IsOwn(id, hwnd) : !m_windows.Focus() || IsOwn(id, m_windows.Focus());
            out.U64(own ? m_windows.SetFocus(hwnd) : 0);
            break;
        }
        case MsgType::kSetCapture: {
            uint64_t hwnd = in.U64();
            if (!in.Ok())
                return false;
            out.U64(IsOwn(id, hwnd) ? m_windows.SetCapture(hwnd) : 0);
            break;
        }
        case MsgType::kReleaseCapture:
            // The same rule holds for capture: release it only when none is held or the caller's
            // window holds it.
            out.U8(!m_windows.Capture() || IsOwn(id, m_windows.Capture()) ? m_windows.ReleaseCapture() : 0);
            break;
        case MsgType::kRegisterHotKey: {
            uint64_t hwnd = in.U64();
            int32_t hotId = in.I32();
            uint32_t modifiers = in.U32();
            uint32_t vk = in.U32();
            if (!in.Ok())
                return false;
            // Short-circuit: RegisterHotKey is never reached for another program's window.
            out.U8(IsOwn(id, hwnd) && m_windows.RegisterHotKey(hwnd, hotId, modifiers, vk));
            break;
        }
        case MsgType::kUnregisterHotKey: {
            uint64_t hwnd = in.U64();
            int32_t hotId = in.I32();
            if (!in.Ok())
                return false;
            out.U8(IsOwn(id, hwnd) && m_windows.UnregisterHotKey(hwnd, hotId));
            break;
        }
        case MsgType::kSurfacePainted: {
            uint64_t hwnd = in.U64();
            if (!in.Ok())
                return false;
            // Only painted, visible windows take part in kComposeScreen.
            if (WindowRecord* w = m_windows.Find(hwnd); w && w->client == id)
                w->painted = true;
            break;
        }
        case MsgType::kEnableWindow: {
            uint64_t hwnd = in.U64();
            bool enabled = in.U8() != 0;
            if (!in.Ok())
                return false;
            // Which popup a foreground request brings depends on it: no other program may change it.
            if (IsOwn(id, hwnd))
                m_windows.SetEnabled(hwnd, enabled);
            break;
        }
        default:
            return false;
    }
    // Runs after every case that breaks, refusals included.
    ApplyActivation(change);
    return true;
}

bool ServerCore::HandleMessage(ClientId id, MsgType type, uint32_t seq, proto::Reader& in, proto::Writer& out,
                               bool* deferred) {
    switch (type) {
        case MsgType::kPostMessage: {
            uint64_t hwnd = in.U64();
            uint32_t msg = in.U32();
            uint64_t wParam = in.U64();
            int64_t lParam = in.I64();
            if (!in.Ok())
                return false;
            // Order of refusal: a message carrying a pointer is sync-only. Life-cycle messages and
            // notifications reserved for another program are denied. Only then is posting tried,
            // and a failed post is reported as an invalid handle.
            uint32_t refusal = proto::CarriesPointer(msg) ? proto::kErrorMessageSyncOnly
                               : proto::IsLifeCycle(msg) || IsNotificationOfAnother(id, hwnd, msg)
                                   ? proto::kErrorAccessDenied
                                   : 0;
            if (!refusal && !PostToWindow(hwnd, msg, wParam, lParam))
                refusal = proto::kErrorInvalidWindowHandle;
            out.U8(refusal == 0).U32(refusal);
            return true;
        }
        case MsgType::kSendMessage: {
            uint64_t hwnd = in.U64();
            uint32_t msg = in.U32();
            uint64_t wParam = in.U64();
            int64_t lParam = in.I64();
            std::vector<uint8_t> data;
            in.Bytes(data);
            if (!in.Ok())
                return false;
            // Same layout as AnswerSend's general reply: result 0, not ok, no data, then the
            // error.
            auto refuse = [&out](uint32_t error) { out.I64(0).U8(0).Bytes(nullptr, 0).U32(error); };
            if (uint32_t refusal = proto::SendRefusal(msg)) {
                refuse(refusal);
                return true;
            }
            const WindowRecord* w = m_windows.Find(hwnd);
            if (!w) {
                refuse(proto::kErrorInvalidWindowHandle);
                return true;
            }
            if (IsNotificationOfAnother(id, hwnd, msg) || IsTitleOfAnother(id, *w, msg)) {
                refuse(proto::kErrorAccessDenied);
                return true;
            }
            // A server window (no client), a window whose program has gone, or a sender that waits
            // for no reply is answered at once as success with result 0.
            if (!w->client || !m_clients.count(w->client) || seq == 0) {
                out.I64(0).U8(1).Bytes(nullptr, 0).U32(0);
                return true;
            }
            // The data is the receiver's copy; a pointer into the sender means nothing there.
            if (proto::CarriesPointer(msg))
                lParam = 0;
            // On success the reply waits for the receiver's kSentResult.
            if (uint32_t error = ForwardSend(id, seq, *w, msg, wParam, lParam, data, false))
                refuse(error);
            else
                *deferred = true;
            return true;
        }
        case MsgType::kWaitTaken: {
            uint64_t hwnd = in.U64();
            if (!in.Ok())
                return false;
            const WindowRecord* w = m_windows.Find(hwnd);
            // Unknown handle: not ok, invalid handle. Server window: ok at once. Program gone, or
            // no reply wanted: not ok with error 0.
            if (!w || !w->client || !m_clients.count(w->client) || seq == 0) {
                out.I64(0)
                    .U8(w && !w->client)
                    .Bytes(nullptr, 0)
                    .U32(w ? 0 : proto::kErrorInvalidWindowHandle);
                return true;
            }
            // Tokens come from the same counter as ForwardSend's, so the two kinds of pending
            // entry never share one.
            uint64_t token = m_nextToken++;
            m_pendingSends[token] = {id, seq, w->client};
            proto::Writer event;
            event.U64(token);
            *deferred = true;
            Send(w->client, MsgType::kEventTaken, 0, event);
            return true;
        }
        case MsgType::kSentResult: {
            uint64_t token = in.U64();
            int64_t result = in.I64();
            if (!in.Ok())
                return false;
            std::vector<uint8_t> answer;
            // Answer data is optional: it is read only when bytes remain, and a truncated one is
            // malformed.
            if (in.Remaining() > 0 && !in.Bytes(answer))
                return false;
            auto it = m_pendingSends.find(token);
            // Only the receiver may answer; a stale or foreign token is ignored.
            if (it != m_pendingSends.end() && it->second.receiver == id) {
                // AnswerSend replies under the stored sender and seq, not the receiver's.
                AnswerSend(it->second, true, result, answer, 0);
                m_pendingSends.erase(it);
            }
            return true;
        }
        default:
            return false;
    }
}

// A notification the window asked for comes from its watch alone, else anyone could forge the phone's
// state to it.
bool ServerCore::IsNotificationOfAnother(ClientId id, uint64_t hwnd, uint32_t msg) const {
    // Unknown handles and the caller's own windows never count. Otherwise the message counts when
    // any service reserves it for the window's program.
    const WindowRecord* w = m_windows.Find(hwnd);
    if (!w || w->client == id)
        return false;
    for (const auto& s : m_services) {
        if (s->Reserves(w->client, msg))
            return true;
    }
    return false;
}

// A program finds its running instance by its top-level window's class and title (FindWindowW), so that
// title is its own program's to set: another program's WM_SETTEXT to it would make the next start miss it.
bool ServerCore::IsTitleOfAnother(ClientId id, const WindowRecord& w, uint32_t msg) const {
    // For example, client 3 sending WM_SETTEXT to client 5's top-level window gets true; to client
    // 5's child window, false.
    return msg == proto::msg::kSetText && w.parent == 0 && w.client != id;
}

uint32_t ServerCore::ForwardSend(ClientId sender, uint32_t seq, const WindowRecord& w, uint32_t msg,
                                 uint64_t wParam, int64_t lParam, const std::vector<uint8_t>& data,
                                 bool answersTitle) {
    // The counter moves only after the size check, so a refused send uses up no token.
    const uint64_t token = m_nextToken;
    proto::Writer event;
    event.U64(token).U64(w.hwnd).U32(msg).U64(wParam).I64(lParam).Bytes(data.data(), data.size());
    // Measured as it would go: a frame the receiver cannot take would end its link.
    if (event.Data().size() > proto::kMaxFrame)
        return proto::kErrorMessageTooLarge;
    ++m_nextToken;
    // The entry records who waits (sender and seq) and which client alone may answer it.
    m_pendingSends[token] = {sender, seq, w.client, answersTitle};
    Send(w.client, MsgType::kEventSent, 0, event);
    return 0;
}

void ServerCore::AnswerSend(const PendingSend& send, bool ok, int64_t result,
                            const std::vector<uint8_t>& answer, uint32_t error) {
    proto::Writer reply;
    // A title reply is one u8: 1 only when the send was answered and the receiver's result is
    // non-zero.
    if (send.answersTitle)
        reply.U8(ok && result != 0);
    else
        reply.I64(result).U8(ok).Bytes(answer.data(), answer.size()).U32(error);
    Send(send.sender, MsgType::kReply, send.seq, reply);
}

bool ServerCore::HandleDevice(ClientId, MsgType type, proto::Reader& in, proto::Writer& out) {
    switch (type) {
        case MsgType::kKeyEvent: {
            uint32_t vk = in.U32();
            uint32_t flags = in.U32();
            uint8_t synthetic = in.U8();
            if (!in.Ok())
                return false;
            // The 2 bit of flags marks a key release.
            bool up = (flags & 2) != 0;
            // Only synthetic keys are journaled.
            if (synthetic)
                Journal("key", proto::KeyName(vk) + (up ? " up" : " down"));
            RouteKey(vk, up);
            return true;
        }
        case MsgType::kPenEvent: {
            uint32_t kind = in.U32();
            int32_t x = in.I32();
            int32_t y = in.I32();
            if (!in.Ok())
                return false;
            ActivationChange change;
            // InputRouter turns the pen event into deliveries and an activation change. The change
            // is applied before any delivery goes out.
            std::vector<Delivery> deliveries = m_input.Pen(kind, x, y, &change);
            ApplyActivation(change);
            for (const Delivery& d : deliveries)
                Deliver(d.hwnd, d.msg, d.wParam, d.lParam, true);
            return true;
        }
        case MsgType::kJournal: {
            std::string kind = in.Str8();
            std::string text = in.Str8();
            if (!in.Ok())
                return false;
            Journal(kind, text);
            return true;
        }
        case MsgType::kReadJournal: {
            uint64_t from = in.U64();
            if (!in.Ok())
                return false;
            // A page ends before it grows past its size; the reader asks again from where it stopped.
            proto::Writer page;
            uint32_t count = 0;
            // Stops at the journal's end (At gives null), after kJournalBatch entries, or before a
            // page passes its size. For example, from 100 with 4096 entries sent, the next request
            // starts at 4196.
            for (const JournalEntry* e = m_journal.At(from); e && count < kJournalBatch;
                 e = m_journal.At(from + count)) {
                size_t before = page.Data().size();
                page.U64(e->index).I64(e->deviceTimeMs).Str8(e->kind).Str8(e->text);
                if (count > 0 && page.Data().size() > kJournalPageBytes) {
                    page.Data().resize(before);
                    break;
                }
                ++count;
            }
            out.U32(count).Raw(page.Data().data(), page.Data().size());
            return true;
        }
        case MsgType::kSetClock: {
            int64_t offset = in.I64();
            if (!in.Ok())
                return false;
            // An offset that does not fit with the host clock is answered 0 and changes nothing.
            // One that fits is saved, broadcast to all clients and told to each service.
            bool fits = proto::ClockOffsetFits(offset, proto::HostNowMs());
            out.U8(fits ? 1 : 0);
            if (!fits)
                return true;
            m_config.clockOffsetMs = offset;
            SaveConfig();
            proto::Writer event;
            event.I64(offset);
            Broadcast(MsgType::kEventClock, event);
            for (auto& s : m_services)
                s->ClockChanged();
            return true;
        }
        case MsgType::kComposeScreen: {
            std::vector<const WindowRecord*> bottomFirst;
            // Walked from the bottom of the z-order, so windows higher up are composed over lower
            // ones.
            for (auto it = m_windows.ZOrder().rbegin(); it != m_windows.ZOrder().rend(); ++it) {
                const WindowRecord* w = m_windows.Find(*it);
                if (w->visible && w->painted)
                    bottomFirst.push_back(w);
            }
            proto::SurfaceFormat screen = ScreenFormat();
            std::string path = m_runDir + "/screen";
            // A failed compose answers an empty path; the screen's sizes are sent either way.
            if (!ScreenComposer::Compose(path, screen, bottomFirst, SurfaceFormatNow()))
                path.clear();
            out.Str8(path).U32(screen.width).U32(screen.height).U32(screen.depth).U32(screen.Stride());
            return true;
        }
        case MsgType::kSetDisplay: {
            uint32_t width = in.U32();
            uint32_t height = in.U32();
            if (!in.Ok())
                return false;
            // Only the two orientations of the display: surfaces are made for its longer side.
            bool rotation = (width == m_config.height && height == m_config.width) ||
                            (width == m_config.width && height == m_config.height);
            if (rotation) {
                m_config.width = width;
                m_config.height = height;
                SaveConfig();
                proto::Writer event;
                event.U32(width).U32(height).U32(m_config.depth).U32(m_config.iconSize);
                Broadcast(MsgType::kEventDisplay, event);
            }
            return true;
        }
        default:
            return false;
    }
}

bool ServerCore::HandleByService(ClientId id, MsgType type, proto::Reader& in, proto::Writer& out) {
    // The first service whose Handles is true answers, and its result decides whether the client
    // is dropped.
    for (auto& s : m_services) {
        if (s->Handles(type))
            return s->Handle(id, type, in, out);
    }
    // A service that could not start answers "not supported" rather than dropping its callers.
    switch (type) {
        case MsgType::kRegCreateKey:
            out.U32(kErrorNotSupported).U8(0);
            return true;
        case MsgType::kRegQueryValue:
            out.U32(kErrorNotSupported).U32(0).Bytes(nullptr, 0);
            return true;
        case MsgType::kRegEnumValue:
            out.U32(kErrorNotSupported).Str(u"").U32(0).Bytes(nullptr, 0);
            return true;
        case MsgType::kRegEnumKey:
            out.U32(kErrorNotSupported).Str(u"");
            return true;
        case MsgType::kRegNotify:
            out.U32(kErrorNotSupported).U64(0);
            return true;
        case MsgType::kRegDeleteKey:
        case MsgType::kRegSetValue:
        case MsgType::kRegDeleteValue:
        case MsgType::kRegFlush:
        case MsgType::kRegCloseNotify:
            out.U32(kErrorNotSupported);
            return true;
        case MsgType::kPhoneCommand:
            out.U32(kErrorNotSupported).Str8("the phone is not available");
            return true;
        case MsgType::kPhoneCall:
            out.U32(kErrorNotSupported).Bytes(nullptr, 0);
            return true;
        default:
            return false;
    }
}

}  // namespace hs::server
