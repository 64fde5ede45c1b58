// Shell user interface: full-screen control of windows.
#pragma once

#include "platform/WinTypes.h"

#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

// Records which parts of the shell a window hides while it is in front; FALSE for an unknown window or
// no known flag.
BOOL WINAPI SHFullScreen(HWND hwnd, DWORD state);
