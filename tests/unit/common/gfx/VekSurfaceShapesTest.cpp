// Own and platform gradients and tinting, pixel by pixel on small surfaces.
#include <gtest/gtest.h>

#include "SurfaceTestSupport.h"
#include "common/gfx/VekSurface.h"

using gfxtest::MakeFilled;
using gfxtest::Raw;
using gfxtest::SetRaw;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
// A 16-bit pixel keeps the top 5, 6 and 5 bits of red, green and blue. 40 has its low three bits
// clear, so this grey reads back as itself at both depths, and masking it with 0xF8FCF8 changes
// nothing.
const COLORREF kGrey = RGB(40, 40, 40);

// The 8-bit value of a grey that the own black-to-white gradient over 4 steps gives at step i.
const unsigned kSteps4[] = {254, 190, 126, 62};

// The stored value of an 8-bit grey at a depth.
unsigned StoredGrey(unsigned v, int bits) {
    // At 24 bits the same byte fills all three channels, e.g. 254 gives 0xFEFEFE.
    if (bits == 24) {
        return v | (v << 8) | (v << 16);
    }
    // At 16 bits it is packed as RGB565 by truncation: 254 gives 31, 63, 31, i.e. 0xFFFF, and 190
    // gives 23, 47, 23.
    return ((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3);
}

class ShapesDepthTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Depths, ShapesDepthTest, ::testing::Values(16, 24));

// The rectangle covers columns 1 to 4 and rows 1 to 3 of a 6 x 5 grey surface. The first colour is
// black, yet column 1 gets the brightest step, so the own horizontal gradient starts from the
// second colour at the left.
TEST_P(ShapesDepthTest, OwnHorizontalGradientPutsTheSecondColourAtTheLeft) {
    CVekSurface s;
    MakeFilled(&s, 6, 5, GetParam(), kGrey);
    RECT r{1, 1, 5, 4};
    ASSERT_EQ(s.FillGradientH(&r, kBlack, kWhite, TRUE), S_OK);
    for (int y = 1; y < 4; ++y) {
        for (int i = 0; i < 4; ++i) {
            // With the mixing rule of the single-precision test, the steps come from weights 255,
            // 191, 127 and 63. Column 1 holds (255 x 255) >> 8 = 254 and column 4 holds (255 x 63)
            // >> 8 = 62.
            EXPECT_EQ(Raw(s, 1 + i, y), StoredGrey(kSteps4[i], GetParam())) << i << "," << y;
        }
    }
    for (int y = 0; y < 5; ++y) {
        // Column 0 is compared with (5, 0) and column 5 with (0, 0). All four are border pixels,
        // so the check holds only if both side columns stay grey.
        EXPECT_EQ(s.GetPixel(0, y), s.GetPixel(5, 0));
        EXPECT_EQ(s.GetPixel(5, y), s.GetPixel(0, 0));
    }
    for (int x = 0; x < 6; ++x) {
        // Rows 0 and 4 must equal the untouched corner, so the gradient may not spill above or
        // below the rectangle.
        EXPECT_EQ(Raw(s, x, 0), Raw(s, 0, 0));
        EXPECT_EQ(Raw(s, x, 4), Raw(s, 0, 0));
    }
}

TEST_P(ShapesDepthTest, OwnVerticalGradientPutsTheSecondColourAtTheBottom) {
    // Seven columns: the doubling copies take 1, 2 and then the remaining 3.
    CVekSurface s;
    MakeFilled(&s, 9, 6, GetParam(), kGrey);
    RECT r{1, 1, 8, 5};
    // Seven columns and four rows. The bottom row 4 holds the second colour's step 254 and row 1
    // the last step 62.
    ASSERT_EQ(s.FillGradientV(&r, kBlack, kWhite, TRUE), S_OK);
    for (int x = 1; x < 8; ++x) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Raw(s, x, 4 - i), StoredGrey(kSteps4[i], GetParam())) << x << "," << i;
        }
        // Reading a 16-bit pixel gives back only the bits RGB565 keeps, hence the mask.
        EXPECT_EQ(s.GetPixel(x, 0), kGrey & 0xF8FCF8);
        EXPECT_EQ(s.GetPixel(x, 5), kGrey & 0xF8FCF8);
    }
    // Columns 0 and 8 must still match the untouched corner.
    EXPECT_EQ(Raw(s, 0, 3), Raw(s, 0, 0));
    EXPECT_EQ(Raw(s, 8, 3), Raw(s, 0, 0));
}

