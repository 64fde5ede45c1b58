// Classes and windows: creation, destruction, the default procedure, geometry, text and visibility.
#include <algorithm>

#include "platform/WinGdi.h"
#include "user/UserErrors.h"
#include "user/WindowManager.h"

using hs::user::CreateArgs;
using hs::user::DesktopHandle;
using hs::user::ForeignWindow;
using hs::user::HandleFrom;
using hs::user::HandleValue;
using hs::user::SetUserError;
using hs::user::Window;
using hs::user::WindowManager;

// Every entry point here reaches the one shared manager through this.
static WindowManager& Manager() {
    return WindowManager::Get();
}

// The server keeps whether a top-level window is enabled: a foreground request with the lowest bit
// brings the window's last active enabled popup.
static void TellEnabled(Window* w, bool wasEnabled) {
    // Only top-level windows whose enabled state really changed are reported; children stay local.
    if (!w->IsChild() && w->Enabled() != wasEnabled)
        Manager().GetHost().WindowEnabled(HandleValue(w->handle), w->Enabled());
}

// A null class sets ERROR_INVALID_PARAMETER; otherwise the registry's error is set only when it
// returns atom 0.
ATOM WINAPI RegisterClassW(const WNDCLASSW* wndClass) {
    if (!wndClass) {
        SetUserError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD error = 0;
    ATOM atom = Manager().Classes().Register(*wndClass, &error);
    if (!atom)
        SetUserError(error);
    return atom;
}

// The instance is ignored: classes are looked up by name alone.
BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
    DWORD error = 0;
    if (Manager().Classes().Unregister(className, &error))
        return TRUE;
    SetUserError(error);
    return FALSE;
}

