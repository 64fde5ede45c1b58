/*
 * Takes a still photo with the shell's camera dialog and stores it as a contact's picture. The
 * contact's file-as name, read by oid, titles the dialog and is freed after it was fetched. A
 * missing or empty name beeps and returns before the camera opens. Once the contact holds the
 * picture, the camera's file is deleted; when storing fails, the file stays and the user is shown
 * a message about it.
 */
#include "contacts/screens/ContactCamera.h"

#include <platform/ShellServices.h>
#include <platform/ShellUi.h>
#include <platform/WinBase.h>
#include <platform/WinUser.h>

#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "contacts/shared/NotSavedMessage.h"

namespace {
const UINT kErrorBeep = 16;
}

BOOL CContactCamera::Capture(HWND owner, HINSTANCE instance, CVekSurface* backBuffer, CVekChrome* chrome,
                             DWORD oid) {
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr) {
        return FALSE;
    }
    LPWSTR name = poom->GetFieldByOid(CF_FILEAS, oid);
    if (name == nullptr || name[0] == 0) {
        CVekString::Instance()->Free(&name);
        MessageBeep(kErrorBeep);
        return FALSE;
    }
    SHFullScreen(owner, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
    SHCAMERACAPTURE capture = {};
    capture.cbSize = sizeof capture;
    capture.hwndOwner = owner;
    capture.pszTitle = name;
    capture.StillQuality = CAMERACAPTURE_STILLQUALITY_HIGH;
    capture.VideoTypes = CAMERACAPTURE_VIDEOTYPE_STANDARD;
    capture.Mode = CAMERACAPTURE_MODE_STILL;
    BOOL taken = FALSE;
    // A cancelled or failed capture, or one without a file name, stores nothing, shows nothing and
    // returns FALSE.
    if (SHCameraCapture(&capture) == S_OK && capture.szFile[0] != 0) {
        taken = SUCCEEDED(poom->SetPicture(oid, capture.szFile));
        // The photo is the user's until the contact holds it.
        if (taken) {
            (void)DeleteFileW(capture.szFile);  // a copy left behind costs room, never the picture
        } else {
            CNotSavedMessage::ShowPictureKept(capture.szFile, owner, instance, backBuffer, chrome);
        }
    }
    // Freed on every path past the empty-name check.
    CVekString::Instance()->Free(&name);
    return taken;
}
