// The chrome's and the screen base's geometry on the display of the test executable that includes this
// header: each executable runs on one device, and these tests pick the row of that display.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/ui/VekChrome.h"
#include "common/ui/VekDlg.h"
#include "unit/common/ui/ChromeTestSupport.h"

namespace chrometest {

// ASSERT_NE returns from the test body when no row matches the display, so g is never bound
// through a null pointer.
#define CHROME_GEOMETRY()                                                        \
    const chrometest::Geometry* geometryPointer = chrometest::CurrentGeometry(); \
    ASSERT_NE(geometryPointer, nullptr) << "no expectations for this display";   \
    const chrometest::Geometry& g = *geometryPointer

// No window is passed, so the skin cannot load and only the built-in gradients are drawn.
TEST(ChromeGeometry, BackgroundGradientsSplitAtSevenTenths) {
    CHROME_GEOMETRY();
    CVekChrome chrome;
    ASSERT_EQ(chrome.BuildBackground(nullptr), S_OK);
    const CVekSurface& bg = chrome.m_background;
    ASSERT_EQ(bg.Width(), g.width);
    ASSERT_EQ(bg.Height(), g.height);
    ASSERT_NE(bg.m_alpha, nullptr);
    // The centre of the background is fully opaque.
    EXPECT_EQ(bg.GetAlpha(g.width / 2, g.height / 2), 255);
    // Without a window the skin cannot load: the two gradients stay as they are.
    EXPECT_EQ(bg.GetPixel(0, 0), On565(RGB(102, 102, 102)));
    // These are the columns on either side of the split. On the 240-wide display the split is 168
    // (0.7 × 240), so columns 167 and 168 are checked; on the 480-wide display, 335 and 336.
    EXPECT_EQ(bg.GetPixel(g.split - 1, 0), On565(RGB(102, 102, 102)));
    EXPECT_EQ(bg.GetPixel(g.split, 0), On565(RGB(106, 106, 106)));
    EXPECT_EQ(bg.GetPixel(g.width - 1, 0), On565(RGB(106, 106, 106)));
    // The bottom row comes from interpolation and 16-bit rounding, so it is compared with a
    // tolerance instead of exactly.
    EXPECT_TRUE(Near(bg.GetPixel(0, g.height - 1), RGB(0, 0, 0), 8));
    EXPECT_TRUE(Near(bg.GetPixel(g.split, g.height - 1), RGB(12, 12, 12), 8));
    EXPECT_NE(bg.GetPixel(g.split - 1, g.height - 1), bg.GetPixel(g.split, g.height - 1));
    // The middle row sits near 51, half of the 102 at the top going down to 0 at the bottom.
    EXPECT_TRUE(Near(bg.GetPixel(0, g.height / 2), RGB(51, 51, 51), 8));

    EXPECT_EQ(chrome.m_strip.Width(), g.width);
    EXPECT_EQ(chrome.m_strip.Height(), g.margin);
    // The strip's top-left pixel is fully transparent.
    EXPECT_EQ(chrome.m_strip.GetAlpha(0, 0), 0);
    const RECT strip = chrome.GetStripRect();
    EXPECT_EQ(strip.right, g.width);
    EXPECT_EQ(strip.bottom, g.margin);
}

// The change row is a third of the title height in integer division: 16 / 3 = 5 and 32 / 3 = 10.
TEST(ChromeGeometry, TitleBarHasItsColourChangeAtAThird) {
    CHROME_GEOMETRY();
    CVekChrome chrome;
    ASSERT_EQ(chrome.BuildTitleBar(nullptr), S_OK);
    const CVekSurface& bar = chrome.m_titleBar;
    ASSERT_EQ(bar.Width(), g.width);
    ASSERT_EQ(bar.Height(), g.title);
    EXPECT_EQ(bar.GetPixel(0, 0), On565(RGB(237, 245, 248)));
    // This is the last row of the first gradient, just above titleChange.
    EXPECT_TRUE(Near(bar.GetPixel(0, g.titleChange - 1), RGB(212, 218, 220), 10));
    EXPECT_EQ(bar.GetPixel(g.width - 1, g.titleChange), On565(RGB(182, 186, 188)));
    EXPECT_TRUE(Near(bar.GetPixel(g.width / 2, g.title - 1), RGB(150, 152, 152), 8));
    const RECT title = chrome.GetTitleRect();
    EXPECT_EQ(title.left, 0);
    EXPECT_EQ(title.top, 0);
    EXPECT_EQ(title.right, g.width);
    EXPECT_EQ(title.bottom, g.title);
}

TEST(ChromeGeometry, SoftKeyBarHasItsChangeAndTheGrooveBetweenTheKeys) {
    CHROME_GEOMETRY();
    CVekChrome chrome;
    ASSERT_EQ(chrome.BuildBottomBar(nullptr), S_OK);
    const CVekSurface& bar = chrome.m_softKeyBar;
    ASSERT_EQ(bar.Width(), g.width);
    ASSERT_EQ(bar.Height(), g.bar);
    EXPECT_EQ(bar.GetPixel(0, 0), On565(RGB(152, 152, 152)));
    EXPECT_TRUE(Near(bar.GetPixel(0, g.barChange - 1), RGB(120, 120, 120), 8));
    EXPECT_EQ(bar.GetPixel(0, g.barChange), On565(RGB(100, 100, 100)));
    EXPECT_TRUE(Near(bar.GetPixel(0, g.bar - 1), RGB(43, 43, 43), 8));

    const COLORREF dark = On565(RGB(65, 65, 65));
    const COLORREF light = On565(RGB(150, 152, 151));
    // The groove is two columns wide: dark at grooveLeft, light just right of it. Each row is
    // compared with its own column 0, so columns outside the groove and rows outside it must match
    // the plain bar. On the 240-wide display these are columns 119–120 over rows 3 to 20.
    for (int y = 0; y < g.bar; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        const bool inGroove = y >= g.grooveTop && y < g.grooveEnd;
        const COLORREF plain = bar.GetPixel(0, y);
        EXPECT_EQ(bar.GetPixel(g.grooveLeft, y), inGroove ? dark : plain);
        EXPECT_EQ(bar.GetPixel(g.grooveLeft + 1, y), inGroove ? light : plain);
        EXPECT_EQ(bar.GetPixel(g.grooveLeft - 1, y), plain);
        EXPECT_EQ(bar.GetPixel(g.grooveLeft + 2, y), plain);
    }
    const RECT keys = chrome.GetSoftKeyRect();
    EXPECT_EQ(keys.left, 0);
    EXPECT_EQ(keys.top, g.height - g.bar);
    EXPECT_EQ(keys.right, g.width);
    EXPECT_EQ(keys.bottom, g.height);
}

// These values double with the icon size: margin 5, title 16 and bar 24 at icon 32 become 10, 32
// and 48 at icon 64.
TEST(ChromeGeometry, MarginAndHeightsFollowTheIconSize) {
    CHROME_GEOMETRY();
    EXPECT_EQ(CVekChrome::GetMargin(), g.margin);
    EXPECT_EQ(CVekChrome::GetTitleHeight(), g.title);
    EXPECT_EQ(CVekChrome::GetBarHeight(), g.bar);
}

TEST(ScreenGeometry, RectanglesAndTitleFontFollowTheIconSize) {
    CHROME_GEOMETRY();
    CVekDlg screen;
    const RECT client{0, 0, g.width, g.height};
    screen.LayOut(client);
    const RECT title = screen.GetTitleRect();
    const RECT keys = screen.GetSoftKeyRect();
    const RECT content = screen.GetContentRect();
    EXPECT_EQ(title.left, 0);
    EXPECT_EQ(title.top, 0);
    EXPECT_EQ(title.right, g.width);
    EXPECT_EQ(title.bottom, g.screenTitle);
    EXPECT_EQ(keys.left, 0);
    EXPECT_EQ(keys.top, g.height - g.bar);
    EXPECT_EQ(keys.right, g.width);
    EXPECT_EQ(keys.bottom, g.height);
    EXPECT_EQ(content.left, g.margin);
    // The content is inset by the margin and kept one row clear of both the title and the bar. On
    // the 240×320 display that gives {5, 22, 235, 295}.
    EXPECT_EQ(content.top, g.screenTitle + 1);
    EXPECT_EQ(content.right, g.width - g.margin);
    EXPECT_EQ(content.bottom, g.height - g.bar - 1);

    LOGFONTW font{};
    ASSERT_NE(screen.GetTitleFont(), nullptr);
    // A result of zero would mean the handle gave no font description.
    ASSERT_GT(GetObjectW(screen.GetTitleFont(), sizeof(font), &font), 0);
    EXPECT_EQ(font.lfHeight, g.fontHeight);
    // 700 is the bold weight.
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Tahoma");
}

#undef CHROME_GEOMETRY

}  // namespace chrometest
