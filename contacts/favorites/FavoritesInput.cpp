// The favourites pane's layout, cells, pen and keys: taps add or open, presses select, moves drag tiles.
#include <initializer_list>

#include "common/data/VekHelpers.h"
#include "contacts/favorites/FavoritesPane.h"

namespace {
// A press held longer than this becomes a move even without travel, and a release sooner than this
// counts as a tap.
const DWORD kQuickMs = 700;

// Pixels the pen must travel before a press turns into a move, doubled on a hi-res display.
int Threshold() {
    return IsHiRes() ? 32 : 16;
}
}  // namespace

int CFavoritesPane::Hires() const {
    return IsHiRes() ? 1 : 0;
}

// An unchanged rectangle returns at once, so nothing is rebuilt. Otherwise the surfaces sized to
// the old cells are released first, the geometry is recomputed, and the favourites and pictures
// are loaded for the new grid.
int CFavoritesPane::SetRect(int left, int top, int right, int bottom) {
    RECT rect = {left, top, right, bottom};
    if (EqualRect(&rect, &m_paneRect)) {
        return 1;
    }
    CPane::SetRect(left, top, right, bottom);
    ReleaseSizedSurfaces();
    const FavoritesGeometry g = FavoritesGeometry::Compute(rect, IsLandscape(), IsHiRes());
    m_stripRect = g.strip;
    m_gridRect = g.grid;
    m_columns = g.columns;
    m_rows = g.rows;
    m_pitch[0] = g.pitch[0];
    m_pitch[1] = g.pitch[1];
    // The matrices are made only on the first call, with every cell set to -1, which means empty.
    // Later resizes keep them, and PaintPage moves tiles that fall outside the new grid.
    if (m_personalMatrix == nullptr) {
        m_personalMatrix = new Matrix[1];
        m_businessMatrix = new Matrix[1];
        for (int page = 0; page < 2; ++page) {
            for (auto& row : *GetMatrix(page)) {
                for (int32_t& cell : row) {
                    cell = -1;
                }
            }
        }
    }
    // -1 in either coordinate means no selection. A selection beyond the new grid is dropped
    // rather than clamped.
    if (m_selectedCell.x >= m_columns || m_selectedCell.y >= m_rows) {
        m_selectedCell = {-1, -1};
    }
    LoadFavorites();
    // Every tile of both pages names this pane as its picture client. The requests themselves go
    // out from the next Paint.
    for (int page = 0; page < 2; ++page) {
        for (int i = 0; i < GetPage(page)->GetCount(); ++i) {
            TileAt(page, i)->LoadPicture(this);
        }
    }
    SizeImages();
    // The whole pane is marked so that Paint rebuilds the pane buffer.
    m_invalidRect = m_paneRect;
    return 1;
}

SIZE CFavoritesPane::GetCellSize() const {
    const int gw = m_gridRect.right - m_gridRect.left;
    const int gh = m_gridRect.bottom - m_gridRect.top;
    // Before the first SetRect there are no columns or rows, and an empty size avoids dividing by
    // zero. Otherwise a grid 404 wide with 4 columns gives 400/4-4 = 96.
    if (m_columns <= 0 || m_rows <= 0) {
        return SIZE{0, 0};
    }
    return SIZE{(gw - 4) / m_columns - 4, (gh - 4) / m_rows - 4};
}

RECT CFavoritesPane::GetCellRect(int column, int row) const {
    RECT rect = {};
    if (column > m_columns || row > m_rows) {
        return rect;
    }
    const SIZE size = GetCellSize();
    // The rectangle is in grid coordinates: column 2 with pitch 100 starts at 204 and, with a
    // 96-wide cell, ends at 300.
    rect.left = column * m_pitch[0] + 4;
    rect.top = row * m_pitch[1] + 4;
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    return rect;
}

RECT CFavoritesPane::CellRectInWindow(int column, int row) const {
    RECT rect = GetCellRect(column, row);
    OffsetRect(&rect, m_gridRect.left, m_gridRect.top);
    return rect;
}

