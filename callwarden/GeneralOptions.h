// The switches of the server's features in "GeneralOptions", read afresh at every test; a value that
// cannot be read leaves every feature on.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

enum GeneralOption : DWORD {
    OPT_INCOMING_SCREEN = 0x1,
    OPT_POSTCALL_SCREEN = 0x2,
    OPT_CHEEK_GUARD = 0x4,
    OPT_RINGTONE_HANDLING = 0x8,
};

// What a missing or unreadable value stands for, in the server and in the settings program alike.
inline constexpr DWORD kDefaultGeneralOptions =
    OPT_INCOMING_SCREEN | OPT_POSTCALL_SCREEN | OPT_CHEEK_GUARD | OPT_RINGTONE_HANDLING;

// The stored switches, or kDefaultGeneralOptions when the value cannot be read.
DWORD ReadGeneralOptions();

BOOL IsIncomingScreenEnabled();
BOOL IsPostCallScreenEnabled();
BOOL IsCheekGuardEnabled();
BOOL IsRingtoneHandlingEnabled();
