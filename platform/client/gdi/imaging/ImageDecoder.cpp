#include "gdi/imaging/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <png.h>

namespace hs::gdi {
namespace {

bool SizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

HRESULT DecodePng(const uint8_t* data, size_t size, DecodedImage* out) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return E_FAIL;
    }
    if (!SizeAcceptable(image.width, image.height)) {
        png_image_free(&image);
        return E_OUTOFMEMORY;
    }
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    bool palette = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(size_t(PNG_IMAGE_SIZE(image)));
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return E_OUTOFMEMORY;
    }
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return E_FAIL;
    }
    out->width = int(image.width);
    out->height = int(image.height);
    out->rgba = std::move(pixels);
    out->hasAlpha = alpha;
    out->rawFormat = ImageFormatPNG;
    out->pixelFormat = alpha ? PixelFormat32bppARGB : palette ? PixelFormat8bppIndexed : PixelFormat24bppRGB;
    png_image_free(&image);
    return S_OK;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void JpegQuiet(j_common_ptr, int) {}
void JpegNoOutput(j_common_ptr) {}

// Kept apart from the longjmp frame so that no object with a destructor lives across it.
HRESULT DecodeJpegInto(jpeg_decompress_struct* info, JpegError* error, const uint8_t* data, size_t size,
                       std::vector<uint8_t>* rgb, int* width, int* height) {
    if (setjmp(error->jump) != 0) {
        return E_FAIL;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) {
        return E_FAIL;
    }
    if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) {
        return E_FAIL;
    }
    info->out_color_space = JCS_RGB;
    if (!SizeAcceptable(info->image_width, info->image_height)) {
        return E_OUTOFMEMORY;
    }
    jpeg_start_decompress(info);
    *width = int(info->output_width);
    *height = int(info->output_height);
    if (info->output_components != 3 || !SizeAcceptable(*width, *height)) {
        return E_FAIL;
    }
    rgb->resize(size_t(*width) * size_t(*height) * 3);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = rgb->data() + size_t(info->output_scanline) * size_t(*width) * 3;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    // libjpeg only warns about a truncated or damaged stream and fills in the rest itself.
    return error->manager.num_warnings > 0 ? E_FAIL : S_OK;
}

HRESULT DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof(info));
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegQuiet;
    error.manager.output_message = JpegNoOutput;
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    HRESULT hr;
    try {
        hr = DecodeJpegInto(&info, &error, data, size, &rgb, &width, &height);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    jpeg_destroy_decompress(&info);
    if (FAILED(hr)) {
        return hr;
    }
    out->width = width;
    out->height = height;
    out->rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
        out->rgba[i * 4 + 0] = rgb[i * 3 + 0];
        out->rgba[i * 4 + 1] = rgb[i * 3 + 1];
        out->rgba[i * 4 + 2] = rgb[i * 3 + 2];
        out->rgba[i * 4 + 3] = 255;
    }
    out->hasAlpha = false;
    out->rawFormat = ImageFormatJPEG;
    out->pixelFormat = PixelFormat24bppRGB;
    return S_OK;
}

}  // namespace

HRESULT DecodeImage(const uint8_t* data, size_t size, DecodedImage* out) {
    if (data == nullptr || out == nullptr) {
        return E_INVALIDARG;
    }
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    DecodedImage decoded;
    HRESULT hr = E_FAIL;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        hr = DecodePng(data, size, &decoded);
    } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        hr = DecodeJpeg(data, size, &decoded);
    }
    if (SUCCEEDED(hr)) {
        *out = std::move(decoded);
    }
    return hr;
}

}  // namespace hs::gdi
