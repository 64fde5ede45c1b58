// today: the device's desktop, a stand-in for the phone's Today screen (handset start today).
#include "TodayScreen.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    if (FindWindowW(proto::kTodayClass, nullptr) != nullptr) {
        return 0;
    }
    hs::today::TodayScreen screen;
    if (!screen.Create(instance)) {
        return 1;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
