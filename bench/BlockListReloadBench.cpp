// A block entry's way from the user's "Ok" on Ringrules' Add Number screen to the call server: the real
// Callwarden and Ringrules run on the benchmark device; each iteration opens Add Number from the block
// list, types a new seven-digit number on its digit pad, and times from the Ok key to the arrival of
// the "Blocklistchanged" notification, posted by the server to every watcher (Callwarden reloads its
// list on it) at once, here to a window of this process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <thread>

#include "bench/BenchDevice.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekWnd.h"
#include "platform/WinBase.h"
#include "platform/WinReg.h"
#include "platform/WinUser.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kChanged = WM_USER + 77;
constexpr UINT kAddNumber = 1224;   // the block list's "+ New"
constexpr UINT kFirstDigit = 1326;  // Add Number's "0"

// Takes the counter's notification.
class CWatchWnd : public CVekWnd {
  public:
    LRESULT OnUserMessage(HWND, UINT message, WPARAM, LPARAM) override {
        if (message != kChanged) {
            return kNotHandled;
        }
        m_arrived = Clock::now();
        m_done = true;
        return 0;
    }
    Clock::time_point m_arrived;
    bool m_done = false;
};

using hs::bench::WaitUntil;

bool Start(const WCHAR* program) {
    WCHAR commandLine[] = u"";
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// The window on top once it is another than the one given.
HWND WaitForegroundChange(HWND from) {
    HWND now = nullptr;
    WaitUntil(
        [&] {
            now = GetForegroundWindow();
            return now != nullptr && now != from;
        },
        std::chrono::seconds(10));
    return now != from ? now : nullptr;
}

void PressKey(BYTE key) {
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

void BM_BlockEntryOkToServerNotification(benchmark::State& state) {
    if (!hs::bench::BenchDevice::Get().Ok()) {
        state.SkipWithError(hs::bench::BenchDevice::Get().Error().c_str());
        return;
    }
    HINSTANCE module = GetModuleHandleW(nullptr);
    CWatchWnd watch;
    if (!watch.Create(u"bench block watch", nullptr, module, u"ClassBenchBlockWatch", 0, 0, 1, 1, 0, 0)) {
        state.SkipWithError("the watching window could not be made");
        return;
    }
    HREGNOTIFY notify = nullptr;
    RegistryNotifyWindow(HKEY_CURRENT_USER, kVekSettingsKey, u"Blocklistchanged", watch.GetWindow(), kChanged,
                         0, nullptr, &notify);
    if (!Start(u"callwarden") ||
        !WaitUntil([] { return FindWindowW(u"ClassCheekGuard", u"Cheek Guard") != nullptr; },
                   std::chrono::seconds(10)) ||
        !Start(u"ringrules") ||
        !WaitUntil(
            [] {
                HWND main = FindWindowW(u"CallClass", u"Call Options");
                return main != nullptr && GetForegroundWindow() == main;
            },
            std::chrono::seconds(10))) {
        state.SkipWithError("Callwarden or Ringrules did not start");
        return;
    }
    HWND main = GetForegroundWindow();
    PressKey('3');
    HWND blockList = WaitForegroundChange(main);
    int number = 0;
    for (auto _ : state) {
        if (blockList == nullptr) {
            state.SkipWithError("the block list did not open");
            break;
        }
        PostMessageW(blockList, kAddNumber, 0, 0);
        HWND addNumber = WaitForegroundChange(blockList);
        if (addNumber == nullptr) {
            state.SkipWithError("Add Number did not open");
            break;
        }
        // 555 and four digits of the iteration: every entry is new. Sent, so they are in before Ok.
        const int digits[7] = {5, 5, 5, number / 1000 % 10, number / 100 % 10, number / 10 % 10, number % 10};
        ++number;
        for (int digit : digits) {
            SendMessageW(addNumber, kFirstDigit + digit, 0, 0);
        }
        watch.m_done = false;
        const Clock::time_point pressed = Clock::now();
        PressKey(VK_F1);
        MSG message{};
        const Clock::time_point limit = pressed + std::chrono::seconds(10);
        while (!watch.m_done && Clock::now() < limit) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            if (!watch.m_done) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        if (!watch.m_done) {
            state.SkipWithError("no notification after Ok");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(watch.m_arrived - pressed).count());
        WaitUntil([&] { return GetForegroundWindow() == blockList; }, std::chrono::seconds(10));
    }
    RegistryCloseNotification(notify);
    PostMessageW(FindWindowW(u"CallClass", u"Call Options"), WM_CLOSE, 0, 0);
    PostMessageW(FindWindowW(u"ClassCallwarden", u"Callwarden"), WM_CLOSE, 0, 0);
    WaitUntil([] { return FindWindowW(u"CallClass", u"Call Options") == nullptr; }, std::chrono::seconds(10));
    watch.Destroy();
}

}  // namespace

BENCHMARK(BM_BlockEntryOkToServerNotification)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
