/*
 * Unit tests of CVekSurface cover its two kinds of surface: a DIB with pixel memory at 16 or 24
 * bits, and a compatible bitmap without it. They check release and hand-over, the brush slot,
 * pixel conversion, the per-pixel alpha mask, blit clipping, blending, draw modes, tiling and
 * depth conversion. MakeFilled builds filled surfaces, and Raw and SetRaw read and write stored
 * pixel values directly. SurfaceDepthTest runs each of its tests once at 16 and once at 24 bits.
 * Many cases check that an operation the surface cannot carry out returns E_INVALIDARG and leaves
 * pixels and mask as they were.
 */
#include "common/gfx/VekSurface.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "SurfaceTestSupport.h"

using gfxtest::MakeFilled;
using gfxtest::Raw;
using gfxtest::SetRaw;

namespace {

const COLORREF kRed = RGB(248, 0, 0);
// Red and blue use 248, so they survive RGB565 truncation and read back unchanged at 16 bits.
const COLORREF kBlue = RGB(0, 0, 248);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

class SurfaceDepthTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Depths, SurfaceDepthTest, ::testing::Values(16, 24));

// ---- Creation and release ----

TEST(SurfaceCreate, EmptySurfaceRefusesWhatNeedsADc) {
    // An empty surface reads as black with opaque alpha. The operations below that need a DC or
    // bitmap return E_INVALIDARG, and SelectPen returns 0.
    CVekSurface s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
    EXPECT_EQ(s.GetAlpha(0, 0), 255);
    EXPECT_EQ(s.SetPixel(0, 0, kRed), E_INVALIDARG);
    EXPECT_EQ(s.CreateAlpha(FALSE), E_INVALIDARG);
    EXPECT_EQ(s.FillAlpha(FALSE), E_INVALIDARG);
    RECT r{0, 0, 1, 1};
    EXPECT_EQ(s.FillAlphaRect(&r, 3), E_INVALIDARG);
    EXPECT_EQ(s.ConvertToDepth(24), E_INVALIDARG);
    EXPECT_EQ(s.ConvertToDib(), E_INVALIDARG);
    CVekSurface other;
    EXPECT_EQ(s.MoveTo(&other), E_INVALIDARG);
    EXPECT_EQ(s.Tile(&r, &other, FALSE), E_INVALIDARG);
    EXPECT_EQ(s.Draw(0, 0, 1, 1, &other, 0, 0, VEK_DRAW_COPY, 255), E_INVALIDARG);
    HBRUSH brush = CreateSolidBrush(kRed);
    EXPECT_EQ(s.SelectPen(brush), 0);
    DeleteObject(brush);
}

TEST(SurfaceCreate, DibFormatsAndRowLayout) {
    struct Case {
        int asked;
        int bits;
        int rowBytes;  // for width 5
    } cases[] = {{16, 16, 12}, {24, 24, 16}, {-1, 16, 12} /* the default display is 16-bit */};
    for (const Case& c : cases) {
        CVekSurface s;
        ASSERT_EQ(s.CreateWithSize(nullptr, 5, 3, FALSE, TRUE, FALSE, c.asked), S_OK);
        EXPECT_NE(s.m_pixels, nullptr);
        EXPECT_EQ(s.BitsPerPixel(), c.bits) << c.asked;
        EXPECT_EQ(s.Width(), 5);
        EXPECT_EQ(s.Height(), 3);
        EXPECT_EQ(s.RowBytes(), c.rowBytes);
        // Neither copy nor fill: the platform's new DIB is black.
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(s.GetPixel(x, y), 0u);
            }
        }
        // Bottom-up: image row 0 is the last memory row.
        s.SetPixel(0, 0, kWhite);
        // Image row 0 of a 3-row surface starts at byte 2 x rowBytes, e.g. 32 at 24 bits.
        EXPECT_NE(s.m_pixels[2 * c.rowBytes], 0);
        EXPECT_EQ(s.m_pixels[0], 0) << "memory row 0 is image row 2";
    }
}

