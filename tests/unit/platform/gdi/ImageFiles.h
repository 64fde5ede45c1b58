// Tiny image files made in memory for the decoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gditest {

// PNG of straight RGBA pixels (top row first); format: "rgba", "rgb", "gray" or "palette".
std::vector<uint8_t> MakePng(int width, int height, const std::vector<uint8_t>& rgba,
                             const std::string& format);
std::vector<uint8_t> MakeJpeg(int width, int height, const std::vector<uint8_t>& rgb, bool grey);
std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace gditest
