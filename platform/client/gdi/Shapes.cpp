// Brushes, pens, fills, lines, rectangles, rounded rectangles, ellipses and single pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/DrawingTools.h"
#include "gdi/Raster.h"
#include "platform/WinGdi.h"

using namespace hs::gdi;

// The brush is added to the handle table, so LookupAs finds it under the returned handle.
HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    auto* brush = new GdiBrush(colour, false);
    return static_cast<HBRUSH>(Register(brush));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
    // A negative width fails, but an unknown style is turned into a solid pen instead of failing.
    if (width < 0) {
        return nullptr;
    }
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) {
        style = PS_SOLID;
    }
    auto* pen = new GdiPen(style, width, colour);
    return static_cast<HPEN>(Register(pen));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
    // Only the x of lopnWidth is used as the pen width.
    return pen != nullptr ? CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brushHandle) {
    DeviceContext* dc = LookupDC(hdc);
    GdiBrush* brush = LookupAs<GdiBrush>(brushHandle);
    if (dc == nullptr || rect == nullptr || brush == nullptr) {
        return 0;
    }
    DrawTarget t = TargetOf(dc);
    // A hollow brush or an empty clip draws nothing but still reports success.
    if (brush->IsHollow() || !t.Valid()) {
        return 1;
    }
    // The rectangle is not normalised, so an inverted one becomes empty in Intersect and nothing
    // is filled.
    RECT box = Intersect(Offset(*rect, t.dx, t.dy), t.clip);
    FillBox(*t.pixels, box, ColorToPixel(t.pixels->format, brush->Colour()));
    return 1;
}

