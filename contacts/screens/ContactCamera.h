// A contact's picture taken with the camera, titled with the contact's file-as name.
#pragma once

#include <platform/WinTypes.h>

class CContactCamera {
  public:
    // Beeps when the contact has no file-as name; TRUE when a picture was taken and stored.
    static BOOL Capture(HWND owner, DWORD oid);
};
