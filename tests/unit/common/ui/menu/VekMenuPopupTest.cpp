/*
 * Checks how CVekMenu opens, refuses to open, closes and recovers. It covers the window class and
 * style, focus, capture and foreground, and the reopen delay measured on the fixture clock g_now.
 * It also covers how long the menu counts as recently active after a close, and its state after
 * the platform or a parent destroys its window. Tests open menus through the fixture's Open and
 * move g_now by hand, often by CVekMenu::kReopenDelayMs, before opening again after a close.
 */
#include <gtest/gtest.h>

#include "unit/common/ui/menu/MenuTestSupport.h"

namespace menutest {
namespace {

TEST_F(MenuTest, OpensAsTheTopmostMenuWithFocusAndCapture) {
    Fill(&menu, 3);
    ASSERT_EQ(Open(&menu), S_OK);
    HWND window = menu.GetWindow();
    ASSERT_NE(window, nullptr);
    WCHAR name[32] = {};
    GetClassNameW(window, name, 32);
    EXPECT_EQ(std::u16string(name), u"ClassMenu");
    EXPECT_EQ(FindWindowW(u"ClassMenu", u"Menu"), window);
    // WS_VISIBLE is masked out of both sides and visibility is checked on its own. The foreground
    // is read only after Settle, and the menu must survive the activation that arrives then.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & ~WS_VISIBLE,
              CVekMenu::kWindowStyle & ~WS_VISIBLE);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetFocus(), window);
    EXPECT_EQ(GetCapture(), window);
    Settle();
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_TRUE(IsWindow(window)) << "activation arriving from the server must not close a new menu";
    EXPECT_EQ(menu.m_ownerWindow, parent.GetWindow());
    EXPECT_EQ(menu.m_timerWindow, window);
    EXPECT_TRUE(menu.IsActive(FALSE));
}

TEST_F(MenuTest, KeepsTheSelectionTheOwnerChose) {
    Fill(&menu, 5);
    // A selection set before Popup is kept, not reset to the first item.
    ASSERT_EQ(menu.SetSelection(3, TRUE), S_OK);
    ASSERT_EQ(Open(&menu), S_OK);
    EXPECT_EQ(menu.m_selection, 3);
    EXPECT_EQ(menu.GetCount(), 5);
}

TEST_F(MenuTest, ASecondPopupClosesTheMenu) {
    Fill(&menu, 3);
    ASSERT_EQ(Open(&menu), S_OK);
    HWND window = menu.GetWindow();
    // Popup on a menu that is already open returns S_OK but closes it instead, leaving no window
    // and the items in place.
    EXPECT_EQ(Open(&menu), S_OK);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(menu.GetWindow(), nullptr);
    EXPECT_EQ(menu.GetCloseTime(), g_now);
    EXPECT_EQ(menu.GetCount(), 3) << "the items stay for the owner to empty";
}

TEST_F(MenuTest, RefusesToReopenRightAfterAClose) {
    Fill(&menu, 3);
    ASSERT_EQ(Open(&menu), S_OK);
    menu.Close();
    struct Case {
        DWORD after;
        HRESULT expected;
    };
    // Opening 0, 300 or 499 ms after a close fails, and opening at 600 ms succeeds, so the delay
    // ends somewhere between. m_closeTime is put back after each case so that every offset counts
    // from the one close.
    for (const Case& c : {Case{0, E_FAIL}, Case{300, E_FAIL}, Case{499, E_FAIL}, Case{600, S_OK}}) {
        DWORD closed = menu.GetCloseTime();
        g_now = closed + c.after;
        EXPECT_EQ(Open(&menu), c.expected) << c.after << " ms after the close";
        EXPECT_EQ(menu.GetWindow() != nullptr, c.expected == S_OK);
        menu.m_closeTime = closed;
    }
}

TEST_F(MenuTest, AMenuOfAnotherSizeStaysOpenAfterTheLastOnePainted) {
    Fill(&menu, 5);
    ASSERT_EQ(Open(&menu), S_OK);
    UpdateWindow(menu.GetWindow());
    Settle();
    ASSERT_FALSE(menu.m_backBuffer.IsEmpty());
    EndCase(&menu);
    menu.RemoveAllItems();
    Fill(&menu, 2);
    ASSERT_EQ(Open(&menu), S_OK);
    Settle();
    EXPECT_NE(menu.GetWindow(), nullptr) << "the last opening's back buffer must not read as a resize";
}

