// Pixel loops shared by the drawing calls: clipped rectangles, spans and raster operations.
#pragma once

#include "gdi/DeviceContext.h"
#include "gdi/PixelBuffer.h"
#include "gdi/Rects.h"

namespace hs::gdi {

// What a DC lets a drawing call touch: its pixels, and the clip in buffer coordinates.
struct DrawTarget {
    const PixelBuffer* pixels = nullptr;
    RECT clip{};  // buffer coordinates
    int dx = 0;   // DC coordinates + (dx, dy) = buffer coordinates
    int dy = 0;
    bool Valid() const { return pixels != nullptr && !IsEmptyRect(clip); }
};

DrawTarget TargetOf(DeviceContext* dc);

// The ternary raster operation on raw pixel bits (pattern, source, destination).
inline uint32_t ApplyRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t index = (rop >> 16) & 0xFF;
    uint32_t result = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        if (index & (1u << i)) {
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
    }
    return result;
}
inline bool RopUsesSource(uint32_t rop) {
    uint32_t i = (rop >> 16) & 0xFF;
    return ((i >> 2) & 0x33) != (i & 0x33);
}
inline bool RopUsesPattern(uint32_t rop) {
    uint32_t i = (rop >> 16) & 0xFF;
    return ((i >> 4) & 0x0F) != (i & 0x0F);
}
inline uint32_t FormatMask(PixelFormat format) {
    return BitsPerPixel(format) == 16 ? 0xFFFF : 0xFFFFFF;
}

// Fills buffer pixels [x0, x1) of row y with one raw value.
void FillSpan(const PixelBuffer& px, int x0, int x1, int y, uint32_t raw);
// Fills a rectangle (buffer coordinates, already clipped).
void FillBox(const PixelBuffer& px, const RECT& box, uint32_t raw);
// Sets one pixel when it lies inside the clip (buffer coordinates).
inline void PlotClipped(const DrawTarget& t, int x, int y, uint32_t raw) {
    if (x >= t.clip.left && x < t.clip.right && y >= t.clip.top && y < t.clip.bottom) {
        StorePixel(t.pixels->format, t.pixels->At(x, y), raw);
    }
}

}  // namespace hs::gdi
