// Alpha from two renderings, resampling, nearest-neighbour scaling, mirroring and reflections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "SurfaceTestSupport.h"
#include "common/gfx/VekSurface.h"

using gfxtest::MakeFilled;
using gfxtest::Raw;

namespace {

// Black and white are the two backgrounds DeriveAlpha compares, and they also serve as plain fills
// for the resize and mirror surfaces.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Each TEST_P below runs once per bit depth in the list, and GetParam() returns that depth.
class ResampleDepthTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Depths, ResampleDepthTest, ::testing::Values(16, 24));

// What a colour reads back as at a depth.
COLORREF AtDepth(COLORREF c, int bits) {
    // In a COLORREF, red is the low byte. The mask keeps the top 5 bits of red and blue and the
    // top 6 of green, and it truncates rather than rounds: RGB(7, 3, 255) reads back at 16 bits as
    // RGB(0, 0, 248).
    return bits == 16 ? (c & 0x00F8FCF8) : c;
}

// ---- DeriveAlpha ----

TEST(DeriveAlpha, AlphaAndColourFromTheTwoBackgrounds) {
    // In these cases alpha is 255 minus the white-minus-black difference, and the colour is the
    // over-black value times 255 / alpha, truncated. For the third row the difference is 55, so
    // alpha is 200, red is 200 x 255 / 200 = 255 and green is 100 x 255 / 200 = 127. In the fourth
    // row the channels differ, and alpha follows green's difference of 155.
    struct Case {
        COLORREF overBlack;
        COLORREF overWhite;
        BYTE alpha;
        COLORREF colour;
    } cases[] = {
        {RGB(10, 20, 30), RGB(10, 20, 30), 255, RGB(10, 20, 30)},  // opaque: the same on both
        {kBlack, kWhite, 0, kBlack},                               // fully transparent
        {RGB(200, 100, 0), RGB(255, 155, 55), 200, RGB(255, 127, 0)},
        {RGB(0, 50, 0), RGB(255, 205, 255), 100, RGB(0, 127, 0)},  // a channel with d = 0 keeps b
        {RGB(60, 60, 60), RGB(140, 140, 140), 175, RGB(87, 87, 87)},
    };
    for (const Case& c : cases) {
        // Subtracting pointers gives the index of the failing case in the trace.
        SCOPED_TRACE(&c - cases);
        CVekSurface black, white;
        MakeFilled(&black, 2, 2, 24, c.overBlack);
        MakeFilled(&white, 2, 2, 24, c.overWhite);
        // DeriveAlpha is called on the over-black surface, which receives both the mask and the
        // corrected colours.
        ASSERT_EQ(black.DeriveAlpha(&white), S_OK);
        ASSERT_NE(black.m_alpha, nullptr);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(black.GetAlpha(x, y), c.alpha);
                EXPECT_EQ(black.GetPixel(x, y), c.colour);
            }
        }
        EXPECT_EQ(white.GetPixel(0, 0), c.overWhite) << "the picture over white is only read";
    }
}

TEST(DeriveAlpha, RefusesMismatchedSurfacesAndChangesNothing) {
    CVekSurface black;
    MakeFilled(&black, 2, 2, 24, RGB(1, 2, 3));
    // `empty` is never created. It stands for a surface with no size and no pixels.
    CVekSurface wider, taller, shallow, compatible, empty;
    MakeFilled(&wider, 3, 2, 24, kWhite);
    MakeFilled(&taller, 2, 3, 24, kWhite);
    MakeFilled(&shallow, 2, 2, 16, kWhite);
    // This surface is compatible with black's DC but is not one of the DIBs that MakeFilled
    // produces. It is refused alongside the wrong-sized and wrong-depth ones.
    ASSERT_EQ(compatible.CreateWithSize(black.m_dc, 2, 2, FALSE, FALSE, FALSE, -1), S_OK);
    for (CVekSurface* other : {&wider, &taller, &shallow, &compatible, &empty}) {
        EXPECT_EQ(black.DeriveAlpha(other), E_INVALIDARG);
        // A refused call must leave black as it was: no mask is allocated and its pixels are
        // untouched.
        EXPECT_EQ(black.m_alpha, nullptr);
        EXPECT_EQ(black.GetPixel(1, 1), RGB(1, 2, 3));
    }
    EXPECT_EQ(black.DeriveAlpha(nullptr), E_INVALIDARG);
    // Two 16-bit renderings cannot be read as 24-bit pixels.
    CVekSurface black16, white16;
    MakeFilled(&black16, 2, 2, 16, kBlack);
    MakeFilled(&white16, 2, 2, 16, kWhite);
    // Matching depth is not enough, because both renderings must be 24-bit.
    EXPECT_EQ(black16.DeriveAlpha(&white16), E_INVALIDARG);
    EXPECT_EQ(black16.m_alpha, nullptr);
}

