// The base of every window, popup and screen: one window procedure for windows made with Create and
// modal dialogs run with DoModal. Each handled message reaches one virtual slot; a slot answers -1 for
// "not handled", and the message then goes to the default window procedure.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "common/data/VekString.h"

// The handle that SetForegroundWindow takes to bring the window's last active popup (the screen open
// over it) to the front rather than the window itself.
inline HWND WithLastActivePopup(HWND window) {
    return reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(window) | 1);
}

class CVekWnd {
  public:
    static constexpr LRESULT kNotHandled = -1;

    CVekWnd();
    // Slot 0.
    virtual ~CVekWnd();
    CVekWnd(const CVekWnd&) = delete;
    CVekWnd& operator=(const CVekWnd&) = delete;

    // Slots 1-37, in order.
    virtual LRESULT OnPaint(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Draw(HWND window, HDC dc, RECT* client);
    virtual LRESULT OnSettingChange(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnNotify(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDrawItem(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMeasureItem(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnChar(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnEraseBkgnd(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnLButtonUp(HWND window, POINT* point);
    virtual LRESULT OnLButtonDown(HWND window, POINT* point);
    virtual LRESULT OnMouseMove(HWND window, POINT* point);
    virtual LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDestroy(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHotKey(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCreate(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHScroll(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnVScroll(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnKillFocus(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSetFocus(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHibernate(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSysColorChange(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCtlColorStatic(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCtlColorBtn(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCopyData(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHelp(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnEnterMenuLoop(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnExitMenuLoop(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCaptureChanged(HWND window, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnClose(HWND window, WPARAM wParam, LPARAM lParam);

    BOOL Create(LPCWSTR title, HWND parent, HINSTANCE instance, LPCWSTR className, int x, int y, int cx,
                int cy, DWORD exStyle, DWORD style);
    ATOM RegisterWindowClass();
    BOOL BringExistingToFront(LPCWSTR title);
    // exStyle is added to the template's extended style.
    INT_PTR DoModal(HWND parent, HINSTANCE instance, UINT templateId, DWORD exStyle = 0);
    void EndModal(INT_PTR code);
    int Destroy();

    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND GetWindow() const { return m_window; }
    HINSTANCE GetInstance() const { return m_instance; }
    LPCWSTR GetWindowClassName() const { return m_className; }

    // The shared bodies of the library's slots.
    static LRESULT NotHandled() { return kNotHandled; }
    static LRESULT ReturnTrue() { return 1; }
    static void NoOp() {}

  protected:
    // Routes one message of this object's window to its slot (steps 3-5 of the window procedure).
    LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CVekString* m_string;
    HWND m_window;
    HINSTANCE m_instance;
    BOOL m_isWindow;
    ATOM m_classAtom;
    LPWSTR m_className;
};