BOOL WINAPI GetClassInfoW(HINSTANCE, LPCWSTR className, LPWNDCLASSW wndClass) {
    hs::user::WindowClass* cls = Manager().Classes().Find(className);
    if (!cls || !wndClass) {
        SetUserError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wndClass = cls->info;
    // lpszClassName points at the stored class name, so it stays valid only while that string
    // lives.
    wndClass->lpszClassName = cls->name.c_str();
    return TRUE;
}

// Copies at most maxCount - 1 characters plus a terminator and returns the count: "Hello" into
// maxCount 4 writes "Hel" and returns 3; a null buffer or a non-positive size writes nothing and
// returns 0.
static int CopyText(const std::u16string& text, LPWSTR out, int maxCount) {
    if (!out || maxCount <= 0)
        return 0;
    int n = std::min<int>(int(text.size()), maxCount - 1);
    std::copy(text.begin(), text.begin() + n, out);
    out[n] = 0;
    return n;
}

// Our windows answer from local state; any other handle is asked of the server, and if both fail
// ERROR_INVALID_WINDOW_HANDLE is set.
int WINAPI GetClassNameW(HWND hwnd, LPWSTR className, int maxCount) {
    if (Window* w = Manager().Find(hwnd))
        return CopyText(w->windowClass->name, className, maxCount);
    ForeignWindow info;
    if (Manager().GetHost().Describe(HandleValue(hwnd), &info))
        return CopyText(info.className, className, maxCount);
    SetUserError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
    CreateArgs args;
    args.exStyle = exStyle;
    args.className = className;
    args.title = windowName;
    args.style = style;
    args.x = x;
    args.y = y;
    args.cx = width;
    args.cy = height;
    // The desktop handle as parent means a top-level window, stored as no parent.
    args.parent = parent == DesktopHandle() ? nullptr : parent;
    args.menu = menu;
    args.instance = instance;
    args.param = param;
    return Manager().Create(args);
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    // Another program's window is its own to destroy.
    if (hwnd && !Manager().IsOurs(hwnd) && IsWindow(hwnd)) {
        SetUserError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Our own windows, null and unknown handles are left to the manager to decide.
    return Manager().Destroy(hwnd) ? TRUE : FALSE;
}

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowManager& m = Manager();
    Window* w = m.Find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
        // Closing by default destroys the window directly.
        case WM_CLOSE:
            m.Destroy(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            // Erases only when the class has a background brush; 0 tells the caller nothing was
            // erased.
            HBRUSH brush = w->windowClass->info.hbrBackground;
            if (!brush)
                return 0;
            RECT client{0, 0, w->Width(), w->Height()};
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
        case WM_ACTIVATE:
            // Activating a top-level window moves focus to it, unless focus already sits on it or
            // one of its descendants, so a focused child keeps focus.
            if (LOWORD(wParam) != WA_INACTIVE && !w->parent) {
                HWND focus = m.Focus();
                if (focus != hwnd && !m.IsDescendant(hwnd, focus))
                    m.SetFocus(hwnd);
            }
            return 0;
        case WM_SETTEXT:
            // Goes through SetWindowTextW so the server hears of the new title too.
            SetWindowTextW(hwnd, reinterpret_cast<LPCWSTR>(lParam));
            return TRUE;
        case WM_GETTEXT:
            // wParam is the buffer size in characters; the result is the count copied, without the
            // terminator.
            return CopyText(w->title, reinterpret_cast<LPWSTR>(lParam), int(wParam));
        case WM_GETTEXTLENGTH:
            return LRESULT(w->title.size());
        case WM_MOUSEACTIVATE:
            return 1;  // MA_ACTIVATE
        default:
            return 0;
    }
}

// A null procedure gives 0 instead of a call.
LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LONG_PTR WINAPI GetWindowLongW(HWND hwnd, int index) {
    Window* w = Manager().Find(hwnd);
    if (!w) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWL_USERDATA:
            return w->userData;
        case GWL_STYLE:
            // Narrowed through LONG, so a style with its top bit set comes back sign-extended.
            return LONG_PTR(LONG(w->style));
        case GWL_EXSTYLE:
            return LONG_PTR(LONG(w->exStyle));
        case GWL_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWL_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWL_ID:
            return w->id;
        case GWL_HWNDPARENT:
            // A child reports its parent, a top-level window its owner.
            return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
        case DWL_MSGRESULT:
            return w->dialog.msgResult;
        case DWL_DLGPROC:
            return reinterpret_cast<LONG_PTR>(w->dialog.proc);
        case DWL_USER:
            return w->dialog.user;
        default:
            SetUserError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

LONG_PTR WINAPI SetWindowLongW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Manager().Find(hwnd);
    if (!w) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The old value is read through the getter, so an unknown index has already set
    // ERROR_INVALID_PARAMETER; GWL_HINSTANCE and GWL_HWNDPARENT can be read but fall to the
    // default below, where nothing changes and 0 is returned.
    LONG_PTR old = GetWindowLongW(hwnd, index);
    switch (index) {
        case GWL_USERDATA:
            w->userData = value;
            break;
        case GWL_STYLE: {
            const bool wasEnabled = w->Enabled();
            w->style = DWORD(value);
            // wasEnabled is taken before the store so that TellEnabled can see whether WS_DISABLED
            // flipped.
            TellEnabled(w, wasEnabled);
            break;
        }
        case GWL_EXSTYLE:
            w->exStyle = DWORD(value);
            break;
        case GWL_WNDPROC:
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWL_ID:
            w->id = value;
            break;
        case DWL_MSGRESULT:
            w->dialog.msgResult = value;
            break;
        case DWL_DLGPROC:
            w->dialog.proc = reinterpret_cast<DLGPROC>(value);
            break;
        case DWL_USER:
            w->dialog.user = value;
            break;
        default:
            return 0;
    }
    return old;
}

// True for the desktop and our windows without asking the server; any other handle counts only if
// a server can describe it.
BOOL WINAPI IsWindow(HWND hwnd) {
    if (!hwnd)
        return FALSE;
    if (hwnd == DesktopHandle() || Manager().IsOurs(hwnd))
        return TRUE;
    ForeignWindow info;
    return Manager().HasServer() && Manager().GetHost().Describe(HandleValue(hwnd), &info);
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    if (hwnd == DesktopHandle())
        return TRUE;
    // Our windows are answered by the manager; foreign ones need a server that describes them as
    // visible.
    if (Manager().IsOurs(hwnd))
        return Manager().IsShown(hwnd);
    ForeignWindow info;
    return Manager().HasServer() && Manager().GetHost().Describe(HandleValue(hwnd), &info) && info.visible;
}

// Only our windows can read as enabled here; any other handle reads as disabled.
BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    Window* w = Manager().Find(hwnd);
    return w && w->Enabled();
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Manager().Find(hwnd);
    if (!w)
        return FALSE;
    bool wasDisabled = !w->Enabled();
    // No change returns the previous state without sending WM_ENABLE; the result is always whether
    // the window was disabled before.
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
        // The second argument is the state before the change, so TellEnabled sees the flip.
        TellEnabled(w, false);
    } else {
        w->style |= WS_DISABLED;
        TellEnabled(w, true);
        // A disabled window loses focus when focus is on it or inside it, and loses the capture
        // when it holds it.
        HWND focus = Manager().Focus();
        if (focus == hwnd || Manager().IsDescendant(hwnd, focus))
            Manager().SetFocus(nullptr);
        HWND capture = Manager().Capture();
        if (capture == hwnd)
            Manager().ReleaseCapture();
    }
    // WM_ENABLE is sent after the style, focus and capture are settled, so the window sees its new
    // state.
    Manager().CallProc(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow) {
    WindowManager& m = Manager();
    if (m.IsOurs(hwnd))
        return m.Show(hwnd, cmdShow) ? TRUE : FALSE;
    if (!m.HasServer())
        return FALSE;
    ForeignWindow info;
    // For another program's window, visibility is read from the server before asking it to show,
    // and that earlier state is the result.
    bool was = m.GetHost().Describe(HandleValue(hwnd), &info) && info.visible;
    m.GetHost().ShowWindow(HandleValue(hwnd), cmdShow);
    return was;
}

