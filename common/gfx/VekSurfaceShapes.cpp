// Fills, two-colour gradients (through the platform or computed in the pixels) and tinting.
#include <algorithm>
#include <cstring>

#include "common/gfx/VekDraw.h"
#include "common/gfx/VekSurface.h"

namespace {

// A block in surface pixels with exclusive right and bottom edges; Empty covers both a zero-size
// block and an inverted one.
struct Clipped {
    int left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

// Intersects the rectangle with 0..width by 0..height without reordering its edges, so a rectangle
// wholly outside comes back inverted and Empty: left 120 on a surface 100 wide gives left 120 and
// right 100.
Clipped ClipToSurface(const RECT& rect, int width, int height) {
    return Clipped{std::max(int(rect.left), 0), std::max(int(rect.top), 0), std::min(int(rect.right), width),
                   std::min(int(rect.bottom), height)};
}

// Step i of n of an own gradient, as 8-bit channels 0xBBGGRR: the weight of the second colour falls
// from 255 at step 0.
COLORREF GradientStep(COLORREF first, COLORREF second, int i, int n) {
    // Step 0 gives weight 1 and f 255; for black to white over n = 4, step 2 gives weight 0.5, f
    // 127 and each channel (255 × 127) >> 8 = 126.
    float weight = 1.0f - float(i) / float(n);
    unsigned f = unsigned(double(weight) * 255.0);
    // Dividing by 256 rather than 255 leaves a full weight one short: 255 at f 255 becomes 254.
    auto mix = [f](unsigned a, unsigned b) { return (b * f + a * (255u - f)) >> 8; };
    return RGB(mix(GetRValue(first), GetRValue(second)), mix(GetGValue(first), GetGValue(second)),
               mix(GetBValue(first), GetBValue(second)));
}

// Writes one pixel at p: at 24 bits as blue, green and red bytes, at any other depth as a 5-6-5
// word that keeps the top bits of each channel, so pure red becomes 0xF800.
void StorePixel(BYTE* p, int bits, COLORREF colour) {
    if (bits == 24) {
        p[0] = GetBValue(colour);
        p[1] = GetGValue(colour);
        p[2] = GetRValue(colour);
        return;
    }
    WORD v =
        WORD(((GetRValue(colour) >> 3) << 11) | ((GetGValue(colour) >> 2) << 5) | (GetBValue(colour) >> 3));
    // memcpy writes the word whatever the alignment of p, in the machine's byte order.
    std::memcpy(p, &v, 2);
}

// Copies the first column (or row) of the block over the rest of it, doubling the copied width each time.
void Spread(HDC dc, const Clipped& c, bool columns) {
    // Each blit copies the part already filled onto the next part of the same size, so five
    // columns take three blits: one column at k 1, two at k 2 and one at k 4. The first column or
    // row must be filled before the call.
    int extent = columns ? c.right - c.left : c.bottom - c.top;
    for (int k = 1; k < extent; k *= 2) {
        int count = std::min(k, extent - k);
        if (columns) {
            BitBlt(dc, c.left + k, c.top, count, c.bottom - c.top, dc, c.left, c.top, SRCCOPY);
        } else {
            BitBlt(dc, c.left, c.top + k, c.right - c.left, count, dc, c.left, c.top, SRCCOPY);
        }
    }
}

// The own gradient at the surface's depth. The steps are those of the whole rectangle, but only the
// part inside the surface is written, so a rectangle reaching past an edge shows the colours it would
// show on a larger surface and never touches memory outside this one.
HRESULT OwnGradient(CVekSurface* s, const RECT& rect, COLORREF first, COLORREF second, bool vertical) {
    Clipped c = ClipToSurface(rect, s->Width(), s->Height());
    // n is the rectangle's full height or width, so the steps do not depend on clipping; a zero or
    // negative size draws nothing.
    int n = vertical ? int(rect.bottom - rect.top) : int(rect.right - rect.left);
    if (c.Empty() || n <= 0) {
        return S_OK;
    }
    int bits = s->BitsPerPixel();
    int bytes = bits / 8;
    for (int i = 0; i < n; ++i) {
        int x = vertical ? c.left : int(rect.left) + i;
        // A vertical gradient runs upwards from the bottom row, so the second colour sits at the
        // bottom and the first at the top; a horizontal one starts at the left edge with the
        // second colour.
        int y = vertical ? int(rect.bottom) - 1 - i : c.top;
        // Steps that fall outside the surface are still counted but are not written.
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
            StorePixel(s->PixelRow(y) + x * bytes, bits, GradientStep(first, second, i, n));
        }
    }
    // Only one column (vertical) or one row (horizontal) was written pixel by pixel; Spread copies
    // it across the clipped block through m_dc.
    Spread(s->m_dc, c, vertical);
    return S_OK;
}

// Hands the rectangle to GradientFill as a single mesh, from vertex 0 at the top-left corner in
// the first colour to vertex 1 at the bottom-right corner in the second.
HRESULT PlatformGradient(HDC dc, const RECT* rect, COLORREF first, COLORREF second, ULONG mode) {
    TRIVERTEX vertices[2] = {};
    vertices[0].x = rect->left;
    vertices[0].y = rect->top;
    // COLOR16 channels run up to 0xFF00, so each 8-bit channel moves to the high byte: 255 becomes
    // 0xFF00.
    vertices[0].Red = COLOR16(GetRValue(first) << 8);
    vertices[0].Green = COLOR16(GetGValue(first) << 8);
    vertices[0].Blue = COLOR16(GetBValue(first) << 8);
    vertices[1].x = rect->right;
    vertices[1].y = rect->bottom;
    vertices[1].Red = COLOR16(GetRValue(second) << 8);
    vertices[1].Green = COLOR16(GetGValue(second) << 8);
    vertices[1].Blue = COLOR16(GetBValue(second) << 8);
    GRADIENT_RECT mesh{0, 1};
    GradientFill(dc, vertices, 2, &mesh, 1, mode);
    return S_OK;
}

}  // namespace