TEST(SurfaceCreate, FillCopyAndCompatibleBitmap) {
    CVekSurface filled;
    // The sixth argument TRUE fills with VEK_COLOR_KEY, stored at 16 bits as 0xF81F.
    ASSERT_EQ(filled.CreateWithSize(nullptr, 4, 4, FALSE, TRUE, TRUE, 16), S_OK);
    EXPECT_EQ(Raw(filled, 3, 3), 0xF81Fu);
    EXPECT_EQ(filled.GetPixel(0, 0), VEK_COLOR_KEY);

    CVekSurface source;
    MakeFilled(&source, 6, 6, 24, kBlue);
    source.SetPixel(2, 3, kRed);
    CVekSurface copy;
    RECT area{2, 3, 5, 6};
    // Copying the area {2, 3, 5, 6} gives a 3-wide surface whose (0, 0) is the source's red pixel
    // at (2, 3).
    ASSERT_EQ(copy.Create(source.m_dc, &area, TRUE, TRUE, FALSE, 24), S_OK);
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.GetPixel(0, 0), kRed);
    EXPECT_EQ(copy.GetPixel(1, 0), kBlue);

    CVekSurface compatible;
    // With the fourth argument FALSE there is no pixel memory, yet GetPixel still reads the copied
    // red.
    ASSERT_EQ(compatible.Create(source.m_dc, &area, TRUE, FALSE, FALSE, 24), S_OK);
    EXPECT_EQ(compatible.m_pixels, nullptr);
    EXPECT_EQ(compatible.GetPixel(0, 0), kRed);
}

TEST(SurfaceCreate, FailureLeavesTheSurfaceEmptyAndRecreationWorks) {
    CVekSurface s;
    ASSERT_EQ(s.CreateWithSize(nullptr, 4, 4, FALSE, TRUE, FALSE, 16), S_OK);
    ASSERT_EQ(s.CreateAlpha(TRUE), S_OK);
    // Zero width fails with E_OUTOFMEMORY, and the failure also drops the earlier bitmap and mask.
    EXPECT_EQ(s.CreateWithSize(nullptr, 0, 4, FALSE, TRUE, FALSE, 16), E_OUTOFMEMORY);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.m_alpha, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Each call replaces the previous bitmap, here also switching from 16 to 24 bits.
        ASSERT_EQ(s.CreateWithSize(nullptr, 2 + i, 2, FALSE, TRUE, FALSE, 24), S_OK);
        EXPECT_EQ(s.Width(), 2 + i);
    }
    EXPECT_EQ(s.Release(), S_OK);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Width(), 0);
}

TEST(SurfaceCreate, MoveToHandsEverythingOver) {
    CVekSurface a;
    MakeFilled(&a, 3, 2, 16, kRed);
    a.CreateAlpha(TRUE);
    a.SetAlpha(1, 1, 77);
    HBITMAP bitmap = a.m_bitmap;
    CVekSurface b;
    MakeFilled(&b, 8, 8, 24, kBlue);  // released, not leaked
    // MoveTo passes the bitmap handle, pixels and mask to b and leaves a empty.
    ASSERT_EQ(a.MoveTo(&b), S_OK);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.m_alpha, nullptr);
    EXPECT_EQ(b.m_bitmap, bitmap);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.GetPixel(2, 1), kRed);
    EXPECT_EQ(b.GetAlpha(1, 1), 77);
    // Moving a surface onto itself succeeds and keeps its contents.
    EXPECT_EQ(b.MoveTo(&b), S_OK);
    EXPECT_FALSE(b.IsEmpty());
}

TEST(SurfaceCreate, SelectPenKeepsOneObjectInItsSlot) {
    CVekSurface s;
    MakeFilled(&s, 4, 4, 16, kBlack);
    HGDIOBJ original = GetCurrentObject(s.m_dc, OBJ_BRUSH);
    HBRUSH first = CreateSolidBrush(kRed);
    // SelectPen puts a brush into the DC's brush slot. Each new brush replaces the one selected
    // before and deletes it, and the slot keeps the DC's original brush in displaced.
    EXPECT_EQ(s.SelectPen(first), 1);
    EXPECT_EQ(GetCurrentObject(s.m_dc, OBJ_BRUSH), first);
    HBRUSH second = CreateSolidBrush(kBlue);
    EXPECT_EQ(s.SelectPen(second), 1);
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(first), 0u) << "the replaced brush is deleted";
    EXPECT_EQ(s.m_objects[CVekSurface::kPenSlot].displaced, original);
    // nullptr puts the original brush back, deletes the last one selected and returns 0.
    EXPECT_EQ(s.SelectPen(nullptr), 0);
    EXPECT_EQ(GetCurrentObject(s.m_dc, OBJ_BRUSH), original);
    EXPECT_EQ(GetObjectType(second), 0u);
}

// ---- Pixels ----

