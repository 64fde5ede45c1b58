// The base of every screen: a full-screen modal dialog on the program's empty template whose whole
// picture the library paints into the shared back buffer: the skinned background, a title bar (or only
// the top strip), the content and a soft-key bar. Screens stack as nested modal loops; an animated open
// slides the new screen in from the right, and closing it with code 1 slides the one beneath back in.
#pragma once

#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"
#include "common/ui/VekWnd.h"

class CVekDlg : public CVekWnd {
  public:
    // End codes of the screens.
    static constexpr INT_PTR kEndOk = 1;
    static constexpr INT_PTR kEndCancel = 2;
    static constexpr INT_PTR kEndYes = 6;
    static constexpr INT_PTR kEndNo = 7;
    // Duration of the slides in and out.
    static constexpr double kSlideMs = 900.0;

    CVekDlg();
    ~CVekDlg() override;

    // 0 when the back buffer or the chrome is null; otherwise keeps all four, 1.
    int Init(CVekSurface* backBuffer, CVekChrome* chrome, BOOL hasTitle, BOOL hasSoftKeyBar);

    LRESULT Draw(HWND window, HDC dc, RECT* client) override;
    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnEraseBkgnd(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) override;

    // Slots 38-43. DoModal runs the screen on the program's template; 0 without back buffer, chrome or
    // instance; otherwise the end code.
    virtual INT_PTR DoModal(HWND parent, HINSTANCE instance, BOOL animate);
    // The extended style the screen's window adds to the dialog template's.
    virtual DWORD ModalExStyle() const { return 0; }
    virtual void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip);
    virtual void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip);
    // 0: the derived screen has put the picture on the display itself; Draw skips its final copy.
    virtual int DrawContent(CVekSurface* surface, RECT* client, RECT* clip);
    virtual void OnLeftSoftKey();
    virtual void OnRightSoftKey();

    // Lays out the three rectangles for a client rectangle (what OnSize does without the back buffer
    // check); a screen made a plain window may call it before its first WM_SIZE.
    void LayOut(const RECT& client);

    const RECT& GetContentRect() const { return m_contentRect; }
    const RECT& GetTitleRect() const { return m_titleRect; }
    const RECT& GetSoftKeyRect() const { return m_softKeyRect; }
    HFONT GetTitleFont() const { return m_titleFont; }
    CVekChrome* GetChrome() const { return m_chrome; }
    CVekSurface* GetBackBuffer() const { return m_backBuffer; }

  protected:
    // The soft keys' labels centred in the two halves of the bar, white with a black shadow, in the
    // title font; a null label leaves its half empty.
    void DrawSoftKeyLabels(CVekSurface* surface, LPCWSTR left, LPCWSTR right) const;

    CVekChrome* m_chrome;
    CVekSurface* m_backBuffer;
    HFONT m_titleFont;
    RECT m_contentRect;
    RECT m_titleRect;
    RECT m_softKeyRect;
    BOOL m_hasTitle;
    BOOL m_hasSoftKeyBar;
    BOOL m_slideInPending;
};
