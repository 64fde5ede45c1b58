// Zonefinder's entry: one screen whose modal loop is the program's loop.
#include <platform/WinBase.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "codelookup/DlgZonefinder.h"
#include "common/data/VekString.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"
#include "common/ui/VekColorScheme.h"

// Marks the program and shows the wait cursor while the screen is initialised with a new back
// buffer and chrome and its images load. It then restores the cursor and runs the screen's modal
// loop. The buffer and chrome are deleted after the loop returns but before the screen leaves its
// scope, and the shared string instance is deleted last.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    SetVekProgram(VEK_PROGRAM_ZONEFINDER);
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    {
        CDlgZonefinder screen;
        auto* chrome = new CVekChrome();
        auto* backBuffer = new CVekSurface();
        screen.Init(backBuffer, chrome, FALSE, TRUE);
        screen.LoadImages(GetDesktopWindow(), instance);
        SetCursor(previous);
        screen.DoModal(nullptr, instance, FALSE);
        delete backBuffer;
        delete chrome;
    }
    CVekString::DeleteInstance();
    return 0;
}