POINT CFavoritesPane::CellFromPoint(int x, int y) const {
    POINT cell = {0, 0};
    if (m_pitch[0] <= 0 || m_pitch[1] <= 0) {
        return cell;
    }
    // Integer division picks the cell: a point 250 right of the grid's left edge with pitch 100 is
    // column 2. Only the upper end is clamped, to the last column or row.
    cell.x = (x - m_gridRect.left) / m_pitch[0];
    cell.y = (y - m_gridRect.top) / m_pitch[1];
    if (cell.x > m_columns - 1) {
        cell.x = m_columns - 1;
    }
    if (cell.y > m_rows - 1) {
        cell.y = m_rows - 1;
    }
    return cell;
}

void CFavoritesPane::SelectCell(int column, int row) {
    // -1 is accepted as "no cell". Any other value outside the grid keeps the old selection.
    if (column >= -1 && column < m_columns && row >= -1 && row < m_rows) {
        m_selectedCell = {column, row};
    }
}

BOOL CFavoritesPane::HasSelection() const {
    return m_selectedCell.x >= 0 && m_selectedCell.x < m_columns && m_selectedCell.y >= 0 &&
           m_selectedCell.y < m_rows;
}

void CFavoritesPane::InvalidateCell(int column, int row) {
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) {
        return;
    }
    RECT cell = CellRectInWindow(column, row);
    // Dirty areas gather in m_invalidRect until Paint redraws and empties it, and the whole
    // gathered rectangle goes to the window each time.
    if (IsRectEmpty(&m_invalidRect)) {
        m_invalidRect = cell;
    } else {
        UnionRect(&m_invalidRect, &m_invalidRect, &cell);
    }
    InvalidateWindow(&m_invalidRect);
}

void CFavoritesPane::InvalidateWindow(const RECT* rect) {
    if (m_window != nullptr) {
        InvalidateRect(m_window, rect, FALSE);
    }
}

BOOL CFavoritesPane::InStrip(int x, int y) const {
    POINT point = {x, y};
    return PtInRect(&m_stripRect, point);
}

int CFavoritesPane::OnLButtonDown(int x, int y) {
    POINT point = {x, y};
    // A press outside the pane is not taken; it only repaints the selected cell.
    if (!PtInRect(&m_paneRect, point)) {
        InvalidateCell(m_selectedCell.x, m_selectedCell.y);
        return 0;
    }
    m_penDown = TRUE;
    m_penDownPoint = point;
    m_penDownTick = GetTickCount();
    // Every stroke starts as kPressed. OnMouseMove turns it into kMoved or kDragging, and
    // OnLButtonUp reads the state to tell a tap from a drag.
    m_inputState = kPressed;
    if (InStrip(x, y)) {
        PressSlider(x, y);
        return 1;
    }
    const POINT cell = CellFromPoint(x, y);
    const POINT previous = m_selectedCell;
    // Remembered so that a slow press on the cell already selected still counts as quick at
    // release.
    m_pressedOnSelected = cell.x == m_selectedCell.x && cell.y == m_selectedCell.y;
    SelectCell(cell.x, cell.y);
    m_tileUnderPen = GetSelectedTileIndex();
    InvalidateCell(m_selectedCell.x, m_selectedCell.y);
    InvalidateCell(previous.x, previous.y);
    CFavoriteTile* tile = TileAt(m_currentPage, m_tileUnderPen);
    if (m_tileUnderPen >= 0 && tile != nullptr) {
        const RECT cellRect = GetCellRect(tile->m_column, tile->m_row);
        // The grab offset is where the pen lies inside the tile's cell, so the dragged image keeps
        // that point under the pen. A pen at grid (230,120) over a cell starting at (204,104)
        // gives (26,16). The drag image and name label are made now, before any move.
        m_grabOffset = {x - m_gridRect.left - cellRect.left, y - m_gridRect.top - cellRect.top};
        m_dragPoint = point;
        MakeDragImage(tile);
        MakeNameLabel(tile);
    }
    return 1;
}

void CFavoritesPane::ClampDragPoint(int* x, int* y) const {
    const SIZE cell = GetCellSize();
    // The cell-sized image at (point minus grab offset) is kept inside the grid. With the grid's
    // left edge at 0 and an offset of 26, x = 10 becomes 26.
    if (*x - m_grabOffset.x < m_gridRect.left) {
        *x = m_gridRect.left + m_grabOffset.x;
    } else if (*x - m_grabOffset.x + cell.cx > m_gridRect.right) {
        *x = m_gridRect.right - cell.cx + m_grabOffset.x;
    }
    if (*y - m_grabOffset.y < m_gridRect.top) {
        *y = m_gridRect.top + m_grabOffset.y;
    } else if (*y - m_grabOffset.y + cell.cy > m_gridRect.bottom) {
        *y = m_gridRect.bottom - cell.cy + m_grabOffset.y;
    }
}

