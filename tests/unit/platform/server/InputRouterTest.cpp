/*
 * Checks how InputRouter turns pen and key events into Delivery records over a WindowTable that
 * the fixture builds. A pen down picks its target by capture or by the window under the point, may
 * change activation, and fixes the target for the moves and the release until the pen lifts. Keys
 * go to a registered hot key when its modifiers are held, otherwise to the foreground window. The
 * router keeps a held state for each key, and that state shows in lParam's previous-state bit.
 */
#include "InputRouter.h"

#include <gtest/gtest.h>

#include "WindowMessages.h"

namespace hs::server {
namespace {

class InputRouterTest : public ::testing::Test {
  protected:
    // Creates a visible window for client 1, with an optional topmost style and parent, and
    // returns its handle; the latest window made is then the foreground, as the first test
    // asserts.
    uint64_t Make(WindowRect rect, bool topmost = false, uint64_t parent = 0) {
        WindowRecord r;
        r.client = 1;
        r.style = WindowTable::kStyleVisible;
        r.exStyle = topmost ? WindowTable::kExStyleTopmost : 0;
        r.parent = parent;
        r.rect = rect;
        return table.Create(r, nullptr);
    }
    // Unpack lParam's low and high 16-bit words, where the router packs the client coordinates.
    static uint16_t X(const Delivery& d) { return uint16_t(d.lParam & 0xFFFF); }
    static uint16_t Y(const Delivery& d) { return uint16_t((d.lParam >> 16) & 0xFFFF); }

    WindowTable table;
    InputRouter router{table};
};

TEST_F(InputRouterTest, PenDownGoesToTheWindowUnderThePointWhichComesToTheFront) {
    uint64_t popup = Make({40, 60, 100, 100});
    uint64_t full = Make({150, 0, 90, 320});
    ActivationChange change;
    ASSERT_EQ(table.Foreground(), full);

    change = {};
    // The point (50, 70) lies in popup, which starts at (40, 60), so the client coordinates are 50
    // − 40 = 10 and 70 − 60 = 10; full starts at x 150 and does not contain it.
    auto d = router.Pen(InputRouter::kPenDown, 50, 70, &change);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].hwnd, popup);
    EXPECT_EQ(d[0].msg, wm::kLButtonDown);
    EXPECT_EQ(d[0].wParam, wm::kMkLButton);
    EXPECT_EQ(X(d[0]), 10);
    EXPECT_EQ(Y(d[0]), 10);
    EXPECT_EQ(table.Foreground(), popup);
    EXPECT_EQ(change.activated, popup);
    EXPECT_EQ(change.deactivated, full);

    // The move and the release follow the window that got the down, even outside it.
    d = router.Pen(InputRouter::kPenMove, 200, 300, nullptr);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].hwnd, popup);
    EXPECT_EQ(d[0].msg, wm::kMouseMove);
    d = router.Pen(InputRouter::kPenUp, 200, 300, nullptr);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].msg, wm::kLButtonUp);
    EXPECT_EQ(d[0].wParam, 0u);
    EXPECT_TRUE(router.Pen(InputRouter::kPenMove, 50, 70, nullptr).empty())
        << "no hover without the pen down";
}

TEST_F(InputRouterTest, CaptureTakesEveryPenEventWithUnsignedWordsLeftOfTheWindow) {
    uint64_t full = Make({0, 0, 240, 320});
    uint64_t menu = Make({100, 100, 100, 100});
    ActivationChange change;
    table.SetForeground(full, &change);
    // With a capture set, the tap at (20, 30) goes to menu even though it lies outside it, and no
    // activation follows.
    table.SetCapture(menu);
    auto d = router.Pen(InputRouter::kPenDown, 20, 30, nullptr);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].hwnd, menu);
    // 20 − 100 = −80 wraps to 65456 in the low word, so X is at least 32768; the high word
    // likewise holds 30 − 100 as 65466, without sign extension into lParam.
    EXPECT_EQ(X(d[0]), uint16_t(20 - 100));
    EXPECT_GE(X(d[0]), 32768);
    EXPECT_GE(d[0].lParam, 0) << "lParam is the packed words, not a sign-extended value";
    EXPECT_EQ(table.Foreground(), full) << "a captured tap changes no activation";
}