HRESULT CVekSurface::FillRect(const RECT* rect, COLORREF colour) {
    return FillSolidRect(m_dc, rect, colour);
}

HRESULT CVekSurface::FillGradientV(const RECT* rect, COLORREF first, COLORREF second, BOOL own) {
    // Without own, the platform draws the gradient and no pixel memory is needed; the own path
    // needs m_pixels at 16 or 24 bits and refuses every other depth.
    if (IsEmpty() || rect == nullptr) {
        return E_INVALIDARG;
    }
    if (!own) {
        return PlatformGradient(m_dc, rect, first, second, GRADIENT_FILL_RECT_V);
    }
    if (m_pixels == nullptr) {
        return E_INVALIDARG;
    }
    if (BitsPerPixel() == 16) {
        return GradientV16(rect, first, second);
    }
    if (BitsPerPixel() == 24) {
        return GradientV24(rect, first, second);
    }
    return E_INVALIDARG;
}

HRESULT CVekSurface::FillGradientH(const RECT* rect, COLORREF first, COLORREF second, BOOL own) {
    if (IsEmpty() || rect == nullptr) {
        return E_INVALIDARG;
    }
    if (!own) {
        return PlatformGradient(m_dc, rect, first, second, GRADIENT_FILL_RECT_H);
    }
    if (m_pixels == nullptr) {
        return E_INVALIDARG;
    }
    if (BitsPerPixel() == 16) {
        return GradientH16(rect, first, second);
    }
    if (BitsPerPixel() == 24) {
        return GradientH24(rect, first, second);
    }
    return E_INVALIDARG;
}

// The 16-bit and 24-bit entries are alike; OwnGradient reads the depth from the surface itself.
HRESULT CVekSurface::GradientV16(const RECT* rect, COLORREF first, COLORREF second) {
    return OwnGradient(this, *rect, first, second, true);
}

HRESULT CVekSurface::GradientV24(const RECT* rect, COLORREF first, COLORREF second) {
    return OwnGradient(this, *rect, first, second, true);
}

