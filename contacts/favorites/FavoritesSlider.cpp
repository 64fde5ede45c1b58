// The Personal/Business slider strip: its knob geometry, its picture, and the knob's drag, snap and the
// page slide that a switch runs.
#include "common/data/VekHelpers.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekTransitions.h"
#include "contacts/favorites/FavoritesPane.h"

namespace {
// Time in ms for AnimatePageChange to slide the full grid width.
const DWORD kPageSlideMs = 400;

int Clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}
}  // namespace

// Places a knob of length k = 2/5 of the usable track L inside the strip, which is inset by d so
// the knob's thickness fits. Page 0's knob sits at the start, page 1's at the end; landscape runs
// along y and portrait along x. With withOffset, m_sliderOffset moves the knob, clamped so it
// travels at most t toward the other end and never backward past its rest place.
RECT CFavoritesPane::GetSliderKnobRect(int page, BOOL withOffset) {
    RECT rect = m_stripRect;
    const BOOL hiRes = IsHiRes();
    const int offset = withOffset ? m_sliderOffset : 0;
    if (IsLandscape()) {
        const int d = ((m_stripRect.right - m_stripRect.left) - m_knob.Width()) / 2;
        const int L = (m_stripRect.bottom - m_stripRect.top) - 2 * d - (hiRes ? 5 : 1);
        const int k = 2 * L / 5;
        const int t = L - k + 1;
        InflateRect(&rect, -d, -d);
        rect.top += 1;
        if (hiRes) {
            rect.bottom -= 4;
        }
        if (page == 0) {
            rect.bottom = rect.top + k;
            OffsetRect(&rect, 0, Clamp(offset, 0, t));
        } else {
            rect.top = rect.bottom - k + 1;
            OffsetRect(&rect, 0, Clamp(offset, -t, 0));
        }
        return rect;
    }
    // Portrait example, not hi-res, with a 240x30 strip and a knob image 20 high: d = 5, L = 240 -
    // 10 + 1 = 231, k = 462 / 5 = 92 and t = 139. Page 0's knob can move right by 0..139, page 1's
    // left by 0..139.
    const int d = ((m_stripRect.bottom - m_stripRect.top) - m_knob.Height()) / 2;
    const int L = (m_stripRect.right - m_stripRect.left) - 2 * d + (hiRes ? -4 : 1);
    const int k = 2 * L / 5;
    const int t = L - k;
    InflateRect(&rect, -d, -d);
    rect.left += 1;
    rect.right += hiRes ? -3 : 2;
    if (page == 0) {
        rect.right = rect.left + k;
        OffsetRect(&rect, Clamp(offset, 0, t), 0);
    } else {
        rect.left = rect.right - k;
        OffsetRect(&rect, Clamp(offset, -t, 0), 0);
    }
    return rect;
}

// A knob drag starts only when the pen lands on the knob where it is currently drawn, and only
// while the pane is idle or just pressed. The offset restarts at 0; later moves measure it from
// m_penDownPoint.
int CFavoritesPane::PressSlider(int x, int y) {
    POINT point = {x, y};
    const RECT knob = GetSliderKnobRect(m_currentPage, m_sliderDragged);
    if ((m_inputState == kIdle || m_inputState == kPressed) && PtInRect(&knob, point)) {
        m_sliderDragged = TRUE;
        m_sliderOffset = 0;
    }
    return -1;
}

int CFavoritesPane::SliderOffsetFor(int x, int y) {
    return IsLandscape() ? y - m_penDownPoint.y : x - m_penDownPoint.x;
}

// Only the strip's area is copied from the pane buffer, so each drag frame repaints just the
// strip.
void CFavoritesPane::CopyStripToWindow() {
    HDC dc = GetDC(m_window);
    BitBlt(dc, m_stripRect.left, m_stripRect.top, m_stripRect.right - m_stripRect.left,
           m_stripRect.bottom - m_stripRect.top, m_paneBuffer->m_dc, m_stripRect.left, m_stripRect.top,
           SRCCOPY);
    ReleaseDC(m_window, dc);
}

// The offset is always updated, but the strip is redrawn only during a knob drag and only while
// the pane buffer exists.
int CFavoritesPane::DragSlider(int x, int y) {
    m_sliderOffset = SliderOffsetFor(x, y);
    if (m_sliderDragged && !m_paneBuffer->IsEmpty()) {
        PaintSlider(m_paneBuffer, &m_stripRect);
        CopyStripToWindow();
    }
    return -1;
}

