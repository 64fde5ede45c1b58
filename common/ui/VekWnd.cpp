/*
 * Routes window and dialog messages to the virtual slots of a CVekWnd. Create registers a class
 * and makes a window, and DoModal runs a dialog from a resource template; both pass the object
 * pointer. WndProc stores that pointer in the window's user data at WM_CREATE or WM_INITDIALOG and
 * reads it back for every later message. Dispatch calls the slot for each message and hands any -1
 * answer to DefWindowProc. Destroy ends the window or dialog, unregisters the class and frees the
 * class name; Create and DoModal both call it before starting again.
 */
#include "common/ui/VekWnd.h"

#include <cstring>
#include <vector>

namespace {
// Used as the class name whenever Create is given an empty one.
const WCHAR kDefaultClass[] = u"VekClassDefault";
}  // namespace

CVekWnd::CVekWnd()
    : m_string(CVekString::Instance()),
      m_window(nullptr),
      m_instance(nullptr),
      m_isWindow(0),
      m_classAtom(0),
      m_className(nullptr) {}

CVekWnd::~CVekWnd() {
    Destroy();
}

// Draw receives the whole client rectangle, not just the area to repaint, and its answer is
// returned after EndPaint.
LRESULT CVekWnd::OnPaint(HWND window, WPARAM, LPARAM) {
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(window, &paint);
    RECT client = {};
    GetClientRect(window, &client);
    LRESULT result = Draw(window, dc, &client);
    EndPaint(window, &paint);
    return result;
}

LRESULT CVekWnd::Draw(HWND, HDC, RECT*) {
    return kNotHandled;
}

