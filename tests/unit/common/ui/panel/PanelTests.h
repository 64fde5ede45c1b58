// The panel's pixels on small surfaces at the display's depth. Included by one test program per display
// (16 bits with 16-pixel small icons, 24 bits with 32-pixel small icons), which installs its device.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <platform/WinUser.h>

#include "common/gfx/VekSurface.h"
#include "common/ui/VekPanel.h"

namespace paneltest {

// These are the colours the panel is drawn with. kBackdrop fills the target around the panel, so
// any pixel the panel leaves alone reads as backdrop.
const COLORREF kBackdrop = RGB(0, 128, 0);
const COLORREF kFill = RGB(200, 200, 200);
const COLORREF kSecondFill = RGB(210, 210, 210);
const COLORREF kLight = RGB(255, 255, 255);
const COLORREF kDark = RGB(0, 0, 0);

inline int PenWidth() {
    // This gives 1 with 16-pixel small icons and 2 with 32-pixel ones, the two widths that kBevel1
    // and kBevel2 describe.
    return GetSystemMetrics(SM_CXSMICON) / 16;
}

// What a colour reads back as from a surface at the display's depth.
inline COLORREF Stored(COLORREF c) {
    // At 16 bits a pixel keeps 5 bits of red and blue and 6 of green, so the low bits are dropped:
    // RGB(210, 210, 210) reads back as RGB(208, 208, 208). At any other depth the colour comes
    // back as is.
    if (GetDisplayBitsPerPixel() != 16)
        return c;
    return RGB(GetRValue(c) & 0xF8, GetGValue(c) & 0xFC, GetBValue(c) & 0xF8);
}

// A target of the display's depth filled with the backdrop.
inline void MakeTarget(CVekSurface* target, int width, int height) {
    // The target is made at the display's depth so its pixels read back through Stored. Every
    // pixel is then set one by one to kBackdrop.
    ASSERT_EQ(target->CreateWithSize(nullptr, width, height, FALSE, TRUE, FALSE, 0), S_OK);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            target->SetPixel(x, y, kBackdrop);
}

// Compares the target inside the panel's rectangle with a map of letters, and outside it with the
// backdrop.
inline ::testing::AssertionResult Matches(const CVekSurface& target, const RECT& rect,
                                          const std::vector<std::string>& map,
                                          const std::map<char, COLORREF>& colours) {
    // Every pixel is checked, stopping at the first mismatch. map is indexed from the rectangle's
    // top-left and must cover it, and each letter other than '.' must be in colours, since at()
    // throws otherwise. An empty RECT with an empty map asks for a target that is all backdrop.
    for (int y = 0; y < target.Height(); ++y) {
        for (int x = 0; x < target.Width(); ++x) {
            bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            char letter = inside ? map[y - rect.top][x - rect.left] : '.';
            COLORREF want = letter == '.' ? kBackdrop : colours.at(letter);
            if (target.GetPixel(x, y) != Stored(want))
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << ") '" << letter << "': got 0x" << std::hex
                       << target.GetPixel(x, y) << ", want 0x" << Stored(want);
        }
    }
    return ::testing::AssertionSuccess();
}

// The sunken bevel for pens of width 1 and 2. The platform widens a pen of even width above and left of
// its line, so the 2-pixel edges lie flush with the panel's sides.
const std::vector<std::string> kBevel1 = {
    "DDDDDDDL",  //
    "DFFFFFFL",  //
    "DFFFFFFL",  //
    "DFFFFFFL",  //
    "DFFFFFFL",  //
    "DLLLLLLL",  //
};
const std::vector<std::string> kBevel2 = {
    "DDDDDDDL",  //
    "DDDDDDDL",  //
    "DDFFFFLL",  //
    "DDFFFFLL",  //
    "DDLLLLLL",  //
    "DDLLLLLL",  //
};
// A dark outer ring and a light inner ring surround a 4 x 2 fill; those fill rows are the ones the
// colour-key test blanks.
const std::vector<std::string> kDoubleFrame = {
    "DDDDDDDD",  //
    "DLLLLLLD",  //
    "DLFFFFLD",  //
    "DLFFFFLD",  //
    "DLLLLLLD",  //
    "DDDDDDDD",  //
};

// Each map is 8 x 6, the size of rect, which sits inside a 12 x 8 target so the backdrop margin is
// checked too. Styles 7 and -1 check that a value outside the known ones falls back to the bevel.
TEST(PanelTest, EachStyleDrawsItsFrame) {
    ASSERT_TRUE(PenWidth() == 1 || PenWidth() == 2);
    const std::vector<std::string>& bevel = PenWidth() == 1 ? kBevel1 : kBevel2;
    struct Case {
        int style;
        const std::vector<std::string>* map;
    } cases[] = {
        {VEK_PANEL_BEVEL, &bevel},
        {VEK_PANEL_DOUBLE_FRAME, &kDoubleFrame},
        {7, &bevel},   // an unknown style renders as the bevel
        {-1, &bevel},  //
    };
    const RECT rect{2, 1, 10, 7};
    for (const Case& c : cases) {
        CVekPanel panel;
        ASSERT_EQ(panel.Create(&rect, kFill, kSecondFill, kLight, kDark, c.style, nullptr), S_OK);
        // The panel's own surface matches the rectangle and is 16 bits deep on a 16-bit display,
        // 24 otherwise.
        EXPECT_EQ(panel.Surface().Width(), 8);
        EXPECT_EQ(panel.Surface().Height(), 6);
        EXPECT_EQ(panel.Surface().BitsPerPixel(), GetDisplayBitsPerPixel() == 16 ? 16 : 24);
        CVekSurface target;
        MakeTarget(&target, 12, 8);
        EXPECT_EQ(panel.Draw(target.m_dc), S_OK);
        EXPECT_TRUE(Matches(target, rect, *c.map, {{'D', kDark}, {'L', kLight}, {'F', kFill}}))
            << "style " << c.style << ", pens " << PenWidth();
    }
}

TEST(PanelTest, TheGradientFrameFillsItsInsideFromTopToBottom) {
    const COLORREF top = RGB(151, 151, 151), bottom = RGB(210, 210, 210);
    const COLORREF outerPen = RGB(51, 51, 51), innerPen = RGB(151, 151, 151);
    const RECT rect{1, 1, 9, 13};
    CVekPanel panel;
    // Create takes fill, second fill, light and dark in that order, so here the light pen draws
    // the inner ring and the dark pen the outer one, as in kDoubleFrame.
    ASSERT_EQ(panel.Create(&rect, top, bottom, innerPen, outerPen, VEK_PANEL_GRADIENT_FRAME, nullptr), S_OK);
    CVekSurface target;
    MakeTarget(&target, 10, 14);
    ASSERT_EQ(panel.Draw(target.m_dc), S_OK);
    std::vector<std::string> map = {"OOOOOOOO", "OIIIIIIO"};
    for (int row = 0; row < 8; ++row)
        map.push_back("OIggggIO");
    map.push_back("OIIIIIIO");
    map.push_back("OOOOOOOO");
    // The gradient rows are checked below; here they stand in as whatever they hold.
    std::map<char, COLORREF> colours = {{'O', outerPen}, {'I', innerPen}};
    // Inside row r becomes letter 'a' + r, whose colour is whatever the target holds at (3, 3 +
    // r), the second column inside the frame. Matches then requires each inside row to be one
    // colour across its four pixels.
    for (int row = 0; row < 8; ++row) {
        std::string& line = map[2 + row];
        line.replace(2, 4, 4, static_cast<char>('a' + row));
        colours[static_cast<char>('a' + row)] = target.GetPixel(3, 3 + row);
    }
    EXPECT_TRUE(Matches(target, rect, map, colours));
    EXPECT_EQ(target.GetPixel(3, 3), Stored(top));
    int previous = 0;
    // The green channel must not fall from one row to the next, and the first row must equal
    // Stored(top).
    for (int row = 0; row < 8; ++row) {
        int grey = GetGValue(target.GetPixel(3, 3 + row));
        EXPECT_GE(grey, previous) << "row " << row;
        previous = grey;
    }
    // The spread is 210 - 151 = 59; over 8 rows that is 59 / 8 = 7 per row, so the last row may
    // lie up to 7 + 8 = 15 away from 210.
    EXPECT_NEAR(previous, 210, 59 / 8 + 8);
}

TEST(PanelTest, OnlyThePanelsKeyLetsTheScreenShowThrough) {
    // At 16 bits the library's key and the panel's key are the same stored value; at 24 they differ.
    struct Case {
        COLORREF fill;
        bool copied16, copied24;
    } cases[] = {
        {VEK_PANEL_KEY, false, false},
        {VEK_COLOR_KEY, false, true},
        {RGB(255, 0, 254), false, true},
        {kFill, true, true},
    };
    const RECT rect{2, 1, 10, 7};
    // When the fill is not copied, the inside 4 x 2 cells become '.', so the backdrop must show
    // there. VEK_PANEL_KEY is never copied, VEK_COLOR_KEY and RGB(255, 0, 254) are copied only at
    // 24 bits, and kFill is always copied.
    for (const Case& c : cases) {
        CVekPanel panel;
        ASSERT_EQ(panel.Create(&rect, c.fill, c.fill, kLight, kDark, VEK_PANEL_DOUBLE_FRAME, nullptr), S_OK);
        CVekSurface target;
        MakeTarget(&target, 12, 8);
        ASSERT_EQ(panel.Draw(target.m_dc), S_OK);
        bool copied = GetDisplayBitsPerPixel() == 16 ? c.copied16 : c.copied24;
        std::vector<std::string> map = kDoubleFrame;
        if (!copied)
            for (int y = 2; y <= 3; ++y)
                map[y].replace(2, 4, "....");
        EXPECT_TRUE(Matches(target, rect, map, {{'D', kDark}, {'L', kLight}, {'F', c.fill}}))
            << "fill 0x" << std::hex << c.fill;
    }
}

TEST(PanelTest, WithoutASurfaceOrADcNothingIsDrawn) {
    // One rectangle has zero width and the other has its left edge past its right. Create returns
    // E_ABORT for both, and Draw then succeeds but leaves the target all backdrop.
    const RECT empty{4, 4, 4, 9}, inverted{6, 2, 3, 5};
    for (const RECT& rect : {empty, inverted}) {
        CVekPanel panel;
        EXPECT_EQ(panel.Create(&rect, kFill, kFill, kLight, kDark, VEK_PANEL_BEVEL, nullptr), E_ABORT);
        EXPECT_FALSE(panel.HasSurface());
        CVekSurface target;
        MakeTarget(&target, 12, 8);
        EXPECT_EQ(panel.Draw(target.m_dc), S_OK);
        EXPECT_TRUE(Matches(target, RECT{}, {}, {}));
    }
    // A panel that was never created has no surface and reports the bevel style. With a surface, a
    // null DC makes Draw return E_ABORT and Blit return 0.
    CVekPanel never;
    EXPECT_FALSE(never.HasSurface());
    EXPECT_EQ(never.Style(), VEK_PANEL_BEVEL);
    CVekPanel panel;
    const RECT rect{0, 0, 4, 4};
    ASSERT_EQ(panel.Create(&rect, kFill, kFill, kLight, kDark, VEK_PANEL_BEVEL, nullptr), S_OK);
    EXPECT_EQ(panel.Draw(nullptr), E_ABORT);
    EXPECT_EQ(panel.Blit(nullptr, &rect), 0);
}

TEST(PanelTest, AfterReleasingItsBitmapThePanelIsMadeAgainWhereTheOwnerSays) {
    CVekPanel panel;
    const RECT first{0, 0, 8, 6}, moved{4, 2, 12, 8};
    ASSERT_EQ(panel.Create(&first, kFill, kFill, kLight, kDark, VEK_PANEL_DOUBLE_FRAME, nullptr), S_OK);
    // After ReleaseBitmap the panel draws nothing. A second Create at another rectangle makes the
    // picture again at that rectangle.
    EXPECT_EQ(panel.ReleaseBitmap(), S_OK);
    EXPECT_FALSE(panel.HasSurface());
    CVekSurface target;
    MakeTarget(&target, 12, 8);
    EXPECT_EQ(panel.Draw(target.m_dc), S_OK);
    EXPECT_TRUE(Matches(target, RECT{}, {}, {}));

    ASSERT_EQ(panel.Create(&moved, kFill, kFill, kLight, kDark, VEK_PANEL_DOUBLE_FRAME, nullptr), S_OK);
    EXPECT_TRUE(panel.HasSurface());
    ASSERT_EQ(panel.Draw(target.m_dc), S_OK);
    EXPECT_TRUE(Matches(target, moved, kDoubleFrame, {{'D', kDark}, {'L', kLight}, {'F', kFill}}));
}

TEST(PanelTest, ASharedPanelLendsItsPictureAtTheOwnRectangle) {
    CVekPanel lender, borrower;
    const RECT lenderRect{0, 0, 8, 6}, borrowerRect{3, 1, 11, 7};
    const COLORREF other = RGB(40, 80, 160);
    ASSERT_EQ(lender.Create(&lenderRect, kFill, kFill, kLight, kDark, VEK_PANEL_DOUBLE_FRAME, nullptr), S_OK);
    // The borrower's own colours and bevel style are not drawn. With &lender as the last argument,
    // it shows the lender's double frame, placed at the borrower's rectangle of the same 8 x 6
    // size.
    ASSERT_EQ(borrower.Create(&borrowerRect, other, other, other, other, VEK_PANEL_BEVEL, &lender), S_OK);
    CVekSurface target;
    MakeTarget(&target, 12, 8);
    ASSERT_EQ(borrower.Draw(target.m_dc), S_OK);
    EXPECT_TRUE(Matches(target, borrowerRect, kDoubleFrame, {{'D', kDark}, {'L', kLight}, {'F', kFill}}));
}

}  // namespace paneltest
