// The modal loop of the platform's own small windows (message box, contact editor).
#pragma once

#include "platform/WinUser.h"

namespace hs::user {

// The extended style such a window is made with: none when it has an owner, above which it stands and
// with which it goes behind other programs; without one, nothing would keep it in sight, so topmost.
DWORD PlatformModalExStyle(HWND ownerTop);

// Shows `window` in front with the focus, keeps its owner disabled, and pumps messages until `done` is set
// or the window goes; a quit ends the loop and is posted again for the owner's loop. Afterwards the window
// is hidden, the owner brought back and the window destroyed (its user data cleared first, so that its
// procedure no longer reaches the caller's state).
void RunPlatformModal(HWND window, HWND ownerTop, const bool& done);

}  // namespace hs::user
