// The call server's messages: registry notifications of the phone's state and the suite's settings,
// posted to the main window and handed on to the incoming-call window.
#pragma once

#include <platform/WinTypes.h>

enum CallServerMessage : UINT {
    WM_CALLSRV_INCOMING = 1524,
    WM_CALLSRV_INCOMINGNAME = 1525,
    WM_CALLSRV_BLOCKLIST = 1526,
    WM_CALLSRV_RINGTONERULES = 1527,
    WM_CALLSRV_RINGRULES = 1528,
    WM_CALLSRV_CALLING = 1529,
    WM_CALLSRV_TALKING = 1530,
    WM_CALLSRV_BATTERY = 1531,
    WM_CALLSRV_SIGNAL = 1532,
    WM_CALLSRV_OPERATOR = 1533,
    WM_CALLSRV_RINGVOLUME = 1536,
    WM_CALLSRV_RINGSOUND = 1537,
    WM_CALLSRV_TIME = 1538,
    WM_CALLSRV_INCOMINGOID = 1539,
    WM_CALLSRV_CALLEROID = 1540,
    WM_CALLSRV_GENERALOPTIONS = 1541,
    // The number of calls the phone has up changed: one of two calls may have ended without "Status"
    // changing.
    WM_CALLSRV_ACTIVECALLS = 1542,
};

// The range the main window forwards.
inline constexpr UINT kCallServerFirstMessage = 1524;
inline constexpr UINT kCallServerLastMessage = 1622;

// Bits of "Status" under HKLM "System\State\Vuzez".
inline constexpr DWORD kStatusRadioOff = 0x10;
inline constexpr DWORD kStatusIncoming = 0x10000;
inline constexpr DWORD kStatusCalling = 0x20000;
inline constexpr DWORD kStatusTalking = 0x20000000;
