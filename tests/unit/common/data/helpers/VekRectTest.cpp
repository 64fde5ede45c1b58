// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/data/VekHelpers.h"
#include "common/data/VekRect.h"

namespace {

TEST(VekRectTest, UnionTakesEmptyRectanglesAsTheyAre) {
    // A default CVekRect is not skipped as empty, because its corner at 0,0 survives the union
    // with (5,5)-(10,10).
    CVekRect r;
    r.Union(5, 5, 10, 10);
    RECT out = {};
    r.GetRect(&out);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.right, 10);
    EXPECT_EQ(out.bottom, 10);
}

TEST(VekRectTest, MoveToOriginKeepsTheSize) {
    CVekRect r;
    // The rectangle (3,4)-(13,24) is 10 wide and 20 high, so after the move it must span
    // (0,0)-(10,20).
    r.SetFromRect(RECT{3, 4, 13, 24});
    r.MoveToOrigin();
    EXPECT_EQ(r.m_left, 0);
    EXPECT_EQ(r.m_top, 0);
    EXPECT_EQ(r.m_right, 10);
    EXPECT_EQ(r.m_bottom, 20);
}

TEST(VekRectTest, OverlapNeedsSharedArea) {
    // Rectangles that only touch along x = 10 share no area. A zero-size rectangle at (5,5),
    // inside the first one, still counts as meeting it, and corners that overlap by one unit count
    // too.
    EXPECT_FALSE(RectsOverlap(RECT{0, 0, 10, 10}, RECT{10, 0, 20, 10}));
    EXPECT_TRUE(RectsOverlap(RECT{0, 0, 10, 10}, RECT{5, 5, 5, 5}));
    EXPECT_TRUE(RectsOverlap(RECT{0, 0, 10, 10}, RECT{9, 9, 20, 20}));
}

TEST(VekRectTest, NoClipMeansEverythingIsDrawn) {
    const RECT item = {0, 0, 10, 10};
    const RECT beside = {10, 0, 20, 10};
    const RECT across = {5, 5, 15, 15};
    // A null clip means nothing is clipped away, so every item is drawn.
    EXPECT_TRUE(RectMeetsClip(item, nullptr));
    EXPECT_FALSE(RectMeetsClip(item, &beside));
    EXPECT_TRUE(RectMeetsClip(item, &across));
}

// Over many pairs: overlap is symmetric, and a union holds both rectangles.
TEST(VekRectTest, InvariantsOverManyPairs) {
    // The value a takes eight values from -3 to 11 and b takes six from -2 to 13, which gives 48
    // pairs. y swaps the roles of a and b and has a different size, so the pairs include disjoint,
    // touching, overlapping and negative ones.
    for (int a = -3; a < 12; a += 2) {
        for (int b = -2; b < 14; b += 3) {
            RECT x = {a, b, a + 5, b + 4};
            RECT y = {b, a, b + 3, a + 7};
            EXPECT_EQ(RectsOverlap(x, y), RectsOverlap(y, x));
            CVekRect u;
            u.SetFromRect(x);
            u.Union(y.left, y.top, y.right, y.bottom);
            // These checks are bounds and not equalities: the union must contain both rectangles,
            // but it is not required to be the tightest box.
            EXPECT_LE(u.m_left, std::min(x.left, y.left));
            EXPECT_GE(u.m_right, std::max(x.right, y.right));
            EXPECT_LE(u.m_top, std::min(x.top, y.top));
            EXPECT_GE(u.m_bottom, std::max(x.bottom, y.bottom));
        }
    }
}

}  // namespace
