// Fonts and text: CreateFontIndirectW, DrawTextW, ExtTextOutW, extents, metrics and text colours.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gdi/CodePoints.h"
#include "gdi/DeviceContext.h"
#include "gdi/FontEngine.h"
#include "gdi/Raster.h"
#include "gdi/TextLayout.h"
#include "platform/WinGdi.h"

using namespace hs::gdi;

namespace {

// A negative count means the text runs up to its first zero unit.
size_t TextLength(LPCWSTR text, int count) {
    if (count >= 0) {
        return size_t(count);
    }
    size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

// CodePointAt sets units to how many UTF-16 units it read, which steps the loop, so a surrogate
// pair adds one advance.
int Measure(FontInstance& font, std::u16string_view text) {
    int width = 0;
    size_t units = 1;
    for (size_t i = 0; i < text.size(); i += units) {
        width += font.Advance(CodePointAt(text, i, &units));
    }
    return width;
}

inline uint8_t Mix(uint32_t text, uint32_t dest, uint32_t coverage) {
    // A rounded blend where coverage 255 gives the text channel and 0 the destination. Example:
    // text 255, destination 0 and coverage 128 give (32640 + 127) / 255 = 128.
    return uint8_t((text * coverage + dest * (255 - coverage) + 127) / 255);
}

// Maps an offset (ux, uy) from the text's reference point, in the text's own upright frame, to a pixel
// offset for a text turned by quarter turns counter-clockwise.
inline void Turn(int turns, int ux, int uy, int* x, int* y) {
    switch (turns) {
        // The −1 terms come from pixels being unit cells: turning cell [ux, ux+1] × [uy, uy+1] a
        // quarter turn about the reference corner lands on the cell whose top-left is (uy, −ux −
        // 1).
        case 1:
            *x = uy;
            *y = -ux - 1;
            break;
        case 2:
            *x = -ux - 1;
            *y = -uy - 1;
            break;
        case 3:
            *x = -uy - 1;
            *y = ux;
            break;
        default:
            *x = ux;
            *y = uy;
            break;
    }
}

// The box covered by an upright box (0, 0, w, h) from the reference point once turned.
RECT TurnedBox(int turns, int refX, int refY, int w, int h) {
    int x0, y0, x1, y1;
    Turn(turns, 0, 0, &x0, &y0);
    // The corner pixels (0, 0) and (w − 1, h − 1) are turned, and the + 1 makes the right and
    // bottom edges exclusive. Example: turns 2, w 10 and h 4 give (refX − 10, refY − 4, refX,
    // refY).
    Turn(turns, w - 1, h - 1, &x1, &y1);
    return RECT{refX + std::min(x0, x1), refY + std::min(y0, y1), refX + std::max(x0, x1) + 1,
                refY + std::max(y0, y1) + 1};
}

// Draws one line with its reference point (the top-left of its cell, before turning) at (refX, refY)
// in buffer coordinates; dx, when given, are the advances.
void DrawRun(const DrawTarget& t, GdiFont& font, std::u16string_view text, int refX, int refY,
             const RECT& clip, COLORREF colour, const INT* dx) {
    FontInstance& instance = font.Instance();
    int turns = font.QuarterTurns();
    int ascent = instance.Metrics().ascent;
    const PixelBuffer& px = *t.pixels;
    uint32_t solid = ColorToPixel(px.format, colour);
    // The text colour is split into channels once for blending partly covered pixels.
    uint32_t tr = colour & 0xFF, tg = (colour >> 8) & 0xFF, tb = (colour >> 16) & 0xFF;
    int pen = 0;
    size_t units = 1;
    for (size_t i = 0; i < text.size(); i += units) {
        const Glyph& glyph = instance.GlyphFor(CodePointAt(text, i, &units));
        for (int gy = 0; gy < glyph.height; ++gy) {
            for (int gx = 0; gx < glyph.width; ++gx) {
                uint32_t c = glyph.coverage[size_t(gy) * glyph.width + gx];
                if (c == 0) {
                    continue;
                }
                int ox, oy;
                // In the upright frame the pixel lies at the pen position plus the glyph's left
                // offset across and ascent − top down, so a glyph whose top equals the ascent
                // starts on the reference row.
                Turn(turns, pen + glyph.left + gx, ascent - glyph.top + gy, &ox, &oy);
                int x = refX + ox, y = refY + oy;
                // Clipping happens after turning, so every rotation uses the same buffer clip.
                if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
                    continue;
                }
                uint8_t* p = px.At(x, y);
                // Full coverage stores the precomputed pixel without reading the destination.
                if (c == 255) {
                    StorePixel(px.format, p, solid);
                    continue;
                }
                // Partial coverage reads the destination back through COLORREF, blends each
                // channel and converts again, so 16-bit formats lose the low bits each time.
                COLORREF d = PixelToColor(px.format, LoadPixel(px.format, p));
                COLORREF mixed =
                    RGB(Mix(tr, d & 0xFF, c), Mix(tg, (d >> 8) & 0xFF, c), Mix(tb, (d >> 16) & 0xFF, c));
                StorePixel(px.format, p, ColorToPixel(px.format, mixed));
            }
        }
        // With dx, the pen moves by one entry for each UTF-16 unit of the code point, so a
        // surrogate pair consumes two entries.
        if (dx == nullptr) {
            pen += glyph.advance;
        } else {
            for (size_t u = i; u < i + units; ++u) {
                pen += dx[u];
            }
        }
    }
}

GdiFont* FontOf(DeviceContext* dc) {
    return dc != nullptr ? dc->Font() : nullptr;
}

}  // namespace

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
    if (font == nullptr) {
        return nullptr;
    }
    std::string error;
    auto instance = ResolveFont(*font, &error);
    if (!instance) {
        // Only the first failure is printed; later failures return null silently.
        static bool reported = false;
        if (!reported) {
            reported = true;
            std::fprintf(stderr, "handset: %s\n", error.c_str());
        }
        return nullptr;
    }
    return static_cast<HFONT>(Register(new GdiFont(*font, std::move(instance))));
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF colour) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    COLORREF previous = dc->textColour;
    // The top byte of the colour is dropped; the previous colour is returned as stored.
    dc->textColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    DeviceContext* dc = LookupDC(hdc);
    return dc != nullptr ? dc->textColour : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF colour) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    COLORREF previous = dc->bkColour;
    dc->bkColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    DeviceContext* dc = LookupDC(hdc);
    return dc != nullptr ? dc->bkColour : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = LookupDC(hdc);
    // Any other mode returns 0 and leaves the DC's mode unchanged.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

