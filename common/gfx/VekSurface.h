// The off-screen picture every screen draws into: a memory DC holding a 16-bit RGB565 or 24-bit DIB
// section (pixels reached directly) or a compatible bitmap (GDI only), plus an optional 8-bit alpha
// mask. DIB rows are bottom-up: image row y lies at memory row height - 1 - y, and so does the mask's.
#pragma once

#include <platform/Imaging.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>

// The library's transparent colour (RGB565 0xF81F).
#define VEK_COLOR_KEY RGB(248, 0, 248)
// As a rectangle's fill: no fill.
#define VEK_COLOR_HOLLOW RGB(248, 4, 248)
// As a rounded rectangle's fill or pen: none.
#define VEK_COLOR_NONE RGB(255, 4, 255)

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

class CVekSurface;
// Nearest-neighbour scaling with the alpha mask.
HRESULT ScaleImage(CVekSurface* source, CVekSurface* target, int width, int height);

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

    // Fills, gradients and tint. own = TRUE computes the gradient in the pixels (second colour at the
    // bottom, or at the LEFT for the horizontal one); FALSE goes through GradientFill.
    HRESULT FillRect(const RECT* rect, COLORREF colour);
    HRESULT FillGradientV(const RECT* rect, COLORREF first, COLORREF second, BOOL own);
    HRESULT FillGradientH(const RECT* rect, COLORREF first, COLORREF second, BOOL own);
    // Clips the caller's rectangle to the surface and writes the clipped values back.
    HRESULT TintRect(RECT* rect, COLORREF colour, UINT strength);

    // Skin images: PNG resources of type "GIF" through the imaging factory, alpha from two renderings.
    HRESULT LoadImageResource(UINT resourceId, HWND window, HINSTANCE module, BOOL keepPixels);
    HRESULT CreateFromImage(HWND window, BOOL keepPixels, int width, int height, PixelFormat format,
                            IImage* image);
    HRESULT DeriveAlpha(CVekSurface* overWhite);
    HRESULT Resize(CVekSurface* target, int width, int height);
    HRESULT Mirror();
    HRESULT CreateReflection(CVekSurface* source);

    // Rounded and diagonal gradient fills of the settings program's push-button faces. The rounded ones
    // draw the outline in the pen colour and fill only what lies inside it; E_INVALIDARG without pixels or
    // at a depth other than 16 or 24.
    HRESULT FillRoundRectGradient(const RECT* rect, COLORREF pen, int cornerWidth, int cornerHeight,
                                  COLORREF top, COLORREF bottom);
    HRESULT FillRoundRectTwoBand(const RECT* rect, COLORREF pen, int cornerWidth, int cornerHeight,
                                 COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4);
    // A 45-degree gradient from the first colour (top left) to the second (bottom right).
    HRESULT FillGradientDiagonal(const RECT* rect, COLORREF first, COLORREF second);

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
    HRESULT GradientV16(const RECT* rect, COLORREF first, COLORREF second);
    HRESULT GradientV24(const RECT* rect, COLORREF first, COLORREF second);
    HRESULT GradientH16(const RECT* rect, COLORREF first, COLORREF second);
    HRESULT GradientH24(const RECT* rect, COLORREF first, COLORREF second);
    HRESULT TintRect16(const RECT* rect, COLORREF colour, UINT strength);
    HRESULT TintRect24(const RECT* rect, COLORREF colour, UINT strength);
    HRESULT Mirror16();
    HRESULT Mirror24();
    HRESULT CreateReflection16(CVekSurface* source);
    HRESULT CreateReflection24(CVekSurface* source);

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    HRESULT AlphaBlend16(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy, BYTE alpha);
    HRESULT AlphaBlend24(int x, int y, int w, int h, const CVekSurface* src, int sx, int sy, BYTE alpha);
};