// A repaint of FALSE maps to SWP_NOREDRAW; z-order and activation are left alone here.
BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowManager& m = Manager();
    // Foreign handles are passed on only when there is a server to take them.
    if (!m.IsOurs(hwnd) && !m.HasServer()) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return m.SetPos(hwnd, insertAfter, x, y, cx, cy, flags) ? TRUE : FALSE;
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Gives the client area in screen coordinates: the desktop spans the display from 0,0, our windows
// start at their client origin with their full size, and others take the server's position and
// size.
static bool ScreenRect(HWND hwnd, RECT* rect) {
    WindowManager& m = Manager();
    if (hwnd == DesktopHandle()) {
        auto d = m.Display();
        *rect = RECT{0, 0, LONG(d.width), LONG(d.height)};
        return true;
    }
    if (Window* w = m.Find(hwnd)) {
        POINT origin = m.ClientOrigin(hwnd);
        *rect = RECT{origin.x, origin.y, origin.x + w->Width(), origin.y + w->Height()};
        return true;
    }
    ForeignWindow info;
    if (!m.HasServer() || !m.GetHost().Describe(HandleValue(hwnd), &info))
        return false;
    *rect = RECT{info.x, info.y, info.x + info.cx, info.y + info.cy};
    return true;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    RECT r;
    if (!rect || !ScreenRect(hwnd, &r)) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    if (!rect || !ScreenRect(hwnd, rect)) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// Both conversions shift by the client origin, so screen point 110,70 in a window at 100,50
// becomes 10,20.
BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    RECT r;
    if (!point || !ScreenRect(hwnd, &r))
        return FALSE;
    point->x -= r.left;
    point->y -= r.top;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    RECT r;
    if (!point || !ScreenRect(hwnd, &r))
        return FALSE;
    point->x += r.left;
    point->y += r.top;
    return TRUE;
}

HWND WINAPI GetParent(HWND hwnd) {
    Window* w = Manager().Find(hwnd);
    if (w)
        return w->parent ? w->parent : w->owner;
    ForeignWindow info;
    if (Manager().HasServer() && Manager().GetHost().Describe(HandleValue(hwnd), &info))
        return HandleFrom(info.parent ? info.parent : info.owner);
    return nullptr;
}

HWND WINAPI GetDesktopWindow() {
    return DesktopHandle();
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    WindowManager& m = Manager();
    std::u16string cls, title;
    if (className) {
        // An atom names a class registered here, so it becomes that class's name for the server;
        // an unknown atom finds nothing.
        if (IS_INTRESOURCE(className)) {
            hs::user::WindowClass* c = m.Classes().Find(className);
            if (!c)
                return nullptr;
            cls = c->name;
        } else {
            cls = className;
        }
    }
    if (windowName)
        title = windowName;
    // A null argument leaves that field out of the match; the search is always done by the server,
    // even for our own windows.
    return HandleFrom(m.GetHost().FindWindow(className ? &cls : nullptr, windowName ? &title : nullptr));
}

HWND WINAPI GetForegroundWindow() {
    return HandleFrom(Manager().GetHost().Foreground());
}

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
    if (!hwnd)
        return FALSE;
    return Manager().GetHost().SetForeground(HandleValue(hwnd)) ? TRUE : FALSE;
}

HWND WINAPI GetActiveWindow() {
    HWND fg = GetForegroundWindow();
    // The foreground window counts as active only if it is ours; otherwise the result is null.
    return Manager().IsOurs(fg) ? fg : nullptr;
}

// Returns the previous active window whether or not the foreground change succeeded.
HWND WINAPI SetActiveWindow(HWND hwnd) {
    HWND previous = GetActiveWindow();
    SetForegroundWindow(hwnd);
    return previous;
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
    if (Window* w = Manager().Find(hwnd))
        return CopyText(w->title, text, maxCount);
    ForeignWindow info;
    // Cleared first, so a failed server lookup leaves an empty string.
    if (text && maxCount > 0)
        text[0] = 0;
    if (!Manager().HasServer() || !Manager().GetHost().Describe(HandleValue(hwnd), &info))
        return 0;
    return CopyText(info.title, text, maxCount);
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
    if (Window* w = Manager().Find(hwnd))
        return int(w->title.size());
    ForeignWindow info;
    if (!Manager().HasServer() || !Manager().GetHost().Describe(HandleValue(hwnd), &info))
        return 0;
    return int(info.title.size());
}

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
    Window* w = Manager().Find(hwnd);
    // Another program's window takes its title as it chooses, from its WM_SETTEXT.
    if (!w && hwnd && IsWindow(hwnd))
        return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
    // Null and unknown handles end here with the error.
    if (!w) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The stored title is made from the caller's text by WindowTitle, and then the server is told
    // of it.
    w->title = hs::user::WindowTitle(text);
    Manager().GetHost().SetWindowText(HandleValue(hwnd), w->title);
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window* w = Manager().Find(dialog);
    if (!w)
        return nullptr;
    // Searches direct children only, from the bottom up, so the lowest child with a matching id
    // wins.
    for (HWND c : w->children) {
        Window* child = Manager().Find(c);
        if (child && child->id == id)
            return c;
    }
    SetUserError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
    Window* w = Manager().Find(hwnd);
    // Top-level windows report 0 whatever their id field holds.
    return w && w->parent ? int(w->id) : 0;
}
