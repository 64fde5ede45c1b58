/*
 * Pixel-exact tests of GDI shape drawing on memory surfaces at 16 and 24 bits: rectangles, lines,
 * wide pens, rounded rectangles, ellipses, single pixels and gradient fills, plus clip rectangles
 * at 16 bits. Most cases draw onto an 8 x 8 black surface and compare Picture's text rendering
 * against expected rows, so any pixel of an unexpected colour shows as '?'. Each case selects its
 * own pen and brush, draws, then restores the old objects before deleting its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "GdiTestSupport.h"

namespace {

// The parameter is the surface bit depth, 16 or 24, set by the instantiation at the end.
class ShapeTest : public ::testing::TestWithParam<int> {};

// A picture of an 8 x 8 surface as rows of '.', 'P' (pen) and 'B' (brush).
std::string Picture(const gditest::Surface& s, COLORREF pen, COLORREF brush) {
    std::string out;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            // Raw values are compared with each colour converted by RawOf, so at 16 bits a colour
            // matches after quantisation. The pen is checked before the brush.
            uint32_t v = s.Raw(x, y);
            out += v == s.RawOf(pen)            ? 'P'
                   : v == s.RawOf(brush)        ? 'B'
                   : v == s.RawOf(RGB(0, 0, 0)) ? '.'
                                                : '?';
        }
        out += '\n';
    }
    return out;
}

// nullPen selects the stock null pen and hollow the stock null brush. Otherwise a solid red pen of
// width 0 and a solid blue brush are created.
struct ShapeCase {
    const char* name;
    void (*draw)(HDC);
    bool nullPen;
    bool hollow;
    const char* picture;
};

TEST_P(ShapeTest, ShapesExcludeRightAndBottomEdges) {
    const COLORREF pen = RGB(255, 0, 0), brush = RGB(0, 0, 255);
    // Right and bottom coordinates are exclusive. The fill 1,2,4,5 covers x 1..3 and y 2..4, and
    // Rectangle 1,1,6,5 outlines x 1..5 and y 1..4. Without a pen, 1,1,5,4 fills only x 1..3 and y
    // 1..2. The clipped rectangle 5,5,12,12 keeps its top-left pen corner at (5,5) and runs its
    // brush to the surface edges.
    const ShapeCase cases[] = {
        {"fill rect",
         [](HDC dc) {
             RECT r{1, 2, 4, 5};
             HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
             FillRect(dc, &r, b);
             DeleteObject(b);
         },
         false, false, "........\n........\n.BBB....\n.BBB....\n.BBB....\n........\n........\n........\n"},
        {"rectangle", [](HDC dc) { Rectangle(dc, 1, 1, 6, 5); }, false, false,
         "........\n.PPPPP..\n.PBBBP..\n.PBBBP..\n.PPPPP..\n........\n........\n........\n"},
        {"hollow rectangle", [](HDC dc) { Rectangle(dc, 0, 0, 3, 3); }, false, true,
         "PPP.....\nP.P.....\nPPP.....\n........\n........\n........\n........\n........\n"},
        {"rectangle without pen is a pixel smaller", [](HDC dc) { Rectangle(dc, 1, 1, 5, 4); }, true, false,
         "........\n.BBB....\n.BBB....\n........\n........\n........\n........\n........\n"},
        {"line excludes its last point",
         [](HDC dc) {
             // Each LineTo stops short of its end point, but the next segment starts there, so
             // (5,1) is drawn and (5,4) is not.
             MoveToEx(dc, 1, 1, nullptr);
             LineTo(dc, 5, 1);
             LineTo(dc, 5, 4);
         },
         false, false, "........\n.PPPPP..\n.....P..\n.....P..\n........\n........\n........\n........\n"},
        {"diagonal polyline",
         [](HDC dc) {
             // From 0,0 to 4,4 the line plots four pixels, with the last point excluded.
             POINT p[2] = {{0, 0}, {4, 4}};
             Polyline(dc, p, 2);
         },
         false, false, "P.......\n.P......\n..P.....\n...P....\n........\n........\n........\n........\n"},
        {"clipped by the surface", [](HDC dc) { Rectangle(dc, 5, 5, 12, 12); }, false, false,
         "........\n........\n........\n........\n........\n.....PPP\n.....PBB\n.....PBB\n"},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        gditest::Surface s(8, 8, GetParam());
        s.Fill(RGB(0, 0, 0));
        HPEN p = c.nullPen ? static_cast<HPEN>(GetStockObject(NULL_PEN)) : CreatePen(PS_SOLID, 0, pen);
        HBRUSH b = c.hollow ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(brush);
        // The old objects are restored before DeleteObject so that the pen and brush are not
        // deleted while still selected.
        HGDIOBJ oldPen = SelectObject(s.dc(), p);
        HGDIOBJ oldBrush = SelectObject(s.dc(), b);
        c.draw(s.dc());
        EXPECT_EQ(Picture(s, pen, brush), c.picture);
        SelectObject(s.dc(), oldPen);
        SelectObject(s.dc(), oldBrush);
        DeleteObject(p);
        DeleteObject(b);
    }
}

TEST_P(ShapeTest, WidePensGrowAboveAndLeftOfTheLineFirst) {
    const COLORREF pen = RGB(255, 0, 0);
    const struct {
        int width;
        const char* picture;
    } cases[] = {
        {2, "........\n.PPPP...\n.PPPP...\n........\n........\n........\n........\n........\n"},
        {3, "........\n.PPPPP..\n.PPPPP..\n.PPPPP..\n........\n........\n........\n........\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        gditest::Surface s(8, 8, GetParam());
        s.Fill(RGB(0, 0, 0));
        // For the line from 2,2 to 5,2, width 2 adds a row above and a column to the left,
        // covering x 1..4 and y 1..2 with the end still excluded. Width 3 spreads one pixel each
        // side, covering x 1..5 and y 1..3.
        HPEN p = CreatePen(PS_SOLID, c.width, pen);
        HGDIOBJ old = SelectObject(s.dc(), p);
        MoveToEx(s.dc(), 2, 2, nullptr);
        LineTo(s.dc(), 5, 2);
        EXPECT_EQ(Picture(s, pen, RGB(0, 0, 255)), c.picture);
        SelectObject(s.dc(), old);
        DeleteObject(p);
    }
}

TEST_P(ShapeTest, RoundRectAndEllipseKeepCornersAndFillTheMiddle) {
    gditest::Surface s(16, 16, GetParam());
    s.Fill(RGB(0, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(s.dc(), pen);
    HGDIOBJ oldBrush = SelectObject(s.dc(), brush);
    // The box is 16 x 10 with 8 x 8 corner ellipses. The drawing spans x 0..15 and y 0..9, so the
    // expected right and bottom are the exclusive 16 and 10.
    RoundRect(s.dc(), 0, 0, 16, 10, 8, 8);
    EXPECT_EQ(s.Raw(0, 0), 0u);  // corner outside the rounding
    EXPECT_EQ(s.Raw(15, 9), 0u);
    EXPECT_EQ(s.Raw(8, 0), s.RawOf(RGB(255, 0, 0)));  // top edge
    EXPECT_EQ(s.Raw(0, 5), s.RawOf(RGB(255, 0, 0)));  // left edge
    EXPECT_EQ(s.Raw(8, 5), s.RawOf(RGB(0, 0, 255)));  // inside
    EXPECT_EQ(s.Raw(8, 10), 0u);                      // bottom edge excluded
    RECT ink = s.InkBox(RGB(0, 0, 0));
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, 16);
    EXPECT_EQ(ink.bottom, 10);
    s.Fill(RGB(0, 0, 0));
    // The area-code marker: a 6 x 6 box with 7 x 7 corners is a filled circle.
    Ellipse(s.dc(), 5, 5, 11, 11);
    EXPECT_EQ(s.Raw(5, 5), 0u);
    EXPECT_EQ(s.Raw(10, 10), 0u);
    EXPECT_EQ(s.Raw(8, 8), s.RawOf(RGB(0, 0, 255)));
    ink = s.InkBox(RGB(0, 0, 0));
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 11);
    EXPECT_EQ(ink.bottom, 11);
    SelectObject(s.dc(), oldPen);
    SelectObject(s.dc(), oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_P(ShapeTest, RoundRectWithNullPenFillsOnlyInsideTheOutline) {
    gditest::Surface s(16, 16, GetParam());
    s.Fill(RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(s.dc(), GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(s.dc(), brush);
    // With a null pen the fill stops one pixel inside on the right and bottom, at 11 rather than
    // 12, as the null-pen Rectangle case does; the left stays at 2.
    RoundRect(s.dc(), 2, 2, 12, 12, 4, 4);
    RECT ink = s.InkBox(RGB(0, 0, 0));
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.right, 11);
    EXPECT_EQ(ink.bottom, 11);
    SelectObject(s.dc(), oldPen);
    SelectObject(s.dc(), oldBrush);
    DeleteObject(brush);
}

TEST_P(ShapeTest, PixelsRoundTripThroughTheFormat) {
    gditest::Surface s(4, 4, GetParam());
    // SetPixel returns the colour actually stored. At 16 bits white is stored as 0xFFFF but reads
    // back as 248,252,248, the 5-6-5 fields shifted up with zero low bits (31 << 3, 63 << 2).
    // 248,0,248 is exact in 5-6-5 (0xF81F), so it comes back unchanged at both depths.
    COLORREF set = SetPixel(s.dc(), 1, 1, RGB(255, 255, 255));
    COLORREF key = SetPixel(s.dc(), 2, 2, RGB(248, 0, 248));
    if (GetParam() == 16) {
        EXPECT_EQ(s.Raw(1, 1), 0xFFFFu);
        EXPECT_EQ(set, RGB(248, 252, 248));
        EXPECT_EQ(s.Raw(2, 2), 0xF81Fu);
    } else {
        EXPECT_EQ(set, RGB(255, 255, 255));
    }
    EXPECT_EQ(key, RGB(248, 0, 248));
    EXPECT_EQ(GetPixel(s.dc(), 1, 1), set);
    // x = 4 is just past the 4-pixel width; reading there and writing at x = -1 both give
    // CLR_INVALID.
    EXPECT_EQ(GetPixel(s.dc(), 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(s.dc(), -1, 0, 0), CLR_INVALID);
}

TEST_P(ShapeTest, GradientFillRunsFromTheFirstVertex) {
    gditest::Surface s(4, 4, GetParam());
    // TRIVERTEX colours are 16-bit, so 0xFF00 is 255. Across 4 columns the value at x is 255 x / 4
    // truncated: 0, 63, 127, 191. The end colour belongs to the excluded edge at x = 4 and is
    // never drawn.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(s.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    const int expected[4] = {0, 63, 127, 191};
    for (int x = 0; x < 4; ++x) {
        COLORREF c = RGB(expected[x], expected[x], expected[x]);
        EXPECT_EQ(s.Raw(x, 0), s.RawOf(c)) << x;
        EXPECT_EQ(s.Raw(x, 3), s.RawOf(c)) << x;
    }
    // Vertical mode overwrites the surface with the same steps down the rows, checked at column 2.
    ASSERT_TRUE(GradientFill(s.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_V));
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(s.Raw(2, y), s.RawOf(RGB(expected[y], expected[y], expected[y]))) << y;
    }
    // A vertex index of 5 with only 2 vertices makes the call fail.
    GRADIENT_RECT bad{0, 5};
    EXPECT_FALSE(GradientFill(s.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

INSTANTIATE_TEST_SUITE_P(Depths, ShapeTest, ::testing::Values(16, 24));

TEST(Clip, IntersectClipRectNarrowsAndSelectClipRgnResets) {
    gditest::Surface s(8, 8, 16);
    RECT box{};
    EXPECT_EQ(GetClipBox(s.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 8);
    // Intersecting with 2,2,6,6 and then 4,0,10,3 leaves x 4..6 and y 2..3. A further 0,0,1,1
    // misses that area and empties the clip, so the first white fill draws nothing.
    EXPECT_EQ(IntersectClipRect(s.dc(), 2, 2, 6, 6), SIMPLEREGION);
    EXPECT_EQ(IntersectClipRect(s.dc(), 4, 0, 10, 3), SIMPLEREGION);
    GetClipBox(s.dc(), &box);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 3);
    EXPECT_EQ(IntersectClipRect(s.dc(), 0, 0, 1, 1), NULLREGION);
    RECT all{0, 0, 8, 8};
    FillRect(s.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(s.InkBox(RGB(0, 0, 0)).right, 0);
    // Selecting a null region restores clipping to the whole surface, so the second fill reaches
    // (7,7) as 16-bit white.
    EXPECT_EQ(SelectClipRgn(s.dc(), nullptr), SIMPLEREGION);
    FillRect(s.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(s.Raw(7, 7), 0xFFFFu);
}

}  // namespace
