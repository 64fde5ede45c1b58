// A bitmap: a DIB section (pixels the program reaches) or a compatible bitmap (pixels only the GDI
// touches).
#pragma once

#include <vector>

#include "gdi/GdiObject.h"
#include "gdi/PixelBuffer.h"

namespace hs::gdi {

class DeviceContext;

class GdiBitmap : public GdiObject {
  public:
    static constexpr ObjectKind kKind = ObjectKind::kBitmap;

    // Null when the size is not positive or the memory cannot be had.
    static GdiBitmap* Create(int width, int height, PixelFormat format, bool bottomUp, bool isDib);

    const PixelBuffer& Pixels() const { return m_pixels; }
    bool IsDib() const { return m_isDib; }
    DeviceContext* SelectedInto() const { return m_selectedInto; }
    void SetSelectedInto(DeviceContext* dc) { m_selectedInto = dc; }

    // The header and masks GetObjectW reports for a DIB section.
    BITMAPINFOHEADER& InfoHeader() { return m_header; }
    DWORD* Masks() { return m_masks; }

    int FillBitmap(BITMAP* out) const;
    int FillDibSection(DIBSECTION* out) const;

  private:
    GdiBitmap() : GdiObject(kKind) {}

    std::vector<uint8_t> m_storage;
    PixelBuffer m_pixels;
    bool m_isDib = false;
    DeviceContext* m_selectedInto = nullptr;
    BITMAPINFOHEADER m_header{};
    DWORD m_masks[3] = {0, 0, 0};
};

}  // namespace hs::gdi
