// Ringrules' value lists with the program's own skins, in every colour scheme: the popup menu is opened
// over a screen as the settings screens open it, and its pixels are read back. The rows must read the
// same over any screen, and the current choice on the selection bar must stay readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "callsettings/SettingsShared.h"
#include "common/ui/VekColorScheme.h"
#include "unit/common/support/Contrast.h"

namespace {

DWORD g_now = 100000;
DWORD FakeNow() {
    return g_now;
}

double Contrast(COLORREF a, COLORREF b) {
    return contrast::Ratio(contrast::Luminance(GetRValue(a), GetGValue(a), GetBValue(a)),
                           contrast::Luminance(GetRValue(b), GetGValue(b), GetBValue(b)));
}

// A colour as the 16-bit display keeps it.
COLORREF AsShown(COLORREF c) {
    return RGB(GetRValue(c) & 0xF8, GetGValue(c) & 0xFC, GetBValue(c) & 0xF8);
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The screen beneath the menu: one colour, or white with black lines of text-like stripes.
class BeneathWnd : public CVekWnd {
  public:
    COLORREF colour = RGB(255, 255, 255);
    bool striped = false;

    LRESULT Draw(HWND, HDC dc, RECT* client) override {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, client, brush);
        DeleteObject(brush);
        if (striped) {
            HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
            for (int y = 0; y < client->bottom; y += 6) {
                RECT line = {0, y, client->right, y + 2};
                FillRect(dc, &line, black);
            }
            DeleteObject(black);
        }
        return 1;
    }
};

class ValueListReadabilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        CVekKineticList::SetTickSource(FakeNow);
        ASSERT_TRUE(beneath.Create(u"Beneath", nullptr, nullptr, u"ClassBeneath", 0, 0, Width(), Height(), 0,
                                   WS_VISIBLE));
    }
    void TearDown() override {
        CSettingsShared::Get().m_menu.Close();
        CSettingsShared::Get().m_menu.RemoveAllItems();
        beneath.Destroy();
        SetColorScheme(0);
        CVekKineticList::SetTickSource(nullptr);
    }

    static int Width() { return GetSystemMetrics(SM_CXSCREEN); }
    static int Height() { return GetSystemMetrics(SM_CYSCREEN); }

    // The program's images in a scheme, and a Yes/No list with "Yes" current and selected, opened where
    // the settings screens open their value lists; returns the painted menu.
    CVekMenu& Open(int scheme) {
        SetColorScheme(scheme);
        CSettingsShared& shared = CSettingsShared::Get();
        shared.Load(beneath.GetWindow(), GetModuleHandleW(nullptr));
        UpdateWindow(beneath.GetWindow());
        CVekMenu& menu = shared.m_menu;
        menu.Close();
        g_now += 1000;
        menu.RemoveAllItems();
        menu.AddHeader(u"Show incoming call screen:");
        menu.AddItem(u"Yes", 5001, VLIF_CURRENT, 1);
        menu.AddItem(u"No", 5001, 0, 0);
        menu.SetSelection(1, TRUE);
        const int top = Width() / 8;
        EXPECT_EQ(
            menu.Popup(beneath.GetWindow(), GetModuleHandleW(nullptr), VLS_WRAP | VLS_SELECTION, Width() / 4,
                       top, Width() * 3 / 4, Height() - 2 * top, 0, 0, 0, 0, VEK_MENU_FIT_BOTTOM),
            S_OK);
        UpdateWindow(menu.GetWindow());
        return menu;
    }

    // A row's rectangle in the menu's client coordinates.
    static RECT RowRect(const CVekMenu& menu, int index) {
        const int top = menu.m_listArea.top + menu.GetItemTopByIndex(index) - menu.m_scrollOffset;
        return {menu.m_listArea.left, top, menu.m_listArea.right,
                top + menu.GetItemHeight(index, menu.GetItem(index))};
    }

    BeneathWnd beneath;
};

