/*
 * Checks the blitting calls on DIB surfaces down to exact raw pixel values. It covers BitBlt
 * clipping and raster operations, TransparentImage key matching and stretching, StretchBlt
 * repeating and mirroring, overlapping copies, conversion between depths, and AlphaBlend. The
 * parameterised tests run at both 16 and 24 bits. Their expected values come from Surface::RawOf,
 * so each expectation holds in either pixel format.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GdiTestSupport.h"

namespace {

class BlitTest : public ::testing::TestWithParam<int> {};

// Source: 4 x 4 with a distinct colour per pixel.
COLORREF SourceColour(int x, int y) {
    return RGB(40 * x + 8, 40 * y + 8, 200);
}

void PaintSource(gditest::Surface& s) {
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            s.SetRaw(x, y, s.RawOf(SourceColour(x, y)));
        }
    }
}

struct CopyCase {
    const char* name;
    int x, y, w, h, sx, sy;
    RECT clip;    // the destination's own clip (IntersectClipRect), or empty for none
    RECT expect;  // destination pixels that must hold source pixels, offset (sx - x, sy - y)
};

// In "negative source" the 3 by 3 copy reads source columns and rows -1 to 1, but only 0 and 1
// exist, so only destination 1 to 2 changes, the rectangle {1, 1, 3, 3}. In "source runs out",
// starting at (2, 2) leaves a 2 by 2 source, so the 8 by 8 request shrinks to 2 by 2.
TEST_P(BlitTest, SrcCopyClipsToBothSurfacesAndTheClip) {
    const CopyCase cases[] = {
        {"inside", 1, 1, 2, 2, 0, 0, {}, {1, 1, 3, 3}},
        {"left of the destination", -2, 0, 4, 2, 0, 0, {}, {0, 0, 2, 2}},
        {"past the right and bottom", 6, 6, 4, 4, 0, 0, {}, {6, 6, 8, 8}},
        {"source runs out", 0, 0, 8, 8, 2, 2, {}, {0, 0, 2, 2}},
        {"negative source", 0, 0, 3, 3, -1, -1, {}, {1, 1, 3, 3}},
        {"dc clip", 0, 0, 4, 4, 0, 0, {1, 0, 3, 2}, {1, 0, 3, 2}},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        gditest::Surface src(4, 4, GetParam());
        gditest::Surface dst(8, 8, GetParam());
        PaintSource(src);
        dst.Fill(RGB(0, 0, 0));
        // A value-initialised RECT has right equal to left, and that is how a case says it has no
        // clip.
        if (c.clip.right > c.clip.left) {
            IntersectClipRect(dst.dc(), c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        }
        EXPECT_TRUE(BitBlt(dst.dc(), c.x, c.y, c.w, c.h, src.dc(), c.sx, c.sy, SRCCOPY));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool inside =
                    x >= c.expect.left && x < c.expect.right && y >= c.expect.top && y < c.expect.bottom;
                // Black is raw 0 at both depths, so every pixel the copy must not touch reads 0.
                uint32_t want = inside ? src.RawOf(SourceColour(x - c.x + c.sx, y - c.y + c.sy)) : 0;
                ASSERT_EQ(dst.Raw(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

TEST_P(BlitTest, RasterOperationsWorkOnRawBits) {
    struct RopCase {
        DWORD rop;
        uint32_t (*expect)(uint32_t s, uint32_t d, uint32_t p, uint32_t mask);
    };
    const RopCase cases[] = {
        {SRCCOPY, [](uint32_t s, uint32_t, uint32_t, uint32_t) { return s; }},
        {SRCAND, [](uint32_t s, uint32_t d, uint32_t, uint32_t) { return s & d; }},
        {SRCPAINT, [](uint32_t s, uint32_t d, uint32_t, uint32_t) { return s | d; }},
        {SRCINVERT, [](uint32_t s, uint32_t d, uint32_t, uint32_t) { return s ^ d; }},
        {NOTSRCCOPY, [](uint32_t s, uint32_t, uint32_t, uint32_t m) { return ~s & m; }},
        {DSTINVERT, [](uint32_t, uint32_t d, uint32_t, uint32_t m) { return ~d & m; }},
        {PATCOPY, [](uint32_t, uint32_t, uint32_t p, uint32_t) { return p; }},
        {PATINVERT, [](uint32_t, uint32_t d, uint32_t p, uint32_t) { return p ^ d; }},
        {BLACKNESS, [](uint32_t, uint32_t, uint32_t, uint32_t) { return 0u; }},
        {WHITENESS, [](uint32_t, uint32_t, uint32_t, uint32_t m) { return m; }},
    };
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.rop);
        gditest::Surface src(4, 4, GetParam());
        gditest::Surface dst(4, 4, GetParam());
        PaintSource(src);
        dst.Fill(RGB(96, 160, 32));
        HBRUSH brush = CreateSolidBrush(RGB(200, 8, 120));
        HGDIOBJ old = SelectObject(dst.dc(), brush);
        // The complementing operations set bits above the pixel's width. The mask keeps 16 bits at
        // depth 16 and 24 bits at depth 24, which is the width Raw returns.
        uint32_t mask = GetParam() == 16 ? 0xFFFF : 0xFFFFFF;
        // The destination is one filled colour, so a single read gives d for every pixel. The
        // pattern is the selected brush's colour in the destination's format.
        uint32_t d = dst.Raw(0, 0);
        EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, c.rop));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                ASSERT_EQ(dst.Raw(x, y), c.expect(src.Raw(x, y), d, dst.RawOf(RGB(200, 8, 120)), mask));
            }
        }
        SelectObject(dst.dc(), old);
        DeleteObject(brush);
    }
}

TEST_P(BlitTest, TransparentImageComparesTheKeyInTheSourceFormat) {
    const COLORREF keys[] = {RGB(248, 0, 248), RGB(255, 0, 255)};
    for (COLORREF key : keys) {
        gditest::Surface src(4, 4, GetParam());
        gditest::Surface dst(4, 4, GetParam());
        src.Fill(RGB(248, 0, 248));
        src.SetRaw(1, 2, src.RawOf(RGB(10, 200, 30)));
        dst.Fill(RGB(0, 0, 255));
        EXPECT_TRUE(TransparentImage(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 4, key));
        // Both keys are stored as 0xF81F in RGB565, because 248 and 255 both shift down to 31, so
        // at 16 bits either key matches the source fill. At 24 bits only the exact 248 key
        // matches; with the other key the magenta fill is copied as it is.
        bool keyMatches = GetParam() == 16 || key == RGB(248, 0, 248);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                uint32_t want = (x == 1 && y == 2) ? src.RawOf(RGB(10, 200, 30))
                                : keyMatches       ? dst.RawOf(RGB(0, 0, 255))
                                                   : src.RawOf(RGB(248, 0, 248));
                ASSERT_EQ(dst.Raw(x, y), want) << x << "," << y << " key " << key;
            }
        }
    }
}

TEST_P(BlitTest, TransparentImageStretchesAndTakesABitmap) {
    gditest::Surface src(2, 2, GetParam());
    gditest::Surface dst(4, 4, GetParam());
    src.Fill(RGB(248, 0, 248));
    src.SetRaw(0, 0, src.RawOf(RGB(255, 255, 255)));
    dst.Fill(RGB(0, 0, 0));
    // Here the source is given as the HBITMAP, not a DC. Stretching 2 by 2 to 4 by 4 turns the
    // white pixel at (0, 0) into a 2 by 2 block. Keyed pixels leave the black destination alone,
    // so the ink box ends at 2 on both axes.
    EXPECT_TRUE(TransparentImage(dst.dc(), 0, 0, 4, 4, src.bitmap(), 0, 0, 2, 2, RGB(248, 0, 248)));
    EXPECT_EQ(dst.InkBox(RGB(0, 0, 0)).right, 2);
    EXPECT_EQ(dst.InkBox(RGB(0, 0, 0)).bottom, 2);
    EXPECT_EQ(dst.Raw(1, 1), dst.RawOf(RGB(255, 255, 255)));
}

TEST_P(BlitTest, StretchBltRepeatsAndMirrors) {
    gditest::Surface src(2, 1, GetParam());
    gditest::Surface dst(4, 2, GetParam());
    src.SetRaw(0, 0, src.RawOf(RGB(255, 0, 0)));
    src.SetRaw(1, 0, src.RawOf(RGB(0, 0, 255)));
    // Doubling a 2 by 1 source to 4 by 2 repeats each source pixel over two columns and both rows.
    EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY));
    uint32_t red = dst.RawOf(RGB(255, 0, 0)), blue = dst.RawOf(RGB(0, 0, 255));
    EXPECT_EQ(dst.Raw(0, 0), red);
    EXPECT_EQ(dst.Raw(1, 1), red);
    EXPECT_EQ(dst.Raw(2, 0), blue);
    EXPECT_EQ(dst.Raw(3, 1), blue);
    // A negative width with x at 3 runs the copy leftwards from column 3, which mirrors the row:
    // blue lands in column 0 and red in column 3.
    EXPECT_TRUE(StretchBlt(dst.dc(), 3, 0, -4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.Raw(0, 0), blue);
    EXPECT_EQ(dst.Raw(3, 0), red);
}

TEST_P(BlitTest, OverlappingCopyInsideOneSurface) {
    gditest::Surface s(4, 4, GetParam());
    PaintSource(s);
    std::vector<uint32_t> before;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            before.push_back(s.Raw(x, y));
        }
    }
    // Source and destination overlap in one surface. Each moved pixel must equal what stood one
    // row up and one column left before the copy, as if the whole source were read first.
    EXPECT_TRUE(BitBlt(s.dc(), 1, 1, 3, 3, s.dc(), 0, 0, SRCCOPY));
    for (int y = 1; y < 4; ++y) {
        for (int x = 1; x < 4; ++x) {
            EXPECT_EQ(s.Raw(x, y), before[size_t((y - 1) * 4 + x - 1)]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BlitTest, ::testing::Values(16, 24));

TEST(Blit, CrossDepthCopyConvertsColours) {
    gditest::Surface src(2, 2, 24);
    gditest::Surface dst(2, 2, 16);
    src.Fill(RGB(255, 255, 255));
    src.SetRaw(1, 1, src.RawOf(RGB(248, 0, 248)));
    BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, SRCCOPY);
    // In RGB565, white becomes 0xFFFF and (248, 0, 248) becomes 0xF81F.
    EXPECT_EQ(dst.Raw(0, 0), 0xFFFFu);
    EXPECT_EQ(dst.Raw(1, 1), 0xF81Fu);
    BitBlt(src.dc(), 0, 0, 2, 2, dst.dc(), 0, 0, SRCCOPY);
    // Copied back, 0xFFFF widens with zero low bits: red and blue become 31 << 3 = 248 and green
    // 63 << 2 = 252, giving 0xF8FCF8.
    EXPECT_EQ(src.Raw(0, 0), 0xF8FCF8u);
}

TEST(Blit, AlphaBlendConstantAndPerPixel) {
    gditest::Surface src(2, 1, 32);
    gditest::Surface dst(2, 1, 24);
    dst.Fill(RGB(0, 0, 0));
    src.Fill(RGB(255, 255, 255));
    BLENDFUNCTION constant{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, constant));
    // A constant alpha of 128 over black scales white to 255 * 128 / 255 = 128, so each channel
    // reads 0x80.
    EXPECT_EQ(dst.Raw(0, 0), 0x808080u);
    // Premultiplied: half-transparent red over white.
    dst.Fill(RGB(255, 255, 255));
    uint8_t* p = src.At(0, 0);
    // The bytes are blue, green, red and alpha, with the colour already multiplied by alpha. Over
    // white each channel becomes s + 255 * (255 - 128) / 255, so red is 128 + 127 = 255 and green
    // and blue are 0 + 127 = 127, giving 0xFF7F7F. The all-zero pixel leaves white unchanged.
    p[0] = 0, p[1] = 0, p[2] = 128, p[3] = 128;
    p = src.At(1, 0);
    p[0] = p[1] = p[2] = p[3] = 0;
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, perPixel));
    EXPECT_EQ(dst.Raw(0, 0), 0xFF7F7Fu);
    EXPECT_EQ(dst.Raw(1, 0), 0xFFFFFFu);
    // The per-pixel blend is refused when the 24-bit destination's own DC is also given as the
    // source.
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 1, dst.dc(), 0, 0, 2, 1, perPixel));
}

// The blend runs eight pixels at a time and the rest one by one: both must give the same pixels.
TEST(Blit, PerPixelAlphaOverRgb565MatchesTheFormulaAtEveryPosition) {
    // Nineteen pixels make two runs of eight plus a tail of three, and alpha covers 0 to 252 in
    // steps of 14.
    const int n = 19;
    gditest::Surface src(n, 1, 32);
    gditest::Surface dst(n, 1, 16);
    std::vector<uint16_t> before(n);
    for (int x = 0; x < n; ++x) {
        uint8_t a = uint8_t(x * 14), r = uint8_t(a * 3 / 4), g = uint8_t(a / 2), b = uint8_t(a / 5);
        uint8_t* p = src.At(x, 0);
        p[0] = b, p[1] = g, p[2] = r, p[3] = a;
        before[size_t(x)] = uint16_t(0x1234 * (x + 1));
        dst.SetRaw(x, 0, before[size_t(x)]);
    }
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, n, 1, src.dc(), 0, 0, n, 1, blend));
    for (int x = 0; x < n; ++x) {
        const uint8_t* p = src.At(x, 0);
        uint32_t d = before[size_t(x)], k = 255 - p[3];
        auto mix = [&](uint32_t s, uint32_t dc) {
            // The reference widens each RGB565 channel by shifting in zero low bits, adds the
            // premultiplied source to the destination scaled by 255 - alpha with rounding, clamps
            // at 255 and then truncates back. At x = 0 alpha is 0 and the source is black:
            // destination red 2 widens to 16, 0 + (16 * 255 + 127) / 255 = 16, and that narrows
            // back to 2, so the pixel is unchanged.
            uint32_t v = s + (dc * k + 127) / 255;
            return v > 255 ? 255u : v;
        };
        uint32_t r = mix(p[2], ((d >> 11) & 31) << 3), g = mix(p[1], ((d >> 5) & 63) << 2),
                 b = mix(p[0], (d & 31) << 3);
        EXPECT_EQ(dst.Raw(x, 0), ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)) << x;
    }
}

}  // namespace
