// The rectangle functions: empty rectangles count for nothing, and unions and intersections hold what
// both or either of their rectangles hold.
#include <gtest/gtest.h>

#include "platform/WinUser.h"

namespace {

// Every ordered pair of the five rectangles is checked, each with itself too, at every point of a
// grid from -6 to 41 that covers them all. The last rectangle, {3,3,3,9}, has zero width and so is
// empty.
TEST(RectApiTest, UnionsAndIntersectionsOverPairsOfRectangles) {
    const RECT rects[] = {{0, 0, 10, 10}, {5, 5, 20, 8}, {-4, 2, 1, 30}, {30, 30, 40, 40}, {3, 3, 3, 9}};
    for (const RECT& a : rects) {
        for (const RECT& b : rects) {
            RECT both = {};
            RECT either = {};
            const BOOL overlap = IntersectRect(&both, &a, &b);
            UnionRect(&either, &a, &b);
            for (int y = -6; y < 42; ++y) {
                for (int x = -6; x < 42; ++x) {
                    const POINT p = {x, y};
                    // A point counts only for a rectangle that is not empty, so emptiness is
                    // checked apart from PtInRect.
                    const bool inA = PtInRect(&a, p) && !IsRectEmpty(&a);
                    const bool inB = PtInRect(&b, p) && !IsRectEmpty(&b);
                    EXPECT_EQ(PtInRect(&both, p) != 0, inA && inB);
                    // The union only has to hold the points of either rectangle and may hold more.
                    // For example, {0,0,10,10} and {30,30,40,40} give {0,0,40,40}, and the point
                    // 20,20 lies in neither of them.
                    if (inA || inB) {
                        EXPECT_TRUE(PtInRect(&either, p));
                    }
                }
            }
            EXPECT_EQ(overlap != 0, !IsRectEmpty(&both));
        }
    }
}

TEST(RectApiTest, AnEmptyRectangleLeavesAUnionAsItWas) {
    const RECT a = {1, 2, 3, 4};
    const RECT empty = {50, 50, 50, 60};
    RECT out = {};
    ASSERT_TRUE(UnionRect(&out, &a, &empty));
    EXPECT_TRUE(EqualRect(&out, &a));
    ASSERT_TRUE(UnionRect(&out, &empty, &a));
    EXPECT_TRUE(EqualRect(&out, &a));
    EXPECT_FALSE(UnionRect(&out, &empty, &empty));
    EXPECT_TRUE(IsRectEmpty(&out));
}

}  // namespace
