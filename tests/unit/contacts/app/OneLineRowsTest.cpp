// Rows of one line that show texts from data (names, numbers, kinds of number, messages): a line break
// in the text is drawn as a blank, so the row stays one line inside its edges, and an "&" is drawn as it
// stands instead of being taken for a prefix mark.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "contacts/contactlist/ContactListPane.h"
#include "contacts/favorites/FavoriteTile.h"
#include "contacts/history/CallLogEntry.h"
#include "contacts/history/SmsEntry.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"
#include "unit/contacts/history/HistoryScreensSupport.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 160;

// The pixels of a band of rows of a surface.
std::vector<COLORREF> Band(const CVekSurface& surface, int top, int bottom) {
    std::vector<COLORREF> pixels;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            pixels.push_back(surface.GetPixel(x, y));
        }
    }
    return pixels;
}

// One kind of row: draws a text of its own into the cleared surface and names the band it must keep to.
// A row drawn alone leaves the rest of the surface black; a list row has its neighbours there.
struct RowKind {
    const char* what;
    std::function<void(CVekSurface* target, const std::u16string& text, int* top, int* bottom)> draw;
    bool alone = true;
};

// A history row in the middle of the surface: (0, 40) to (480, 40 + two lines + 8).
void DrawHistoryRow(CHistoryEntry* row, CVekSurface* target, BOOL selected, int* top, int* bottom) {
    const RECT rect = {0, 40, kWidth, 40 + 2 * row->GetIconSize() + 8};
    row->Draw(target, CDrawingResources::None(), &rect, selected, RGB(255, 255, 255), TRUE);
    *top = rect.top;
    *bottom = rect.bottom;
}

void DrawCallRow(int field, CVekSurface* target, const std::u16string& text, int* top, int* bottom) {
    std::unique_ptr<CCallLogEntry> row(historyscreens::CallRow(
        {IOM_INCOMING, field == 0 ? text.c_str() : u"5550123", field == 1 ? text.c_str() : u"Adams, Ann",
         field == 2 ? text.c_str() : u"m"}));
    DrawHistoryRow(row.get(), target, FALSE, top, bottom);
}

void DrawSmsRow(bool textIsSender, CVekSurface* target, const std::u16string& text, int* top, int* bottom) {
    CSmsEntry row(historyscreens::Message(textIsSender ? text.c_str() : u"Adams, Ann",
                                          textIsSender ? u"see you" : text.c_str(), true, true));
    DrawHistoryRow(&row, target, FALSE, top, bottom);
}

void DrawTile(bool first, CVekSurface* target, const std::u16string& text, int* top, int* bottom) {
    CFavoriteTile tile;
    CVekString* strings = CVekString::Instance();
    tile.m_summary.m_texts[CST_FIRSTNAME] = strings->Duplicate(first ? text.c_str() : u"Ann");
    tile.m_summary.m_texts[CST_LASTNAME] = strings->Duplicate(first ? u"Adams" : text.c_str());
    HFONT font = MakeFont(20, 400, FALSE, u"Tahoma", 0, 0, 0);
    tile.Draw(target->m_dc, 40, 20, 160, 140, nullptr, font, FALSE, nullptr, TRUE);
    DeleteObject(font);
    *top = 20;
    *bottom = 140;
}

// The contact list's row, drawn at the top of the list, of a contact whose first name or e-mail address
// (the second line of a selected row) is the text.
enum ContactRowText { kNameOfRow, kNameOfSelectedRow, kSecondLine };

void DrawContactRow(ContactRowText field, CVekSurface* target, const std::u16string& text, int* top,
                    int* bottom) {
    CoInitializeEx(nullptr, 0);
    const bool selected = field != kNameOfRow;
    const DWORD oid = testdevice::AddTestContact(
        {{PIMPR_FIRST_NAME, field == kSecondLine ? u"Ann" : text.c_str()},
         {PIMPR_LAST_NAME, u"Able"},
         {PIMPR_EMAIL1_ADDRESS, field == kSecondLine ? text.c_str() : u"a@b.com"}});
    ContactOptions options = {1, 0, 0, 0, 0, 0};
    {
        CContactListPane pane;
        pane.Create(nullptr, nullptr, target, target, nullptr, &options, nullptr);
        pane.CVekKineticList::SetRect(0, 0, kWidth, kHeight);
        int index = -1;
        ASSERT_NE(pane.FindRowByOid(oid, &index), nullptr);
        pane.SetSelection(index, selected ? TRUE : FALSE);
        pane.m_scrollOffset = pane.GetItemTopByIndex(index);
        pane.DrawItems(target, nullptr);
        *top = 0;
        *bottom = pane.GetItemHeight(index, pane.GetItem(index));
    }
    (void)CVekPoom::GetInstance()->DeleteContact(oid);
}

