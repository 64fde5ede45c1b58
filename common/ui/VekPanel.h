// A framed box (a number or entry field) rendered once into an off-screen surface at its size and copied
// to the screen at every paint. A plain object owned by value by its screen; it takes no input.
#pragma once

#include <platform/WinError.h>
#include <platform/WinGdi.h>

#include "common/gfx/VekSurface.h"

// The panel's own transparent colour; it differs from VEK_COLOR_KEY at 24 bits.
#define VEK_PANEL_KEY RGB(255, 0, 255)

enum VekPanelStyle {
    VEK_PANEL_BEVEL = 0,           // filled, a light edge bottom and right, a dark one top and left
    VEK_PANEL_DOUBLE_FRAME = 1,    // filled, a frame in the second pen, inside it one in the first pen
    VEK_PANEL_GRADIENT_FRAME = 2,  // the double frame around a vertical gradient fill to second fill
};

class CVekPanel {
  public:
    CVekPanel();
    virtual ~CVekPanel();
    CVekPanel(const CVekPanel&) = delete;
    CVekPanel& operator=(const CVekPanel&) = delete;

    // Releases the surface, keeps the arguments and renders at the rectangle's size (client coordinates
    // of the owner). E_ABORT when the surface cannot be made; a style outside 0-2 renders as 0.
    HRESULT Create(const RECT* rect, COLORREF fill, COLORREF secondFill, COLORREF firstPen,
                   COLORREF secondPen, int style, CVekPanel* shared);
    // Copies the shared panel's surface when one is set, else the own one, to the rectangle. 0, or
    // E_ABORT without a DC.
    HRESULT Draw(HDC dc);
    // The surface to the rectangle's corner at the rectangle's size, VEK_PANEL_KEY left out. 1, or 0
    // without a DC.
    int Blit(HDC dc, const RECT* rect);
    // Drops the surface; the owner's next paint creates the panel again (HasSurface is then false).
    HRESULT ReleaseBitmap();

    bool HasSurface() const { return !m_surface.IsEmpty(); }
    const CVekSurface& Surface() const { return m_surface; }
    const RECT& Rect() const { return m_rect; }
    int Style() const { return m_style; }

  protected:
    HRESULT Render();
    void RenderBevel(int width, int height);
    void RenderDoubleFrame(int width, int height);
    void RenderGradientFrame(int width, int height);

    CVekSurface m_surface;
    int m_style;
    COLORREF m_fill;
    COLORREF m_secondFill;
    COLORREF m_firstPen;
    COLORREF m_secondPen;
    RECT m_rect;
    CVekPanel* m_shared;
};
