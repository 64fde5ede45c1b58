// Callwarden's entry: a second start offers to close the running server instead of starting again.
#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "callwarden/CallwardenWnd.h"
#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/ui/VekColorScheme.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    SetVekProgram(VEK_PROGRAM_CALLWARDEN);
    // A window of the server's class means an instance is already running. This start only offers
    // to close it and then exits with 0.
    HWND running = FindWindowW(u"ClassCallwarden", nullptr);
    if (running != nullptr) {
        if (MessageBoxW(nullptr, u"Would you like to close Tessaly Call Ostrel?", u"Call Ostrel", MB_YESNO) ==
            IDYES) {
            PostMessageW(running, WM_CLOSE, 0, 0);
            // WM_CLOSE asks the running window to close, and the WM_QUIT posted after it ends that
            // instance's message loop.
            PostMessageW(running, WM_QUIT, 0, 0);
        }
        return 0;
    }
    int result = RunCallwarden(instance);
    // The singletons are released only after RunCallwarden has returned and its windows are gone.
    CVekString::DeleteInstance();
    CVekPoom::Destroy();
    return result;
}
