// The list's images and painting: items through the shared buffer, then arrows and scroll bar.
#include <new>

#include "common/gfx/VekDraw.h"
#include "common/gfx/VekNineGrid.h"
#include "common/ui/VekKineticList.h"

namespace {

// Text colours for disabled items and headers, and the colour of the separator line.
constexpr COLORREF kDisabledTextColor = RGB(125, 125, 125);
constexpr COLORREF kSeparatorColor = RGB(128, 128, 128);
constexpr COLORREF kHeaderTextColor = RGB(0, 0, 0);
constexpr UINT kItemTextFlags = DT_VCENTER | DT_NOPREFIX;
constexpr UINT kHeaderTextFlags = DT_VEK_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER;

// Indices of the square frames in the image strip: frame n starts at x = n times the strip height,
// so with 16-pixel frames the thumb starts at x 112.
enum StripFrame {
    kFrameCurrent = 0,
    kFrameCheck = 1,
    kFrameDownMore = 2,
    kFrameDownEnd = 3,
    kFrameUpMore = 4,
    kFrameUpTop = 5,
    kFrameTrack = 6,
    kFrameThumb = 7,
};

int IconSize() {
    return GetSystemMetrics(SM_CXICON);
}

// Process-wide, never freed: lists live until the program ends, and the surfaces go with it.
CVekSurface& SharedBuffer() {
    // A single buffer serves every list; it is reallocated whenever a list with a different area
    // size draws, so lists of unequal size draw in turn through fresh allocations.
    static CVekSurface* buffer = new CVekSurface();
    return *buffer;
}

CVekSurface& SharedSeparator() {
    static CVekSurface* separator = new CVekSurface();
    return *separator;
}

bool Intersects(const RECT& a, const RECT& b) {
    // Strict comparisons: rectangles that only touch at an edge do not intersect, and an empty
    // rectangle intersects nothing.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Fades the line in over its first quarter and out over its last. For width 100 the quarter is 25:
// x 0 gives 0, x 12 gives 122, x 25 to 74 give 255, x 75 gives 244 and x 99 gives 0. Widths under
// 4 are fully opaque.
BYTE SeparatorAlpha(int x, int width) {
    int quarter = width / 4;
    if (quarter == 0) {
        return 255;
    }
    if (x < quarter) {
        return BYTE(x * 255 / quarter);
    }
    if (x >= width - quarter) {
        return BYTE((width - 1 - x) * 255 / quarter);
    }
    return 255;
}

HRESULT BuildSeparator(HDC reference, int width, int height) {
    CVekSurface& line = SharedSeparator();
    // The separator is kept and rebuilt only when a separator of another size is drawn.
    if (!line.IsEmpty() && line.Width() == width && line.Height() == height) {
        return S_OK;
    }
    line.Release();
    HRESULT hr = line.CreateWithSize(reference, width, height, FALSE, TRUE, FALSE, 0);
    if (FAILED(hr)) {
        return hr;
    }
    RECT all = {0, 0, width, height};
    FillSolidRect(line.m_dc, &all, kSeparatorColor);
    // The line is filled with the colour first and then given an alpha channel, written one row at
    // a time.
    hr = line.CreateAlpha(FALSE);
    if (FAILED(hr)) {
        line.Release();
        return hr;
    }
    for (int y = 0; y < height; ++y) {
        BYTE* row = line.AlphaRow(y);
        for (int x = 0; x < width; ++x) {
            row[x] = SeparatorAlpha(x, width);
        }
    }
    return S_OK;
}

}  // namespace

HRESULT CVekKineticList::LoadImages(HWND window, HINSTANCE instance) {
    HRESULT result = S_OK;
    // Each image is loaded only when its id is set and it is not loaded yet. A failed strip is
    // released, so it stays empty and a later call tries again. The first failure is returned.
    if (m_stripImageId != 0 && m_imageStrip.IsEmpty()) {
        HRESULT hr = m_imageStrip.LoadImageResource(m_stripImageId, window, instance, TRUE);
        if (FAILED(hr)) {
            m_imageStrip.Release();
            result = hr;
        }
    }
    if (m_selectionImageId != 0 && (m_selectionBar == nullptr || !m_selectionBar->IsLoaded())) {
        if (m_selectionBar == nullptr) {
            m_selectionBar = new (std::nothrow) CVekNineGrid();
        }
        HRESULT hr = m_selectionBar != nullptr ? m_selectionBar->Load(window, instance, m_selectionImageId)
                                               : E_OUTOFMEMORY;
        if (FAILED(hr) && SUCCEEDED(result)) {
            result = hr;
        }
    }
    return result;
}

int CVekKineticList::Draw(CVekSurface* surface, RECT*, RECT* clip) {
    if (surface == nullptr || surface->IsEmpty()) {
        return 1;
    }
    RECT all = m_clientRect;
    // The rect argument is not read. Drawing covers the clip when one is given, else the whole
    // client rectangle, and the result is always 1.
    RECT* area = clip != nullptr ? clip : &all;
    if (Intersects(*area, m_clientRect)) {
        DrawItems(surface, area);
        DrawArrows(surface, area);
        DrawScrollBar(surface, area);
    }
    return 1;
}

void CVekKineticList::DrawItems(CVekSurface* target, RECT*) {
    int width = m_listArea.right - m_listArea.left;
    int height = m_listArea.bottom - m_listArea.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    CVekSurface& buffer = SharedBuffer();
    if (buffer.IsEmpty() || buffer.Width() != width || buffer.Height() != height) {
        buffer.Release();
        if (FAILED(buffer.CreateWithSize(target->m_dc, width, height, FALSE, TRUE, FALSE, 0))) {
            return;
        }
    }
    // Copies what the target already shows under the list area into the buffer, so that items are
    // drawn over the host's background; a single blit then puts the result back.
    BitBlt(buffer.m_dc, 0, 0, width, height, target->m_dc, m_listArea.left, m_listArea.top, SRCCOPY);

    int f = GetFrameSize();
    int top = 0;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        VekListItem* item = GetItem(i);
        int itemHeight = GetItemHeight(i, item);
        int itemTop = top;
        top += itemHeight;
        // Items wholly above the scroll offset are skipped. The loop ends at the first item that
        // starts below the area's bottom.
        if (itemTop + itemHeight < m_scrollOffset) {
            continue;
        }
        if (itemTop > m_scrollOffset + height) {
            break;
        }
        // Item coordinates are shifted up by the offset: with 24-pixel items and an offset of 30,
        // item 1 at 24 is drawn from -6 to 18.
        RECT rect = {0, itemTop - m_scrollOffset, width, itemTop - m_scrollOffset + itemHeight};
        BOOL selected = FALSE;
        if (i == m_selection && m_showSelection && item->type != VLIT_SEPARATOR &&
            item->type != VLIT_HEADER) {
            RECT bar = rect;
            if (HasScrollColumn()) {
                // When a scroll column is shown, the selection bar is narrowed by an eighth of the
                // icon width.
                bar.right -= IconSize() / 8;
            }
            DrawSelectedItem(&buffer, &bar, item);
            selected = TRUE;
        }
        switch (item->type) {
            case VLIT_OWNERDRAW:
            case VLIT_TEXT: {
                // The check column is one frame wide, but a mark is drawn only for checked or
                // current items.
                RECT box = {rect.left, rect.top, rect.left + f, rect.bottom};
                DrawCheckBox(&buffer, &box, item);
                RECT content = rect;
                if (item->type == VLIT_OWNERDRAW) {
                    if (m_hasCheckColumn) {
                        content.left += f;
                    }
                    // An owner-drawn item is drawn only when both the procedure and its context
                    // are set.
                    if (m_drawProc != nullptr && m_drawContext != nullptr) {
                        m_drawProc(&buffer, &content, item, selected, m_drawContext);
                    }
                } else {
                    // Text is indented by one frame when any item carries a mark, otherwise by an
                    // eighth of the icon width.
                    content.left += m_hasCheckColumn ? f : IconSize() / 8;
                    DrawText(&buffer, &content, item, selected);
                }
                break;
            }
            case VLIT_SEPARATOR:
                DrawSeparator(&buffer, &rect);
                break;
            case VLIT_HEADER:
                DrawHeader(&buffer, &rect, item);
                break;
            default:
                break;
        }
    }
    BitBlt(target->m_dc, m_listArea.left, m_listArea.top, width, height, buffer.m_dc, 0, 0, SRCCOPY);
}

