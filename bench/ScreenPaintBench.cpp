// A full screen of the screen base at 480 x 640 (hi-res): background, title and soft-key bars, a
// nine-grid panel and a line of shadowed text, composed in the back buffer and copied to the display;
// and the slide that opens a screen, by step and whole.

#include <benchmark/benchmark.h>

#include <optional>

#include "bench/BenchDevice.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekTransitions.h"
#include "common/ui/VekDlg.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 640;
constexpr UINT kPanelImage = 137;  // Callwarden's hi-res info panel, a nine-grid

// A screen whose content is a nine-grid panel with a shadowed line of text on it.
class CBenchScreen : public CVekDlg {
  public:
    explicit CBenchScreen(CVekNineGrid* panel) : m_panel(panel) {}

    int DrawContent(CVekSurface* surface, RECT*, RECT*) override {
        const int height = GetSystemMetrics(SM_CXICON) * 2;
        m_panel->SetSize(m_contentRect.right - m_contentRect.left, height);
        m_panel->Draw(surface, m_contentRect.left, m_contentRect.top, VEK_DRAW_BLEND);
        RECT line{m_contentRect.left, m_contentRect.top, m_contentRect.right, m_contentRect.top + height};
        DrawTextShadow(surface->m_dc, u"+1 425 555 0100  Seattle, WA", &line,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE, m_titleFont, RGB(255, 255, 255), RGB(0, 0, 0),
                       TRANSPARENT);
        return 1;
    }

  private:
    CVekNineGrid* m_panel;
};

// The device, chrome, back buffer, display and one laid-out screen, as each benchmark needs them.
struct ScreenSetUp {
    CVekChrome chrome;
    CVekSurface backBuffer;
    CVekSurface display;
    CVekNineGrid panel;
    std::optional<CBenchScreen> screen;  // made once the device stands: a window object asks it
    RECT client{0, 0, kWidth, kHeight};

    // False, with the benchmark skipped, when any of it cannot be made.
    bool Make(benchmark::State& state) {
        if (!hs::bench::BenchDevice::Get().Ok()) {
            state.SkipWithError(hs::bench::BenchDevice::Get().Error().c_str());
            return false;
        }
        SetVekProgram(VEK_PROGRAM_CALLWARDEN);
        HINSTANCE module = GetModuleHandleW(nullptr);
        if (FAILED(chrome.SetWindow(GetDesktopWindow(), module)) || FAILED(chrome.Build()) ||
            FAILED(panel.Load(GetDesktopWindow(), module, kPanelImage)) ||
            FAILED(display.CreateWithSize(nullptr, kWidth, kHeight, FALSE, TRUE, FALSE, -1))) {
            state.SkipWithError("chrome or panel could not be made");
            return false;
        }
        screen.emplace(&panel);
        screen->Init(&backBuffer, &chrome, TRUE, TRUE);
        screen->LayOut(client);
        return true;
    }

    void Paint() { screen->Draw(nullptr, display.m_dc, &client); }
};

void BM_ScreenPaint(benchmark::State& state) {
    ScreenSetUp setUp;
    if (!setUp.Make(state))
        return;
    for (auto _ : state) {
        setUp.Paint();
    }
    benchmark::DoNotOptimize(setUp.display.GetPixel(kWidth / 2, kHeight / 2));
}
BENCHMARK(BM_ScreenPaint)->Unit(benchmark::kMillisecond);

// One frame of the opening slide: what a 900 ms slide pays per step.
void BM_ScreenSlideStep(benchmark::State& state) {
    ScreenSetUp setUp;
    if (!setUp.Make(state))
        return;
    setUp.Paint();
    CVekSurface oldScreen, work;
    oldScreen.CreateWithSize(setUp.display.m_dc, kWidth, kHeight, TRUE, TRUE, FALSE, -1);
    work.CreateWithSize(setUp.display.m_dc, kWidth, kHeight, FALSE, TRUE, FALSE, -1);
    int k = 0;
    for (auto _ : state) {
        ComposeSlideFrame(&work, &oldScreen, &setUp.backBuffer, k, FALSE);
        BitBlt(setUp.display.m_dc, 0, 0, kWidth, kHeight, work.m_dc, 0, 0, SRCCOPY);
        k = (k + 11) % kWidth;
    }
    benchmark::DoNotOptimize(setUp.display.GetPixel(0, 0));
}
BENCHMARK(BM_ScreenSlideStep)->Unit(benchmark::kMicrosecond);

// A whole slide of 900 ms: time-driven, so its length is the transition's, whatever a step costs.
void BM_ScreenSlideWhole(benchmark::State& state) {
    ScreenSetUp setUp;
    if (!setUp.Make(state))
        return;
    setUp.Paint();
    for (auto _ : state) {
        SlideInFromRight(setUp.display.m_dc, &setUp.backBuffer, CVekDlg::kSlideMs);
    }
}
BENCHMARK(BM_ScreenSlideWhole)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
