// The call server's 17 registry notifications, all aimed at its main window.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

inline constexpr int kCallServerNotificationSlots = 20;
inline constexpr int kCallServerNotificationCount = 17;

// Closes every earlier registration, then registers the 17 of the table with the window as target.
void RegisterStateNotifications(HWND target);
// Closes every registration (at exit).
void CloseCallServerNotifications();
// The handle of a table entry (null when free); for tests.
HREGNOTIFY GetCallServerNotification(int entry);
