// What the favourites pane draws: its images, the composition of a page, the tiles, the empty cells,
// the selection and the feedback while a tile is dragged.
#include <iterator>

#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekOneLineText.h"
#include "common/ui/VekColorScheme.h"
#include "contacts/favorites/FavoritesPane.h"

namespace {
const COLORREF kPaneBackground = RGB(52, 52, 52);

// A resource ID pair, one per display resolution; Get lets ImageIdFor choose between them.
struct ImageIds {
    UINT normal;
    UINT hiRes;
    UINT Get() const { return ImageIdFor(normal, hiRes); }
};
const ImageIds kCellBackground = {149, 300};
const ImageIds kCellMask = {142, 308};
const ImageIds kCellFrame = {143, 144};
const ImageIds kDragShadow = {147, 310};
const ImageIds kLabelBackground = {148, 305};
const ImageIds kKnobPortrait = {150, 301};
const ImageIds kKnobLandscape = {151, 302};
const ImageIds kTrackPortrait = {153, 303};
const ImageIds kTrackLandscape = {154, 304};
const ImageIds kAddMark = {141, 307};
const ImageIds kArrows = {138, 139};
const ImageIds kDefaultPicture = {145, 309};
// The selection ring's ID goes through GetSchemeImageId instead, so it follows the colour scheme.
const UINT kSelectionRing = 146;

}  // namespace

// The cell background, cell mask, label background and add mark must load, or E_FAIL is returned.
// The rest are loaded as they come. The ring, frame, add mark and arrows are skipped when already
// present, so a repeated call keeps them.
HRESULT CFavoritesPane::LoadImages(HWND window, HINSTANCE instance) {
    if (FAILED(m_cellBackground.Load(window, instance, kCellBackground.Get())) ||
        FAILED(m_cellMaskImage.Load(window, instance, kCellMask.Get()))) {
        return E_FAIL;
    }
    // The label mask uses the cell mask's image and is sized to the label later, apart from the
    // cell mask.
    m_labelMask.Load(window, instance, kCellMask.Get());
    if (!m_selectionRing.IsLoaded()) {
        m_selectionRing.Load(window, instance, GetSchemeImageId(kSelectionRing));
    }
    if (!m_cellFrame.IsLoaded()) {
        m_cellFrame.Load(window, instance, kCellFrame.Get());
    }
    m_dragShadow.Load(window, instance, kDragShadow.Get());
    if (FAILED(m_labelBackground.Load(window, instance, kLabelBackground.Get()))) {
        return E_FAIL;
    }
    if (m_addMark.IsEmpty() && FAILED(m_addMark.LoadImageResource(kAddMark.Get(), window, instance, TRUE))) {
        return E_FAIL;
    }
    if (m_arrows.IsEmpty()) {
        m_arrows.LoadImageResource(kArrows.Get(), window, instance, TRUE);
    }
    return S_OK;
}

// After a scheme change the ring is reloaded with the scheme's ID, then SizeImages fits it to the
// cell again.
HRESULT CFavoritesPane::ReloadSchemeImages(HWND window, HINSTANCE instance) {
    m_selectionRing.Release();
    HRESULT hr = m_selectionRing.Load(window, instance, GetSchemeImageId(kSelectionRing));
    SizeImages();
    return hr;
}

// These surfaces have the old cell or pane size. The drag image and name label are remade at the
// next press.
void CFavoritesPane::ReleaseSizedSurfaces() {
    m_dragImage.Release();
    m_nameLabel.Release();
    m_sliderSurface.Release();
}