// A press that became a tile move or drag just clears all drag state and repaints the whole pane.
// Otherwise a dragged knob snaps to a page by position, and a plain tap picks the page of the half
// that was tapped.
int CFavoritesPane::ReleaseSlider(int x, int y) {
    if (m_inputState == kMoved || m_inputState == kDragging) {
        m_inputState = kIdle;
        m_sliderDragged = FALSE;
        m_sliderOffset = 0;
        m_tileUnderPen = -1;
        m_dragImage.Release();
        AddInvalidRect(&m_paneRect);
        InvalidateWindow(nullptr);
        return -1;
    }
    m_inputState = kIdle;
    const int oldPage = m_currentPage;
    if (m_sliderDragged) {
        const RECT knob = GetSliderKnobRect(m_currentPage, TRUE);
        int toStart = 0;
        int toEnd = 0;
        if (IsLandscape()) {
            toStart = knob.top - m_stripRect.top;
            toEnd = m_stripRect.bottom - knob.bottom;
        } else {
            toStart = knob.left - m_stripRect.left;
            toEnd = m_stripRect.right - knob.right;
        }
        // Page 1 is chosen when the knob's gap to the strip's start is at least its gap to the
        // end, e.g. gaps 140 and 6 give page 1. A tie also gives page 1.
        const int newPage = toStart >= toEnd ? 1 : 0;
        AnimateSliderSnap(x, y, newPage);
        m_sliderDragged = FALSE;
        m_currentPage = newPage;
    } else {
        // A tap animates only when it names the other page; a tap on the current half just
        // repaints the strip below.
        const BOOL firstHalf = IsLandscape() ? y < (m_stripRect.top + m_stripRect.bottom) / 2
                                             : x < (m_stripRect.left + m_stripRect.right) / 2;
        const int newPage = firstHalf ? 0 : 1;
        if (newPage != m_currentPage) {
            AnimateSliderSnap(x, y, newPage);
            m_currentPage = newPage;
        }
    }
    m_sliderOffset = 0;
    // m_currentPage already holds the new page here, and AnimatePageChange reads it for the
    // slide's direction. The selected cell is cleared because it belonged to the old page.
    if (m_currentPage != oldPage) {
        m_selectedCell = {-1, -1};
        AddInvalidRect(&m_stripRect);
        InvalidateWindow(&m_stripRect);
        AnimatePageChange();
        InvalidateAll();
        InvalidateWindow(&m_paneRect);
    } else {
        AddInvalidRect(&m_stripRect);
        InvalidateWindow(&m_stripRect);
    }
    return -1;
}

// Moves the knob from where the pen left it to newPage's rest place and blocks until it arrives.
// Duration = distance * 400 / half the strip length + 100 ms, e.g. distance 139 on a 240 strip
// gives 139 * 400 / 120 + 100 ≈ 563 ms.
void CFavoritesPane::AnimateSliderSnap(int x, int y, int newPage) {
    m_sliderOffset = SliderOffsetFor(x, y);
    const BOOL landscape = IsLandscape();
    const RECT fromRect = GetSliderKnobRect(m_currentPage, TRUE);
    const RECT toRect = GetSliderKnobRect(newPage, FALSE);
    const int from = landscape ? fromRect.top : fromRect.left;
    const int to = landscape ? toRect.top : toRect.left;
    const int distance = to > from ? to - from : from - to;
    const int half =
        (landscape ? m_stripRect.bottom - m_stripRect.top : m_stripRect.right - m_stripRect.left) / 2;
    const float duration =
        static_cast<float>(distance) * 400.0f / static_cast<float>(half > 0 ? half : 1) + 100.0f;
    // Without a page change, the sign of to - from decides, so a knob dragged partway (page 0,
    // offset +50) steps back by 50 to offset 0.
    const int direction = newPage > m_currentPage ? 1 : newPage < m_currentPage ? -1 : (to > from ? 1 : -1);
    m_sliderDragged = TRUE;
    DWORD start = GetTickCount();
    int last = 0;
    int progress = 0;
    // Each frame adds only the progress made since the last one to the offset. With distance 0 no
    // frame is drawn.
    while (progress < distance) {
        progress = AnimationProgress(&start, distance, duration);
        m_sliderOffset += direction * (progress - last);
        last = progress;
        if (!m_paneBuffer->IsEmpty()) {
            PaintSlider(m_paneBuffer, &m_stripRect);
            CopyStripToWindow();
        }
    }
    m_sliderDragged = FALSE;
}

