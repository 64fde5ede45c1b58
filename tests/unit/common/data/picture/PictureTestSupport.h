// Pictures for the contact picture tests: small PNG files made in memory (stored deflate blocks, so
// every pixel is exactly what the test asked for), and a contact of the test device to put them in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "protocol/StoredPng.h"

namespace picturetest {

// 0xAARRGGBB of the pixel at (x, y).
using PixelAt = proto::PngPixel;

// An 8-bit RGB (or, withAlpha, RGBA) PNG of the pixels.
inline std::string MakePng(int width, int height, const PixelAt& pixel, bool withAlpha = false) {
    const std::vector<uint8_t> png = proto::EncodeStoredPng(width, height, pixel, withAlpha);
    return std::string(png.begin(), png.end());
}

inline std::string SolidPng(int width, int height, uint32_t rgb) {
    return MakePng(width, height, [rgb](int, int) { return rgb; });
}

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace picturetest
