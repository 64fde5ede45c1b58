// In-program message rate: PostMessageW to a window of the program, then GetMessageW and
// DispatchMessageW, on the in-process window system (no server in the path, as for own windows).
#include <benchmark/benchmark.h>

#include "bench/BenchDevice.h"
#include "platform/WinUser.h"

namespace {

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER) {
        benchmark::DoNotOptimize(wParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// On the run's shared device: messages between windows of one program never leave the process.
HWND MakeWindow() {
    hs::bench::BenchDevice::Get();
    WNDCLASSW wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = u"BenchClass";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"BenchClass", u"Bench", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void BM_PostGetDispatch(benchmark::State& state) {
    HWND hwnd = MakeWindow();
    const int batch = int(state.range(0));
    MSG msg;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            PostMessageW(hwnd, WM_USER, WPARAM(i), 0);
        for (int i = 0; i < batch; ++i) {
            GetMessageW(&msg, nullptr, 0, 0);
            DispatchMessageW(&msg);
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    DestroyWindow(hwnd);
}
BENCHMARK(BM_PostGetDispatch)->Arg(1)->Arg(64);

void BM_SendToOwnWindow(benchmark::State& state) {
    HWND hwnd = MakeWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessageW(hwnd, WM_USER, 1, 0));
    state.SetItemsProcessed(state.iterations());
    DestroyWindow(hwnd);
}
BENCHMARK(BM_SendToOwnWindow);

}  // namespace