LRESULT CVekWnd::OnSettingChange(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnSize(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnNotify(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnDrawItem(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnMeasureItem(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnChar(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnKeyDown(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnKeyUp(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnEraseBkgnd(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnUserMessage(HWND, UINT, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnInitDialog(HWND, WPARAM, LPARAM) {
    // WndProc calls this slot for both WM_CREATE and WM_INITDIALOG; the base answers 1.
    return 1;
}

LRESULT CVekWnd::OnLButtonUp(HWND, POINT*) {
    return kNotHandled;
}

LRESULT CVekWnd::OnLButtonDown(HWND, POINT*) {
    return kNotHandled;
}

LRESULT CVekWnd::OnMouseMove(HWND, POINT*) {
    return kNotHandled;
}

LRESULT CVekWnd::OnTimer(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnDestroy(HWND, WPARAM, LPARAM) {
    // The handle is forgotten at WM_NCDESTROY, which only a real destruction sends.
    return 1;
}

LRESULT CVekWnd::OnCommand(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnActivate(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CVekWnd::OnHotKey(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnCreate(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnHScroll(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnVScroll(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnKillFocus(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnSetFocus(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnHibernate(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnSysColorChange(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnCtlColorStatic(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnCtlColorBtn(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnCopyData(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnHelp(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnEnterMenuLoop(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnExitMenuLoop(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnCaptureChanged(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

LRESULT CVekWnd::OnClose(HWND window, WPARAM, LPARAM) {
    // m_isWindow is 1 after Create and 0 after DoModal, so a window ends the message loop while a
    // dialog ends only itself, with code 0.
    if (m_isWindow) {
        PostQuitMessage(0);
    } else {
        EndDialog(window, 0);
    }
    return 1;
}

BOOL CVekWnd::Create(LPCWSTR title, HWND parent, HINSTANCE instance, LPCWSTR className, int x, int y, int cx,
                     int cy, DWORD exStyle, DWORD style) {
    // Destroy runs first, so an object used for a second window drops its old window, class
    // registration and name.
    Destroy();
    m_instance = instance;
    m_isWindow = 1;
    // The duplicate in m_className is read by RegisterWindowClass, FindWindowW and
    // UnregisterClassW, and Destroy frees it.
    m_className = m_string->Duplicate(m_string->IsEmpty(className) ? kDefaultClass : className);
    // m_window is null after Destroy, so this searches for a window of the same class and title.
    // If one is found, it is brought forward and Create returns FALSE without making a second
    // window.
    if (BringExistingToFront(title)) {
        return FALSE;
    }
    m_classAtom = RegisterWindowClass();
    // this travels in lpCreateParams, so WndProc binds the object at WM_CREATE, before
    // CreateWindowExW returns.
    m_window = CreateWindowExW(exStyle, MAKEINTATOM(m_classAtom), title, style, x, y, cx, cy, parent, nullptr,
                               instance, this);
    return m_window != nullptr;
}

ATOM CVekWnd::RegisterWindowClass() {
    WNDCLASSW windowClass = {};
    windowClass.style = 0x0203;
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = m_instance;
    windowClass.lpszClassName = m_className;
    return RegisterClassW(&windowClass);
}

BOOL CVekWnd::BringExistingToFront(LPCWSTR title) {
    // The object's own window comes first; the search by class and title runs only without one and
    // only for a non-empty title.
    HWND window = m_window;
    if (window == nullptr && !m_string->IsEmpty(title)) {
        window = FindWindowW(m_className, title);
    }
    if (window == nullptr) {
        return FALSE;
    }
    SetForegroundWindow(WithLastActivePopup(window));
    return TRUE;
}

INT_PTR CVekWnd::DoModal(HWND parent, HINSTANCE instance, UINT templateId, DWORD exStyle) {
    // While a window is live, DoModal brings it forward and returns 1 without running a second
    // dialog.
    if (m_window != nullptr) {
        BringExistingToFront(nullptr);
        return 1;
    }
    Destroy();
    m_isWindow = 0;
    m_instance = instance;
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    HGLOBAL loaded = LoadResource(instance, resource);
    auto dialogTemplate = static_cast<LPCDLGTEMPLATEW>(LockResource(loaded));
    const DWORD size = SizeofResource(instance, resource);
    // Without an extra style, or with a template that is missing or shorter than the fixed header,
    // the resource is used as it is.
    if (exStyle == 0 || dialogTemplate == nullptr || size < sizeof(DLGTEMPLATE)) {
        return DialogBoxIndirectParamW(instance, dialogTemplate, parent, WndProc,
                                       reinterpret_cast<LPARAM>(this));
    }
    // A copy of the template: the resource itself is shared by every screen.
    std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    // The vector is sized in whole DWORDs, so the copy keeps DWORD alignment: a 30-byte template
    // takes (30 + 3) / 4 = 8 DWORDs, which is 32 bytes, and 30 of them are copied.
    std::memcpy(copy.data(), dialogTemplate, size);
    auto* own = reinterpret_cast<DLGTEMPLATE*>(copy.data());
    own->dwExtendedStyle |= exStyle;
    return DialogBoxIndirectParamW(instance, own, parent, WndProc, reinterpret_cast<LPARAM>(this));
}

void CVekWnd::EndModal(INT_PTR code) {
    // Nothing happens once the window is gone.
    if (m_window == nullptr || !IsWindow(m_window)) {
        return;
    }
    MSG message = {};
    // Messages already queued for the window are handled before it ends. The loop stops early if
    // one of them destroys the window, because WM_NCDESTROY clears m_window.
    while (m_window != nullptr && PeekMessageW(&message, m_window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (m_isWindow) {
        // For a window, the code travels in WM_QUIT and becomes the result of the message loop.
        PostQuitMessage(static_cast<int>(code));
    } else if (m_window != nullptr) {
        EndDialog(m_window, code);
    }
}

int CVekWnd::Destroy() {
    if (m_window != nullptr && IsWindow(m_window)) {
        HWND window = m_window;
        // With m_window cleared before the call, WndProc's m_window check sends every message
        // raised during the destruction, WM_NCDESTROY included, straight to the default procedure.
        m_window = nullptr;
        if (m_isWindow) {
            DestroyWindow(window);
        } else {
            // A dialog is ended with code 1 instead of being destroyed here.
            EndDialog(window, 1);
        }
    }
    // Also clears a handle whose window no longer exists.
    m_window = nullptr;
    // The class is unregistered only when this object registered it; a failed RegisterClassW
    // leaves m_classAtom at 0.
    if (m_classAtom != 0 && !m_string->IsEmpty(m_className)) {
        UnregisterClassW(m_className, m_instance);
        m_classAtom = 0;
    }
    m_string->Free(&m_className);
    return 1;
}

LRESULT CALLBACK CVekWnd::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE || message == WM_INITDIALOG) {
        // A window is bound once, at its creation: the same message posted later by anyone names no
        // object and must not rebind it.
        if (GetWindowLongW(window, GWL_USERDATA) != 0) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // For WM_CREATE the object comes from the creation parameters; for WM_INITDIALOG it is the
        // lParam that DoModal gave to DialogBoxIndirectParamW.
        CVekWnd* self = message == WM_CREATE
                            ? (create != nullptr ? static_cast<CVekWnd*>(create->lpCreateParams) : nullptr)
                            : reinterpret_cast<CVekWnd*>(lParam);
        if (self == nullptr) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        // Binding sets both directions: user data points to the object and m_window to the window,
        // and the check below compares the two.
        SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_window = window;
        return self->OnInitDialog(window, wParam, lParam);
    }
    auto* self = reinterpret_cast<CVekWnd*>(GetWindowLongW(window, GWL_USERDATA));
    // A window is disabled while its modal screen or box runs: a key posted to it then (the user's go to
    // the modal one) must not act, or it would open another box over the one up.
    const bool key = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
    // A window whose object has let it go, with m_window cleared or naming another handle, gets
    // only the default procedure.
    if (self == nullptr || self->m_window != window || (key && !IsWindowEnabled(window))) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Dispatch(window, message, wParam, lParam);
}

LRESULT CVekWnd::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every message from WM_USER up goes to OnUserMessage alone, never to the switch below.
    if (message >= WM_USER) {
        LRESULT result = OnUserMessage(window, message, wParam, lParam);
        return result != kNotHandled ? result : DefWindowProc(window, message, wParam, lParam);
    }
    // The pen's coordinates are unsigned: a captured pointer left of or above the window arrives large.
    POINT point = {static_cast<LONG>(LOWORD(lParam)), static_cast<LONG>(HIWORD(lParam))};
    // Messages without a case keep -1 and so reach DefWindowProc.
    LRESULT result = kNotHandled;
    switch (message) {
        case WM_PAINT:
            result = OnPaint(window, wParam, lParam);
            break;
        case WM_SETTINGCHANGE:
            result = OnSettingChange(window, wParam, lParam);
            break;
        case WM_SIZE:
            result = OnSize(window, wParam, lParam);
            break;
        case WM_NOTIFY:
            result = OnNotify(window, wParam, lParam);
            break;
        case WM_DRAWITEM:
            result = OnDrawItem(window, wParam, lParam);
            break;
        case WM_MEASUREITEM:
            result = OnMeasureItem(window, wParam, lParam);
            break;
        case WM_CHAR:
            result = OnChar(window, wParam, lParam);
            break;
        case WM_KEYDOWN:
            result = OnKeyDown(window, wParam, lParam);
            break;
        case WM_KEYUP:
            result = OnKeyUp(window, wParam, lParam);
            break;
        case WM_ERASEBKGND:
            result = OnEraseBkgnd(window, wParam, lParam);
            break;
        case WM_LBUTTONUP:
            // Under capture, a pen at x = -1 arrives as LOWORD 0xFFFF, so the slot sees 65535.
            result = OnLButtonUp(window, &point);
            break;
        case WM_LBUTTONDOWN:
            result = OnLButtonDown(window, &point);
            break;
        case WM_MOUSEMOVE:
            result = OnMouseMove(window, &point);
            break;
        case WM_TIMER:
            result = OnTimer(window, wParam, lParam);
            break;
        case WM_DESTROY:
            result = OnDestroy(window, wParam, lParam);
            break;
        case WM_NCDESTROY:
            // Sent only while the window really goes; a posted WM_DESTROY leaves a live window bound.
            m_window = nullptr;
            // With user data at 0, WndProc finds no object for any message that still arrives for
            // this handle.
            SetWindowLongW(window, GWL_USERDATA, 0);
            result = kNotHandled;
            break;
        case WM_COMMAND:
            result = OnCommand(window, wParam, lParam);
            break;
        case WM_ACTIVATE:
            result = OnActivate(window, wParam, lParam);
            break;
        case WM_HOTKEY:
            result = OnHotKey(window, wParam, lParam);
            break;
        case WM_HSCROLL:
            result = OnHScroll(window, wParam, lParam);
            break;
        case WM_VSCROLL:
            result = OnVScroll(window, wParam, lParam);
            break;
        case WM_KILLFOCUS:
            result = OnKillFocus(window, wParam, lParam);
            break;
        case WM_SETFOCUS:
            result = OnSetFocus(window, wParam, lParam);
            break;
        case WM_HIBERNATE:
            result = OnHibernate(window, wParam, lParam);
            break;
        case WM_SYSCOLORCHANGE:
            result = OnSysColorChange(window, wParam, lParam);
            break;
        case WM_CTLCOLORSTATIC:
            result = OnCtlColorStatic(window, wParam, lParam);
            break;
        case WM_CTLCOLORBTN:
            result = OnCtlColorBtn(window, wParam, lParam);
            break;
        case WM_COPYDATA:
            result = OnCopyData(window, wParam, lParam);
            break;
        case WM_HELP:
            result = OnHelp(window, wParam, lParam);
            break;
        case WM_ENTERMENULOOP:
            result = OnEnterMenuLoop(window, wParam, lParam);
            break;
        case WM_EXITMENULOOP:
            result = OnExitMenuLoop(window, wParam, lParam);
            break;
        case WM_CAPTURECHANGED:
            result = OnCaptureChanged(window, wParam, lParam);
            break;
        case WM_CLOSE:
        // A WM_QUIT that reaches the procedure is handled as a close.
        case WM_QUIT:
            result = OnClose(window, wParam, lParam);
            break;
        default:
            break;
    }
    return result != kNotHandled ? result : DefWindowProc(window, message, wParam, lParam);
}
