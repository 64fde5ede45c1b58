// The tab bar's pictures: the strip with its bands, separators, labels and icons, the highlight at the
// current tab, the work image that slides and follows the pen, and the slide itself.
#include <cmath>

#include "common/data/VekHelpers.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekTransitions.h"
#include "contacts/app/TabBarPane.h"

namespace {
// Labels are drawn in white over the grey strip and over the raised tab images.
const COLORREF kWhite = RGB(255, 255, 255);

// Smallest rectangle that holds a width by height box placed at either corner point. For a=(10,0),
// b=(50,0), width 30 and height 20 it gives {10,0,80,20}, the whole path a slide passes over.
RECT BoundsOf(POINT a, POINT b, int width, int height) {
    RECT r = {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, (a.x > b.x ? a.x : b.x) + width,
              (a.y > b.y ? a.y : b.y) + height};
    return r;
}
}  // namespace

// Always returns 1. The pane buffer is created lazily at the size of the window's client area, so
// strip coordinates are the same in the buffer and in the window. Only the invalid part is redrawn
// into the buffer, but the whole strip rectangle is copied out to the target.
int CTabBarPane::PaintStrip(HDC target, const RECT*, const RECT* clip) {
    if (!RectsOverlap(m_paneRect, *clip) || m_paneBuffer == nullptr) {
        return 1;
    }
    if (m_paneBuffer->IsEmpty()) {
        RECT window = {};
        GetClientRect(m_window, &window);
        m_paneBuffer->Create(target, &window, FALSE, TRUE, TRUE, 0);
    }
    RenderStrip();
    BitBlt(target, m_paneRect.left, m_paneRect.top, m_paneRect.right - m_paneRect.left,
           m_paneRect.bottom - m_paneRect.top, m_paneBuffer->m_dc, m_paneRect.left, m_paneRect.top, SRCCOPY);
    return 1;
}

// Fills only the span of m_invalidRect along the strip, across its full thickness, and then
// empties the invalid rect. Nothing is drawn while the rect is empty or there is no buffer. The
// strip has three bands across its thickness: a black edge of 5 percent, a dark gradient of 70
// percent and a lighter gradient for the rest. For a thickness of 60 that is 3, 42 and 15 pixels.
void CTabBarPane::RenderStrip() {
    if (IsRectEmpty(&m_invalidRect) || m_paneBuffer == nullptr || m_paneBuffer->IsEmpty()) {
        return;
    }
    CVekSurface* buffer = m_paneBuffer;
    const RECT& s = m_paneRect;
    const RECT& inv = m_invalidRect;
    const int T = StripThickness();
    const int a = static_cast<int>(T * 0.05);
    const int b = static_cast<int>(T * 0.7);
    // In landscape the black edge is on the left, away from the pane. In portrait it is at the
    // bottom, with the gradients running upward.
    if (Landscape()) {
        RECT black = {s.left, inv.top, s.left + a, inv.bottom};
        RECT dark = {s.left + a, inv.top, s.left + a + b, inv.bottom};
        RECT light = {s.left + a + b, inv.top, s.right, inv.bottom};
        buffer->FillRect(&black, RGB(0, 0, 0));
        buffer->FillGradientH(&dark, RGB(43, 43, 43), RGB(100, 100, 100), FALSE);
        buffer->FillGradientH(&light, RGB(120, 120, 120), RGB(152, 152, 152), FALSE);
    } else {
        RECT black = {inv.left, s.bottom - a, inv.right, s.bottom};
        RECT dark = {inv.left, s.bottom - a - b, inv.right, s.bottom - a};
        RECT light = {inv.left, s.top, inv.right, s.bottom - a - b};
        buffer->FillRect(&black, RGB(0, 0, 0));
        buffer->FillGradientV(&dark, RGB(100, 100, 100), RGB(43, 43, 43), FALSE);
        buffer->FillGradientV(&light, RGB(152, 152, 152), RGB(120, 120, 120), FALSE);
    }
    // Each separator position is k times L from zero, the same origin that SetRect uses for the
    // tab rectangles. Each of the first three tabs gets a light line at its start and a dark line
    // at its end. The lines stop 4 pixels short of the edge that faces the pane.
    const int L = m_tabLength;
    for (int k = 0; k < 3; ++k) {
        RECT lightLine = {};
        RECT darkLine = {};
        if (Landscape()) {
            ::SetRect(&lightLine, s.left, k * L, s.right - 4, k * L + 1);
            ::SetRect(&darkLine, s.left, (k + 1) * L - 1, s.right - 4, (k + 1) * L);
        } else {
            ::SetRect(&lightLine, k * L, s.top + 4, k * L + 1, s.bottom);
            ::SetRect(&darkLine, (k + 1) * L - 1, s.top + 4, (k + 1) * L, s.bottom);
        }
        buffer->TintRect(&lightLine, RGB(128, 128, 128), 150);
        buffer->TintRect(&darkLine, RGB(55, 55, 55), 150);
    }
    // Labels and icons are redrawn only for tabs that touch the invalid rect. The pressed tab is
    // shifted by one pixel while the pen is down. The focus ring is left off during a drag,
    // because the sliding work image carries the tab.
    if (m_window != nullptr) {
        for (int i = 0; i < kTabCount; ++i) {
            if (!RectsOverlap(m_tabRects[i], m_invalidRect)) {
                continue;
            }
            RECT label = LabelRect(i);
            if (m_penDown && i == m_pressedTab) {
                OffsetRect(&label, 1, 1);
            }
            DrawLabel(buffer, &label, i);
            DrawIcon(buffer, &label, i, m_dragging);
        }
    }
    SetRectEmpty(&m_invalidRect);
}

