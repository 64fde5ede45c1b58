// A view of pixel memory: rows of one format, top-down or bottom-up.
#pragma once

#include <cstdint>

#include "gdi/PixelFormat.h"

namespace hs::gdi {

struct PixelBuffer {
    uint8_t* base = nullptr;  // the first row in memory
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row in memory
    PixelFormat format = PixelFormat::kRgb565;
    bool bottomUp = false;  // memory row 0 holds the picture's last row

    bool Valid() const { return base != nullptr && width > 0 && height > 0; }
    uint8_t* Row(int y) const { return base + ptrdiff_t(bottomUp ? height - 1 - y : y) * stride; }
    uint8_t* At(int x, int y) const { return Row(y) + ptrdiff_t(x) * BytesPerPixel(format); }
    // Bytes from one picture row to the next (negative for bottom-up memory).
    ptrdiff_t RowStep() const { return bottomUp ? -ptrdiff_t(stride) : ptrdiff_t(stride); }
};

}  // namespace hs::gdi