void CFavoritesPane::SizeImages() {
    const SIZE cell = GetCellSize();
    // Before the geometry exists the cell size is zero and nothing is sized.
    if (cell.cx <= 0 || cell.cy <= 0) {
        return;
    }
    const BOOL hiRes = IsHiRes();
    const int stripWidth = m_stripRect.right - m_stripRect.left;
    const int paneHeight = m_paneRect.bottom - m_paneRect.top;
    m_cellBackground.SetSize(cell.cx, cell.cy);
    m_cellFrame.SetSize(cell.cx, cell.cy);
    m_cellMaskImage.SetSize(cell.cx, cell.cy);
    m_selectionRing.SetSize(cell.cx, cell.cy);
    m_dragShadow.SetSize(cell.cx, cell.cy);
    // Knob and track are reloaded every time because the orientation picks a different image. In
    // landscape on lo-res with a pane 300 high, the knob is 28x114 and the track 31x292.
    m_knob.Release();
    m_track.Release();
    const int thickness = hiRes ? 56 : 28;
    if (IsLandscape()) {
        m_knob.Load(m_window, m_instance, kKnobLandscape.Get());
        m_knob.SetSize(thickness, (paneHeight - 14) * 2 / 5);
        m_track.Load(m_window, m_instance, kTrackLandscape.Get());
        m_track.SetSize(hiRes ? 62 : 31, paneHeight - (hiRes ? 16 : 8));
    } else {
        const int paneWidth = m_paneRect.right - m_paneRect.left;
        m_knob.Load(m_window, m_instance, kKnobPortrait.Get());
        m_knob.SetSize((stripWidth - 14) * 2 / 5, thickness);
        m_track.Load(m_window, m_instance, kTrackPortrait.Get());
        m_track.SetSize(paneWidth - (hiRes ? 16 : 8), hiRes ? 62 : 31);
    }
}

// The mask is resized to the current cell on every call before its rendered surface is returned.
const CVekSurface* CFavoritesPane::GetCellMask() {
    const SIZE cell = GetCellSize();
    m_cellMaskImage.SetSize(cell.cx, cell.cy);
    return &m_cellMaskImage.m_rendered;
}

// The picture goes to the first tile on either page whose ticket matches. Its cell is repainted
// only when that tile is on the page shown. A picture no tile takes is deleted here.
void CFavoritesPane::OnPictureReady(DWORD ticket, CVekSurface* picture) {
    for (int page = 0; page < 2; ++page) {
        for (int i = 0; i < GetPage(page)->GetCount(); ++i) {
            CFavoriteTile* tile = TileAt(page, i);
            if (tile->TakePicture(ticket, picture)) {
                if (page == m_currentPage) {
                    InvalidateCell(tile->m_column, tile->m_row);
                }
                return;
            }
        }
    }
    DeleteContactPicture(picture);
}

// The default picture is loaded once and cached. It is kept as it is when no more than 1.25 times
// the cell each way; otherwise it is scaled so its side along the cell's longer side matches it,
// keeping the aspect. A 200x200 picture for a 96x70 cell becomes 96x96, and Draw crops its middle.
CVekSurface* CFavoritesPane::GetDefaultPicture() {
    if (!m_defaultPicture.IsEmpty()) {
        return &m_defaultPicture;
    }
    CVekSurface loaded;
    if (FAILED(loaded.LoadImageResource(kDefaultPicture.Get(), m_window, m_instance, TRUE))) {
        return nullptr;
    }
    const SIZE cell = GetCellSize();
    if (loaded.Width() * 4 <= cell.cx * 5 && loaded.Height() * 4 <= cell.cy * 5) {
        loaded.MoveTo(&m_defaultPicture);
    } else if (cell.cy > cell.cx) {
        loaded.Resize(&m_defaultPicture, loaded.Width() * cell.cy / loaded.Height(), cell.cy);
    } else {
        loaded.Resize(&m_defaultPicture, cell.cx, loaded.Height() * cell.cx / loaded.Width());
    }
    return &m_defaultPicture;
}

// Moves the grid-relative cell rectangle by the area's origin, so the same layout serves any
// target area.
RECT CFavoritesPane::TileRect(const RECT* area, int column, int row) const {
    RECT rect = GetCellRect(column, row);
    OffsetRect(&rect, area->left, area->top);
    return rect;
}

void CFavoritesPane::PaintBackground(CVekSurface* target, const RECT* area, const RECT* clip) {
    // Only the left edge of the fill is held to the area.
    RECT fill = *clip;
    if (fill.left < area->left) {
        fill.left = area->left;
    }
    target->FillRect(&fill, kPaneBackground);
}

void CFavoritesPane::PaintCellBackgrounds(CVekSurface* target, const RECT* area, const RECT* clip) {
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const int x = area->left + c * m_pitch[0] + 4;
            const int y = area->top + r * m_pitch[1] + 4;
            // The overlap test uses the background's own size, which SizeImages set to the cell.
            RECT cell = {x, y, x + m_cellBackground.Width(), y + m_cellBackground.Height()};
            if (RectsOverlap(cell, *clip)) {
                m_cellBackground.Draw(target, x, y, VEK_DRAW_BLEND);
            }
        }
    }
}