// ---- Resize ----

// A picture whose every pixel differs: red from x, green from y, blue from both.
void Pattern(CVekSurface* s, int w, int h, int bits) {
    // ASSERT_EQ inside a void helper returns only from the helper, so the calling test carries on
    // after a failed creation.
    ASSERT_EQ(s->CreateWithSize(nullptr, w, h, FALSE, TRUE, FALSE, bits), S_OK);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The modulo keeps each channel within 0..255. At x = 60, red is 300 % 256 = 44.
            s->SetPixel(x, y, RGB((x * 5) % 256, (y * 7) % 256, (x * 3 + y * 11) % 256));
        }
    }
}

TEST_P(ResampleDepthTest, HalvingAveragesEachTwoByTwoBlock) {
    const int bits = GetParam();
    CVekSurface source, target;
    Pattern(&source, 100, 100, bits);
    ASSERT_EQ(source.Resize(&target, 50, 50), S_OK);
    ASSERT_EQ(target.Width(), 50);
    ASSERT_EQ(target.Height(), 50);
    // With a 2:1 ratio and no mask on the source, the target should come out at the source's depth
    // and with no mask.
    EXPECT_EQ(target.BitsPerPixel(), bits) << "the target keeps the source's depth";
    EXPECT_EQ(target.m_alpha, nullptr);
    for (int i = 0; i < 50; ++i) {
        for (int j = 0; j < 50; ++j) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // The source is read back already reduced to the depth, so the mean is taken
                    // over the stored values.
                    COLORREF p = source.GetPixel(2 * j + dx, 2 * i + dy);
                    sum[0] += GetRValue(p);
                    sum[1] += GetGValue(p);
                    sum[2] += GetBValue(p);
                }
            }
            // The sums are divided by 4 with truncation, and AtDepth then reduces the mean the way
            // the target stores it.
            COLORREF mean = RGB(sum[0] / 4, sum[1] / 4, sum[2] / 4);
            ASSERT_EQ(target.GetPixel(j, i), AtDepth(mean, bits)) << j << "," << i;
        }
    }
}

TEST(Resize, AreaAveragingWeighsPartlyCoveredPixels) {
    // 3 x 3 into 2 x 2: each target pixel covers one source pixel whole, two by half and one by a
    // quarter, out of 2.25.
    const BYTE grey[3][3] = {{10, 40, 70}, {100, 130, 160}, {190, 220, 250}};
    CVekSurface source, target;
    ASSERT_EQ(source.CreateWithSize(nullptr, 3, 3, FALSE, TRUE, FALSE, 24), S_OK);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            source.SetPixel(x, y, RGB(grey[y][x], grey[y][x], grey[y][x]));
        }
    }
    ASSERT_EQ(source.Resize(&target, 2, 2), S_OK);
    // Coverage is weighted in thousandths: 1000 for the whole pixel, 500 for each half and 250 for
    // the quarter, out of 2250. For (0, 0) the pixels are 10, 40, 100 and 130, giving (10000 +
    // 20000 + 50000 + 32500) / 2250 = 50.
    auto expected = [&](int whole, int sideX, int sideY, int corner) {
        // whole, sideX, sideY and corner are (x, y) packed as x + 3 y.
        unsigned v = 1000u * grey[whole / 3][whole % 3] + 500u * grey[sideX / 3][sideX % 3] +
                     500u * grey[sideY / 3][sideY % 3] + 250u * grey[corner / 3][corner % 3];
        return v / 2250u;
    };
    // Each target pixel takes its own source corner whole, and all four share the centre pixel,
    // index 4, as the quarter.
    EXPECT_EQ(GetRValue(target.GetPixel(0, 0)), expected(0, 1, 3, 4));
    EXPECT_EQ(GetRValue(target.GetPixel(1, 0)), expected(2, 1, 5, 4));
    EXPECT_EQ(GetRValue(target.GetPixel(0, 1)), expected(6, 7, 3, 4));
    EXPECT_EQ(GetRValue(target.GetPixel(1, 1)), expected(8, 7, 5, 4));
}

