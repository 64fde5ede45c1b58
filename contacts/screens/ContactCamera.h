// A contact's picture taken with the camera, titled with the contact's file-as name.
#pragma once

#include <platform/WinTypes.h>

#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"

class CContactCamera {
  public:
    // Beeps when the contact has no file-as name; TRUE when a picture was taken and stored. A picture the
    // contact could not take stays in the camera's file, and the user is told so in a message box drawn
    // with the caller's back buffer and chrome.
    static BOOL Capture(HWND owner, HINSTANCE instance, CVekSurface* backBuffer, CVekChrome* chrome,
                        DWORD oid);
};
