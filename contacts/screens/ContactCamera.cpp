#include "contacts/screens/ContactCamera.h"

#include <platform/ShellServices.h>
#include <platform/ShellUi.h>
#include <platform/WinBase.h>
#include <platform/WinUser.h>

#include "common/data/VekPoom.h"
#include "common/data/VekString.h"

namespace {
const UINT kErrorBeep = 16;
}

BOOL CContactCamera::Capture(HWND owner, DWORD oid) {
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
    if (SHCameraCapture(&capture) == S_OK && capture.szFile[0] != 0) {
        taken = SUCCEEDED(poom->SetPicture(oid, capture.szFile));
        (void)DeleteFileW(capture.szFile);  // FIXME: deleted even when the picture was not stored
    }
    CVekString::Instance()->Free(&name);
    return taken;
}
