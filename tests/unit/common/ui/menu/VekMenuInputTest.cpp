/*
 * Drives an open CVekMenu with taps, pen presses, key messages and changes to focus, capture and
 * activation. Each test checks whether the window closes, which command reaches the parent and
 * where the selection lands. A table-driven test builds a fresh target for each row and passes it
 * to EndCase before the next row. A close is read from IsWindow on the saved handle, and because
 * commands arrive posted, PumpUntil waits for them.
 */
#include <gtest/gtest.h>

#include "unit/common/ui/menu/MenuTestSupport.h"

namespace menutest {
namespace {

// The expectations take item i's command as 100 + i, so tapping item 2 posts 102. The window is
// gone before the command is pumped, and the close is stamped with the fixture clock g_now.
TEST_F(MenuTest, TappingAnItemPostsItsCommandToTheParentAndCloses) {
    Fill(&menu, 4);
    ASSERT_EQ(Open(&menu), S_OK);
    HWND window = menu.GetWindow();
    Tap(window, ItemCentre(menu, 2));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(menu.GetCloseTime(), g_now);
    ASSERT_TRUE(PumpUntil([&] { return !parent.commands.empty(); }));
    EXPECT_EQ(parent.commands, std::vector<UINT>{102});
    EXPECT_EQ(menu.m_selection, 2);
}

// Item 1 is in the disabled list. After Settle drains pending messages, the window is still open,
// nothing has reached the parent and the selection stays on item 0.
TEST_F(MenuTest, TappingADisabledItemDoesNothing) {
    Fill(&menu, 4, {1});
    ASSERT_EQ(Open(&menu), S_OK);
    HWND window = menu.GetWindow();
    Tap(window, ItemCentre(menu, 1));
    Settle();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(parent.commands.empty());
    EXPECT_EQ(menu.m_selection, 0);
}

TEST_F(MenuTest, APenDownOutsideTheMenuClosesItWithoutACommand) {
    // This is taken as the height of a three-item menu: three rows of three quarters of an icon,
    // plus half an icon. With 32-pixel icons that is 3 * 24 + 16 = 88, so the "below it" point
    // sits at y = 91.
    const int needed = 3 * (GetSystemMetrics(SM_CXICON) * 3 / 4) + GetSystemMetrics(SM_CXICON) / 2;
    struct Case {
        const char* where;
        POINT point;
        bool closes;
    };
    // 0xFFF0 reads as -16 when a message's coordinate word is taken as signed, so those two points
    // lie above or left of the menu. The margin point (1, 1) is inside and keeps the menu open.
    const Case cases[] = {
        {"right of it", {kWidth + 5, 10}, true},
        {"below it", {10, needed + 3}, true},
        {"above it (unsigned)", {10, 0xFFF0}, true},
        {"left of it (unsigned)", {0xFFF0, 10}, true},
        {"on its margin", {1, 1}, false},
    };
    for (const Case& c : cases) {
        CVekMenu target;
        Fill(&target, 3);
        ASSERT_EQ(Open(&target), S_OK) << c.where;
        HWND window = target.GetWindow();
        Pen(window, WM_LBUTTONDOWN, c.point);
        Pen(window, WM_LBUTTONUP, c.point);
        EXPECT_EQ(!IsWindow(window), c.closes) << c.where;
        EndCase(&target);
    }
    // Once all rows are done, no case may have posted a command, including the ones that closed.
    Settle();
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(MenuTest, ReleasingASoftKeyTalkOrEndCloses) {
    struct Case {
        WPARAM key;
        bool closes;
    };
    // Only VK_F1 to VK_F4 close the menu on release, and every key, closing or not, must make
    // WM_KEYUP return 1.
    const Case cases[] = {
        {VK_F1, true},  {VK_F2, true},  {VK_F3, true},      {VK_F4, true},
        {VK_F5, false}, {VK_UP, false}, {VK_RETURN, false}, {'A', false},
    };
    for (const Case& c : cases) {
        CVekMenu target;
        Fill(&target, 3);
        ASSERT_EQ(Open(&target), S_OK);
        HWND window = target.GetWindow();
        EXPECT_EQ(SendMessageW(window, WM_KEYUP, c.key, 0), 1);
        EXPECT_EQ(!IsWindow(window), c.closes) << "key 0x" << std::hex << c.key;
        EndCase(&target);
    }
    Settle();
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(MenuTest, KeysMoveTheSelectionAndEnterChoosesIt) {
    // Item 2 is disabled, so a second VK_DOWN from item 1 lands on 3, and VK_UP comes back to 1.
    // Enter on item 1 then closes the menu and posts 101.
    Fill(&menu, 4, {2});
    ASSERT_EQ(Open(&menu), S_OK);
    HWND window = menu.GetWindow();
    SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(menu.m_selection, 1);
    SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(menu.m_selection, 3) << "the disabled item is skipped";
    SendMessageW(window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(menu.m_selection, 1);
    EXPECT_TRUE(IsWindow(window));
    SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(IsWindow(window));
    ASSERT_TRUE(PumpUntil([&] { return !parent.commands.empty(); }));
    EXPECT_EQ(parent.commands, std::vector<UINT>{101});
}

TEST_F(MenuTest, ClosesWhenThePlatformTakesFocusCaptureOrActivationAway) {
    struct Case {
        const char* what;
        std::function<void(HWND menuWindow, HWND parentWindow)> act;
        bool closes;
    };
    // Each row's action gets the menu and parent windows. The activation rows send WM_ACTIVATE
    // straight to the menu, and the others go through the platform's focus, capture and foreground
    // calls.
    const Case cases[] = {
        {"focus to the parent", [](HWND, HWND p) { SetFocus(p); }, true},
        {"capture released", [](HWND, HWND) { ReleaseCapture(); }, true},
        {"capture taken by the parent", [](HWND, HWND p) { SetCapture(p); }, true},
        {"deactivated", [](HWND m, HWND) { SendMessageW(m, WM_ACTIVATE, WA_INACTIVE, 0); }, true},
        {"parent brought forward", [](HWND, HWND p) { SetForegroundWindow(p); }, true},
        {"activated by a click", [](HWND m, HWND) { SendMessageW(m, WM_ACTIVATE, WA_CLICKACTIVE, 0); },
         false},
        {"activated again", [](HWND m, HWND) { SendMessageW(m, WM_ACTIVATE, WA_ACTIVE, 0); }, false},
        {"a setting changed, the screen did not",
         [](HWND m, HWND) { SendMessageW(m, WM_SETTINGCHANGE, 0, 0); }, false},
    };
    for (const Case& c : cases) {
        CVekMenu target;
        Fill(&target, 3);
        ASSERT_EQ(Open(&target), S_OK) << c.what;
        HWND window = target.GetWindow();
        // Settling first lets the activation queued by opening be handled before the row's action,
        // so that only the action decides the outcome.
        Settle();
        ASSERT_TRUE(IsWindow(window)) << c.what;
        c.act(window, parent.GetWindow());
        Settle();
        EXPECT_EQ(!IsWindow(window), c.closes) << c.what;
        // A menu that stays open must still hold capture, and one that closes must have stamped
        // its close time.
        if (!c.closes) {
            EXPECT_EQ(GetCapture(), window) << c.what;
        } else {
            EXPECT_EQ(target.GetCloseTime(), g_now) << c.what;
        }
        EndCase(&target);
    }
}

TEST_F(MenuTest, ASizeChangeAfterTheFirstPaintCloses) {
    Fill(&menu, 3);
    ASSERT_EQ(Open(&menu), S_OK);
    HWND window = menu.GetWindow();
    // UpdateWindow forces the first paint, which fills m_backBuffer; the test needs that buffer
    // before it resizes.
    UpdateWindow(window);
    ASSERT_FALSE(menu.m_backBuffer.IsEmpty());
    RECT rect = {};
    GetWindowRect(window, &rect);
    // The same size again changes nothing.
    SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(IsWindow(window));
    // Swapping width and height gives a different size unless the window is square, and that size
    // change closes the menu.
    SetWindowPos(window, nullptr, 0, 0, rect.bottom - rect.top, rect.right - rect.left,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MenuTest, APenMovingAboveTheMenuIsIgnored) {
    Fill(&menu, 3);
    ASSERT_EQ(Open(&menu), S_OK);
    HWND window = menu.GetWindow();
    // Read as signed, 0xFFF0 puts this point above the menu, and OnMouseMove leaves it unhandled.
    // A move inside the menu after a pen down is handled.
    POINT above = {10, 0xFFF0};
    EXPECT_EQ(menu.OnMouseMove(window, &above), CVekWnd::kNotHandled);
    POINT inside = ItemCentre(menu, 0);
    Pen(window, WM_LBUTTONDOWN, inside);
    EXPECT_NE(menu.OnMouseMove(window, &inside), CVekWnd::kNotHandled);
}

}  // namespace
}  // namespace menutest
