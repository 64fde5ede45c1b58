/*
 * Checks the drawing helpers on small memory surfaces: fills, lines, rectangles and round
 * rectangles at 16 and 24 bits, pen and font creation, and text with end ellipsis, key colour and
 * shadow. Most checks compare exact pixels, either against colours that 16-bit storage keeps
 * unchanged or against a reference surface drawn by DrawTextW alone. They also check that the pen,
 * brush, font, text colour and background mode selected in the DC come back unchanged. The text
 * tests share a 16-pixel Tahoma font made in SetUp.
 */
#include "common/gfx/VekDraw.h"

#include <gtest/gtest.h>

#include <string>

#include "SurfaceTestSupport.h"
#include "common/gfx/VekSurface.h"

using gfxtest::MakeFilled;
using gfxtest::SamePixels;

namespace {

// Colours that survive a 16-bit surface unchanged.
const COLORREF kWhite = RGB(248, 252, 248);
const COLORREF kBlack = RGB(0, 0, 0);
// 248 is the largest value with its low three bits clear, so a 5-bit channel stores it exactly.
const COLORREF kRed = RGB(248, 0, 0);
const COLORREF kBlue = RGB(0, 0, 248);

class DrawDepthTest : public ::testing::TestWithParam<int> {};
// Each TEST_P runs once for a 16-bit surface and once for a 24-bit one.
INSTANTIATE_TEST_SUITE_P(Depths, DrawDepthTest, ::testing::Values(16, 24));

// Every pixel of the surface outside the rectangle still has the colour.
::testing::AssertionResult UnchangedOutside(const CVekSurface& s, RECT inside, COLORREF colour) {
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            // Half-open like RECT: left and top are inside, right and bottom are not.
            bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
            if (!in && s.GetPixel(x, y) != colour) {
                return ::testing::AssertionFailure() << "changed at (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- Fills, lines and rectangles ----

TEST_P(DrawDepthTest, FillSolidRectFillsTheRectangleOnly) {
    CVekSurface s;
    MakeFilled(&s, 6, 5, GetParam(), kWhite);
    // Covers x 1 to 3 and y 2 to 3.
    RECT r{1, 2, 4, 4};
    ASSERT_EQ(FillSolidRect(s.m_dc, &r, kRed), S_OK);
    EXPECT_EQ(s.GetPixel(1, 2), kRed);
    EXPECT_EQ(s.GetPixel(3, 3), kRed);
    EXPECT_TRUE(UnchangedOutside(s, r, kWhite));

    // The surface's own FillRect must fill the same area as the free function.
    ASSERT_EQ(s.FillRect(&r, kBlue), S_OK);
    EXPECT_EQ(s.GetPixel(2, 3), kBlue);
    EXPECT_TRUE(UnchangedOutside(s, r, kWhite));
}

TEST_P(DrawDepthTest, DrawLineDrawsWithATemporaryPenAndRestoresTheDc) {
    CVekSurface s;
    MakeFilled(&s, 8, 5, GetParam(), kWhite);
    HGDIOBJ penBefore = GetCurrentObject(s.m_dc, OBJ_PEN);
    // The end point is not drawn, so a 1-pixel line from x 1 to x 6 colours x 1 to 5.
    ASSERT_EQ(DrawLine(s.m_dc, 1, 2, 6, 2, kRed, 1), S_OK);
    for (int x = 1; x < 6; ++x) {
        EXPECT_EQ(s.GetPixel(x, 2), kRed) << x;
    }
    EXPECT_EQ(s.GetPixel(1, 1), kWhite);
    EXPECT_EQ(s.GetPixel(1, 3), kWhite);
    EXPECT_EQ(GetCurrentObject(s.m_dc, OBJ_PEN), penBefore);

    CVekSurface untouched;
    MakeFilled(&untouched, 8, 5, GetParam(), kWhite);
    // A negative width still reports S_OK but leaves the surface alone, while a null DC is
    // refused.
    EXPECT_EQ(DrawLine(s.m_dc, 1, 4, 6, 4, kRed, -1), S_OK) << "a negative width draws nothing";
    EXPECT_EQ(s.GetPixel(3, 4), kWhite);
    EXPECT_EQ(DrawLine(nullptr, 0, 0, 1, 1, kRed, 1), E_INVALIDARG);
}

TEST(DrawPen, MakePenRefusesNegativeWidths) {
    HPEN pen = MakePen(kRed, PS_SOLID, 2);
    ASSERT_NE(pen, nullptr);
    LOGPEN log{};
    ASSERT_EQ(GetObjectW(pen, sizeof(log), &log), int(sizeof(log)));
    EXPECT_EQ(log.lopnWidth.x, 2);
    EXPECT_EQ(log.lopnColor, kRed);
    DeleteObject(pen);
    // Only a negative width is refused; width 0 still gives a pen.
    EXPECT_EQ(MakePen(kRed, PS_SOLID, -1), nullptr);
    EXPECT_NE(pen = MakePen(kRed, PS_SOLID, 0), nullptr);
    DeleteObject(pen);
}

TEST_P(DrawDepthTest, DrawRectangleFillsUnlessHollow) {
    struct Case {
        COLORREF fill;
        COLORREF inside;  // what the interior shows afterwards
    } cases[] = {{kBlue, kBlue}, {VEK_COLOR_HOLLOW, kWhite}};
    for (const Case& c : cases) {
        CVekSurface s;
        MakeFilled(&s, 8, 8, GetParam(), kWhite);
        HGDIOBJ penBefore = GetCurrentObject(s.m_dc, OBJ_PEN);
        HGDIOBJ brushBefore = GetCurrentObject(s.m_dc, OBJ_BRUSH);
        // The outline's corners are (1, 1) and (6, 5), the last pixels inside the right and bottom
        // edges.
        RECT r{1, 1, 7, 6};
        ASSERT_EQ(DrawRectangle(s.m_dc, &r, c.fill, kRed), S_OK);
        // The outline lies on the rectangle's edge pixels.
        EXPECT_EQ(s.GetPixel(1, 1), kRed);
        EXPECT_EQ(s.GetPixel(6, 5), kRed);
        EXPECT_EQ(s.GetPixel(3, 1), kRed);
        EXPECT_EQ(s.GetPixel(1, 3), kRed);
        EXPECT_EQ(s.GetPixel(3, 3), c.inside);
        EXPECT_EQ(s.GetPixel(5, 4), c.inside);
        EXPECT_TRUE(UnchangedOutside(s, r, kWhite));
        EXPECT_EQ(GetCurrentObject(s.m_dc, OBJ_PEN), penBefore);
        EXPECT_EQ(GetCurrentObject(s.m_dc, OBJ_BRUSH), brushBefore);
    }
}

TEST_P(DrawDepthTest, DrawRoundRectLeavesOutOutlineOrFillForNone) {
    struct Case {
        COLORREF fill;
        COLORREF pen;
        bool anyPen;
        COLORREF centre;
    } cases[] = {
        {kBlue, VEK_COLOR_NONE, false, kBlue},  // fill only
        {VEK_COLOR_NONE, kRed, true, kWhite},   // outline only
        {kBlue, kRed, true, kBlue},             // both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        CVekSurface s;
        MakeFilled(&s, 12, 12, GetParam(), kWhite);
        HGDIOBJ penBefore = GetCurrentObject(s.m_dc, OBJ_PEN);
        HGDIOBJ brushBefore = GetCurrentObject(s.m_dc, OBJ_BRUSH);
        RECT r{1, 1, 11, 11};
        // DrawRoundRect reports success as 1, not as S_OK.
        EXPECT_EQ(DrawRoundRect(s.m_dc, &r, c.fill, c.pen, 4, 4), 1);
        EXPECT_EQ(s.GetPixel(6, 6), c.centre);
        bool sawPen = false;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                COLORREF p = s.GetPixel(x, y);
                sawPen = sawPen || p == kRed;
                // Only the three pure colours may appear, so no edge is blended.
                EXPECT_TRUE(p == kWhite || p == kBlue || p == kRed) << x << "," << y;
            }
        }
        // VEK_COLOR_NONE as the pen leaves no red anywhere, and as the fill leaves the white
        // centre.
        EXPECT_EQ(sawPen, c.anyPen);
        EXPECT_TRUE(UnchangedOutside(s, r, kWhite));
        EXPECT_EQ(GetCurrentObject(s.m_dc, OBJ_PEN), penBefore);
        EXPECT_EQ(GetCurrentObject(s.m_dc, OBJ_BRUSH), brushBefore);
    }
}

TEST(DrawObjects, DeleteGdiObjectClearsTheHolder) {
    HGDIOBJ holder = CreateSolidBrush(kRed);
    // The holder is set to null. Deleting through a null holder, or a null pointer, still returns
    // 1.
    EXPECT_EQ(DeleteGdiObject(&holder), 1);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(DeleteGdiObject(&holder), 1);
    EXPECT_EQ(DeleteGdiObject(nullptr), 1);
}

// ---- Fonts ----

TEST(DrawFont, MakeFontFillsTheLogicalFont) {
    // An angle of 90 is stored as 900 in both escapement and orientation. A last argument of 1
    // gives CLEARTYPE_QUALITY, and 0 gives quality 0.
    HFONT font = MakeFont(14, FW_BOLD, TRUE, u"Tahoma", 90, 6, 1);
    ASSERT_NE(font, nullptr);
    LOGFONTW log{};
    ASSERT_EQ(GetObjectW(font, sizeof(log), &log), int(sizeof(log)));
    EXPECT_EQ(log.lfHeight, 14);
    EXPECT_EQ(log.lfWidth, 6);
    EXPECT_EQ(log.lfEscapement, 900);
    EXPECT_EQ(log.lfOrientation, 900);
    EXPECT_EQ(log.lfWeight, FW_BOLD);
    EXPECT_EQ(log.lfItalic, 1);
    EXPECT_EQ(log.lfUnderline, 0);
    EXPECT_EQ(log.lfStrikeOut, 0);
    EXPECT_EQ(log.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(log.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_EQ(std::u16string(log.lfFaceName), u"Tahoma");
    DeleteObject(font);

    font = MakeFont(0, FW_NORMAL, FALSE, u"Tahoma", 0, 0, 0);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(GetObjectW(font, sizeof(log), &log), int(sizeof(log)));
    EXPECT_EQ(log.lfQuality, 0);
    DeleteObject(font);

    // A negative height or weight, or a null face name, gives no font.
    EXPECT_EQ(MakeFont(-1, FW_NORMAL, FALSE, u"Tahoma", 0, 0, 0), nullptr);
    EXPECT_EQ(MakeFont(12, -1, FALSE, u"Tahoma", 0, 0, 0), nullptr);
    EXPECT_EQ(MakeFont(12, FW_NORMAL, FALSE, nullptr, 0, 0, 0), nullptr);
}

// ---- Text ----

class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_font = MakeFont(16, FW_NORMAL, FALSE, u"Tahoma", 0, 0, 0);
        ASSERT_NE(m_font, nullptr);
    }
    void TearDown() override { DeleteObject(m_font); }

    // Measures with m_font on a throwaway 1 x 1 surface and restores the DC's font.
    int Width(const std::u16string& text) {
        CVekSurface s;
        MakeFilled(&s, 1, 1, 16, kWhite);
        HGDIOBJ old = SelectObject(s.m_dc, m_font);
        SIZE size{};
        GetTextExtentPoint32W(s.m_dc, text.c_str(), int(text.size()), &size);
        SelectObject(s.m_dc, old);
        return size.cx;
    }

    // A white surface with the text drawn by the platform alone.
    void Reference(CVekSurface* s, const std::u16string& text, RECT rect, UINT flags) {
        MakeFilled(s, kW, kH, 16, kWhite);
        HGDIOBJ old = SelectObject(s->m_dc, m_font);
        SetTextColor(s->m_dc, kBlack);
        SetBkMode(s->m_dc, TRANSPARENT);
        // A length of -1 draws up to the terminating null.
        DrawTextW(s->m_dc, text.c_str(), -1, &rect, flags);
        SelectObject(s->m_dc, old);
    }

    static constexpr int kW = 160;
    static constexpr int kH = 24;
    HFONT m_font = nullptr;
};

TEST_F(TextTest, EllipsisShortensUntilTheTextFits) {
    const std::u16string text = u"Hello World";  // 11 characters
    ASSERT_GT(Width(text), Width(u"Hello W..."));
    struct Case {
        int width;             // of the rectangle
        std::u16string drawn;  // what must appear
    } cases[] = {
        {Width(text), text},               // fits: unchanged
        {Width(text) - 1, u"Hello W..."},  // slightly too wide: first n - 4 and three dots
        {Width(u"Hello W..."), u"Hello W..."},
        {Width(u"Hello W...") - 1, u"Hello ..."},  // the shortening goes on a character at a time
        {Width(u"Hello..."), u"Hello..."},
        {Width(u"H..."), u"H..."},
        {Width(u"..."), u"..."},
        {Width(u"...") - 1, u"..."},  // never fits: the three dots alone are drawn (clipped)
        {0, u"..."},
    };
    // "Hello World" has 11 characters, so a slightly narrow box first tries the 7 that 11 - 4
    // leaves, plus three dots. Each further pixel of narrowing drops one more character.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drawn.begin(), c.drawn.end()) + " in " + std::to_string(c.width));
        // The box starts at x 2 and is 20 rows tall, so the clipped drawing can be compared
        // exactly.
        RECT rect{2, 2, 2 + c.width, 22};
        CVekSurface drawn, expected;
        MakeFilled(&drawn, kW, kH, 16, kWhite);
        ASSERT_EQ(DrawTextEllipsis(drawn.m_dc, text.c_str(), &rect, DT_VEK_END_ELLIPSIS | DT_SINGLELINE,
                                   m_font, kBlack, TRANSPARENT),
                  S_OK);
        // The reference draws the expected string plainly in the same rectangle, which clips it
        // the same way.
        Reference(&expected, c.drawn, rect, DT_SINGLELINE);
        EXPECT_TRUE(SamePixels(drawn, expected));
    }
}

