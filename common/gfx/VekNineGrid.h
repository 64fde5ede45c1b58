// A skin image drawn at any size without distorting its corners: cut once into four corners, four
// one-pixel edges and a one-pixel centre (by halves), and composed into a cached picture that is
// rebuilt only when the size changes.
#pragma once

#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "common/gfx/VekSurface.h"

class CVekNineGrid {
  public:
    CVekNineGrid();
    virtual ~CVekNineGrid();
    CVekNineGrid(const CVekNineGrid&) = delete;
    CVekNineGrid& operator=(const CVekNineGrid&) = delete;

    HRESULT Release();
    // Loads the image resource (keeping its pixels) and cuts it.
    HRESULT Load(HWND window, HINSTANCE module, UINT resourceId);
    HRESULT Split(CVekSurface* source);
    // Renders again only when the size differs from the current rendering.
    HRESULT SetSize(int width, int height);
    HRESULT Render(int width, int height);
    HRESULT Draw(CVekSurface* target, int x, int y, VekDrawMode mode);

    // True once the nine pieces are there (after a successful Load or Split).
    bool IsLoaded() const { return !m_center.IsEmpty(); }
    int Width() const { return m_rendered.Width(); }
    int Height() const { return m_rendered.Height(); }

    // Callers read the rendered picture's size and DC directly; the pieces are in member order.
    CVekSurface m_rendered;
    CVekSurface m_topLeft;
    CVekSurface m_top;
    CVekSurface m_topRight;
    CVekSurface m_right;
    CVekSurface m_bottomRight;
    CVekSurface m_bottom;
    CVekSurface m_bottomLeft;
    CVekSurface m_left;
    CVekSurface m_center;
};
