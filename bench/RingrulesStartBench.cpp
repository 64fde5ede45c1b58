// Ringrules from its start to the first painted frame of its main screen, as the user sees it: the real
// program started on the benchmark device (as the platform starts programs, from this executable's
// folder), the frame taken from the composed screen (the selected first row); the program is closed and
// gone before the next start. Percentiles over the starts of a run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "bench/BenchDevice.h"
#include "platform/WinBase.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"

namespace {

using Clock = std::chrono::steady_clock;

using hs::bench::WaitUntil;

HWND MainWindow() {
    return FindWindowW(u"CallClass", u"Call Options");
}

// The first row of the main screen is drawn selected (green) once the first frame is on the screen.
bool FirstFrameShown() {
    if (MainWindow() == nullptr) {
        return false;
    }
    const int icon = hs::bench::BenchDevice::kIcon;
    HDC screen = GetDC(nullptr);
    COLORREF pixel =
        GetPixel(screen, (hs::bench::BenchDevice::kWidth - 5 * icon) / 2 + icon / 4, icon * 3 / 2);
    ReleaseDC(nullptr, screen);
    const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
    return g > r + 25 && g > b + 25;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * double(values.size() - 1))];
}

void BM_RingrulesStartToFirstFrame(benchmark::State& state) {
    if (!hs::bench::BenchDevice::Get().Ok()) {
        state.SkipWithError(hs::bench::BenchDevice::Get().Error().c_str());
        return;
    }
    std::vector<double> startMs;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        WCHAR commandLine[] = u"";
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(u"ringrules", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                            &process)) {
            state.SkipWithError("ringrules could not be started");
            return;
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        if (!WaitUntil(FirstFrameShown, std::chrono::seconds(10))) {
            state.SkipWithError("the main screen never showed");
            return;
        }
        startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
        WaitUntil([] { return MainWindow() == nullptr; }, std::chrono::seconds(10));
        state.ResumeTiming();
    }
    state.counters["start_p50_ms"] = Percentile(startMs, 0.50);
    state.counters["start_p90_ms"] = Percentile(startMs, 0.90);
}

}  // namespace

BENCHMARK(BM_RingrulesStartToFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
