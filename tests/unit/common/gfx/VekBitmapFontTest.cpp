// Glyph strips made in the test: runs of black in the top row are the glyphs; the rows beneath are
// the letters' pixels.
#include "common/gfx/VekBitmapFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/common/gfx/SurfaceTestSupport.h"

using gfxtest::MakeFilled;

namespace {

const COLORREF kInk = RGB(248, 248, 248);
const COLORREF kPaper = RGB(0, 0, 248);

// A strip with the given glyph widths separated by one unmarked column, each glyph filled with ink
// beneath its mark, and an opaque mask.
void MakeStrip(CVekSurface* strip, const std::vector<int>& widths, int height) {
    int total = 0;
    for (int w : widths) {
        total += w + 1;
    }
    MakeFilled(strip, total, height, 16, RGB(255, 255, 255));
    strip->CreateAlpha(FALSE);
    int x = 0;
    for (int w : widths) {
        RECT mark = {x, 0, x + w, 1};
        strip->FillRect(&mark, RGB(0, 0, 0));
        RECT body = {x, 1, x + w, height};
        strip->FillRect(&body, kInk);
        x += w + 1;
    }
}

TEST(BitmapFont, RunsOfMarksAreTheGlyphsFromTheSpaceUp) {
    CVekSurface image;
    MakeStrip(&image, {5, 7, 6}, 12);
    CVekBitmapFont font;
    ASSERT_TRUE(font.LoadFromImage(&image, -1));
    ASSERT_EQ(font.GetGlyphCount(), 3);
    const int widths[] = {5, 7, 6}, xs[] = {0, 6, 14};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(font.GetGlyph(i)->width, widths[i]);
        EXPECT_EQ(font.GetGlyph(i)->x, xs[i]);
    }
    EXPECT_EQ(font.GetStrip().Height(), 11) << "the mark row is not part of the strip";
    EXPECT_EQ(font.GlyphOf(u' '), font.GetGlyph(0));
    EXPECT_EQ(font.GlyphOf(u'"'), font.GetGlyph(2));
    EXPECT_EQ(font.GlyphOf(u'#'), nullptr);
    EXPECT_EQ(font.GlyphOf(u'\t'), nullptr);
}

TEST(BitmapFont, ARunThatReachesTheLastColumnIsAGlyph) {
    CVekSurface image;
    MakeFilled(&image, 8, 4, 16, RGB(255, 255, 255));
    RECT mark = {5, 0, 8, 1};
    image.FillRect(&mark, RGB(0, 0, 0));
    CVekBitmapFont font;
    ASSERT_TRUE(font.LoadFromImage(&image, -1));
    ASSERT_EQ(font.GetGlyphCount(), 1);
    EXPECT_EQ(font.GetGlyph(0)->width, 3);
}

TEST(BitmapFont, RescalingDoublesGlyphsExactly) {
    CVekSurface image;
    MakeStrip(&image, {10, 12, 9}, 41);
    CVekBitmapFont font;
    ASSERT_TRUE(font.LoadFromImage(&image, 82));
    EXPECT_EQ(font.GetStrip().Height(), 82);
    const int widths[] = {20, 24, 18}, xs[] = {0, 22, 48};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(font.GetGlyph(i)->width, widths[i]);
        EXPECT_EQ(font.GetGlyph(i)->x, xs[i]);
    }
}

TEST(BitmapFont, PlacementByFlagsAndCharactersWithoutGlyphs) {
    CVekSurface image;
    MakeStrip(&image, {10, 20}, 6);
    CVekBitmapFont font;
    ASSERT_TRUE(font.LoadFromImage(&image, -1));
    struct Case {
        UINT flags;
        const char16_t* text;
        int firstInk;  // the first inked column on row 0 of the rectangle, -1 for none
    } cases[] = {
        {VEK_BFONT_CENTER, u" !", 35},  // total 30 in 0..100
        {VEK_BFONT_RIGHT, u" !", 70},
        {0, u"\x01 !~", 0},  // characters without glyphs add nothing
        {VEK_BFONT_CENTER, u"\x01", -1},
    };
    for (const Case& c : cases) {
        CVekSurface target;
        MakeFilled(&target, 100, 20, 16, kPaper);
        RECT rect = {0, 0, 100, 5};
        font.DrawText(&target, c.text, &rect, c.flags, 255);
        int first = -1;
        for (int x = 0; x < 100 && first < 0; ++x) {
            if (target.GetPixel(x, 0) != target.GetPixel(99, 19)) {
                first = x;
            }
        }
        EXPECT_EQ(first, c.firstInk) << c.flags;
    }
    // Vertical centring: a 5-row strip in a 15-row rectangle starts 5 rows down.
    CVekSurface target;
    MakeFilled(&target, 100, 20, 16, kPaper);
    RECT rect = {0, 0, 100, 15};
    font.DrawText(&target, u" ", &rect, VEK_BFONT_VCENTER, 255);
    EXPECT_EQ(target.GetPixel(2, 4), target.GetPixel(99, 19));
    EXPECT_NE(target.GetPixel(2, 5), target.GetPixel(99, 19));
}

TEST(BitmapFont, NothingLoadsFromNothingAndAnEmptyFontDrawsNothing) {
    CVekBitmapFont font;
    EXPECT_FALSE(font.Load(999999, nullptr, nullptr, -1));
    EXPECT_FALSE(font.IsLoaded());
    CVekSurface target;
    MakeFilled(&target, 10, 10, 16, kPaper);
    RECT rect = {0, 0, 10, 10};
    font.DrawText(&target, u"A", &rect, 0, 255);
    EXPECT_EQ(target.GetPixel(0, 0), target.GetPixel(9, 9));
}

}  // namespace
