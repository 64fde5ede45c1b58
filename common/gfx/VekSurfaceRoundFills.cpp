// The rounded gradient fills: the shape is drawn filled with a marker colour, and every row's marker
// pixels are then recoloured, so that the outline and whatever lies outside the corners keep theirs.
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekSurface.h"

namespace {

// Per channel (from x (255 - u) + to x u) >> 8.
COLORREF Mix(COLORREF from, COLORREF to, int u) {
    auto channel = [u](int a, int b) { return (a * (255 - u) + b * u) >> 8; };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

bool HasPixelAccess(const CVekSurface& surface) {
    return !surface.IsEmpty() && surface.m_pixels != nullptr &&
           (surface.BitsPerPixel() == 16 || surface.BitsPerPixel() == 24);
}

// Recolours the marker pixels of each row; colourOf(i, n) gives the colour of the row at distance i from
// the bottom of n rows.
template <typename RowColour>
void RecolourMarkedRows(CVekSurface* surface, const RECT& rect, RowColour colourOf) {
    const int n = rect.bottom - rect.top;
    for (int i = 0; i < n; ++i) {
        const int y = rect.bottom - 1 - i;
        const COLORREF colour = colourOf(i, n);
        for (int x = rect.left; x < rect.right; ++x) {
            // The marker survives both depths unchanged (RGB565 0xF83F widens back to it).
            if (surface->GetPixel(x, y) == VEK_COLOR_HOLLOW) {
                surface->SetPixel(x, y, colour);
            }
        }
    }
}

}  // namespace

HRESULT CVekSurface::FillRoundRectGradient(const RECT* rect, COLORREF pen, int cornerWidth, int cornerHeight,
                                           COLORREF top, COLORREF bottom) {
    if (rect == nullptr || !HasPixelAccess(*this)) {
        return E_INVALIDARG;
    }
    DrawRoundRect(m_dc, rect, VEK_COLOR_HOLLOW, pen, cornerWidth, cornerHeight);
    RecolourMarkedRows(this, *rect,
                       [&](int i, int n) { return Mix(top, bottom, int((1.0 - double(i) / n) * 255)); });
    return S_OK;
}

HRESULT CVekSurface::FillRoundRectTwoBand(const RECT* rect, COLORREF pen, int cornerWidth, int cornerHeight,
                                          COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4) {
    if (rect == nullptr || !HasPixelAccess(*this)) {
        return E_INVALIDARG;
    }
    DrawRoundRect(m_dc, rect, VEK_COLOR_HOLLOW, pen, cornerWidth, cornerHeight);
    RecolourMarkedRows(this, *rect, [&](int i, int n) {
        if (i <= n / 2) {
            return Mix(c3, c4, int((0.5 - double(i) / n) * 2 * 255));
        }
        return Mix(c1, c2, int((1.0 - double(i) / n) * 2 * 255));
    });
    return S_OK;
}

HRESULT CVekSurface::FillGradientDiagonal(const RECT* rect, COLORREF first, COLORREF second) {
    if (rect == nullptr || !HasPixelAccess(*this)) {
        return E_INVALIDARG;
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0) {
        return S_OK;
    }
    // One column as tall as the rectangle's width and height together; column i of the rectangle is
    // its rows i to i + height - 1.
    CVekSurface helper;
    HRESULT hr = helper.CreateWithSize(m_dc, 1, width + height, FALSE, TRUE, FALSE, BitsPerPixel());
    if (FAILED(hr)) {
        return hr;
    }
    RECT column{0, 0, 1, width + height};
    helper.FillGradientV(&column, first, second, TRUE);
    for (int i = 0; i < width; ++i) {
        BitBlt(m_dc, rect->left + i, rect->top, 1, height, helper.m_dc, 0, i, SRCCOPY);
    }
    return S_OK;
}