TEST(Resize, ShrinkingAUniformPictureCoversEveryTargetPixel) {
    struct Case {
        int w, h, tw, th;
    } cases[] = {{10, 10, 3, 3}, {7, 5, 2, 4},   {100, 30, 33, 29}, {9, 9, 8, 8},
                 {64, 48, 1, 1}, {5, 200, 4, 7}, {31, 17, 30, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " -> " << c.tw << "x" << c.th);
        CVekSurface source, target;
        MakeFilled(&source, c.w, c.h, 24, RGB(200, 100, 50));
        ASSERT_EQ(source.Resize(&target, c.tw, c.th), S_OK);
        ASSERT_EQ(target.Width(), c.tw);
        ASSERT_EQ(target.Height(), c.th);
        for (int y = 0; y < c.th; ++y) {
            for (int x = 0; x < c.tw; ++x) {
                COLORREF p = target.GetPixel(x, y);
                // Weights in thousandths may lose a little of the last unit.
                ASSERT_LE(std::abs(int(GetRValue(p)) - 200), 2) << x << "," << y;
                ASSERT_LE(std::abs(int(GetGValue(p)) - 100), 2) << x << "," << y;
                ASSERT_LE(std::abs(int(GetBValue(p)) - 50), 2) << x << "," << y;
            }
        }
    }
}

TEST_P(ResampleDepthTest, ANotSmallerTargetIsSampledBilinearly) {
    // 100 x 100 to 50 x 120: narrower but taller, so bilinear. Red depends on x alone and lands on
    // whole source columns (sx = 2), so it is sampled exactly rather than averaged.
    const int bits = GetParam();
    CVekSurface source, target;
    ASSERT_EQ(source.CreateWithSize(nullptr, 100, 100, FALSE, TRUE, FALSE, bits), S_OK);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Red is 2x, so source column 2j carries 4j. Green is 2y, which only allows a bound
            // once rows are interpolated.
            source.SetPixel(x, y, RGB(x * 2, y * 2, 0));
        }
    }
    ASSERT_EQ(source.Resize(&target, 50, 120), S_OK);
    ASSERT_EQ(target.Width(), 50);
    ASSERT_EQ(target.Height(), 120);
    EXPECT_EQ(target.BitsPerPixel(), bits);
    for (int i = 0; i < 120; ++i) {
        for (int j = 0; j < 50; ++j) {
            COLORREF p = target.GetPixel(j, i);
            ASSERT_EQ(GetRValue(p), AtDepth(RGB(4 * j, 0, 0), bits)) << j << "," << i;
            // Green lies between rows y0 and y0 + 1 (the last row is its own neighbour).
            int y0 = int(float(i) * (100.0f / 120.0f));
            // Only the lower bound is masked to green's 6 bits at 16-bit depth, since truncation
            // can only lower the stored value.
            int lo = (2 * y0) & (bits == 16 ? 0xFC : 0xFF);
            // The upper neighbour is clamped to row 99, the last one.
            int hi = 2 * std::min(y0 + 1, 99);
            int g = GetGValue(p);
            ASSERT_GE(g, lo) << j << "," << i;
            ASSERT_LE(g, hi) << j << "," << i;
        }
    }
}

