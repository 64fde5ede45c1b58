// DCs, bitmaps and the object calls: creation, selection, deletion, GetObjectW, stock objects.
#include <cstring>

#include "gdi/DeviceContext.h"
#include "gdi/DisplayInfo.h"
#include "gdi/DrawingTools.h"
#include "gdi/FontEngine.h"
#include "gdi/GdiBitmap.h"
#include "platform/WinGdi.h"

namespace hs::gdi {

void LinkImaging();

// The six stock brushes are made and registered once, on the first call, by the static
// initialiser. Their indices follow the stock constants, from white through black and then the
// hollow NULL_BRUSH. Out-of-range indices give null.
GdiBrush* StockBrush(int index) {
    static GdiBrush* brushes[6] = {};
    static bool made = [] {
        const COLORREF colours[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                     RGB(64, 64, 64), RGB(0, 0, 0)};
        for (int i = 0; i < 6; ++i) {
            // The sixth brush has colour 0 and is the only hollow one, because i equals NULL_BRUSH
            // only there.
            brushes[i] = new GdiBrush(i < 5 ? colours[i] : 0, i == NULL_BRUSH);
            brushes[i]->MarkStock();
            Register(brushes[i]);
        }
        return true;
    }();
    (void)made;
    return index >= 0 && index < 6 ? brushes[index] : nullptr;
}

GdiPen* StockPen(int index) {
    static GdiPen* pens[3] = {};
    static bool made = [] {
        pens[0] = new GdiPen(PS_SOLID, 1, RGB(255, 255, 255));
        pens[1] = new GdiPen(PS_SOLID, 1, RGB(0, 0, 0));
        pens[2] = new GdiPen(PS_NULL, 1, 0);
        for (GdiPen* pen : pens) {
            pen->MarkStock();
            Register(pen);
        }
        return true;
    }();
    (void)made;
    // Pens are stored from WHITE_PEN on, so the stock index is shifted to the range 0 to 2.
    return index >= WHITE_PEN && index <= NULL_PEN ? pens[index - WHITE_PEN] : nullptr;
}

GdiFont* DefaultFont() {
    // The font is resolved once. If resolution fails, the null result stays in the static, so
    // every later call also returns null.
    static GdiFont* font = []() -> GdiFont* {
        LOGFONTW log{};
        // By the LOGFONT convention, a negative height asks for a character height of 12 rather
        // than a cell height.
        log.lfHeight = -12;
        log.lfWeight = FW_NORMAL;
        // The copy includes the terminating zero.
        std::memcpy(log.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
        auto instance = ResolveFont(log, nullptr);
        if (!instance) {
            return nullptr;
        }
        auto* f = new GdiFont(log, instance);
        f->MarkStock();
        Register(f);
        return f;
    }();
    return font;
}

}  // namespace hs::gdi

using namespace hs::gdi;

HDC WINAPI CreateCompatibleDC(HDC /*hdc*/) {
    LinkImaging();
    // The reference DC is not consulted.
    return static_cast<HDC>(static_cast<HANDLE>(DeviceContext::CreateMemory()));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    DeviceContext* dc = LookupDC(hdc);
    // Only memory DCs can be deleted here. Other DC kinds and unknown handles give FALSE.
    if (dc == nullptr || dc->Type() != DcKind::kMemory) {
        return FALSE;
    }
    Destroy(dc);
    return TRUE;
}

HBITMAP WINAPI CreateDIBSection(HDC /*hdc*/, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD /*offset*/) {
    // The output is cleared first, so every failure leaves it null.
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) {
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // Width must be positive but height need only be nonzero, since its sign chooses the row
    // order.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biPlanes != 1) {
        return nullptr;
    }
    DWORD masks[3] = {0, 0, 0};
    PixelFormat format;
    // Bit fields are accepted only for three exact mask sets. A BI_RGB 16-bit bitmap is taken as
    // 555, and its masks stay zero.
    if (header.biCompression == BI_BITFIELDS) {
        std::memcpy(masks, info->bmiColors, sizeof(masks));
        if (header.biBitCount == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) {
            format = PixelFormat::kRgb565;
        } else if (header.biBitCount == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 &&
                   masks[2] == 0x001F) {
            format = PixelFormat::kRgb555;
        } else if (header.biBitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 &&
                   masks[2] == 0xFF) {
            format = PixelFormat::kBgrx32;
        } else {
            return nullptr;
        }
    } else if (header.biCompression == BI_RGB) {
        switch (header.biBitCount) {
            case 16:
                format = PixelFormat::kRgb555;
                break;
            case 24:
                format = PixelFormat::kBgr24;
                break;
            case 32:
                format = PixelFormat::kBgrx32;
                break;
            default:
                return nullptr;
        }
    } else {
        return nullptr;
    }
    // A positive height means bottom-up rows, and a negative one means top-down rows.
    LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    GdiBitmap* bitmap = GdiBitmap::Create(header.biWidth, height, format, header.biHeight > 0, true);
    if (bitmap == nullptr) {
        return nullptr;
    }
    bitmap->InfoHeader() = header;
    // The stored header is normalised to the basic header size, whatever larger header the caller
    // passed.
    bitmap->InfoHeader().biSize = sizeof(BITMAPINFOHEADER);
    std::memcpy(bitmap->Masks(), masks, sizeof(masks));
    Register(bitmap);
    // The caller writes pixels straight into the bitmap's buffer through this pointer.
    if (bits != nullptr) {
        *bits = bitmap->Pixels().base;
    }
    return static_cast<HBITMAP>(static_cast<HANDLE>(bitmap));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DeviceContext* dc = LookupDC(hdc);
    // Without a valid DC, the format follows the display's colour depth.
    PixelFormat format = dc != nullptr ? dc->CompatibleFormat() : FormatForDepth(int(CurrentDisplay().depth));
    GdiBitmap* bitmap = GdiBitmap::Create(width, height, format, false, false);
    if (bitmap == nullptr) {
        return nullptr;
    }
    Register(bitmap);
    return static_cast<HBITMAP>(static_cast<HANDLE>(bitmap));
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)) {
        // Only single-plane 16, 24 and 32-bit layouts are accepted; other depths give null.
        return nullptr;
    }
    GdiBitmap* bitmap = GdiBitmap::Create(width, height, FormatForDepth(int(bitsPerPixel)), false, false);
    if (bitmap == nullptr) {
        return nullptr;
    }
    if (bits != nullptr) {
        // Device bitmaps take their rows word-aligned.
        const PixelBuffer& px = bitmap->Pixels();
        // Each input row is rounded up to an even byte count. Width 3 at 24 bits is 9 bytes, read
        // with a step of (9 + 1) & ~1 = 10. Only the pixel bytes are copied into each destination
        // row.
        int rowBytes = ((width * int(bitsPerPixel) / 8) + 1) & ~1;
        for (int y = 0; y < height; ++y) {
            std::memcpy(px.Row(y), static_cast<const uint8_t*>(bits) + ptrdiff_t(y) * rowBytes,
                        size_t(width) * bitsPerPixel / 8);
        }
    }
    Register(bitmap);
    return static_cast<HBITMAP>(static_cast<HANDLE>(bitmap));
}

