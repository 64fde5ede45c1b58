/*
 * Creates, converts and releases off-screen surfaces, and reads and writes their pixels and alpha
 * masks. Create makes a memory DC holding either a DIB section, whose pixels are reached through
 * m_pixels, or a compatible bitmap. It selects that bitmap in and records its BITMAP in m_info,
 * which Width, Height and the row helpers read. Release undoes all of it, including the objects
 * held in m_objects. Detach and MoveTo hand the handles over without deleting them; ConvertToDepth
 * and ConvertToDib use them to replace a surface with a converted copy.
 */
#include "common/gfx/VekSurface.h"

#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// The header followed by the three colour masks that BI_BITFIELDS requires after it.
struct DibInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

int QueryDisplayBits() {
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        // Without an answer, the display counts as 16 bits.
        return 16;
    }
    return int(mode.dmBitsPerPel);
}

// The DIB depth a request stands for: 16 or 24, or 0 when the display's depth has no surface format.
int DibBits(int bits) {
    if (bits == 16 || bits == 24) {
        return bits;
    }
    // A 32-bit display gets 24-bit surfaces; any depth other than 16, 24 or 32 gives 0, and Create
    // then fails.
    int display = GetDisplayBitsPerPixel();
    if (display == 16) {
        return 16;
    }
    return display == 24 || display == 32 ? 24 : 0;
}

HBITMAP CreateDib(HDC dc, int width, int height, int bits, void** pixels) {
    DibInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bits);
    if (bits == 16) {
        // RGB565 bitfields: five bits red, six green, five blue.
        info.header.biCompression = BI_BITFIELDS;
        info.header.biClrUsed = 3;
        info.header.biClrImportant = 3;
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
    } else {
        info.header.biCompression = BI_RGB;
        info.header.biSizeImage = DWORD(width) * DWORD(height) * 3;
        info.header.biXPelsPerMeter = 3780;
        info.header.biYPelsPerMeter = 3780;
    }
    return CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, pixels, nullptr,
                            0);
}

WORD ToRgb565(COLORREF colour) {
    // Keeps the top 5, 6 and 5 bits: VEK_COLOR_KEY, RGB(248, 0, 248), gives (31 << 11) | 31 =
    // 0xF81F.
    return WORD(((GetRValue(colour) >> 3) << 11) | ((GetGValue(colour) >> 2) << 5) |
                (GetBValue(colour) >> 3));
}

COLORREF FromRgb565(WORD v) {
    // The dropped low bits come back as zeros, so white 0xFFFF reads as RGB(248, 252, 248).
    return RGB((v >> 11) << 3, ((v >> 5) & 0x3F) << 2, (v & 0x1F) << 3);
}

}  // namespace

int GetDisplayBitsPerPixel() {
    // The static is set on the first call only, so later display changes are not seen.
    static const int bits = QueryDisplayBits();
    return bits;
}

CVekSurface::CVekSurface()
    : m_dc(nullptr),
      m_info{},
      m_bitmap(nullptr),
      m_previousBitmap(nullptr),
      m_pixels(nullptr),
      m_alpha(nullptr),
      m_objects{} {}

CVekSurface::~CVekSurface() {
    Release();
}

