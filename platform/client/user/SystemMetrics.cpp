// System metrics from the display, and the shell's full-screen state of windows.
#include "platform/ShellUi.h"
#include "user/WindowManager.h"

using hs::user::WindowManager;

// Each metric is derived from the display's size and icon size, read again on every call; unknown
// indices give 0.
int WINAPI GetSystemMetrics(int index) {
    hs::DisplayInfo d = WindowManager::Get().Display();
    int icon = int(d.iconSize);
    // Icons wider than 44 pixels double the fixed sizes: with an icon of 64, scroll bars are 26
    // and captions 52.
    int scale = icon > 44 ? 2 : 1;
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
            return int(d.width);
        case SM_CYSCREEN:
            return int(d.height);
        case SM_CYFULLSCREEN:
            return int(d.height);
        case SM_CXICON:
        case SM_CYICON:
            return icon;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return icon / 2;
        case SM_CXICONSPACING:
        case SM_CYICONSPACING:
            // Spacing is one and a half icons: 32 gives 48.
            return icon + icon / 2;
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return icon;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
            return 13 * scale;
        case SM_CYCAPTION:
        case SM_CYMENU:
            return 26 * scale;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return scale;
        case SM_CXEDGE:
        case SM_CYEDGE:
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 2 * scale;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4 * scale;
        case SM_MOUSEPRESENT:
        case SM_DEBUG:
            return 0;
        default:
            return 0;
    }
}

BOOL WINAPI SHFullScreen(HWND hwnd, DWORD state) {
    hs::user::Window* w = WindowManager::Get().Find(hwnd);
    if (!w)
        return FALSE;
    // Each pair is one shell element; a state that names its hide flag wins over its show flag.
    const DWORD pairs[][2] = {{SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR},
                              {SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON},
                              {SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON}};
    bool known = false;
    for (const auto& [show, hide] : pairs) {
        if (state & hide) {
            // Clearing the opposite flag keeps at most one flag of each pair set.
            w->shellState = (w->shellState & ~show) | hide;
            known = true;
        } else if (state & show) {
            w->shellState = (w->shellState & ~hide) | show;
            known = true;
        }
    }
    // FALSE both for an unknown window and for a state naming no flag of any pair.
    return known ? TRUE : FALSE;
}
