// One flick tick of a 500-row item list on a 480 x 640 hi-res display, painted: the scroll step plus
// the list's Draw into the screen's back buffer (items through the shared buffer, arrows, scroll bar).
// Each iteration is timed on its own and the median and 99th percentile are reported as counters.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchDevice.h"
#include "common/gfx/VekNineGrid.h"
#include "common/ui/VekKineticList.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 640;
constexpr int kRows = 500;
constexpr int kFrame = 46;  // the hi-res strip's frame size

void MakeSolid(CVekSurface* surface, int width, int height, COLORREF colour) {
    surface->CreateWithSize(nullptr, width, height, FALSE, TRUE, FALSE, 16);
    RECT all = {0, 0, width, height};
    surface->FillRect(&all, colour);
}

void MakeStrip(CVekSurface* strip) {
    MakeSolid(strip, 8 * kFrame, kFrame, RGB(200, 200, 200));
    strip->CreateAlpha(FALSE);
    // Round-ish frames: transparent corners, so that the blend has work to do.
    for (int frame = 0; frame < 8; ++frame) {
        for (int y = 0; y < kFrame; ++y) {
            for (int x = 0; x < kFrame; ++x) {
                int dx = 2 * x - kFrame + 1;
                int dy = 2 * y - kFrame + 1;
                BYTE alpha = dx * dx + dy * dy > kFrame * kFrame ? 0 : 200;
                strip->SetAlpha(frame * kFrame + x, y, alpha);
            }
        }
    }
}

void BM_KineticListFlickStep(benchmark::State& state) {
    if (!hs::bench::BenchDevice::Get().Ok()) {
        state.SkipWithError(hs::bench::BenchDevice::Get().Error().c_str());
        return;
    }
    CVekSurface screen;
    MakeSolid(&screen, kWidth, kHeight, RGB(24, 24, 24));
    CVekKineticList list;
    list.Initialize(nullptr, nullptr, nullptr, VLS_ARROWS | VLS_SCROLLBAR | VLS_SELECTION, FALSE);
    MakeStrip(&list.m_imageStrip);
    CVekSurface bar;
    MakeSolid(&bar, 20, 20, RGB(40, 120, 200));
    bar.CreateAlpha(FALSE);
    list.m_selectionBar = new CVekNineGrid();
    list.m_selectionBar->Split(&bar);
    list.m_selectionImageId = 1;
    // The content area of a screen: below the title bar, above the soft-key bar.
    list.SetRect(0, 42, kWidth, kHeight - 42 - 48);
    for (int i = 0; i < kRows; ++i) {
        if (i % 25 == 0) {
            std::string head = "Section " + std::to_string(i / 25);
            list.AddHeader(std::u16string(head.begin(), head.end()).c_str());
        }
        std::string text = "Contact number " + std::to_string(i) + ", mobile";
        list.AddItem(std::u16string(text.begin(), text.end()).c_str(), 100 + i, i % 7 == 0 ? VLIF_CHECKED : 0,
                     i);
    }
    list.SetSelection(5, TRUE);
    RECT clip = {0, 0, kWidth, kHeight};
    list.Draw(&screen, &clip, &clip);  // the separator and nine-grid caches are built once

    std::vector<double> samples;
    samples.reserve(20000);
    bool odd = false;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (list.m_scrollOffset >= list.GetMaxOffset()) {
            list.ScrollTo(0, TRUE);
        }
        // A fast upward flick: every tick moves the content by tens of pixels.
        list.m_scrollState = CVekKineticList::kFlicking;
        list.m_flickSpeed = odd ? -40.0 : -41.0;
        odd = !odd;
        list.OnTimer(IDT_LIST_SCROLL);
        list.Draw(&screen, &clip, &clip);
        auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    benchmark::DoNotOptimize(screen.GetPixel(kWidth / 2, kHeight / 2));
    if (!samples.empty()) {
        std::sort(samples.begin(), samples.end());
        state.counters["p50_ms"] = samples[samples.size() / 2];
        state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
    state.counters["icon"] = GetSystemMetrics(SM_CXICON);
}
BENCHMARK(BM_KineticListFlickStep)->Unit(benchmark::kMillisecond);

}  // namespace
