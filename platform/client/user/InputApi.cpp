// Focus, capture, hot keys, synthetic keys, key state, cursors and beeps.
#include <cstdio>

#include "user/UserErrors.h"
#include "user/WindowManager.h"

using hs::user::HandleFrom;
using hs::user::HandleValue;
using hs::user::SetUserError;
using hs::user::WindowManager;

static WindowManager& Manager() {
    return WindowManager::Get();
}

HWND WINAPI SetFocus(HWND hwnd) {
    return Manager().SetFocus(hwnd);
}

HWND WINAPI GetFocus() {
    return Manager().Focus();
}

HWND WINAPI SetCapture(HWND hwnd) {
    return Manager().SetCapture(hwnd);
}

BOOL WINAPI ReleaseCapture() {
    return Manager().ReleaseCapture() ? TRUE : FALSE;
}

HWND WINAPI GetCapture() {
    return Manager().Capture();
}

// Only windows of this process may register. Any refusal by the host is reported as an already
// registered key.
BOOL WINAPI RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
    if (!Manager().IsOurs(hwnd)) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (Manager().GetHost().RegisterHotKey(HandleValue(hwnd), id, modifiers, vk))
        return TRUE;
    SetUserError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return FALSE;
}

// Any failure, including a window that is not ours, is reported as a key that is not registered.
BOOL WINAPI UnregisterHotKey(HWND hwnd, int id) {
    if (Manager().GetHost().UnregisterHotKey(HandleValue(hwnd), id))
        return TRUE;
    SetUserError(ERROR_HOTKEY_NOT_REGISTERED);
    return FALSE;
}

// Only the virtual key and the key-up flag reach the host; the scan code and the extra information
// are ignored.
VOID WINAPI keybd_event(BYTE vk, BYTE, DWORD flags, ULONG_PTR) {
    Manager().GetHost().KeyEvent(vk, (flags & KEYEVENTF_KEYUP) != 0);
}

SHORT WINAPI GetKeyState(int vk) {
    return Manager().KeyState(vk);
}

// There is no separate asynchronous state: this gives the same value as GetKeyState.
SHORT WINAPI GetAsyncKeyState(int vk) {
    return Manager().KeyState(vk);
}

// The handset has no pointer on screen: cursors are handles without a picture.
static HCURSOR g_cursor = nullptr;

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_cursor;
    g_cursor = cursor;
    return previous;
}

// The handle is the name's value with 0x10000 set, so it is never null and the same name always
// gives the same handle.
HCURSOR WINAPI LoadCursorW(HINSTANCE, LPCWSTR name) {
    return reinterpret_cast<HCURSOR>(reinterpret_cast<uintptr_t>(name) | 0x10000);
}

// The beep is only recorded in the host's journal, with the type in decimal; it never fails.
BOOL WINAPI MessageBeep(UINT type) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", type);
    Manager().GetHost().Journal("beep", text);
    return TRUE;
}