int WINAPI GetBkMode(HDC hdc) {
    DeviceContext* dc = LookupDC(hdc);
    return dc != nullptr ? dc->bkMode : 0;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    GdiFont* font = FontOf(LookupDC(hdc));
    // Unlike DrawTextW, a negative count is refused rather than read as zero-terminated.
    if (font == nullptr || size == nullptr || (text == nullptr && count != 0) || count < 0) {
        return FALSE;
    }
    size->cx = count == 0 ? 0 : Measure(font->Instance(), std::u16string_view(text, size_t(count)));
    // cy is the font's full line height whatever the text holds.
    size->cy = font->Instance().Metrics().height;
    return TRUE;
}

BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                                  LPSIZE size) {
    GdiFont* font = FontOf(LookupDC(hdc));
    if (font == nullptr || size == nullptr || (text == nullptr && count != 0) || count < 0) {
        return FALSE;
    }
    FontInstance& instance = font->Instance();
    std::u16string_view run(text, size_t(count));
    int width = 0;
    int fitting = 0;
    size_t units = 1;
    // A pair's two units end where the pair does; a fit never parts them.
    for (size_t i = 0; i < run.size(); i += units) {
        width += instance.Advance(CodePointAt(run, i, &units));
        // Each unit's dx entry gets the running width up to the end of its code point, so both
        // units of a pair share one value.
        for (size_t u = i; dx != nullptr && u < i + units; ++u) {
            dx[u] = width;
        }
        // fitting ends as the unit count after the last code point whose running width is within
        // maxExtent. Example: advances 5, 5, 5 and maxExtent 12 give widths 5, 10, 15 and a fit of
        // 2.
        if (width <= maxExtent) {
            fitting = int(i + units);
        }
    }
    if (fit != nullptr) {
        *fit = fitting;
    }
    size->cx = width;
    size->cy = instance.Metrics().height;
    return TRUE;
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
    GdiFont* font = FontOf(LookupDC(hdc));
    if (font == nullptr || metrics == nullptr) {
        return FALSE;
    }
    const FontMetrics& m = font->Instance().Metrics();
    std::memset(metrics, 0, sizeof(*metrics));
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internalLeading;
    metrics->tmExternalLeading = m.externalLeading;
    metrics->tmAveCharWidth = m.averageWidth;
    metrics->tmMaxCharWidth = m.maxWidth;
    // Semibold and heavier fonts are reported as bold and all others as normal.
    metrics->tmWeight = font->Log().lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFFFC;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = font->Log().lfItalic;
    metrics->tmUnderlined = font->Log().lfUnderline;
    metrics->tmStruckOut = font->Log().lfStrikeOut;
    metrics->tmPitchAndFamily = VARIABLE_PITCH | FF_SWISS | 0x04;  // TrueType
    metrics->tmCharSet = font->Log().lfCharSet;
    return TRUE;
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* dx) {
    DeviceContext* dc = LookupDC(hdc);
    GdiFont* font = FontOf(dc);
    if (dc == nullptr || font == nullptr || (text == nullptr && count != 0)) {
        return FALSE;
    }
    DrawTarget t = TargetOf(dc);
    if (!t.Valid()) {
        return TRUE;
    }
    RECT clip = t.clip;
    // ETO_OPAQUE paints the whole rectangle in the background colour within the DC clip, whatever
    // the background mode.
    if (rect != nullptr && (options & ETO_OPAQUE)) {
        RECT box = Intersect(Offset(*rect, t.dx, t.dy), clip);
        FillBox(*t.pixels, box, ColorToPixel(t.pixels->format, dc->bkColour));
    }
    // ETO_CLIPPED narrows only the clip used for the text and background cell, not the opaque fill
    // above.
    if (rect != nullptr && (options & ETO_CLIPPED)) {
        clip = Intersect(clip, Offset(*rect, t.dx, t.dy));
    }
    std::u16string_view run(text, count);
    FontInstance& instance = font->Instance();
    int refX = x + t.dx, refY = y + t.dy;
    // In OPAQUE mode the text cell gets the background colour unless ETO_OPAQUE has already
    // painted it; the cell width is the sum of dx when given, otherwise the measured advances,
    // turned like the font.
    if (dc->bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
        int width = 0;
        if (dx == nullptr) {
            width = Measure(instance, run);
        } else {
            for (UINT i = 0; i < count; ++i) {
                width += dx[i];
            }
        }
        RECT cell = TurnedBox(font->QuarterTurns(), refX, refY, width, instance.Metrics().height);
        FillBox(*t.pixels, Intersect(cell, clip), ColorToPixel(t.pixels->format, dc->bkColour));
    }
    DrawRun(t, *font, run, refX, refY, clip, dc->textColour, dx);
    return TRUE;
}

