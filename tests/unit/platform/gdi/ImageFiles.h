// Tiny image files made in memory for the decoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gditest {

// PNG of straight RGBA pixels (top row first); format: "rgba", "rgb", "gray" or "palette".
std::vector<uint8_t> MakePng(int width, int height, const std::vector<uint8_t>& rgba,
                             const std::string& format);
std::vector<uint8_t> MakeJpeg(int width, int height, const std::vector<uint8_t>& rgb, bool grey,
                              int quality = 100, bool progressive = false);
std::vector<uint8_t> ReadFile(const std::string& path);

// A PNG of width x height black pixels ("gray" or "rgba"; alpha 0 for rgba), written row by row so that a
// large one costs little to make: 16384 x 4096 in grey compresses to about 65 KB.
std::vector<uint8_t> MakeBlankPng(int width, int height, const std::string& format, bool interlaced = false);
// The JPEG with the size in its frame header replaced, the rest as it was.
std::vector<uint8_t> WithJpegSize(std::vector<uint8_t> jpeg, int width, int height);

}  // namespace gditest
