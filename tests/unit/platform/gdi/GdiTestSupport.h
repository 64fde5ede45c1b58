// Small DIB surfaces for exact-pixel tests, with no device server behind them.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/Platform.h"

namespace gditest {

// A memory DC with a DIB section selected: 16 (RGB565 bit fields), 24 or 32 bits.
class Surface {
  public:
    // Builds a header followed by the three RGB565 masks, which only the 16-bit bit-field format
    // reads. A negative height asks for top-down rows. The section's bits pointer is kept for
    // direct pixel access, and the DC's previous bitmap is kept so the destructor can put it back.
    Surface(int width, int height, int depth, bool topDown = false)
        : m_width(width), m_height(height), m_depth(depth) {
        m_dc = CreateCompatibleDC(nullptr);
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        info.header.biHeight = topDown ? -height : height;
        info.header.biPlanes = 1;
        info.header.biBitCount = WORD(depth);
        info.header.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        void* bits = nullptr;
        m_bitmap =
            CreateDIBSection(m_dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint8_t*>(bits);
        m_previous = SelectObject(m_dc, m_bitmap);
        // Rows are padded to four bytes to match the DIB layout. For example, width 5 at 24 bits
        // is 15 bytes, and (15 + 3) & ~3 = 16.
        m_stride = (width * depth / 8 + 3) & ~3;
        m_topDown = topDown;
    }
    // The bitmap is deselected before it is deleted, and the DC goes last.
    ~Surface() {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int depth() const { return m_depth; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    uint8_t* At(int x, int y) const {
        // Picture row y is memory row y in a top-down surface and height - 1 - y otherwise. x and
        // y are not checked and must lie inside the surface.
        int row = m_topDown ? y : m_height - 1 - y;
        return m_bits + row * m_stride + x * (m_depth / 8);
    }
    // The raw pixel value: RGB565 at 16 bits, 0xRRGGBB at 24 and 32.
    uint32_t Raw(int x, int y) const {
        const uint8_t* p = At(x, y);
        if (m_depth == 16) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        // At 24 and 32 bits only the first three bytes are read, blue, green and red in memory
        // order; the fourth byte at 32 bits is ignored.
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    }
    void SetRaw(int x, int y, uint32_t v) {
        uint8_t* p = At(x, y);
        if (m_depth == 16) {
            uint16_t w = uint16_t(v);
            std::memcpy(p, &w, 2);
        } else {
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
        }
    }
    // The raw value a colour is stored as.
    uint32_t RawOf(COLORREF c) const {
        uint32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        if (m_depth == 16) {
            // The low bits are dropped, so RGB(255, 0, 255) and RGB(248, 0, 248) both give 0xF81F.
            return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        }
        return b | (g << 8) | (r << 16);
    }
    void Fill(COLORREF c) {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                SetRaw(x, y, RawOf(c));
            }
        }
    }
    // The bounding box of pixels that differ from the background colour (empty when none).
    RECT InkBox(COLORREF background) const {
        // The box starts inverted, with left and top at the far edges and right and bottom at 0,
        // so the first differing pixel sets all four sides. If no pixel differs, right stays at or
        // below left and the empty box is returned.
        RECT box{m_width, m_height, 0, 0};
        uint32_t bg = RawOf(background);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (Raw(x, y) != bg) {
                    box.left = x < box.left ? x : box.left;
                    box.top = y < box.top ? y : box.top;
                    box.right = x + 1 > box.right ? x + 1 : box.right;
                    box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
                }
            }
        }
        if (box.right <= box.left) {
            return RECT{0, 0, 0, 0};
        }
        return box;
    }

  private:
    int m_width, m_height, m_depth;
    bool m_topDown = false;
    int m_stride = 0;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    uint8_t* m_bits = nullptr;
};

}  // namespace gditest