void CVekKineticList::DrawFrame(CVekSurface* surface, int frame, int x, int y) {
    if (m_imageStrip.IsEmpty()) {
        return;
    }
    int f = m_imageStrip.Height();
    surface->Draw(x, y, f, f, &m_imageStrip, frame * f, 0, VEK_DRAW_BLEND, 255);
}

void CVekKineticList::DrawCheckBox(CVekSurface* surface, const RECT* rect, const VekListItem* item) {
    int frame;
    if (item->flags & VLIF_CHECKED) {
        frame = kFrameCheck;
    } else if (item->flags & VLIF_CURRENT) {
        frame = kFrameCurrent;
    } else {
        return;
    }
    int f = GetFrameSize();
    // Centres the frame vertically: a 24-pixel row with 16-pixel frames starts the frame 4 pixels
    // down.
    DrawFrame(surface, frame, rect->left, rect->top + (rect->bottom - rect->top - f) / 2);
}

void CVekKineticList::DrawText(CVekSurface* surface, RECT* rect, const VekListItem* item, BOOL selected) {
    COLORREF colour;
    // Disabled wins over current, current over selected, and selected over normal.
    if (item->flags & VLIF_DISABLED) {
        colour = kDisabledTextColor;
    } else if (item->flags & VLIF_CURRENT) {
        colour = m_currentTextColor;
    } else if (selected) {
        colour = m_selectedTextColor;
    } else {
        colour = m_normalTextColor;
    }
    DrawTextEllipsis(surface->m_dc, item->text, rect, kItemTextFlags, m_font, colour, TRANSPARENT);
}