const RowKind kRows[] = {
    {"a call's number", [](auto* t, const auto& s, int* a, int* b) { DrawCallRow(0, t, s, a, b); }},
    {"a caller's name", [](auto* t, const auto& s, int* a, int* b) { DrawCallRow(1, t, s, a, b); }},
    {"a call's kind of number", [](auto* t, const auto& s, int* a, int* b) { DrawCallRow(2, t, s, a, b); }},
    {"a message's sender", [](auto* t, const auto& s, int* a, int* b) { DrawSmsRow(true, t, s, a, b); }},
    {"a message's text", [](auto* t, const auto& s, int* a, int* b) { DrawSmsRow(false, t, s, a, b); }},
    {"a tile's first name", [](auto* t, const auto& s, int* a, int* b) { DrawTile(true, t, s, a, b); }},
    {"a tile's last name", [](auto* t, const auto& s, int* a, int* b) { DrawTile(false, t, s, a, b); }},
    {"a contact's row",
     [](auto* t, const auto& s, int* a, int* b) { DrawContactRow(kNameOfRow, t, s, a, b); }, false},
    {"a selected contact's row",
     [](auto* t, const auto& s, int* a, int* b) { DrawContactRow(kNameOfSelectedRow, t, s, a, b); }, false},
    {"a selected contact's second line",
     [](auto* t, const auto& s, int* a, int* b) { DrawContactRow(kSecondLine, t, s, a, b); }, false},
};

class OneLineRowsTest : public ::testing::Test {
  protected:
    void SetUp() override { m_target.CreateWithSize(nullptr, kWidth, kHeight, FALSE, TRUE, FALSE, 16); }

    // The row's band after it drew the text over black.
    std::vector<COLORREF> Drawn(const RowKind& row, const std::u16string& text, int* top = nullptr,
                                int* bottom = nullptr) {
        RECT all = {0, 0, kWidth, kHeight};
        m_target.FillRect(&all, RGB(0, 0, 0));
        int bandTop = 0, bandBottom = 0;
        row.draw(&m_target, text, &bandTop, &bandBottom);
        if (top != nullptr) {
            *top = bandTop;
            *bottom = bandBottom;
        }
        return Band(m_target, bandTop, bandBottom);
    }

    CVekSurface m_target;
};

TEST_F(OneLineRowsTest, ALineBreakInTheTextIsDrawnAsABlank) {
    for (const RowKind& row : kRows) {
        SCOPED_TRACE(row.what);
        const std::vector<COLORREF> blanks = Drawn(row, u"Mary Ann Lee");
        for (const char16_t* broken : {u"Mary\nAnn\nLee", u"Mary\r\nAnn\rLee"}) {
            int top = 0, bottom = 0;
            const std::vector<COLORREF> drawn = Drawn(row, broken, &top, &bottom);
            EXPECT_TRUE(drawn == blanks);
            if (!row.alone) {
                continue;
            }
            // Nothing beyond the row's edges either.
            EXPECT_EQ(Band(m_target, 0, top), std::vector<COLORREF>(static_cast<size_t>(top) * kWidth, 0));
            EXPECT_EQ(Band(m_target, bottom, kHeight),
                      std::vector<COLORREF>(static_cast<size_t>(kHeight - bottom) * kWidth, 0));
        }
    }
}

TEST_F(OneLineRowsTest, AnAmpersandIsDrawnAsItStands) {
    for (const RowKind& row : kRows) {
        SCOPED_TRACE(row.what);
        // Taken for a prefix mark, the "&" would vanish and leave the two blanks around it.
        EXPECT_FALSE(Drawn(row, u"Tom & Jo") == Drawn(row, u"Tom  Jo"));
        EXPECT_FALSE(Drawn(row, u"R&D") == Drawn(row, u"RD"));
    }
}

TEST(FavoriteTileTest, TheDragLabelIsTheNamesOnOneLine) {
    struct Case {
        const char16_t* first;
        const char16_t* last;
        const char16_t* label;
    };
    const Case cases[] = {
        {u"Ann", u"Adams", u"Ann Adams"},
        {nullptr, u"Adams", u" Adams"},
        {u"Mary\nAnn", u"Lee\r\nJones", u"Mary Ann Lee Jones"},
        {u"Tom & Jo", nullptr, u"Tom & Jo "},
    };
    for (const Case& c : cases) {
        CFavoriteTile tile;
        CVekString* strings = CVekString::Instance();
        tile.m_summary.m_texts[CST_FIRSTNAME] = c.first != nullptr ? strings->Duplicate(c.first) : nullptr;
        tile.m_summary.m_texts[CST_LASTNAME] = c.last != nullptr ? strings->Duplicate(c.last) : nullptr;
        WCHAR label[2 * CVekPoom::kNameChars + 2] = {};
        tile.GetLabelText(label, static_cast<int>(std::size(label)));
        EXPECT_EQ(std::u16string(label), c.label);
    }
}

}  // namespace