RECT CFavoritesPane::DragImageRect(POINT dragPoint) const {
    const SIZE cell = GetCellSize();
    RECT rect = {dragPoint.x - m_grabOffset.x, dragPoint.y - m_grabOffset.y, 0, 0};
    rect.right = rect.left + cell.cx;
    rect.bottom = rect.top + cell.cy;
    return rect;
}

void CFavoritesPane::AddDragDirt(RECT* dirty, POINT dragPoint) {
    // Adds the image, its shadow shifted by 6 (12 on hi-res), the cell under the point and the
    // name label. Called for the old and the new drag point, so both are repainted.
    const int shadow = Hires() ? 12 : 6;
    RECT image = DragImageRect(dragPoint);
    RECT shifted = image;
    OffsetRect(&shifted, shadow, shadow);
    const POINT cell = CellFromPoint(dragPoint.x, dragPoint.y);
    RECT cellRect = CellRectInWindow(cell.x, cell.y);
    RECT label = LabelPlacement(image);
    for (const RECT* part : {&image, &shifted, &cellRect, &label}) {
        UnionRect(dirty, dirty, part);
    }
}

int CFavoritesPane::OnMouseMove(int x, int y) {
    POINT point = {x, y};
    // A stroke begun here goes on outside the pane: a dragged tile stays clamped to the grid.
    if (!PtInRect(&m_paneRect, point) && !m_penDown) {
        return 0;
    }
    if (m_sliderDragged) {
        return DragSlider(x, y);
    }
    // The press becomes kMoved once it is older than kQuickMs or has travelled the threshold in
    // any direction. With a lo-res threshold of 16, dx = -16 counts and dx = 15 does not, and such
    // a move is swallowed.
    if (m_inputState == kPressed) {
        const int dx = x - m_penDownPoint.x;
        const int dy = y - m_penDownPoint.y;
        const int threshold = Threshold();
        if (GetTickCount() - m_penDownTick > kQuickMs || dx >= threshold || -dx >= threshold ||
            dy >= threshold || -dy >= threshold) {
            m_inputState = kMoved;
        } else {
            return 1;
        }
    }
    // Only a press on a tile, with the pane unlocked and the pen still down, drags. A move that
    // starts on an empty cell stays kMoved.
    if (m_inputState == kIdle || m_tileUnderPen < 0 || m_locked || !m_penDown) {
        return 1;
    }
    RECT dirty = {};
    // On the first drag move the tile's own cell is repainted, and PaintPage then leaves the tile
    // out, so the cell shows empty under the moving image.
    const BOOL first = m_inputState != kDragging;
    if (first) {
        RECT selected = CellRectInWindow(m_selectedCell.x, m_selectedCell.y);
        AddInvalidRect(&selected);
        UnionRect(&dirty, &dirty, &selected);
    }
    m_inputState = kDragging;
    AddDragDirt(&dirty, m_dragPoint);
    ClampDragPoint(&x, &y);
    m_dragPoint = {x, y};
    AddDragDirt(&dirty, m_dragPoint);
    // Marking and updating at once paints the feedback before the next move arrives.
    AddInvalidRect(&dirty);
    InvalidateWindow(&dirty);
    UpdateWindow(m_window);
    return 1;
}

