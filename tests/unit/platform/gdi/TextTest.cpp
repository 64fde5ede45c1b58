/*
 * Checks the GDI text functions by measuring text and by reading pixels back. Each test builds
 * TextSurface objects, each of which wraps a gditest::Surface, fills it white and selects a new
 * font. The test then either measures with GetTextMetricsW, GetTextExtentPoint32W or
 * GetTextExtentExPointW, or draws with DrawTextW or ExtTextOutW and reads where the black ink
 * landed through Ink or raw pixel values. Most expectations come from the font's own extents, or
 * from a second surface drawn with one flag changed, rather than from fixed pixel counts. The last
 * tests cover surrogate pairs, including hs::gdi::EllipsiseEnd, and font creation when
 * HANDSET_FONT_DIRS names a folder that does not exist.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "GdiTestSupport.h"
#include "gdi/TextLayout.h"

namespace {

// Sets escapement and orientation to the same angle, so a turned font rotates both the baseline
// and each glyph. The height follows the LOGFONT sign rule tested below. sizeof of the char16_t
// literal includes its terminator, so the copied face name ends in a zero unit. The caller owns
// the returned HFONT, and TextSurface deletes it.
HFONT MakeFont(int height, int weight, BYTE quality = CLEARTYPE_QUALITY, int escapement = 0) {
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfWeight = weight;
    log.lfEscapement = escapement;
    log.lfOrientation = escapement;
    log.lfQuality = quality;
    std::memcpy(log.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
    return CreateFontIndirectW(&log);
}

// A white surface with black text in a font, transparent background.
class TextSurface {
  public:
    // The surface is filled white before anything is drawn, because Ink asks for the box of pixels
    // that differ from white. The font stays selected for the object's whole life, and the object
    // it replaced is kept so the destructor can put it back.
    TextSurface(int w, int h, HFONT font, int depth = 16) : surface(w, h, depth), m_font(font) {
        surface.Fill(RGB(255, 255, 255));
        m_old = SelectObject(surface.dc(), font);
        SetBkMode(surface.dc(), TRANSPARENT);
        SetTextColor(surface.dc(), RGB(0, 0, 0));
    }
    // Puts the old object back before deleting the font, since a GDI font must not be deleted
    // while it is selected into a DC. Each TextSurface therefore owns its font outright, which is
    // why every surface here is given its own MakeFont result.
    ~TextSurface() {
        SelectObject(surface.dc(), m_old);
        DeleteObject(m_font);
    }
    // Measures up to the terminator: char_traits gives the length without it, so the extent covers
    // only the visible units.
    SIZE Extent(const char16_t* text) {
        SIZE size{};
        GetTextExtentPoint32W(surface.dc(), text, int(std::char_traits<char16_t>::length(text)), &size);
        return size;
    }
    // A surface with nothing drawn gives a box whose right edge is 0, which the calc-rect test
    // uses to show nothing was painted.
    RECT Ink() const { return surface.InkBox(RGB(255, 255, 255)); }

    gditest::Surface surface;

  private:
    HFONT m_font;
    HGDIOBJ m_old;
};

// A negative height asks for the character height, so the cell, which adds internal leading, comes
// out taller than 20. A positive height is the cell height itself. For -20 the internal leading is
// exactly tmHeight minus 20, and a one-line extent is as tall as the whole cell.
TEST(TextMetrics, HeightsFollowTheSignOfTheLogicalHeight) {
    TextSurface em(10, 10, MakeFont(-20, FW_NORMAL));
    TextSurface cell(10, 10, MakeFont(20, FW_NORMAL));
    TEXTMETRICW a{}, b{};
    ASSERT_TRUE(GetTextMetricsW(em.surface.dc(), &a));
    ASSERT_TRUE(GetTextMetricsW(cell.surface.dc(), &b));
    EXPECT_EQ(b.tmHeight, 20);  // positive: the cell height
    EXPECT_GT(a.tmHeight, 20);  // negative: the character height, the cell is taller
    EXPECT_EQ(a.tmHeight, a.tmAscent + a.tmDescent);
    EXPECT_EQ(a.tmInternalLeading, a.tmHeight - 20);
    EXPECT_EQ(em.Extent(u"Hello").cy, a.tmHeight);
}

// "ab" must measure exactly "a" plus "b", bold must be wider, and an empty string must measure 0.
// In the GetTextExtentExPointW part the limit is the width of "abc", so exactly 3 of the 5
// characters fit. dx holds running totals, so dx[2] equals that limit and dx[4] equals the width
// of the whole string.
TEST(TextMetrics, ExtentsAddUpAndBoldIsWider) {
    TextSurface normal(10, 10, MakeFont(-12, FW_NORMAL));
    TextSurface bold(10, 10, MakeFont(-12, FW_BOLD));
    SIZE ab = normal.Extent(u"ab"), a = normal.Extent(u"a"), b = normal.Extent(u"b");
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    EXPECT_GT(ab.cx, 0);
    EXPECT_GT(bold.Extent(u"Favorites").cx, normal.Extent(u"Favorites").cx);
    SIZE empty{};
    EXPECT_TRUE(GetTextExtentPoint32W(normal.surface.dc(), u"", 0, &empty));
    EXPECT_EQ(empty.cx, 0);

    int fit = -1;
    int dx[5] = {};
    SIZE whole{};
    int limit = normal.Extent(u"abc").cx;
    ASSERT_TRUE(GetTextExtentExPointW(normal.surface.dc(), u"abcde", 5, limit, &fit, dx, &whole));
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(dx[2], limit);
    EXPECT_EQ(dx[4], whole.cx);
    EXPECT_EQ(whole.cx, normal.Extent(u"abcde").cx);
}

// With DT_CALCRECT, DrawTextW only resizes r and returns the text height; nothing is painted,
// which Ink shows by a right edge of 0. For example, r = {10,10,300,10} becomes right = 10 plus
// the string width and bottom = 10 plus one line height.
TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
    TextSurface t(200, 100, MakeFont(-12, FW_NORMAL));
    HDC dc = t.surface.dc();
    int lineHeight = t.Extent(u"x").cy;
    int width = t.Extent(u"Hello world").cx;
    RECT r{10, 10, 300, 10};
    EXPECT_EQ(DrawTextW(dc, u"Hello world", -1, &r, DT_CALCRECT | DT_SINGLELINE), lineHeight);
    EXPECT_EQ(r.right, 10 + width);
    EXPECT_EQ(r.bottom, 10 + lineHeight);
    EXPECT_EQ(t.Ink().right, 0);

    // Wrapping: the width of one word forces a line per word; CR LF breaks lines too.
    int wordWidth = t.Extent(u"world").cx;
    // The box is "world" plus 2 pixels, too narrow for "Hello world" or "world again" on one line,
    // so each of the three words gets a line and the height is 3 line heights.
    RECT wrap{0, 0, wordWidth + 2, 0};
    EXPECT_EQ(DrawTextW(dc, u"Hello world again", -1, &wrap, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX),
              3 * lineHeight);
    EXPECT_LE(wrap.right, wordWidth + 2);
    RECT lines{0, 0, 200, 0};
    // A CR LF pair and a lone LF each end a line, and the widest line, "three", sets the right
    // edge.
    EXPECT_EQ(DrawTextW(dc, u"one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * lineHeight);
    EXPECT_EQ(lines.right, t.Extent(u"three").cx);
    RECT single{0, 0, 200, 0};
    // DT_SINGLELINE ignores the line break, so the result is one line high.
    EXPECT_EQ(DrawTextW(dc, u"one\r\ntwo", -1, &single, DT_CALCRECT | DT_SINGLELINE), lineHeight);
    // Prefixes: a lone '&' takes no room unless DT_NOPREFIX.
    RECT prefixed{0, 0, 200, 0}, plain{0, 0, 200, 0};
    // The same string is measured twice with only DT_NOPREFIX changed, so the two right edges
    // differ by the width of the ampersand.
    DrawTextW(dc, u"&Save", -1, &prefixed, DT_CALCRECT);
    DrawTextW(dc, u"&Save", -1, &plain, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(prefixed.right, t.Extent(u"Save").cx);
    EXPECT_EQ(plain.right, t.Extent(u"&Save").cx);
}

// Draws "Name" in r = {10,5,190,35} with each horizontal alignment and allows a few pixels of
// slack for glyph side bearings. Left-aligned ink must start within 3 pixels of 10, right-aligned
// ink must end within 4 pixels of 190, and centred ink must have its midpoint within 3 of 100,
// halfway between 10 and 190.
TEST(DrawText, AlignmentPlacesTheInk) {
    struct AlignCase {
        UINT format;
        bool right;  // ink reaches close to the right edge
        bool left;   // ink starts close to the left edge
        bool centred;
    };
    const AlignCase cases[] = {
        {DT_LEFT | DT_SINGLELINE, false, true, false},
        {DT_RIGHT | DT_SINGLELINE, true, false, false},
        {DT_CENTER | DT_SINGLELINE, false, false, true},
    };
    // Each case gets a fresh surface, because Ink sees everything drawn on a surface so far.
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.format);
        TextSurface t(200, 40, MakeFont(-14, FW_NORMAL));
        RECT r{10, 5, 190, 35};
        DrawTextW(t.surface.dc(), u"Name", -1, &r, c.format);
        RECT ink = t.Ink();
        ASSERT_GT(ink.right, ink.left);
        if (c.left) {
            EXPECT_LE(ink.left, 13);
        }
        if (c.right) {
            EXPECT_GE(ink.right, 186);
        }
        if (c.centred) {
            EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
        }
        EXPECT_GE(ink.top, 5);  // DT_TOP
    }
}

// Runs once with DT_SINGLELINE and once without, so DT_VCENTER and DT_BOTTOM are checked for
// multi-line layout too. DrawTextW returns the bottom of the text. With a line height of 15 in the
// 100-pixel box, centring puts the top at (100-15)/2 = 42 and returns 57, and bottom alignment
// returns 100. The ink of the same glyphs must move down by exactly those offsets.
TEST(DrawText, VerticalPlacementAlsoForSeveralLines) {
    for (UINT singleLine : {UINT(DT_SINGLELINE), UINT(0)}) {
        TextSurface top(100, 100, MakeFont(-12, FW_NORMAL));
        TextSurface middle(100, 100, MakeFont(-12, FW_NORMAL));
        TextSurface bottom(100, 100, MakeFont(-12, FW_NORMAL));
        RECT r{0, 0, 100, 100};
        int lineHeight = top.Extent(u"x").cy;
        EXPECT_EQ(DrawTextW(top.surface.dc(), u"Mg", -1, &r, singleLine), lineHeight);
        EXPECT_EQ(DrawTextW(middle.surface.dc(), u"Mg", -1, &r, singleLine | DT_VCENTER),
                  (100 - lineHeight) / 2 + lineHeight);
        EXPECT_EQ(DrawTextW(bottom.surface.dc(), u"Mg", -1, &r, singleLine | DT_BOTTOM), 100);
        RECT a = top.Ink(), b = middle.Ink(), c = bottom.Ink();
        EXPECT_EQ(b.top - a.top, (100 - lineHeight) / 2);
        EXPECT_EQ(c.top - a.top, 100 - lineHeight);
    }
}

// The box is only 20 pixels wide. Clipped, no ink may leave it; the second draw on the same
// surface, with DT_NOCLIP, must then reach past x 30.
TEST(DrawText, ClipsToTheRectangleUnlessNoClip) {
    TextSurface t(200, 40, MakeFont(-14, FW_NORMAL));
    RECT r{10, 5, 30, 35};
    DrawTextW(t.surface.dc(), u"A long caption", -1, &r, DT_SINGLELINE);
    RECT ink = t.Ink();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 30);
    DrawTextW(t.surface.dc(), u"A long caption", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(t.Ink().right, 30);
}

// The box is 4 pixels narrower than "Bartholomew", so even the first word must be cut. The
// reference is built by hand: the longest start of "Bartholomew" whose width fits in the box width
// minus the width of "...".
TEST(DrawText, EllipsisKeepsTheTextInsideAndShowsTheStart) {
    for (UINT ellipsis : {UINT(DT_END_ELLIPSIS), UINT(DT_WORD_ELLIPSIS)}) {
        TextSurface t(200, 40, MakeFont(-12, FW_NORMAL));
        HDC dc = t.surface.dc();
        int width = t.Extent(u"Bartholomew").cx - 4;
        RECT r{0, 0, width, 30};
        DrawTextW(dc, u"Bartholomew Jones", -1, &r, DT_SINGLELINE | DT_NOCLIP | ellipsis);
        RECT ink = t.Ink();
        EXPECT_LE(ink.right, width);
        // What was drawn is the start of the text and three dots: it matches drawing that directly.
        TextSurface reference(200, 40, MakeFont(-12, FW_NORMAL));
        int dots = reference.Extent(u"...").cx;
        int fit = 0;
        SIZE whole{};
        // fit counts the characters whose running width stays within width minus the dots; the
        // per-character positions are not needed here, so dx is null.
        GetTextExtentExPointW(reference.surface.dc(), u"Bartholomew", 11, width - dots, &fit, nullptr,
                              &whole);
        std::u16string expected = std::u16string(u"Bartholomew").substr(0, size_t(fit)) + u"...";
        RECT rr{0, 0, 200, 30};
        DrawTextW(reference.surface.dc(), expected.c_str(), -1, &rr, DT_SINGLELINE);
        EXPECT_EQ(reference.Ink().right, ink.right);
        // Text that fits is unchanged.
        TextSurface fits(200, 40, MakeFont(-12, FW_NORMAL));
        RECT wide{0, 0, 200, 30};
        DrawTextW(fits.surface.dc(), u"Bart", -1, &wide, DT_SINGLELINE | ellipsis);
        TextSurface fitsPlain(200, 40, MakeFont(-12, FW_NORMAL));
        DrawTextW(fitsPlain.surface.dc(), u"Bart", -1, &wide, DT_SINGLELINE);
        EXPECT_EQ(fits.Ink().right, fitsPlain.Ink().right);
    }
}

// An escapement of 2700, in tenths of a degree, turns the text so it runs downward. Extents are
// still measured along the baseline, so cx matches the upright font. Drawn from the reference
// point (60,10), the ink lies in a band left of x 60 no wider than the line height, starting at y
// 10 and no longer than the text width plus one pixel.
TEST(DrawText, TurnedFontRunsDownwardLeftOfItsReferencePoint) {
    TextSurface upright(120, 120, MakeFont(-14, FW_BOLD));
    TextSurface turned(120, 120, MakeFont(-14, FW_BOLD, CLEARTYPE_QUALITY, 2700));
    SIZE extent = turned.Extent(u"Personal");
    EXPECT_EQ(extent.cx, upright.Extent(u"Personal").cx);  // extents are along the baseline
    RECT r{60, 10, 120, 120};
    DrawTextW(turned.surface.dc(), u"Personal", -1, &r, DT_NOCLIP);
    RECT ink = turned.Ink();
    ASSERT_GT(ink.bottom, ink.top);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);  // tall and narrow
    EXPECT_LE(ink.right, 60);
    EXPECT_GE(ink.left, 60 - extent.cy);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + extent.cx + 1);
}

// The surface is 24-bit, and at that depth the test reads black as 0 and white as 0xFFFFFF.
// ClearType quality must leave at least one pixel that is neither value. Non-antialiased text must
// leave only those two values.
TEST(DrawText, QualityChoosesAntiAliasing) {
    struct QualityCase {
        BYTE quality;
        bool greys;
    };
    for (QualityCase c : {QualityCase{CLEARTYPE_QUALITY, true}, QualityCase{NONANTIALIASED_QUALITY, false}}) {
        TextSurface t(100, 30, MakeFont(-14, FW_NORMAL, c.quality), 24);
        RECT r{0, 0, 100, 30};
        DrawTextW(t.surface.dc(), u"Wave", -1, &r, DT_SINGLELINE);
        bool greys = false;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 100; ++x) {
                uint32_t v = t.surface.Raw(x, y);
                greys = greys || (v != 0 && v != 0xFFFFFF);
            }
        }
        EXPECT_EQ(greys, c.greys);
    }
}

// In OPAQUE mode the whole text cell is painted blue: from the reference point (5,5) it spans the
// width and height of the extent of "ab". Both corners of the cell are checked, as is the white
// pixel just right of it. The last two checks show that SetBkMode and SetTextColor return the
// previous setting.
TEST(DrawText, OpaqueBackgroundFillsTheCell) {
    TextSurface t(100, 30, MakeFont(-12, FW_NORMAL));
    SetBkMode(t.surface.dc(), OPAQUE);
    SetBkColor(t.surface.dc(), RGB(0, 0, 255));
    RECT r{5, 5, 100, 30};
    DrawTextW(t.surface.dc(), u"ab", -1, &r, DT_SINGLELINE);
    SIZE e = t.Extent(u"ab");
    EXPECT_EQ(t.surface.Raw(5, 5), t.surface.RawOf(RGB(0, 0, 255)));
    EXPECT_EQ(t.surface.Raw(5 + e.cx - 1, 5 + e.cy - 1), t.surface.RawOf(RGB(0, 0, 255)));
    EXPECT_EQ(t.surface.Raw(5 + e.cx, 5), t.surface.RawOf(RGB(255, 255, 255)));
    EXPECT_EQ(SetBkMode(t.surface.dc(), TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetTextColor(t.surface.dc(), RGB(1, 2, 3)), RGB(0, 0, 0));
}

// ETO_OPAQUE fills r with the green background colour, and ETO_CLIPPED keeps glyphs inside r. The
// ink box is therefore exactly r's columns 10 to 20, starting at the top row.
TEST(ExtTextOut, OpaqueRectangleAndClipping) {
    TextSurface t(100, 30, MakeFont(-12, FW_NORMAL));
    SetBkColor(t.surface.dc(), RGB(0, 255, 0));
    RECT r{10, 0, 20, 30};
    EXPECT_TRUE(ExtTextOutW(t.surface.dc(), 10, 5, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWW", 4, nullptr));
    RECT ink = t.Ink();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 20);
    EXPECT_EQ(ink.top, 0);
}

// Only a's width and height are walked, so the two surfaces are expected to be the same size.
bool SamePixels(const gditest::Surface& a, const gditest::Surface& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.Raw(x, y) != b.Raw(x, y))
                return false;
    return true;
}

// A character outside the basic plane comes as two UTF-16 units, a surrogate pair: it is one character,
// drawn with the glyph of a face that has it (DejaVu Sans has U+1F600), else as one missing-glyph box,
// like any character no face has (U+E000 of the private use area). A lone surrogate is one box.
TEST(DrawText, ASurrogatePairIsOneCharacter) {
    // drawnAs is text that must give the same pixels and the same width. When it is null, the
    // character has a real glyph: it is drawn next to the missing-glyph box of U+E000 and must
    // differ from it.
    struct PairCase {
        const char* name;
        const char16_t* text;
        const char16_t* drawnAs;  // the same pixels and extent; null: a glyph of its own
    };
    const PairCase cases[] = {
        {"in no face", u"\U0001F4F1", u"\uE000"},
        {"in no face, between letters", u"a\U0001F4F1b", u"a\uE000b"},
        {"a lone high surrogate",
         u"\xD83D"
         u"a",
         u"\uE000a"},
        {"a lone low surrogate", u"a\xDE00", u"a\uE000"},
        {"in the fallback face", u"\U0001F600", nullptr},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const char16_t* reference = c.drawnAs != nullptr ? c.drawnAs : u"\uE000";
        TextSurface drawn(120, 40, MakeFont(-20, FW_NORMAL));
        TextSurface expected(120, 40, MakeFont(-20, FW_NORMAL));
        RECT box{0, 0, 120, 40};
        DrawTextW(drawn.surface.dc(), c.text, -1, &box, DT_SINGLELINE | DT_NOPREFIX);
        box = RECT{0, 0, 120, 40};
        DrawTextW(expected.surface.dc(), reference, -1, &box, DT_SINGLELINE | DT_NOPREFIX);
        if (c.drawnAs != nullptr) {
            EXPECT_TRUE(SamePixels(drawn.surface, expected.surface)) << "not drawn as one character";
            EXPECT_EQ(drawn.Extent(c.text).cx, expected.Extent(reference).cx);
        } else {
            EXPECT_FALSE(SamePixels(drawn.surface, expected.surface)) << "drawn as a missing glyph";
            EXPECT_GT(drawn.Ink().right, drawn.Ink().left);
            // The extent must be less than two missing-glyph boxes, so the pair was not laid out
            // as two separate characters.
            EXPECT_LT(drawn.Extent(c.text).cx, 2 * expected.Extent(reference).cx)
                << "drawn as two characters";
        }
    }
}

// Measuring and cutting text never split a pair: a fit ends before or after it, and an ellipsis keeps
// the pair whole or leaves it out.
TEST(DrawText, FitsAndEllipsesKeepSurrogatePairsWhole) {
    // The string is "ab" followed by three pairs, 8 units in all. With room for everything, fit is
    // 8, the last dx entry is the whole width, and the two units of the first pair share one end
    // position. Then, for every limit from 0 to the full width, fit must be 0, 1, 2 or even,
    // because after "ab" each character adds two units.
    TextSurface t(300, 40, MakeFont(-20, FW_NORMAL));
    HDC dc = t.surface.dc();
    const std::u16string text = u"ab\U0001F600\U0001F600\U0001F600";
    const int units = int(text.size());
    SIZE whole{};
    int dx[8] = {};
    int fit = 0;
    ASSERT_TRUE(GetTextExtentExPointW(dc, text.data(), units, 1000, &fit, dx, &whole));
    EXPECT_EQ(fit, units);
    EXPECT_EQ(dx[units - 1], whole.cx);
    EXPECT_EQ(dx[2], dx[3]) << "a pair's two units end at the same place";
    for (int limit = 0; limit <= whole.cx; ++limit) {
        ASSERT_TRUE(GetTextExtentExPointW(dc, text.data(), units, limit, &fit, nullptr, &whole));
        EXPECT_TRUE(fit <= 2 || fit % 2 == 0) << "a fit of " << fit << " units at " << limit;
    }
    // Each unit one pixel wide: the longest start that fits with "..." would end inside a pair.
    auto oneEach = [](std::u16string_view s) { return int(s.size()); };
    for (int width = 3; width <= units + 3; ++width) {
        const std::u16string cut = hs::gdi::EllipsiseEnd(text, width, oneEach);
        ASSERT_GE(cut.size(), 3u);
        const char16_t last = cut.size() > 3 ? cut[cut.size() - 4] : 0;
        EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "a pair cut at width " << width;
    }
}

// Fonts are looked up in the folders named by HANDSET_FONT_DIRS; when that names a folder that
// does not exist, CreateFontIndirectW returns null. The old value is copied into keep before
// setenv, because the pointer from getenv may not stay valid once the variable changes. It is then
// restored, or unset, so font creation and later tests find fonts again.
TEST(Fonts, MissingFontFilesFailClearly) {
    const char* saved = std::getenv("HANDSET_FONT_DIRS");
    std::string keep = saved != nullptr ? saved : "";
    ::setenv("HANDSET_FONT_DIRS", "/nonexistent-font-dir", 1);
    LOGFONTW log{};
    log.lfHeight = -13;
    log.lfWeight = FW_NORMAL;
    EXPECT_EQ(CreateFontIndirectW(&log), nullptr);
    if (saved != nullptr) {
        ::setenv("HANDSET_FONT_DIRS", keep.c_str(), 1);
    } else {
        ::unsetenv("HANDSET_FONT_DIRS");
    }
    HFONT font = CreateFontIndirectW(&log);
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
}

}  // namespace
