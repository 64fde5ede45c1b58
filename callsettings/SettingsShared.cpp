/*
 * Holds one process-wide set of drawing objects: the popup menu, the row list, the row
 * backgrounds, the arrows, the chrome and the back buffer. Load gives both lists the scheme colour
 * and images, loads the row images (the hi-res ones when IsHiRes) and builds the chrome. Release
 * frees the images and empties the lists, while the object itself stays alive until the process
 * ends.
 */
#include "callsettings/SettingsShared.h"

#include "common/data/VekHelpers.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

CSettingsShared& CSettingsShared::Get() {
    // Never destroyed: the lists and surfaces live until the process ends, past the platform's own
    // objects that their destructors would need.
    static CSettingsShared* shared = new CSettingsShared();
    return *shared;
}

void CSettingsShared::Load(HWND window, HINSTANCE instance) {
    // Both lists take their images from the scheme current at this call.
    m_menu.SetTextColors(kWhite, kWhite, GetSchemeColor());
    m_menu.SetCheckImage(GetSchemeImageId(kImageListStrip));
    m_menu.SetSelectionImage(GetSchemeImageId(kImageSelectionBar));
    m_menu.SetBackgroundImage(kImageMenuFrame);
    m_menu.LoadImages(window, instance);

    m_list.SetTextColors(kWhite, kWhite, GetSchemeColor());
    m_list.SetCheckImage(GetSchemeImageId(kImageListStrip));
    m_list.LoadImages(window, instance);

    m_selectedRowBackground.Load(window, instance, GetSchemeImageId(kImageSelectedRow));
    // The normal and hi-res ids are picked by screen resolution, not by the scheme.
    m_rowBackground.Load(window, instance, IsHiRes() ? kImageRowBackgroundHiRes : kImageRowBackground);
    m_backArrow.LoadImageResource(GetSchemeImageId(kImageBackArrow), window, instance, TRUE);
    m_rowArrow.LoadImageResource(IsHiRes() ? kImageRowArrowHiRes : kImageRowArrow, window, instance, TRUE);
    // The arrow image is mirrored right after it is loaded, once per Load.
    m_rowArrow.Mirror();

    // The chrome is built against the desktop window, not against the window passed in.
    m_chrome.SetWindow(GetDesktopWindow(), instance);
    m_chrome.Build();
}

void CSettingsShared::Release() {
    m_backBuffer.Release();
    m_backArrow.Release();
    m_rowArrow.Release();
    m_chrome.Release();
    m_list.RemoveAllItems();
    m_menu.RemoveAllItems();
    m_rowBackground.Release();
    m_selectedRowBackground.Release();
}