// Renders both pages side by side into a surface twice the grid's width, page 1 on the left and
// page 0 on the right. A grid-sized window then slides across it over kPageSlideMs, and each frame
// is blitted to the window. Nothing happens for an empty grid, a missing pane buffer or a failed
// surface.
void CFavoritesPane::AnimatePageChange() {
    const int gw = m_gridRect.right - m_gridRect.left;
    const int gh = m_gridRect.bottom - m_gridRect.top;
    if (gw <= 0 || gh <= 0 || m_paneBuffer->IsEmpty()) {
        return;
    }
    CVekSurface pages;
    if (FAILED(pages.CreateWithSize(m_paneBuffer->m_dc, 2 * gw, gh, FALSE, TRUE, FALSE, 0))) {
        return;
    }
    RECT business = {0, 0, gw, gh};
    RECT personal = {gw, 0, 2 * gw, gh};
    ComposePage(&pages, &business, &business, 1, -1, TRUE);
    ComposePage(&pages, &personal, &personal, 0, -1, TRUE);
    HDC dc = GetDC(m_window);
    DWORD start = GetTickCount();
    for (;;) {
        const int progress = AnimationProgress(&start, gw, kPageSlideMs);
        // For page 1 the source moves from gw down to 0, so page 0 leaves to the right and page 1
        // enters from the left. For page 0 the source moves from 0 up to gw.
        const int sourceX = m_currentPage == 1 ? gw - progress : progress;
        m_paneBuffer->Draw(m_gridRect.left, m_gridRect.top, gw, gh, &pages, sourceX, 0, VEK_DRAW_COPY, 255);
        if (m_host != nullptr) {
            m_host->DrawTabOverhang(m_paneBuffer, &m_gridRect);
        }
        BitBlt(dc, m_gridRect.left, m_gridRect.top, gw, gh, m_paneBuffer->m_dc, m_gridRect.left,
               m_gridRect.top, SRCCOPY);
        // The frame that reaches gw is drawn before the loop breaks, so the new page ends fully
        // shown.
        if (progress >= gw) {
            break;
        }
    }
    ReleaseDC(m_window, dc);
}

// Draws the strip's fixed background once into m_sliderSurface: two gradients, the track image
// centred, and both captions drawn twice, black and then grey offset by one pixel. PaintSlider
// calls this while the surface is empty. Nothing is drawn when the strip has no area or creation
// fails.
void CFavoritesPane::BuildSliderSurface() {
    const int w = m_stripRect.right - m_stripRect.left;
    const int h = m_stripRect.bottom - m_stripRect.top;
    if (w <= 0 || h <= 0 ||
        FAILED(m_sliderSurface.CreateWithSize(m_paneBuffer->m_dc, w, h, FALSE, TRUE, FALSE, 0))) {
        return;
    }
    const BOOL hiRes = IsHiRes();
    const int S = FavoritesGeometry::StripThickness(hiRes);
    HDC dc = m_sliderSurface.m_dc;
    if (IsLandscape()) {
        // In landscape the light gradient is a band 3/5 of the strip thickness along the right
        // edge; in portrait it is the top 22 pixels.
        const int band = 3 * S / 5;
        RECT rest = {0, 0, w - band, h};
        RECT edge = {w - band, 0, w, h};
        m_sliderSurface.FillGradientH(&rest, RGB(181, 183, 185), RGB(144, 144, 144), FALSE);
        m_sliderSurface.FillGradientH(&edge, RGB(237, 245, 248), RGB(193, 197, 199), FALSE);
    } else {
        RECT top = {0, 0, w, 22};
        RECT rest = {0, 22, w, h};
        m_sliderSurface.FillGradientV(&top, RGB(237, 245, 248), RGB(193, 197, 199), FALSE);
        m_sliderSurface.FillGradientV(&rest, RGB(181, 183, 185), RGB(144, 144, 144), FALSE);
    }
    if (m_track.Width() > 0) {
        const int left = IsLandscape() ? (w - m_track.Width() + 1) / 2 : (w - m_track.Width()) / 2;
        const int top = (h - m_track.Height()) / 2;
        m_track.Draw(&m_sliderSurface, left, top, VEK_DRAW_BLEND);
    }
    const COLORREF grey = RGB(164, 163, 159);
    const COLORREF black = RGB(0, 0, 0);
    if (IsLandscape()) {
        RECT rect = {0, h / 16, w + (hiRes ? 70 : 35), h - h / 16};
        DrawTextEllipsis(dc, m_personalCaption, &rect, DT_RIGHT | DT_SINGLELINE, m_fontC, black, TRANSPARENT);
        OffsetRect(&rect, 1, -1);
        DrawTextEllipsis(dc, m_personalCaption, &rect, DT_RIGHT | DT_SINGLELINE, m_fontC, grey, TRANSPARENT);
        rect.bottom += 6;
        rect.top = rect.bottom - (hiRes ? 100 : 50);
        if (hiRes) {
            rect.right += 1;
        }
        OffsetRect(&rect, -1, 1);
        DrawTextEllipsis(dc, m_businessCaption, &rect, DT_RIGHT | DT_SINGLELINE, m_fontC, black, TRANSPARENT);
        OffsetRect(&rect, 1, -1);
        DrawTextEllipsis(dc, m_businessCaption, &rect, DT_RIGHT | DT_SINGLELINE, m_fontC, grey, TRANSPARENT);
        return;
    }
    RECT rect = {w / 16, 0, w - w / 16, h};
    OffsetRect(&rect, 1, 1);
    DrawTextEllipsis(dc, m_personalCaption, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_fontB, black,
                     TRANSPARENT);
    DrawTextEllipsis(dc, m_businessCaption, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, m_fontB, black,
                     TRANSPARENT);
    OffsetRect(&rect, -1, -1);
    DrawTextEllipsis(dc, m_personalCaption, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_fontB, grey,
                     TRANSPARENT);
    DrawTextEllipsis(dc, m_businessCaption, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, m_fontB, grey,
                     TRANSPARENT);
}

