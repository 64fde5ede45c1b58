/*
 * Animates a picture onto a device context, timed by elapsed ticks. Each loop takes a position
 * from CVekFrameStep, builds that frame in an off-screen work surface and copies it to the DC,
 * then tells the stepper where the elapsed time puts the animation. Slides move an earlier screen
 * copy out while the picture moves in. The cross-fade blends two pictures in 32 steps over the
 * block that lies inside all three surfaces, calling the optional step callback first. Each
 * animation ends by copying the whole new picture, so the last frame is exact however many frames
 * were shown, and AnimationProgress maps the same elapsed time to a step count.
 */
#include "common/gfx/VekTransitions.h"

#include <algorithm>
#include <cstring>

#include <platform/WinUser.h>

#include "common/gfx/VekFrameStep.h"

namespace {

// Blend16 and Blend24 divide by shifting 5 bits, which matches only 32 steps.
constexpr int kFadeSteps = 32;

double ElapsedMs(DWORD start) {
    // The unsigned difference survives the tick counter wrapping: a start of 0xFFFFFFF0 and a
    // current count of 0x10 give 32 ms.
    return double(DWORD(GetTickCount() - start));
}

bool IsInverted(const RECT* rect) {
    // A null rectangle counts as invalid; a zero-width or zero-height one does not.
    return rect == nullptr || rect->right < rect->left || rect->bottom < rect->top;
}

bool HasPixels(const CVekSurface* surface) {
    return surface != nullptr && !surface->IsEmpty() && surface->m_pixels != nullptr;
}

HRESULT Slide(HDC dc, CVekSurface* picture, double ms, BOOL fromLeft) {
    // !(ms > 0.0) refuses NaN as well as zero and negative durations.
    if (picture == nullptr || picture->IsEmpty() || dc == nullptr || !(ms > 0.0)) {
        return E_INVALIDARG;
    }
    int w = picture->Width();
    int h = picture->Height();
    CVekSurface oldScreen;
    HRESULT hr = oldScreen.CreateWithSize(dc, w, h, TRUE, TRUE, FALSE, -1);
    if (FAILED(hr)) {
        return hr;
    }
    CVekSurface work;
    hr = work.CreateWithSize(dc, w, h, FALSE, TRUE, FALSE, -1);
    if (FAILED(hr)) {
        return hr;
    }
    DWORD start = GetTickCount();
    CVekFrameStep stepper;
    int k = 0;
    do {
        // k is kept within 0..w, so a frame never shifts past the picture's width.
        k = std::clamp(stepper.NextPosition(), 0, w);
        ComposeSlideFrame(&work, &oldScreen, picture, k, fromLeft);
        BitBlt(dc, 0, 0, w, h, work.m_dc, 0, 0, SRCCOPY);
        // The position the time implies: w 240 and ms 300 at 150 ms elapsed give 120. The loop
        // draws at least one frame and stops once k reaches w − 1.
        stepper.Measure((1.0 / ms) * w * ElapsedMs(start));
    } while (k + 1 < w);
    BitBlt(dc, 0, 0, w, h, picture->m_dc, 0, 0, SRCCOPY);
    return S_OK;
}

// Image row y of a surface, x pixels in.
inline BYTE* PixelAt(const CVekSurface* surface, int x, int y) {
    return surface->PixelRow(y) + x * (surface->BitsPerPixel() / 8);
}

// Blends each 5-6-5 field at its own width with weights 32 − k and k, so k 0 gives the old word
// and k 32 the new one exactly; red 31 fading to 0 at k 8 gives (31 × 24) >> 5 = 23.
void Blend16(BYTE* d, const BYTE* o, const BYTE* n, int count, unsigned k) {
    unsigned keep = kFadeSteps - k;
    for (int i = 0; i < count; ++i, d += 2, o += 2, n += 2) {
        WORD ov, nv;
        std::memcpy(&ov, o, 2);
        std::memcpy(&nv, n, 2);
        unsigned red = ((ov >> 11) * keep + (nv >> 11) * k) >> 5;
        unsigned green = (((ov >> 5) & 0x3Fu) * keep + ((nv >> 5) & 0x3Fu) * k) >> 5;
        unsigned blue = ((ov & 0x1Fu) * keep + (nv & 0x1Fu) * k) >> 5;
        WORD out = WORD(blue | (green << 5) | (red << 11));
        std::memcpy(d, &out, 2);
    }
}

void Blend24(BYTE* d, const BYTE* o, const BYTE* n, int count, unsigned k) {
    unsigned keep = kFadeSteps - k;
    // All three channels take the same weights, so the row is blended as one flat run of count × 3
    // bytes.
    for (int i = 0; i < count * 3; ++i) {
        d[i] = BYTE((o[i] * keep + n[i] * k) >> 5);
    }
}

}  // namespace

void ComposeSlideFrame(CVekSurface* work, const CVekSurface* oldScreen, const CVekSurface* picture, int k,
                       BOOL fromLeft) {
    int w = picture->Width();
    int h = picture->Height();
    // From the left, the old screen moves right by k and the picture's last k columns fill the
    // gap: at w 240 and k 60, old columns 0..179 land at 60..239 and picture columns 180..239 at
    // 0..59. From the right, the mirror image holds. The guards skip zero-width copies at k 0 and
    // k w.
    if (fromLeft) {
        if (k < w) {
            BitBlt(work->m_dc, k, 0, w - k, h, oldScreen->m_dc, 0, 0, SRCCOPY);
        }
        if (k > 0) {
            BitBlt(work->m_dc, 0, 0, k, h, picture->m_dc, w - k, 0, SRCCOPY);
        }
        return;
    }
    if (k < w) {
        BitBlt(work->m_dc, 0, 0, w - k, h, oldScreen->m_dc, k, 0, SRCCOPY);
    }
    if (k > 0) {
        BitBlt(work->m_dc, w - k, 0, k, h, picture->m_dc, 0, 0, SRCCOPY);
    }
}

