// Small surfaces for exact-pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "common/gfx/VekSurface.h"

namespace gfxtest {

// A DIB surface of the given depth filled with one colour.
inline void MakeFilled(CVekSurface* surface, int width, int height, int bits, COLORREF colour) {
    ASSERT_EQ(surface->CreateWithSize(nullptr, width, height, FALSE, TRUE, FALSE, bits), S_OK);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            surface->SetPixel(x, y, colour);
        }
    }
}

// The raw stored value of a pixel: RGB565 at 16 bits, 0xRRGGBB at 24.
inline unsigned Raw(const CVekSurface& surface, int x, int y) {
    const BYTE* row = surface.PixelRow(y);
    if (surface.BitsPerPixel() == 16) {
        WORD v;
        std::memcpy(&v, row + x * 2, 2);
        return v;
    }
    const BYTE* p = row + x * 3;
    return unsigned(p[0]) | (unsigned(p[1]) << 8) | (unsigned(p[2]) << 16);
}

inline void SetRaw(CVekSurface* surface, int x, int y, unsigned v) {
    BYTE* row = surface->PixelRow(y);
    if (surface->BitsPerPixel() == 16) {
        WORD w = WORD(v);
        std::memcpy(row + x * 2, &w, 2);
        return;
    }
    BYTE* p = row + x * 3;
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
}

// Every pixel of the two surfaces' common size is the same.
inline ::testing::AssertionResult SamePixels(const CVekSurface& a, const CVekSurface& b) {
    for (int y = 0; y < a.Height() && y < b.Height(); ++y) {
        for (int x = 0; x < a.Width() && x < b.Width(); ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace gfxtest
