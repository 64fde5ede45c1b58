// Callwarden's main window: full screen and hidden for the whole run. It receives the call server's
// registry notifications and hands every one of them to the incoming-call window.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "callwarden/CheekGuard.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"
#include "common/ui/VekWnd.h"

inline constexpr UINT kQuitCommand = 32771;

class CCallwardenWnd : public CVekWnd {
  public:
    CCallwardenWnd() = default;
    ~CCallwardenWnd() override = default;

    LRESULT Draw(HWND window, HDC dc, RECT* client) override;
    LRESULT OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;

    CCheekGuard& GetCheekGuard() { return m_cheekGuard; }

  private:
    CCheekGuard m_cheekGuard;
    // The incoming-call and post-call screens draw with these.
    CVekChrome m_chrome;
    CVekSurface m_backBuffer;
};

// Builds the main window, runs the message loop and returns the quit message's wParam (0 when the window
// could not be made).
int RunCallwarden(HINSTANCE instance);
