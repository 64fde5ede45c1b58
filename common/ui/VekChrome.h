// The suite's look, drawn once per program into off-screen surfaces and then only copied: the skinned
// background, the thin top strip of the skin, the light title bar and the dark soft-key bar.
#pragma once

#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "common/gfx/VekSurface.h"
#include "common/ui/VekColorScheme.h"

class CVekChrome {
  public:
    CVekChrome();
    ~CVekChrome();
    CVekChrome(const CVekChrome&) = delete;
    CVekChrome& operator=(const CVekChrome&) = delete;

    // Releases the four surfaces and zeroes the three rectangles.
    void Release();
    // The window whose DC and the module whose skin image the chrome uses.
    HRESULT SetWindow(HWND window, HINSTANCE instance);
    HRESULT Build();

    // Side inset of every screen's content and height of the top strip: 10 on hi-res displays, else 5.
    static int GetMargin();
    // SM_CXICON / 2 and SM_CXICON * 3 / 4.
    static int GetTitleHeight();
    static int GetBarHeight();

    HRESULT BuildBackground(HDC reference);
    HRESULT BuildTitleBar(HDC reference);
    HRESULT BuildBottomBar(HDC reference);

    // Copies the clip box of the background, taken from (clip left, clip top - yOffset).
    HRESULT DrawBackground(CVekSurface* target, const RECT* clip, const RECT* client, int yOffset);
    HRESULT DrawStrip(CVekSurface* target, const RECT* clip, const RECT* client);
    HRESULT DrawTitleBar(CVekSurface* target, const RECT* clip, const RECT* client);
    HRESULT DrawBottomBar(CVekSurface* target, const RECT* clip, const RECT* client);

    const RECT& GetTitleRect() const { return m_titleRect; }
    const RECT& GetStripRect() const { return m_stripRect; }
    const RECT& GetSoftKeyRect() const { return m_softKeyRect; }

    HWND m_window;
    HINSTANCE m_instance;
    CVekSurface m_background;
    CVekSurface m_strip;
    CVekSurface m_titleBar;
    CVekSurface m_softKeyBar;
    RECT m_titleRect;
    RECT m_stripRect;
    RECT m_softKeyRect;
};