// Tiles beyond the current columns or rows, as after a resize or rotation, are taken off the
// matrix and marked -1,-1. Their matrix entry is cleared only if it still points at them.
// PlaceUnplacedItems then gives them free cells, and the layout is saved only for the page shown.
void CFavoritesPane::ReplaceOutsideTiles(int page) {
    BOOL moved = FALSE;
    Matrix& matrix = *GetMatrix(page);
    for (int i = 0; i < GetPage(page)->GetCount(); ++i) {
        CFavoriteTile* tile = TileAt(page, i);
        if (tile->m_column < m_columns && tile->m_row < m_rows) {
            continue;
        }
        if (tile->m_column >= 0 && tile->m_column < kMatrixSize && tile->m_row >= 0 &&
            tile->m_row < kMatrixSize && matrix[tile->m_row][tile->m_column] == i) {
            matrix[tile->m_row][tile->m_column] = -1;
        }
        tile->SetCell(-1, -1);
        moved = TRUE;
    }
    if (moved) {
        PlaceUnplacedItems(matrix, GetPage(page));
        if (page == m_currentPage) {
            (void)SaveFavorites(-1);  // FIXME: a failed save is not told
        }
    }
}

void CFavoritesPane::PaintPage(CVekSurface* target, const RECT* area, const RECT* clip, int skipped,
                               int page) {
    if (!RectsOverlap(*area, *clip)) {
        return;
    }
    // Runs on every paint, so the layout fits the current grid before anything is drawn.
    ReplaceOutsideTiles(page);
    const SIZE cell = GetCellSize();
    CVekSurface temporary;
    // Each tile is drawn at the origin of a cell-sized surface whose alpha comes from the cell
    // mask, then blended onto the target, so every tile takes the mask's shape. If that surface
    // cannot be made, the page is left unpainted.
    if (FAILED(temporary.CreateWithSize(target->m_dc, cell.cx, cell.cy, FALSE, TRUE, FALSE, 0))) {
        return;
    }
    temporary.SetAlphaFromMask(GetCellMask());
    const BOOL alwaysShowName = m_options != nullptr && m_options->alwaysShowName;
    for (int i = 0; i < GetPage(page)->GetCount(); ++i) {
        // The dragged tile is left out while dragging; PaintDragFeedback draws it at the pen
        // instead.
        if (i == skipped && m_inputState == kDragging) {
            continue;
        }
        CFavoriteTile* tile = TileAt(page, i);
        // Tiles with no cell (-1) are not drawn.
        if (tile->m_column < 0 || tile->m_row < 0) {
            continue;
        }
        const RECT rect = TileRect(area, tile->m_column, tile->m_row);
        if (!RectsOverlap(rect, *clip)) {
            continue;
        }
        tile->Draw(temporary.m_dc, rect.left, rect.top, rect.right, rect.bottom, GetDefaultPicture(), m_fontA,
                   TRUE, nullptr, alwaysShowName);
        target->Draw(rect.left, rect.top, cell.cx, cell.cy, &temporary, 0, 0, VEK_DRAW_BLEND, 255);
        m_cellFrame.Draw(target, rect.left, rect.top, VEK_DRAW_BLEND);
    }
    const Matrix& matrix = *GetMatrix(page);
    const int markWidth = m_addMark.Width();
    const int markHeight = m_addMark.Height();
    for (int c = 0; c < m_columns; ++c) {
        for (int r = 0; r < m_rows; ++r) {
            if (matrix[r][c] != -1 || m_addMark.IsEmpty()) {
                continue;
            }
            // The mark is centred in the cell's pitch and shifted 2 pixels. With pitch 100 and a
            // 40-wide mark it starts 32 into the column.
            const int left = area->left + c * m_pitch[0] + m_pitch[0] / 2 - markWidth / 2 + 2;
            const int top = area->top + r * m_pitch[1] + m_pitch[1] / 2 - markHeight / 2 + 2;
            RECT mark = {left, top, left + markWidth, top + markHeight};
            if (!RectsOverlap(mark, *clip)) {
                continue;
            }
            // The highlight goes behind the mark only while the pen is down on that empty cell,
            // and only on the page shown. It is moved back by half the size difference so both are
            // centred.
            if (m_penDown && c == m_selectedCell.x && r == m_selectedCell.y && page == m_currentPage &&
                m_highlightImage != nullptr && !m_highlightImage->IsEmpty()) {
                const int grow = (m_highlightImage->Width() - markWidth) / 2;
                target->Draw(left - grow, top - grow, m_highlightImage->Width(), m_highlightImage->Height(),
                             m_highlightImage, 0, 0, VEK_DRAW_BLEND, 255);
            }
            target->Draw(left, top, markWidth, markHeight, &m_addMark, 0, 0, VEK_DRAW_BLEND, 255);
        }
    }
}

