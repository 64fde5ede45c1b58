// The settings program's push button: a plain object owned by its screen, placed at a rectangle of the
// screen's client area. The screen forwards pen events to it and asks it to paint into its back buffer;
// a tap (pen down and up inside) posts the screen's chosen message to the screen's window. The face is
// rendered once at creation into a surface twice the button's width: normal half left, pressed right.
#pragma once

#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "common/gfx/VekSurface.h"

class CVekButton {
  public:
    // The face every button of the program uses.
    static constexpr int kStyleGlossy = 9;

    CVekButton();
    virtual ~CVekButton();
    CVekButton(const CVekButton&) = delete;
    CVekButton& operator=(const CVekButton&) = delete;

    // Pen events in the owner's client coordinates: 1 when the button took the event, else 0.
    virtual LRESULT OnLButtonDown(POINT point);
    virtual LRESULT OnLButtonUp(POINT point);
    virtual LRESULT OnMouseMove(POINT point);

    HRESULT SetColors(COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4, COLORREF c5, COLORREF c6,
                      BOOL toggle);
    HRESULT SetTextColors(COLORREF mainColour, COLORREF shadowColour, BOOL shadow);
    HRESULT SetCaption(LPCWSTR text);
    HRESULT Create(int left, int top, int right, int bottom, LPCWSTR caption, HWND owner, UINT message,
                   WPARAM wParam, int unused, int style, CVekButton* sharedFace);
    HRESULT Release();
    HRESULT Draw(HFONT font, HDC target);

    // A disabled button takes no pen and is painted greyed; disabling it also drops a press.
    void SetDisabled(BOOL disabled);
    BOOL IsDisabled() const { return m_disabled; }
    BOOL IsPressed() const { return m_pressed; }
    const RECT& GetRect() const { return m_rect; }
    const CVekSurface& GetFace() const { return m_face; }

  private:
    BOOL Contains(POINT point) const;
    void Invalidate() const;
    void RenderFace();
    void RenderGlossy(int width, int height);
    void RenderFramed(int width, int height, COLORREF normalFill, COLORREF pressedFill);
    void RenderGradient(int width, int height);
    void RenderBanded(int width, int height, double lighten);
    // The rounded, pill, nested, bevelled and two-band faces (styles 0, 3, 4, 5, 8, 10), one half.
    void RenderRounded(const RECT& half, bool pressed);
    void BlitFaceHalf(HDC target, int x, int y);
    void DrawCaption(HDC target, HFONT font, int x, int y);

    LPWSTR m_caption;
    CVekButton* m_sharedFace;
    CVekSurface m_face;
    CVekSurface* m_disabledOverlay;
    int m_style;
    BOOL m_toggle;
    BOOL m_disabled;
    BOOL m_pressed;
    COLORREF m_textColor;
    COLORREF m_shadowColor;
    BOOL m_shadow;
    UINT m_message;
    HWND m_owner;
    WPARAM m_wParam;
    RECT m_rect;
    COLORREF m_colors[6];
};
