/*
 * Builds the suite's chrome once into off-screen surfaces and then only copies from them.
 * SetWindow must come first: Build needs the window for its DC, and the skin is only loaded when
 * both the window and the instance are set. Build releases everything and builds, in order, the
 * background with its top strip, the title bar and the soft-key bar. Each Draw method checks its
 * arguments and rebuilds its own surface when it is empty or its width differs from the client's.
 * It then does nothing when the clip misses its part's rectangle, and otherwise copies or blends
 * the surface into the target.
 */
#include "common/ui/VekChrome.h"

#include <algorithm>

#include "common/data/VekHelpers.h"
#include "common/gfx/VekNineGrid.h"

namespace {

constexpr RECT kNoRect{0, 0, 0, 0};

// A vertical gradient through the platform, first colour on the top row.
void GradientV(HDC dc, int left, int top, int right, int bottom, COLORREF first, COLORREF second) {
    // TRIVERTEX channels are 16-bit, so each 8-bit channel is shifted into the high byte: a red of
    // 119 becomes 30464, and 255 becomes 65280.
    TRIVERTEX vertices[2] = {};
    vertices[0].x = left;
    vertices[0].y = top;
    vertices[0].Red = COLOR16(GetRValue(first) << 8);
    vertices[0].Green = COLOR16(GetGValue(first) << 8);
    vertices[0].Blue = COLOR16(GetBValue(first) << 8);
    vertices[1].x = right;
    vertices[1].y = bottom;
    vertices[1].Red = COLOR16(GetRValue(second) << 8);
    vertices[1].Green = COLOR16(GetGValue(second) << 8);
    vertices[1].Blue = COLOR16(GetBValue(second) << 8);
    // Vertex 0 is the upper-left and vertex 1 the lower-right corner; GRADIENT_FILL_RECT_V runs
    // the colours from the top row to the bottom row.
    GRADIENT_RECT mesh{0, 1};
    GradientFill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

void VerticalLine(HDC dc, int x, int top, int bottom, COLORREF colour) {
    RECT line{x, top, x + 1, bottom};
    // A brush is made for each line and deleted right after the fill, so no GDI object outlives
    // the call.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

// Only the width is compared with the client's, so a change of height alone does not rebuild a
// surface.
bool NeedsBuild(const CVekSurface& surface, const RECT* client) {
    return surface.IsEmpty() || surface.Width() != client->right - client->left;
}

HRESULT FromBlit(BOOL ok) {
    return ok ? S_OK : E_FAIL;
}

}  // namespace

CVekChrome::CVekChrome()
    : m_window(nullptr),
      m_instance(nullptr),
      m_titleRect(kNoRect),
      m_stripRect(kNoRect),
      m_softKeyRect(kNoRect) {}

CVekChrome::~CVekChrome() {
    Release();
}

// Emptying the surfaces makes NeedsBuild true in each Draw method, so the next draw of a part
// rebuilds it.
void CVekChrome::Release() {
    m_background.Release();
    m_strip.Release();
    m_titleBar.Release();
    m_softKeyBar.Release();
    m_titleRect = kNoRect;
    m_stripRect = kNoRect;
    m_softKeyRect = kNoRect;
}

HRESULT CVekChrome::SetWindow(HWND window, HINSTANCE instance) {
    if (window == nullptr || instance == nullptr) {
        return E_INVALIDARG;
    }
    m_window = window;
    m_instance = instance;
    return S_OK;
}

HRESULT CVekChrome::Build() {
    if (m_window == nullptr) {
        return E_INVALIDARG;
    }
    // The results of the three builds are not passed on; Build returns S_OK whenever a window is
    // set.
    Release();
    HDC dc = GetDC(m_window);
    BuildBackground(dc);
    BuildTitleBar(dc);
    BuildBottomBar(dc);
    ReleaseDC(m_window, dc);
    return S_OK;
}

int CVekChrome::GetMargin() {
    return IsHiRes() ? 10 : 5;
}

int CVekChrome::GetTitleHeight() {
    return GetSystemMetrics(SM_CXICON) / 2;
}

int CVekChrome::GetBarHeight() {
    return GetSystemMetrics(SM_CXICON) * 3 / 4;
}

HRESULT CVekChrome::BuildBackground(HDC reference) {
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    const int margin = GetMargin();
    // The background covers the whole screen rather than the client rectangle, so DrawBackground
    // can copy any clip box from the same coordinates.
    HRESULT hr = m_background.CreateWithSize(reference, w, h, FALSE, TRUE, FALSE, -1);
    if (FAILED(hr)) {
        return hr;
    }
    m_background.CreateAlpha(FALSE);
    // On a 240-pixel-wide screen the left gradient covers columns 0-167 and the right one columns
    // 168-239, each in its own pair of greys.
    const int split = w * 7 / 10;
    GradientV(m_background.m_dc, 0, 0, split, h, RGB(102, 102, 102), RGB(0, 0, 0));
    GradientV(m_background.m_dc, split, 0, w, h, RGB(106, 106, 106), RGB(12, 12, 12));

    CVekNineGrid skin;
    // When loading or sizing the skin fails, the background keeps its plain gradients and the
    // strip below gets no skin pixels.
    bool skinned = m_window != nullptr && m_instance != nullptr &&
                   SUCCEEDED(skin.Load(m_window, m_instance, GetVekSkinImageId())) &&
                   SUCCEEDED(skin.SetSize(w, h));
    if (skinned) {
        skin.Draw(&m_background, 0, 0, VEK_DRAW_BLEND);
    }

    // The strip is margin rows high (5 or 10) across the whole screen; its pixels come from the
    // top of the rendered skin, so DrawStrip can blend them over the background.
    hr = m_strip.CreateWithSize(reference, w, margin, FALSE, TRUE, FALSE, -1);
    if (FAILED(hr)) {
        return hr;
    }
    m_strip.CreateAlpha(TRUE);
    if (skinned) {
        m_strip.Draw(0, 0, w, margin, &skin.m_rendered, 0, 0, VEK_DRAW_COPY_MASK, 255);
    }
    m_stripRect = RECT{0, 0, w, margin};
    return S_OK;
}

HRESULT CVekChrome::BuildTitleBar(HDC reference) {
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int t = GetTitleHeight();
    HRESULT hr = m_titleBar.CreateWithSize(reference, w, t, FALSE, TRUE, FALSE, -1);
    if (FAILED(hr)) {
        return hr;
    }
    // The upper third gets the lighter gradient: with t = 16, rows 0-4 are light and rows 5-15
    // darker.
    GradientV(m_titleBar.m_dc, 0, 0, w, t / 3, RGB(237, 245, 248), RGB(212, 218, 220));
    GradientV(m_titleBar.m_dc, 0, t / 3, w, t, RGB(182, 186, 188), RGB(150, 152, 152));
    m_titleRect = RECT{0, 0, w, t};
    return S_OK;
}

HRESULT CVekChrome::BuildBottomBar(HDC reference) {
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    const int icon = GetSystemMetrics(SM_CXICON);
    const int b = GetBarHeight();
    HRESULT hr = m_softKeyBar.CreateWithSize(reference, w, b, FALSE, TRUE, FALSE, -1);
    if (FAILED(hr)) {
        return hr;
    }
    // With 32-pixel icons the bar is 24 rows high and the lighter band covers rows 0-7; the
    // divider runs from row 3 to row 20, dark at w/2-1 and light at w/2.
    const int change = icon * 3 / 12;
    GradientV(m_softKeyBar.m_dc, 0, 0, w, change, RGB(152, 152, 152), RGB(120, 120, 120));
    GradientV(m_softKeyBar.m_dc, 0, change, w, b, RGB(100, 100, 100), RGB(43, 43, 43));
    const int inset = icon * 3 / 32;
    VerticalLine(m_softKeyBar.m_dc, w / 2 - 1, inset, b - inset, RGB(65, 65, 65));
    VerticalLine(m_softKeyBar.m_dc, w / 2, inset, b - inset, RGB(150, 152, 151));
    // The rectangle is in client coordinates at the screen's bottom, while the surface is drawn
    // from its own row 0.
    m_softKeyRect = RECT{0, h - b, w, h};
    return S_OK;
}

HRESULT CVekChrome::DrawBackground(CVekSurface* target, const RECT* clip, const RECT* client, int yOffset) {
    if (target == nullptr || target->IsEmpty() || clip == nullptr || client == nullptr) {
        return E_INVALIDARG;
    }
    if (NeedsBuild(m_background, client)) {
        BuildBackground(target->m_dc);
    }
    // The source is shifted up by yOffset: with yOffset 16, a clip box starting at row 16 reads
    // the background from its row 0, so the background starts below the title bar.
    return FromBlit(BitBlt(target->m_dc, clip->left, clip->top, clip->right - clip->left,
                           clip->bottom - clip->top, m_background.m_dc, clip->left, clip->top - yOffset,
                           SRCCOPY));
}

HRESULT CVekChrome::DrawStrip(CVekSurface* target, const RECT* clip, const RECT* client) {
    if (target == nullptr || target->IsEmpty() || clip == nullptr || client == nullptr) {
        return E_INVALIDARG;
    }
    if (NeedsBuild(m_strip, client)) {
        BuildBackground(target->m_dc);
    }
    if (!RectsOverlap(*clip, m_stripRect)) {
        return S_OK;
    }
    // The part is the clip box cut to the strip: a clip of {0, 3, 240, 50} against a strip of {0,
    // 0, 240, 5} gives {0, 3, 240, 5}.
    RECT part{std::max(clip->left, m_stripRect.left), std::max(clip->top, m_stripRect.top),
              std::min(clip->right, m_stripRect.right), std::min(clip->bottom, m_stripRect.bottom)};
    return target->Draw(part.left, part.top, part.right - part.left, part.bottom - part.top, &m_strip,
                        clip->left, clip->top, VEK_DRAW_BLEND, 255);
}

HRESULT CVekChrome::DrawTitleBar(CVekSurface* target, const RECT* clip, const RECT* client) {
    if (target == nullptr || target->IsEmpty() || clip == nullptr || client == nullptr) {
        return E_INVALIDARG;
    }
    if (NeedsBuild(m_titleBar, client)) {
        BuildTitleBar(target->m_dc);
    }
    if (!RectsOverlap(*clip, m_titleRect)) {
        return S_OK;
    }
    // The title bar is copied whole whenever the clip touches it, not only the clipped part.
    return FromBlit(BitBlt(target->m_dc, m_titleRect.left, m_titleRect.top,
                           m_titleRect.right - m_titleRect.left, m_titleRect.bottom - m_titleRect.top,
                           m_titleBar.m_dc, 0, 0, SRCCOPY));
}

HRESULT CVekChrome::DrawBottomBar(CVekSurface* target, const RECT* clip, const RECT* client) {
    if (target == nullptr || target->IsEmpty() || clip == nullptr || client == nullptr) {
        return E_INVALIDARG;
    }
    if (NeedsBuild(m_softKeyBar, client)) {
        BuildBottomBar(target->m_dc);
    }
    if (!RectsOverlap(*clip, m_softKeyRect)) {
        return S_OK;
    }
    // The bar surface's row 0 lands on the rectangle's top, h - b rows down the screen.
    return FromBlit(BitBlt(target->m_dc, m_softKeyRect.left, m_softKeyRect.top,
                           m_softKeyRect.right - m_softKeyRect.left, m_softKeyRect.bottom - m_softKeyRect.top,
                           m_softKeyBar.m_dc, 0, 0, SRCCOPY));
}
