/*
 * Decodes PNG and JPEG bytes held in memory, recognised by their leading bytes, into RGBA pixels
 * at a requested size. DecodeImageAtSize runs the decoder twice over the same bytes. A header-only
 * run fills the Work's header, from which the target is fixed. A full run then feeds each decoded
 * row to an ImageShrinker that averages it down as it arrives. Library errors long-jump back to a
 * setjmp in PngRun or JpegRun and become E_FAIL, while std::bad_alloc is caught one level out, so
 * each library struct is destroyed on every path.
 */
#include "gdi/imaging/ImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <png.h>

#include "gdi/imaging/ImageShrinker.h"
#include "gdi/imaging/ImagingImage.h"

namespace hs::gdi {
namespace {

// Signed 64-bit arguments keep width * height from overflowing. 8192 x 8192 passes the side check
// but its 67,108,864 pixels exceed kMaxImagePixels, while 4096 x 4096 is exactly the limit and is
// accepted. A zero or negative side is E_FAIL; an oversized one is E_OUTOFMEMORY.
HRESULT CheckSize(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) {
        return E_FAIL;
    }
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

bool IsPng(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(data, kPng, 8) == 0;
}

bool IsJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// What a decode in progress owns, kept outside the setjmp frames so that a longjmp skips no destructor.
struct Work {
    ImageHeader header;
    int targetWidth = 0, targetHeight = 0;  // as asked
    std::vector<uint8_t> row;
    std::vector<uint8_t> whole;  // an interlaced PNG only
    std::unique_ptr<ImageShrinker> shrinker;
    DecodeCost cost;

    // Sets up the shrinker for a source of width x height rows.
    void Begin(int width, int height) {
        // Four bytes a pixel: PNG rows arrive as RGBA already, and JPEG rows are spread to RGBA
        // inside this same buffer.
        row.assign(size_t(width) * 4, 0);
        // The shrinker's target is clamped to the source, so it only ever reduces. A 2000 x 100
        // target from a 1000 x 800 source is shrunk to 1000 x 100 here and widened afterwards by
        // ResampleImage.
        shrinker = std::make_unique<ImageShrinker>(width, height, std::min(targetWidth, width),
                                                   std::min(targetHeight, height));
        // Taken once, when the decode's largest buffers exist. For an interlaced PNG, whole is
        // already allocated because PngRun assigns it before calling Begin.
        cost.heldBytes = row.size() + whole.size() + shrinker->HeldBytes();
    }
    void Row(const uint8_t* rgba) {
        shrinker->AddRow(rgba);
        ++cost.rows;
    }
};

// ---- PNG ----

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // at never exceeds size, so the subtraction cannot wrap. png_error does not return; it ends in
    // PngFail's jump.
    if (length > source->size - source->at) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}
// Installed as libpng's error handler: it jumps back to the setjmp in PngRun instead of returning.
void PngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngQuiet(png_structp, png_const_charp) {}

// Reads up to the first image data and fills in the header; the size is checked before any row exists.
HRESULT PngHeader(png_structp png, png_infop info, ImageHeader* header) {
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    HRESULT hr = CheckSize(width, height);
    if (SUCCEEDED(hr) && interlace != PNG_INTERLACE_NONE && int64_t(width) * height > kMaxInterlacedPixels) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        return hr;
    }
    header->width = int(width);
    header->height = int(height);
    // A tRNS chunk gives transparency to a picture without an alpha channel, so it counts as alpha
    // too.
    header->hasAlpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header->rawFormat = ImageFormatPNG;
    header->pixelFormat = header->hasAlpha                   ? PixelFormat32bppARGB
                          : colour == PNG_COLOR_TYPE_PALETTE ? PixelFormat8bppIndexed
                                                             : PixelFormat24bppRGB;
    return S_OK;
}