namespace {

// Horizontal extents of a shape per row: pixels [left[y], right[y]] inclusive, or none when left > right.
struct Spans {
    // The DC row that entry 0 of left and right describes.
    int top = 0;
    std::vector<int> left, right;
    int Rows() const { return int(left.size()); }
    bool Contains(int x, int y) const {
        int i = y - top;
        return i >= 0 && i < Rows() && x >= left[size_t(i)] && x <= right[size_t(i)];
    }
};

// The pixels whose centres lie inside the rounded rectangle with edges at l, t, r, b.
Spans RoundedSpans(int l, int t, int r, int b, int cornerWidth, int cornerHeight) {
    Spans spans;
    spans.top = t;
    // a and e are the corner ellipse's radii: half the corner size, capped at half the box.
    // Example: a box 10 wide with cornerWidth 30 gives a = 5.
    double a = std::min(std::abs(cornerWidth), r - l) / 2.0;
    double e = std::min(std::abs(cornerHeight), b - t) / 2.0;
    for (int y = t; y < b; ++y) {
        double cy = y + 0.5;
        double inset = 0.0;
        double dy = 0.0;
        // dy is how far the row centre lies into the top or bottom corner band, as a fraction of
        // e; rows between the bands keep dy 0 and the full width.
        if (e > 0.0 && cy < t + e) {
            dy = (t + e - cy) / e;
        } else if (e > 0.0 && cy > b - e) {
            dy = (cy - (b - e)) / e;
        }
        if (dy > 0.0) {
            // On the ellipse (x/a)² + dy² = 1, the horizontal distance in from the box edge is a(1
            // − sqrt(1 − dy²)).
            inset = a * (1.0 - std::sqrt(std::max(0.0, 1.0 - dy * dy)));
        }
        // Pixel x is inside when its centre x + 0.5 lies within [l + inset, r − inset]. Example
        // with no inset, l = 2 and r = 6: xl = ceil(1.5) = 2 and xr = floor(5.5) = 5, so pixels 2
        // to 5.
        int xl = int(std::ceil(l + inset - 0.5));
        int xr = int(std::floor(r - inset - 0.5));
        spans.left.push_back(xl);
        spans.right.push_back(xr);
    }
    return spans;
}

void PaintSpans(DeviceContext* dc, const Spans& spans, bool fill, bool outline) {
    DrawTarget t = TargetOf(dc);
    if (!t.Valid()) {
        return;
    }
    const PixelBuffer& px = *t.pixels;
    // Colours are converted once per call; Brush() and Pen() are read only when their flag is set,
    // and DrawShape sets a flag only when the object is non-null.
    uint32_t fillRaw = fill ? ColorToPixel(px.format, dc->Brush()->Colour()) : 0;
    uint32_t penRaw = outline ? ColorToPixel(px.format, dc->Pen()->Colour()) : 0;
    for (int i = 0; i < spans.Rows(); ++i) {
        int y = spans.top + i;
        int xl = spans.left[size_t(i)], xr = spans.right[size_t(i)];
        if (xl > xr) {
            continue;
        }
        // Span rows are in DC coordinates; adding dy moves them into the buffer before the row is
        // clipped.
        int by = y + t.dy;
        if (by < t.clip.top || by >= t.clip.bottom) {
            continue;
        }
        if (fill) {
            // xr is inclusive while FillSpan's end is exclusive, hence the + 1.
            int x0 = std::max(xl + t.dx, int(t.clip.left)), x1 = std::min(xr + 1 + t.dx, int(t.clip.right));
            FillSpan(px, x0, x1, by, fillRaw);
        }
        if (outline) {
            for (int x = xl; x <= xr; ++x) {
                // An outline pixel is a span end or a pixel with no shape pixel directly above or
                // below, so flat top and bottom rows are outlined in full while the sides get one
                // or a few pixels per row.
                bool edge = x == xl || x == xr || !spans.Contains(x, y - 1) || !spans.Contains(x, y + 1);
                if (edge) {
                    PlotClipped(t, x + t.dx, by, penRaw);
                }
            }
        }
    }
}

// Rectangles and rounded shapes: the outline in the pen, the inside in the brush. Without a pen the
// shape is one pixel narrower and shorter, as the device draws it.
BOOL DrawShape(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    RECT box = Normalised(left, top, right, bottom);
    bool outline = dc->Pen() != nullptr && !dc->Pen()->IsNull();
    bool fill = dc->Brush() != nullptr && !dc->Brush()->IsHollow();
    if (!outline) {
        // Example: Rectangle(0, 0, 10, 10) with a null pen fills pixels 0 to 8 in each direction.
        box.right -= 1;
        box.bottom -= 1;
    }
    if (IsEmptyRect(box)) {
        return TRUE;
    }
    int width = outline ? dc->Pen()->Width() : 1;
    // Pens of width 0 or 1 take the one-pixel outline path.
    if (width <= 1 || !outline) {
        PaintSpans(dc, RoundedSpans(box.left, box.top, box.right, box.bottom, cornerWidth, cornerHeight),
                   fill, outline);
        return TRUE;
    }
    // A wide pen: the outline band is centred on the one-pixel outline.
    int grow = (width - 1) / 2;
    // The band grows out by grow at the top and left and by the rest at the right and bottom.
    // Example: width 4 gives grow 1, so the outer box reaches 1 pixel past the top-left and 2 past
    // the bottom-right.
    RECT outer{box.left - grow, box.top - grow, box.right + (width - 1 - grow),
               box.bottom + (width - 1 - grow)};
    GdiBrush* brush = dc->Brush();
    // The outer corners grow by width − 1 and the inner ones shrink by as much, never below 0, so
    // the two curves stay roughly parallel.
    Spans outerSpans = RoundedSpans(outer.left, outer.top, outer.right, outer.bottom, cornerWidth + width - 1,
                                    cornerHeight + width - 1);
    // The inner box is inset by the full width on every side, so the band is width pixels thick.
    Spans innerSpans =
        RoundedSpans(outer.left + width, outer.top + width, outer.right - width, outer.bottom - width,
                     std::max(0, cornerWidth - width + 1), std::max(0, cornerHeight - width + 1));
    DrawTarget t = TargetOf(dc);
    if (!t.Valid()) {
        return TRUE;
    }
    uint32_t penRaw = ColorToPixel(t.pixels->format, dc->Pen()->Colour());
    // The pen band is every outer pixel not inside the inner spans, plotted one at a time against
    // the clip.
    for (int i = 0; i < outerSpans.Rows(); ++i) {
        int y = outerSpans.top + i;
        for (int x = outerSpans.left[size_t(i)]; x <= outerSpans.right[size_t(i)]; ++x) {
            if (!innerSpans.Contains(x, y)) {
                PlotClipped(t, x + t.dx, y + t.dy, penRaw);
            }
        }
    }
    if (fill) {
        (void)brush;
        // The brush fills exactly the inner spans, the pixels the band left out, so band and fill
        // never overlap.
        PaintSpans(dc, innerSpans, true, false);
    }
    return TRUE;
}

// A line from (x0, y0) towards (x1, y1), the last point excluded, in the DC's pen.
void DrawSegment(DeviceContext* dc, int x0, int y0, int x1, int y1) {
    GdiPen* pen = dc->Pen();
    // A missing or null pen draws nothing.
    if (pen == nullptr || pen->IsNull()) {
        return;
    }
    DrawTarget t = TargetOf(dc);
    if (!t.Valid()) {
        return;
    }
    uint32_t raw = ColorToPixel(t.pixels->format, pen->Colour());
    int w = pen->Width();
    // An even width puts its extra pixel above and left of the line, as the suite's bevels expect.
    int lo = -(w / 2), hi = (w - 1) / 2;
    // Bresenham's line with one error term over both axes: dx is positive, dy negative, and each
    // step moves x, y or both according to twice the error.
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    // The loop stops on reaching the end point before plotting it, so the end is excluded and a
    // zero-length segment draws nothing.
    while (x != x1 || y != y1) {
        if (w == 1) {
            PlotClipped(t, x + t.dx, y + t.dy, raw);
        } else {
            for (int oy = lo; oy <= hi; ++oy) {
                for (int ox = lo; ox <= hi; ++ox) {
                    PlotClipped(t, x + ox + t.dx, y + oy + t.dy, raw);
                }
            }
        }
        // Example (0, 0) to (3, 1): dx 3, dy −1, err 2. Step 1: e2 4 moves x only (err 1). Step 2:
        // e2 2 moves both (err 3). Step 3: e2 6 moves x. The plotted pixels are (0, 0), (1, 0) and
        // (2, 1).
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return DrawShape(hdc, left, top, right, bottom, 0, 0);
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    return DrawShape(hdc, left, top, right, bottom, cornerWidth, cornerHeight);
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    // Ellipse passes the whole box size as the corner size; RoundedSpans caps the radii at half
    // the box, so the whole outline is curved.
    return DrawShape(hdc, left, top, right, bottom, std::abs(right - left), std::abs(bottom - top));
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = dc->position;
    }
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    // The position moves to the end point even when nothing is drawn, for example with a null pen
    // or no target.
    DrawSegment(dc, dc->position.x, dc->position.y, x, y);
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || points == nullptr || count < 2) {
        return FALSE;
    }
    for (int i = 0; i + 1 < count; ++i) {
        // Each segment leaves out its end point, so the final point of the polyline is never
        // plotted.
        DrawSegment(dc, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    }
    return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || points == nullptr || count < 2) {
        return FALSE;
    }
    DrawTarget t = TargetOf(dc);
    // Inside by the alternate (even-odd) rule, sampled at pixel centres.
    if (t.Valid() && dc->Brush() != nullptr && !dc->Brush()->IsHollow()) {
        uint32_t raw = ColorToPixel(t.pixels->format, dc->Brush()->Colour());
        // Rows are scanned from the smallest y up to, but not including, the largest.
        int top = points[0].y, bottom = points[0].y;
        for (int i = 1; i < count; ++i) {
            top = std::min(top, int(points[i].y));
            bottom = std::max(bottom, int(points[i].y));
        }
        std::vector<double> crossings;
        for (int y = top; y < bottom; ++y) {
            double cy = y + 0.5;
            crossings.clear();
            for (int i = 0; i < count; ++i) {
                const POINT& a = points[i];
                const POINT& b = points[(i + 1) % count];
                // The half-open test counts an edge only for rows whose centre lies between its
                // ends, so horizontal edges add nothing and b.y − a.y is never zero in the
                // division.
                if ((a.y <= cy) != (b.y <= cy)) {
                    crossings.push_back(a.x + (cy - a.y) * double(b.x - a.x) / double(b.y - a.y));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Sorted crossings pair up into inside runs; a pixel is filled when its centre
                // lies between a pair. Example: crossings 2.0 and 6.0 fill pixels 2 to 5.
                int x0 = int(std::ceil(crossings[i] - 0.5)), x1 = int(std::floor(crossings[i + 1] - 0.5));
                int by = y + t.dy;
                if (by >= t.clip.top && by < t.clip.bottom) {
                    FillSpan(*t.pixels, std::max(x0 + t.dx, int(t.clip.left)),
                             std::min(x1 + 1 + t.dx, int(t.clip.right)), by, raw);
                }
            }
        }
    }
    // The outline includes the closing edge from the last point back to the first.
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % count];
        DrawSegment(dc, a.x, a.y, b.x, b.y);
    }
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    DrawTarget t = TargetOf(LookupDC(hdc));
    int bx = x + t.dx, by = y + t.dy;
    if (!t.Valid() || bx < t.clip.left || bx >= t.clip.right || by < t.clip.top || by >= t.clip.bottom) {
        return CLR_INVALID;
    }
    // The colour's top byte is dropped before conversion.
    uint32_t raw = ColorToPixel(t.pixels->format, colour & 0xFFFFFF);
    StorePixel(t.pixels->format, t.pixels->At(bx, by), raw);
    // Returns the colour the format actually holds. Example: in RGB565, RGB(255, 255, 255) comes
    // back as RGB(248, 252, 248).
    return PixelToColor(t.pixels->format, raw);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    DrawTarget t = TargetOf(LookupDC(hdc));
    int bx = x + t.dx, by = y + t.dy;
    if (!t.Valid() || bx < t.clip.left || bx >= t.clip.right || by < t.clip.top || by >= t.clip.bottom) {
        return CLR_INVALID;
    }
    return PixelToColor(t.pixels->format, LoadPixel(t.pixels->format, t.pixels->At(bx, by)));
}