TEST(SurfacePixels, ColourConversionAt16Bits) {
    CVekSurface s;
    MakeFilled(&s, 2, 2, 16, kBlack);
    SetRaw(&s, 0, 0, 0xF81F);
    // 0xF81F widens by shifting alone: red and blue become 31 << 3 = 248 and green 0, giving
    // COLORREF 0x00F800F8.
    EXPECT_EQ(s.GetPixel(0, 0), 0x00F800F8u);
    s.SetPixel(1, 1, kWhite);
    EXPECT_EQ(Raw(s, 1, 1), 0xFFFFu);
    // White stores as 0xFFFF and reads back as 248, 252, 248, the low bits lost.
    EXPECT_EQ(s.GetPixel(1, 1), 0x00F8FCF8u);
    s.SetPixel(1, 0, RGB(0x17, 0x0B, 0x2F));
    // Truncation: 0x17 >> 3 = 2, 0x0B >> 2 = 2, 0x2F >> 3 = 5.
    EXPECT_EQ(Raw(s, 1, 0), (2u << 11) | (2u << 5) | 5u);
}

TEST_P(SurfaceDepthTest, OutsidePointsAndExactRoundTrip) {
    CVekSurface s;
    MakeFilled(&s, 3, 3, GetParam(), kBlue);
    for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{3, 0}, POINT{0, 3}}) {
        // Points outside the surface read as VEK_COLOR_KEY. Writes to them report success but
        // change no pixel, as the loop after shows.
        EXPECT_EQ(s.GetPixel(p.x, p.y), VEK_COLOR_KEY);
        EXPECT_EQ(s.SetPixel(p.x, p.y, kRed), S_OK);
    }
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(s.GetPixel(x, y), kBlue);
        }
    }
    if (GetParam() == 24) {
        s.SetPixel(2, 1, RGB(1, 2, 3));
        EXPECT_EQ(s.GetPixel(2, 1), RGB(1, 2, 3));
        // At 24 bits the raw value holds red in the high byte, the reverse of COLORREF's 0x030201.
        EXPECT_EQ(Raw(s, 2, 1), 0x010203u);
    }
}

// ---- Alpha mask ----

TEST_P(SurfaceDepthTest, AlphaMaskOperations) {
    CVekSurface s;
    MakeFilled(&s, 4, 3, GetParam(), kBlack);
    EXPECT_EQ(s.GetAlpha(1, 1), 255) << "no mask is opaque";
    EXPECT_EQ(s.SetAlpha(1, 1, 5), E_INVALIDARG);
    // Without a mask these calls are refused, but FillAlphaRect succeeds because it creates one.
    EXPECT_EQ(s.FillAlpha(TRUE), E_INVALIDARG);

    RECT big{-5, 1, 100, 100};
    // The rectangle is clipped to rows 1 and 2 across all four columns.
    ASSERT_EQ(s.FillAlphaRect(&big, 9), S_OK);
    EXPECT_EQ(s.GetAlpha(0, 0), 255) << "the mask is created opaque";
    EXPECT_EQ(s.GetAlpha(0, 1), 9);
    EXPECT_EQ(s.GetAlpha(3, 2), 9);
    // Mask rows are bottom-up and exactly width bytes long.
    EXPECT_EQ(s.m_alpha[(3 - 1 - 0) * 4 + 0], 255);
    // Image row 0 starts at (3 - 1 - 0) x 4 = 8. Byte 0 belongs to image row 2, which lies in the
    // filled rectangle.
    EXPECT_EQ(s.m_alpha[0], 9);

    EXPECT_EQ(s.SetAlpha(3, 2, 200), S_OK);
    EXPECT_EQ(s.GetAlpha(3, 2), 200);
    EXPECT_EQ(s.SetAlpha(4, 0, 1), E_INVALIDARG);
    EXPECT_EQ(s.GetAlpha(-1, 0), 255);
    // CreateAlpha(TRUE) fills with 0 and FillAlpha(FALSE) with 255, on an existing mask too.
    ASSERT_EQ(s.CreateAlpha(TRUE), S_OK) << "refills an existing mask";
    EXPECT_EQ(s.GetAlpha(0, 0), 0);
    ASSERT_EQ(s.FillAlpha(FALSE), S_OK);
    EXPECT_EQ(s.GetAlpha(3, 2), 255);
}

