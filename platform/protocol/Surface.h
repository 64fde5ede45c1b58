// Layout of a top-level window's surface file (and of the composed screen file): raw pixels in the
// display's format, top row first, no header. The server creates the file when the window is made;
// the owning client maps it and draws into it; the server maps it to compose the screen.
#pragma once

#include <cstdint>

namespace proto {

// 16: RGB565 (little-endian u16); 24: B, G, R bytes; 32: B, G, R, X bytes.
struct SurfaceFormat {
    uint32_t width;   // pixels per row
    uint32_t height;  // rows
    uint32_t depth;   // 16, 24 or 32
    uint32_t Stride() const { return (width * (depth / 8) + 3) & ~3u; }
    uint64_t Bytes() const { return uint64_t(Stride()) * height; }
};

// A window surface is a square whose side is the display's longer side, so that it holds any window
// inside the display in either orientation; the window's top-left pixel is the surface's (0, 0).
inline SurfaceFormat WindowSurfaceFormat(uint32_t displayWidth, uint32_t displayHeight, uint32_t depth) {
    uint32_t side = displayWidth > displayHeight ? displayWidth : displayHeight;
    return {side, side, depth};
}

}  // namespace proto
