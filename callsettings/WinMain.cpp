// Ringrules' entry: the main screen is made first (it reads the colour scheme the images follow), then
// the images are loaded under the wait cursor and the main screen runs until "Exit".
#include <platform/WinBase.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "callsettings/DlgVuzezOptions.h"
#include "callsettings/SettingsApplication.h"
#include "common/data/VekString.h"
#include "common/ui/VekColorScheme.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    SetVekProgram(VEK_PROGRAM_RINGRULES);
    {
        CDlgVuzezOptions mainScreen;
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        InitApplication(&mainScreen, GetDesktopWindow(), instance);
        SetCursor(previous);
        RunSettingsWindow(&mainScreen, u"Call Options", u"CallClass", instance);
    }
    CVekString::DeleteInstance();
    return 0;
}
