// The base of the four objects that share the main window's client area: the tab bar and the three
// content panes. A pane is no window: it owns a rectangle of the main window, renders into the main
// window's buffers when asked and gets the events the main window forwards. Every forwarded event
// answers non-zero when the pane took it and 0 when the main window may offer it to the tab bar.
#pragma once

#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "common/data/VekString.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"
#include "common/ui/VekMenu.h"
#include "contacts/shared/ContactOptions.h"
#include "contacts/shared/DrawingResources.h"
#include "contacts/shared/PaneHost.h"

class CPane {
  public:
    CPane();
    CPane(const CPane&) = delete;
    CPane& operator=(const CPane&) = delete;

    // Slots 0-19, in order.
    virtual int Init(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
                     CVekChrome* chrome, ContactOptions* options);
    virtual int SetRect(int left, int top, int right, int bottom);
    virtual int Paint(HDC target, const RECT* paneRect, const RECT* clip);
    virtual int OnLButtonDown(int x, int y);
    virtual int OnLButtonUp(int x, int y);
    virtual int OnMouseMove(int x, int y);
    virtual int OnTimer(WPARAM timerId, LPARAM lParam);
    virtual int OnChar(WPARAM wParam, LPARAM lParam);
    virtual int OnKeyDown(WPARAM wParam, LPARAM lParam);
    virtual int OnKeyUp(WPARAM wParam, LPARAM lParam);
    virtual int OnActivate(WPARAM wParam, LPARAM lParam);
    virtual int OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual int OnCommand(WPARAM wParam, LPARAM lParam);
    virtual int AddMenuItems();
    virtual UINT MapDirection(int direction);
    virtual int IsLandscape();
    virtual int OnPimNotify(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void InvalidateAll();
    virtual int HasFocus();
    virtual void CancelInput(int flag);

    // Unites the rectangle with the invalid rectangle, then clips every edge to the pane.
    void AddInvalidRect(const RECT* rect);

    const RECT& GetPaneRect() const { return m_paneRect; }
    const RECT& GetInvalidRect() const { return m_invalidRect; }
    void SetMenu(CVekMenu* menu) { m_menu = menu; }
    void SetHighlightImage(CVekSurface* image) { m_highlightImage = image; }
    void SetResources(CDrawingResources* resources) { m_resources = resources; }
    void SetHost(CPaneHost* host) { m_host = host; }

  protected:
    // Derived panes are members of the main window and go with it; nothing deletes them through a CPane*.
    ~CPane() = default;

    // The fonts and icons handed down, or none for a pane on its own.
    CDrawingResources& Resources() const { return CDrawingResources::OrNone(m_resources); }
    // Whether the window's tab bar holds the keyboard highlight (the page then leaves the keys to it).
    BOOL TabBarHasFocus() const { return m_host != nullptr && m_host->TabBarHasFocus(); }

    CVekString* m_string;
    CVekChrome* m_chrome;
    CVekSurface* m_backBuffer;
    CVekSurface* m_paneBuffer;
    CVekSurface* m_highlightImage;
    ContactOptions* m_options;
    HWND m_window;
    HINSTANCE m_instance;
    RECT m_paneRect;
    RECT m_invalidRect;
    CVekMenu* m_menu;
    CDrawingResources* m_resources;
    CPaneHost* m_host;
};