TEST_F(MenuTest, IsRecentlyActiveForASecondAfterItCloses) {
    Fill(&menu, 3);
    ASSERT_EQ(Open(&menu), S_OK);
    menu.Close();
    DWORD closed = menu.GetCloseTime();
    struct Case {
        DWORD after;
        BOOL recent;
        BOOL expected;
    };
    // With recent FALSE the closed menu is inactive at once. With TRUE it counts as active through
    // 999 ms, but not at 1200.
    const Case cases[] = {
        {0, FALSE, FALSE}, {0, TRUE, TRUE}, {800, TRUE, TRUE}, {999, TRUE, TRUE}, {1200, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        g_now = closed + c.after;
        EXPECT_EQ(menu.IsActive(c.recent), c.expected) << c.after << " ms, recent " << c.recent;
    }
}

TEST_F(MenuTest, ClosingDropsTheOwnerDrawCallbacks) {
    Fill(&menu, 2);
    int context = 0;
    menu.SetDrawItemCallback([](CVekSurface*, RECT*, VekListItem*, BOOL, void*) {}, &context);
    ASSERT_EQ(Open(&menu), S_OK);
    // Close clears both the draw callback and its context pointer.
    menu.Close();
    EXPECT_EQ(menu.m_drawProc, nullptr);
    EXPECT_EQ(menu.m_drawContext, nullptr);
}

TEST_F(MenuTest, AnotherMenuCannotOpenWhileOneIsOpen) {
    Fill(&menu, 3);
    ASSERT_EQ(Open(&menu), S_OK);
    HWND first = menu.GetWindow();
    CVekMenu other;
    Fill(&other, 2);
    // A second menu's Popup fails while the first is open, and the first is brought to the
    // foreground. Once the first is closed and the clock has passed the reopen delay, the second
    // menu opens.
    HRESULT result = Open(&other);
    EXPECT_TRUE(FAILED(result)) << std::hex << result;
    EXPECT_EQ(other.GetWindow(), nullptr);
    EXPECT_FALSE(other.IsActive(FALSE));
    EXPECT_TRUE(IsWindow(first));
    Settle();
    EXPECT_EQ(GetForegroundWindow(), first) << "the open menu is brought forward";

    menu.Close();
    g_now += CVekMenu::kReopenDelayMs;
    EXPECT_EQ(Open(&other), S_OK);
    other.Close();
}

TEST_F(MenuTest, OpensAgainAfterTheSystemDestroyedItsWindow) {
    Fill(&menu, 3);
    ASSERT_EQ(Open(&menu), S_OK);
    // As when the owner's window goes: the system destroys the menu while it has focus and capture.
    ASSERT_TRUE(DestroyWindow(menu.GetWindow()));
    // The menu notices its window was destroyed and drops the handle, so a later Popup builds a
    // new window.
    EXPECT_EQ(menu.GetWindow(), nullptr);
    g_now += CVekMenu::kReopenDelayMs;
    EXPECT_EQ(Open(&menu), S_OK);
    EXPECT_NE(menu.GetWindow(), nullptr);
}

TEST_F(MenuTest, OpensAgainAfterItsParentWasDestroyed) {
    Fill(&menu, 3);
    ParentWnd second;
    ASSERT_TRUE(second.Create(u"Second Parent", nullptr, nullptr, u"ClassMenuParent2", 0, 0, 200, 200, 0,
                              WS_VISIBLE));
    // The menu is opened on a second parent. Destroying that parent leaves the menu with no
    // window, and the menu can then open again on the fixture's parent.
    ASSERT_EQ(menu.Popup(second.GetWindow(), nullptr, 0, 0, 0, 100, 300, 0, 0, 0, 0, VEK_MENU_FIT_TOP), S_OK);
    second.Destroy();
    EXPECT_EQ(menu.GetWindow(), nullptr);
    g_now += CVekMenu::kReopenDelayMs;
    EXPECT_EQ(Open(&menu), S_OK);
}

}  // namespace
}  // namespace menutest
