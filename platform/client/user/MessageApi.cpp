// The message loop: taking messages in the platform's order, dispatching, posting and sending.
#include <atomic>
#include <memory>
#include <thread>

#include "protocol/KeyboardLayout.h"
#include "protocol/MessageRules.h"
#include "user/SentMessageCopy.h"
#include "user/UserErrors.h"
#include "user/WindowManager.h"

using hs::user::HandleFrom;
using hs::user::HandleValue;
using hs::user::MessageFilter;
using hs::user::SentMessageCopy;
using hs::user::TimerList;
using hs::user::WindowManager;

namespace {

WindowManager& Manager() {
    return WindowManager::Get();
}

DWORD NowMs() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

POINT g_lastPos{};
DWORD g_lastTime = 0;

// One pass over the sources in order: other programs' sends (always served), posted messages, the quit,
// input, paint, timers. True with *msg filled when one was found.
bool TakeNext(const MessageFilter& filter, bool remove, MSG* msg) {
    WindowManager& m = Manager();
    // Back for another message, so the one taken before has been dispatched.
    for (uint64_t token : m.Queue().TakeReached())
        m.GetHost().SentResult(token, 0, {});
    m.ServeIncoming();
    if (remove)
        m.Timers().ForgetHandedOut();
    if (m.Queue().TakePosted(filter, remove, msg))
        return true;
    int code = 0;
    if (!filter.hwnd && m.Queue().TakeQuit(remove, &code)) {
        *msg = MSG{nullptr, WM_QUIT, WPARAM(code), 0, NowMs(), g_lastPos};
        return true;
    }
    while (m.Queue().TakeInput(filter, remove, msg)) {
        if (m.RouteInput(msg))
            return true;
        if (!remove)
            break;  // input for a disabled or vanished window is dropped when it is removed
    }
    if (HWND paint = m.WindowToPaint(filter)) {
        *msg = MSG{paint, WM_PAINT, 0, 0, NowMs(), g_lastPos};
        return true;
    }
    if (m.Timers().TakeDue(filter, TimerList::Clock::now(), remove, msg)) {
        msg->time = NowMs();
        return true;
    }
    return false;
}

MessageFilter MakeFilter(HWND hwnd, UINT min, UINT max) {
    MessageFilter f;
    f.hwnd = hwnd;
    f.min = min;
    f.max = max;
    if (hwnd)
        f.owns = [hwnd](HWND h) { return WindowManager::Get().IsDescendant(hwnd, h); };
    return f;
}

void Stamp(MSG* msg) {
    if (!msg->time)
        msg->time = NowMs();
    if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) {
        g_lastPos = msg->pt;
    } else {
        msg->pt = g_lastPos;
    }
    g_lastTime = msg->time;
}

}  // namespace

BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    WindowManager& m = Manager();
    MessageFilter filter = MakeFilter(hwnd, filterMin, filterMax);
    for (;;) {
        uint64_t seen = m.Queue().Version();
        if (m.Queue().IsShutDown()) {
            *msg = MSG{nullptr, WM_QUIT, 0, 0, NowMs(), g_lastPos};
            return FALSE;
        }
        if (TakeNext(filter, true, msg)) {
            Stamp(msg);
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        auto deadline = TimerList::Clock::now() + std::chrono::seconds(1);
        if (auto due = m.Timers().NextDue(); due && *due < deadline)
            deadline = *due;
        m.Queue().Wait(seen, deadline);
    }
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    MessageFilter filter = MakeFilter(hwnd, filterMin, filterMax);
    if (!TakeNext(filter, (removeMsg & PM_REMOVE) != 0, msg))
        return FALSE;
    Stamp(msg);
    return TRUE;
}

BOOL WINAPI WaitMessage() {
    WindowManager& m = Manager();
    uint64_t seen = m.Queue().Version();
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
        return TRUE;
    auto deadline = TimerList::Clock::now() + std::chrono::seconds(1);
    if (auto due = m.Timers().NextDue(); due && *due < deadline)
        deadline = *due;
    m.Queue().Wait(seen, deadline);
    return TRUE;
}

