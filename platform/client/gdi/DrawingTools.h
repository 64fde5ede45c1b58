// Brushes and pens.
#pragma once

#include "gdi/GdiObject.h"

namespace hs::gdi {

class GdiBrush : public GdiObject {
  public:
    static constexpr ObjectKind kKind = ObjectKind::kBrush;
    // Only the low 24 bits of the colour are kept, which drops the top byte.
    GdiBrush(COLORREF colour, bool hollow)
        : GdiObject(kKind), m_colour(colour & 0xFFFFFF), m_hollow(hollow) {}

    COLORREF Colour() const { return m_colour; }
    bool IsHollow() const { return m_hollow; }

  private:
    COLORREF m_colour;
    bool m_hollow;
};

class GdiPen : public GdiObject {
  public:
    static constexpr ObjectKind kKind = ObjectKind::kPen;
    // A width below 1 is stored as 1, so Width never returns less than 1. The colour is masked to
    // 24 bits, as for brushes.
    GdiPen(int style, int width, COLORREF colour)
        : GdiObject(kKind), m_style(style), m_width(width < 1 ? 1 : width), m_colour(colour & 0xFFFFFF) {}

    int Style() const { return m_style; }
    // A pen counts as null by its style alone, whatever its width or colour.
    bool IsNull() const { return m_style == PS_NULL; }
    // Width 0 draws one pixel wide, like width 1.
    int Width() const { return m_width; }
    COLORREF Colour() const { return m_colour; }

  private:
    int m_style;
    int m_width;
    COLORREF m_colour;
};

class GdiRegion : public GdiObject {
  public:
    static constexpr ObjectKind kKind = ObjectKind::kRegion;
    // A region is kept only as its bounding rectangle.
    explicit GdiRegion(const RECT& box) : GdiObject(kKind), m_box(box) {}
    const RECT& Box() const { return m_box; }

  private:
    RECT m_box;
};

// The stock objects (never destroyed; DeleteObject on them does nothing).
GdiBrush* StockBrush(int index);
GdiPen* StockPen(int index);

}  // namespace hs::gdi
