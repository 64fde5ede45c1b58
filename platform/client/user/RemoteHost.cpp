/*
 * Turns window manager requests into messages on the server link. Each method writes its arguments
 * into a proto::Writer in a fixed field order. It then makes either a Call, which waits for a
 * reply read back with a proto::Reader in the same order, or a one-way Send. Where a method
 * returns a value, a failed call yields 0 or false. Status replies start with one byte, nonzero
 * for success.
 */
#include "user/RemoteHost.h"

#include <cstdio>

#include "protocol/MessageRules.h"

namespace hs::user {

using proto::MsgType;

// Succeeds only when the call went through, the first reply byte is nonzero and the reader still
// reports Ok.
bool RemoteHost::CallOk(MsgType type, const proto::Writer& request) {
    std::vector<uint8_t> reply;
    if (!m_link.Call(type, request, &reply))
        return false;
    proto::Reader r(reply);
    return r.U8() != 0 && r.Ok();
}

// The reply carries the new handle and the surface path; a zero handle may be followed by a
// reason, which is printed. surfacePath is set only when both fields read cleanly, and the result
// is 0 when they do not or the call fails.
uint64_t RemoteHost::CreateWindow(const WindowCreation& c, std::string* surfacePath) {
    proto::Writer w;
    w.Str(c.className).Str(c.title).U32(c.style).U32(c.exStyle).U64(c.parent).U64(c.owner);
    w.I32(c.x).I32(c.y).I32(c.cx).I32(c.cy);
    std::vector<uint8_t> reply;
    if (!m_link.Call(MsgType::kCreateWindow, w, &reply))
        return 0;
    proto::Reader r(reply);
    uint64_t hwnd = r.U64();
    std::string path = r.Str8();
    if (!r.Ok())
        return 0;
    if (!hwnd && r.Remaining() > 0) {
        std::string reason = r.Str8();
        std::fprintf(stderr, "a window was not made: %s\n", reason.c_str());
    }
    *surfacePath = path;
    return hwnd;
}

void RemoteHost::DestroyWindow(uint64_t hwnd) {
    proto::Writer w;
    w.U64(hwnd);
    CallOk(MsgType::kDestroyWindow, w);
}

void RemoteHost::SetWindowText(uint64_t hwnd, const std::u16string& title) {
    proto::Writer w;
    w.U64(hwnd).Str(title);
    CallOk(MsgType::kSetWindowText, w);
}

void RemoteHost::ShowWindow(uint64_t hwnd, int cmdShow) {
    proto::Writer w;
    w.U64(hwnd).I32(cmdShow);
    CallOk(MsgType::kShowWindow, w);
}

void RemoteHost::SetWindowPos(uint64_t hwnd, uint64_t insertAfter, int x, int y, int cx, int cy,
                              uint32_t flags) {
    proto::Writer w;
    w.U64(hwnd).U64(insertAfter).I32(x).I32(y).I32(cx).I32(cy).U32(flags);
    CallOk(MsgType::kSetWindowPos, w);
}

bool RemoteHost::SetForeground(uint64_t hwnd) {
    proto::Writer w;
    w.U64(hwnd);
    return CallOk(MsgType::kSetForeground, w);
}

uint64_t RemoteHost::Foreground() {
    std::vector<uint8_t> reply;
    // Returns whatever handle the reply holds, and 0 when the call fails.
    if (!m_link.Call(MsgType::kGetForeground, proto::Writer(), &reply))
        return 0;
    proto::Reader r(reply);
    return r.U64();
}

uint64_t RemoteHost::FindWindow(const std::u16string* className, const std::u16string* title) {
    proto::Writer w;
    // A presence byte comes before each string, so a null pointer and an empty string stay
    // distinct.
    w.U8(className ? 1 : 0).Str(className ? *className : u"").U8(title ? 1 : 0).Str(title ? *title : u"");
    std::vector<uint8_t> reply;
    if (!m_link.Call(MsgType::kFindWindow, w, &reply))
        return 0;
    proto::Reader r(reply);
    return r.U64();
}

bool RemoteHost::Describe(uint64_t hwnd, ForeignWindow* info) {
    proto::Writer w;
    w.U64(hwnd);
    std::vector<uint8_t> reply;
    if (!m_link.Call(MsgType::kWindowInfo, w, &reply))
        return false;
    proto::Reader r(reply);
    if (!r.U8())
        return false;
    info->className = r.Str();
    info->title = r.Str();
    info->visible = r.U8() != 0;
    info->topmost = r.U8() != 0;
    info->x = r.I32();
    info->y = r.I32();
    info->cx = r.I32();
    info->cy = r.I32();
    // The process id is read and dropped to reach the fields after it.
    r.U32();  // pid
    info->owner = r.U64();
    info->parent = r.U64();
    // Fields are filled in as they are read, so a false return may leave info partly written.
    return r.Ok();
}

void RemoteHost::SetFocus(uint64_t hwnd) {
    proto::Writer w;
    w.U64(hwnd);
    std::vector<uint8_t> reply;
    // Waits for the reply but does not read it.
    m_link.Call(MsgType::kSetFocus, w, &reply);
}

void RemoteHost::SetCapture(uint64_t hwnd) {
    proto::Writer w;
    w.U64(hwnd);
    std::vector<uint8_t> reply;
    m_link.Call(MsgType::kSetCapture, w, &reply);
}

void RemoteHost::ReleaseCapture() {
    std::vector<uint8_t> reply;
    m_link.Call(MsgType::kReleaseCapture, proto::Writer(), &reply);
}

bool RemoteHost::RegisterHotKey(uint64_t hwnd, int id, uint32_t modifiers, uint32_t vk) {
    proto::Writer w;
    w.U64(hwnd).I32(id).U32(modifiers).U32(vk);
    return CallOk(MsgType::kRegisterHotKey, w);
}

bool RemoteHost::UnregisterHotKey(uint64_t hwnd, int id) {
    proto::Writer w;
    w.U64(hwnd).I32(id);
    return CallOk(MsgType::kUnregisterHotKey, w);
}

// A notification: no reply is awaited.
void RemoteHost::SurfacePainted(uint64_t hwnd) {
    proto::Writer w;
    w.U64(hwnd);
    m_link.Send(MsgType::kSurfacePainted, w);
}

void RemoteHost::WindowEnabled(uint64_t hwnd, bool enabled) {
    proto::Writer w;
    w.U64(hwnd).U8(enabled ? 1 : 0);
    m_link.Send(MsgType::kEnableWindow, w);
}

bool RemoteHost::PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, uint32_t* error) {
    proto::Writer w;
    w.U64(hwnd).U32(msg).U64(wParam).I64(lParam);
    *error = proto::kErrorInvalidWindowHandle;
    std::vector<uint8_t> reply;
    if (!m_link.Call(MsgType::kPostMessage, w, &reply))
        return false;
    proto::Reader r(reply);
    bool ok = r.U8() != 0 && r.Ok();
    // A nonzero reason after the status replaces that error only when the post failed and the
    // reason could be read.
    if (uint32_t why = r.U32(); !ok && r.Ok() && why)
        *error = why;
    return ok;
}