HRESULT CVekSurface::GradientH16(const RECT* rect, COLORREF first, COLORREF second) {
    return OwnGradient(this, *rect, first, second, false);
}

HRESULT CVekSurface::GradientH24(const RECT* rect, COLORREF first, COLORREF second) {
    return OwnGradient(this, *rect, first, second, false);
}

HRESULT CVekSurface::TintRect(RECT* rect, COLORREF colour, UINT strength) {
    if (m_pixels == nullptr || rect == nullptr) {
        return E_INVALIDARG;
    }
    if (BitsPerPixel() != 16 && BitsPerPixel() != 24) {
        return E_INVALIDARG;
    }
    // The clipped bounds are written back into the caller's rectangle, so it reports the area
    // actually tinted; a rectangle wholly outside comes back inverted and the loops below run zero
    // times.
    Clipped c = ClipToSurface(*rect, Width(), Height());
    rect->left = c.left;
    rect->top = c.top;
    rect->right = c.right;
    rect->bottom = c.bottom;
    // Strength is held at 255 so that 255 − strength cannot wrap. Each channel becomes (pixel ×
    // (255 − strength) + colour × strength) >> 8, so 255 gives nearly the pure colour and 0 nearly
    // the old pixel.
    strength = std::min(strength, 255u);
    return BitsPerPixel() == 16 ? TintRect16(rect, colour, strength) : TintRect24(rect, colour, strength);
}

HRESULT CVekSurface::TintRect16(const RECT* rect, COLORREF colour, UINT strength) {
    const unsigned keep = 255 - strength;
    const unsigned r = GetRValue(colour) * strength;
    const unsigned g = GetGValue(colour) * strength;
    const unsigned b = GetBValue(colour) * strength;
    for (int y = rect->top; y < rect->bottom; ++y) {
        BYTE* p = PixelRow(y) + rect->left * 2;
        for (int x = rect->left; x < rect->right; ++x, p += 2) {
            WORD v;
            std::memcpy(&v, p, 2);
            if (v == 0xF81F) {
                continue;
            }
            // Channels are widened to 8 bits before mixing and narrowed again afterwards: red 31
            // reads as 248, and with strength 128 toward red 255 it gives (248 × 127 + 32640) >> 8
            // = 250, which is 31 again.
            unsigned red = (((unsigned(v >> 11) << 3) * keep + r) >> 8) >> 3;
            unsigned green = (((unsigned((v >> 5) & 0x3F) << 2) * keep + g) >> 8) >> 2;
            unsigned blue = (((unsigned(v & 0x1F) << 3) * keep + b) >> 8) >> 3;
            v = WORD((red << 11) | (green << 5) | blue);
            std::memcpy(p, &v, 2);
        }
    }
    return S_OK;
}

HRESULT CVekSurface::TintRect24(const RECT* rect, COLORREF colour, UINT strength) {
    const unsigned keep = 255 - strength;
    // Blue, green, red: the byte order of a 24-bit pixel.
    const unsigned mixed[3] = {GetBValue(colour) * strength, GetGValue(colour) * strength,
                               GetRValue(colour) * strength};
    for (int y = rect->top; y < rect->bottom; ++y) {
        BYTE* p = PixelRow(y) + rect->left * 3;
        for (int x = rect->left; x < rect->right; ++x, p += 3) {
            // Pixels equal to VEK_COLOR_KEY, compared byte by byte in blue, green, red order, keep
            // their value.
            if (p[0] == GetBValue(VEK_COLOR_KEY) && p[1] == GetGValue(VEK_COLOR_KEY) &&
                p[2] == GetRValue(VEK_COLOR_KEY)) {
                continue;
            }
            for (int ch = 0; ch < 3; ++ch) {
                // Strength 64 toward black turns a byte of 200 into (200 × 191) >> 8 = 149.
                p[ch] = BYTE((p[ch] * keep + mixed[ch]) >> 8);
            }
        }
    }
    return S_OK;
}
