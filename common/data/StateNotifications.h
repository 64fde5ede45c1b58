// The table of state-change notifications: changes of the platform's state values become window
// messages. One process-wide table of 20 registrations, filled in order and emptied as a whole.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

enum StateMessage : UINT {
    WM_STATE_TIME = 0x5F4,
    WM_STATE_DATE = 0x5F5,
    WM_STATE_MISSEDCALLS = 0x5F6,
    WM_STATE_UNREADSMS = 0x5F7,
    WM_STATE_VOICEMAIL = 0x5F8,
    WM_STATE_EMAIL = 0x5F9,
    WM_STATE_PHONESTATUS2 = 0x5FA,
    WM_STATE_PHONESTATUS = 0x5FB,
};

inline constexpr int kStateNotificationSlots = 20;

void InitStateNotifications();
void CloseStateNotifications();
// 0 when the table is full; otherwise registers (the registration's own result is not examined) and 1.
int AddStateNotification(HWND window, HKEY root, LPCWSTR subkey, LPCWSTR name, UINT message);
// A message of the table above registers its state value; any other message registers nothing and gives 1.
int RegisterStateNotification(HWND window, UINT message);
int GetStateNotificationCount();

[[nodiscard]] int ResetMissedCallCount();
DWORD GetUnreadSmsCount();
