// Peoplebook's contact list pane with the benchmark device's 5,000 contacts at 480 x 640: the paint of the
// first frame after its tab is chosen, one flick frame (a scroll step and the pane's paint into the back
// buffer, timed one by one: median and 99th percentile as counters), and a letter jump with its paint.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchDevice.h"
#include "common/data/VekPoom.h"
#include "common/ui/VekChrome.h"
#include "common/ui/VekColorScheme.h"
#include "contacts/contactlist/ContactListPane.h"

namespace {

using Clock = std::chrono::steady_clock;
// Height kept off the pane's bottom: at 640 rows the list gets 480 x 560.
constexpr int kTabStrip = 80;

class ListBench {
  public:
    // The program is set back to Peoplebook before m_list.Create, so the pane is made as the
    // contacts program.
    ListBench() {
        m_module = GetModuleHandleW(nullptr);
        // The chrome from the call server's skin, which the benchmark resources carry.
        SetVekProgram(VEK_PROGRAM_CALLWARDEN);
        m_chrome.SetWindow(GetDesktopWindow(), m_module);
        m_chrome.Build();
        SetVekProgram(VEK_PROGRAM_PEOPLEBOOK);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = m_module;
        wc.lpszClassName = u"ClassBenchContactList";
        RegisterClassW(&wc);
        m_window = CreateWindowExW(0, u"ClassBenchContactList", u"bench list", 0, 0, 0,
                                   hs::bench::BenchDevice::kWidth, hs::bench::BenchDevice::kHeight, nullptr,
                                   nullptr, m_module, nullptr);
        // The object is not kept here; the destructor releases it through the static
        // CVekPoom::Destroy after the window is gone.
        new CVekPoom(m_window);
        HDC dc = GetDC(m_window);
        RECT all = {0, 0, hs::bench::BenchDevice::kWidth, hs::bench::BenchDevice::kHeight};
        // Both surfaces span the full 480 x 640 client; m_list keeps pointers to them, the chrome
        // and the options, and as the last member it is destroyed before any of them.
        m_backBuffer.Create(dc, &all, FALSE, TRUE, FALSE, 0);
        m_paneBuffer.Create(dc, &all, FALSE, TRUE, FALSE, 0);
        ReleaseDC(m_window, dc);
        m_list.Create(m_window, m_module, &m_backBuffer, &m_paneBuffer, &m_chrome, &m_options, nullptr);
        m_list.SetRect(0, 0, hs::bench::BenchDevice::kWidth, hs::bench::BenchDevice::kHeight - kTabStrip);
    }
    ~ListBench() {
        DestroyWindow(m_window);
        CVekPoom::Destroy();
    }

    void Paint() {
        const RECT& pane = m_list.GetPaneRect();
        // The pane rectangle is passed as both rectangles Paint takes, and drawing goes into the
        // back buffer's DC.
        m_list.Paint(m_backBuffer.m_dc, &pane, &pane);
    }

    CContactListPane& List() { return m_list; }

    // Pixels of the back buffer's pane that text or images lit: a pane painted empty means nothing.
    int LitPixels() const {
        // Every second pixel in both directions is sampled, 240 x 280 = 67,200 samples for a 480 x
        // 560 pane; a pixel counts when R + G + B passes 480, so (200, 170, 120) = 490 counts and
        // (160, 160, 160) does not.
        int lit = 0;
        const RECT& pane = m_list.GetPaneRect();
        for (int y = pane.top; y < pane.bottom; y += 2) {
            for (int x = pane.left; x < pane.right; x += 2) {
                const COLORREF c = m_backBuffer.GetPixel(x, y);
                lit += GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 160;
            }
        }
        return lit;
    }

  private:
    HINSTANCE m_module = nullptr;
    HWND m_window = nullptr;
    CVekChrome m_chrome;
    CVekSurface m_backBuffer;
    CVekSurface m_paneBuffer;
    ContactOptions m_options{1, 1, 0, 0, 0, 0};
    CContactListPane m_list;
};

bool Ready(benchmark::State& state) {
    if (!hs::bench::BenchDevice::Get().Ok()) {
        state.SkipWithError(hs::bench::BenchDevice::Get().Error().c_str());
        return false;
    }
    return true;
}

// us is a copy, sorted here; with 2,000 samples the median is element 1,000 and the 99th
// percentile element 1,979 (0.99 x 1,999 = 1,979.01, truncated), both turned from microseconds to
// milliseconds.
void ReportTimes(benchmark::State& state, std::vector<double> us) {
    if (us.empty()) {
        return;
    }
    std::sort(us.begin(), us.end());
    state.counters["median_ms"] = us[us.size() / 2] / 1000.0;
    state.counters["p99_ms"] = us[static_cast<size_t>(0.99 * double(us.size() - 1))] / 1000.0;
}

void BM_ContactListFirstFrame(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    ListBench bench;
    // Fewer than 5,000 rows means the seeded contacts are not what the pane reads, so the run is
    // skipped.
    if (bench.List().GetCount() < 5000) {
        state.SkipWithError("the benchmark's contacts are not listed");
        return;
    }
    bench.Paint();
    if (bench.LitPixels() < 500) {
        state.SkipWithError("the list painted no rows");
        return;
    }
    state.counters["lit_pixels"] = bench.LitPixels();
    for (auto _ : state) {
        // The tab brings the pane back whole: its invalid rectangle is everything.
        bench.List().InvalidateAll();
        bench.Paint();
    }
}
BENCHMARK(BM_ContactListFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ContactListFlickFrame(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    ListBench bench;
    bench.Paint();
    std::vector<double> us;
    int direction = 1;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // Each frame scrolls 24 pixels; the direction flips when the offset reaches 0 or the
        // maximum, so the run sweeps back and forth.
        bench.List().ScrollBy(direction * 24);
        bench.List().InvalidateAll();
        bench.Paint();
        // Only the scroll, the invalidation and the paint are inside each sample.
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (bench.List().m_scrollOffset <= 0 || bench.List().m_scrollOffset >= bench.List().GetMaxOffset()) {
            direction = -direction;
        }
    }
    ReportTimes(state, us);
}
// A fixed 2,000 iterations sets the sample count the percentiles are taken from.
BENCHMARK(BM_ContactListFlickFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_ContactListLetterJump(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    ListBench bench;
    bench.Paint();
    const WCHAR letters[] = {u'M', u'C', u'W', u'F'};
    size_t next = 0;
    for (auto _ : state) {
        // The four letters cycle, so consecutive jumps target different letters.
        bench.List().JumpToLetter(letters[next++ % 4]);
        bench.List().InvalidateAll();
        bench.Paint();
    }
}
BENCHMARK(BM_ContactListLetterJump)->Unit(benchmark::kMillisecond);

}  // namespace
