// A device context: where drawing goes (a selected bitmap, a window's surface or the composed screen),
// the selected brush, pen and font, text colours, the current position and the clip.
#pragma once

#include <optional>

#include "gdi/DrawingTools.h"
#include "gdi/GdiBitmap.h"
#include "gdi/GdiObject.h"
#include "gdi/PixelBuffer.h"

namespace hs::gdi {

class GdiFont;

enum class DcKind : uint8_t { kMemory, kWindow, kScreen };

class DeviceContext : public GdiObject {
  public:
    static constexpr ObjectKind kKind = ObjectKind::kDC;

    // A memory DC holding the default 1 x 1 bitmap.
    static DeviceContext* CreateMemory();
    // A DC over foreign pixels (a window's surface, the composed screen); origin is where the DC's
    // (0, 0) lies in the pixels and clip, when given, the part it may draw on, in DC coordinates.
    static DeviceContext* CreateOver(DcKind kind, const PixelBuffer& pixels, int originX, int originY,
                                     const RECT* clip);
    ~DeviceContext() override;

    DcKind Type() const { return m_kind; }
    // Null when the DC has nothing to draw on.
    const PixelBuffer* Target() const;
    int OriginX() const { return m_originX; }
    int OriginY() const { return m_originY; }
    // The format that bitmaps compatible with this DC get.
    PixelFormat CompatibleFormat() const;

    // The rectangle that drawing may touch, in DC coordinates (empty when none).
    RECT ClipBox() const;
    void SetBaseClip(const RECT& clip);
    void IntersectUserClip(const RECT& clip);
    void ClearUserClip() { m_userClip.reset(); }

    GdiBitmap* Bitmap() const { return m_bitmap; }
    GdiBrush* Brush() const { return m_brush; }
    GdiPen* Pen() const { return m_pen; }
    GdiFont* Font() const { return m_font; }
    // Each returns the object it replaced (null when the new one cannot be selected).
    GdiBitmap* SelectBitmap(GdiBitmap* bitmap);
    GdiBrush* SelectBrush(GdiBrush* brush);
    GdiPen* SelectPen(GdiPen* pen);
    GdiFont* SelectFont(GdiFont* font);

    COLORREF textColour = 0x000000;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    POINT position{0, 0};

    // Window and screen DCs: the window and the mapping they came from.
    HWND window = nullptr;
    void* mapping = nullptr;
    size_t mappingBytes = 0;

  private:
    explicit DeviceContext(DcKind kind);

    DcKind m_kind;
    GdiBitmap* m_bitmap = nullptr;
    PixelBuffer m_foreign;
    int m_originX = 0;
    int m_originY = 0;
    std::optional<RECT> m_baseClip;
    std::optional<RECT> m_userClip;
    GdiBrush* m_brush = nullptr;
    GdiPen* m_pen = nullptr;
    GdiFont* m_font = nullptr;
};

inline DeviceContext* LookupDC(HDC hdc) {
    return LookupAs<DeviceContext>(hdc);
}

// The default 1 x 1 bitmap of memory DCs.
GdiBitmap* DefaultBitmap();
// The font a DC starts with.
GdiFont* DefaultFont();

}  // namespace hs::gdi