void CVekKineticList::DrawSeparator(CVekSurface* surface, const RECT* rect) {
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    // When the separator cannot be built, the row is simply left blank.
    if (width <= 0 || height <= 0 || FAILED(BuildSeparator(surface->m_dc, width, height))) {
        return;
    }
    surface->Draw(rect->left, rect->top, width, height, &SharedSeparator(), 0, 0, VEK_DRAW_BLEND, 255);
}

void CVekKineticList::DrawHeader(CVekSurface* surface, RECT* rect, const VekListItem* item) {
    if (m_imageStrip.IsEmpty()) {
        return;
    }
    // The header background is built once, from the thumb frame copied into its own square surface
    // and split into a nine-grid; it is kept until ReleaseStrip.
    if (m_headerBackground == nullptr) {
        int f = m_imageStrip.Height();
        CVekSurface frame;
        if (FAILED(frame.CreateWithSize(m_imageStrip.m_dc, f, f, FALSE, TRUE, FALSE, 0)) ||
            FAILED(frame.Draw(0, 0, f, f, &m_imageStrip, kFrameThumb * f, 0, VEK_DRAW_COPY_MASK, 255))) {
            return;
        }
        m_headerBackground = new (std::nothrow) CVekNineGrid();
        if (m_headerBackground == nullptr) {
            return;
        }
        if (FAILED(m_headerBackground->Split(&frame))) {
            delete m_headerBackground;
            m_headerBackground = nullptr;
            return;
        }
    }
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    if (SUCCEEDED(m_headerBackground->SetSize(width, height))) {
        m_headerBackground->Draw(surface, rect->left, rect->top, VEK_DRAW_BLEND);
    }
    RECT text = *rect;
    // Header text is indented by a quarter of the icon width.
    text.left += IconSize() / 4;
    DrawTextEllipsis(surface->m_dc, item->text, &text, kHeaderTextFlags, m_font, kHeaderTextColor,
                     TRANSPARENT);
}