// Straight 8-bit RGBA rows, converted to sRGB where the file gives its gamma.
int PngTransforms(png_structp png, png_infop info) {
    const int colour = png_get_color_type(png, info);
    // After these transforms every row is 8-bit R, G, B, A: palettes and tRNS are expanded, 16-bit
    // channels are scaled down, grey is copied into all three colours, and opaque alpha is
    // appended where the file has none. PngRun checks this result through rowbytes.
    png_set_gamma(png, PNG_DEFAULT_sRGB, PNG_DEFAULT_sRGB);
    png_set_expand(png);
    png_set_scale_16(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    // This must come before png_read_update_info, which applies every transform set above. It
    // returns 1 for a non-interlaced file.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return passes;
}

HRESULT PngRun(png_structp png, png_infop info, bool rowsWanted, Work* work) {
    // Any png_error during the header, the rows or the end lands here. This frame's locals are
    // trivial and Work lives in the caller, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return E_FAIL;
    }
    HRESULT hr = PngHeader(png, info, &work->header);
    if (FAILED(hr) || !rowsWanted) {
        return hr;
    }
    const int passes = PngTransforms(png, info);
    const int width = work->header.width, height = work->header.height;
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        return E_FAIL;
    }
    if (passes > 1) {
        // Every pass writes its pixels into the rows the earlier ones filled.
        work->whole.assign(size_t(width) * size_t(height) * 4, 0);
        work->Begin(width, height);
        // Each pass reads all height rows, and libpng changes only that pass's pixels in each row.
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < height; ++y) {
                png_read_row(png, work->whole.data() + size_t(y) * size_t(width) * 4, nullptr);
            }
        }
        for (int y = 0; y < height; ++y) {
            work->Row(work->whole.data() + size_t(y) * size_t(width) * 4);
        }
    } else {
        work->Begin(width, height);
        for (int y = 0; y < height; ++y) {
            png_read_row(png, work->row.data(), nullptr);
            work->Row(work->row.data());
        }
    }
    // Reads the chunks after the image data, so a file damaged there still fails.
    png_read_end(png, nullptr);
    return S_OK;
}

HRESULT RunPng(const uint8_t* data, size_t size, bool rowsWanted, Work* work) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
    if (png == nullptr) {
        return E_OUTOFMEMORY;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return E_OUTOFMEMORY;
    }
    PngSource source{data, size, 0};
    png_set_read_fn(png, &source, PngRead);
    HRESULT hr;
    try {
        hr = PngRun(png, info, rowsWanted, work);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    // Reached on success, failure, jump and bad_alloc alike.
    png_destroy_read_struct(&png, &info, nullptr);
    return hr;
}

// ---- JPEG ----

struct JpegError {
    // manager comes first so that the jpeg_error_mgr pointer libjpeg passes back can be cast to
    // the JpegError holding it.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
// libjpeg only warns about a truncated or damaged stream and would fill in the rest itself: the first
// warning ends the decode, before the rows that would follow are made up.
void JpegMessage(j_common_ptr info, int level) {
    // libjpeg passes -1 for a warning, and 0 or more for trace messages, which are ignored.
    if (level < 0) {
        JpegFail(info);
    }
}
void JpegNoOutput(j_common_ptr) {}

// The smallest of libjpeg's scales (eighths) that keeps four times the target size, or the source's own.
int JpegEighths(int width, int height, int targetWidth, int targetHeight) {
    // For 4000 x 3000 to 800 x 600, the wanted size is 3200 x 2400: 6/8 gives 3000 x 2250, too
    // small, and 7/8 gives 3500 x 2625, so 7 is returned. For a 100 x 75 target, 1/8 (500 x 375)
    // already covers 400 x 300.
    const int64_t wantWidth = std::min<int64_t>(width, 4 * int64_t(targetWidth));
    const int64_t wantHeight = std::min<int64_t>(height, 4 * int64_t(targetHeight));
    for (int eighths = 1; eighths < 8; ++eighths) {
        if ((int64_t(width) * eighths + 7) / 8 >= wantWidth &&
            (int64_t(height) * eighths + 7) / 8 >= wantHeight) {
            return eighths;
        }
    }
    return 8;
}

HRESULT JpegRun(jpeg_decompress_struct* info, JpegError* error, const uint8_t* data, size_t size,
                bool rowsWanted, Work* work) {
    // Set before jpeg_create_decompress, so every libjpeg error from creation onwards returns
    // E_FAIL here.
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
    HRESULT hr = CheckSize(info->image_width, info->image_height);
    if (SUCCEEDED(hr) && jpeg_has_multiple_scans(info) &&
        int64_t(info->image_width) * info->image_height > kMaxProgressivePixels) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        return hr;
    }
    ImageHeader& header = work->header;
    header.width = int(info->image_width);
    header.height = int(info->image_height);
    header.hasAlpha = false;
    header.rawFormat = ImageFormatJPEG;
    header.pixelFormat = PixelFormat24bppRGB;
    if (!rowsWanted) {
        return S_OK;
    }
    // The colour space and scale must be set before jpeg_start_decompress, which derives
    // output_width and output_height from them; the scaled size is checked again below.
    info->out_color_space = JCS_RGB;
    info->scale_num =
        unsigned(JpegEighths(header.width, header.height, work->targetWidth, work->targetHeight));
    info->scale_denom = 8;
    jpeg_start_decompress(info);
    const int width = int(info->output_width), height = int(info->output_height);
    if (info->output_components != 3 || FAILED(CheckSize(width, height))) {
        return E_FAIL;
    }
    work->Begin(width, height);
    std::vector<uint8_t>& rgba = work->row;
    while (info->output_scanline < info->output_height) {
        // Three bytes a pixel into the front of the row, spread to four from the right end.
        JSAMPROW row = rgba.data();
        jpeg_read_scanlines(info, &row, 1);
        // Walking down from the last pixel keeps each write at or above the bytes still to be
        // read: pixel x reads 3x to 3x+2 and writes 4x to 4x+3.
        for (int x = width - 1; x >= 0; --x) {
            rgba[size_t(x) * 4 + 3] = 255;
            rgba[size_t(x) * 4 + 2] = rgba[size_t(x) * 3 + 2];
            rgba[size_t(x) * 4 + 1] = rgba[size_t(x) * 3 + 1];
            rgba[size_t(x) * 4 + 0] = rgba[size_t(x) * 3 + 0];
        }
        work->Row(rgba.data());
    }
    // This reads on to the end of the stream, where a warning still ends the decode.
    jpeg_finish_decompress(info);
    return S_OK;
}

