/*
 * Implements an IImage that holds either an encoded file with its header or pixels that are
 * already decoded, as thumbnails are. For a file, Pixels decodes at the size a use asks for and
 * keeps that one decode under a mutex until another size is wanted. Draw composes the pixels onto
 * a device context, averaging blocks picked by Ranges. ResampleImage builds file-less thumbnails
 * with AxisTaps: boxes where an axis shrinks and linear blending where it grows. Every path
 * weights colour by alpha.
 */
#include "gdi/imaging/ImagingImage.h"

#include <algorithm>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/Raster.h"

namespace hs::gdi {
namespace {

// Physical sizes are given in hundredths of a millimetre, which is 2540 per inch at this fixed 96
// dpi.
constexpr int kDpi = 96;

// Source index ranges [first, last) for each of count target positions over span source pixels.
void Ranges(int span, int count, std::vector<int>* first, std::vector<int>* last) {
    first->resize(size_t(count));
    last->resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        int a = int(int64_t(i) * span / count);
        int b = int(int64_t(i + 1) * span / count);
        (*first)[size_t(i)] = a;
        (*last)[size_t(i)] = std::max(b, a + 1);
    }
}

// Premultiplied average of one block: colour channels in 0 .. 255 x 255, alpha in 0 .. 255.
struct Sample {
    uint32_t r, g, b, a;
};

// This sums premultiplied colour and alpha over the block and divides each by the pixel count,
// truncating. For example, an opaque red pixel and a transparent one give r = 65025/2 = 32512 and
// a = 127.
Sample Average(const DecodedImage& img, int x0, int x1, int y0, int y1) {
    uint64_t r = 0, g = 0, b = 0, a = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* p = img.rgba.data() + (size_t(y) * img.width + x0) * 4;
        for (int x = x0; x < x1; ++x, p += 4) {
            r += uint32_t(p[0]) * p[3];
            g += uint32_t(p[1]) * p[3];
            b += uint32_t(p[2]) * p[3];
            a += p[3];
        }
    }
    // n is at least 1, because Ranges never yields an empty range.
    uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    return Sample{uint32_t(r / n), uint32_t(g / n), uint32_t(b / n), uint32_t(a / n)};
}

// The source pixels that make one target pixel, with their weights: a box of them where the axis
// shrinks, the two nearest centres blended linearly where it grows, so that an enlarged picture is
// smooth rather than made of blocks.
struct Tap {
    int index;
    uint32_t weight;  // out of kWeightOne
};
constexpr uint32_t kWeightOne = 256;

// At the same size or smaller, each target pixel takes its Ranges box with equal weight 256. When
// enlarging, it takes one or two neighbours weighted by distance.
std::vector<std::vector<Tap>> AxisTaps(int span, int count) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(count));
    if (count <= span) {
        std::vector<int> first, last;
        Ranges(span, count, &first, &last);
        for (int i = 0; i < count; ++i) {
            for (int k = first[size_t(i)]; k < last[size_t(i)]; ++k) {
                taps[size_t(i)].push_back({k, kWeightOne});
            }
        }
        return taps;
    }
    for (int i = 0; i < count; ++i) {
        // The target pixel's centre in source coordinates, in 1/256ths.
        int64_t centre = (int64_t(2 * i + 1) * span * kWeightOne) / (2 * int64_t(count)) - kWeightOne / 2;
        centre = std::clamp<int64_t>(centre, 0, int64_t(span - 1) * kWeightOne);
        int left = int(centre / kWeightOne);
        uint32_t right = uint32_t(centre % kWeightOne);
        taps[size_t(i)].push_back({left, kWeightOne - right});
        // A centre that falls exactly on a pixel, or on the last pixel, needs only the one tap.
        if (right != 0 && left + 1 < span) {
            taps[size_t(i)].push_back({left + 1, right});
        }
    }
    return taps;
}

}  // namespace

// The output is always reported as a memory BMP. The source rectangle is not checked, so it must
// lie inside source.
DecodedImage ResampleImage(const DecodedImage& source, int srcX, int srcY, int srcWidth, int srcHeight,
                           int width, int height) {
    DecodedImage out;
    out.width = width;
    out.height = height;
    out.hasAlpha = source.hasAlpha;
    out.rawFormat = ImageFormatMemoryBMP;
    out.pixelFormat = source.hasAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    out.rgba.resize(size_t(width) * height * 4);
    const std::vector<std::vector<Tap>> across = AxisTaps(srcWidth, width);
    const std::vector<std::vector<Tap>> down = AxisTaps(srcHeight, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Premultiplied, so that transparent pixels lend no colour to their neighbours.
            uint64_t r = 0, g = 0, b = 0, a = 0, total = 0;
            for (const Tap& ty : down[size_t(y)]) {
                const uint8_t* row = source.rgba.data() + size_t(srcY + ty.index) * source.width * 4;
                for (const Tap& tx : across[size_t(x)]) {
                    const uint8_t* p = row + size_t(srcX + tx.index) * 4;
                    // Tap weights multiply to at most 65536, and the 64-bit sums hold the weighted
                    // products without overflow.
                    uint64_t w = uint64_t(tx.weight) * ty.weight;
                    r += w * p[0] * p[3];
                    g += w * p[1] * p[3];
                    b += w * p[2] * p[3];
                    a += w * p[3];
                    total += w;
                }
            }
            uint8_t* p = out.rgba.data() + (size_t(y) * width + x) * 4;
            if (a == 0 || total == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            // Colour is divided by the weighted alpha and alpha by the total weight, both rounded
            // half up. A weighted alpha of zero makes the pixel fully transparent black.
            p[0] = uint8_t(std::min<uint64_t>(255, (r + a / 2) / a));
            p[1] = uint8_t(std::min<uint64_t>(255, (g + a / 2) / a));
            p[2] = uint8_t(std::min<uint64_t>(255, (b + a / 2) / a));
            p[3] = uint8_t(std::min<uint64_t>(255, (a + total / 2) / total));
        }
    }
    return out;
}