TEST_F(InputRouterTest, ChildCaptureGetsCoordinatesOfItsTopLevelWindow) {
    uint64_t top = Make({10, 20, 200, 200});
    uint64_t child = Make({5, 5, 50, 50}, false, top);
    // Coordinates are measured from the top-level window's origin (10, 20), not the child's: 30 −
    // 10 = 20 and 40 − 20 = 20.
    table.SetCapture(child);
    auto d = router.Pen(InputRouter::kPenDown, 30, 40, nullptr);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].hwnd, child);
    EXPECT_EQ(X(d[0]), 20);
    EXPECT_EQ(Y(d[0]), 20);
}

TEST_F(InputRouterTest, TapOnNothingGoesNowhere) {
    Make({0, 0, 100, 100});
    // (150, 150) is outside the only window and nothing holds capture, so there is no target for
    // the down, and therefore none for the up.
    EXPECT_TRUE(router.Pen(InputRouter::kPenDown, 150, 150, nullptr).empty());
    EXPECT_TRUE(router.Pen(InputRouter::kPenUp, 150, 150, nullptr).empty());
}

TEST_F(InputRouterTest, HotKeyOnDownSwallowsItsReleaseOtherKeysGoToTheFocus) {
    uint64_t main = Make({0, 0, 240, 320});
    uint64_t catcher = Make({0, 0, 1, 1});
    ActivationChange change;
    table.SetForeground(main, &change);
    ASSERT_TRUE(table.RegisterHotKey(catcher, 7, 0x2001, 0x72));

    // The down of a registered key becomes kHotKey to the registering window, with wParam the id 7
    // and lParam the modifiers in the low word and the key in the high word: 0x2001 | 0x720000.
    auto d = router.Key(0x72, false);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].hwnd, catcher);
    EXPECT_EQ(d[0].msg, wm::kHotKey);
    EXPECT_EQ(d[0].wParam, 7u);
    EXPECT_EQ(d[0].lParam, int64_t(0x2001 | (0x72 << 16)));
    // The hot key's release is swallowed, not passed on to the foreground window.
    EXPECT_TRUE(router.Key(0x72, true).empty());

    // An unregistered key goes to the foreground window, with the key code as wParam.
    d = router.Key(0x0D, false);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].hwnd, main);
    EXPECT_EQ(d[0].msg, wm::kKeyDown);
    EXPECT_EQ(d[0].wParam, 0x0Du);
    d = router.Key(0x0D, true);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].msg, wm::kKeyUp);
    // The release lParam carries the top bit as well as the previous-state bit, over a low count
    // of 1.
    EXPECT_EQ(d[0].lParam, int64_t(0xC0000001u));
}

TEST_F(InputRouterTest, HotKeyWithModifiersNeedsThemHeld) {
    uint64_t w = Make({0, 0, 240, 320});
    ASSERT_TRUE(table.RegisterHotKey(w, 1, 0x2, 0x41));  // MOD_CONTROL + A
    // Without the modifier held, the same key is an ordinary key down to the only window.
    auto d = router.Key(0x41, false);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].msg, wm::kKeyDown);
    router.Key(0x41, true);
    // Holding 0x11 satisfies the 0x2 modifier, so the next press of 0x41 becomes the hot key.
    router.Key(0x11, false);
    d = router.Key(0x41, false);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].msg, wm::kHotKey);
}

// A key held down repeats as further downs without an up between: each after the first says so in its
// previous-state bit, and after the release the next down is a first again.
TEST_F(InputRouterTest, AHeldKeysRepeatsAreDownsWithThePreviousStateBit) {
    uint64_t w = Make({0, 0, 240, 320});
    ActivationChange change;
    table.SetForeground(w, &change);
    std::vector<int64_t> seen;
    // Three downs, an up, then a down: the first down gives 1, the repeats add 0x40000000, the up
    // gives 0xC0000001, and the down after it is a first again.
    for (bool up : {false, false, false, true, false}) {
        auto d = router.Key(0x08, up);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].msg, up ? wm::kKeyUp : wm::kKeyDown);
        seen.push_back(d[0].lParam);
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 0x40000001, 0x40000001, int64_t(0xC0000001u), 1}));
    // Another key held meanwhile has its own state.
    EXPECT_EQ(router.Key(0x26, false).at(0).lParam, 1);
    EXPECT_EQ(router.Key(0x08, false).at(0).lParam, 0x40000001);
}

TEST_F(InputRouterTest, NoWindowNoKey) {
    // With no window there is no foreground to take the key, so nothing is delivered.
    EXPECT_TRUE(router.Key(0x30, false).empty());
}

}  // namespace
}  // namespace hs::server
