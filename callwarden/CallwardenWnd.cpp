/*
 * Runs callwarden's main window. It paints itself white and passes every call-server message in
 * the forwarded range to the cheek-guard window. On init it registers the registry notifications
 * with itself as target and builds the cheek guard. The quit command ends the message loop, after
 * which the notifications are closed.
 */
#include "callwarden/CallwardenWnd.h"

#include "callwarden/CallServerMessages.h"
#include "callwarden/CallServerNotifications.h"

LRESULT CCallwardenWnd::Draw(HWND, HDC dc, RECT* client) {
    FillRect(dc, client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 1;
}

LRESULT CCallwardenWnd::OnKeyUp(HWND window, WPARAM, LPARAM) {
    InvalidateRect(window, nullptr, TRUE);
    return 1;
}

LRESULT CCallwardenWnd::OnUserMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kCallServerFirstMessage && message <= kCallServerLastMessage) {
        // SendMessageW waits, so the cheek guard handles each message before the next one is
        // taken.
        SendMessageW(m_cheekGuard.GetWindow(), message, wParam, lParam);
    }
    return 1;
}

LRESULT CCallwardenWnd::OnInitDialog(HWND window, WPARAM, LPARAM) {
    // Messages can come only after this, and they come to this window, which hands them on.
    RegisterStateNotifications(window);
    m_cheekGuard.Init(&m_backBuffer, &m_chrome, FALSE, FALSE);
    m_cheekGuard.LoadImages(window, m_instance);
    m_cheekGuard.Create(nullptr);
    return 1;
}

LRESULT CCallwardenWnd::OnCommand(HWND, WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == kQuitCommand) {
        PostQuitMessage(0);
        return 1;
    }
    return 0;
}

int RunCallwarden(HINSTANCE instance) {
    CCallwardenWnd window;
    if (!window.Create(u"Callwarden", nullptr, instance, u"ClassCallwarden", 0, 0,
                       GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, WS_VISIBLE)) {
        return 0;
    }
    // The window is made visible and then hidden at once, so it stays hidden for the whole run.
    ShowWindow(window.GetWindow(), SW_HIDE);
    MSG message = {};
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Closed after the loop, so no message is posted to a window that is gone.
    CloseCallServerNotifications();
    return static_cast<int>(message.wParam);
}
