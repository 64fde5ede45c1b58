// Pixel formats of bitmaps and surfaces, and conversions between them and COLORREF.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/WinTypes.h"

namespace hs::gdi {

enum class PixelFormat : uint8_t {
    kRgb565,  // 16 bits: red 11-15, green 5-10, blue 0-4
    kRgb555,  // 16 bits: red 10-14, green 5-9, blue 0-4
    kBgr24,   // bytes blue, green, red
    kBgrx32,  // bytes blue, green, red, unused (or alpha)
};

inline int BitsPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::kRgb565:
        case PixelFormat::kRgb555:
            return 16;
        case PixelFormat::kBgr24:
            return 24;
        case PixelFormat::kBgrx32:
            return 32;
    }
    return 16;
}

inline int BytesPerPixel(PixelFormat format) {
    return BitsPerPixel(format) / 8;
}

// Rows padded to four bytes, as for every DIB.
inline int RowBytes(PixelFormat format, int width) {
    return (width * BytesPerPixel(format) + 3) & ~3;
}

// The display's formats: 16 is RGB565, 24 BGR, 32 BGRX.
inline PixelFormat FormatForDepth(int depth) {
    return depth == 32 ? PixelFormat::kBgrx32 : depth == 24 ? PixelFormat::kBgr24 : PixelFormat::kRgb565;
}

// COLORREF to a raw pixel value: channels are truncated to the format's bits.
inline uint32_t ColorToPixel(PixelFormat format, COLORREF colour) {
    uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    switch (format) {
        case PixelFormat::kRgb565:
            return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        case PixelFormat::kRgb555:
            return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        case PixelFormat::kBgr24:
        case PixelFormat::kBgrx32:
            return b | (g << 8) | (r << 16);
    }
    return 0;
}

// Raw pixel value to COLORREF: channels widen by shifting left, the low bits stay 0.
inline COLORREF PixelToColor(PixelFormat format, uint32_t pixel) {
    uint32_t r = 0, g = 0, b = 0;
    switch (format) {
        case PixelFormat::kRgb565:
            r = ((pixel >> 11) & 31) << 3;
            g = ((pixel >> 5) & 63) << 2;
            b = (pixel & 31) << 3;
            break;
        case PixelFormat::kRgb555:
            r = ((pixel >> 10) & 31) << 3;
            g = ((pixel >> 5) & 31) << 3;
            b = (pixel & 31) << 3;
            break;
        case PixelFormat::kBgr24:
        case PixelFormat::kBgrx32:
            b = pixel & 0xFF;
            g = (pixel >> 8) & 0xFF;
            r = (pixel >> 16) & 0xFF;
            break;
    }
    return r | (g << 8) | (b << 16);
}

inline uint32_t LoadPixel(PixelFormat format, const uint8_t* p) {
    switch (format) {
        case PixelFormat::kRgb565:
        case PixelFormat::kRgb555: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case PixelFormat::kBgr24:
            return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        case PixelFormat::kBgrx32: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v & 0xFFFFFF;
        }
    }
    return 0;
}

inline void StorePixel(PixelFormat format, uint8_t* p, uint32_t v) {
    switch (format) {
        case PixelFormat::kRgb565:
        case PixelFormat::kRgb555: {
            uint16_t w = uint16_t(v);
            std::memcpy(p, &w, 2);
            return;
        }
        case PixelFormat::kBgr24:
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
            return;
        case PixelFormat::kBgrx32: {
            uint32_t w = v & 0xFFFFFF;
            std::memcpy(p, &w, 4);
            return;
        }
    }
}

// A raw pixel of one format in another (through COLORREF).
inline uint32_t ConvertPixel(PixelFormat from, PixelFormat to, uint32_t pixel) {
    if (from == to) {
        return pixel;
    }
    return ColorToPixel(to, PixelToColor(from, pixel));
}

}  // namespace hs::gdi