TEST(SurfaceAlpha, SetAlphaFromMaskTakesTheGreenChannel) {
    CVekSurface mask;
    MakeFilled(&mask, 3, 1, 24, kBlack);
    mask.SetPixel(1, 0, kWhite);
    mask.SetPixel(2, 0, RGB(0, 100, 255));
    CVekSurface s;
    MakeFilled(&s, 3, 1, 16, kRed);
    // Each pixel's green channel in the mask surface becomes its alpha byte: black gives 0, white
    // 255 and RGB(0, 100, 255) gives 100. The mask may be 24-bit while the target is 16-bit, but
    // the sizes must match and the mask needs pixel memory.
    ASSERT_EQ(s.SetAlphaFromMask(&mask), S_OK);
    EXPECT_EQ(s.GetAlpha(0, 0), 0);
    EXPECT_EQ(s.GetAlpha(1, 0), 255);
    EXPECT_EQ(s.GetAlpha(2, 0), 100);

    CVekSurface other;
    MakeFilled(&other, 2, 1, 24, kWhite);
    EXPECT_EQ(s.SetAlphaFromMask(&other), E_INVALIDARG) << "sizes differ";
    CVekSurface compatible;
    ASSERT_EQ(compatible.CreateWithSize(nullptr, 3, 1, FALSE, FALSE, FALSE, 16), S_OK);
    EXPECT_EQ(s.SetAlphaFromMask(&compatible), E_INVALIDARG) << "no pixels";
}

TEST(SurfaceAlpha, MergeIntoASurfaceWithoutMaskShowsOnlyTheBlock) {
    CVekSurface src;
    MakeFilled(&src, 4, 4, 16, kRed);
    src.CreateAlpha(FALSE);
    src.SetAlpha(0, 0, 40);
    CVekSurface dst;
    MakeFilled(&dst, 6, 6, 16, kBlack);
    // Merging into a surface without a mask first makes one that is transparent everywhere. It
    // then copies the source's alpha into the 2 x 2 block at (2, 1); the source is opaque apart
    // from 40 at (0, 0).
    ASSERT_EQ(dst.MergeAlpha(2, 1, 2, 2, &src, 0, 0, FALSE), S_OK);
    ASSERT_NE(dst.m_alpha, nullptr);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            BYTE expected = (x >= 2 && x < 4 && y >= 1 && y < 3) ? 255 : 0;
            if (x == 2 && y == 1) {
                expected = 40;
            }
            EXPECT_EQ(dst.GetAlpha(x, y), expected) << x << "," << y;
        }
    }
    // Keep-larger leaves a larger destination byte alone.
    dst.SetAlpha(2, 1, 90);
    // With TRUE the larger of 90 and 40 stays; with FALSE the source's 40 overwrites it.
    ASSERT_EQ(dst.MergeAlphaToRect(2, 1, 3, 2, &src, 0, 0, TRUE), S_OK);
    EXPECT_EQ(dst.GetAlpha(2, 1), 90);
    ASSERT_EQ(dst.MergeAlphaToRect(2, 1, 3, 2, &src, 0, 0, FALSE), S_OK);
    EXPECT_EQ(dst.GetAlpha(2, 1), 40);

    CVekSurface plain;
    MakeFilled(&plain, 2, 2, 16, kBlue);
    EXPECT_EQ(dst.MergeAlpha(0, 0, 2, 2, &plain, 0, 0, FALSE), S_OK)
        << "a source without mask changes nothing";
    // A negative source x with destination x 0 cannot be clipped away, as in the clipping table.
    EXPECT_EQ(dst.MergeAlpha(0, 0, 2, 2, &src, -1, 0, FALSE), E_INVALIDARG);
}

// ---- Clipping ----

TEST(SurfaceClip, ClipBlitTable) {
    CVekSurface dst, src;
    MakeFilled(&dst, 20, 10, 16, kBlack);
    MakeFilled(&src, 8, 6, 16, kBlack);
    struct Case {
        int x, y, w, h, sx, sy;
        HRESULT hr;
        int cx, cy, cw, ch, csx, csy;
    } cases[] = {
        {-3, 0, 5, 4, 0, 0, S_OK, 0, 0, 2, 4, 3, 0},     // left edge moves the source origin
        {0, -2, 4, 5, 1, 0, S_OK, 0, 0, 4, 3, 1, 2},     // top edge
        {2, 2, 10, 10, 3, 1, S_OK, 2, 2, 5, 5, 3, 1},    // cut at the source's edges
        {17, 8, 10, 10, 0, 0, S_OK, 17, 8, 3, 2, 0, 0},  // cut at the destination's edges
        {20, 0, 4, 4, 0, 0, S_OK, 20, 0, 0, 4, 0, 0},    // at the edge: nothing to draw
        {21, 0, 4, 4, 0, 0, E_INVALIDARG, 21, 0, -1, 4, 0, 0},
        {0, 11, 4, 4, 0, 0, E_INVALIDARG, 0, 11, 4, -1, 0, 0},
        {0, 0, 4, 4, -1, 0, E_INVALIDARG, 0, 0, 4, 4, -1, 0},
        {-2, 0, 4, 4, -1, 0, S_OK, 0, 0, 2, 4, 1, 0},  // a negative source start fixed by x
    };
    // ClipBlit trims the destination rectangle and moves the source origin by the same amount, and
    // it writes its results back even when it refuses. First case: x = -3 is cut by 3, so x = 0, w
    // = 5 - 3 = 2 and sx = 3. A size that ends at 0 succeeds, but one that ends negative fails, as
    // x = 21 gives 20 - 21 = -1.
    for (const Case& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h, sx = c.sx, sy = c.sy;
        EXPECT_EQ(dst.ClipBlit(&x, &y, &w, &h, &src, &sx, &sy), c.hr) << c.x << "," << c.y;
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ(w, c.cw);
        EXPECT_EQ(h, c.ch);
        EXPECT_EQ(sx, c.csx);
        EXPECT_EQ(sy, c.csy);
    }
}