// The item is not used here; the selected item shows as the selection bar alone.
void CVekKineticList::DrawSelectedItem(CVekSurface* surface, RECT* rect, VekListItem*) {
    DrawSelectionBar(surface, rect);
}

void CVekKineticList::DrawSelectionBar(CVekSurface* surface, RECT* rect) {
    if (m_selectionImageId == 0) {
        return;
    }
    if (m_selectionBar == nullptr) {
        m_selectionBar = new (std::nothrow) CVekNineGrid();
        if (m_selectionBar == nullptr) {
            return;
        }
    }
    // The image is loaded here on first use if LoadImages has not loaded it, using the timer
    // window and the stored instance.
    if (!m_selectionBar->IsLoaded() &&
        FAILED(m_selectionBar->Load(m_timerWindow, m_instance, m_selectionImageId))) {
        return;
    }
    if (SUCCEEDED(m_selectionBar->SetSize(rect->right - rect->left, rect->bottom - rect->top))) {
        m_selectionBar->Draw(surface, rect->left, rect->top, VEK_DRAW_BLEND);
    }
}

void CVekKineticList::DrawArrows(CVekSurface* surface, RECT*) {
    if (!(m_style & VLS_ARROWS) || m_imageStrip.IsEmpty()) {
        return;
    }
    // The up arrow shows its top frame at offset 0. The down arrow shows the more frame while
    // content lies below the visible area.
    DrawFrame(surface, m_scrollOffset <= 0 ? kFrameUpTop : kFrameUpMore, m_upArrowRect.left,
              m_upArrowRect.top);
    BOOL more = m_scrollOffset + GetListHeight() < GetTotalHeight();
    DrawFrame(surface, more ? kFrameDownMore : kFrameDownEnd, m_downArrowRect.left, m_downArrowRect.top);
}

void CVekKineticList::DrawScrollBar(CVekSurface* surface, RECT* clip) {
    int total = GetTotalHeight();
    int listHeight = GetListHeight();
    // Without the style, items, content taller than the list, or a strip, no bar is drawn and the
    // thumb rectangle is cleared.
    if (!(m_style & VLS_SCROLLBAR) || m_items.GetCount() == 0 || total <= listHeight ||
        m_imageStrip.IsEmpty()) {
        m_thumbRect = {};
        return;
    }
    int f = m_imageStrip.Height();
    int trackTop = m_upArrowRect.bottom;
    int trackBottom = m_downArrowRect.top;
    // The thumb travels the track less its own height, in proportion to the offset. For a track
    // from 8 to 312, f = 8, a total of 500, a 312-pixel list and an offset of 94: 296 * 94 / 188 =
    // 148, so the thumb top is 156.
    int thumbTop = trackTop + (trackBottom - trackTop - f) * m_scrollOffset / (total - listHeight);
    m_thumbRect = {m_upArrowRect.left, thumbTop, m_upArrowRect.right, thumbTop + f};
    // The track is tiled with frame-high pieces and the last one is cut to fit. Tiles outside the
    // clip are skipped.
    for (int y = trackTop; y < trackBottom; y += f) {
        int tileHeight = y + f <= trackBottom ? f : trackBottom - y;
        RECT tile = {m_upArrowRect.left, y, m_upArrowRect.left + f, y + tileHeight};
        if (clip == nullptr || Intersects(tile, *clip)) {
            surface->Draw(tile.left, tile.top, f, tileHeight, &m_imageStrip, kFrameTrack * f, 0,
                          VEK_DRAW_BLEND, 255);
        }
    }
    DrawFrame(surface, kFrameThumb, m_thumbRect.left, m_thumbRect.top);
}