RECT ComposeFadeFrame(CVekSurface* work, const CVekSurface* oldPicture, const RECT& oldRect,
                      const CVekSurface* newPicture, const RECT& newRect, int k) {
    int bits = work->BitsPerPixel();
    if ((bits != 16 && bits != 24) || oldPicture->BitsPerPixel() != bits ||
        newPicture->BitsPerPixel() != bits) {
        return RECT{0, 0, 0, 0};
    }
    // Only the block that lies inside all three surfaces is blended; the rest of a rectangle that
    // extends past its picture has no pixels to read.
    int left = std::max({0, int(-oldRect.left), int(-newRect.left)});
    int top = std::max({0, int(-oldRect.top), int(-newRect.top)});
    int right = std::min(
        {work->Width(), oldPicture->Width() - int(oldRect.left), newPicture->Width() - int(newRect.left)});
    int bottom = std::min(
        {work->Height(), oldPicture->Height() - int(oldRect.top), newPicture->Height() - int(newRect.top)});
    if (right <= left || bottom <= top) {
        return RECT{0, 0, 0, 0};
    }
    unsigned step = unsigned(std::clamp(k, 0, kFadeSteps));
    for (int y = top; y < bottom; ++y) {
        BYTE* d = PixelAt(work, left, y);
        const BYTE* o = PixelAt(oldPicture, oldRect.left + left, oldRect.top + y);
        const BYTE* n = PixelAt(newPicture, newRect.left + left, newRect.top + y);
        if (bits == 16) {
            Blend16(d, o, n, right - left, step);
        } else {
            Blend24(d, o, n, right - left, step);
        }
    }
    return RECT{left, top, right, bottom};
}

HRESULT SlideInFromLeft(HDC dc, CVekSurface* picture, double ms) {
    return Slide(dc, picture, ms, TRUE);
}

HRESULT SlideInFromRight(HDC dc, CVekSurface* picture, double ms) {
    return Slide(dc, picture, ms, FALSE);
}

HRESULT CrossFade(HDC dc, RECT* dest, CVekSurface* oldPicture, RECT* oldRect, CVekSurface* newPicture,
                  RECT* newRect, double ms, VekFadeStepProc stepProc, void* context) {
    if (!HasPixels(oldPicture) || !HasPixels(newPicture) || dc == nullptr || !(ms > 0.0) ||
        IsInverted(dest) || IsInverted(oldRect) || IsInverted(newRect)) {
        return E_INVALIDARG;
    }
    CVekSurface work;
    HRESULT hr =
        work.CreateWithSize(dc, dest->right - dest->left, dest->bottom - dest->top, FALSE, TRUE, FALSE, -1);
    if (FAILED(hr)) {
        return hr;
    }
    DWORD start = GetTickCount();
    CVekFrameStep stepper;
    int k = 0;
    do {
        // A negative position starts at step 0; a position past 32 ends the loop without another
        // frame.
        k = std::max(stepper.NextPosition(), 0);
        if (k > kFadeSteps) {
            break;
        }
        if (stepProc != nullptr) {
            stepProc(newPicture, newRect, context, k, kFadeSteps);
        }
        RECT block = ComposeFadeFrame(&work, oldPicture, *oldRect, newPicture, *newRect, k);
        // An empty block, from unequal depths or no overlap, draws nothing, but the loop and the
        // final copy still run.
        if (block.right > block.left) {
            BitBlt(dc, dest->left + block.left, dest->top + block.top, block.right - block.left,
                   block.bottom - block.top, work.m_dc, block.left, block.top, SRCCOPY);
        }
        // At ms 400, 100 ms elapsed asks for step 8.
        stepper.Measure(ElapsedMs(start) / ms * double(kFadeSteps));
    } while (k + 1 < kFadeSteps);
    // The final copy takes its size from newRect, not from dest.
    BitBlt(dc, dest->left, dest->top, newRect->right - newRect->left, newRect->bottom - newRect->top,
           newPicture->m_dc, newRect->left, newRect->top, SRCCOPY);
    return S_OK;
}

HRESULT CrossFadeScreen(HDC dc, CVekSurface* picture, double ms, VekFadeStepProc stepProc, void* context) {
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    CVekSurface current;
    // A failed copy stays empty, and the fade then refuses it.
    current.Create(dc, &screen, TRUE, TRUE, FALSE, -1);
    // Copies of the screen rectangle are passed because the step callback receives newRect as
    // writable.
    RECT oldRect = screen;
    RECT newRect = screen;
    return CrossFade(dc, &screen, &current, &oldRect, picture, &newRect, ms, stepProc, context);
}

int AnimationProgress(DWORD* startTick, int total, double ms) {
    if (!(ms > 0.0) || startTick == nullptr) {
        return total;
    }
    // A total of 10 over 500 ms at 250 ms elapsed gives 5, and past the duration the result stays
    // at total. Without a positive duration or a start tick, the animation counts as finished.
    int reached = int(ElapsedMs(*startTick) / ms * double(total));
    return std::min(reached, total);
}
