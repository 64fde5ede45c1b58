// What every screen of Ringrules draws with: one popup menu, one list for the rows of the screen on top,
// the row backgrounds and arrows, the chrome and the back buffer. Made once for the program; the images
// are loaded at start-up (InitApplication) and released by the main screen when the program ends.
#pragma once

#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"
#include "common/ui/VekKineticList.h"
#include "common/ui/VekMenu.h"

class CSettingsShared {
  public:
    // Image ids (base ids of the scheme table, or normal / hi-res pairs).
    static constexpr UINT kImageMenuFrame = 141;
    static constexpr UINT kImageRowBackground = 142;
    static constexpr UINT kImageRowBackgroundHiRes = 143;
    static constexpr UINT kImageListStrip = 144;
    static constexpr UINT kImageSelectionBar = 146;
    static constexpr UINT kImageBackArrow = 147;
    static constexpr UINT kImageSelectedRow = 149;
    static constexpr UINT kImageRowArrow = 186;
    static constexpr UINT kImageRowArrowHiRes = 187;

    static CSettingsShared& Get();

    // Loads every image and builds the chrome against the window (the order matters for nothing but the
    // scheme: the images follow the scheme current now).
    void Load(HWND window, HINSTANCE instance);
    // Releases the images, the chrome and the items of both lists.
    void Release();

    CVekMenu m_menu;
    CVekKineticList m_list;
    CVekNineGrid m_selectedRowBackground;
    CVekNineGrid m_rowBackground;
    CVekSurface m_backArrow;
    CVekSurface m_rowArrow;
    CVekChrome m_chrome;
    CVekSurface m_backBuffer;

  private:
    CSettingsShared() = default;
};
