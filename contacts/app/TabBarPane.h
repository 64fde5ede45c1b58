// The strip of four tabs (Favorites, Contacts, History, Exit) along the bottom edge in portrait and the
// left edge in landscape. A highlight marks the current pane's tab; choosing a tab slides it there with a
// cosine ease and then switches the pane by posting WM_SELECTPANE. The highlight can be dragged, and the
// direction keys move a keyboard selection shown by a focus ring behind the icon.
#pragma once

#include "common/gfx/VekSurface.h"
#include "contacts/shared/Pane.h"

// Posted to the main window to show a page: wParam 0 favourites, 1 contacts, 2 history, 3 hide the window.
inline constexpr UINT WM_SELECTPANE = WM_USER + 100;

class CTabBarPane : public CPane {
  public:
    static constexpr int kTabCount = 4;
    static constexpr DWORD kFullSlideMs = 700;
    static constexpr DWORD kTapGuardMs = 300;

    CTabBarPane();
    ~CTabBarPane();

    int Init(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
             CVekChrome* chrome, ContactOptions* options, CPaneHost* host);
    int SetRect(int left, int top, int right, int bottom) override;
    int OnLButtonDown(int x, int y) override;
    int OnLButtonUp(int x, int y) override;
    int OnKeyDown(WPARAM wParam, LPARAM lParam) override;
    int HasFocus() override { return m_keyboardFocus; }
    void CancelInput(int flag) override;

    HRESULT LoadSchemeImages(HWND window, HINSTANCE instance);
    int PaintStrip(HDC target, const RECT* client, const RECT* clip);
    void DrawHighlight(CVekSurface* target, const RECT* reference, const RECT* clip, int flag);
    void SetKeyboardHighlight(int on);
    void SelectTab(int tab);
    // The page the main window shows now, whoever chose it.
    void FollowPage(int page);
    int OnDrag(POINT point);
    int GetHighlightDepth() const;

    BOOL IsDragging() const { return m_dragging; }
    // A stroke that began in the strip: the main window gives its moves and release to the tab bar.
    BOOL IsPenDown() const { return m_penDown; }
    int GetSelectedTab() const { return m_selectedTab; }
    int GetTabLength() const { return m_tabLength; }
    const RECT& GetTabRect(int tab) const { return m_tabRects[tab]; }

    static HRESULT SlideSurface(HDC dc, CVekSurface* background, CVekSurface* image, POINT from, POINT to,
                                int width, int height, int distance, DWORD duration);

  private:
    int Overhang() const;
    int DragThreshold() const;
    int Landscape() { return IsLandscape(); }
    int StripLength() const;
    int StripThickness() const;
    int Along(int x, int y) { return Landscape() ? y : x; }
    int TabAt(int x, int y) const;
    POINT ProbeFor(POINT point);
    int CurrentPaneTab() const;
    RECT LabelRect(int tab);
    RECT WidenTowardPane(RECT rect);
    void InvalidateTabs(int a, int b);
    void InvalidateInWindow(const RECT* rect);
    void RenderStrip();
    void DrawLabel(CVekSurface* target, RECT* rect, int tab);
    void DrawIcon(CVekSurface* target, const RECT* rect, int tab, int noRing);
    void RenderHighlight();
    void DrawDragBand(int oldPosition);
    void GiveFocusBack();

    int m_selectedTab;
    int m_pressedTab;
    DWORD m_tapGuard;
    int m_keyboardFocus;
    BOOL m_penDown;
    BOOL m_dragging;
    int m_highlightPosition;
    POINT m_lastPenPoint;
    POINT m_pressPoint;
    int m_grabOffset;
    CVekSurface m_workImage;
    CVekSurface m_portraitTabImage;
    CVekSurface m_landscapeTabImage;
    CVekSurface m_iconStrip;
    HFONT m_font;
    RECT m_tabRects[kTabCount];
    RECT m_focusRingArea;
    WCHAR m_labels[kTabCount][32];
    int m_tabLength;
};