// Landscape trims an eighth off the top and a sixth off the bottom, so a tab 80 high keeps rows 10
// to 67. Portrait only lifts the bottom by 4.
RECT CTabBarPane::LabelRect(int tab) {
    RECT rect = m_tabRects[tab];
    if (Landscape()) {
        const int h = rect.bottom - rect.top;
        rect.top += h / 8;
        rect.bottom -= h / 6;
    } else {
        rect.bottom -= 4;
    }
    return rect;
}

void CTabBarPane::DrawLabel(CVekSurface* target, RECT* rect, int tab) {
    DrawTextEllipsis(target->m_dc, m_labels[tab], rect, DT_CENTER | DT_BOTTOM | DT_SINGLELINE, m_font, kWhite,
                     TRANSPARENT);
}

// The icon strip holds square icons of side equal to its height, one per tab in tab order, so tab
// n is taken from x = n times d. The icon is centred across the label rect and placed a twelfth of
// the way down it. The focus ring is a W by W square centred on the icon. It is drawn only for the
// selected tab while the keyboard has focus. Every ring drawn is added to m_focusRingArea, which
// OnKeyDown uses to erase it.
void CTabBarPane::DrawIcon(CVekSurface* target, const RECT* rect, int tab, int noRing) {
    if (m_iconStrip.IsEmpty()) {
        return;
    }
    const int d = m_iconStrip.Height();
    const int width = rect->right - rect->left;
    const int x = rect->left + width / 2 - d / 2;
    const int y = rect->top + (rect->bottom - rect->top) / 12;
    if (m_highlightImage != nullptr && !m_highlightImage->IsEmpty() && !noRing && m_keyboardFocus &&
        tab == m_selectedTab) {
        const int W = m_highlightImage->Width();
        const int ringX = rect->left + width / 2 - W / 2;
        const int ringY = y + d / 2 - W / 2;
        target->Draw(ringX, ringY, W, W, m_highlightImage, 0, 0, VEK_DRAW_BLEND, 255);
        RECT ring = {ringX, ringY, ringX + W, ringY + W};
        UnionRect(&m_focusRingArea, &m_focusRingArea, &ring);
    }
    target->Draw(x, y, d, d, &m_iconStrip, tab * d, 0, VEK_DRAW_BLEND, 255);
}

// Draws the raised tab of the pane the host reports as current, not of m_selectedTab, onto a
// surface outside the strip. The image is centred on the tab. With L 120 and an image 140 wide,
// portrait x is t times 120 minus 10. In portrait it starts Overhang pixels above the strip and is
// cut off at the clip bottom.
void CTabBarPane::DrawHighlight(CVekSurface* target, const RECT* reference, const RECT* clip, int flag) {
    if (target == nullptr || target->IsEmpty() || m_tabLength == 0) {
        return;
    }
    const int t = CurrentPaneTab();
    if (t < 0 || t >= kTabCount) {
        return;
    }
    const int L = m_tabLength;
    if (!Landscape()) {
        const int PW = m_portraitTabImage.Width();
        const int y = m_paneRect.top - Overhang();
        const int x = t * L - (PW - L) / 2;
        if (y < clip->bottom && !m_portraitTabImage.IsEmpty()) {
            int height = clip->bottom - y;
            if (height > m_portraitTabImage.Height()) {
                height = m_portraitTabImage.Height();
            }
            target->Draw(x, y, PW, height, &m_portraitTabImage, 0, 0, VEK_DRAW_BLEND, 255);
        }
        RECT label = LabelRect(t);
        if (label.top < clip->bottom) {
            DrawLabel(target, &label, t);
            DrawIcon(target, &label, t, 0);
        }
        return;
    }
    // Landscape uses the rightmost W columns of the image. W is the strip thickness plus the
    // overhang. With flag zero, the columns left of reference->left are skipped and the copy
    // starts skip columns further into the image.
    const int LH = m_landscapeTabImage.Height();
    const int W = StripThickness() + Overhang();
    const int y = t * L - (LH - L) / 2;
    RECT highlight = {m_paneRect.left, y, m_paneRect.left + W, y + LH};
    if (RectsOverlap(highlight, *clip) && !m_landscapeTabImage.IsEmpty()) {
        const int sourceX = m_landscapeTabImage.Width() - W;
        if (flag) {
            target->Draw(m_paneRect.left, y, W, LH, &m_landscapeTabImage, sourceX, 0, VEK_DRAW_BLEND, 255);
        } else {
            const int skip = reference->left - m_paneRect.left;
            if (skip < W) {
                target->Draw(reference->left, y, W - skip, LH, &m_landscapeTabImage, sourceX + skip, 0,
                             VEK_DRAW_BLEND, 255);
            }
        }
    }
    RECT label = LabelRect(t);
    if (label.right > reference->left) {
        DrawLabel(target, &label, t);
        DrawIcon(target, &label, t, 0);
    }
}