TEST(OwnGradient, MixesEachChannelWithASinglePrecisionWeight) {
    // (second x f + first x (255 - f)) >> 8 per channel; over 5 steps f = 255, 204, 153, 101, 50 (the
    // weights 0.4 and 0.2 fall just short in single precision).
    CVekSurface s;
    MakeFilled(&s, 5, 1, 24, kBlack);
    RECT r{0, 0, 5, 1};
    ASSERT_EQ(s.FillGradientH(&r, RGB(10, 100, 200), RGB(250, 50, 0), TRUE), S_OK);
    // Trace for step 1, f = 204: red (250 x 204 + 10 x 51) >> 8 = 51510 >> 8 = 201, green (50 x
    // 204 + 100 x 51) >> 8 = 59, blue (200 x 51) >> 8 = 39.
    const COLORREF expected[] = {RGB(249, 49, 0), RGB(201, 59, 39), RGB(153, 69, 79), RGB(104, 79, 120),
                                 RGB(56, 89, 160)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.GetPixel(i, 0), expected[i]) << i;
    }
}

// With the last argument FALSE the order is reversed from the own gradient, and black sits at the
// left or top. Only the order of the steps and a lower bound are checked, not exact values.
TEST_P(ShapesDepthTest, PlatformGradientsRunFromTheFirstColour) {
    CVekSurface h, v;
    MakeFilled(&h, 4, 2, GetParam(), kGrey);
    MakeFilled(&v, 2, 4, GetParam(), kGrey);
    RECT rh{0, 0, 4, 2}, rv{0, 0, 2, 4};
    ASSERT_EQ(h.FillGradientH(&rh, kBlack, kWhite, FALSE), S_OK);
    ASSERT_EQ(v.FillGradientV(&rv, kBlack, kWhite, FALSE), S_OK);
    EXPECT_EQ(h.GetPixel(0, 0), kBlack);
    EXPECT_EQ(v.GetPixel(1, 0), kBlack);
    for (int i = 1; i < 4; ++i) {
        EXPECT_GT(GetRValue(h.GetPixel(i, 1)), GetRValue(h.GetPixel(i - 1, 1))) << i;
        EXPECT_GT(GetGValue(v.GetPixel(0, i)), GetGValue(v.GetPixel(0, i - 1))) << i;
    }
    // The last column of the horizontal gradient must come close to white.
    EXPECT_GE(GetRValue(h.GetPixel(3, 0)), 180);
}

TEST_P(ShapesDepthTest, OwnGradientPastTheEdgesShowsItsVisiblePart) {
    // The part inside a small surface is the same as on a surface that holds the whole rectangle.
    struct Case {
        RECT rect;  // in the small surface's coordinates
        bool vertical;
    } cases[] = {
        {{-3, -2, 7, 9}, false}, {{-3, -2, 7, 9}, true},   {{2, 2, 12, 3}, false},
        {{1, -5, 3, 2}, true},   {{-8, -8, -1, -1}, true}, {{4, 4, 9, 9}, false},
    };
    // Each rectangle is drawn on a 4 x 4 surface and, moved by 10, on a 24 x 24 surface that holds
    // it whole; the small surface must match the large one's window at 10 to 13. The last two
    // rectangles miss the small surface, so it must stay grey.
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        const int off = 10;
        CVekSurface small, large;
        MakeFilled(&small, 4, 4, GetParam(), kGrey);
        MakeFilled(&large, 24, 24, GetParam(), kGrey);
        RECT shifted{c.rect.left + off, c.rect.top + off, c.rect.right + off, c.rect.bottom + off};
        if (c.vertical) {
            ASSERT_EQ(small.FillGradientV(&c.rect, kBlack, kWhite, TRUE), S_OK);
            ASSERT_EQ(large.FillGradientV(&shifted, kBlack, kWhite, TRUE), S_OK);
        } else {
            ASSERT_EQ(small.FillGradientH(&c.rect, kBlack, kWhite, TRUE), S_OK);
            ASSERT_EQ(large.FillGradientH(&shifted, kBlack, kWhite, TRUE), S_OK);
        }
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(Raw(small, x, y), Raw(large, x + off, y + off)) << x << "," << y;
            }
        }
    }
}

