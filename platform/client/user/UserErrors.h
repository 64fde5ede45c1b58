// Error numbers of the window side that the common list does not carry, and the last-error setter.
#pragma once

#include "platform/WinBase.h"
#include "platform/WinError.h"

#ifndef ERROR_CANNOT_FIND_WND_CLASS
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#endif
#ifndef ERROR_CONTROL_ID_NOT_FOUND
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#endif
#ifndef ERROR_NOT_CHILD_WINDOW
#define ERROR_NOT_CHILD_WINDOW 1442L
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

namespace hs::user {

inline void SetUserError(DWORD error) {
    SetLastError(error);
}

// WM_SETTINGCHANGE's wParam when the display was rotated.
constexpr WPARAM kSettingChangeReset = 0x3002;

}  // namespace hs::user