// No file is kept, so Pixels returns these pixels whatever size is asked.
ImagingImage::ImagingImage(std::shared_ptr<const DecodedImage> pixels) : m_pixels(std::move(pixels)) {
    m_header.width = m_pixels->width;
    m_header.height = m_pixels->height;
    m_header.hasAlpha = m_pixels->hasAlpha;
    m_header.rawFormat = m_pixels->rawFormat;
    m_header.pixelFormat = m_pixels->pixelFormat;
}

ImagingImage::ImagingImage(std::shared_ptr<const std::vector<uint8_t>> file, const ImageHeader& header)
    : m_file(std::move(file)), m_header(header) {}

// The cache holds one size only. A request at a different size drops it before decoding, so two
// decodes are not held by this object at once. Callers still holding an older shared_ptr keep it
// alive. On failure the cache stays empty, null is returned and the decoder's result is passed
// back.
std::shared_ptr<const DecodedImage> ImagingImage::Pixels(int width, int height, HRESULT* result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    *result = S_OK;
    if (m_file == nullptr ||
        (m_pixels != nullptr && m_pixels->width == width && m_pixels->height == height)) {
        return m_pixels;
    }
    m_pixels.reset();
    auto pixels = std::make_shared<DecodedImage>();
    *result = DecodeImageAtSize(m_file->data(), m_file->size(), width, height, pixels.get());
    if (FAILED(*result)) {
        return nullptr;
    }
    m_pixels = std::move(pixels);
    return m_pixels;
}