bool RemoteHost::SendToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam,
                              const std::vector<uint8_t>& data, int64_t* result, std::vector<uint8_t>* answer,
                              uint32_t* error) {
    proto::Writer w;
    w.U64(hwnd).U32(msg).U64(wParam).I64(lParam).Bytes(data.data(), data.size());
    *error = proto::kErrorInvalidWindowHandle;
    // What does not fit this frame would not fit the receiver's either: the server would refuse it.
    if (w.Data().size() > proto::kMaxFrame) {
        *error = proto::kErrorMessageTooLarge;
        return false;
    }
    std::vector<uint8_t> reply;
    if (!m_link.Call(MsgType::kSendMessage, w, &reply))
        return false;
    proto::Reader r(reply);
    *result = r.I64();
    bool ok = r.U8() != 0 && r.Ok();
    if (!r.Bytes(*answer))
        answer->clear();
    if (uint32_t why = r.U32(); !ok && r.Ok() && why)
        *error = why;
    return ok;
}

void RemoteHost::SentResult(uint64_t token, int64_t result, const std::vector<uint8_t>& answer) {
    proto::Writer w;
    w.U64(token).I64(result).Bytes(answer.data(), answer.size());
    m_link.Send(MsgType::kSentResult, w);
}

void RemoteHost::KeyEvent(uint32_t vk, bool up) {
    proto::Writer w;
    // A key going up is encoded as 2 and going down as 0, followed by a constant byte of 1.
    w.U32(vk).U32(up ? 2 : 0).U8(1);
    m_link.Send(MsgType::kKeyEvent, w);
}

void RemoteHost::Journal(const std::string& kind, const std::string& text) {
    proto::Writer w;
    w.Str8(kind).Str8(text);
    m_link.Send(MsgType::kJournal, w);
}

}  // namespace hs::user