TEST(Resize, EnlargingInterpolatesAndClampsAtTheLastPixel) {
    CVekSurface source, target;
    MakeFilled(&source, 2, 2, 24, kBlack);
    source.SetPixel(1, 0, RGB(200, 200, 200));
    source.SetPixel(1, 1, RGB(200, 200, 200));
    ASSERT_EQ(source.Resize(&target, 4, 4), S_OK);
    // Column x samples source x / 2. Column 1 falls midway between 0 and 200, giving 100. Column
    // 3, at 1.5, clamps to the last pixel and gives 200.
    const BYTE expected[] = {0, 100, 200, 200};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(GetRValue(target.GetPixel(x, y)), expected[x]) << x << "," << y;
        }
    }
}

TEST_P(ResampleDepthTest, TheMaskIsSampledNearest) {
    const int bits = GetParam();
    struct Case {
        int tw, th;
    } cases[] = {{2, 2}, {8, 8}, {4, 3}, {3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tw << "x" << c.th);
        CVekSurface source, target;
        MakeFilled(&source, 4, 4, bits, kWhite);
        ASSERT_EQ(source.CreateAlpha(FALSE), S_OK);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Alpha encodes the source coordinate as x x 10 + y, so each target value shows
                // which source pixel was chosen.
                source.SetAlpha(x, y, BYTE(x * 10 + y));
            }
        }
        ASSERT_EQ(source.Resize(&target, c.tw, c.th), S_OK);
        ASSERT_NE(target.m_alpha, nullptr);
        float sx = 4.0f / float(c.tw), sy = 4.0f / float(c.th);
        for (int i = 0; i < c.th; ++i) {
            for (int j = 0; j < c.tw; ++j) {
                // Nearest sampling floors j x sx and clamps the result to 3. For a 3-wide target,
                // j = 2 gives 2.67, which floors to 2.
                int x = int(std::min(float(j) * sx, 3.0f));
                int y = int(std::min(float(i) * sy, 3.0f));
                EXPECT_EQ(target.GetAlpha(j, i), x * 10 + y) << j << "," << i;
            }
        }
        EXPECT_EQ(target.BitsPerPixel(), bits);
    }
}

TEST(Resize, CompatibleSourcesAreMadeDibsAndEmptyOnesLeaveTheTarget) {
    CVekSurface reference, compatible, target;
    MakeFilled(&reference, 4, 4, 16, kWhite);
    ASSERT_EQ(compatible.CreateWithSize(reference.m_dc, 4, 4, FALSE, FALSE, FALSE, -1), S_OK);
    RECT all{0, 0, 4, 4};
    // 248 is kept exactly by the 16-bit red channel, so the read-back can be compared for
    // equality.
    compatible.FillRect(&all, RGB(248, 0, 0));
    ASSERT_EQ(compatible.Resize(&target, 2, 2), S_OK);
    // After Resize the compatible source itself has a pixel buffer.
    EXPECT_NE(compatible.m_pixels, nullptr);
    EXPECT_EQ(target.GetPixel(1, 1), RGB(248, 0, 0));

    CVekSurface empty;
    // An empty source still returns S_OK and leaves the 2 x 2 result from before untouched.
    ASSERT_EQ(empty.Resize(&target, 3, 3), S_OK);
    EXPECT_EQ(target.Width(), 2) << "an empty source leaves the target as it was";
    EXPECT_EQ(target.GetPixel(1, 1), RGB(248, 0, 0));
}

// ---- ScaleImage ----