void CFavoritesPane::PaintSelection(CVekSurface* target, const RECT* area, const RECT* clip) {
    if (!HasSelection()) {
        return;
    }
    const RECT rect = TileRect(area, m_selectedCell.x, m_selectedCell.y);
    if (RectsOverlap(rect, *clip)) {
        m_selectionRing.Draw(target, rect.left, rect.top, VEK_DRAW_BLEND);
    }
}

void CFavoritesPane::ComposePage(CVekSurface* target, const RECT* area, const RECT* clip, int page,
                                 int skipped, BOOL withSelection) {
    PaintBackground(target, area, clip);
    PaintCellBackgrounds(target, area, clip);
    PaintPage(target, area, clip, skipped, page);
    if (withSelection) {
        PaintSelection(target, area, clip);
    }
}

int CFavoritesPane::Paint(HDC target, const RECT* paneRect, const RECT* clip) {
    // Nothing is drawn until SetRect has made the matrices.
    if (!RectsOverlap(*paneRect, *clip) || m_personalMatrix == nullptr) {
        return 1;
    }
    // The pane buffer is made once, at the window's client size.
    if (m_paneBuffer->IsEmpty()) {
        RECT window = {};
        GetClientRect(m_window, &window);
        m_paneBuffer->Create(target, &window, FALSE, TRUE, FALSE, 0);
    }
    // Only the gathered invalid area is redrawn into the buffer before it is emptied. The
    // selection ring is left out while dragging, because PaintDragFeedback draws it on the image.
    if (!IsRectEmpty(&m_invalidRect)) {
        const RECT invalid = m_invalidRect;
        PaintBackground(m_paneBuffer, &m_paneRect, &invalid);
        PaintCellBackgrounds(m_paneBuffer, &m_gridRect, &invalid);
        PaintPage(m_paneBuffer, &m_gridRect, &invalid, m_tileUnderPen, m_currentPage);
        if (m_inputState != kDragging) {
            PaintSelection(m_paneBuffer, &m_gridRect, &invalid);
        }
        PaintSlider(m_paneBuffer, &invalid);
        SetRectEmpty(&m_invalidRect);
    }
    // The copy is held to the pane on the left and at the bottom.
    const int left = clip->left > paneRect->left ? clip->left : paneRect->left;
    const int bottom = clip->bottom < paneRect->bottom ? clip->bottom : paneRect->bottom;
    BitBlt(target, left, clip->top, clip->right - left, bottom - clip->top, m_paneBuffer->m_dc, left,
           clip->top, SRCCOPY);
    // The feedback is drawn onto the back buffer after the copy, again on every paint during a
    // drag.
    if (m_inputState == kDragging) {
        PaintDragFeedback();
    }
    // The pictures are asked for once the page has its first picture, so that none comes before it.
    for (int page = 0; page < 2; ++page) {
        for (int i = 0; i < GetPage(page)->GetCount(); ++i) {
            TileAt(page, i)->RequestPicture();
        }
    }
    return 1;
}

// The tile is drawn once at the press into a masked, cell-sized surface, so each move only blends
// it.
void CFavoritesPane::MakeDragImage(CFavoriteTile* tile) {
    m_dragImage.Release();
    const SIZE cell = GetCellSize();
    if (FAILED(m_dragImage.CreateWithSize(m_backBuffer->m_dc, cell.cx, cell.cy, FALSE, TRUE, FALSE, 0))) {
        return;
    }
    m_dragImage.SetAlphaFromMask(GetCellMask());
    const BOOL alwaysShowName = m_options != nullptr && m_options->alwaysShowName;
    tile->Draw(m_dragImage.m_dc, 0, 0, cell.cx, cell.cy, GetDefaultPicture(), m_fontA, TRUE, nullptr,
               alwaysShowName);
}

