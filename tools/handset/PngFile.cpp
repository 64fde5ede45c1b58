/*
 * Turns the device's display rows into packed 8-bit RGB and writes that out as a PNG through
 * libpng. ToRgb's output has width times 3 bytes a row with no padding, which is the layout
 * WritePng reads, so ToRgb runs first and WritePng takes its result.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>

namespace handset {

std::vector<uint8_t> ToRgb(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t depth,
                           uint32_t stride) {
    std::vector<uint8_t> out(size_t(width) * height * 3);
    uint8_t* o = out.data();
    for (uint32_t y = 0; y < height; ++y) {
        // Rows start stride bytes apart, so any padding past the last pixel of a row is skipped.
        const uint8_t* row = pixels + size_t(y) * stride;
        for (uint32_t x = 0; x < width; ++x) {
            if (depth == 16) {
                uint16_t v = uint16_t(row[x * 2] | (row[x * 2 + 1] << 8));
                // Each 5- or 6-bit channel is widened by repeating its top bits in the low ones,
                // so red 31 gives 248|7 = 255 and 0 stays 0.
                uint8_t r = uint8_t((v >> 11) & 0x1F), g = uint8_t((v >> 5) & 0x3F), b = uint8_t(v & 0x1F);
                *o++ = uint8_t((r << 3) | (r >> 2));
                *o++ = uint8_t((g << 2) | (g >> 4));
                *o++ = uint8_t((b << 3) | (b >> 2));
            } else {
                // 24- and 32-bit pixels are stored blue, green, red, so they are written back
                // reversed, and a fourth byte is ignored.
                const uint8_t* p = row + x * (depth / 8);
                *o++ = p[2];
                *o++ = p[1];
                *o++ = p[0];
            }
        }
    }
    return out;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // On a libpng error, control comes back here with ok false, and the struct is still destroyed
    // and the file closed below.
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < height; ++y) {
            // Row y starts at y*width*3, which matches ToRgb's packing; rgb must hold
            // width*height*3 bytes.
            png_write_row(png, const_cast<png_bytep>(rgb.data() + size_t(y) * width * 3));
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // The file is closed in every case, and a close that fails, for example while flushing
    // buffered data, also makes the result false.
    return std::fclose(f) == 0 && ok;
}

}  // namespace handset
