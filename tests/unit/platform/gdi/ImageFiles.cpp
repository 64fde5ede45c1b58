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
        for (size_t i = 0; i < rgba.size(); i += 4) {
            pixels.insert(pixels.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        }
    } else if (format == "gray") {
        image.format = PNG_FORMAT_GRAY;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            pixels.push_back(rgba[i]);
        }
    } else {
        // Palette with a transparent entry: every distinct RGBA value gets one entry.
        image.format = PNG_FORMAT_RGBA_COLORMAP;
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

std::vector<uint8_t> MakeJpeg(int width, int height, const std::vector<uint8_t>& rgb, bool grey) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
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

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace gditest
