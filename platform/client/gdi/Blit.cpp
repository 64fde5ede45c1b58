// BitBlt, StretchBlt, PatBlt, TransparentImage and TransparentBlt.
#include <cstring>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/GdiBitmap.h"
#include "gdi/Raster.h"
#include "platform/WinGdi.h"

using namespace hs::gdi;

namespace {

// A readable pixel buffer plus the offset that turns caller coordinates into buffer coordinates.
// pixels stays null when the handle has no buffer.
struct Source {
    const PixelBuffer* pixels = nullptr;
    int dx = 0;  // DC coordinates + (dx, dy) = buffer coordinates
    int dy = 0;
};

Source SourceOfDC(HDC hdc) {
    Source s;
    if (DeviceContext* dc = LookupDC(hdc); dc != nullptr && dc->Target() != nullptr) {
        s.pixels = dc->Target();
        s.dx = dc->OriginX();
        s.dy = dc->OriginY();
    }
    return s;
}

// A DC or a bitmap.
Source SourceOfHandle(HANDLE handle) {
    // A bitmap is used directly with no offset. Any other registered object is tried as a DC,
    // which gives an empty source if it is not one.
    GdiObject* object = Lookup(handle);
    if (object == nullptr) {
        return {};
    }
    if (object->Kind() == ObjectKind::kBitmap) {
        Source s;
        s.pixels = &static_cast<GdiBitmap*>(object)->Pixels();
        return s;
    }
    return SourceOfDC(static_cast<HDC>(handle));
}

// A source block copied out when it shares memory with the destination, so that the copy cannot
// read what it has already written.
struct DetachedSource {
    std::vector<uint8_t> storage;
    PixelBuffer view;
};

// Copies the box's rows into a compact top-down buffer owned by out, so out must outlive every use
// of the returned view. ox and oy receive the shift from buffer to copy: the pixel at (box.left,
// box.top) lands at (0, 0).
const PixelBuffer* Detach(const PixelBuffer& src, const RECT& box, DetachedSource* out, int* ox, int* oy) {
    int w = box.right - box.left, h = box.bottom - box.top;
    int bpp = BytesPerPixel(src.format);
    int stride = RowBytes(src.format, w);
    out->storage.resize(size_t(stride) * h);
    for (int y = 0; y < h; ++y) {
        std::memcpy(out->storage.data() + size_t(y) * stride, src.At(box.left, box.top + y), size_t(w) * bpp);
    }
    out->view = {out->storage.data(), w, h, stride, src.format, false};
    *ox = -box.left;
    *oy = -box.top;
    return &out->view;
}

// A missing or hollow brush gives pattern 0.
uint32_t PatternOf(DeviceContext* dc, PixelFormat format) {
    GdiBrush* brush = dc->Brush();
    if (brush == nullptr || brush->IsHollow()) {
        return 0;
    }
    return ColorToPixel(format, brush->Colour());
}

// Copies src pixel (X + ox, Y + oy) to every dest pixel (X, Y) of box through the raster operation.
void CopyBlock(const PixelBuffer& dst, const RECT& box, const PixelBuffer& src, int ox, int oy, DWORD rop,
               uint32_t pattern) {
    int w = box.right - box.left;
    // A plain copy between like formats moves bytes without conversion.
    if (rop == SRCCOPY && src.format == dst.format) {
        size_t bytes = size_t(w) * BytesPerPixel(dst.format);
        // Whole rows of like buffers are one block of memory: one copy does it.
        if (box.left == 0 && w == dst.width && w == src.width && src.stride == dst.stride &&
            src.bottomUp == dst.bottomUp && src.base != dst.base) {
            int rows = box.bottom - box.top;
            const uint8_t* from = src.bottomUp ? src.Row(box.bottom - 1 + oy) : src.Row(box.top + oy);
            uint8_t* to = dst.bottomUp ? dst.Row(box.bottom - 1) : dst.Row(box.top);
            // The rows are consecutive in memory, so one copy covers them all, stopping at the
            // last row's pixels rather than its padding. Three rows of ten 4-byte pixels with
            // stride 40 copy 2 × 40 + 40 = 120 bytes. For bottom-up buffers the lowest address is
            // the bottom row.
            std::memcpy(to, from, size_t(dst.stride) * (rows - 1) + bytes);
            return;
        }
        // When the source lies above the destination in the same buffer, copying top down would
        // overwrite source rows before they are read, so rows go bottom up. memmove handles
        // overlap within a row.
        bool upward = oy < 0 && src.base == dst.base;
        for (int i = 0; i < box.bottom - box.top; ++i) {
            int y = upward ? box.bottom - 1 - i : box.top + i;
            std::memmove(dst.At(box.left, y), src.At(box.left + ox, y + oy), bytes);
        }
        return;
    }
    uint32_t mask = FormatMask(dst.format);
    int sb = BytesPerPixel(src.format), db = BytesPerPixel(dst.format);
    for (int y = box.top; y < box.bottom; ++y) {
        const uint8_t* s = src.At(box.left + ox, y + oy);
        uint8_t* d = dst.At(box.left, y);
        for (int x = 0; x < w; ++x, s += sb, d += db) {
            uint32_t sv = ConvertPixel(src.format, dst.format, LoadPixel(src.format, s));
            // The mask keeps a raster result within the format's bits.
            uint32_t out = rop == SRCCOPY ? sv : ApplyRop3(rop, pattern, sv, LoadPixel(dst.format, d)) & mask;
            StorePixel(dst.format, d, out);
        }
    }
}

}  // namespace

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    DeviceContext* dc = LookupDC(dest);
    if (dc == nullptr) {
        return FALSE;
    }
    // Raster operations that ignore the source are handed to PatBlt, so the source DC is not
    // checked for them.
    if (!RopUsesSource(rop)) {
        return PatBlt(dest, x, y, width, height, rop);
    }
    Source source = SourceOfDC(src);
    if (source.pixels == nullptr) {
        return FALSE;
    }
    DrawTarget t = TargetOf(dc);
    if (!t.Valid() || width <= 0 || height <= 0) {
        return t.pixels != nullptr;
    }
    RECT box{x + t.dx, y + t.dy, x + t.dx + width, y + t.dy + height};
    // The source offset is taken from the unclipped box, so clipping trims the copy without
    // shifting it.
    int ox = srcX + source.dx - box.left;
    int oy = srcY + source.dy - box.top;
    box = Intersect(box, t.clip);
    // The source buffer's bounds, expressed in destination coordinates, trim the box so that every
    // source pixel read exists.
    box = Intersect(box, RECT{-ox, -oy, source.pixels->width - ox, source.pixels->height - oy});
    if (IsEmptyRect(box)) {
        return TRUE;
    }
    const PixelBuffer* sp = source.pixels;
    DetachedSource detached;
    bool sameMemory = sp->base == t.pixels->base;
    // A same-format SRCCOPY within one buffer is ordered safely by CopyBlock. Any other operation
    // on one buffer first copies the source block out.
    if (sameMemory && !(rop == SRCCOPY && sp->format == t.pixels->format)) {
        int unusedX, unusedY;
        sp = Detach(*sp, Offset(box, ox, oy), &detached, &unusedX, &unusedY);
        ox = -box.left;  // the detached block starts at the box's corner
        oy = -box.top;
    }
    CopyBlock(*t.pixels, box, *sp, ox, oy, rop, RopUsesPattern(rop) ? PatternOf(dc, t.pixels->format) : 0);
    return TRUE;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    DrawTarget t = TargetOf(dc);
    if (!t.Valid()) {
        return t.pixels != nullptr;
    }
    // Offset moves the rectangle into buffer coordinates before it meets the clip.
    RECT box = Intersect(Offset(Normalised(x, y, x + width, y + height), t.dx, t.dy), t.clip);
    if (IsEmptyRect(box)) {
        return TRUE;
    }
    const PixelBuffer& px = *t.pixels;
    uint32_t mask = FormatMask(px.format);
    uint32_t pattern = PatternOf(dc, px.format);
    if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS) {
        // These three fill without reading the destination. WHITENESS writes the format mask, with
        // every bit of the pixel set.
        FillBox(px, box, rop == PATCOPY ? pattern : rop == BLACKNESS ? 0 : mask);
        return TRUE;
    }
    for (int yy = box.top; yy < box.bottom; ++yy) {
        for (int xx = box.left; xx < box.right; ++xx) {
            uint8_t* d = px.At(xx, yy);
            // All other operations run the raster operation per pixel with a source of 0.
            StorePixel(px.format, d, ApplyRop3(rop, pattern, 0, LoadPixel(px.format, d)) & mask);
        }
    }
    return TRUE;
}

