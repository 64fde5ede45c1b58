/*
 * Turns a device context into a DrawTarget and fills pixel runs in each of the four formats.
 * TargetOf moves the DC's clip box into buffer coordinates and cuts it to the buffer, so callers
 * clip once against t.clip. FillSpan and FillBox then write without bounds checks of their own.
 */
#include "gdi/Raster.h"

#include <cstring>

namespace hs::gdi {

DrawTarget TargetOf(DeviceContext* dc) {
    DrawTarget t;
    if (dc == nullptr || dc->Target() == nullptr) {
        return t;
    }
    t.pixels = dc->Target();
    t.dx = dc->OriginX();
    t.dy = dc->OriginY();
    // Example: origin (10, 5) and clip box (0, 0, 50, 50) on a 40x40 buffer give a clip of (10, 5,
    // 40, 40).
    t.clip = Intersect(Offset(dc->ClipBox(), t.dx, t.dy), RECT{0, 0, t.pixels->width, t.pixels->height});
    return t;
}

void FillSpan(const PixelBuffer& px, int x0, int x1, int y, uint32_t raw) {
    if (x1 <= x0) {
        return;
    }
    uint8_t* row = px.Row(y);
    switch (px.format) {
        case PixelFormat::kRgb565:
        case PixelFormat::kRgb555: {
            uint16_t v = uint16_t(raw);
            auto* p = reinterpret_cast<uint16_t*>(row) + x0;
            for (int x = x0; x < x1; ++x) {
                *p++ = v;
            }
            break;
        }
        case PixelFormat::kBgr24: {
            uint8_t b = uint8_t(raw), g = uint8_t(raw >> 8), r = uint8_t(raw >> 16);
            uint8_t* p = row + ptrdiff_t(x0) * 3;
            for (int x = x0; x < x1; ++x) {
                p[0] = b;
                p[1] = g;
                p[2] = r;
                p += 3;
            }
            break;
        }
        case PixelFormat::kBgrx32: {
            // The top byte of each stored 32-bit word is cleared.
            auto* p = reinterpret_cast<uint32_t*>(row) + x0;
            for (int x = x0; x < x1; ++x) {
                *p++ = raw & 0xFFFFFF;
            }
            break;
        }
    }
}

void FillBox(const PixelBuffer& px, const RECT& box, uint32_t raw) {
    if (IsEmptyRect(box)) {
        return;
    }
    // Only the first row is built pixel by pixel; the other rows are byte copies of it, since
    // every row of the box holds the same bytes.
    FillSpan(px, box.left, box.right, box.top, raw);
    size_t bytes = size_t(box.right - box.left) * BytesPerPixel(px.format);
    const uint8_t* first = px.At(box.left, box.top);
    for (int y = box.top + 1; y < box.bottom; ++y) {
        std::memcpy(px.At(box.left, y), first, bytes);
    }
}

}  // namespace hs::gdi
