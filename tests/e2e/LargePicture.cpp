/*
 * Builds a square, single-colour RGB PNG entirely in memory with libpng, appending each encoded
 * chunk to a string through a write callback. Any libpng error jumps back to the setjmp check,
 * which discards the partial output.
 */
#include "LargePicture.h"

#include <png.h>

#include <vector>

namespace e2e {

std::string LargeSolidPng(int side, uint32_t rgb) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // On an error, libpng jumps back here and the result is an empty string.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Every row is identical, so the UP filter turns each row after the first into zeros, which
    // compress well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(side) * 3);
    for (int x = 0; x < side; ++x) {
        // For example, rgb 0x336699 gives the bytes 0x33, 0x66 and 0x99, and any bits above the
        // low 24 are dropped.
        row[size_t(x) * 3] = uint8_t(rgb >> 16);
        row[size_t(x) * 3 + 1] = uint8_t(rgb >> 8);
        row[size_t(x) * 3 + 2] = uint8_t(rgb);
    }
    for (int y = 0; y < side; ++y) {
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace e2e