int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    DeviceContext* dc = LookupDC(hdc);
    GdiFont* font = FontOf(dc);
    if (dc == nullptr || font == nullptr || text == nullptr || rect == nullptr) {
        return 0;
    }
    FontInstance& instance = font->Instance();
    // A count of −1 takes the text up to its terminating zero.
    std::u16string_view whole(text, TextLength(text, count));
    int rectWidth = rect->right - rect->left;
    std::vector<TextLine> lines =
        LayoutText(whole, format, rectWidth, [&](std::u16string_view s) { return Measure(instance, s); });
    int lineHeight =
        instance.Metrics().height + ((format & DT_EXTERNALLEADING) ? instance.Metrics().externalLeading : 0);
    // Empty text reports zero height whatever LayoutText returned.
    int total = whole.empty() ? 0 : int(lines.size()) * lineHeight;
    // DT_CALCRECT only resizes the rectangle to the widest line and the total height and draws
    // nothing.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines) {
            widest = std::max(widest, line.width);
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    if (whole.empty()) {
        return 0;
    }
    int top = rect->top;
    if (format & DT_VCENTER) {
        top = rect->top + (rect->bottom - rect->top - total) / 2;
    } else if (format & DT_BOTTOM) {
        top = rect->bottom - total;
    }
    DrawTarget t = TargetOf(dc);
    if (t.Valid()) {
        // DT_NOCLIP lets text spill outside the rectangle while keeping it inside the DC's clip.
        RECT clip = (format & DT_NOCLIP) ? t.clip : Intersect(t.clip, Offset(*rect, t.dx, t.dy));
        int turns = font->QuarterTurns();
        for (size_t i = 0; i < lines.size(); ++i) {
            const TextLine& line = lines[i];
            int x = rect->left;
            if (format & DT_CENTER) {
                // Integer halving puts the odd pixel on the right: width 11 with a 4-wide line
                // leaves 3 pixels on the left and 4 on the right.
                x = rect->left + (rectWidth - line.width) / 2;
            } else if (format & DT_RIGHT) {
                x = rect->right - line.width;
            }
            // Lines step down by lineHeight in buffer y whatever the font's turn.
            int refX = x + t.dx, refY = top + int(i) * lineHeight + t.dy;
            if (dc->bkMode == OPAQUE) {
                RECT cell = TurnedBox(turns, refX, refY, line.width, lineHeight);
                FillBox(*t.pixels, Intersect(cell, clip), ColorToPixel(t.pixels->format, dc->bkColour));
            }
            DrawRun(t, *font, line.text, refX, refY, clip, dc->textColour, nullptr);
        }
    }
    // With centring or bottom alignment, the result is the distance from the rectangle's top to
    // the bottom of the last line. Example: top 0, bottom 100, total 40 and DT_VCENTER return 70.
    return (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top + total : total;
}
