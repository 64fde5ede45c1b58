// PNG files written without compression (stored deflate blocks): every pixel is exactly the one
// given, and no image library is needed. For generated media and test pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace proto {

// 0xAARRGGBB of the pixel at (x, y); the alpha byte counts only for an RGBA file.
using PngPixel = std::function<uint32_t(int x, int y)>;

// An 8-bit RGB (withAlpha: RGBA) PNG of width x height, top row first.
std::vector<uint8_t> EncodeStoredPng(int width, int height, const PngPixel& pixel, bool withAlpha = false);

}  // namespace proto
