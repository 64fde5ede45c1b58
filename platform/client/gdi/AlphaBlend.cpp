// AlphaBlend: a constant alpha, or the per-pixel premultiplied alpha of a 32-bit source.
#include <cstring>
#include <vector>

#include "gdi/Blend.h"
#include "gdi/DeviceContext.h"
#include "gdi/Raster.h"
#include "platform/WinGdi.h"

using namespace hs::gdi;

// Blends a source rectangle, scaled by nearest pixel, over the destination. The source must lie
// wholly inside its buffer, while the destination is clipped. Each destination row is gathered
// into a row of BGRA words, optionally scaled by the constant alpha, then composed by the kernel
// for the destination format.
BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, BLENDFUNCTION blend) {
    DeviceContext* dc = LookupDC(dest);
    DeviceContext* sdc = LookupDC(src);
    // Only the over operation is supported, and negative sizes are refused rather than mirrored.
    if (dc == nullptr || sdc == nullptr || sdc->Target() == nullptr || blend.BlendOp != AC_SRC_OVER ||
        width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) {
        return FALSE;
    }
    const PixelBuffer& sp = *sdc->Target();
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    // Per-pixel alpha reads the fourth byte of each 32-bit pixel as alpha, so only a 32-bit source
    // has one.
    if (perPixel && sp.format != PixelFormat::kBgrx32) {
        return FALSE;
    }
    DrawTarget t = TargetOf(dc);
    // A zero size or an undrawable target is not an error, as long as the DC has pixels.
    if (!t.Valid() || width == 0 || height == 0) {
        return t.pixels != nullptr;
    }
    RECT sbox{srcX + sdc->OriginX(), srcY + sdc->OriginY(), srcX + sdc->OriginX() + srcWidth,
              srcY + sdc->OriginY() + srcHeight};
    if (sbox.left < 0 || sbox.top < 0 || sbox.right > sp.width || sbox.bottom > sp.height) {
        return FALSE;
    }
    RECT dbox{x + t.dx, y + t.dy, x + t.dx + width, y + t.dy + height};
    RECT box = Intersect(dbox, t.clip);
    if (IsEmptyRect(box)) {
        return TRUE;
    }
    const PixelBuffer& dp = *t.pixels;
    uint32_t constant = blend.SourceConstantAlpha;
    bool unscaled = width == srcWidth && height == srcHeight;
    std::vector<uint32_t> row(size_t(box.right - box.left));
    for (int Y = box.top; Y < box.bottom; ++Y) {
        // The source row is found from the distance to the unclipped destination top, so clipping
        // does not shift the picture. With height 20, srcHeight 10 and Y seven rows below
        // dbox.top, sy is sbox.top + 3.
        int sy = sbox.top + int(int64_t(Y - dbox.top) * srcHeight / height);
        // Gather the source row as BGRA (premultiplied when per pixel, else opaque).
        if (perPixel && unscaled) {
            // Same-size per-pixel rows are already premultiplied BGRA words, so the visible span
            // is copied as it is and the loop below is skipped.
            std::memcpy(row.data(), sp.At(sbox.left + (box.left - dbox.left), sy), row.size() * 4);
        }
        for (int X = box.left; X < box.right && !(perPixel && unscaled); ++X) {
            int sx = unscaled ? sbox.left + (X - dbox.left)
                              : sbox.left + int(int64_t(X - dbox.left) * srcWidth / width);
            const uint8_t* s = sp.At(sx, sy);
            uint32_t v;
            if (perPixel) {
                v = uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16) | (uint32_t(s[3]) << 24);
            } else {
                COLORREF c = PixelToColor(sp.format, LoadPixel(sp.format, s));
                // COLORREF holds red in the low byte. This swaps red and blue into a BGRA word and
                // sets alpha to 255, making the source opaque before the constant alpha is
                // applied.
                v = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16) | 0xFF000000u;
            }
            row[size_t(X - box.left)] = v;
        }
        int n = box.right - box.left;
        if (constant != 255) {
            // Scaling alpha along with colour keeps the words premultiplied, so the same kernels
            // serve both cases.
            ScalePremultiplied(row.data(), n, constant);
        }
        uint8_t* d = dp.At(box.left, Y);
        switch (dp.format) {
            case PixelFormat::kRgb565:
                BlendPremultipliedOver565(reinterpret_cast<uint16_t*>(d), row.data(), n);
                break;
            case PixelFormat::kBgr24:
                BlendPremultipliedOver24(d, row.data(), n);
                break;
            case PixelFormat::kBgrx32:
                BlendPremultipliedOver32(reinterpret_cast<uint32_t*>(d), row.data(), n);
                break;
            case PixelFormat::kRgb555:
                // This format has no row kernel, so each pixel goes through COLORREF and the same
                // rounded formula src + dst × (255 − alpha) / 255.
                for (int i = 0; i < n; ++i) {
                    COLORREF c = PixelToColor(dp.format, LoadPixel(dp.format, d + 2 * i));
                    uint32_t s = row[size_t(i)], k = 255 - (s >> 24);
                    uint32_t r = ((s >> 16) & 0xFF) + ((c & 0xFF) * k + 127) / 255;
                    uint32_t g = ((s >> 8) & 0xFF) + (((c >> 8) & 0xFF) * k + 127) / 255;
                    uint32_t b = (s & 0xFF) + (((c >> 16) & 0xFF) * k + 127) / 255;
                    StorePixel(dp.format, d + 2 * i, ColorToPixel(dp.format, RGB(r, g, b)));
                }
                break;
        }
    }
    return TRUE;
}