// The shortening as the library has always done it, a candidate at a time, never cutting a surrogate
// pair in two: what is drawn must stay exactly this for every text and width.
std::u16string ShortenedTheOldWay(HDC dc, const std::u16string& text, int width) {
    // Only the measured width decides; the fit count is ignored.
    auto fits = [dc, width](const std::u16string& t) {
        SIZE size{};
        int fit = 0;
        GetTextExtentExPointW(dc, t.c_str(), int(t.size()), width, &fit, nullptr, &size);
        return size.cx <= width;
    };
    // Texts of three code units or fewer come back whole even when too wide.
    if (fits(text) || text.size() <= 3) {
        return text;
    }
    std::u16string candidate;
    // Tries keeping n - 4 code units, then one fewer each time, and returns "..." at zero whatever
    // its width. A candidate ending on a high surrogate (0xD800 to 0xDBFF) is skipped even if it
    // fits. For example, "a" plus two faces plus "c" has 6 units; keeping 2 would split the first
    // face, so "a..." is tried next.
    for (size_t keep = text.size() - 4;; --keep) {
        const bool splitsAPair = keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF;
        candidate = text.substr(0, keep) + u"...";
        if (keep == 0 || (!splitsAPair && fits(candidate))) {
            return candidate;
        }
    }
}

