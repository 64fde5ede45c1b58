// The favourites grid's geometry for the main window's pane rectangles, display by display.
#include <gtest/gtest.h>

#include "contacts/favorites/FavoritesGeometry.h"

namespace {

// One display's expected layout: the pane passed to Compute, the strip and grid rectangles the
// pane should be split into, the grid's size in cells, the step from one cell to the next along x
// and y, and the drawn cell size.
struct Case {
    const char* screen;
    RECT pane;
    BOOL landscape;
    BOOL hiRes;
    RECT strip;
    RECT grid;
    int columns, rows;
    int pitchX, pitchY;
    int cellWidth, cellHeight;
};

// clang-format off
const Case kCases[] = {
    {"240x320", {0, 0, 240, 280}, FALSE, FALSE, {0, 0, 240, 38}, {0, 38, 240, 280}, 4, 4, 59, 59, 55, 55},
    {"320x240", {52, 0, 320, 240}, TRUE, FALSE, {282, 0, 320, 240}, {52, 0, 282, 240}, 4, 4, 56, 59, 52, 55},
    {"240x400", {0, 0, 240, 360}, FALSE, FALSE, {0, 0, 240, 38}, {0, 38, 240, 360}, 4, 5, 59, 63, 55, 59},
    {"400x240", {52, 0, 400, 240}, TRUE, FALSE, {362, 0, 400, 240}, {52, 0, 362, 240}, 5, 4, 61, 59, 57, 55},
    {"480x640", {0, 0, 480, 560}, FALSE, TRUE, {0, 0, 480, 76}, {0, 76, 480, 560}, 4, 4, 119, 120, 115, 116},
    {"240x240", {0, 0, 240, 200}, FALSE, FALSE, {0, 0, 240, 38}, {0, 38, 240, 200}, 4, 3, 59, 52, 55, 48},
};
// clang-format on

bool Same(const RECT& a, const RECT& b) {
    // RECT has no equality operator, so all four edges are compared.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(FavoritesGeometryTest, TheWorkedExamples) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.screen);
        // In every row of the table the cell is 4 pixels smaller than its pitch (59 → 55, 120 →
        // 116). The strip is 38 pixels deep, or 76 on the hi-res display, and runs across the top
        // in portrait and down the right edge in landscape.
        const FavoritesGeometry g = FavoritesGeometry::Compute(c.pane, c.landscape, c.hiRes);
        EXPECT_TRUE(Same(g.strip, c.strip));
        EXPECT_TRUE(Same(g.grid, c.grid));
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.pitch[0], c.pitchX);
        EXPECT_EQ(g.pitch[1], c.pitchY);
        EXPECT_EQ(g.cellWidth, c.cellWidth);
        EXPECT_EQ(g.cellHeight, c.cellHeight);
    }
}

TEST(FavoritesGeometryTest, VeryLongPanesStayWithinTheSixBySixMatrices) {
    const RECT wide = {52, 0, 1000, 240};
    const RECT tall = {0, 0, 240, 1000};
    // A 948-pixel-wide or 1000-pixel-tall pane has room for far more cells than the table's four
    // or five in that direction, so the count stops at kMaxCells.
    EXPECT_EQ(FavoritesGeometry::Compute(wide, TRUE, FALSE).columns, FavoritesGeometry::kMaxCells);
    EXPECT_EQ(FavoritesGeometry::Compute(tall, FALSE, FALSE).rows, FavoritesGeometry::kMaxCells);
}

}  // namespace