TEST(ScaleImage, DoublingAStripDoublesEveryPixel) {
    CVekSurface source, target;
    // A strip 3100 wide produces a 6200-wide target, making a very wide doubling.
    ASSERT_EQ(source.CreateWithSize(nullptr, 3100, 100, FALSE, TRUE, FALSE, 24), S_OK);
    ASSERT_EQ(source.CreateAlpha(FALSE), S_OK);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 3100; ++x) {
            // Green packs the 256-column block (at most 12 x 16) with y % 16, so neighbouring
            // blocks differ even where red repeats.
            source.SetPixel(x, y, RGB(x % 256, (x / 256) * 16 + y % 16, y));
            source.SetAlpha(x, y, BYTE((x + y) % 256));
        }
    }
    ASSERT_EQ(ScaleImage(&source, &target, 6200, 200), S_OK);
    ASSERT_EQ(target.Width(), 6200);
    ASSERT_EQ(target.Height(), 200);
    EXPECT_EQ(target.BitsPerPixel(), 24);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 6200; ++x) {
            // Doubling must copy exactly, so target (x, y) equals source (x / 2, y / 2) in both
            // the stored value and the mask.
            ASSERT_EQ(Raw(target, x, y), Raw(source, x / 2, y / 2)) << x << "," << y;
            ASSERT_EQ(target.GetAlpha(x, y), source.GetAlpha(x / 2, y / 2)) << x << "," << y;
        }
    }
}

TEST(ScaleImage, ShrinksByIntegerStepsAndGivesAMaskAlways) {
    CVekSurface source, target;
    ASSERT_EQ(source.CreateWithSize(nullptr, 5, 3, FALSE, TRUE, FALSE, 16), S_OK);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            source.SetPixel(x, y, RGB(x * 40, y * 80, 0));
        }
    }
    ASSERT_EQ(ScaleImage(&source, &target, 2, 2), S_OK);
    EXPECT_EQ(target.BitsPerPixel(), 16);
    // The target gets a mask even though the source has none.
    ASSERT_NE(target.m_alpha, nullptr);
    // (j x 5) / 2 = 0, 2 and (i x 3) / 2 = 0, 1.
    EXPECT_EQ(target.GetPixel(0, 0), source.GetPixel(0, 0));
    EXPECT_EQ(target.GetPixel(1, 0), source.GetPixel(2, 0));
    EXPECT_EQ(target.GetPixel(0, 1), source.GetPixel(0, 1));
    EXPECT_EQ(target.GetPixel(1, 1), source.GetPixel(2, 1));
    EXPECT_EQ(target.GetAlpha(1, 1), 255) << "a source without a mask counts as opaque";

    CVekSurface empty;
    // Both an uncreated source and a null source are refused.
    EXPECT_EQ(ScaleImage(&empty, &target, 2, 2), E_INVALIDARG);
    EXPECT_EQ(ScaleImage(nullptr, &target, 2, 2), E_INVALIDARG);
}

// ---- Mirror ----

TEST_P(ResampleDepthTest, MirrorFlipsPixelsAndMask) {
    const int bits = GetParam();
    for (bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "with mask" : "without mask");
        CVekSurface s, original;
        // The second surface is filled identically and kept unmirrored as the reference.
        for (CVekSurface* p : {&s, &original}) {
            ASSERT_EQ(p->CreateWithSize(nullptr, 5, 2, FALSE, TRUE, FALSE, bits), S_OK);
            if (masked) {
                ASSERT_EQ(p->CreateAlpha(FALSE), S_OK);
            }
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 5; ++x) {
                    p->SetPixel(x, y, RGB(x * 50, y * 100, 8));
                    // Alpha is set even when there is no mask. The comparison below only needs
                    // both surfaces to read back the same way.
                    p->SetAlpha(x, y, BYTE(x * 20 + y));
                }
            }
        }
        ASSERT_EQ(s.Mirror(), S_OK);
        EXPECT_EQ(s.BitsPerPixel(), bits);
        // Mirroring neither adds nor drops a mask.
        EXPECT_EQ(s.m_alpha != nullptr, masked);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 5; ++x) {
                // With width 5, column x swaps with column 4 - x.
                EXPECT_EQ(s.GetPixel(x, y), original.GetPixel(4 - x, y)) << x << "," << y;
                EXPECT_EQ(s.GetAlpha(x, y), original.GetAlpha(4 - x, y)) << x << "," << y;
            }
        }
    }
}