HRESULT ImagingImage::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IImage) {
        *object = static_cast<IImage*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ImagingImage::Release() {
    ULONG refs = --m_refs;
    if (refs == 0) {
        delete this;
    }
    return refs;
}

HRESULT ImagingImage::GetPhysicalDimension(SIZE* size) {
    if (size == nullptr) {
        return E_POINTER;
    }
    // For example, a 96-pixel side is 2540, which is one inch.
    size->cx = m_header.width * 2540 / kDpi;
    size->cy = m_header.height * 2540 / kDpi;
    return S_OK;
}

HRESULT ImagingImage::GetImageInfo(ImageInfo* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = ImageInfo{};
    info->RawDataFormat = m_header.rawFormat;
    info->PixelFormat = m_header.pixelFormat;
    info->Width = UINT(m_header.width);
    info->Height = UINT(m_header.height);
    info->TileWidth = UINT(m_header.width);
    info->TileHeight = 1;
    info->Xdpi = kDpi;
    info->Ydpi = kDpi;
    info->Flags =
        ImageFlagsColorSpaceRGB | ImageFlagsHasRealPixelSize | (m_header.hasAlpha ? ImageFlagsHasAlpha : 0);
    return S_OK;
}

// Flags are accepted and ignored.
HRESULT ImagingImage::SetImageFlags(UINT) {
    return S_OK;
}

HRESULT ImagingImage::PushIntoSink(IImageSink*) {
    return E_NOTIMPL;
}

HRESULT ImagingImage::GetThumbnail(UINT width, UINT height, IImage** thumbnail) {
    if (thumbnail == nullptr) {
        return E_POINTER;
    }
    *thumbnail = nullptr;
    // A zero size asks for at most 120 pixels per side. The aspect ratio is not kept.
    if (width == 0 || height == 0) {
        width = UINT(std::min(m_header.width, 120));
        height = UINT(std::min(m_header.height, 120));
    }
    // The size is checked against the limits before anything is allocated or decoded.
    if (width > UINT(kMaxImageSide) || height > UINT(kMaxImageSide) ||
        int64_t(width) * height > kMaxImagePixels) {
        return E_OUTOFMEMORY;
    }
    try {
        auto pixels = std::make_shared<DecodedImage>();
        if (m_file != nullptr) {
            // Decoded straight at the thumbnail's size, never whole.
            HRESULT hr =
                DecodeImageAtSize(m_file->data(), m_file->size(), int(width), int(height), pixels.get());
            if (FAILED(hr)) {
                return hr;
            }
        } else {
            *pixels =
                ResampleImage(*m_pixels, 0, 0, m_pixels->width, m_pixels->height, int(width), int(height));
        }
        // Both paths report the thumbnail as a memory BMP whose pixel format follows hasAlpha.
        pixels->rawFormat = ImageFormatMemoryBMP;
        pixels->pixelFormat = pixels->hasAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
        *thumbnail = new ImagingImage(std::move(pixels));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Composes the image over the DC's pixels: out = (colour x alpha + dest x (255 - alpha)) / 255, rounded.
// Drawn once over black and once over white, a pixel gives back its alpha as (black - white + 255).
HRESULT ImagingImage::Draw(HDC hdc, const RECT* dstRect, const RECT* srcRect) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || dstRect == nullptr) {
        return E_INVALIDARG;
    }
    // An empty or inverted destination draws nothing and still succeeds.
    int dw = dstRect->right - dstRect->left, dh = dstRect->bottom - dstRect->top;
    if (dw <= 0 || dh <= 0) {
        return S_OK;
    }
    // A whole picture drawn smaller is decoded at the size drawn; any other draw needs it whole.
    const bool smaller = srcRect == nullptr && dw <= m_header.width && dh <= m_header.height;
    HRESULT decoded = S_OK;
    const std::shared_ptr<const DecodedImage> pixels =
        smaller ? Pixels(dw, dh, &decoded) : Pixels(m_header.width, m_header.height, &decoded);
    if (pixels == nullptr) {
        return FAILED(decoded) ? decoded : E_FAIL;
    }
    const DecodedImage& img = *pixels;
    int sx = 0, sy = 0, sw = img.width, sh = img.height;
    if (srcRect != nullptr) {
        // srcRect is in hundredths of a millimetre; for example, 2540 becomes 96 pixels. It is
        // then clamped to the picture, and a rectangle that ends up empty is an error.
        sx = srcRect->left * kDpi / 2540;
        sy = srcRect->top * kDpi / 2540;
        sw = (srcRect->right - srcRect->left) * kDpi / 2540;
        sh = (srcRect->bottom - srcRect->top) * kDpi / 2540;
        sx = std::clamp(sx, 0, img.width);
        sy = std::clamp(sy, 0, img.height);
        sw = std::min(sw, img.width - sx);
        sh = std::min(sh, img.height - sy);
        if (sw <= 0 || sh <= 0) {
            return E_INVALIDARG;
        }
    }
    DrawTarget t = TargetOf(dc);
    if (t.pixels == nullptr) {
        return E_FAIL;
    }
    // Only the clipped part of the destination is visited. i and j still count from the unclipped
    // corner, so the source ranges stay aligned when the draw is clipped.
    RECT box = Intersect(Offset(*dstRect, t.dx, t.dy), t.clip);
    if (IsEmptyRect(box)) {
        return S_OK;
    }
    std::vector<int> x0, x1, y0, y1;
    Ranges(sw, dw, &x0, &x1);
    Ranges(sh, dh, &y0, &y1);
    const PixelBuffer& px = *t.pixels;
    int left = dstRect->left + t.dx, top = dstRect->top + t.dy;
    bool identity = dw == sw && dh == sh;
    for (int Y = box.top; Y < box.bottom; ++Y) {
        int j = Y - top;
        for (int X = box.left; X < box.right; ++X) {
            int i = X - left;
            Sample s;
            if (identity) {
                const uint8_t* p = img.rgba.data() + (size_t(sy + j) * img.width + sx + i) * 4;
                // One source pixel maps to each target pixel, premultiplied here to match what
                // Average returns.
                s = Sample{uint32_t(p[0]) * p[3], uint32_t(p[1]) * p[3], uint32_t(p[2]) * p[3], p[3]};
            } else {
                s = Average(img, sx + x0[size_t(i)], sx + x1[size_t(i)], sy + y0[size_t(j)],
                            sy + y1[size_t(j)]);
            }
            // A fully transparent sample would give back the destination unchanged, so the read
            // and write are skipped.
            if (s.a == 0) {
                continue;
            }
            uint8_t* d = px.At(X, Y);
            COLORREF under = PixelToColor(px.format, LoadPixel(px.format, d));
            // k weights the destination by the sample's transparency. For example, colour 255 at
            // alpha 128 over black gives (32640 + 127) / 255 = 128.
            uint32_t k = 255 - s.a;
            // COLORREF holds red in its low byte, then green, then blue.
            uint32_t r = std::min<uint32_t>(255, (s.r + (under & 0xFF) * k + 127) / 255);
            uint32_t g = std::min<uint32_t>(255, (s.g + ((under >> 8) & 0xFF) * k + 127) / 255);
            uint32_t b = std::min<uint32_t>(255, (s.b + ((under >> 16) & 0xFF) * k + 127) / 255);
            StorePixel(px.format, d, ColorToPixel(px.format, RGB(r, g, b)));
        }
    }
    return S_OK;
}

}  // namespace hs::gdi
