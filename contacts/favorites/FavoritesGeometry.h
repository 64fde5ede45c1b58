// The favourites grid's geometry for a pane rectangle: the page-switch strip, the grid beside it, the
// number of columns and rows, the cell pitch and the cell size.
#pragma once

#include <platform/WinTypes.h>

#include <cstdint>

struct FavoritesGeometry {
    static constexpr int kMaxCells = 6;  // the matrices are 6 x 6

    RECT strip;
    RECT grid;
    int32_t columns;
    int32_t rows;
    int32_t pitch[2];
    int32_t cellWidth;
    int32_t cellHeight;

    static FavoritesGeometry Compute(const RECT& pane, BOOL landscape, BOOL hiRes);
    // The strip's thickness: 76 on a hi-res display, 38 otherwise.
    static int StripThickness(BOOL hiRes) { return hiRes ? 76 : 38; }
};
