// What a pane may ask of the window it lives in: which page is current, whether the tab bar holds the
// keys, the main menu, a redraw of part of the current page, an end to the page's pen stroke, and the
// raised tab's overhang over a frame the page draws itself.
#pragma once

#include <platform/WinTypes.h>

#include "common/gfx/VekSurface.h"

class CPaneHost {
  public:
    // 0 favourites, 1 contacts, 2 history.
    virtual int GetCurrentPaneIndex() const = 0;
    virtual BOOL TabBarHasFocus() = 0;
    virtual void ShowMainMenu() = 0;
    virtual void InvalidatePaneRect(const RECT* rect) = 0;
    virtual void CancelPaneInput(int flag) = 0;
    virtual void DrawTabOverhang(CVekSurface* target, const RECT* area) = 0;

  protected:
    ~CPaneHost() = default;
};
