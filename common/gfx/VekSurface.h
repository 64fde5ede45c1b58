// The off-screen picture every screen draws into: a memory DC holding a 16-bit RGB565 or 24-bit DIB
// section (pixels reached directly) or a compatible bitmap (GDI only), plus an optional 8-bit alpha
// mask. DIB rows are bottom-up: image row y lies at memory row height - 1 - y, and so does the mask's.
#pragma once

#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>

// The library's transparent colour (RGB565 0xF81F).
#define VEK_COLOR_KEY RGB(248, 0, 248)

enum VekDrawMode {
    VEK_DRAW_COPY = 0,        // copy; the destination mask is untouched
    VEK_DRAW_BLEND = 1,       // blend through the source mask
    VEK_DRAW_COPY_MASK = 2,   // copy, and copy the source mask
    VEK_DRAW_BLEND_MASK = 3,  // blend, and keep the larger alpha
};

// A GDI object the surface owns and has selected into its DC, with the object it displaced.
struct VekSurfaceObject {
    HGDIOBJ object = nullptr;
    HGDIOBJ displaced = nullptr;
};

// The depth of the display, asked once per process (16 when the platform cannot say).
int GetDisplayBitsPerPixel();

class CVekSurface {
  public:
    static constexpr int kObjectSlots = 3;
    // The slot that SelectPen keeps its pen or brush in.
    static constexpr int kPenSlot = 1;

    CVekSurface();
    virtual ~CVekSurface();
    CVekSurface(const CVekSurface&) = delete;
    CVekSurface& operator=(const CVekSurface&) = delete;

    // bits: 16 or 24 for that DIB, any other value the display's depth; ignored without asDib.
    HRESULT Create(HDC reference, const RECT* area, BOOL copy, BOOL asDib, BOOL fill, int bits);
    HRESULT CreateWithSize(HDC reference, int width, int height, BOOL copy, BOOL asDib, BOOL fill, int bits);
    HRESULT Release();
    HRESULT Detach(HDC* dc, BITMAP* info, HBITMAP* bitmap, HGDIOBJ* previousBitmap, BYTE** pixels,
                   BYTE** alpha, VekSurfaceObject objects[kObjectSlots]);
    HRESULT MoveTo(CVekSurface* other);
    HRESULT ConvertToDepth(int bits);
    HRESULT ConvertToDib();

    HRESULT CreateAlpha(BOOL transparent);
    HRESULT FillAlpha(BOOL transparent);
    HRESULT FillAlphaRect(const RECT* rect, BYTE alpha);
    BYTE GetAlpha(int x, int y) const;
    HRESULT SetAlpha(int x, int y, BYTE alpha);
    HRESULT SetAlphaFromMask(const CVekSurface* mask);
    HRESULT MergeAlpha(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy, BOOL keepLarger);
    HRESULT MergeAlphaToRect(int left, int top, int right, int bottom, const CVekSurface* src, int sx, int sy,
                             BOOL keepLarger);

    COLORREF GetPixel(int x, int y) const;
    HRESULT SetPixel(int x, int y, COLORREF colour);

    HRESULT ClipBlit(int* x, int* y, int* w, int* h, const CVekSurface* src, int* sx, int* sy) const;
    HRESULT Draw(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy, VekDrawMode mode,
                 BYTE alpha);
    HRESULT DrawToRect(int left, int top, int right, int bottom, const CVekSurface* src, int sx, int sy,
                       VekDrawMode mode, BYTE alpha);
    HRESULT AlphaBlend(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy, BYTE alpha);
    HRESULT Tile(const RECT* rect, const CVekSurface* src, BOOL absolute);

    // Replaces the pen or brush of the pen slot: 0 without a DC or without a new object, else 1.
    int SelectPen(HGDIOBJ object);

    bool IsEmpty() const { return m_dc == nullptr; }
    int Width() const { return m_info.bmWidth; }
    int Height() const { return m_info.bmHeight; }
    int BitsPerPixel() const { return m_info.bmBitsPixel; }
    int RowBytes() const { return m_info.bmWidthBytes; }
    // Image row y of the pixels, or of the mask (each exactly width bytes).
    BYTE* PixelRow(int y) const { return m_pixels + (m_info.bmHeight - 1 - y) * m_info.bmWidthBytes; }
    BYTE* AlphaRow(int y) const { return m_alpha + (m_info.bmHeight - 1 - y) * m_info.bmWidth; }

    // Callers reach these directly, as the library's drawing code does.
    HDC m_dc;
    BITMAP m_info;
    HBITMAP m_bitmap;
    HGDIOBJ m_previousBitmap;
    BYTE* m_pixels;
    BYTE* m_alpha;
    VekSurfaceObject m_objects[kObjectSlots];

  private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    HRESULT AlphaBlend16(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy, BYTE alpha);
    HRESULT AlphaBlend24(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy, BYTE alpha);
};
