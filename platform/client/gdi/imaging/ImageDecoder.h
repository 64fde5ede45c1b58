// Decoding PNG and JPEG files into straight (not premultiplied) RGBA pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Imaging.h"

namespace hs::gdi {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4: R, G, B, A, top row first
    bool hasAlpha = false;
    GUID rawFormat{};
    ::PixelFormatID pixelFormat = PixelFormatUndefined;
};

// Decodes a whole file held in memory; an error HRESULT (and nothing decoded) for anything corrupt,
// truncated, unknown or larger than the decoder accepts.
HRESULT DecodeImage(const uint8_t* data, size_t size, DecodedImage* out);

// The largest picture accepted, in pixels: far beyond any screen or camera picture of the device.
inline constexpr int64_t kMaxImagePixels = 64ll * 1024 * 1024;
inline constexpr int kMaxImageSide = 16384;

}  // namespace hs::gdi
