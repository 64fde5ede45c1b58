/*
 * Creates bitmap objects whose pixels live in an owned, zero-filled byte vector, and reports them
 * in the BITMAP and DIBSECTION layouts. Create sizes the storage from the padded row width and
 * then points the PixelBuffer view at it. The Fill methods read only that view and the stored
 * header and masks, and FillDibSection reuses FillBitmap for its embedded BITMAP.
 */
#include "gdi/GdiBitmap.h"

#include <cstring>
#include <new>

namespace hs::gdi {

GdiBitmap* GdiBitmap::Create(int width, int height, PixelFormat format, bool bottomUp, bool isDib) {
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
        return nullptr;
    }
    auto* bitmap = new (std::nothrow) GdiBitmap();
    if (bitmap == nullptr) {
        return nullptr;
    }
    int stride = RowBytes(format, width);
    try {
        // Rows are padded to four bytes, so a 3-pixel BGR24 bitmap gets stride 12, not 9.
        bitmap->m_storage.assign(size_t(stride) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        delete bitmap;
        return nullptr;
    }
    bitmap->m_pixels = {bitmap->m_storage.data(), width, height, stride, format, bottomUp};
    bitmap->m_isDib = isDib;
    return bitmap;
}

int GdiBitmap::FillBitmap(BITMAP* out) const {
    out->bmType = 0;
    out->bmWidth = m_pixels.width;
    out->bmHeight = m_pixels.height;
    out->bmWidthBytes = m_pixels.stride;
    out->bmPlanes = 1;
    out->bmBitsPixel = WORD(BitsPerPixel(m_pixels.format));
    // Only a DIB section exposes its pixel address; a compatible bitmap reports null bits.
    out->bmBits = m_isDib ? m_pixels.base : nullptr;
    return int(sizeof(BITMAP));
}

int GdiBitmap::FillDibSection(DIBSECTION* out) const {
    std::memset(out, 0, sizeof(*out));
    FillBitmap(&out->dsBm);
    out->dsBmih = m_header;
    std::memcpy(out->dsBitfields, m_masks, sizeof(m_masks));
    return int(sizeof(DIBSECTION));
}

}  // namespace hs::gdi
