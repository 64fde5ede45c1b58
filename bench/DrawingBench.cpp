// Drawing throughput: blits against memcpy, alpha blending, gradients and one line of text.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <vector>

#include "platform/Platform.h"

namespace {

// Every surface and blit rectangle here uses this 480 x 640 size; the text benchmark keeps the
// width but draws into a strip only 40 pixels high.
constexpr int kWidth = 480;
constexpr int kHeight = 640;

// A memory DC with a DIB section selected into it, so GDI calls draw into memory that is also
// reachable through bits; the destructor undoes the steps in reverse order.
struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    void* bits = nullptr;

    Dib(int width, int height, int depth) {
        dc = CreateCompatibleDC(nullptr);
        // The three DWORD masks follow the header directly because BI_BITFIELDS reads its colour
        // masks from just after BITMAPINFOHEADER; with BI_RGB they are ignored.
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        // A positive height makes the DIB bottom-up, so the first row in bits is the bottom row of
        // the picture.
        info.header.biHeight = height;
        info.header.biPlanes = 1;
        info.header.biBitCount = WORD(depth);
        // At 16 bits, BI_RGB would mean 5-5-5, so BI_BITFIELDS with the masks below is needed for
        // 5-6-5.
        info.header.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
        // Red takes the top 5 bits, green the middle 6 and blue the low 5.
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        bitmap =
            CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        // The previous object is kept so that the destructor can put it back, since a bitmap still
        // selected into a DC cannot be deleted.
        previous = SelectObject(dc, bitmap);
    }
    ~Dib() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// The calling thread's processor time: the figures stay meaningful on a busy machine.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // For example, 2 s and 500000000 ns give 2.5.
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The full-screen back-buffer copy: reported as the ratio of its time to memcpy of the same bytes.
void BM_BitBltSrcCopyVsMemcpy(benchmark::State& state) {
    Dib src(kWidth, kHeight, 16), dst(kWidth, kHeight, 16);
    // DIB rows are padded to a multiple of 4 bytes: 480 * 2 = 960 is already aligned, so bytes =
    // 960 * 640 = 614400.
    size_t bytes = size_t((kWidth * 2 + 3) & ~3) * kHeight;
    std::memset(src.bits, 0x5A, bytes);
    double blitTime = 0, copyTime = 0;
    // Each iteration times the blit and then a memcpy of the same buffers, back to back, so both
    // run under similar cache conditions.
    for (auto _ : state) {
        double t0 = Now();
        BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
        double t1 = Now();
        std::memcpy(dst.bits, src.bits, bytes);
        // This keeps the compiler from dropping the memcpy or moving it past the second timestamp.
        benchmark::ClobberMemory();
        double t2 = Now();
        blitTime += t1 - t0;
        copyTime += t2 - t1;
    }
    // A value above 1 means BitBlt is slower than memcpy; the result is 0 when no copy time was
    // measured.
    state.counters["ratio_to_memcpy"] = copyTime > 0 ? blitTime / copyTime : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_BitBltSrcCopyVsMemcpy);

// Per-pixel alpha: a premultiplied 32-bit picture blended over an RGB565 screen.
void BM_AlphaBlendPerPixel(benchmark::State& state) {
    Dib src(kWidth, kHeight, 32), dst(kWidth, kHeight, 16);
    auto* p = static_cast<uint8_t*>(src.bits);
    // Bytes are stored B, G, R, A. Each colour channel is at most the alpha, so the data is valid
    // premultiplied. i * 7 wraps modulo 256, so alpha varies from pixel to pixel: i = 37 gives
    // 259, which wraps to 3.
    for (int i = 0; i < kWidth * kHeight; ++i) {
        uint8_t a = uint8_t(i * 7);
        p[i * 4 + 0] = uint8_t(a / 2);
        p[i * 4 + 1] = uint8_t(a / 3);
        p[i * 4 + 2] = a;
        p[i * 4 + 3] = a;
    }
    // With a constant alpha of 255 and AC_SRC_ALPHA set, only the per-pixel alpha scales the
    // source.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    double seconds = 0;
    for (auto _ : state) {
        double t0 = Now();
        AlphaBlend(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, kWidth, kHeight, blend);
        seconds += Now() - t0;
    }
    // For example, 100 iterations in 2 s give 100 * 307200 / 2 / 1e6 = 15.36.
    state.counters["Mpixel_per_s"] =
        seconds > 0 ? double(state.iterations()) * kWidth * kHeight / seconds / 1e6 : 0;
}
BENCHMARK(BM_AlphaBlendPerPixel);

void BM_GradientFillFullScreen(benchmark::State& state) {
    Dib dst(kWidth, kHeight, 16);
    // TRIVERTEX colours have 16 bits per channel. The top-left vertex is 0x6600 in each channel
    // and the bottom-right one is black.
    TRIVERTEX v[2] = {{0, 0, 0x6600, 0x6600, 0x6600, 0}, {kWidth, kHeight, 0, 0, 0, 0}};
    // One rectangle, running from vertex 0 to vertex 1.
    GRADIENT_RECT r{0, 1};
    // The argument selects the fill direction, so each BENCHMARK argument below gives its own run.
    ULONG mode = ULONG(state.range(0));
    for (auto _ : state) {
        GradientFill(dst.dc, v, 2, &r, 1, mode);
    }
}
BENCHMARK(BM_GradientFillFullScreen)->Arg(GRADIENT_FILL_RECT_H)->Arg(GRADIENT_FILL_RECT_V);

void BM_DrawTextOneLine(benchmark::State& state) {
    Dib dst(kWidth, 40, 16);
    LOGFONTW log{};
    // A negative lfHeight asks for a character height of 14 rather than a cell height.
    log.lfHeight = -14;
    log.lfWeight = FW_BOLD;
    log.lfQuality = CLEARTYPE_QUALITY;
    HFONT font = CreateFontIndirectW(&log);
    // The old font is kept so that it can be selected back before the new font is deleted.
    HGDIOBJ old = SelectObject(dst.dc, font);
    // Only the glyphs are drawn; the strip's pixels under the background are left as they are.
    SetBkMode(dst.dc, TRANSPARENT);
    SetTextColor(dst.dc, RGB(255, 255, 255));
    // DT_VCENTER only centres vertically together with DT_SINGLELINE.
    RECT r{0, 0, kWidth, 40};
    for (auto _ : state) {
        // A length of -1 means the string is null-terminated.
        DrawTextW(dst.dc, u"Incoming call... +1 425 555 0100", -1, &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dst.dc, old);
    DeleteObject(font);
}
BENCHMARK(BM_DrawTextOneLine);

}  // namespace

BENCHMARK_MAIN();