TEST(Mirror, NeedsPixels) {
    CVekSurface empty, reference, compatible;
    // Both a surface that was never created and a compatible surface without a pixel buffer are
    // refused.
    EXPECT_EQ(empty.Mirror(), E_INVALIDARG);
    MakeFilled(&reference, 2, 2, 16, kWhite);
    ASSERT_EQ(compatible.CreateWithSize(reference.m_dc, 2, 2, FALSE, FALSE, FALSE, -1), S_OK);
    EXPECT_EQ(compatible.Mirror(), E_INVALIDARG);
}

// ---- CreateReflection ----

TEST_P(ResampleDepthTest, ReflectionIsAThirdHighAndFadesUpward) {
    const int bits = GetParam();
    for (bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "with mask" : "without mask");
        CVekSurface source, reflection;
        ASSERT_EQ(source.CreateWithSize(nullptr, 3, 90, FALSE, TRUE, FALSE, bits), S_OK);
        if (masked) {
            ASSERT_EQ(source.CreateAlpha(FALSE), S_OK);
        }
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 3; ++x) {
                source.SetPixel(x, y, RGB(y * 2, x * 80, 16));
                // Source alpha varies across columns as 100, 150 and 200, so the masked case
                // multiplies by three different values.
                source.SetAlpha(x, y, BYTE(100 + x * 50));
            }
        }
        ASSERT_EQ(reflection.CreateReflection(&source), S_OK);
        ASSERT_EQ(reflection.Width(), 3);
        // The reflection is a third of the height: 90 / 3 = 30 rows.
        ASSERT_EQ(reflection.Height(), 30);
        EXPECT_EQ(reflection.BitsPerPixel(), bits);
        ASSERT_NE(reflection.m_alpha, nullptr);
        for (int y = 0; y < 30; ++y) {
            int k = 29 - y;  // counted from the bottom
            // The fade is k x 110 / 30, truncated. The top row (k = 29) gets 106 and the bottom
            // row gets 0.
            unsigned a = unsigned(k * 110 / 30);
            for (int x = 0; x < 3; ++x) {
                // Its top row repeats the source's second-to-last row, and it runs upward from there.
                EXPECT_EQ(reflection.GetPixel(x, y), source.GetPixel(x, 88 - y)) << x << "," << y;
                // With a mask, the fade is multiplied by the source alpha over 255. At x = 2 on
                // the top row this is 106 x 200 / 255 = 83.
                unsigned expected = masked ? a * (100u + 50u * unsigned(x)) / 255u : a;
                EXPECT_EQ(reflection.GetAlpha(x, y), expected) << x << "," << y;
            }
        }
        EXPECT_EQ(reflection.GetAlpha(0, 29), 0);
        if (!masked) {
            EXPECT_EQ(reflection.GetAlpha(0, 0), 106);
        }
    }
}

TEST(CreateReflection, NeedsAPictureWithPixels) {
    CVekSurface reflection, empty, reference, compatible;
    EXPECT_EQ(reflection.CreateReflection(nullptr), E_INVALIDARG);
    EXPECT_EQ(reflection.CreateReflection(&empty), E_INVALIDARG);
    MakeFilled(&reference, 2, 6, 16, kWhite);
    ASSERT_EQ(compatible.CreateWithSize(reference.m_dc, 2, 6, FALSE, FALSE, FALSE, -1), S_OK);
    EXPECT_EQ(reflection.CreateReflection(&compatible), E_INVALIDARG);
    // After refused calls the reflection surface stays empty.
    EXPECT_TRUE(reflection.IsEmpty());
    // Too short for a third of a row: no reflection.
    CVekSurface shorter;
    MakeFilled(&shorter, 2, 2, 16, kWhite);
    // A 2-row source gives 2 / 3 = 0 rows. The test checks only that the call fails, not which
    // error it returns.
    EXPECT_TRUE(FAILED(reflection.CreateReflection(&shorter)));
    EXPECT_TRUE(reflection.IsEmpty());
}

}  // namespace
