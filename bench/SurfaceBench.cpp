// The library surface at 480 x 640: one step of a slide and of a cross-fade (each step of a 900 ms
// transition costs this much, so its frame count is about 900 ms / step), and a full-screen alpha blend.
#include <benchmark/benchmark.h>

#include "common/gfx/VekSurface.h"
#include "common/gfx/VekTransitions.h"

namespace {

// All surfaces are one full screen of this size.
constexpr int kWidth = 480;
constexpr int kHeight = 640;

// bits is the surface's colour depth; the brush is deleted once the whole surface is filled.
void MakeScreen(CVekSurface* surface, int bits, COLORREF colour) {
    surface->CreateWithSize(nullptr, kWidth, kHeight, FALSE, TRUE, FALSE, bits);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(surface->m_dc, &all, brush);
    DeleteObject(brush);
}

void BM_SurfaceSlideStep(benchmark::State& state) {
    CVekSurface screen, oldScreen, picture, work;
    MakeScreen(&screen, 16, RGB(0, 0, 0));
    MakeScreen(&oldScreen, 16, RGB(0, 0, 248));
    MakeScreen(&picture, 16, RGB(248, 0, 0));
    MakeScreen(&work, 16, RGB(0, 0, 0));
    int k = 0;
    for (auto _ : state) {
        ComposeSlideFrame(&work, &oldScreen, &picture, k, TRUE);
        BitBlt(screen.m_dc, 0, 0, kWidth, kHeight, work.m_dc, 0, 0, SRCCOPY);
        // The offset moves 7 pixels a step and wraps at the width: 0, 7, ... 476, then 483 % 480 =
        // 3.
        k = (k + 7) % kWidth;
    }
    benchmark::DoNotOptimize(screen.GetPixel(0, 0));
}
BENCHMARK(BM_SurfaceSlideStep)->Unit(benchmark::kMicrosecond);

void BM_SurfaceFadeStep(benchmark::State& state) {
    const int bits = int(state.range(0));
    CVekSurface screen, oldPicture, newPicture, work;
    MakeScreen(&screen, bits, RGB(0, 0, 0));
    MakeScreen(&oldPicture, bits, RGB(0, 0, 248));
    MakeScreen(&newPicture, bits, RGB(248, 0, 0));
    MakeScreen(&work, bits, RGB(0, 0, 0));
    RECT all{0, 0, kWidth, kHeight};
    int k = 0;
    for (auto _ : state) {
        ComposeFadeFrame(&work, &oldPicture, all, &newPicture, all, k);
        BitBlt(screen.m_dc, 0, 0, kWidth, kHeight, work.m_dc, 0, 0, SRCCOPY);
        // The fade step cycles through 33 values, 0 to 32.
        k = (k + 1) % 33;
    }
    benchmark::DoNotOptimize(screen.GetPixel(0, 0));
}
BENCHMARK(BM_SurfaceFadeStep)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_SurfaceBlendFullScreen(benchmark::State& state) {
    const int bits = int(state.range(0));
    CVekSurface screen, picture;
    MakeScreen(&screen, bits, RGB(0, 0, 0));
    MakeScreen(&picture, bits, RGB(248, 248, 248));
    // Only the top half gets alpha 128, so the blend covers both a half-transparent band and the
    // rest.
    picture.CreateAlpha(FALSE);
    RECT band{0, 0, kWidth, kHeight / 2};
    picture.FillAlphaRect(&band, 128);
    for (auto _ : state) {
        // Flips the low bit of the first alpha byte, so consecutive draws never see identical
        // alpha data.
        picture.m_alpha[0] = BYTE(picture.m_alpha[0] ^ 1);
        screen.Draw(0, 0, kWidth, kHeight, &picture, 0, 0, VEK_DRAW_BLEND, 255);
    }
    benchmark::DoNotOptimize(screen.GetPixel(0, 0));
}
BENCHMARK(BM_SurfaceBlendFullScreen)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