// ---- Blending ----

struct BlendCase {
    const char* name;
    int bits;
    BYTE mask;
    BYTE alpha;
    // Mask fills every source alpha byte, alpha is the global alpha, and expected is read at (1,
    // 1).
    unsigned expected;  // raw value of white over black
};

class SurfaceBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(SurfaceBlendTest, WhiteOverBlack) {
    const BlendCase& c = GetParam();
    CVekSurface src, dst;
    MakeFilled(&src, 2, 2, c.bits, kWhite);
    MakeFilled(&dst, 2, 2, c.bits, kBlack);
    src.CreateAlpha(FALSE);
    src.FillAlphaRect(nullptr, 0);  // refused, mask unchanged
    RECT all{0, 0, 2, 2};
    src.FillAlphaRect(&all, c.mask);
    // Half strength gives ((31 x 128) >> 3) >> 5 = 15 for red and blue and ((63 x 128) >> 2) >> 6
    // = 31 for green at 16 bits, i.e. 0x7BEF. At 24 bits it gives (255 x 128) >> 8 = 127. A global
    // alpha of 128 over an opaque mask gives the same result.
    ASSERT_EQ(dst.AlphaBlend(0, 0, 2, 2, &src, 0, 0, c.alpha), S_OK);
    EXPECT_EQ(Raw(dst, 1, 1), c.expected);
    EXPECT_EQ(dst.m_alpha, nullptr) << "a plain blend leaves the destination without mask";
}

