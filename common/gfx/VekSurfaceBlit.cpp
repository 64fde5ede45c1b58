// The blit and blend of the library: clipping, Draw's four modes, the alpha merge and tiling.
#include <algorithm>
#include <cstring>

#include "common/gfx/VekSurface.h"

namespace {

// A failed platform call as an HRESULT; a failure whose last error is 0 must not read as success.
HRESULT HResultFromLastError() {
    // The last error is read first, before any other call can overwrite it.
    DWORD error = GetLastError();
    if (error == 0) {
        return E_FAIL;
    }
    // Positive codes are Win32 error numbers and are wrapped with facility 7 and their low 16
    // bits, so 5 becomes 0x80070005. Codes that are already negative are HRESULTs and pass through
    // unchanged.
    if (LONG(error) > 0) {
        return HRESULT(0x80070000u | (error & 0xFFFFu));
    }
    return HRESULT(error);
}

// The mask byte after the global alpha, which is applied only below 255.
inline unsigned MaskAlpha(BYTE mask, BYTE alpha) {
    // Example: a mask of 200 at global alpha 128 gives 200 x 128 / 255 = 100 after integer
    // division. At alpha 255 the multiply is skipped, so the mask passes unchanged.
    return alpha < 255 ? unsigned(mask) * alpha / 255u : mask;
}

// C++ % keeps the dividend's sign, so -3 % 64 is -3, and adding the modulus gives 61, a value in
// [0, modulus). Tile calls this only with a modulus above zero.
int PositiveMod(int value, int modulus) {
    int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

}  // namespace

// Clips the blit in place. A negative destination coordinate is cut off by moving the source
// origin forward by the same amount, and width and height are then capped by what remains on both
// surfaces. Example: x -5, w 20, sx 0 becomes x 0, w 15, sx 5. The results may leave w or h at
// zero or below, and the callers' loops then run no iterations.
HRESULT CVekSurface::ClipBlit(int* x, int* y, int* w, int* h, const CVekSurface* src, int* sx,
                              int* sy) const {
    if (src == nullptr) {
        return E_INVALIDARG;
    }
    if (*x < 0) {
        *sx -= *x;
        *w += *x;
        *x = 0;
    }
    if (*y < 0) {
        *sy -= *y;
        *h += *y;
        *y = 0;
    }
    *w = std::min({*w, Width() - *x, src->Width() - *sx});
    *h = std::min({*h, Height() - *y, src->Height() - *sy});
    // This check runs after clipping. It rejects a destination origin past the right or bottom
    // edge, and a source origin that was negative on entry, because clipping only ever raises sx
    // and sy.
    if (*x > Width() || *y > Height() || *sx < 0 || *sy < 0) {
        return E_INVALIDARG;
    }
    return S_OK;
}

// The source pixels are copied with BitBlt when the source has no mask, when either surface lacks
// pixel memory, or when the mode is a copy mode. Otherwise they are blended in software. In both
// paths COPY_MASK replaces the destination mask and BLEND_MASK keeps the larger value. The global
// alpha affects only the blend path.
HRESULT CVekSurface::Draw(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy,
                          VekDrawMode mode, BYTE alpha) {
    if (IsEmpty() || src == nullptr || src->IsEmpty()) {
        return E_INVALIDARG;
    }
    bool copyMode = mode == VEK_DRAW_COPY || mode == VEK_DRAW_COPY_MASK;
    if (src->m_alpha == nullptr || m_pixels == nullptr || src->m_pixels == nullptr || copyMode) {
        if (!BitBlt(m_dc, x, y, w, h, src->m_dc, sx, sy, SRCCOPY)) {
            return HResultFromLastError();
        }
        if ((mode == VEK_DRAW_COPY_MASK || mode == VEK_DRAW_BLEND_MASK) && src->m_alpha != nullptr) {
            return MergeAlpha(x, y, w, h, src, sx, sy, mode == VEK_DRAW_BLEND_MASK);
        }
        return S_OK;
    }
    HRESULT hr = AlphaBlend(x, y, w, h, src, sx, sy, alpha);
    if (mode == VEK_DRAW_BLEND_MASK && SUCCEEDED(hr)) {
        hr = MergeAlpha(x, y, w, h, src, sx, sy, TRUE);
    }
    return hr;
}

// Right and bottom are exclusive edges, so left 10 and right 30 draw 20 columns.
HRESULT CVekSurface::DrawToRect(int left, int top, int right, int bottom, const CVekSurface* src, int sx,
                                int sy, VekDrawMode mode, BYTE alpha) {
    return Draw(left, top, right - left, bottom - top, src, sx, sy, mode, alpha);
}

// Both surfaces need pixel memory and the same depth, and the source needs a mask. Any depth other
// than 16 or 24 returns E_INVALIDARG.
HRESULT CVekSurface::AlphaBlend(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy,
                                BYTE alpha) {
    if (src == nullptr || m_pixels == nullptr || src->m_pixels == nullptr || src->m_alpha == nullptr ||
        BitsPerPixel() != src->BitsPerPixel()) {
        return E_INVALIDARG;
    }
    if (BitsPerPixel() == 16) {
        return AlphaBlend16(x, y, w, h, src, sx, sy, alpha);
    }
    if (BitsPerPixel() == 24) {
        return AlphaBlend24(x, y, w, h, src, sx, sy, alpha);
    }
    return E_INVALIDARG;
}

HRESULT CVekSurface::AlphaBlend16(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy,
                                  BYTE alpha) {
    if (FAILED(ClipBlit(&x, &y, &w, &h, src, &sx, &sy))) {
        return E_INVALIDARG;
    }
    for (int row = 0; row < h; ++row) {
        // Pixels take 2 bytes each, but the mask takes one byte per pixel, so its offset is sx
        // rather than sx x 2.
        BYTE* d = PixelRow(y + row) + x * 2;
        const BYTE* s = src->PixelRow(sy + row) + sx * 2;
        const BYTE* m = src->AlphaRow(sy + row) + sx;
        for (int col = 0; col < w; ++col, d += 2, s += 2) {
            unsigned a = MaskAlpha(m[col], alpha);
            // Fully transparent pixels leave the destination unchanged and fully opaque ones are
            // copied. Only partial values go through the blend.
            if (a == 0) {
                continue;
            }
            if (a == 255) {
                std::memcpy(d, s, 2);
                continue;
            }
            WORD sv, dv;
            std::memcpy(&sv, s, 2);
            std::memcpy(&dv, d, 2);
            unsigned k = 255 - a;
            // Each RGB565 field is weighted by a and 255 - a, and the two shifts divide by 256 in
            // total: 3 + 5 for red and blue, 2 + 6 for green. Example: red 31 over 0 at a 128
            // gives (31 x 128 >> 3) >> 5 = 496 >> 5 = 15.
            unsigned red = (((unsigned(sv >> 11) * a) >> 3) + ((unsigned(dv >> 11) * k) >> 3)) >> 5;
            unsigned green =
                (((unsigned((sv >> 5) & 0x3F) * a) >> 2) + ((unsigned((dv >> 5) & 0x3F) * k) >> 2)) >> 6;
            unsigned blue = (((unsigned(sv & 0x1F) * a) >> 3) + ((unsigned(dv & 0x1F) * k) >> 3)) >> 5;
            WORD out = WORD(blue | (green << 5) | (red << 11));
            std::memcpy(d, &out, 2);
        }
    }
    return S_OK;
}

HRESULT CVekSurface::AlphaBlend24(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy,
                                  BYTE alpha) {
    if (FAILED(ClipBlit(&x, &y, &w, &h, src, &sx, &sy))) {
        return E_INVALIDARG;
    }
    for (int row = 0; row < h; ++row) {
        BYTE* d = PixelRow(y + row) + x * 3;
        const BYTE* s = src->PixelRow(sy + row) + sx * 3;
        const BYTE* m = src->AlphaRow(sy + row) + sx;
        for (int col = 0; col < w; ++col, d += 3, s += 3) {
            unsigned a = MaskAlpha(m[col], alpha);
            if (a == 0) {
                continue;
            }
            if (a == 255) {
                std::memcpy(d, s, 3);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // Example: s 200 over d 100 at a 128 gives (25600 + 12700) >> 8 = 149.
                d[c] = BYTE((s[c] * a + d[c] * (255 - a)) >> 8);
            }
        }
    }
    return S_OK;
}

// Copies the source mask into this surface's mask over the clipped rectangle, or merges it by
// keeping the larger value. A source without a mask is a successful no-op, and a destination
// without a mask first gets one from CreateAlpha(TRUE). With keepLarger set, a destination value
// of 200 under a source value of 90 stays 200.
HRESULT CVekSurface::MergeAlpha(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy,
                                BOOL keepLarger) {
    if (src != nullptr && src->m_alpha == nullptr) {
        return S_OK;
    }
    if (IsEmpty() || src == nullptr || src->IsEmpty()) {
        return E_INVALIDARG;
    }
    if (FAILED(ClipBlit(&x, &y, &w, &h, src, &sx, &sy))) {
        return E_INVALIDARG;
    }
    if (m_alpha == nullptr) {
        HRESULT hr = CreateAlpha(TRUE);
        if (FAILED(hr)) {
            return hr;
        }
    }
    // The w > 0 test skips every row when clipping left no columns, so memcpy never receives a
    // negative width converted to size_t.
    for (int row = 0; row < h && w > 0; ++row) {
        BYTE* d = AlphaRow(y + row) + x;
        const BYTE* s = src->AlphaRow(sy + row) + sx;
        if (!keepLarger) {
            std::memcpy(d, s, size_t(w));
            continue;
        }
        for (int col = 0; col < w; ++col) {
            d[col] = std::max(d[col], s[col]);
        }
    }
    return S_OK;
}

HRESULT CVekSurface::MergeAlphaToRect(int left, int top, int right, int bottom, const CVekSurface* src,
                                      int sx, int sy, BOOL keepLarger) {
    return MergeAlpha(left, top, right - left, bottom - top, src, sx, sy, keepLarger);
}

// Walks the rectangle in bands that end at tile boundaries, so each BitBlt copies one contiguous
// piece of the source. The source offset is the position modulo the tile size. Example: a 64-wide
// tile over left 100 to right 200 gives 28 columns from sx 36, then 64 from 0, then 8 from 0.
HRESULT CVekSurface::Tile(const RECT* rect, const CVekSurface* src, BOOL absolute) {
    if (IsEmpty() || src == nullptr || src->IsEmpty() || rect == nullptr) {
        return E_INVALIDARG;
    }
    int tileW = src->Width();
    int tileH = src->Height();
    if (tileW <= 0 || tileH <= 0) {
        return E_INVALIDARG;
    }
    for (int y = rect->top; y < rect->bottom;) {
        int sy = PositiveMod(y, tileH);
        int bandH = std::min(tileH - sy, int(rect->bottom) - y);
        for (int x = rect->left; x < rect->right;) {
            int sx = PositiveMod(x, tileW);
            int bandW = std::min(tileW - sx, int(rect->right) - x);
            // Without absolute, the output is shifted so it starts at 0,0 of this surface. The
            // source offsets still come from the rectangle's own coordinates, so the pattern phase
            // stays the same.
            int dx = absolute ? x : x - rect->left;
            int dy = absolute ? y : y - rect->top;
            // Results of BitBlt and MergeAlpha are not checked. Tile returns S_OK once its
            // arguments pass the first checks.
            BitBlt(m_dc, dx, dy, bandW, bandH, src->m_dc, sx, sy, SRCCOPY);
            if (src->m_alpha != nullptr) {
                MergeAlpha(dx, dy, bandW, bandH, src, sx, sy, FALSE);
            }
            x += bandW;
        }
        y += bandH;
    }
    return S_OK;
}
