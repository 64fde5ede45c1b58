/*
 * Runs a nested message loop for the platform's own modal windows. The owner is disabled, and
 * messages are dispatched until the caller's done flag turns true or the window disappears. The
 * window is then detached from the caller's state, hidden and destroyed.
 */
#include "user/PlatformModal.h"

#include "user/WindowManager.h"

namespace hs::user {

DWORD PlatformModalExStyle(HWND ownerTop) {
    return ownerTop ? 0 : WS_EX_TOPMOST;
}

void RunPlatformModal(HWND window, HWND ownerTop, const bool& done) {
    WindowManager& m = WindowManager::Get();
    // The owner is enabled again afterwards only if this loop disabled it.
    bool disabled = ownerTop && IsWindowEnabled(ownerTop);
    if (disabled)
        EnableWindow(ownerTop, FALSE);
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    while (!done && m.IsOurs(window)) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // The quit belongs to the owner's loop as well.
            if (!m.Queue().IsShutDown())
                PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (disabled && m.IsOurs(ownerTop))
        EnableWindow(ownerTop, TRUE);
    if (m.IsOurs(window)) {
        SetWindowLongW(window, GWL_USERDATA, 0);
        ShowWindow(window, SW_HIDE);
        if (ownerTop && m.IsShown(ownerTop) && !m.Queue().IsShutDown())
            SetForegroundWindow(ownerTop);
        DestroyWindow(window);
    }
}

}  // namespace hs::user