HRESULT CVekSurface::Create(HDC reference, const RECT* area, BOOL copy, BOOL asDib, BOOL fill, int bits) {
    Release();
    if (area == nullptr) {
        return E_INVALIDARG;
    }
    int width = area->right - area->left;
    int height = area->bottom - area->top;
    m_dc = CreateCompatibleDC(reference);
    if (m_dc == nullptr) {
        // Every failure calls Release, so the surface is left empty rather than half made.
        Release();
        return E_OUTOFMEMORY;
    }
    if (!asDib) {
        m_bitmap = CreateCompatibleBitmap(reference, width, height);
    } else if (int dibBits = DibBits(bits); dibBits != 0 && width > 0 && height > 0) {
        void* pixels = nullptr;
        m_bitmap = CreateDib(m_dc, width, height, dibBits, &pixels);
        m_pixels = static_cast<BYTE*>(pixels);
    }
    if (m_bitmap == nullptr) {
        Release();
        return E_OUTOFMEMORY;
    }
    // The displaced bitmap is kept so that Release can select it back before the DC and the bitmap
    // are deleted.
    m_previousBitmap = SelectObject(m_dc, m_bitmap);
    // m_info now holds the bitmap's width, height, depth and row stride, which every accessor
    // reads.
    GetObjectW(m_bitmap, sizeof(m_info), &m_info);
    // copy wins over fill; fill paints VEK_COLOR_KEY over the whole surface.
    if (copy) {
        BitBlt(m_dc, 0, 0, width, height, reference, area->left, area->top, SRCCOPY);
    } else if (fill) {
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(VEK_COLOR_KEY);
        ::FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    return S_OK;
}

HRESULT CVekSurface::CreateWithSize(HDC reference, int width, int height, BOOL copy, BOOL asDib, BOOL fill,
                                    int bits) {
    RECT area{0, 0, width, height};
    return Create(reference, &area, copy, asDib, fill, bits);
}

HRESULT CVekSurface::Release() {
    // Each held object is put back to what it displaced before it is deleted, so none is deleted
    // while still selected.
    for (int slot : {2, 0, 1}) {
        VekSurfaceObject& held = m_objects[slot];
        if (held.object != nullptr) {
            if (m_dc != nullptr) {
                SelectObject(m_dc, held.displaced);
            }
            DeleteObject(held.object);
        }
        held = VekSurfaceObject{};
    }
    if (m_dc != nullptr) {
        if (m_previousBitmap != nullptr) {
            SelectObject(m_dc, m_previousBitmap);
        }
        DeleteDC(m_dc);
    }
    if (m_bitmap != nullptr) {
        DeleteObject(m_bitmap);
    }
    delete[] m_alpha;
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_previousBitmap = nullptr;
    m_alpha = nullptr;
    m_pixels = nullptr;
    m_info = BITMAP{};
    return S_OK;
}

HRESULT CVekSurface::Detach(HDC* dc, BITMAP* info, HBITMAP* bitmap, HGDIOBJ* previousBitmap, BYTE** pixels,
                            BYTE** alpha, VekSurfaceObject objects[kObjectSlots]) {
    // Only a surface that holds a DC can be detached, and every out pointer must be given.
    if (IsEmpty() || dc == nullptr || info == nullptr || bitmap == nullptr || previousBitmap == nullptr ||
        pixels == nullptr || alpha == nullptr || objects == nullptr) {
        return E_INVALIDARG;
    }
    *dc = m_dc;
    *info = m_info;
    *bitmap = m_bitmap;
    *previousBitmap = m_previousBitmap;
    *pixels = m_pixels;
    *alpha = m_alpha;
    // The held objects move too, so the receiver's Release is the one that deselects and deletes
    // them.
    for (int i = 0; i < kObjectSlots; ++i) {
        objects[i] = m_objects[i];
        m_objects[i] = VekSurfaceObject{};
    }
    // Cleared without deleting anything: from here on the receiver owns every handle.
    m_dc = nullptr;
    m_info = BITMAP{};
    m_bitmap = nullptr;
    m_previousBitmap = nullptr;
    m_pixels = nullptr;
    m_alpha = nullptr;
    return S_OK;
}

HRESULT CVekSurface::MoveTo(CVekSurface* other) {
    if (other == nullptr) {
        return E_INVALIDARG;
    }
    if (other == this) {
        return S_OK;
    }
    // A target that still holds a picture would leak it.
    other->Release();
    // other's fields are written directly, so other takes over this surface's DC, bitmap, pixels,
    // mask and objects.
    return Detach(&other->m_dc, &other->m_info, &other->m_bitmap, &other->m_previousBitmap, &other->m_pixels,
                  &other->m_alpha, other->m_objects);
}

HRESULT CVekSurface::ConvertToDepth(int bits) {
    if (IsEmpty()) {
        return E_INVALIDARG;
    }
    if (BitsPerPixel() == bits) {
        return S_OK;
    }
    CVekSurface converted;
    // The copy is blitted from this DC; it is a DIB only if this surface is one, and otherwise
    // Create ignores bits.
    HRESULT hr = converted.CreateWithSize(m_dc, Width(), Height(), TRUE, m_pixels != nullptr, FALSE, bits);
    if (FAILED(hr)) {
        return hr;
    }
    if (m_alpha != nullptr) {
        // The blit carries no alpha, so the mask is merged over separately.
        hr = converted.MergeAlphaToRect(0, 0, Width(), Height(), this, 0, 0, FALSE);
        if (FAILED(hr)) {
            return hr;
        }
    }
    // The original is released only after the copy is complete, so an earlier failure leaves this
    // surface as it was.
    Release();
    return converted.MoveTo(this);
}

HRESULT CVekSurface::ConvertToDib() {
    if (IsEmpty()) {
        return E_INVALIDARG;
    }
    if (m_pixels != nullptr) {
        return S_OK;
    }
    CVekSurface converted;
    HRESULT hr = converted.CreateWithSize(m_dc, Width(), Height(), TRUE, TRUE, FALSE, -1);
    if (FAILED(hr)) {
        return hr;
    }
    Release();
    return converted.MoveTo(this);
}

HRESULT CVekSurface::CreateAlpha(BOOL transparent) {
    if (IsEmpty()) {
        return E_INVALIDARG;
    }
    if (m_alpha == nullptr) {
        // One byte per pixel with no row padding, as AlphaRow expects. An existing mask is reused
        // and only refilled.
        m_alpha = new (std::nothrow) BYTE[size_t(Width()) * size_t(Height())];
        if (m_alpha == nullptr) {
            return E_OUTOFMEMORY;
        }
    }
    return FillAlpha(transparent);
}

HRESULT CVekSurface::FillAlpha(BOOL transparent) {
    if (IsEmpty() || m_alpha == nullptr) {
        return E_INVALIDARG;
    }
    // 0 is transparent and 255 is opaque.
    std::memset(m_alpha, transparent ? 0 : 255, size_t(Width()) * size_t(Height()));
    return S_OK;
}

HRESULT CVekSurface::FillAlphaRect(const RECT* rect, BYTE alpha) {
    if (IsEmpty() || rect == nullptr) {
        return E_INVALIDARG;
    }
    if (m_alpha == nullptr) {
        // A missing mask is made opaque first, so pixels outside the rectangle stay opaque.
        HRESULT hr = CreateAlpha(FALSE);
        if (FAILED(hr)) {
            return hr;
        }
    }
    // Clamps to the surface; a rectangle wholly outside gives left >= right or top >= bottom, and
    // nothing is written.
    int left = rect->left < 0 ? 0 : int(rect->left);
    int top = rect->top < 0 ? 0 : int(rect->top);
    int right = rect->right > Width() ? Width() : int(rect->right);
    int bottom = rect->bottom > Height() ? Height() : int(rect->bottom);
    for (int y = top; y < bottom && left < right; ++y) {
        std::memset(AlphaRow(y) + left, alpha, size_t(right - left));
    }
    return S_OK;
}

BYTE CVekSurface::GetAlpha(int x, int y) const {
    if (m_alpha == nullptr || !Contains(x, y)) {
        // No mask, or a point outside the surface, reads as fully opaque.
        return 255;
    }
    return AlphaRow(y)[x];
}

HRESULT CVekSurface::SetAlpha(int x, int y, BYTE alpha) {
    if (m_alpha == nullptr || !Contains(x, y)) {
        return E_INVALIDARG;
    }
    AlphaRow(y)[x] = alpha;
    return S_OK;
}

HRESULT CVekSurface::SetAlphaFromMask(const CVekSurface* mask) {
    if (IsEmpty() || mask == nullptr || mask->m_pixels == nullptr || mask->Width() != Width() ||
        mask->Height() != Height()) {
        return E_INVALIDARG;
    }
    HRESULT hr = CreateAlpha(FALSE);
    if (FAILED(hr)) {
        return hr;
    }
    for (int y = 0; y < Height(); ++y) {
        BYTE* row = AlphaRow(y);
        for (int x = 0; x < Width(); ++x) {
            // The mask's green channel becomes the alpha: black gives 0, and white gives 255 at 24
            // bits but 252 at 16 bits.
            row[x] = GetGValue(mask->GetPixel(x, y));
        }
    }
    return S_OK;
}

COLORREF CVekSurface::GetPixel(int x, int y) const {
    // An empty surface gives black; a point outside gives the library's transparent key colour.
    if (IsEmpty()) {
        return 0;
    }
    if (!Contains(x, y)) {
        return VEK_COLOR_KEY;
    }
    if (m_pixels == nullptr) {
        return ::GetPixel(m_dc, x, y);
    }
    const BYTE* row = PixelRow(y);
    // A 24-bit DIB stores each pixel as blue, green, red.
    if (BitsPerPixel() == 24) {
        const BYTE* p = row + x * 3;
        return RGB(p[2], p[1], p[0]);
    }
    if (BitsPerPixel() == 16) {
        WORD v;
        std::memcpy(&v, row + x * 2, 2);
        return FromRgb565(v);
    }
    // Other DIB depths are read through GDI.
    return ::GetPixel(m_dc, x, y);
}

HRESULT CVekSurface::SetPixel(int x, int y, COLORREF colour) {
    if (IsEmpty()) {
        return E_INVALIDARG;
    }
    if (!Contains(x, y)) {
        // Writes outside the surface are ignored and still succeed.
        return S_OK;
    }
    if (m_pixels == nullptr || (BitsPerPixel() != 16 && BitsPerPixel() != 24)) {
        return HRESULT(::SetPixel(m_dc, x, y, colour));
    }
    BYTE* row = PixelRow(y);
    if (BitsPerPixel() == 24) {
        BYTE* p = row + x * 3;
        p[0] = GetBValue(colour);
        p[1] = GetGValue(colour);
        p[2] = GetRValue(colour);
    } else {
        WORD v = ToRgb565(colour);
        std::memcpy(row + x * 2, &v, 2);
    }
    return S_OK;
}

int CVekSurface::SelectPen(HGDIOBJ object) {
    if (IsEmpty()) {
        return 0;
    }
    VekSurfaceObject& held = m_objects[kPenSlot];
    // The previous object is put back and deleted, because the surface owns whatever it is handed.
    if (held.object != nullptr) {
        SelectObject(m_dc, held.displaced);
        DeleteObject(held.object);
    }
    held = VekSurfaceObject{};
    // A null object just leaves the slot empty.
    if (object == nullptr) {
        return 0;
    }
    held.displaced = SelectObject(m_dc, object);
    held.object = object;
    return 1;
}