static WCHAR CharacterOf(WPARAM vk, bool shift) {
    switch (vk) {
        case VK_RETURN:
            return u'\r';
        case VK_BACK:
            return 8;
        case VK_TAB:
            return u'\t';
        case VK_ESCAPE:
            return 0x1B;
        case VK_MULTIPLY:
            return u'*';
        default:
            return proto::CharacterOfKey(uint32_t(vk), shift);
    }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    // The Shift key's own press was dispatched before this one, so its state is known here.
    WCHAR c = CharacterOf(msg->wParam, (Manager().KeyState(VK_SHIFT) & 0x8000) != 0);
    if (!c)
        return FALSE;
    MSG ch = *msg;
    ch.message = WM_CHAR;
    ch.wParam = c;
    Manager().Queue().PostFront(ch);
    return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
    if (!msg)
        return 0;
    WindowManager& m = Manager();
    // Only a timer this thread set calls its procedure: any other WM_TIMER, posted here or by another
    // program, names its lParam at will and goes to the window as a plain message.
    if (msg->message == WM_TIMER) {
        if (TIMERPROC proc = m.Timers().ClaimProc(*msg)) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, NowMs());
            return 0;
        }
    }
    if (!m.IsOurs(msg->hwnd))
        return 0;
    m.NoteKey(*msg);
    bool activation = msg->message == WM_ACTIVATE;
    if (activation && m.HasServer()) {
        // Another program may have shown or hidden the window: take the server's word for it.
        hs::user::ForeignWindow info;
        hs::user::Window* w = m.Find(msg->hwnd);
        if (w && !w->parent && m.GetHost().Describe(HandleValue(msg->hwnd), &info) &&
            info.visible != w->Visible()) {
            if (info.visible) {
                w->style |= WS_VISIBLE;
                m.Invalidate(msg->hwnd, nullptr, true, true);
            } else {
                w->style &= ~WS_VISIBLE;
            }
        }
    }
    LRESULT result = m.CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (activation && LOWORD(msg->wParam) == WA_INACTIVE && m.IsOurs(msg->hwnd))
        m.LoseFocusIn(msg->hwnd);
    return result;
}

BOOL WINAPI PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowManager& m = Manager();
    // By the time a posted message is taken, what its pointer pointed to may be gone.
    if (proto::CarriesPointer(msg)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    if (!hwnd || m.IsOurs(hwnd)) {
        m.Queue().Post(MSG{hwnd, msg, wParam, lParam, 0, {}});
        return TRUE;
    }
    if (proto::IsLifeCycle(msg)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    uint32_t error = 0;
    if (m.GetHost().PostToWindow(HandleValue(hwnd), msg, wParam, lParam, &error))
        return TRUE;
    SetLastError(error);
    return FALSE;
}

BOOL WINAPI PostThreadMessageW(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(nullptr, msg, wParam, lParam);
}

VOID WINAPI PostQuitMessage(int exitCode) {
    Manager().Queue().PostQuit(exitCode);
}

// A send to another program: the call waits on a helper thread while this thread keeps serving the
// messages other programs send to us, so that two programs sending to each other do not lock up.
static LRESULT SendToOtherProgram(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowManager& m = Manager();
    if (uint32_t refusal = proto::SendRefusal(msg)) {
        SetLastError(refusal);
        return 0;
    }
    std::vector<uint8_t> data = SentMessageCopy::Pack(msg, wParam, lParam);
    // The receiver gets its own copy of what a pointer of the sender's points to, never the pointer.
    const LPARAM sentLParam = proto::CarriesPointer(msg) ? 0 : lParam;
    struct Pending {
        std::atomic<bool> done{false};
        bool ok = false;
        int64_t result = 0;
        std::vector<uint8_t> answer;
        uint32_t error = 0;
    };
    auto pending = std::make_shared<Pending>();
    hs::user::Host& host = m.GetHost();
    hs::user::MessageQueue& queue = m.Queue();
    std::thread call([pending, &host, &queue, hwnd, msg, wParam, sentLParam, data = std::move(data)] {
        pending->ok = host.SendToWindow(HandleValue(hwnd), msg, wParam, sentLParam, data, &pending->result,
                                        &pending->answer, &pending->error);
        pending->done = true;
        queue.Wake();
    });
    while (!pending->done) {
        uint64_t seen = queue.Version();
        m.ServeIncoming();
        if (pending->done)
            break;
        queue.Wait(seen, TimerList::Clock::now() + std::chrono::seconds(1));
    }
    call.join();
    if (!pending->ok) {
        SetLastError(pending->error);
        return 0;
    }
    return SentMessageCopy::Unpack(msg, wParam, lParam, LRESULT(pending->result), pending->answer);
}

LRESULT WINAPI SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowManager& m = Manager();
    if (m.IsOurs(hwnd))
        return m.CallProc(hwnd, msg, wParam, lParam);
    if (!hwnd || !m.HasServer()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return SendToOtherProgram(hwnd, msg, wParam, lParam);
}

DWORD WINAPI GetMessagePos() {
    return DWORD(MAKELONG(g_lastPos.x, g_lastPos.y));
}
LONG WINAPI GetMessageTime() {
    return LONG(g_lastTime);
}

DWORD WINAPI GetQueueStatus(UINT) {
    MSG msg;
    return PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) ? 1 : 0;
}

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    WindowManager& m = Manager();
    if (hwnd && !m.IsOurs(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    UINT_PTR result = m.Timers().Set(hwnd, id, elapseMs, proc);
    m.Queue().Wake();
    return result;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    return Manager().Timers().Kill(hwnd, id) ? TRUE : FALSE;
}
