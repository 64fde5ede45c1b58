// Zonefinder's one screen: an on-screen keypad to type an area or country code (or a list to pick one
// from), the lookup that spins the globe to the place, the result with the place's facts and local time,
// and the About text over the dimmed keypad.
#pragma once

#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "codelookup/ZonefinderLayout.h"
#include "common/data/LocationTable.h"
#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekDlg.h"
#include "common/ui/VekMenu.h"
#include "common/ui/VekPanel.h"

class CDlgZonefinder : public CVekDlg {
  public:
    // Modes.
    static constexpr int kModeSearch = 0;
    static constexpr int kModeResult = 1;
    static constexpr int kModeAbout = 2;
    // Lists.
    static constexpr int kListArea = 0;
    static constexpr int kListCountry = 1;

    // Commands: entry i of the current list is kCommandListFirst + i.
    static constexpr UINT kCommandListFirst = 1424;
    static constexpr int kListCommandCount = 500;
    static constexpr UINT kCommandQuit = 32771;
    static constexpr UINT kCommandHelp = 32772;
    static constexpr UINT kCommandAbout = 32773;

    // Timers on the screen's window.
    static constexpr UINT_PTR kTimerSpin = 1;
    static constexpr UINT kSpinMs = 33;
    static constexpr UINT_PTR kTimerUnknown = 8;
    static constexpr UINT kUnknownMs = 2500;

    static constexpr int kGlobeFrames = 31;
    static constexpr int kEntryChars = 32;
    static constexpr int kDigitKeys = ZonefinderLayout::kDigitKeys;
    // Pressed flags: the digit keys by digit, then these two.
    static constexpr int kPressedClear = 10;
    static constexpr int kPressedLocate = 11;
    static constexpr int kPressedCount = 12;
    // A closed popup menu keeps the screen from taking pen releases this long.
    static constexpr DWORD kMenuQuietMs = 1000;
    static constexpr DWORD kKeyFlashMs = 50;

    // Images (normal-resolution id / hi-res id).
    static constexpr UINT kImagePanel = 135;
    static constexpr UINT kImagePanelHiRes = 136;
    static constexpr UINT kImageButton = 132;
    static constexpr UINT kImageButtonHiRes = 133;
    static constexpr UINT kImagePressed = 110;
    static constexpr UINT kImagePressedHiRes = 111;
    static constexpr UINT kImageSchemeStrip = 144;
    static constexpr UINT kImageSelectionBar = 146;
    static constexpr UINT kImageGlobe = 131;
    static constexpr UINT kImageMenuFrame = 137;

    CDlgZonefinder();
    ~CDlgZonefinder() override;

    // Loads what is not loaded yet (images, the menu's looks) and the code table; the result of the last
    // nine-grid load.
    HRESULT LoadImages(HWND window, HINSTANCE instance);

    // Entry editing and lookup, in search mode only: 1 when acted, 0 when refused.
    int AddDigit(int digit);
    int ClearEntry();
    int Locate();

    // Window slots.
    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnChar(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnMouseMove(HWND window, POINT* point) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;

    // Screen slots.
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    // The soft keys' menus (left: About, Help, Quit; right: the codes of the current list).
    int OnMenuLeft();
    int OnMenuRight();

    // Painters: each paints an element only when the area being repainted meets its rectangle.
    void DrawMenuBar(CVekSurface* surface, const RECT* area);
    void DrawBackground(CVekSurface* surface, const RECT* area);
    void DrawSearchPanel(CVekSurface* surface, const RECT* area);
    void DrawResultPanel(CVekSurface* surface, const RECT* area);
    void DrawAbout(CVekSurface* surface, const RECT* area);
    void DrawMap(CVekSurface* surface, const RECT* area);
    void DrawTexts(CVekSurface* surface, const RECT* area);

    // Lays the screen out for a client rectangle (OnSize does this for a full-screen client).
    void LayOutFor(const RECT& client);

    int GetMode() const { return m_mode; }
    int GetList() const { return m_list; }
    LPCWSTR GetEntry() const { return m_entry; }
    int GetGlobeFrame() const { return m_globeFrame; }
    BOOL IsPressed(int index) const { return index >= 0 && index < kPressedCount ? m_pressed[index] : 0; }
    const ZonefinderLayout& GetLayout() const { return m_rects; }
    CLocationTable& GetTable() { return m_table; }
    CVekMenu& GetMenu() { return m_menu; }
    // Digit text the entry would show for a digit; "unknown" when a code is in neither list.
    static constexpr const WCHAR* kUnknown = u"unknown";

  private:
    void Repaint(const RECT* rect, BOOL now);
    void RepaintAll();
    void ClearPressed();
    void StartSpin();
    void StopSpin();
    void CancelUnknownTimer();
    void OnSpin();
    void MakeFonts();
    void DeleteFonts();
    void ApplyMenuLooks();
    void DrawShadowed(CVekSurface* surface, LPCWSTR text, const RECT& rect, UINT flags, HFONT font, int dx,
                      int dy);
    void DrawSearchTexts(CVekSurface* surface, const RECT* area);
    void DrawResultTexts(CVekSurface* surface, const RECT* area);
    void DrawAboutText(CVekSurface* surface, const RECT* area);
    static bool Meets(const RECT* area, const RECT& rect);

    CVekPanel m_entryPanel;
    CLocationTable m_table;
    CVekMenu m_menu;
    CVekSurface m_globeStrip;
    CVekSurface m_listIcon;
    CVekNineGrid m_buttonFace;
    CVekNineGrid m_keyFace;
    CVekNineGrid m_buttonPressedFace;
    CVekNineGrid m_keyPressedFace;
    CVekNineGrid m_headerGrid;
    CVekNineGrid m_entryPanelGrid;
    CVekNineGrid m_resultPanelGrid;
    INT m_mode;
    INT m_list;
    WCHAR m_entry[kEntryChars];
    ZonefinderLayout m_rects;
    HFONT m_factFont;
    HFONT m_titleFontBold;
    HFONT m_buttonFont;
    HFONT m_digitFont;
    HFONT m_entryFont;
    INT m_globeFrame;
    INT m_pressed[kPressedCount];
    // The client rectangle the layout was made for (the About text is centred in it).
    RECT m_client;
};
