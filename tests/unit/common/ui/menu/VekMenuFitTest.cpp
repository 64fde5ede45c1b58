/*
 * Tests how a menu sizes and opens. FitHeight shrinks the requested height to the items plus a
 * margin of SM_CXICON / 4 above and below. The fit mode decides whether the top or the bottom edge
 * stays put, and the height never grows. Popup places the fitted window, insets the list by that
 * margin and keeps the anchor rectangle it was given. Its first paint copies the parent's pixels
 * into the background and back buffer, then scrolls the preset selection into view.
 */
#include <gtest/gtest.h>

#include "unit/common/ui/menu/MenuTestSupport.h"

namespace menutest {
namespace {

TEST(VekMenuFitHeightTest, ShrinksToItsItemsKeepingTheChosenEdge) {
    const int icon = GetSystemMetrics(SM_CXICON);
    // Three rows of 24 plus both margins: with the test device's icon of 64 this is 72 + 32 = 104.
    const int needed = 3 * 24 + icon * 2 / 4;
    struct Case {
        const char* name;
        int fitMode;
        int cy;
        int expectedY;
        int expectedCy;
    };
    // With needed 104, "bottom stays" keeps the bottom at 100 + 200 = 300, so y moves to 196. The
    // unfitted, unknown-mode and too-short cases keep both y and cy as given.
    const Case cases[] = {
        {"top stays", VEK_MENU_FIT_TOP, 200, 100, needed},
        {"bottom stays", VEK_MENU_FIT_BOTTOM, 200, 100 + 200 - needed, needed},
        {"no fitting", VEK_MENU_FIT_NONE, 200, 100, 200},
        {"unknown mode fits nothing", 7, 200, 100, 200},
        {"never grows, top", VEK_MENU_FIT_TOP, needed - 10, 100, needed - 10},
        {"never grows, bottom", VEK_MENU_FIT_BOTTOM, needed - 10, 100, needed - 10},
        {"exactly enough", VEK_MENU_FIT_BOTTOM, needed, 100, needed},
    };
    for (const Case& c : cases) {
        CVekMenu menu;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(menu.AddItem(u"Item", 1 + i, 0, 0), S_OK);
        }
        // The second height is the one a selected row takes, as the next test shows with 20 and
        // 30.
        menu.SetItemHeights(24, 24);
        int y = 100;
        int cy = c.cy;
        menu.FitHeight(10, &y, 200, &cy, c.fitMode);
        EXPECT_EQ(y, c.expectedY) << c.name;
        EXPECT_EQ(cy, c.expectedCy) << c.name;
    }
}

TEST(VekMenuFitHeightTest, TheShownSelectionCountsWithItsSelectedHeight) {
    const int icon = GetSystemMetrics(SM_CXICON);
    CVekMenu menu;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(menu.AddItem(u"Item", 1 + i, 0, 0), S_OK);
    }
    menu.SetItemHeights(20, 30);
    // Item 1 is the shown selection, so it is measured at 30 while the others stay at 20.
    ASSERT_EQ(menu.SetSelection(1, TRUE), S_OK);
    int y = 0;
    int cy = 500;
    menu.FitHeight(0, &y, 100, &cy, VEK_MENU_FIT_TOP);
    // 20 + 30 + 20 + 32 = 102 with an icon of 64.
    EXPECT_EQ(cy, 20 + 30 + 20 + icon * 2 / 4);
}

TEST_F(MenuTest, OpensFittedAndLaysTheListOutInsideTheMargin) {
    Fill(&menu, 3);
    menu.SetItemHeights(24, 24);
    // Asks for 300 x 400 at (20, 100) with bottom fitting, so the window should end where the
    // requested rectangle ends.
    ASSERT_EQ(Open(&menu, VEK_MENU_FIT_BOTTOM), S_OK);
    const int margin = GetSystemMetrics(SM_CXICON) / 4;
    const int needed = 72 + 2 * margin;
    RECT window = {};
    ASSERT_TRUE(GetWindowRect(menu.GetWindow(), &window));
    EXPECT_EQ(window.left, kX);
    // With a margin of 16, needed is 104 and the top becomes 100 + 400 - 104 = 396.
    EXPECT_EQ(window.top, kY + kHeight - needed);
    EXPECT_EQ(window.right - window.left, kWidth);
    EXPECT_EQ(window.bottom - window.top, needed);
    // The list's client rect is the window inset by the margin on each side: (16, 16) to (284,
    // 88).
    EXPECT_EQ(menu.m_clientRect.left, margin);
    EXPECT_EQ(menu.m_clientRect.top, margin);
    EXPECT_EQ(menu.m_clientRect.right, kWidth - margin);
    EXPECT_EQ(menu.m_clientRect.bottom, needed - margin);
    // The anchor is the rectangle passed to Popup as x 20, y 60, 80 x 40, so it ends at the menu's
    // requested top.
    EXPECT_EQ(menu.GetAnchor().left, kX);
    EXPECT_EQ(menu.GetAnchor().top, kY - 40);
    EXPECT_EQ(menu.GetAnchor().right, kX + 80);
    EXPECT_EQ(menu.GetAnchor().bottom, kY);
}

TEST_F(MenuTest, FirstPaintShowsTheFrozenScreenAndScrollsTheSelectionIntoView) {
    Fill(&menu, 30);
    ASSERT_EQ(menu.SetSelection(25, TRUE), S_OK);
    ASSERT_EQ(Open(&menu), S_OK);
    HWND window = menu.GetWindow();
    // The back buffer fills on the first paint, so a non-empty buffer means that paint has run.
    ASSERT_TRUE(PumpUntil([&] { return !menu.m_backBuffer.IsEmpty(); }));
    EXPECT_FALSE(menu.m_firstPaintPending);
    RECT client = {};
    GetClientRect(window, &client);
    EXPECT_EQ(menu.m_backBuffer.Width(), client.right);
    EXPECT_EQ(menu.m_backBuffer.Height(), client.bottom);
    // Without a frame image the margin shows the parent's pixels as they were.
    EXPECT_EQ(menu.m_background.GetPixel(1, 1), ParentWnd::kColour);
    EXPECT_EQ(menu.m_backBuffer.GetPixel(1, 1), ParentWnd::kColour);

    // The scroll toward the selection is animated, so wait for it to go idle before checking that
    // row 25 lies wholly inside the visible range.
    ASSERT_TRUE(PumpUntil([&] { return menu.m_scrollState == CVekKineticList::kIdle; }));
    int top = menu.GetItemTopByIndex(25);
    EXPECT_GT(menu.m_scrollOffset, 0);
    EXPECT_LE(menu.m_scrollOffset, top);
    EXPECT_GE(menu.m_scrollOffset + menu.GetListHeight(), top + menu.GetItemHeight(25, menu.GetItem(25)));
    EXPECT_EQ(menu.m_selection, 25);
}

}  // namespace
}  // namespace menutest
