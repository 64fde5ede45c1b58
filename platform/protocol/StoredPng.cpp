/*
 * Builds a whole PNG file in memory from a per-pixel callback, with no compression.
 * EncodeStoredPng lays out the raw scanlines and wraps them with ZlibStored into a zlib stream of
 * stored deflate blocks. It then writes the signature followed by the IHDR, IDAT and IEND chunks
 * through Chunk, which adds each chunk's length and CRC. Put32Be supplies the big-endian integers
 * that both PNG and zlib require.
 */
#include "StoredPng.h"

#include <algorithm>

namespace proto {

namespace {

void Put32Be(std::vector<uint8_t>& v, uint32_t x) {
    for (int shift : {24, 16, 8, 0})
        v.push_back(static_cast<uint8_t>(x >> shift));
}

// Bitwise CRC-32 as PNG specifies it, with no lookup table. 0u - (c & 1) is all ones when the low
// bit is set and zero otherwise, so the polynomial is XORed in only in that case.
uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    Put32Be(png, static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, which is why start is taken after
    // the length has been written.
    Put32Be(png, Crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored deflate blocks of at most 65535 bytes each.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
    // zlib header for deflate with no preset dictionary. Read as a big-endian number, 0x7801 is a
    // multiple of 31, as the header check requires.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // A do-while, so that empty input still yields one final, zero-length block.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        // Block header byte: 1 marks the last block, and the block-type bits stay zero for a
        // stored block.
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // LEN and then NLEN, each little-endian; NLEN is the ones' complement of LEN, so n = 65535
        // gives ff ff 00 00.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, written big-endian as zlib's trailer.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32Be(z, (b << 16) | a);
    return z;
}

}  // namespace

std::vector<uint8_t> EncodeStoredPng(int width, int height, const PngPixel& pixel, bool withAlpha) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * (withAlpha ? 4 : 3)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            // The bytes go out as R, G, B taken from 0xAARRGGBB, with alpha last for RGBA.
            uint32_t p = pixel(x, y);
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
            if (withAlpha)
                raw.push_back(static_cast<uint8_t>(p >> 24));
        }
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    Put32Be(header, static_cast<uint32_t>(width));
    Put32Be(header, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then compression, filter and interlace
    // methods, all 0.
    header.insert(header.end(), {8, static_cast<uint8_t>(withAlpha ? 6 : 2), 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", ZlibStored(raw));
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace proto
