/*
 * Splits a pane into a page-switch strip and a grid, and sizes the grid's cells. The strip,
 * StripThickness wide, runs down the right edge in landscape and across the top in portrait, and
 * the grid takes the rest. One side of the grid gets 4 cells, and the other gets as many as keep
 * the cells close to square, clamped to 1..kMaxCells. A 4-pixel border and a 4-pixel gap per cell
 * come off the cell size.
 */
#include "contacts/favorites/FavoritesGeometry.h"

#include <algorithm>

FavoritesGeometry FavoritesGeometry::Compute(const RECT& pane, BOOL landscape, BOOL hiRes) {
    FavoritesGeometry g = {};
    const int S = StripThickness(hiRes);
    const int paneWidth = pane.right - pane.left;
    const int paneHeight = pane.bottom - pane.top;
    if (landscape) {
        g.strip = {pane.right - S, 0, pane.right, paneHeight};
        g.grid = {pane.left, pane.top, pane.right - S, pane.bottom};
    } else {
        g.strip = {0, 0, paneWidth, S};
        g.grid = {pane.left, S, pane.right, pane.bottom};
    }
    const int gw = g.grid.right - g.grid.left;
    const int gh = g.grid.bottom - g.grid.top;
    // A grid too small for the border gets one cell with pitch 1, so the pitch never reaches 0 for
    // callers dividing by it.
    if (gw <= 4 || gh <= 4) {
        g.columns = g.rows = 1;
        g.pitch[0] = g.pitch[1] = 1;
        return g;
    }
    const int m = (std::min(gw, gh) - 4) / 4;
    if (landscape) {
        g.rows = 4;
        // Example: a landscape grid of 600x300 gives 4*600/300+0.5 = 8.5, so 8 columns, clamped to
        // 6. The pitch is then (596/6, 74) = (99, 74) and the cell is 95x70.
        g.columns = static_cast<int32_t>(4.0f * static_cast<float>(gw) / static_cast<float>(gh) + 0.5f);
    } else {
        g.columns = 4;
        g.rows = static_cast<int32_t>(4.0f * static_cast<float>(gh) / static_cast<float>(gw) + 0.5f);
    }
    // Very wide or tall panes would ask for more cells than the matrices hold.
    g.columns = std::clamp(g.columns, 1, kMaxCells);
    g.rows = std::clamp(g.rows, 1, kMaxCells);
    if (landscape) {
        if (gw < gh) {
            g.pitch[0] = m;
            g.pitch[1] = (gh - 4) / 4;
        } else {
            g.pitch[0] = (gw - 4) / g.columns;
            g.pitch[1] = m;
        }
    } else {
        if (gw < gh) {
            g.pitch[0] = m;
            g.pitch[1] = (gh - 4) / g.rows;
        } else {
            g.pitch[0] = (gw - 4) / 4;
            g.pitch[1] = 4 * m / g.rows;
        }
    }
    g.cellWidth = (gw - 4) / g.columns - 4;
    g.cellHeight = (gh - 4) / g.rows - 4;
    return g;
}
