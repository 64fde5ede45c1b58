// What the pages, their rows and the contact screens draw with: the two text fonts, the strip of history
// icons, and the history page's list of rows with the page that owns them (the conversation screen copies
// its rows from there). The main window makes the one of the run and hands it down, so that nothing
// below the window reaches up to it.
#pragma once

#include <platform/WinGdi.h>

#include "common/gfx/VekSurface.h"
#include "common/ui/VekKineticList.h"

class CDrawingResources {
  public:
    CDrawingResources() = default;
    CDrawingResources(const CDrawingResources&) = delete;
    CDrawingResources& operator=(const CDrawingResources&) = delete;

    // The window and module the icon strip is loaded for; the strip waits for them.
    void SetWindow(HWND window, HINSTANCE instance);
    // The fonts stay the caller's.
    void SetFonts(HFONT normal, HFONT bold);
    // The list stays its owner's.
    void SetSharedList(CVekKineticList* list);
    // Draws with a strip of the caller's instead of loading one.
    void UseIconStrip(CVekSurface* strip);

    HFONT GetNormalFont() const { return m_normalFont; }
    HFONT GetBoldFont() const { return m_boldFont; }
    // The history page's rows, or null without a history page.
    CVekKineticList* GetSharedList() const { return m_sharedList; }
    // The five history icons side by side, loaded at first use; null before there is a window.
    CVekSurface* GetIconStrip();

    // What is drawn with where nothing was handed down (a pane or screen on its own): no fonts, no icons.
    static CDrawingResources& None();
    // The resources given, or None() for null.
    static CDrawingResources& OrNone(CDrawingResources* resources) {
        return resources != nullptr ? *resources : None();
    }

  private:
    HWND m_window = nullptr;
    HINSTANCE m_instance = nullptr;
    HFONT m_normalFont = nullptr;
    HFONT m_boldFont = nullptr;
    CVekKineticList* m_sharedList = nullptr;
    CVekSurface* m_givenStrip = nullptr;
    CVekSurface m_iconStrip;
};