HRESULT RunJpeg(const uint8_t* data, size_t size, bool rowsWanted, Work* work) {
    jpeg_decompress_struct info;
    // Zeroed, with err set before jpeg_create_decompress, so jpeg_destroy_decompress meets a known
    // state on every return path.
    std::memset(&info, 0, sizeof(info));
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    // libjpeg's default error_exit ends the process; JpegFail jumps back into JpegRun instead.
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegMessage;
    error.manager.output_message = JpegNoOutput;
    HRESULT hr;
    try {
        hr = JpegRun(&info, &error, data, size, rowsWanted, work);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    jpeg_destroy_decompress(&info);
    return hr;
}

HRESULT Run(const uint8_t* data, size_t size, bool rowsWanted, Work* work) {
    // Null data gives E_INVALIDARG, and bytes matching neither signature give E_FAIL.
    if (data == nullptr) {
        return E_INVALIDARG;
    }
    if (IsPng(data, size)) {
        return RunPng(data, size, rowsWanted, work);
    }
    if (IsJpeg(data, size)) {
        return RunJpeg(data, size, rowsWanted, work);
    }
    return E_FAIL;
}

// Written only by DecodeImageAtSize, so ReadImageHeader leaves the last decode's cost in place.
thread_local DecodeCost t_lastCost;

}  // namespace

DecodeCost LastDecodeCost() {
    return t_lastCost;
}

HRESULT ReadImageHeader(const uint8_t* data, size_t size, ImageHeader* out) {
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    Work work;
    HRESULT hr = Run(data, size, false, &work);
    if (SUCCEEDED(hr)) {
        *out = work.header;
    }
    return hr;
}

HRESULT DecodeImageAtSize(const uint8_t* data, size_t size, int width, int height, DecodedImage* out) {
    if (out == nullptr || width < 0 || height < 0) {
        return E_INVALIDARG;
    }
    // Reset first, so a call that fails before its full run reports zero cost rather than the
    // previous one.
    t_lastCost = DecodeCost{};
    Work work;
    HRESULT hr = Run(data, size, false, &work);
    if (FAILED(hr)) {
        return hr;
    }
    // A zero on either side selects the source's own size, so a 0 x 50 request decodes a 640 x 480
    // file at 640 x 480.
    work.targetWidth = width == 0 || height == 0 ? work.header.width : width;
    work.targetHeight = width == 0 || height == 0 ? work.header.height : height;
    if (FAILED(CheckSize(work.targetWidth, work.targetHeight))) {
        return E_OUTOFMEMORY;
    }
    // The full run parses the bytes again from the start, now with the target that JpegEighths and
    // Begin use.
    hr = Run(data, size, true, &work);
    // Recorded even when the full run fails, so it covers whatever rows were produced.
    t_lastCost = work.cost;
    // A success that left no shrinker, or one that is not Done, still returns E_FAIL.
    if (FAILED(hr) || work.shrinker == nullptr || !work.shrinker->Done()) {
        return FAILED(hr) ? hr : E_FAIL;
    }
    DecodedImage decoded;
    try {
        decoded.width = work.shrinker->TargetWidth();
        decoded.height = work.shrinker->TargetHeight();
        decoded.rgba = work.shrinker->TakePixels();
        // Frees the shrinker's buffers before ResampleImage allocates the enlarged picture.
        work.shrinker.reset();
        if (decoded.width != work.targetWidth || decoded.height != work.targetHeight) {
            // Larger than the source on one side at least: enlarged from the source's own pixels.
            decoded = ResampleImage(decoded, 0, 0, decoded.width, decoded.height, work.targetWidth,
                                    work.targetHeight);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    decoded.hasAlpha = work.header.hasAlpha;
    decoded.rawFormat = work.header.rawFormat;
    decoded.pixelFormat = work.header.pixelFormat;
    *out = std::move(decoded);
    return S_OK;
}

}  // namespace hs::gdi
