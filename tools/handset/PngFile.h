// Writing the device's pixels (RGB565, BGR or BGRX rows) as an RGB PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace handset {

// Converts rows of the display format to tightly packed RGB.
std::vector<uint8_t> ToRgb(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t depth,
                           uint32_t stride);
[[nodiscard]] bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, uint32_t width,
                            uint32_t height);

}  // namespace handset
