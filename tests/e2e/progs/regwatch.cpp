// Test program: watches state values with registry notifications, as the call server does, and writes
// what its window hears to HKEY_CURRENT_USER "Test\RegWatch": "Log" (one "message:wParam:lParam;" per
// message, in order) and "Count". "Ready" is set to 1 once every notification is registered.
#include <string>

#include <platform/Platform.h>

namespace {

const WCHAR kOut[] = u"Test\\RegWatch";
const WCHAR kPhone[] = u"System\\State\\Vuzez";
// Each watch posts its own message number, so the log tells which condition fired; kIncoming and
// kTalking both watch "Status", each with its own bit mask.
constexpr UINT kIncoming = WM_USER + 500;    // "Status", incoming-call bit
constexpr UINT kCallerName = WM_USER + 501;  // "Incoming Caller Name" not empty
constexpr UINT kBlockList = WM_USER + 502;   // "Blocklistchanged", every change
constexpr UINT kTalking = WM_USER + 506;     // "Status", call-connected bit

// The log grows for the whole run, so each write of "Log" holds every message so far and "Count"
// equals its number of entries.
std::u16string g_log;
DWORD g_count = 0;

std::u16string Number(unsigned long long value) {
    std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

LRESULT CALLBACK WatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case kIncoming:
        case kCallerName:
        case kBlockList:
        case kTalking:
            // Each message appends "msg:wParam:lParam;"; lParam goes through unsigned long long,
            // so a negative value prints as a large number, not with a minus sign.
            g_log += Number(msg) + u":" + Number(wParam) + u":" +
                     Number(static_cast<unsigned long long>(lParam)) + u";";
            (void)RegistrySetString(HKEY_CURRENT_USER, kOut, u"Log", g_log.c_str());
            (void)RegistrySetDWORD(HKEY_CURRENT_USER, kOut, u"Count", ++g_count);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WatchProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"ClassRegWatch";
    if (!RegisterClassW(&wc))
        return 1;
    HWND hwnd =
        CreateWindowExW(0, u"ClassRegWatch", u"RegWatch", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;

    HREGNOTIFY notify[4] = {};
    // With REG_CT_ANYCHANGE the mask limits the comparison to the bits it names, so changes of
    // "Status" in other bits post nothing to that watch.
    NOTIFICATIONCONDITION incoming{REG_CT_ANYCHANGE, 0x10000, {}};
    NOTIFICATIONCONDITION talking{REG_CT_ANYCHANGE, 0x20000000, {}};
    // Compared against the empty string with REG_CT_NOT_EQUAL, this watch posts when "Incoming
    // Caller Name" holds any text.
    NOTIFICATIONCONDITION named{REG_CT_NOT_EQUAL, 0, {}};
    named.TargetValue.psz = u"";
    // The initializer runs all four registrations, even after one fails; the block-list watch
    // passes no condition, so every change posts kBlockList, and 77 goes as its user data.
    HRESULT hr[4] = {
        RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kPhone, u"Status", hwnd, kIncoming, 0, &incoming,
                             &notify[0]),
        RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", hwnd, kCallerName, 0,
                             &named, &notify[1]),
        RegistryNotifyWindow(HKEY_CURRENT_USER, u"SOFTWARE\\Tessaly\\VuzezOstrel", u"Blocklistchanged", hwnd,
                             kBlockList, 77, nullptr, &notify[2]),
        RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kPhone, u"Status", hwnd, kTalking, 0, &talking, &notify[3]),
    };
    // Any failed registration ends the program with exit code 2 before "Ready" is written.
    for (HRESULT h : hr) {
        if (FAILED(h))
            return 2;
    }
    (void)RegistrySetDWORD(HKEY_CURRENT_USER, kOut, u"Ready", 1);

    // The loop runs until WM_DESTROY posts WM_QUIT or GetMessageW returns -1.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Reaching here means all four registrations succeeded, so each handle in notify is closed.
    for (HREGNOTIFY h : notify)
        RegistryCloseNotification(h);
    return 0;
}