// Paints the strip into target only when clip overlaps it. The order is the cached background, the
// knob at its current (possibly dragged) place, the current page's caption on the knob, then one
// arrow. The arrow frames sit side by side in m_arrows, each one arrow wide: 0 and 1 for landscape
// pages 0 and 1, 2 and 3 for portrait.
void CFavoritesPane::PaintSlider(CVekSurface* target, const RECT* clip) {
    if (!RectsOverlap(*clip, m_stripRect)) {
        return;
    }
    if (m_sliderSurface.IsEmpty()) {
        BuildSliderSurface();
    }
    if (!m_sliderSurface.IsEmpty()) {
        target->Draw(m_stripRect.left, m_stripRect.top, m_sliderSurface.Width(), m_sliderSurface.Height(),
                     &m_sliderSurface, 0, 0, VEK_DRAW_COPY, 255);
    }
    RECT knob = GetSliderKnobRect(m_currentPage, m_sliderDragged);
    m_knob.Draw(target, knob.left, knob.top, VEK_DRAW_BLEND);
    const COLORREF captionColour = RGB(90, 90, 90);
    const LPCWSTR caption = m_currentPage == 0 ? m_personalCaption : m_businessCaption;
    const BOOL landscape = IsLandscape();
    if (!landscape) {
        RECT rect = knob;
        if (m_currentPage == 0) {
            rect.left += 12;
            DrawTextEllipsis(target->m_dc, caption, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_fontB,
                             captionColour, TRANSPARENT);
        } else {
            rect.right -= 12;
            DrawTextEllipsis(target->m_dc, caption, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, m_fontB,
                             captionColour, TRANSPARENT);
        }
    } else {
        SIZE extent = {};
        HGDIOBJ old = SelectObject(target->m_dc, m_fontC);
        GetTextExtentPoint32W(target->m_dc, caption, m_string->GetLength(caption), &extent);
        SelectObject(target->m_dc, old);
        const int cx = extent.cx;
        const int cy = extent.cy;
        // The landscape caption box comes from the text size: page 0's starts cy below the knob's
        // top, page 1's ends cy above the knob's bottom.
        RECT rect =
            m_currentPage == 0
                ? RECT{knob.left - cx + cy, knob.top + cy, knob.right + 2 * cx, knob.bottom}
                : RECT{knob.left - cx + cy, knob.bottom - cy - cx, knob.right + 2 * cx, knob.bottom - cy};
        DrawTextEllipsis(target->m_dc, caption, &rect, DT_CENTER | DT_SINGLELINE, m_fontC, captionColour,
                         TRANSPARENT);
    }
    if (m_arrows.IsEmpty()) {
        return;
    }
    const int arrow = m_arrows.Height();
    RECT square = {};
    int frame = 0;
    if (landscape) {
        const int side = knob.right - knob.left;
        if (m_currentPage == 0) {
            square = {knob.left, knob.bottom - side, knob.right, knob.bottom};
            frame = 0;
        } else {
            square = {knob.left, knob.top, knob.right, knob.top + side};
            frame = 1;
        }
        OffsetRect(&square, 1, -1);
    } else {
        const int side = knob.bottom - knob.top;
        if (m_currentPage == 0) {
            square = {knob.right - side, knob.top, knob.right, knob.bottom};
            frame = 2;
        } else {
            square = {knob.left, knob.top, knob.left + side, knob.bottom};
            frame = 3;
        }
        OffsetRect(&square, -1, -1);
    }
    // The arrow square at the knob's far end shrinks to the arrow's size, e.g. a 30-pixel square
    // and a 16-pixel arrow give shrink 7 and a 16x16 square.
    const int shrink = ((square.right - square.left) - arrow) / 2;
    InflateRect(&square, -shrink, -shrink);
    target->Draw(square.left, square.top, arrow, arrow, &m_arrows, frame * arrow, 0, VEK_DRAW_BLEND, 255);
}