// An empty surface refuses both kinds of gradient. A compatible bitmap without pixel memory
// refuses only the own gradient, while the platform one draws and puts the first colour, black, at
// the top.
TEST_P(ShapesDepthTest, GradientsNeedASurfaceAndOwnOnesPixels) {
    RECT r{0, 0, 2, 2};
    CVekSurface empty;
    for (BOOL own : {FALSE, TRUE}) {
        EXPECT_EQ(empty.FillGradientH(&r, kBlack, kWhite, own), E_INVALIDARG);
        EXPECT_EQ(empty.FillGradientV(&r, kBlack, kWhite, own), E_INVALIDARG);
    }
    CVekSurface dib;
    MakeFilled(&dib, 2, 2, GetParam(), kGrey);
    CVekSurface compatible;
    // With these arguments the surface has no pixel memory, only a bitmap.
    ASSERT_EQ(compatible.CreateWithSize(dib.m_dc, 2, 2, FALSE, FALSE, FALSE, -1), S_OK);
    EXPECT_EQ(compatible.FillGradientH(&r, kBlack, kWhite, TRUE), E_INVALIDARG);
    EXPECT_EQ(compatible.FillGradientV(&r, kBlack, kWhite, TRUE), E_INVALIDARG);
    EXPECT_EQ(compatible.FillGradientV(&r, kBlack, kWhite, FALSE), S_OK);
    EXPECT_EQ(compatible.GetPixel(0, 0), kBlack);
}

// ---- Tint ----

TEST(Tint, StrengthZeroAndFullAt24Bits) {
    struct Case {
        UINT strength;
        COLORREF colour;
        COLORREF before;
        COLORREF after;
    } cases[] = {
        {0, RGB(9, 9, 9), RGB(255, 0, 128), RGB(254, 0, 127)},        // (c x 255) >> 8
        {255, RGB(200, 100, 255), RGB(1, 2, 3), RGB(199, 99, 254)},   // (colour x 255) >> 8
        {1000, RGB(200, 100, 255), RGB(1, 2, 3), RGB(199, 99, 254)},  // above 255 counts as 255
        {128, RGB(0, 0, 255), RGB(100, 200, 0), RGB(49, 99, 127)},
        {255, RGB(200, 100, 255), VEK_COLOR_KEY, VEK_COLOR_KEY},  // the key never changes
        {0, RGB(200, 100, 255), VEK_COLOR_KEY, VEK_COLOR_KEY},
    };
    // Each result follows (colour x strength + pixel x (255 - strength)) >> 8 per channel. For
    // strength 128, blue becomes (255 x 128 + 0 x 127) >> 8 = 127 and red (0 + 100 x 127) >> 8 =
    // 49.
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        CVekSurface s;
        MakeFilled(&s, 3, 2, 24, c.before);
        RECT r{0, 0, 3, 2};
        ASSERT_EQ(s.TintRect(&r, c.colour, c.strength), S_OK);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(s.GetPixel(x, y), c.after);
            }
        }
    }
}