// Rebuilds m_workImage, the raised tab of m_selectedTab with its label and icon, which
// SlideSurface and DrawDragBand move around. It is released first, so a failed create leaves it
// empty and callers then draw nothing. The icon is drawn with its ring off.
void CTabBarPane::RenderHighlight() {
    HDC reference = m_backBuffer != nullptr ? m_backBuffer->m_dc : nullptr;
    const int tab = m_selectedTab;
    if (tab < 0 || tab >= kTabCount) {
        return;
    }
    m_workImage.Release();
    if (Landscape()) {
        const int W = StripThickness() + Overhang();
        const int LH = m_landscapeTabImage.Height();
        if (FAILED(m_workImage.CreateWithSize(reference, W, LH, FALSE, TRUE, TRUE, 0))) {
            return;
        }
        m_workImage.CreateAlpha(TRUE);
        m_workImage.Draw(0, 0, W, LH, &m_landscapeTabImage, m_landscapeTabImage.Width() - W, 0,
                         VEK_DRAW_COPY_MASK, 255);
        // The label box stops Overhang plus 2 pixels short of the image's right edge. The icon box
        // then starts 20 pixels lower in hi-res and 12 otherwise.
        RECT label = {0, 0, W - Overhang() - 2, LH - (IsHiRes() ? 20 : 16)};
        DrawLabel(&m_workImage, &label, tab);
        label.top += IsHiRes() ? 20 : 12;
        DrawIcon(&m_workImage, &label, tab, 1);
        return;
    }
    const int PW = m_portraitTabImage.Width();
    const int height = StripThickness() + Overhang();
    if (FAILED(m_workImage.CreateWithSize(reference, PW, height, FALSE, TRUE, TRUE, 0))) {
        return;
    }
    m_workImage.CreateAlpha(TRUE);
    m_workImage.Draw(0, 0, PW, height, &m_portraitTabImage, 0, 0, VEK_DRAW_COPY_MASK, 255);
    RECT label = {0, 0, PW, height - 4};
    DrawLabel(&m_workImage, &label, tab);
    label.top = (height - 4) / 6;
    DrawIcon(&m_workImage, &label, tab, 1);
}

// Draws the dragged highlight straight to the window, with no invalidation, so it follows the pen
// at once. The band covers the old and new positions plus the image's excess over one tab, split
// on both sides. With old position 100, new position 130, L 120 and an excess of 20, the band runs
// from 90 to 260. Across the strip it is the thickness plus the overhang.
void CTabBarPane::DrawDragBand(int oldPosition) {
    if (m_workImage.IsEmpty()) {
        RenderHighlight();
    }
    if (m_workImage.IsEmpty() || m_paneBuffer == nullptr || m_paneBuffer->IsEmpty()) {
        return;
    }
    const int L = m_tabLength;
    const BOOL landscape = Landscape();
    const int e = (landscape ? m_landscapeTabImage.Height() : m_portraitTabImage.Width()) - L;
    const int low = (oldPosition < m_highlightPosition ? oldPosition : m_highlightPosition) - e / 2;
    const int high = (oldPosition > m_highlightPosition ? oldPosition : m_highlightPosition) + L + e / 2;
    const int depth = GetHighlightDepth();
    RECT band = {};
    if (landscape) {
        ::SetRect(&band, m_paneRect.left, low, m_paneRect.left + depth, high);
    } else {
        ::SetRect(&band, low, m_paneRect.bottom - depth, high, m_paneRect.bottom);
    }
    CVekSurface temporary;
    if (FAILED(temporary.Create(m_paneBuffer->m_dc, &band, FALSE, TRUE, FALSE, 0))) {
        return;
    }
    const int width = band.right - band.left;
    const int height = band.bottom - band.top;
    // The band is first restored from the pane buffer. This erases the image at its old place
    // before the image is blended at the new one.
    temporary.Draw(0, 0, width, height, m_paneBuffer, band.left, band.top, VEK_DRAW_COPY, 255);
    int imageX = 0;
    int imageY = 0;
    if (landscape) {
        imageX = 0;
        imageY = m_highlightPosition - (m_landscapeTabImage.Height() - L) / 2 - band.top;
    } else {
        imageX = m_highlightPosition - (m_portraitTabImage.Width() - L) / 2 - band.left;
        imageY = m_paneRect.top - Overhang() - band.top;
    }
    temporary.Draw(imageX, imageY, m_workImage.Width(), m_workImage.Height(), &m_workImage, 0, 0,
                   VEK_DRAW_BLEND, 255);
    HDC dc = GetDC(m_window);
    BitBlt(dc, band.left, band.top, width, height, temporary.m_dc, 0, 0, SRCCOPY);
    ReleaseDC(m_window, dc);
}