INSTANTIATE_TEST_SUITE_P(Blend, SurfaceBlendTest,
                         ::testing::Values(BlendCase{"opaque16", 16, 255, 255, 0xFFFF},
                                           BlendCase{"opaque24", 24, 255, 255, 0xFFFFFF},
                                           BlendCase{"clear16", 16, 0, 255, 0x0000},
                                           BlendCase{"clear24", 24, 0, 255, 0x000000},
                                           BlendCase{"half16", 16, 128, 255, 0x7BEF},
                                           BlendCase{"half24", 24, 128, 255, 0x7F7F7F},
                                           BlendCase{"global16", 16, 255, 128, 0x7BEF},
                                           BlendCase{"global24", 24, 255, 128, 0x7F7F7F},
                                           BlendCase{"globalZero24", 24, 255, 0, 0x000000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceBlend, MixedColoursAt16Bits) {
    CVekSurface src, dst;
    MakeFilled(&src, 1, 1, 16, kBlack);
    MakeFilled(&dst, 1, 1, 16, kBlack);
    SetRaw(&src, 0, 0, (20u << 11) | (40u << 5) | 10u);
    SetRaw(&dst, 0, 0, (4u << 11) | (8u << 5) | 30u);
    src.CreateAlpha(FALSE);
    src.SetAlpha(0, 0, 64);
    ASSERT_EQ(dst.AlphaBlend(0, 0, 1, 1, &src, 0, 0, 255), S_OK);
    // Each channel is widened to 8 bits, weighted by 64 and 255 - 64 = 191, and narrowed again.
    // Red is (160 + 95) >> 5 = 7, green (640 + 382) >> 6 = 15 and blue (80 + 716) >> 5 = 24.
    unsigned red = (((20u * 64) >> 3) + ((4u * 191) >> 3)) >> 5;
    unsigned green = (((40u * 64) >> 2) + ((8u * 191) >> 2)) >> 6;
    unsigned blue = (((10u * 64) >> 3) + ((30u * 191) >> 3)) >> 5;
    EXPECT_EQ(Raw(dst, 0, 0), blue | (green << 5) | (red << 11));
}

TEST(SurfaceBlend, RefusedWithoutPixelsMaskOrMatchingDepth) {
    CVekSurface src16, src24, dst16, compatible;
    MakeFilled(&src16, 2, 2, 16, kWhite);
    MakeFilled(&src24, 2, 2, 24, kWhite);
    MakeFilled(&dst16, 2, 2, 16, kBlack);
    ASSERT_EQ(compatible.CreateWithSize(nullptr, 2, 2, FALSE, FALSE, FALSE, 16), S_OK);
    EXPECT_EQ(dst16.AlphaBlend(0, 0, 2, 2, &src16, 0, 0, 255), E_INVALIDARG) << "no source mask";
    src16.CreateAlpha(FALSE);
    src24.CreateAlpha(FALSE);
    // A 24-bit source on a 16-bit destination is refused.
    EXPECT_EQ(dst16.AlphaBlend(0, 0, 2, 2, &src24, 0, 0, 255), E_INVALIDARG);
    // A destination without pixel memory is refused.
    EXPECT_EQ(compatible.AlphaBlend(0, 0, 2, 2, &src16, 0, 0, 255), E_INVALIDARG);
    // At x 3 on a 2-wide destination the width clips to -1. The blend fails and the destination
    // stays black.
    EXPECT_EQ(dst16.AlphaBlend(3, 0, 2, 2, &src16, 0, 0, 255), E_INVALIDARG) << "failed clip";
    EXPECT_EQ(Raw(dst16, 0, 0), 0u);
}

TEST_P(SurfaceDepthTest, BlendPartlyOutsideTouchesOnlyTheInside) {
    CVekSurface src, dst;
    MakeFilled(&src, 4, 4, GetParam(), kWhite);
    MakeFilled(&dst, 3, 3, GetParam(), kBlack);
    src.CreateAlpha(FALSE);
    src.SetAlpha(2, 2, 0);
    ASSERT_EQ(dst.AlphaBlend(-2, -2, 4, 4, &src, 0, 0, 255), S_OK);
    // Source (2, 2) lands on (0, 0) and is transparent; (3, 2) and (2, 3) are opaque.
    EXPECT_EQ(dst.GetPixel(0, 0), kBlack);
    EXPECT_EQ(Raw(dst, 1, 0), Raw(src, 0, 0));
    EXPECT_EQ(Raw(dst, 0, 1), Raw(src, 0, 0));
    EXPECT_EQ(dst.GetPixel(2, 2), kBlack);
    // The 100 x 100 request clips to the single pixel (2, 2), which takes the source's opaque (0,
    // 0).
    ASSERT_EQ(dst.AlphaBlend(2, 2, 100, 100, &src, 0, 0, 255), S_OK);
    EXPECT_EQ(Raw(dst, 2, 2), Raw(src, 0, 0));
}

// ---- Draw ----

TEST_P(SurfaceDepthTest, DrawModes) {
    const int bits = GetParam();
    CVekSurface src;
    MakeFilled(&src, 2, 2, bits, kWhite);
    src.CreateAlpha(FALSE);
    RECT all{0, 0, 2, 2};
    src.FillAlphaRect(&all, 128);
    const unsigned half = bits == 16 ? 0x7BEFu : 0x7F7F7Fu;
    const unsigned white = bits == 16 ? 0xFFFFu : 0xFFFFFFu;
    struct Case {
        int mode;
        unsigned pixel;
        BYTE alpha;  // destination alpha after the draw (its mask starts at 200)
    } cases[] = {{VEK_DRAW_COPY, white, 200},
                 {VEK_DRAW_BLEND, half, 200},
                 {VEK_DRAW_COPY_MASK, white, 128},
                 {VEK_DRAW_BLEND_MASK, half, 200},
                 {9, half, 200}};
    // The source is white with alpha 128, and each destination starts black with alpha 200. COPY
    // keeps the destination mask, and BLEND mixes to half grey. COPY_MASK also copies the source
    // mask, BLEND_MASK mixes and leaves 200, and the unknown mode 9 gives the same result as
    // BLEND.
    for (const Case& c : cases) {
        CVekSurface dst;
        MakeFilled(&dst, 3, 3, bits, kBlack);
        dst.CreateAlpha(FALSE);
        RECT block{0, 0, 3, 3};
        dst.FillAlphaRect(&block, 200);
        ASSERT_EQ(dst.Draw(1, 1, 2, 2, &src, 0, 0, VekDrawMode(c.mode), 255), S_OK) << c.mode;
        EXPECT_EQ(Raw(dst, 2, 2), c.pixel) << c.mode;
        EXPECT_EQ(Raw(dst, 0, 0), 0u) << c.mode;
        EXPECT_EQ(dst.GetAlpha(1, 1), c.alpha) << c.mode;
        EXPECT_EQ(dst.GetAlpha(0, 0), 200) << c.mode;
    }
}

TEST(SurfaceDraw, BlendFromASourceWithoutMaskIsACopy) {
    CVekSurface src, dst;
    MakeFilled(&src, 2, 2, 16, kRed);
    MakeFilled(&dst, 4, 4, 16, kBlack);
    // Without a source mask, a blend copies the pixels and ignores the global alpha 10. The 5 x 5
    // request clips to 2 x 2 at (2, 2), and the destination gets no mask.
    ASSERT_EQ(dst.Draw(2, 2, 5, 5, &src, 0, 0, VEK_DRAW_BLEND, 10), S_OK);
    EXPECT_EQ(dst.GetPixel(3, 3), kRed);
    EXPECT_EQ(dst.GetPixel(1, 1), kBlack);
    EXPECT_EQ(dst.m_alpha, nullptr);
}

TEST(SurfaceDraw, BlendWithMaskOntoACompatibleBitmapCopiesAndMerges) {
    CVekSurface src, dst;
    MakeFilled(&src, 2, 2, 16, kRed);
    src.CreateAlpha(FALSE);
    src.SetAlpha(0, 0, 30);
    ASSERT_EQ(dst.CreateWithSize(nullptr, 4, 2, FALSE, FALSE, FALSE, 16), S_OK);
    ASSERT_EQ(dst.m_pixels, nullptr);
    // The destination has no pixel memory, so BLEND_MASK copies the pixels instead and merges the
    // source mask into a new destination mask.
    ASSERT_EQ(dst.Draw(0, 0, 2, 2, &src, 0, 0, VEK_DRAW_BLEND_MASK, 255), S_OK);
    EXPECT_EQ(dst.GetPixel(0, 0), kRed) << "copied, not blended";
    EXPECT_EQ(dst.GetAlpha(0, 0), 30);
    EXPECT_EQ(dst.GetAlpha(1, 1), 255);
    EXPECT_EQ(dst.GetAlpha(3, 0), 0) << "outside the block the new mask is transparent";
}

TEST(SurfaceDraw, FailedBlitIsNeverReportedAsSuccess) {
    CVekSurface src, dst;
    MakeFilled(&src, 2, 2, 16, kRed);
    MakeFilled(&dst, 2, 2, 16, kBlack);
    HDC real = dst.m_dc;
    // The DC handle is replaced by a value that names no DC, so the blit fails.
    dst.m_dc = reinterpret_cast<HDC>(uintptr_t(0x5a5a5a));
    SetLastError(0);
    // With no last error set, Draw returns E_FAIL.
    EXPECT_EQ(dst.Draw(0, 0, 2, 2, &src, 0, 0, VEK_DRAW_COPY, 255), E_FAIL);
    SetLastError(ERROR_INVALID_HANDLE);
    // With ERROR_INVALID_HANDLE (6) set, Draw returns HRESULT_FROM_WIN32 of it, 0x80070006.
    EXPECT_EQ(dst.Draw(0, 0, 2, 2, &src, 0, 0, VEK_DRAW_COPY, 255), HRESULT(0x80070006));
    // The real DC goes back before the surface is destroyed.
    dst.m_dc = real;
}

// ---- Tiling ----

TEST(SurfaceTile, RepeatsFromCoordinateZero) {
    CVekSurface tile;
    MakeFilled(&tile, 10, 10, 16, kBlack);
    for (int x = 0; x < 10; ++x) {
        // Row 0 of the 10 x 10 tile holds red x times 8, and column 5 gets alpha 11. A destination
        // column therefore shows tile column x mod 10.
        tile.SetPixel(x, 0, RGB(x * 8, 0, 0));
    }
    tile.CreateAlpha(FALSE);
    tile.SetAlpha(5, 0, 11);

    CVekSurface dst;
    MakeFilled(&dst, 30, 12, 16, kBlue);
    RECT whole{0, 0, 25, 10};
    ASSERT_EQ(dst.Tile(&whole, &tile, FALSE), S_OK);
    for (int x = 0; x < 25; ++x) {
        EXPECT_EQ(dst.GetPixel(x, 0), RGB((x % 10) * 8, 0, 0)) << x;
        EXPECT_EQ(dst.GetAlpha(x, 0), x % 10 == 5 ? 11 : 255) << x;
    }
    // Past the tiled rectangle the pixels stay blue, and the destination's new mask is transparent
    // there.
    EXPECT_EQ(dst.GetPixel(25, 0), kBlue);
    EXPECT_EQ(dst.GetAlpha(25, 0), 0);
    EXPECT_EQ(dst.GetPixel(0, 10), kBlue);

    CVekSurface shifted;
    MakeFilled(&shifted, 30, 12, 16, kBlue);
    RECT from5{5, 0, 17, 3};
    // With FALSE the 12 x 3 area lands at the destination's origin but keeps the phase of the
    // rectangle's left edge. So x 0 shows tile column 5, x 5 shows column 0, and x 12 lies past
    // the area.
    ASSERT_EQ(shifted.Tile(&from5, &tile, FALSE), S_OK);
    EXPECT_EQ(shifted.GetPixel(0, 0), RGB(40, 0, 0)) << "starts with the source's column 5";
    EXPECT_EQ(shifted.GetPixel(5, 0), RGB(0, 0, 0));
    EXPECT_EQ(shifted.GetPixel(12, 0), kBlue);

    CVekSurface absolute;
    MakeFilled(&absolute, 30, 12, 16, kBlue);
    // With TRUE the area lands on the rectangle itself: x 5 shows column 5 (red 40) and x 16 shows
    // column 6 (red 48).
    ASSERT_EQ(absolute.Tile(&from5, &tile, TRUE), S_OK);
    EXPECT_EQ(absolute.GetPixel(4, 0), kBlue);
    EXPECT_EQ(absolute.GetPixel(5, 0), RGB(40, 0, 0));
    EXPECT_EQ(absolute.GetPixel(16, 0), RGB(48, 0, 0));
}

// ---- Depth conversion ----

TEST(SurfaceConvert, SameDepthAndExistingDibChangeNothing) {
    CVekSurface s;
    MakeFilled(&s, 3, 3, 16, kRed);
    HBITMAP before = s.m_bitmap;
    // Converting to the depth it already has, or to a DIB when it is one, keeps the same bitmap
    // handle.
    EXPECT_EQ(s.ConvertToDepth(16), S_OK);
    EXPECT_EQ(s.m_bitmap, before);
    EXPECT_EQ(s.ConvertToDib(), S_OK);
    EXPECT_EQ(s.m_bitmap, before);
}

TEST(SurfaceConvert, ToAnotherDepthKeepsPictureAndMask) {
    CVekSurface s;
    MakeFilled(&s, 3, 2, 24, RGB(16, 32, 64));
    s.SetPixel(2, 1, RGB(200, 100, 40));
    s.CreateAlpha(FALSE);
    s.SetAlpha(2, 1, 33);
    // 16, 64, 200 and 40 are multiples of 8, and 32 and 100 are multiples of 4, so these colours
    // pass through RGB565 unchanged. The mask is carried across too.
    ASSERT_EQ(s.ConvertToDepth(16), S_OK);
    EXPECT_EQ(s.BitsPerPixel(), 16);
    EXPECT_NE(s.m_pixels, nullptr);
    EXPECT_EQ(s.GetPixel(0, 0), RGB(16, 32, 64));
    EXPECT_EQ(s.GetPixel(2, 1), RGB(200, 100, 40));
    EXPECT_EQ(s.GetAlpha(2, 1), 33);
    EXPECT_EQ(s.GetAlpha(0, 0), 255);
}

TEST(SurfaceConvert, CompatibleBitmapBecomesADibWithoutTheMask) {
    CVekSurface source;
    MakeFilled(&source, 4, 4, 16, kBlue);
    source.SetPixel(1, 2, kRed);
    CVekSurface s;
    RECT area{0, 0, 4, 4};
    ASSERT_EQ(s.Create(source.m_dc, &area, TRUE, FALSE, FALSE, 16), S_OK);
    s.CreateAlpha(TRUE);
    // A compatible bitmap converts to a DIB at the display's depth. It keeps its pixels but drops
    // the mask made before.
    ASSERT_EQ(s.ConvertToDib(), S_OK);
    EXPECT_NE(s.m_pixels, nullptr);
    EXPECT_EQ(s.BitsPerPixel(), GetDisplayBitsPerPixel());
    EXPECT_EQ(s.GetPixel(1, 2), kRed);
    EXPECT_EQ(s.GetPixel(0, 0), kBlue);
    EXPECT_EQ(s.m_alpha, nullptr);
}

}  // namespace