namespace {

// A negative size runs from the given edge leftward (or upward), the edge pixel included, as the
// device does: (w - 1, -w) covers the same pixels as (0, w).
RECT MirroredBox(int x, int y, int width, int height) {
    // Example: x 10 with width −3 gives left 8 and right 11, covering pixels 8, 9 and 10.
    int left = width < 0 ? x + width + 1 : x, right = width < 0 ? x + 1 : x + width;
    int top = height < 0 ? y + height + 1 : y, bottom = height < 0 ? y + 1 : y + height;
    return RECT{left, top, right, bottom};
}

// The stretch of every blit whose sizes may differ: nearest source pixel, mirrored for negative sizes;
// key, when given, is a raw source pixel that is not copied.
BOOL StretchCopy(DeviceContext* dc, int x, int y, int width, int height, const Source& source, int srcX,
                 int srcY, int srcWidth, int srcHeight, DWORD rop, const uint32_t* key) {
    DrawTarget t = TargetOf(dc);
    if (!t.Valid() || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) {
        return t.pixels != nullptr;
    }
    // Mirroring: a negative size on one side only flips the picture.
    bool flipX = (width < 0) != (srcWidth < 0);
    bool flipY = (height < 0) != (srcHeight < 0);
    // Both boxes are mirrored on their own. When both sizes are negative, flipX stays false and
    // the pictures line up without a flip.
    RECT dbox = MirroredBox(x, y, width, height);
    RECT sbox = MirroredBox(srcX, srcY, srcWidth, srcHeight);
    int dw = dbox.right - dbox.left, dh = dbox.bottom - dbox.top;
    int sw = sbox.right - sbox.left, sh = sbox.bottom - sbox.top;
    RECT box = Intersect(Offset(dbox, t.dx, t.dy), t.clip);
    if (IsEmptyRect(box)) {
        return TRUE;
    }
    const PixelBuffer& dst = *t.pixels;
    const PixelBuffer& src = *source.pixels;
    DetachedSource detached;
    const PixelBuffer* sp = &src;
    int sbx = sbox.left + source.dx, sby = sbox.top + source.dy;
    // When source and destination share memory, the whole source rectangle, clipped to the buffer,
    // is copied out first, and sbx and sby move into the copy's coordinates. An empty overlap
    // leaves nothing to draw.
    if (src.base == dst.base) {
        RECT whole = Intersect(RECT{sbx, sby, sbx + sw, sby + sh}, RECT{0, 0, src.width, src.height});
        if (IsEmptyRect(whole)) {
            return TRUE;
        }
        int ox, oy;
        sp = Detach(src, whole, &detached, &ox, &oy);
        sbx += ox;
        sby += oy;
    }
    uint32_t mask = FormatMask(dst.format);
    uint32_t pattern = RopUsesPattern(rop) ? PatternOf(dc, dst.format) : 0;
    std::vector<int> columns(size_t(box.right - box.left));
    for (int X = box.left; X < box.right; ++X) {
        int i = X - (dbox.left + t.dx);
        // Columns are mapped once per call, to the nearest lower source pixel, measured from the
        // unclipped left edge. dw 4 and sw 2 give 0, 0, 1, 1, or 1, 1, 0, 0 when flipped.
        int si = int((int64_t(i) * sw) / dw);
        columns[size_t(X - box.left)] = sbx + (flipX ? sw - 1 - si : si);
    }
    for (int Y = box.top; Y < box.bottom; ++Y) {
        int j = Y - (dbox.top + t.dy);
        int sj = int((int64_t(j) * sh) / dh);
        int sy = sby + (flipY ? sh - 1 - sj : sj);
        // A source row or column outside the buffer leaves those destination pixels unchanged
        // instead of failing.
        if (sy < 0 || sy >= sp->height) {
            continue;
        }
        const uint8_t* srow = sp->Row(sy);
        for (int X = box.left; X < box.right; ++X) {
            int sx = columns[size_t(X - box.left)];
            if (sx < 0 || sx >= sp->width) {
                continue;
            }
            uint32_t raw = LoadPixel(sp->format, srow + ptrdiff_t(sx) * BytesPerPixel(sp->format));
            // The key is compared with the raw source pixel before conversion, so it must be in
            // the source's format.
            if (key != nullptr && raw == *key) {
                continue;
            }
            uint8_t* d = dst.At(X, Y);
            uint32_t sv = ConvertPixel(sp->format, dst.format, raw);
            StorePixel(dst.format, d,
                       rop == SRCCOPY ? sv : ApplyRop3(rop, pattern, sv, LoadPixel(dst.format, d)) & mask);
        }
    }
    return TRUE;
}

BOOL Transparent(HDC dest, int x, int y, int width, int height, const Source& source, int srcX, int srcY,
                 int srcWidth, int srcHeight, COLORREF transparent) {
    DeviceContext* dc = LookupDC(dest);
    // Unlike StretchBlt, negative sizes are refused here, so no mirroring reaches StretchCopy by
    // this path. The colour's top byte is dropped before the key is converted.
    if (dc == nullptr || source.pixels == nullptr || width <= 0 || height <= 0 || srcWidth <= 0 ||
        srcHeight <= 0) {
        return FALSE;
    }
    // The key is compared in the source's format: RGB(248,0,248) and RGB(255,0,255) are one RGB565 value.
    uint32_t key = ColorToPixel(source.pixels->format, transparent & 0xFFFFFF);
    return StretchCopy(dc, x, y, width, height, source, srcX, srcY, srcWidth, srcHeight, SRCCOPY, &key);
}

}  // namespace

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop) {
    DeviceContext* dc = LookupDC(dest);
    if (dc == nullptr) {
        return FALSE;
    }
    if (!RopUsesSource(rop)) {
        return PatBlt(dest, x, y, width, height, rop);
    }
    // Equal positive sizes need no stretch and take the BitBlt path, which has the single-copy
    // case. Equal negative sizes still go through StretchCopy.
    if (width > 0 && height > 0 && width == srcWidth && height == srcHeight) {
        return BitBlt(dest, x, y, width, height, src, srcX, srcY, rop);
    }
    Source source = SourceOfDC(src);
    if (source.pixels == nullptr) {
        return FALSE;
    }
    return StretchCopy(dc, x, y, width, height, source, srcX, srcY, srcWidth, srcHeight, rop, nullptr);
}

BOOL WINAPI TransparentImage(HDC dest, int x, int y, int width, int height, HANDLE src, int srcX, int srcY,
                             int srcWidth, int srcHeight, COLORREF transparent) {
    // Accepts a bitmap handle as well as a DC, whereas TransparentBlt takes only a DC.
    return Transparent(dest, x, y, width, height, SourceOfHandle(src), srcX, srcY, srcWidth, srcHeight,
                       transparent);
}

BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                           int srcWidth, int srcHeight, UINT transparent) {
    return Transparent(dest, x, y, width, height, SourceOfDC(src), srcX, srcY, srcWidth, srcHeight,
                       transparent);
}
