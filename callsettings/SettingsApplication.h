// Ringrules' start-up: the program-wide images loaded once, then the main screen as the one top-level
// window "Call Options" with its message loop. A second start finds that window, brings it to the front
// and ends.
#pragma once

#include <platform/WinBase.h>
#include <platform/WinUser.h>

class CDlgVuzezOptions;

// Loads the shared images and builds the chrome against the window; always 1.
int InitApplication(CDlgVuzezOptions* mainScreen, HWND window, HINSTANCE instance);
// 1 when the window was not made (another instance runs), else the quit message's wParam.
int RunSettingsWindow(CDlgVuzezOptions* mainScreen, LPCWSTR title, LPCWSTR className, HINSTANCE instance);