TEST_F(TextTest, EllipsisDrawsExactlyWhatTheOneCandidateAtATimeShorteningDrew) {
    const std::u16string texts[] = {
        u"",
        u"i",
        u"Wi.",
        u"iiii",
        u"WWWWW",
        u"Hello World",
        u"Jean-Fran\u00e7ois Dupont-Aignan",
        u"   spaces   between   ",
        u"....dots....",
        u"\u5f20\u4f1f \u674e\u5a1c\u738b\u82b3",   // a fallback face
        u"e\u0301e\u0301e\u0301e\u0301 combining",  // marks of no width of their own
        u"\U0001F600\U0001F601\U0001F602 faces",    // surrogate pairs
        u"a\U0001F600\U0001F601c",                  // the longest start would end inside a pair
        std::u16string(300, u'm') + u"end",
    };
    CVekSurface probe;
    MakeFilled(&probe, 1, 1, 16, kWhite);
    // The probe DC keeps m_font selected for the whole loop, so ShortenedTheOldWay measures with
    // the drawing font.
    HGDIOBJ old = SelectObject(probe.m_dc, m_font);
    for (const std::u16string& text : texts) {
        const int full = Width(text);
        // Widths step by 1 up to 40, then by 3, and stay below kW - 4 so the box at x 2 remains
        // inside the 160-pixel surface.
        for (int width = 0; width <= full + 2 && width < kW - 4; width += (width < 40 ? 1 : 3)) {
            SCOPED_TRACE(std::string(text.begin(), text.begin() + std::min<size_t>(text.size(), 20)) +
                         " in " + std::to_string(width));
            RECT rect{2, 2, 2 + width, 22};
            CVekSurface drawn, expected;
            MakeFilled(&drawn, kW, kH, 16, kWhite);
            ASSERT_EQ(DrawTextEllipsis(drawn.m_dc, text.c_str(), &rect, DT_VEK_END_ELLIPSIS | DT_SINGLELINE,
                                       m_font, kBlack, TRANSPARENT),
                      S_OK);
            Reference(&expected, ShortenedTheOldWay(probe.m_dc, text, width), rect, DT_SINGLELINE);
            // ASSERT stops at the first width that differs instead of reporting every later one.
            ASSERT_TRUE(SamePixels(drawn, expected));
        }
    }
    SelectObject(probe.m_dc, old);
}