int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID out) {
    GdiObject* obj = Lookup(object);
    if (obj == nullptr) {
        return 0;
    }
    switch (obj->Kind()) {
        case ObjectKind::kBitmap: {
            auto* bitmap = static_cast<GdiBitmap*>(obj);
            if (out == nullptr) {
                // With no buffer, the call answers the size it would fill: a DIBSECTION for DIB
                // sections, otherwise a BITMAP.
                return bitmap->IsDib() ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
            }
            // A DIB section given a buffer too small for DIBSECTION falls back to the BITMAP
            // fields.
            if (bitmap->IsDib() && size >= int(sizeof(DIBSECTION))) {
                return bitmap->FillDibSection(static_cast<DIBSECTION*>(out));
            }
            if (size < int(sizeof(BITMAP))) {
                return 0;
            }
            return bitmap->FillBitmap(static_cast<BITMAP*>(out));
        }
        case ObjectKind::kFont: {
            if (out == nullptr) {
                return int(sizeof(LOGFONTW));
            }
            if (size < int(sizeof(LOGFONTW))) {
                return 0;
            }
            std::memcpy(out, &static_cast<GdiFont*>(obj)->Log(), sizeof(LOGFONTW));
            return int(sizeof(LOGFONTW));
        }
        case ObjectKind::kBrush: {
            if (out == nullptr) {
                return int(sizeof(LOGBRUSH));
            }
            if (size < int(sizeof(LOGBRUSH))) {
                return 0;
            }
            auto* brush = static_cast<GdiBrush*>(obj);
            // Only hollow and solid brush styles exist, and the hatch field is always 0.
            LOGBRUSH log{brush->IsHollow() ? UINT(BS_NULL) : UINT(BS_SOLID), brush->Colour(), 0};
            std::memcpy(out, &log, sizeof(log));
            return int(sizeof(LOGBRUSH));
        }
        case ObjectKind::kPen: {
            if (out == nullptr) {
                return int(sizeof(LOGPEN));
            }
            if (size < int(sizeof(LOGPEN))) {
                return 0;
            }
            auto* pen = static_cast<GdiPen*>(obj);
            // The pen width goes in the x of the width point, with y set to 0.
            LOGPEN log{UINT(pen->Style()), POINT{pen->Width(), 0}, pen->Colour()};
            std::memcpy(out, &log, sizeof(log));
            return int(sizeof(LOGPEN));
        }
        default:
            return 0;
    }
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* dc = LookupDC(hdc);
    // Both the DC and the object must be registered. A null return also covers kinds that cannot
    // be selected.
    GdiObject* obj = Lookup(object);
    if (dc == nullptr || obj == nullptr) {
        return nullptr;
    }
    switch (obj->Kind()) {
        case ObjectKind::kBitmap:
            return dc->SelectBitmap(static_cast<GdiBitmap*>(obj));
        case ObjectKind::kBrush:
            return dc->SelectBrush(static_cast<GdiBrush*>(obj));
        case ObjectKind::kPen:
            return dc->SelectPen(static_cast<GdiPen*>(obj));
        case ObjectKind::kFont:
            return dc->SelectFont(static_cast<GdiFont*>(obj));
        case ObjectKind::kRegion: {
            // A region selects a copy of itself as the clip and answers with the region type.
            return reinterpret_cast<HGDIOBJ>(
                static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
        }
        default:
            return nullptr;
    }
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    GdiObject* obj = Lookup(object);
    // DCs are refused here, since they go through DeleteDC. Every other object is passed to
    // RequestDelete, and the call answers TRUE.
    if (obj == nullptr || obj->Kind() == ObjectKind::kDC) {
        return FALSE;
    }
    obj->RequestDelete();
    return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int object) {
    switch (object) {
        case WHITE_BRUSH:
        case LTGRAY_BRUSH:
        case GRAY_BRUSH:
        case DKGRAY_BRUSH:
        case BLACK_BRUSH:
        case NULL_BRUSH:
            // Brush constants map straight to StockBrush indices and pen constants to StockPen.
            // Both font constants give the one default font.
            return StockBrush(object);
        case WHITE_PEN:
        case BLACK_PEN:
        case NULL_PEN:
            return StockPen(object);
        case SYSTEM_FONT:
        case DEFAULT_GUI_FONT:
            return DefaultFont();
        default:
            return nullptr;
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr) {
        return nullptr;
    }
    switch (type) {
        case OBJ_PEN:
            // The selected objects are returned as handles directly, since a handle here is the
            // object's pointer.
            return dc->Pen();
        case OBJ_BRUSH:
            return dc->Brush();
        case OBJ_FONT:
            return dc->Font();
        case OBJ_BITMAP:
            return dc->Bitmap();
        default:
            return nullptr;
    }
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
    GdiObject* obj = Lookup(object);
    if (obj == nullptr) {
        return 0;
    }
    switch (obj->Kind()) {
        case ObjectKind::kBitmap:
            return OBJ_BITMAP;
        case ObjectKind::kBrush:
            return OBJ_BRUSH;
        case ObjectKind::kPen:
            return OBJ_PEN;
        case ObjectKind::kFont:
            return OBJ_FONT;
        case ObjectKind::kRegion:
            return 8;
        case ObjectKind::kDC:
            // DCs are told apart by kind, and memory DCs report OBJ_MEMDC.
            return static_cast<DeviceContext*>(obj)->Type() == DcKind::kMemory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}