// The current choice is drawn in the accent colour and a selected row's other text in white, both on
// the selection bar. A bar that keeps white text at WCAG AA (4.5:1) can give a dark accent little more
// than the contrast the accent has against black, so that is the bar's measure: every scheme keeps white
// at 4.5:1 at least and its accent at nine tenths of its contrast against black at least.
TEST_F(ValueListReadabilityTest, TheCurrentChoiceOnTheSelectionBarReadsInEveryScheme) {
    for (int scheme = 0; scheme < kVekSchemeCount; ++scheme) {
        SCOPED_TRACE(scheme);
        CVekMenu& menu = Open(scheme);
        ASSERT_FALSE(menu.m_backBuffer.IsEmpty());
        const COLORREF accent = AsShown(GetSchemeColor());
        const RECT row = RowRect(menu, 1);
        const int textLeft = row.left + menu.GetFrameSize();
        const int textRight = textLeft + (row.right - textLeft) / 3;
        // The rows that hold the text's own colour: where the glyphs stand.
        std::vector<int> band;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = textLeft; x < textRight; ++x)
                if (Near(menu.m_backBuffer.GetPixel(x, y), accent, 8)) {
                    band.push_back(y);
                    break;
                }
        ASSERT_FALSE(band.empty()) << "no text in the accent colour on the selected current row";
        double accentWorst = 1e9, whiteWorst = 1e9;
        for (int y : band)
            for (int x = row.left + (row.right - row.left) / 2; x < row.right - (row.right - row.left) / 8;
                 ++x) {
                const COLORREF bar = menu.m_backBuffer.GetPixel(x, y);
                accentWorst = std::min(accentWorst, Contrast(accent, bar));
                whiteWorst = std::min(whiteWorst, Contrast(RGB(255, 255, 255), bar));
            }
        const double accentBest = Contrast(accent, RGB(0, 0, 0));
        std::printf("scheme %d: white on the bar %.2f:1, accent %.2f:1 (against black %.2f:1)\n", scheme,
                    whiteWorst, accentWorst, accentBest);
        EXPECT_GE(whiteWorst, 4.5);
        EXPECT_GE(accentWorst, 0.9 * accentBest);
    }
}

// The menu covers the screen translucently at its rim, but its rows stand on an opaque background: the
// same pixels whatever lies beneath, and white text on them at WCAG AA at least.
TEST_F(ValueListReadabilityTest, TheRowsReadTheSameOverAnyScreen) {
    struct Beneath {
        COLORREF colour;
        bool striped;
    };
    const Beneath screens[] = {
        {RGB(255, 255, 255), true}, {RGB(0, 0, 0), false}, {RGB(255, 255, 255), false}};
    std::vector<std::vector<COLORREF>> rows;
    std::vector<COLORREF> rims;
    for (const Beneath& screen : screens) {
        beneath.colour = screen.colour;
        beneath.striped = screen.striped;
        InvalidateRect(beneath.GetWindow(), nullptr, TRUE);
        CVekMenu& menu = Open(0);
        ASSERT_FALSE(menu.m_backBuffer.IsEmpty());
        const RECT row = RowRect(menu, 2);  // "No": neither selected nor current
        std::vector<COLORREF> pixels;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = row.left; x < row.right; ++x)
                pixels.push_back(menu.m_backBuffer.GetPixel(x, y));
        rows.push_back(pixels);
        rims.push_back(menu.m_backBuffer.GetPixel(3, (row.top + row.bottom) / 2));
        const COLORREF background = menu.m_backBuffer.GetPixel(row.right - 2, (row.top + row.bottom) / 2);
        EXPECT_GE(Contrast(RGB(255, 255, 255), background), 4.5);
    }
    EXPECT_TRUE(rows[0] == rows[1] && rows[1] == rows[2]) << "the screen beneath shows through the rows";
    EXPECT_NE(rims[1], rims[2]) << "the rim of the menu still lets the screen through";
}

}  // namespace
