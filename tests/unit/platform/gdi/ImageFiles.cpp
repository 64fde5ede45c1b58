/*
 * Builds small PNG and JPEG files in memory for the decoder tests, reads kept files from disk, and
 * rewrites the frame size in a JPEG's header. MakePng uses libpng's simplified png_image API and
 * first converts the straight RGBA input into the requested layout. MakeBlankPng uses the
 * lower-level write API with a callback that appends to a vector, so rows of zeros stream out
 * without a full image buffer. MakeJpeg drives libjpeg with a memory destination. WithJpegSize
 * edits a copy of an existing JPEG, so its header can claim a size that its data does not hold.
 */
#include "ImageFiles.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>

namespace gditest {

std::vector<uint8_t> MakePng(int width, int height, const std::vector<uint8_t>& rgba,
                             const std::string& format) {
    png_image image;
    // The simplified API expects a zeroed png_image with only version, size and format filled in;
    // opaque must be null before a write.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> colormap;
    if (format == "rgba") {
        image.format = PNG_FORMAT_RGBA;
        pixels = rgba;
    } else if (format == "rgb") {
        image.format = PNG_FORMAT_RGB;
        // The input is always 4 bytes per pixel; the rgb layout keeps the first three bytes of
        // each pixel and drops alpha.
        for (size_t i = 0; i < rgba.size(); i += 4) {
            pixels.insert(pixels.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        }
    } else if (format == "gray") {
        image.format = PNG_FORMAT_GRAY;
        // Grey keeps only the red byte, so Checker pixels become 255 and 0.
        for (size_t i = 0; i < rgba.size(); i += 4) {
            pixels.push_back(rgba[i]);
        }
    } else {
        // Palette with a transparent entry: every distinct RGBA value gets one entry.
        image.format = PNG_FORMAT_RGBA_COLORMAP;
        // Each pixel's palette entry is found by a linear search of the entries built so far; a
        // miss appends the colour at index entry. Example: Checker has two distinct colours, so
        // pixels alternate between indices 0 and 1 and colormap_entries is 2.
        for (size_t i = 0; i < rgba.size(); i += 4) {
            size_t entry = 0;
            for (; entry < colormap.size() / 4; ++entry) {
                if (std::memcmp(&colormap[entry * 4], &rgba[i], 4) == 0) {
                    break;
                }
            }
            if (entry == colormap.size() / 4) {
                colormap.insert(colormap.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 4);
            }
            pixels.push_back(uint8_t(entry));
        }
        image.colormap_entries = png_uint_32(colormap.size() / 4);
    }
    png_alloc_size_t size = 0;
    // The first call passes a null buffer and only asks libpng for the encoded size. The second
    // call writes into a buffer of that size, which is then shrunk to the bytes actually written.
    // A failed write returns an empty vector, which the tests assert against.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0,
                              colormap.empty() ? nullptr : colormap.data());
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0,
                                   colormap.empty() ? nullptr : colormap.data())) {
        return {};
    }
    out.resize(size);
    return out;
}

std::vector<uint8_t> MakeJpeg(int width, int height, const std::vector<uint8_t>& rgb, bool grey, int quality,
                              bool progressive) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // libjpeg's standard error manager ends the process on a fatal error, so bad arguments abort
    // the test run instead of returning.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer and sets size as compression runs; the bytes are copied into out
    // before the compressor is destroyed and the buffer freed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    // The row is sized for RGB even in grey mode, where only the first width bytes are used. The
    // input is always read as RGB triples at stride 3, and grey takes the red byte of each.
    std::vector<uint8_t> row(size_t(width) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(info.next_scanline) * width + x) * 3];
            if (grey) {
                row[size_t(x)] = p[0];
            } else {
                std::memcpy(&row[size_t(x) * 3], p, 3);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// A missing or unreadable file yields an empty vector, which callers check with ASSERT_FALSE.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> MakeBlankPng(int width, int height, const std::string& format, bool interlaced) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    // libpng reports errors by longjmp back to this point; the structs are destroyed and an empty
    // vector is returned.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Encoded bytes are appended to out through this callback; no flush function is given.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    const bool grey = format == "gray";
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB_ALPHA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // With no filtering and maximum compression, all-zero rows shrink to very little.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // This returns 7 for Adam7 and 1 otherwise. libpng expects every row once per pass and takes
    // from each row the pixels that pass needs.
    const int passes = png_set_interlace_handling(png);
    // A single zeroed row is reused throughout: black grey, or black RGBA with alpha 0.
    std::vector<uint8_t> row(size_t(width) * (grey ? 1 : 4), 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Walks the marker segments starting just after the 2-byte start-of-image marker. In a frame
// header, FF Cn is followed by a 2-byte length, a 1-byte precision, then big-endian height and
// width, hence offsets 5 to 8. Example: an APP0 segment at 2 with length 16 moves at to 2 + 2 + 16
// = 20. The walk stops with no change when the byte at a marker position isn't FF or fewer than
// ten bytes remain.
std::vector<uint8_t> WithJpegSize(std::vector<uint8_t> jpeg, int width, int height) {
    // Markers after the start of image, each with its length, up to the frame header (SOF0 .. SOF2).
    size_t at = 2;
    while (at + 9 < jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[at + 5] = uint8_t(height >> 8);
            jpeg[at + 6] = uint8_t(height);
            jpeg[at + 7] = uint8_t(width >> 8);
            jpeg[at + 8] = uint8_t(width);
            break;
        }
        at += 2 + ((size_t(jpeg[at + 2]) << 8) | jpeg[at + 3]);
    }
    return jpeg;
}

}  // namespace gditest