TEST_F(TextTest, EllipsisOfAShortTextNeverRunsBeforeItsStart) {
    // Texts of up to three characters are drawn as they are, clipped; four become the three dots.
    struct Case {
        std::u16string text;
        std::u16string drawn;
    } cases[] = {{u"", u""}, {u"W", u"W"}, {u"WW", u"WW"}, {u"WWW", u"WWW"}, {u"WWWW", u"..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // A 2-pixel box. For "WWWW", keeping n - 4 means keeping nothing, so only the three dots
        // remain.
        RECT rect{2, 2, 4, 22};
        CVekSurface drawn, expected;
        MakeFilled(&drawn, kW, kH, 16, kWhite);
        ASSERT_EQ(DrawTextEllipsis(drawn.m_dc, c.text.c_str(), &rect, DT_VEK_END_ELLIPSIS, m_font, kBlack,
                                   TRANSPARENT),
                  S_OK);
        Reference(&expected, c.drawn, rect, 0);
        EXPECT_TRUE(SamePixels(drawn, expected));
    }
}

TEST_F(TextTest, WithoutTheFlagTheTextGoesToTheplatformAsItIs) {
    const std::u16string text = u"Hello World";
    // Half the text's width; without the flag the text is clipped just as DrawTextW alone would
    // clip it.
    RECT rect{2, 2, 2 + Width(text) / 2, 22};
    CVekSurface drawn, expected;
    MakeFilled(&drawn, kW, kH, 16, kWhite);
    ASSERT_EQ(DrawTextEllipsis(drawn.m_dc, text.c_str(), &rect, DT_SINGLELINE, m_font, kBlack, TRANSPARENT),
              S_OK);
    Reference(&expected, text, rect, DT_SINGLELINE);
    EXPECT_TRUE(SamePixels(drawn, expected));
}

TEST_F(TextTest, TheDcComesBackAsItWas) {
    CVekSurface s;
    MakeFilled(&s, kW, kH, 16, kWhite);
    HFONT other = MakeFont(10, FW_NORMAL, FALSE, u"Tahoma", 0, 0, 0);
    // A different font, blue text and OPAQUE mode are set first, so any leftover from the drawing
    // would show.
    HGDIOBJ original = SelectObject(s.m_dc, other);
    SetTextColor(s.m_dc, kBlue);
    SetBkMode(s.m_dc, OPAQUE);
    RECT rect{0, 0, kW, kH};
    struct Case {
        COLORREF colour;
        UINT flags;
    } cases[] = {
        {VEK_COLOR_KEY, 0}, {kRed, 0}, {VEK_COLOR_KEY, DT_VEK_END_ELLIPSIS}, {kRed, DT_VEK_END_ELLIPSIS}};
    for (const Case& c : cases) {
        ASSERT_EQ(DrawTextEllipsis(s.m_dc, u"Hello", &rect, c.flags, m_font, c.colour, TRANSPARENT), S_OK);
        EXPECT_EQ(GetTextColor(s.m_dc), kBlue);
        EXPECT_EQ(GetBkMode(s.m_dc), OPAQUE);
        EXPECT_EQ(GetCurrentObject(s.m_dc, OBJ_FONT), HGDIOBJ(other));
    }
    // Without a font of its own the DC's font is used and stays.
    ASSERT_EQ(DrawTextEllipsis(s.m_dc, u"Hello", &rect, 0, nullptr, kRed, TRANSPARENT), S_OK);
    // A null font leaves the DC's own selected font both in use and selected afterwards.
    EXPECT_EQ(GetCurrentObject(s.m_dc, OBJ_FONT), HGDIOBJ(other));
    SelectObject(s.m_dc, original);
    DeleteObject(other);
}

TEST_F(TextTest, KeyColourDrawsInTheDcsOwnTextColour) {
    RECT rect{2, 2, kW, 22};
    CVekSurface drawn, expected;
    MakeFilled(&drawn, kW, kH, 16, kWhite);
    SetTextColor(drawn.m_dc, kBlack);
    // VEK_COLOR_KEY keeps the black set on the DC just before, so the result equals the black
    // reference.
    ASSERT_EQ(DrawTextEllipsis(drawn.m_dc, u"Key", &rect, 0, m_font, VEK_COLOR_KEY, TRANSPARENT), S_OK);
    Reference(&expected, u"Key", rect, 0);
    EXPECT_TRUE(SamePixels(drawn, expected));
}

TEST_F(TextTest, RefusesWhatCannotBeDrawn) {
    CVekSurface s;
    MakeFilled(&s, kW, kH, 16, kWhite);
    RECT ok{0, 0, 10, 10};
    // One rectangle has its right edge left of its left edge; the other has its bottom above its
    // top.
    RECT inverted[] = {{5, 0, 4, 10}, {0, 5, 10, 4}};
    EXPECT_EQ(DrawTextEllipsis(nullptr, u"x", &ok, 0, m_font, kBlack, TRANSPARENT), E_INVALIDARG);
    EXPECT_EQ(DrawTextEllipsis(s.m_dc, nullptr, &ok, 0, m_font, kBlack, TRANSPARENT), E_INVALIDARG);
    for (RECT& r : inverted) {
        EXPECT_EQ(DrawTextEllipsis(s.m_dc, u"x", &r, DT_VEK_END_ELLIPSIS, m_font, kBlack, TRANSPARENT),
                  E_INVALIDARG);
    }
    // A null text is refused before the rectangle is touched.
    EXPECT_EQ(DrawTextShadow(s.m_dc, nullptr, &ok, 0, m_font, kBlack, kRed, TRANSPARENT), E_INVALIDARG);
    EXPECT_EQ(ok.left, 0) << "a refused shadow leaves the rectangle where it was";
    EXPECT_EQ(ok.bottom, 10);
}

TEST_F(TextTest, ShadowIsTheTextInTheShadowColourOnePixelDownAndRight) {
    RECT rect{2, 2, kW, 22};
    CVekSurface drawn, expected;
    MakeFilled(&drawn, kW, kH, 16, kWhite);
    // The caller's rectangle comes back exactly as given after the shadow is drawn.
    ASSERT_EQ(DrawTextShadow(drawn.m_dc, u"Shade", &rect, 0, m_font, kBlack, kRed, TRANSPARENT), S_OK);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.right, kW);
    EXPECT_EQ(rect.bottom, 22);

    MakeFilled(&expected, kW, kH, 16, kWhite);
    HGDIOBJ old = SelectObject(expected.m_dc, m_font);
    SetBkMode(expected.m_dc, TRANSPARENT);
    // The shadow's rectangle is the text's moved one pixel right and down. It is drawn first so
    // the main text lies over it.
    RECT shadow{3, 3, kW + 1, 23};
    SetTextColor(expected.m_dc, kRed);
    DrawTextW(expected.m_dc, u"Shade", -1, &shadow, 0);
    SetTextColor(expected.m_dc, kBlack);
    DrawTextW(expected.m_dc, u"Shade", -1, &rect, 0);
    SelectObject(expected.m_dc, old);
    EXPECT_TRUE(SamePixels(drawn, expected));
}

}  // namespace