// Animates image from one point to another over the background, drawing to dc. Each frame restores
// the previous box from the background, blends the image at the new box and copies only their
// union to the screen. It returns E_INVALIDARG for missing or empty inputs, a zero size or
// distance, or an image smaller than the box. It returns E_OUTOFMEMORY when the scratch surface
// cannot be made.
HRESULT CTabBarPane::SlideSurface(HDC dc, CVekSurface* background, CVekSurface* image, POINT from, POINT to,
                                  int width, int height, int distance, DWORD duration) {
    if (dc == nullptr || background == nullptr || image == nullptr || background->IsEmpty() ||
        image->IsEmpty() || width == 0 || height == 0 || distance == 0 || image->Width() < width ||
        image->Height() < height) {
        return E_INVALIDARG;
    }
    // The per-unit step times the eased progress gives the offset from the start. The scratch
    // surface covers only the bounds, so every coordinate in it is shifted by bounds.left and
    // bounds.top.
    const float stepX = static_cast<float>(to.x - from.x) / static_cast<float>(distance);
    const float stepY = static_cast<float>(to.y - from.y) / static_cast<float>(distance);
    const RECT bounds = BoundsOf(from, to, width, height);
    CVekSurface temporary;
    if (FAILED(temporary.Create(background->m_dc, &bounds, FALSE, TRUE, FALSE, 0))) {
        return E_OUTOFMEMORY;
    }
    const int boundsWidth = bounds.right - bounds.left;
    const int boundsHeight = bounds.bottom - bounds.top;
    temporary.Draw(0, 0, boundsWidth, boundsHeight, background, bounds.left, bounds.top, VEK_DRAW_COPY, 255);
    POINT previous = from;
    POINT current = from;
    auto step = [&](POINT at) {
        temporary.Draw(previous.x - bounds.left, previous.y - bounds.top, width, height, background,
                       previous.x, previous.y, VEK_DRAW_COPY, 255);
        temporary.Draw(at.x - bounds.left, at.y - bounds.top, width, height, image, 0, 0, VEK_DRAW_BLEND,
                       255);
        RECT before = {previous.x, previous.y, previous.x + width, previous.y + height};
        RECT after = {at.x, at.y, at.x + width, at.y + height};
        RECT both = {};
        UnionRect(&both, &before, &after);
        BitBlt(dc, both.left, both.top, both.right - both.left, both.bottom - both.top, temporary.m_dc,
               both.left - bounds.left, both.top - bounds.top, SRCCOPY);
        previous = at;
    };
    // The loop draws the current position before it computes the next one, so the first frame is
    // at the start point. It ends once AnimationProgress reports at least distance.
    DWORD start = GetTickCount();
    const int half = distance / 2;
    for (;;) {
        step(current);
        const int progress = AnimationProgress(&start, distance, static_cast<double>(duration));
        // Cosine ease in and out: the offset goes from 0 to 2 times half. With distance 240 and
        // progress 120, it gives 120 times (1 - cos(pi/2)), which is 120, halfway along.
        const double eased = half * (1.0 - std::cos(3.14159265358979 * progress / distance));
        current.x = from.x + static_cast<int>(eased * stepX);
        current.y = from.y + static_cast<int>(eased * stepY);
        if (progress >= distance) {
            break;
        }
    }
    // The computed last position is never drawn, and for an odd distance 2 times half falls one
    // short. This final step puts the image exactly on the target.
    if (previous.x != to.x || previous.y != to.y) {
        step(to);
    }
    return S_OK;
}
