// The list on the platform's real timers: the host window receives WM_TIMER and hands it on, as the
// screens do. Only what the ticks do is checked, never how long they take.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "unit/common/ui/kinetic/KineticTestSupport.h"

namespace {

using kinetictest::KineticTest;
using kinetictest::RecordingList;

// Records the list's scroll offset after every scroll-timer tick this host forwards.
class OffsetHost : public kinetictest::HostWnd {
  public:
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override {
        // The base forwards the tick first, so the recorded offset already includes that tick's
        // step.
        LRESULT result = HostWnd::OnTimer(window, wParam, lParam);
        if (list != nullptr && wParam == IDT_LIST_SCROLL) {
            offsets.push_back(list->m_scrollOffset);
        }
        return result;
    }
    std::vector<int> offsets;
};

// The list is bound to a second host window. The base host's list stays null, so its own OnTimer
// returns kNotHandled.
class KineticTimerTest : public KineticTest {
  protected:
    void SetUp() override {
        KineticTest::SetUp();
        ASSERT_TRUE(m_offsetHost.Create(u"KineticTimerHost", nullptr, nullptr, u"KineticTimerHostClass", 0, 0,
                                        480, 640, 0, 0));
        ASSERT_EQ(list.Initialize(m_offsetHost.GetWindow(), m_offsetHost.GetWindow(), nullptr, 0, FALSE),
                  S_OK);
        // Twenty items in a 480-pixel-high rectangle give the list content to scroll and flick
        // through.
        list.SetRect(0, 0, 480, 480);
        AddItems(&list, 20);
        m_offsetHost.list = &list;
    }

    void TearDown() override {
        // Ends any flick while its host still exists, before both hosts are torn down.
        list.StopFlick();
        m_offsetHost.list = nullptr;
        m_offsetHost.Destroy();
        KineticTest::TearDown();
    }

    // Dispatches messages until the condition holds or ten seconds pass.
    static bool PumpUntil(const std::function<bool()>& done) {
        // A failing condition returns false after ten seconds, so an ASSERT fails instead of the
        // test hanging.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            MSG message = {};
            // Each round empties the whole queue before rechecking, then sleeps 1 ms.
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static void PumpFor(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The predicate only waits for the clock, so PumpFor returns after ms as long as ms is
        // under the ten-second limit.
        PumpUntil([end] { return std::chrono::steady_clock::now() >= end; });
    }

    OffsetHost m_offsetHost;
    RecordingList list;
};

TEST_F(KineticTimerTest, AnimatedScrollRunsOnTheScrollTimer) {
    // The hand clock never moves in this test. The exact offsets below therefore follow from the
    // tick count alone.
    list.ScrollTo(300, FALSE);
    ASSERT_TRUE(PumpUntil([this] { return list.m_scrollState == CVekKineticList::kIdle; }));
    EXPECT_EQ(list.m_scrollOffset, 300);
    // The steps grow 4, 5, 6, 8, 9, 11, 14, 17, 20, then hold at 24, then shrink back down to a
    // last step of 1 that lands on 300.
    const std::vector<int> expected = {4,   9,   15,  23,  32,  43,  57,  74,  94,  118, 142,
                                       166, 190, 214, 234, 251, 265, 276, 285, 293, 299, 300};
    ASSERT_GE(m_offsetHost.offsets.size(), expected.size());
    EXPECT_EQ(std::vector<int>(m_offsetHost.offsets.begin(), m_offsetHost.offsets.begin() + 22), expected);
    // The timer is gone: later ticks, if any were queued, change nothing.
    size_t ticks = m_offsetHost.offsets.size();
    PumpFor(100);
    // At most one tick queued before the timer stopped may still arrive, and it leaves the offset
    // at 300.
    EXPECT_LE(m_offsetHost.offsets.size(), ticks + 1);
    EXPECT_EQ(list.m_scrollOffset, 300);
}

TEST_F(KineticTimerTest, HoldFiresOnItsOwnTimer) {
    // Clears the hand clock so the hold is timed by the list's default tick source while messages
    // are pumped.
    CVekKineticList::SetTickSource(nullptr);
    list.OnLButtonDown(POINT{100, 100});
    ASSERT_TRUE(PumpUntil([this] { return !list.tapped.empty(); }));
    EXPECT_EQ(list.m_selection, 2);
    // Once the hold has fired, the pen-up is answered with 0 and posts no command: the tap was
    // used by the hold.
    EXPECT_EQ(list.OnLButtonUp(POINT{100, 100}), 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KineticTimerTest, FlickMovesOnTicksUntilAPenDownStopsIt) {
    // The stroke on the hand clock gives an exact speed of -100 pixels per tick.
    list.OnLButtonDown(POINT{100, 400});
    for (int i = 1; i <= 10; ++i) {
        Advance(5);
        list.OnMouseMove(POINT{100, 400 - 10 * i});
    }
    list.OnLButtonUp(POINT{100, 300});
    ASSERT_EQ(list.m_scrollState, CVekKineticList::kFlicking);
    int start = list.m_scrollOffset;
    // Waits until the flick has carried the list more than 150 pixels past where the pen-up left
    // it.
    ASSERT_TRUE(PumpUntil([&] { return list.m_scrollOffset > start + 150; }));
    list.OnLButtonDown(POINT{100, 100});
    // A pen-down during a flick stops it at once. The offset then stays fixed while 100 ms of
    // ticks are pumped.
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    int stopped = list.m_scrollOffset;
    PumpFor(100);
    EXPECT_EQ(list.m_scrollOffset, stopped);
    // Ends the stroke so no pen-down is left open when the fixture tears down.
    list.OnLButtonUp(POINT{100, 100});
}

}  // namespace