int CFavoritesPane::OnLButtonUp(int x, int y) {
    POINT point = {x, y};
    const BOOL inside = PtInRect(&m_paneRect, point);
    if (!inside && !m_penDown) {
        return 0;
    }
    m_penDown = FALSE;
    // A stroke that dragged the slider, or ends over the strip, is finished by the slider code.
    if (m_sliderDragged || InStrip(x, y)) {
        return ReleaseSlider(x, y);
    }
    if (!inside) {
        // Lifted outside the pane: the stroke ends as one released over the strip does, changing nothing.
        if (m_inputState == kPressed) {
            m_inputState = kMoved;
        }
        return ReleaseSlider(x, y);
    }
    const POINT previous = m_selectedCell;
    const POINT cell = CellFromPoint(x, y);
    // Quick means released within kQuickMs, or pressed on the cell that was already selected.
    const BOOL quick = GetTickCount() - m_penDownTick < kQuickMs || m_pressedOnSelected;
    const BOOL wasDragging = m_inputState == kDragging;
    SelectCell(cell.x, cell.y);
    const int tileUnderPen = m_tileUnderPen;
    m_tileUnderPen = -1;
    const InputState state = m_inputState;
    m_inputState = kIdle;
    // On an empty cell a quick release adds a favourite, unless the stroke had already been reset
    // to kIdle.
    if (tileUnderPen < 0) {
        if (quick && state != kIdle) {
            AddFavorite();
        }
    } else {
        // The tile index is put back for MoveItemToCell and OpenTileDetails to use, and cleared
        // again after them.
        m_tileUnderPen = tileUnderPen;
        if (wasDragging && !m_locked) {
            ClampDragPoint(&x, &y);
            m_dragPoint = {x, y};
            // The tile goes to the cell under the clamped point, and the favourites are saved only
            // when MoveItemToCell reports a change.
            if (MoveItemToCell(x, y)) {
                (void)SaveFavorites(-1);  // FIXME: a failed save is not told
            }
        } else if (!wasDragging && quick) {
            OpenTileDetails();
        }
        m_tileUnderPen = -1;
        ReleaseCapture();
        m_dragImage.Release();
    }
    InvalidateCell(m_selectedCell.x, m_selectedCell.y);
    InvalidateCell(previous.x, previous.y);
    // Every release inside the pane ends with a full repaint.
    InvalidateAll();
    InvalidateWindow(nullptr);
    return 1;
}

int CFavoritesPane::OnKeyDown(WPARAM wParam, LPARAM) {
    const UINT key = static_cast<UINT>(wParam);
    const POINT previous = m_selectedCell;
    int result = 1;
    if (!HasSelection()) {
        // Without a selection only Up is taken. It selects the top-left cell in landscape and the
        // bottom-left cell in portrait. Every other key returns 0 and is left to the caller.
        if (key != VK_UP || m_columns <= 0 || m_rows <= 0) {
            return 0;
        }
        if (IsLandscape()) {
            SelectCell(0, 0);
        } else {
            SelectCell(0, m_rows - 1);
        }
    } else if (key == VK_LEFT) {
        if (m_selectedCell.x > 0) {
            SelectCell(m_selectedCell.x - 1, m_selectedCell.y);
        }
    } else if (key == VK_RIGHT) {
        if (m_selectedCell.x < m_columns - 1) {
            SelectCell(m_selectedCell.x + 1, m_selectedCell.y);
        }
    } else if (key == VK_UP) {
        if (m_selectedCell.y > 0) {
            SelectCell(m_selectedCell.x, m_selectedCell.y - 1);
        }
    } else if (key == VK_DOWN) {
        // Down from the last row returns 0, so the key is not taken.
        if (m_selectedCell.y < m_rows - 1) {
            SelectCell(m_selectedCell.x, m_selectedCell.y + 1);
        } else {
            result = 0;
        }
    } else if (key == VK_RETURN) {
        // Return opens the selected tile, or adds a favourite when the selected cell is empty.
        if (GetSelectedTileIndex() >= 0) {
            OpenTileDetails();
        } else {
            AddFavorite();
        }
    }
    if (previous.x != m_selectedCell.x || previous.y != m_selectedCell.y) {
        InvalidateCell(previous.x, previous.y);
        InvalidateCell(m_selectedCell.x, m_selectedCell.y);
    }
    return result;
}

void CFavoritesPane::CancelInput(int) {
    // The whole pane is repainted unless the stroke had turned into a move. The selected cell's
    // rectangle is taken before the selection is cleared, so it can still be marked.
    if (m_inputState != kMoved) {
        AddInvalidRect(&m_paneRect);
        InvalidateWindow(nullptr);
    }
    RECT selected = CellRectInWindow(m_selectedCell.x, m_selectedCell.y);
    if (HasSelection()) {
        AddInvalidRect(&selected);
    }
    m_selectedCell = {-1, -1};
    m_inputState = kIdle;
    InvalidateWindow(&m_invalidRect);
}

int CFavoritesPane::OnActivate(WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == WA_ACTIVE) {
        m_invalidRect = m_paneRect;
    }
    // Activation marks the whole pane for repaint; -1 is returned either way.
    return -1;
}

int CFavoritesPane::OnUserMessage(UINT, WPARAM, LPARAM) {
    return 1;
}
