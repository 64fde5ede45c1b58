// The push-button faces' rounded and diagonal gradient fills, pixel by pixel on 16 x 16 surfaces at both
// depths: what lies outside the rounded shape and its outline keep their pixels, the rows run from one
// colour to the other.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SurfaceTestSupport.h"
#include "common/gfx/VekSurface.h"

using gfxtest::MakeFilled;

namespace {

// The paper and pen use 248, which the 16-bit channels store exactly, so both depths allow an
// exact equality check.
const COLORREF kPaper = RGB(0, 0, 248);
const COLORREF kPen = RGB(248, 0, 0);
const COLORREF kTop = RGB(0, 0, 0);
const COLORREF kBottom = RGB(248, 248, 248);
const RECT kAll{0, 0, 16, 16};

// Near checks the three channels separately, each within the tolerance.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class RoundFillsTest : public ::testing::TestWithParam<int> {
  protected:
    // Before each test the surface is filled with paper at the depth being tested.
    void SetUp() override { MakeFilled(&m_surface, 16, 16, GetParam(), kPaper); }
    CVekSurface m_surface;
};
INSTANTIATE_TEST_SUITE_P(Depths, RoundFillsTest, ::testing::Values(16, 24));

TEST_P(RoundFillsTest, RoundedGradientFillsInsideTheOutlineFromTopToBottom) {
    ASSERT_EQ(m_surface.FillRoundRectGradient(&kAll, kPen, 8, 8, kTop, kBottom), S_OK);
    // The corners lie outside the rounded shape, so they must keep the paper colour.
    EXPECT_EQ(m_surface.GetPixel(0, 0), kPaper) << "outside the corner";
    EXPECT_EQ(m_surface.GetPixel(15, 15), kPaper);
    EXPECT_EQ(m_surface.GetPixel(8, 0), kPen) << "the outline";
    EXPECT_EQ(m_surface.GetPixel(0, 8), kPen);
    // Row 14 lies one above the bottom: u = (1 - 1/16) x 255 = 239.
    EXPECT_TRUE(Near(m_surface.GetPixel(8, 14), RGB(231, 231, 231), 8))
        << std::hex << m_surface.GetPixel(8, 14);
    // Row 1 lies 14 rows above the bottom: u = (2 / 16) x 255 = 31. Scaled to kBottom's 248, that
    // gives about 30.
    EXPECT_TRUE(Near(m_surface.GetPixel(8, 1), RGB(30, 30, 30), 8)) << std::hex << m_surface.GetPixel(8, 1);
    // Going down the middle column, red never decreases from row to row.
    for (int y = 2; y < 15; ++y) {
        EXPECT_GE(GetRValue(m_surface.GetPixel(8, y)), GetRValue(m_surface.GetPixel(8, y - 1)))
            << "row " << y;
    }
}

TEST_P(RoundFillsTest, TwoBandGradientMeetsTheThirdColourInTheMiddle) {
    const COLORREF c1 = RGB(248, 0, 0), c2 = RGB(0, 248, 0), c3 = RGB(0, 0, 0), c4 = RGB(248, 248, 248);
    ASSERT_EQ(m_surface.FillRoundRectTwoBand(&kAll, kPen, 4, 4, c1, c2, c3, c4), S_OK);
    EXPECT_EQ(m_surface.GetPixel(8, 0), kPen);
    // Row 7 is where the two bands meet, so the colour there is c3.
    EXPECT_TRUE(Near(m_surface.GetPixel(8, 7), c3, 8)) << "the middle row is c3";
    EXPECT_TRUE(Near(m_surface.GetPixel(8, 14), RGB(214, 214, 214), 8)) << "towards c4 at the bottom";
    // Row 6 lies 9 rows above the bottom: u = (1 - 9/16) x 2 x 255 = 223 between c1 and c2.
    EXPECT_TRUE(Near(m_surface.GetPixel(8, 6), RGB(31, 216, 0), 8)) << std::hex << m_surface.GetPixel(8, 6);
    // Row 1, 14 above the bottom: u = 63, mostly c1.
    EXPECT_TRUE(Near(m_surface.GetPixel(8, 1), RGB(186, 61, 0), 8)) << std::hex << m_surface.GetPixel(8, 1);
}

TEST_P(RoundFillsTest, DiagonalGradientIsConstantAlongEachAntiDiagonal) {
    // The rectangle covers columns 2..13 and rows 2..9, excluding its right and bottom edges.
    const RECT rect{2, 2, 14, 10};
    ASSERT_EQ(m_surface.FillGradientDiagonal(&rect, kTop, kBottom), S_OK);
    EXPECT_EQ(m_surface.GetPixel(1, 1), kPaper) << "outside the rectangle";
    // Point (14, 10) lies just outside the exclusive right and bottom edges.
    EXPECT_EQ(m_surface.GetPixel(14, 10), kPaper);
    EXPECT_TRUE(Near(m_surface.GetPixel(2, 2), kTop, 16));
    EXPECT_TRUE(Near(m_surface.GetPixel(13, 9), kBottom, 16));
    for (int x = 3; x < 14; ++x) {
        for (int y = 2; y < 9; ++y) {
            // Point (x - 1, y + 1) has the same x + y, so the two pixels must be identical.
            EXPECT_EQ(m_surface.GetPixel(x, y), m_surface.GetPixel(x - 1, y + 1)) << x << "," << y;
        }
    }
}

TEST(RoundFills, RefuseASurfaceWithoutPixels) {
    CVekSurface plain;
    // This surface has a size but was not created with pixels, and each of the three fills refuses
    // it.
    ASSERT_EQ(plain.CreateWithSize(nullptr, 8, 8, FALSE, FALSE, FALSE, -1), S_OK);
    EXPECT_EQ(plain.FillRoundRectGradient(&kAll, kPen, 2, 2, kTop, kBottom), E_INVALIDARG);
    EXPECT_EQ(plain.FillRoundRectTwoBand(&kAll, kPen, 2, 2, kTop, kBottom, kTop, kBottom), E_INVALIDARG);
    EXPECT_EQ(plain.FillGradientDiagonal(&kAll, kTop, kBottom), E_INVALIDARG);
    CVekSurface empty;
    EXPECT_EQ(empty.FillGradientDiagonal(&kAll, kTop, kBottom), E_INVALIDARG);
}

}  // namespace