void CFavoritesPane::MakeNameLabel(CFavoriteTile* tile) {
    // Room for two names, the blank between them and the terminator.
    WCHAR text[2 * CVekPoom::kNameChars + 2] = {};
    tile->GetLabelText(text, static_cast<int>(std::size(text)));
    SIZE extent = {};
    int fit = 0;
    // The label is the text's extent plus 16x8 of padding. If the extent cannot be measured, it is
    // as wide as the grid's right edge and 20 high.
    if (GetTextExtentExPointW(m_backBuffer->m_dc, text, m_string->GetLength(text), 0, &fit, nullptr,
                              &extent)) {
        ::SetRect(&m_labelRect, 0, 0, extent.cx + 16, extent.cy + 8);
    } else {
        ::SetRect(&m_labelRect, 0, 0, m_gridRect.right, 20);
    }
    m_nameLabel.Release();
    if (FAILED(m_nameLabel.CreateWithSize(m_backBuffer->m_dc, m_labelRect.right, m_labelRect.bottom, FALSE,
                                          TRUE, FALSE, 0))) {
        return;
    }
    m_labelBackground.SetSize(m_labelRect.right, m_labelRect.bottom);
    // The label is built as a black fill with the background blended on it, alpha from the label
    // mask sized to match, and the text in VEK_COLOR_KEY in the back buffer's current font.
    DrawRectangle(m_nameLabel.m_dc, &m_labelRect, RGB(0, 0, 0), RGB(0, 0, 0));
    m_labelBackground.Draw(&m_nameLabel, 0, 0, VEK_DRAW_BLEND);
    m_labelMask.SetSize(m_labelRect.right, m_labelRect.bottom);
    m_nameLabel.SetAlphaFromMask(&m_labelMask.m_rendered);
    RECT place = m_labelRect;
    HGDIOBJ font = GetCurrentObject(m_backBuffer->m_dc, OBJ_FONT);
    DrawOneLineText(m_nameLabel.m_dc, text, &place, DT_CENTER | DT_VCENTER, static_cast<HFONT>(font),
                    VEK_COLOR_KEY, TRANSPARENT);
}

RECT CFavoritesPane::LabelPlacement(const RECT& image) const {
    const int w = m_labelRect.right - m_labelRect.left;
    const int h = m_labelRect.bottom - m_labelRect.top;
    // The label is centred 4 pixels above the image and kept inside the grid horizontally; when it
    // is wider than the grid, the left clamp wins. An image at x = 100, 96 wide, with an 80-wide
    // label gives x = 108.
    int x = image.left + (image.right - image.left) / 2 - w / 2;
    if (x < 0) {
        x = 0;
    }
    if (x + w > m_gridRect.right) {
        x = m_gridRect.right - w;
    }
    if (x < m_gridRect.left) {
        x = m_gridRect.left;
    }
    int y = image.top - h - 4;
    if (y < 0) {
        y = 0;
    }
    RECT rect = {x, y, x + w, y + h};
    return rect;
}

// Drawn in this order: the target cell tinted in the scheme colour at alpha 100, the shadow, the
// drag image, the ring around it, then the label on top.
void CFavoritesPane::PaintDragFeedback() {
    const RECT image = DragImageRect(m_dragPoint);
    const int shadowShift = IsHiRes() ? 12 : 6;
    const POINT cell = CellFromPoint(m_dragPoint.x, m_dragPoint.y);
    const RECT target = CellRectInWindow(cell.x, cell.y);
    const SIZE size = GetCellSize();
    CVekSurface tint;
    if (SUCCEEDED(tint.CreateWithSize(m_backBuffer->m_dc, size.cx, size.cy, FALSE, TRUE, FALSE, 0))) {
        tint.SetAlphaFromMask(GetCellMask());
        RECT all = {0, 0, size.cx, size.cy};
        DrawRectangle(tint.m_dc, &all, GetSchemeColor(), GetSchemeColor());
        m_backBuffer->Draw(target.left, target.top, size.cx, size.cy, &tint, 0, 0, VEK_DRAW_BLEND, 100);
    }
    m_dragShadow.Draw(m_backBuffer, image.left + shadowShift, image.top + shadowShift, VEK_DRAW_BLEND);
    if (!m_dragImage.IsEmpty()) {
        m_backBuffer->Draw(image.left, image.top, size.cx, size.cy, &m_dragImage, 0, 0, VEK_DRAW_BLEND, 255);
    }
    m_selectionRing.Draw(m_backBuffer, image.left, image.top, VEK_DRAW_BLEND);
    if (!m_nameLabel.IsEmpty()) {
        const RECT label = LabelPlacement(image);
        m_backBuffer->Draw(label.left, label.top, label.right - label.left, label.bottom - label.top,
                           &m_nameLabel, 0, 0, VEK_DRAW_BLEND, 255);
    }
}
