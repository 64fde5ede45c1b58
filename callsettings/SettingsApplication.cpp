/*
 * Starts the settings program. InitApplication loads the shared images, and RunSettingsWindow then
 * gives the main screen the shared back buffer and chrome, creates it at full screen size, shows
 * it and pumps messages until the quit message arrives.
 */
#include "callsettings/SettingsApplication.h"

#include "callsettings/DlgVuzezOptions.h"
#include "callsettings/SettingsShared.h"

int InitApplication(CDlgVuzezOptions*, HWND window, HINSTANCE instance) {
    CSettingsShared::Get().Load(window, instance);
    return 1;
}

int RunSettingsWindow(CDlgVuzezOptions* mainScreen, LPCWSTR title, LPCWSTR className, HINSTANCE instance) {
    CSettingsShared& shared = CSettingsShared::Get();
    mainScreen->Init(&shared.m_backBuffer, &shared.m_chrome, TRUE, TRUE);
    if (!mainScreen->Create(title, nullptr, instance, className, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN), 0, WS_VISIBLE)) {
        // When the window could not be made, the function returns 1 without entering the loop.
        return 1;
    }
    ShowWindow(mainScreen->GetWindow(), SW_SHOW);
    MSG message = {};
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The quit message's wParam, which is 0 after the Exit soft key.
    return static_cast<int>(message.wParam);
}