TEST(Tint, At16BitsChannelsAreWidenedMixedAndTruncated) {
    struct Case {
        UINT strength;
        COLORREF colour;
        unsigned before;  // raw RGB565
        unsigned after;
    } cases[] = {
        {0, RGB(0, 0, 0), 0xFFFF, 0xF7DE},  // 248, 252, 248 -> 247, 251, 247
        {0, RGB(0, 0, 0), 0x0000, 0x0000},
        {255, RGB(255, 255, 255), 0x0000, 0xFFFF},  // 254 each -> 31, 63, 31
        {255, RGB(248, 0, 248), 0x1234, 0xF01E},    // (248 x 255) >> 8 = 247 -> 30; 0; 30
        {128, RGB(0, 0, 0), 0xFFFF, 0x7BEF},        // 248 x 127 >> 8 = 123 -> 15; 252 -> 125 -> 31
        {255, RGB(0, 0, 0), 0xF81F, 0xF81F},        // the key never changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        CVekSurface s;
        // A 16-bit surface with pixel memory. SetRaw then stores the raw RGB565 value, so the
        // before value skips colour conversion.
        ASSERT_EQ(s.CreateWithSize(nullptr, 2, 2, FALSE, TRUE, FALSE, 16), S_OK);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                SetRaw(&s, x, y, c.before);
            }
        }
        RECT r{0, 0, 2, 2};
        ASSERT_EQ(s.TintRect(&r, c.colour, c.strength), S_OK);
        // All four pixels get the same value, so one is enough to check.
        EXPECT_EQ(Raw(s, 1, 1), c.after);
    }
}

TEST(Tint, RectangleIsClippedToTheSurfaceAndWrittenBack) {
    struct Case {
        RECT asked;
        RECT clipped;
    } cases[] = {
        {{-5, -5, 50, 50}, {0, 0, 4, 3}},
        {{1, -2, 3, 2}, {1, 0, 3, 2}},
        {{2, 1, 9, 2}, {2, 1, 4, 2}},
        {{-9, -9, -1, -1}, {0, 0, -1, -1}},  // wholly outside: nothing to tint
    };
    for (int bits : {16, 24}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, case " << (&c - cases));
            CVekSurface s;
            MakeFilled(&s, 4, 3, bits, kWhite);
            // TintRect clips the caller's rectangle in place. A rectangle wholly outside has left
            // and top clamped to 0 while right and bottom stay -1, so it is empty.
            RECT r = c.asked;
            // Black at full strength turns white into (0 x 255) >> 8 = 0, so tinted pixels read as
            // black and the rest stay white.
            ASSERT_EQ(s.TintRect(&r, kBlack, 255), S_OK);
            EXPECT_EQ(r.left, c.clipped.left);
            EXPECT_EQ(r.top, c.clipped.top);
            EXPECT_EQ(r.right, c.clipped.right);
            EXPECT_EQ(r.bottom, c.clipped.bottom);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // Uses the clipped rectangle, so this also checks that the written-back bounds
                    // are the ones that were tinted.
                    bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    EXPECT_EQ(s.GetPixel(x, y) == kBlack, in) << x << "," << y;
                }
            }
        }
    }
}

TEST(Tint, NeedsPixels) {
    RECT r{0, 0, 2, 2};
    CVekSurface empty;
    EXPECT_EQ(empty.TintRect(&r, kBlack, 10), E_INVALIDARG);
    CVekSurface dib, compatible;
    MakeFilled(&dib, 2, 2, 16, kWhite);
    ASSERT_EQ(compatible.CreateWithSize(dib.m_dc, 2, 2, FALSE, FALSE, FALSE, -1), S_OK);
    RECT big{-1, -1, 5, 5};
    // Tinting needs pixel memory, so the compatible bitmap is refused just like the empty surface.
    EXPECT_EQ(compatible.TintRect(&big, kBlack, 10), E_INVALIDARG);
    EXPECT_EQ(big.left, -1) << "a refused tint leaves the caller's rectangle alone";
}

}  // namespace
