// Peoplebook's entry: one resident instance. A later start shows the running window, hands it its
// command line and ends at once.
#include <platform/WinBase.h>
#include <platform/WinUser.h>

#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/ui/VekColorScheme.h"
#include "common/ui/VekHardwareKeys.h"
#include "common/ui/VekWnd.h"
#include "contacts/app/ContactsWindow.h"

// WinMain keeps one instance by checking for an open window with the class and title below; only
// when none exists does the window itself run.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    SetVekProgram(VEK_PROGRAM_PEOPLEBOOK);
    // A null command line is treated as an empty string, so its length is 0 and a second start
    // forwards no text.
    LPCWSTR line = commandLine != nullptr ? commandLine : u"";
    const int length = CVekString::Instance()->GetLength(line);
    HWND running = FindWindowW(kContactsClass, kContactsTitle);
    if (running != nullptr) {
        ShowWindow(running, SW_SHOW);
        SetForegroundWindow(WithLastActivePopup(running));
        COPYDATASTRUCT data = {};
        // cbData is in bytes, so it is twice the length from GetLength; a length of 5 gives 10
        // bytes.
        data.cbData = static_cast<DWORD>(2 * length);
        data.lpData = length > 0 ? const_cast<WCHAR*>(line) : nullptr;
        SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        // This path returns before any window or contact data was set up, so only the string
        // helper is released.
        CVekString::DeleteInstance();
        return 0;
    }
    // A start with no arguments begins hidden; any argument shows the window and may pick its
    // first page.
    const int result =
        RunMainWindow(length > 0 ? SW_SHOW : SW_HIDE, instance, StartPageFromCommandLine(line));
    // These singletons are released only after RunMainWindow has returned.
    CVekHardwareKeys::DeleteInstance();
    CVekPoom::Destroy();
    CVekString::DeleteInstance();
    return result;
}
