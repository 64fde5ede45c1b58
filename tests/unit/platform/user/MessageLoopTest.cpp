// The order in which messages are taken, filters, timers, sends and the end of the device.
#include <chrono>
#include <functional>
#include <thread>

#include "WindowTestSupport.h"
#include "protocol/MessageRules.h"

namespace hs::user::test {
namespace {

constexpr UINT kProbe = WM_USER + 7;

// The sources become ready in the order timer (after the 5 ms sleep), paint, pen, post, yet they
// are taken as post, pen input, paint, timer.
TEST_F(WindowTest, SourcesAreTakenInThePlatformsOrder) {
    HWND hwnd = MakeWindow(WS_VISIBLE, {0, 0, 100, 100});
    // Pumping first clears the window's creation messages, so only the four sources remain.
    Pump();
    SetTimer(hwnd, 5, 1, nullptr);
    Sleep(5);
    InvalidateRect(hwnd, nullptr, FALSE);
    DeliverPen(hwnd, WM_LBUTTONDOWN, 1, 1);
    PostMessageW(hwnd, kProbe, 1, 2);
    std::vector<UINT> order;
    MSG msg;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
        order.push_back(msg.message);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{kProbe, WM_LBUTTONDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(WindowTest, PeekTakesOneWindowsMessagesAndRange) {
    HWND a = MakeWindow();
    HWND b = MakeWindow();
    PostMessageW(b, kProbe, 1, 0);
    PostMessageW(a, kProbe, 2, 0);
    PostMessageW(a, WM_COMMAND, 3, 0);
    PostQuitMessage(0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u) << "NOREMOVE leaves it for the next call";
    // A range filter can take a later message ahead of an earlier one: WM_COMMAND (3) is taken
    // while kProbe (2) stays queued.
    ASSERT_TRUE(PeekMessageW(&msg, a, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE)) << "a window's filter never takes the quit";
    // Without a window filter, b's message, posted first, comes out next; the quit comes only
    // after every posted message.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
}

TEST_F(WindowTest, TimersRepeatUntilKilledAndCallTheirProcedure) {
    HWND hwnd = MakeWindow();
    static int procCalls;
    procCalls = 0;
    // A thread timer (null window) gets a nonzero ID chosen for it and runs its procedure when
    // dispatched; a window timer returns the ID it was given.
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
    ASSERT_NE(threadTimer, 0u);
    EXPECT_EQ(SetTimer(hwnd, 3100, 10, nullptr), 3100u);
    int ticks = 0;
    MSG msg;
    while (ticks < 3 && GetMessageW(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER && msg.hwnd == hwnd) {
            EXPECT_EQ(msg.wParam, 3100u);
            ++ticks;
        }
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_GE(procCalls, 1);
    EXPECT_TRUE(KillTimer(hwnd, 3100));
    // A timer can be killed only once; the second kill fails.
    EXPECT_FALSE(KillTimer(hwnd, 3100));
    KillTimer(nullptr, threadTimer);
    // Once both timers are killed, 20 ms pass with nothing queued.
    Sleep(20);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Of the timers due, the one due first comes first, whatever the order they were set in; none comes
// before its interval has passed. A test may so wait for a timer set after another for as long, and know
// the other has come.
TEST_F(WindowTest, TimersComeInTheOrderTheyFallDueAndNeverEarly) {
    HWND hwnd = MakeWindow();
    SetTimer(hwnd, 30, 30, nullptr);
    SetTimer(hwnd, 10, 10, nullptr);
    SetTimer(hwnd, 20, 20, nullptr);
    // After 40 ms all three timers are due; they must come out 10, 20, 30, although they were set
    // 30, 10, 20.
    Sleep(40);
    std::vector<UINT_PTR> order;
    MSG msg;
    while (order.size() < 3 && GetMessageW(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER && msg.hwnd == hwnd) {
            order.push_back(msg.wParam);
        }
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT_PTR>{10, 20, 30}));
    for (UINT_PTR id : {10u, 20u, 30u}) {
        KillTimer(hwnd, id);
    }

    // The second half measures from before SetTimer, so a 50 ms timer that arrived early would
    // fail the check.
    const auto start = std::chrono::steady_clock::now();
    SetTimer(hwnd, 40, 50, nullptr);
    while (GetMessageW(&msg, nullptr, 0, 0) && !(msg.message == WM_TIMER && msg.hwnd == hwnd)) {
        DispatchMessageW(&msg);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    KillTimer(hwnd, 40);
}

// A timer's procedure is called for the message its own timer list hands out, of a timer still set with
// it; any other WM_TIMER reaches the window as it came, whatever procedure its lParam names.
TEST_F(WindowTest, OnlyATimerSetWithAProcedureCallsIt) {
    static int procCalls;
    TIMERPROC proc = [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; };
    const LPARAM procValue = reinterpret_cast<LPARAM>(proc);
    // Builds a delivery the way the server sends one: window handle, message, wParam, lParam and a
    // final zero byte, handed to OnServerEvent.
    auto fromAnotherProgram = [](HWND hwnd, WPARAM wParam, LPARAM lParam) {
        proto::Writer w;
        w.U64(HandleValue(hwnd)).U32(WM_TIMER).U64(wParam).I64(lParam).U8(0);
        proto::Reader r(w.Data());
        WindowManager::Get().OnServerEvent(proto::MsgType::kEventDeliver, r);
    };
    // Dispatches everything else until a WM_TIMER arrives, then returns that WM_TIMER without
    // dispatching it.
    auto takeTimer = [] {
        MSG msg{};
        while (GetMessageW(&msg, nullptr, 0, 0) && msg.message != WM_TIMER)
            DispatchMessageW(&msg);
        return msg;
    };
    const struct {
        const char* what;
        std::function<MSG(HWND)> take;
        int calls;
    } cases[] = {
        {"its own timer's message",
         [&](HWND hwnd) {
             SetTimer(hwnd, 7, 1, proc);
             return takeTimer();
         },
         1},
        {"posted by the program itself, naming the timer",
         [&](HWND hwnd) {
             // A 60 s interval keeps the real timer from firing during the case; the posted
             // message names the same ID and procedure.
             SetTimer(hwnd, 7, 60000, proc);
             PostMessageW(hwnd, WM_TIMER, 7, procValue);
             return takeTimer();
         },
         0},
        {"from another program, naming the timer",
         [&](HWND hwnd) {
             SetTimer(hwnd, 7, 60000, proc);
             fromAnotherProgram(hwnd, 7, procValue);
             return takeTimer();
         },
         0},
        {"from another program, naming a made-up address",
         [&](HWND hwnd) {
             // An lParam that is no procedure of this program.
             fromAnotherProgram(hwnd, 1, 0x4141414141);
             return takeTimer();
         },
         0},
        {"from another program, for no window",
         [&](HWND) {
             fromAnotherProgram(nullptr, 0x7000, procValue);
             return takeTimer();
         },
         0},
        {"its own timer's message, the timer killed before it was dispatched",
         [&](HWND hwnd) {
             // Killed after the message is taken but before it is dispatched, so the procedure
             // must not run.
             SetTimer(hwnd, 9, 1, proc);
             MSG msg = takeTimer();
             KillTimer(hwnd, 9);
             return msg;
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh window, with the call count and the message log cleared.
        HWND hwnd = MakeWindow();
        procCalls = 0;
        s_received.clear();
        MSG msg = c.take(hwnd);
        ASSERT_EQ(msg.message, UINT(WM_TIMER));
        DispatchMessageW(&msg);
        EXPECT_EQ(procCalls, c.calls);
        std::vector<Received> plain = Of(hwnd, WM_TIMER);
        // If the procedure ran, the window gets nothing; a message for no window reaches no window
        // either. Otherwise the window gets it once, with wParam and lParam unchanged.
        if (c.calls || !msg.hwnd) {
            EXPECT_TRUE(plain.empty());
        } else {
            ASSERT_EQ(plain.size(), 1u) << "the window gets it as a plain message";
            EXPECT_EQ(plain[0].wParam, msg.wParam);
            EXPECT_EQ(plain[0].lParam, msg.lParam);
        }
        DestroyWindow(hwnd);
    }
}

TEST_F(WindowTest, TimersOfADestroyedWindowStop) {
    HWND hwnd = MakeWindow();
    SetTimer(hwnd, 1, 1, nullptr);
    DestroyWindow(hwnd);
    Sleep(5);
    MSG msg;
    // No WM_TIMER may come for the destroyed window, and nothing else is queued.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A mark (handset post --wait) is reached once every message posted before it has been taken, whatever
// order a filter takes them in, and never waits for what came after it.
TEST(MessageQueueTest, AMarkIsReachedOnceEveryMessagePostedBeforeItIsTaken) {
    MessageQueue queue;
    const HWND a = HandleFrom(2), b = HandleFrom(4);
    MessageFilter onlyB;
    onlyB.hwnd = b;
    MSG msg;
    // A mark on an empty queue is reached at once.
    queue.PostMark(1);
    EXPECT_EQ(queue.TakeReached(), std::vector<uint64_t>{1}) << "nothing came before it";
    queue.Post(MSG{a, kProbe, 1, 0, 0, {}});
    queue.Post(MSG{b, kProbe, 2, 0, 0, {}});
    queue.PostMark(2);
    queue.Post(MSG{a, kProbe, 3, 0, 0, {}});
    queue.PostMark(3);
    // A filter for b takes the second message first; mark 2 still waits on a's message 1.
    ASSERT_TRUE(queue.TakePosted(onlyB, true, &msg));
    EXPECT_TRUE(queue.TakeReached().empty()) << "the first message is still there";
    // The false flag only looks at the message, leaving it queued.
    ASSERT_TRUE(queue.TakePosted(MessageFilter{}, false, &msg));
    EXPECT_TRUE(queue.TakeReached().empty()) << "a message looked at is not taken";
    ASSERT_TRUE(queue.TakePosted(MessageFilter{}, true, &msg));
    EXPECT_EQ(queue.TakeReached(), std::vector<uint64_t>{2}) << "the one posted after it does not count";
    // Although it goes to the front, this message was posted after mark 3, so taking it does not
    // reach mark 3.
    queue.PostFront(MSG{a, WM_CHAR, 'x', 0, 0, {}});
    ASSERT_TRUE(queue.TakePosted(MessageFilter{}, true, &msg));
    EXPECT_TRUE(queue.TakeReached().empty());
    ASSERT_TRUE(queue.TakePosted(MessageFilter{}, true, &msg));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(queue.TakeReached(), std::vector<uint64_t>{3});
}

TEST_F(WindowTest, SendMessageToOwnWindowCallsAtOnce) {
    HWND hwnd = MakeWindow();
    // Returning false leaves every other message to default handling; kProbe is answered at once,
    // so 21 gives 42.
    s_handler = [](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
        if (msg != kProbe)
            return false;
        *result = LRESULT(wParam * 2);
        return true;
    };
    EXPECT_EQ(SendMessageW(hwnd, kProbe, 21, 0), 42);
}

TEST_F(WindowTest, DeliveriesFromTheListenerWakeTheLoop) {
    HWND hwnd = MakeWindow();
    // The main thread is already blocked in GetMessageW when the delivery comes 20 ms later, so
    // the delivery must wake it.
    std::thread listener([hwnd] {
        Sleep(20);
        proto::Writer w;
        w.U64(HandleValue(hwnd)).U32(kProbe).U64(9).I64(-1).U8(0);
        proto::Reader r(w.Data());
        WindowManager::Get().OnServerEvent(proto::MsgType::kEventDeliver, r);
    });
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    listener.join();
    EXPECT_EQ(msg.message, kProbe);
    EXPECT_EQ(msg.wParam, 9u);
    EXPECT_EQ(msg.lParam, -1);
}

TEST_F(WindowTest, CopyDataFromAnotherProgramArrivesAsAStructure) {
    HWND hwnd = MakeWindow();
    std::u16string got;
    ULONG_PTR dwData = 0;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_COPYDATA)
            return false;
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        dwData = cds->dwData;
        // cbData counts bytes, so 4 bytes give 2 UTF-16 units.
        got.assign(static_cast<const char16_t*>(cds->lpData), cds->cbData / 2);
        *result = 1;
        return true;
    };
    proto::Writer w;
    // The first 8 bytes carry dwData, here 5 in the low byte; the 4 bytes of u"-h" without its
    // terminator follow as the payload.
    std::vector<uint8_t> data(8, 0);
    data[0] = 5;
    const char16_t text[] = u"-h";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    data.insert(data.end(), bytes, bytes + 4);
    // A sent event starts with 77, then the handle, message, wParam, lParam and the data block.
    w.U64(77).U64(HandleValue(hwnd)).U32(WM_COPYDATA).U64(0).I64(0).Bytes(data.data(), data.size());
    proto::Reader r(w.Data());
    WindowManager::Get().OnServerEvent(proto::MsgType::kEventSent, r);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "a sent message is served, not returned";
    EXPECT_EQ(got, u"-h");
    EXPECT_EQ(dwData, 5u);
}

// A system message whose parameter points into the poster's memory can only be sent, even to a window
// of the same program: by the time a posted one is taken the memory may be gone.
TEST_F(WindowTest, MessagesThatCarryAPointerCannotBePosted) {
    HWND hwnd = MakeWindow();
    Pump();
    s_received.clear();  // its creation's own messages
    const UINT pointers[] = {
        WM_CREATE,      WM_NCCREATE,          WM_SETTEXT,          WM_GETTEXT,  WM_DRAWITEM,
        WM_MEASUREITEM, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_COPYDATA, WM_NOTIFY,
        WM_HELP};
    for (UINT message : pointers) {
        // Posting to the window, to the thread (null) and to the desktop must each fail with
        // ERROR_MESSAGE_SYNC_ONLY, and so must posting to the thread by ID.
        for (HWND target : {hwnd, static_cast<HWND>(nullptr), GetDesktopWindow()}) {
            SetLastError(0);
            EXPECT_FALSE(PostMessageW(target, message, 0, 0x1234)) << message;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_MESSAGE_SYNC_ONLY)) << message;
        }
        SetLastError(0);
        EXPECT_FALSE(PostThreadMessageW(0, message, 0, 0x1234)) << message;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_MESSAGE_SYNC_ONLY)) << message;
    }
    // Even after pumping, none of these messages reached the window.
    Pump();
    for (UINT message : pointers)
        EXPECT_TRUE(Of(hwnd, message).empty()) << message;
    EXPECT_TRUE(PostMessageW(hwnd, kProbe, 0, 0x1234)) << "other messages post as before";
}

// Another program's WM_SETTEXT and WM_GETTEXT come with their data copied by the platform: the window
// procedure gets a pointer into this program, of a bounded size, whatever lParam the sender gave.
TEST_F(WindowTest, TextSentByAnotherProgramArrivesInTheReceiversOwnCopy) {
    HWND hwnd = MakeWindow();
    LPARAM seen = 0;
    WPARAM room = 0;
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
        if (msg == WM_SETTEXT || msg == WM_GETTEXT) {
            seen = lParam;
            room = wParam;
        }
        return false;
    };
    auto send = [](HWND target, UINT msg, uint64_t wParam, const std::u16string& text) {
        proto::Writer w;
        // The sender's own lParam value must never reach the receiving procedure.
        w.U64(77).U64(HandleValue(target)).U32(msg).U64(wParam).I64(0xDEADBEEF);
        w.Bytes(text.data(), text.size() * sizeof(char16_t));
        proto::Reader r(w.Data());
        WindowManager::Get().OnServerEvent(proto::MsgType::kEventSent, r);
        MSG taken;
        PeekMessageW(&taken, nullptr, 0, 0, PM_NOREMOVE);
    };
    send(hwnd, WM_SETTEXT, 0, u"Renamed");
    EXPECT_NE(seen, LPARAM(0xDEADBEEF));
    WCHAR title[16] = {};
    GetWindowTextW(hwnd, title, 16);
    EXPECT_EQ(std::u16string(title), u"Renamed");

    // A WM_GETTEXT asking for 2^40 units gets a buffer capped at kMaxTextBetweenPrograms.
    send(hwnd, WM_GETTEXT, uint64_t(1) << 40, u"");
    EXPECT_NE(seen, LPARAM(0xDEADBEEF));
    EXPECT_EQ(room, WPARAM(proto::kMaxTextBetweenPrograms)) << "an enormous buffer is not made";
}

// GetMessageW returns false with WM_QUIT even while a posted message is still waiting.
TEST_F(WindowTest, ShutdownEndsEveryLoopWithQuit) {
    HWND hwnd = MakeWindow();
    PostMessageW(hwnd, kProbe, 0, 0);
    WindowManager::Get().Queue().Shutdown();
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0)) << "and keeps doing so";
}

}  // namespace
}  // namespace hs::user::test
