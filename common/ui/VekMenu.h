// The popup menu of every program: a small topmost window showing an item list over a frozen,
// translucently framed picture of the screen beneath it. The owner fills the list, then opens it with
// Popup; the menu fits its height to its items, takes the pen capture and the focus, and posts the chosen
// item's command as WM_COMMAND to its parent. It closes on a choice, on losing focus, capture or
// activation, on the release of a soft key, Talk or End, on a pen-down outside it, on a size change and
// when the display turns.
// Only one menu can be open on the device at a time: a second one, in any program, is refused.
#pragma once

#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekKineticList.h"
#include "common/ui/VekWnd.h"

// FitHeight modes: which edge stays when the menu shrinks to its items.
#define VEK_MENU_FIT_TOP 0
#define VEK_MENU_FIT_BOTTOM 1
#define VEK_MENU_FIT_NONE 2

class CVekMenu : public CVekWnd, public CVekKineticList {
  public:
    static constexpr DWORD kWindowStyle = 0x90010000;  // WS_POPUP | WS_VISIBLE | 0x00010000
    static constexpr DWORD kReopenDelayMs = 500;       // a closed menu refuses to reopen this long
    static constexpr DWORD kRecentMs = 1000;           // IsActive (recent) holds this long after a close
    static constexpr WCHAR kClassName[] = u"ClassMenu";
    static constexpr WCHAR kTitle[] = u"Menu";

    CVekMenu();
    ~CVekMenu() override;

    // Keeps the id of the translucent frame image and drops the background picture and a loaded image.
    void SetBackgroundImage(UINT id);
    UINT GetBackgroundImage() const { return m_backgroundImageId; }

    // The list must already hold the items and the owner's selection, which the menu keeps. A second
    // call while the menu is open closes it (S_OK); E_FAIL within kReopenDelayMs of a close, and a
    // failure HRESULT whenever no menu window could be made (for instance while another program's menu
    // is open).
    HRESULT Popup(HWND parent, HINSTANCE instance, DWORD style, int x, int y, int cx, int cy, int anchorX,
                  int anchorY, int anchorWidth, int anchorHeight, int fitMode);
    // Shrinks *cy to the list's height plus the margins (never grows it); mode VEK_MENU_FIT_BOTTOM moves
    // *y down so that the bottom stays.
    void FitHeight(int x, int* y, int cx, int* cy, int fitMode);
    void Close();
    // 1 while the window exists; with recent also within kRecentMs after a close.
    BOOL IsActive(BOOL recent) const;
    const RECT& GetAnchor() const { return m_anchor; }
    DWORD GetCloseTime() const { return m_closeTime; }

    // List slots.
    HRESULT LoadImages(HWND window, HINSTANCE instance) override;
    BOOL ActivateItem(int index) override;
    void ResetScroll() override;

    // Window slots.
    LRESULT Draw(HWND window, HDC dc, RECT* client) override;
    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnEraseBkgnd(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnMouseMove(HWND window, POINT* point) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKillFocus(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCaptureChanged(HWND window, WPARAM wParam, LPARAM lParam) override;
    // The platform resizes only full-screen windows when the display turns; the menu learns of a
    // rotation here and closes, as it does on a size change.
    LRESULT OnSettingChange(HWND window, WPARAM wParam, LPARAM lParam) override;

    // The margin around the list inside the menu: SM_CXICON / 4.
    static int GetMargin();

    RECT m_anchor;
    BOOL m_firstPaintPending;
    CVekSurface m_backBuffer;
    CVekSurface m_background;
    CVekNineGrid m_backgroundImage;
    UINT m_backgroundImageId;
    DWORD m_closeTime;
    SIZE m_screenAtOpen;  // the display's size under the frozen picture

  private:
    void CloseMenu(BOOL releaseCapture);
    void LayOutList(int width, int height);
    HRESULT MakeBackground(HWND window, int width, int height);
};
