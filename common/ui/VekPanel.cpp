/*
 * Draws a framed box once into an off-screen surface the size of its rectangle, then copies it to
 * a target DC on each Draw. Create stores the colours, the style and an optional shared panel,
 * then calls Render. Render makes the surface from the screen DC, floods it with VEK_PANEL_KEY and
 * paints one of three styles over it. Draw copies the shared panel's surface when one is set, so
 * several panels can show one rendering at their own rectangles. Blit leaves the key-coloured
 * pixels out.
 */
#include "common/ui/VekPanel.h"

#include <platform/WinUser.h>

#include "common/gfx/VekDraw.h"

namespace {

void FillWith(HDC dc, int width, int height, COLORREF colour) {
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    ::FillRect(dc, &all, brush);
    DeleteObject(brush);
}

}  // namespace

CVekPanel::CVekPanel()
    : m_style(VEK_PANEL_BEVEL),
      m_fill(0),
      m_secondFill(0),
      m_firstPen(0),
      m_secondPen(0),
      m_rect{},
      m_shared(nullptr) {}

CVekPanel::~CVekPanel() {
    m_surface.Release();
}

HRESULT CVekPanel::Create(const RECT* rect, COLORREF fill, COLORREF secondFill, COLORREF firstPen,
                          COLORREF secondPen, int style, CVekPanel* shared) {
    m_surface.Release();
    // A null rectangle becomes an empty one, so Render asks for a 0 by 0 surface.
    m_rect = rect ? *rect : RECT{};
    m_fill = fill;
    m_secondFill = secondFill;
    m_firstPen = firstPen;
    m_secondPen = secondPen;
    m_style = style;
    m_shared = shared;
    HRESULT hr = Render();
    // Any failing code from Render becomes E_ABORT; a success code passes through unchanged.
    return hr < 0 ? E_ABORT : hr;
}

HRESULT CVekPanel::Render() {
    int width = m_rect.right - m_rect.left;
    int height = m_rect.bottom - m_rect.top;
    HDC screen = GetDC(nullptr);
    HRESULT hr = m_surface.CreateWithSize(screen, width, height, FALSE, TRUE, FALSE, 0);
    if (screen)
        ReleaseDC(nullptr, screen);
    if (FAILED(hr)) {
        m_surface.Release();
        return E_ABORT;
    }
    // The key flood comes first, so pixels that no style paints stay transparent when Blit copies
    // the surface.
    FillWith(m_surface.m_dc, width, height, VEK_PANEL_KEY);
    switch (m_style) {
        case VEK_PANEL_DOUBLE_FRAME:
            RenderDoubleFrame(width, height);
            break;
        case VEK_PANEL_GRADIENT_FRAME:
            RenderGradientFrame(width, height);
            break;
        default:
            RenderBevel(width, height);
            break;
    }
    return hr;
}

void CVekPanel::RenderBevel(int width, int height) {
    HDC dc = m_surface.m_dc;
    FillWith(dc, width, height, m_fill);
    // The pen width follows the small-icon width: 16 gives 1, 32 gives 2.
    int p = GetSystemMetrics(SM_CXSMICON) / 16;
    HPEN light = CreatePen(PS_SOLID, p, m_firstPen);
    HPEN dark = CreatePen(PS_SOLID, p, m_secondPen);
    // With p = 1 on a 100 by 20 panel, the light line runs (0,19), (99,19), (99,-1) and the dark
    // one runs (0,19), (0,0), (99,0).
    const POINT bottomRight[3] = {{p - 1, height - 1}, {width - 1, height - 1}, {width - 1, p - 2}};
    const POINT topLeft[3] = {{p - 1, height - 1}, {p - 1, p - 1}, {width - 1, p - 1}};
    HGDIOBJ previous = SelectObject(dc, light);
    Polyline(dc, bottomRight, 3);
    SelectObject(dc, dark);
    Polyline(dc, topLeft, 3);
    // The DC's earlier pen is put back before both pens are deleted, so neither is still selected
    // when it goes.
    SelectObject(dc, previous);
    DeleteObject(light);
    DeleteObject(dark);
}

void CVekPanel::RenderDoubleFrame(int width, int height) {
    RECT outer{0, 0, width, height};
    DrawRectangle(m_surface.m_dc, &outer, m_fill, m_secondPen);
    RECT inner{1, 1, width - 1, height - 1};
    DrawRectangle(m_surface.m_dc, &inner, m_fill, m_firstPen);
}

void CVekPanel::RenderGradientFrame(int width, int height) {
    RenderDoubleFrame(width, height);
    // The gradient starts two pixels in from each edge, inside the two frame rectangles drawn one
    // pixel apart.
    RECT inside{2, 2, width - 2, height - 2};
    m_surface.FillGradientV(&inside, m_fill, m_secondFill, FALSE);
}

HRESULT CVekPanel::Draw(HDC dc) {
    if (!dc)
        return E_ABORT;
    CVekPanel* source = m_shared ? m_shared : this;
    source->Blit(dc, &m_rect);
    return S_OK;
}

int CVekPanel::Blit(HDC dc, const RECT* rect) {
    // Without a surface there is nothing to copy: an unrendered panel leaves the screen as it is.
    if (!dc || !rect || m_surface.IsEmpty())
        return 0;
    // The whole surface is scaled to the rectangle, so a 50 by 20 surface drawn into a 100 by 20
    // rectangle is doubled in width.
    TransparentImage(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                     m_surface.m_dc, 0, 0, m_surface.Width(), m_surface.Height(), VEK_PANEL_KEY);
    return 1;
}

HRESULT CVekPanel::ReleaseBitmap() {
    m_surface.Release();
    return S_OK;
}
