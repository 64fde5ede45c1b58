// Decoding PNG and JPEG files into straight (not premultiplied) RGBA pixels, at the size they are drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Imaging.h"

namespace hs::gdi {

// What a file's header tells, before any pixel is read.
struct ImageHeader {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    GUID rawFormat{};
    ::PixelFormatID pixelFormat = PixelFormatUndefined;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4: R, G, B, A, top row first
    bool hasAlpha = false;
    GUID rawFormat{};
    ::PixelFormatID pixelFormat = PixelFormatUndefined;
};

// What one decode cost: the rows the decoder produced and the most pixel memory it held at once.
struct DecodeCost {
    int64_t rows = 0;
    size_t heldBytes = 0;
};

// Reads the header alone; an error HRESULT for an unknown format or a damaged header, E_OUTOFMEMORY for a
// size beyond the bounds below.
HRESULT ReadImageHeader(const uint8_t* data, size_t size, ImageHeader* out);

// Decodes the whole file held in memory straight to width x height (0 x 0: its own size), holding no more
// than one row of the source beside the result (an interlaced PNG: all of it, see below): a PNG is read
// row by row, a JPEG at the smallest of libjpeg's scales that keeps four times that size, each row averaged
// down as it comes. An error HRESULT (and nothing decoded) for anything corrupt, truncated, unknown or
// larger than the bounds; a JPEG stops at its first warning.
HRESULT DecodeImageAtSize(const uint8_t* data, size_t size, int width, int height, DecodedImage* out);

// What the last DecodeImageAtSize on this thread cost, for the tests that hold the decoder to its bounds.
DecodeCost LastDecodeCost();

// The largest picture accepted, checked from the header before anything is allocated: far beyond any
// screen or camera picture of the device (4096 x 4096), and 8192 on its longer side.
inline constexpr int64_t kMaxImagePixels = 16ll * 1024 * 1024;
inline constexpr int kMaxImageSide = 8192;
// An interlaced PNG's passes fill the whole picture before any row is complete, so it is held whole while
// it decodes, and accepted up to this size.
inline constexpr int64_t kMaxInterlacedPixels = 2ll * 1024 * 1024;
// libjpeg keeps the coefficients of the whole picture for a progressive JPEG's scans, at any scale: it is
// held whole as an interlaced PNG is, and bounded the same.
inline constexpr int64_t kMaxProgressivePixels = kMaxInterlacedPixels;

}  // namespace hs::gdi
