// The tab bar's own pen handling on the 480 x 640 test display (the strip along the bottom, tabs of 120).
#include <gtest/gtest.h>

#include "contacts/app/TabBarPane.h"

namespace {

// A release the tab bar never saw pressed belongs to a stroke of a pane: it chooses no tab.
TEST(TabBarPaneTest, AReleaseWithoutAPressChoosesNoTab) {
    CVekSurface back;
    CVekSurface paneBuffer;
    back.CreateWithSize(nullptr, 480, 640, FALSE, TRUE, TRUE, 16);
    paneBuffer.CreateWithSize(nullptr, 480, 640, FALSE, TRUE, TRUE, 16);
    ContactOptions options = {1, 1, 0, 0, 0, 0};
    CTabBarPane tabBar;
    tabBar.Init(nullptr, nullptr, &back, &paneBuffer, nullptr, &options, nullptr);
    tabBar.SetRect(0, 560, 480, 640);
    tabBar.CancelInput(1);
    for (const int x : {60, 180, 300, 420}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(tabBar.OnLButtonUp(x, 600), 0);
        EXPECT_EQ(tabBar.GetSelectedTab(), 0);
        EXPECT_EQ(tabBar.HasFocus(), 0) << "the keys stay with the pane";
    }
    // A stroke of its own still chooses.
    tabBar.OnLButtonDown(300, 600);
    EXPECT_EQ(tabBar.OnLButtonUp(300, 600), 1);
    EXPECT_EQ(tabBar.GetSelectedTab(), 2);
}

}  // namespace