BOOL WINAPI GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertexCount, PVOID mesh, ULONG meshCount,
                         ULONG mode) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || vertices == nullptr || mesh == nullptr ||
        (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) {
        return FALSE;
    }
    DrawTarget t = TargetOf(dc);
    auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG m = 0; m < meshCount; ++m) {
        // Every mesh index is checked before any drawing, so one bad index fails the call with
        // nothing drawn.
        if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount) {
            return FALSE;
        }
    }
    // With valid indices but nothing to draw into, the call still succeeds.
    if (!t.Valid()) {
        return TRUE;
    }
    const PixelBuffer& px = *t.pixels;
    for (ULONG m = 0; m < meshCount; ++m) {
        const TRIVERTEX* a = &vertices[rects[m].UpperLeft];
        const TRIVERTEX* b = &vertices[rects[m].LowerRight];
        bool horizontal = mode == GRADIENT_FILL_RECT_H;
        // The first colour belongs to the vertex nearer the left (or top) edge.
        if (horizontal ? a->x > b->x : a->y > b->y) {
            std::swap(a, b);
        }
        RECT box = Normalised(a->x, a->y, b->x, b->y);
        RECT clipped = Intersect(Offset(box, t.dx, t.dy), t.clip);
        if (IsEmptyRect(clipped)) {
            continue;
        }
        // span is the box's length along the gradient; it is never zero here because empty boxes
        // were skipped. i runs from 0 to span − 1, so the second vertex's colour itself is not
        // reached.
        int64_t span = horizontal ? box.right - box.left : box.bottom - box.top;
        auto channel = [&](uint32_t from, uint32_t to, int64_t i) {
            // TRIVERTEX channels are 16-bit, so interpolation runs at that precision and >> 8
            // keeps the top byte. Example: from 0x0000 to 0xFF00 over span 4, i = 2 gives 0x7F80
            // >> 8 = 0x7F.
            return uint32_t((int64_t(from) + (int64_t(to) - int64_t(from)) * i / span) >> 8);
        };
        auto colourAt = [&](int64_t i) {
            return RGB(channel(a->Red, b->Red, i), channel(a->Green, b->Green, i),
                       channel(a->Blue, b->Blue, i));
        };
        if (horizontal) {
            for (int X = clipped.left; X < clipped.right; ++X) {
                // Subtracting t.dx and box.left turns the buffer column back into an offset within
                // the DC box, so clipping does not shift the gradient.
                uint32_t raw = ColorToPixel(px.format, colourAt(X - t.dx - box.left));
                StorePixel(px.format, px.At(X, clipped.top), raw);
            }
            // A horizontal gradient varies only by column, so the first clipped row is computed
            // and copied to the others.
            size_t bytes = size_t(clipped.right - clipped.left) * BytesPerPixel(px.format);
            for (int Y = clipped.top + 1; Y < clipped.bottom; ++Y) {
                std::copy_n(px.At(clipped.left, clipped.top), bytes, px.At(clipped.left, Y));
            }
        } else {
            // A vertical gradient has one colour per row, filled as a span.
            for (int Y = clipped.top; Y < clipped.bottom; ++Y) {
                FillSpan(px, clipped.left, clipped.right, Y,
                         ColorToPixel(px.format, colourAt(Y - t.dy - box.top)));
            }
        }
    }
    return TRUE;
}
