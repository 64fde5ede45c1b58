// The history rows: what a call-log entry and a message become, their copies, the time text, the icon
// cell, the separator, the unread colour and the shortened text of a selected message.
#include <gtest/gtest.h>

#include <string>

#include "HistoryScreensSupport.h"
#include "common/data/VekString.h"
#include "contacts/history/CallLogEntry.h"
#include "contacts/history/SmsEntry.h"

namespace {

// Builds a log entry for one call on 2 March 2009, from 13:07 to 13:09 local time. A missed call
// is neither connected nor ended, and every other kind is both. The string pointers are borrowed
// from the caller's arrays.
CALLLOGENTRY Entry(IOM iom, bool outgoing, LPWSTR number, LPWSTR name, LPWSTR nameType) {
    CALLLOGENTRY entry = {};
    entry.cbSize = sizeof entry;
    entry.iom = iom;
    entry.fOutgoing = outgoing;
    entry.fConnected = iom != IOM_MISSED;
    entry.fEnded = iom != IOM_MISSED;
    entry.pszNumber = number;
    entry.pszName = name;
    entry.pszNameType = nameType;
    entry.ftStartTime = historyscreens::Utc(2009, 3, 2, 13, 7);
    entry.ftEndTime = historyscreens::Utc(2009, 3, 2, 13, 9);
    return entry;
}

// Unlike the shared helper, this takes no stored number and uses a fixed delivery time of 0:05 on
// 3 January 2009. The strings are duplicated through CVekString.
SmsRecord* Message(const char16_t* name, const char16_t* text, bool incoming, bool read) {
    auto* record = new SmsRecord();
    CVekString* strings = CVekString::Instance();
    record->name = name != nullptr ? strings->Duplicate(name) : nullptr;
    record->text = text != nullptr ? strings->Duplicate(text) : nullptr;
    record->deliveryTime = historyscreens::Utc(2009, 1, 3, 0, 5);
    record->incoming = incoming ? 1 : 0;
    record->read = read ? 1 : 0;
    return record;
}

// Mapping null to "(null)" lets EXPECT_EQ compare missing strings with present ones.
std::u16string Text(LPCWSTR text) {
    return text != nullptr ? std::u16string(text) : u"(null)";
}

TEST(CallLogEntryTest, EntriesBecomeRowsWithTheirFlagsAndPlaceholders) {
    // Writable arrays, because the log entry holds non-const string pointers.
    WCHAR number[] = u"+14255550123";
    WCHAR name[] = u"Adams, Ann";
    WCHAR mobile[] = u"m";
    WCHAR empty[] = u"";
    struct Case {
        const char* what;
        CALLLOGENTRY entry;
        BOOL nameTypeWithoutName;
        const char16_t* name;
        const char16_t* number;
        const char16_t* nameType;
        int incoming, missed, canAdd, hasNumber, icon;
    };
    // Missed calls count as incoming. A missing or empty name shows "Unknown" and can be added. A
    // missing or empty number shows "# unavailable", and then the entry can neither be called back
    // nor added. The name type without a name survives only when the second constructor argument
    // is TRUE.
    const Case cases[] = {
        {"a contact's incoming call", Entry(IOM_INCOMING, false, number, name, mobile), FALSE, u"Adams, Ann",
         u"+14255550123", u"m", 1, 0, 0, 1, HISTORY_ICON_INCOMING_CALL},
        {"an outgoing call", Entry(IOM_OUTGOING, true, number, name, nullptr), FALSE, u"Adams, Ann",
         u"+14255550123", nullptr, 0, 0, 0, 1, HISTORY_ICON_OUTGOING_CALL},
        {"a missed call counts as incoming", Entry(IOM_MISSED, false, number, name, nullptr), FALSE,
         u"Adams, Ann", u"+14255550123", nullptr, 1, 1, 0, 1, HISTORY_ICON_MISSED_CALL},
        {"an unknown caller can be added", Entry(IOM_INCOMING, false, number, nullptr, nullptr), FALSE,
         u"Unknown", u"+14255550123", nullptr, 1, 0, 1, 1, HISTORY_ICON_INCOMING_CALL},
        {"an empty name is no name", Entry(IOM_INCOMING, false, number, empty, nullptr), FALSE, u"Unknown",
         u"+14255550123", nullptr, 1, 0, 1, 1, HISTORY_ICON_INCOMING_CALL},
        {"a withheld number: nothing to add or call back",
         Entry(IOM_MISSED, false, nullptr, nullptr, nullptr), FALSE, u"Unknown", u"# unavailable", nullptr, 1,
         1, 0, 0, HISTORY_ICON_MISSED_CALL},
        {"an empty number is no number", Entry(IOM_INCOMING, false, empty, name, nullptr), FALSE,
         u"Adams, Ann", u"# unavailable", nullptr, 1, 0, 0, 0, HISTORY_ICON_INCOMING_CALL},
        {"the full load drops the kind of number without a name",
         Entry(IOM_INCOMING, false, number, nullptr, mobile), FALSE, u"Unknown", u"+14255550123", nullptr, 1,
         0, 1, 1, HISTORY_ICON_INCOMING_CALL},
        {"the incremental load keeps it", Entry(IOM_INCOMING, false, number, nullptr, mobile), TRUE,
         u"Unknown", u"+14255550123", u"m", 1, 0, 1, 1, HISTORY_ICON_INCOMING_CALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is the case's nameTypeWithoutName, which decides whether a name type
        // without a name is kept.
        CCallLogEntry row(&c.entry, c.nameTypeWithoutName);
        EXPECT_EQ(row.GetKind(), CHistoryEntry::kCall);
        EXPECT_EQ(Text(row.GetName()), Text(c.name));
        EXPECT_EQ(Text(row.GetNumber()), Text(c.number));
        EXPECT_EQ(Text(row.GetNameType()), Text(c.nameType));
        EXPECT_EQ(row.IsIncoming(), c.incoming);
        EXPECT_EQ(row.IsMissed(), c.missed);
        EXPECT_EQ(row.CanAdd(), c.canAdd);
        EXPECT_EQ(row.HasNumber(), c.hasNumber);
        EXPECT_EQ(row.IconIndex(), c.icon);
        FILETIME time = {};
        row.GetTime(&time);
        // The row's time is the call's start, not its end.
        EXPECT_EQ(CompareFileTime(&time, &c.entry.ftStartTime), 0);
    }
}

// The copy must hold its own strings, placeholder name included, and the same flags and times.
// Reading it after the original is deleted proves that nothing is shared.
TEST(CallLogEntryTest, ACloneHasTheSameValuesInItsOwnStrings) {
    WCHAR number[] = u"5550123";
    WCHAR mobile[] = u"m";
    CALLLOGENTRY entry = Entry(IOM_OUTGOING, true, number, nullptr, mobile);
    entry.fRoam = 1;
    // fEnded is cleared while fConnected stays 1 (outgoing is not missed), so the copy must carry
    // each flag on its own.
    entry.fEnded = 0;
    auto* row = new CCallLogEntry(&entry, TRUE);
    auto* copy = static_cast<CCallLogEntry*>(row->Clone());
    EXPECT_NE(copy->GetNumber(), row->GetNumber());
    EXPECT_NE(copy->GetName(), row->GetName());
    EXPECT_NE(copy->GetNameType(), row->GetNameType());
    delete row;  // the copy must not point into the deleted row
    EXPECT_EQ(Text(copy->GetNumber()), u"5550123");
    EXPECT_EQ(Text(copy->GetName()), u"Unknown");
    EXPECT_EQ(Text(copy->GetNameType()), u"m");
    EXPECT_TRUE(copy->IsRoaming());
    EXPECT_TRUE(copy->IsConnected());
    EXPECT_FALSE(copy->IsEnded());
    EXPECT_FALSE(copy->IsIncoming());
    EXPECT_TRUE(copy->CanAdd());
    EXPECT_TRUE(copy->HasNumber());
    EXPECT_EQ(CompareFileTime(&copy->GetStart(), &entry.ftStartTime), 0);
    EXPECT_EQ(CompareFileTime(&copy->GetEnd(), &entry.ftEndTime), 0);
    delete copy;
}

// 0:05 becomes "12:05a", 13:30 becomes "1:30p" and noon is "12:00p". The date is month/day with
// two digits each and no year.
TEST(HistoryEntryTest, TheTimeTextUsesATwelveHourClockAndTheMonthFirst) {
    struct Case {
        WORD month, day, hour, minute;
        const char16_t* text;
    };
    const Case cases[] = {
        {1, 3, 0, 5, u"12:05a 01/03"},    {1, 3, 13, 30, u"1:30p 01/03"},  {12, 31, 12, 0, u"12:00p 12/31"},
        {7, 14, 11, 59, u"11:59a 07/14"}, {7, 14, 23, 9, u"11:09p 07/14"},
    };
    for (const Case& c : cases) {
        // The time goes in as UTC but the expected text holds the same local hour, so FormatTime
        // shows the device's zone.
        const FILETIME utc = historyscreens::Utc(2009, c.month, c.day, c.hour, c.minute);
        WCHAR text[CHistoryEntry::kTimeChars];
        CHistoryEntry::FormatTime(&utc, text, CHistoryEntry::kTimeChars);
        EXPECT_EQ(std::u16string(text), c.text);
    }
}

// A message row's name and number are both the record's address. The icon follows the incoming
// flag. A row without a record shows the sent icon, has no name or number, and gives a zero time.
TEST(SmsEntryTest, MessagesBecomeRowsOfTheirFolder) {
    struct Case {
        const char* what;
        SmsRecord* record;
        int icon;
        const char16_t* name;
        BOOL hasNumber;
    };
    const Case cases[] = {
        {"received", Message(u"Adams, Ann", u"hi", true, false), HISTORY_ICON_RECEIVED_SMS, u"Adams, Ann",
         TRUE},
        {"sent", Message(u"+14255550123", u"hi", false, true), HISTORY_ICON_SENT_SMS, u"+14255550123", TRUE},
        {"without an address", Message(nullptr, u"hi", true, true), HISTORY_ICON_RECEIVED_SMS, nullptr,
         FALSE},
        {"without a record", nullptr, HISTORY_ICON_SENT_SMS, nullptr, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSmsEntry row(c.record);
        EXPECT_EQ(row.GetKind(), CHistoryEntry::kSms);
        EXPECT_EQ(row.IconIndex(), c.icon);
        EXPECT_EQ(Text(row.GetName()), Text(c.name));
        EXPECT_EQ(Text(row.GetNumber()), Text(c.name));
        EXPECT_EQ(row.HasNumber(), c.hasNumber);
        // The time is preset to nonzero values, so the null-record case proves that GetTime writes
        // zeros instead of leaving the buffer untouched.
        FILETIME time = {1, 1};
        row.GetTime(&time);
        const FILETIME expected = c.record != nullptr ? c.record->deliveryTime : FILETIME{};
        EXPECT_EQ(CompareFileTime(&time, &expected), 0);
    }
}

// Clone copies the record itself: the pointers differ, and the text and flags stay readable after
// the original row is deleted. A row without a record clones to a row without one.
TEST(SmsEntryTest, ACloneOwnsItsOwnRecord) {
    auto* row = new CSmsEntry(Message(u"Ann", u"see you", true, false));
    auto* copy = static_cast<CSmsEntry*>(row->Clone());
    ASSERT_NE(copy->GetRecord(), nullptr);
    EXPECT_NE(copy->GetRecord(), row->GetRecord());
    delete row;
    EXPECT_EQ(Text(copy->GetRecord()->text), u"see you");
    EXPECT_EQ(Text(copy->GetName()), u"Ann");
    EXPECT_EQ(copy->GetRecord()->read, 0);
    EXPECT_EQ(copy->GetRecord()->incoming, 1);
    delete copy;

    CSmsEntry empty(nullptr);
    CHistoryEntry* emptyCopy = empty.Clone();
    EXPECT_EQ(static_cast<CSmsEntry*>(emptyCopy)->GetRecord(), nullptr);
    delete emptyCopy;
}

// Rows drawn into a black 480-pixel surface with a strip of five plain 16-pixel cells.
class HistoryRowPaintTest : public ::testing::Test {
  protected:
    static constexpr int kCell = 16;
    void SetUp() override {
        // A 480 by 120 target and an 80 by 16 strip, both 16-bit. Each icon is one 16-pixel square
        // of the strip.
        m_target.CreateWithSize(nullptr, 480, 120, FALSE, TRUE, FALSE, 16);
        m_strip.CreateWithSize(nullptr, 5 * kCell, kCell, FALSE, TRUE, FALSE, 16);
        m_strip.CreateAlpha(FALSE);
        // Filling each cell with a distinct colour makes a single drawn pixel tell which icon
        // index was used.
        for (int i = 0; i < 5; ++i) {
            RECT cell = {i * kCell, 0, (i + 1) * kCell, kCell};
            m_strip.FillRect(&cell, kCellColours[i]);
        }
        m_resources.UseIconStrip(&m_strip);
        Clear();
    }
    void Clear() {
        RECT all = {0, 0, 480, 120};
        m_target.FillRect(&all, RGB(0, 0, 0));
    }
    // A cell's colour as the 16-bit strip holds it.
    COLORREF CellColour(int cell) const { return m_strip.GetPixel(cell * kCell + 1, 1); }
    // Pixels of a colour in a band of rows.
    int Count(int top, int bottom, bool (*match)(COLORREF)) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < 480; ++x) {
                count += match(m_target.GetPixel(x, y)) ? 1 : 0;
            }
        }
        return count;
    }
    // Loose bounds, because the 16-bit surface rounds colour channels.
    static bool Yellow(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 60; }
    static bool White(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200; }

    static constexpr COLORREF kCellColours[5] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                                 RGB(0, 255, 255), RGB(255, 128, 0)};
    CVekSurface m_target;
    CVekSurface m_strip;
    CDrawingResources m_resources;
};

TEST_F(HistoryRowPaintTest, TheIconCellAndTheSeparatorAreDrawn) {
    WCHAR number[] = u"5550123";
    CALLLOGENTRY incoming = Entry(IOM_INCOMING, false, number, nullptr, nullptr);
    CALLLOGENTRY outgoing = Entry(IOM_OUTGOING, true, number, nullptr, nullptr);
    CALLLOGENTRY missed = Entry(IOM_MISSED, false, number, nullptr, nullptr);
    // The rows are ordered so that row i's icon is cell i: received message, sent message,
    // incoming, outgoing and missed call.
    CHistoryEntry* rows[] = {new CSmsEntry(Message(u"Ann", u"x", true, true)),
                             new CSmsEntry(Message(u"Ann", u"x", false, true)),
                             new CCallLogEntry(&incoming, FALSE), new CCallLogEntry(&outgoing, FALSE),
                             new CCallLogEntry(&missed, FALSE)};
    // Storing the grey in a one-pixel 16-bit surface gives the separator's colour as the target
    // holds it after rounding.
    CVekSurface grey;
    grey.CreateWithSize(nullptr, 1, 1, FALSE, TRUE, FALSE, 16);
    grey.SetPixel(0, 0, RGB(69, 69, 69));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Clear();
        const RECT rect = {0, 0, 480, 72};
        EXPECT_EQ(rows[i]->Draw(&m_target, m_resources, &rect, FALSE, RGB(255, 255, 255), TRUE), S_OK);
        // Two pixels inside the first 16-pixel square must both show the row's cell colour.
        EXPECT_EQ(m_target.GetPixel(2, 2), CellColour(i));
        EXPECT_EQ(m_target.GetPixel(kCell - 1, kCell - 1), CellColour(i));
        // The separator lies on the rectangle's last row (71), and row 72 stays black, so drawing
        // keeps inside the rectangle.
        EXPECT_EQ(m_target.GetPixel(200, 71), grey.GetPixel(0, 0));
        EXPECT_EQ(m_target.GetPixel(200, 72), RGB(0, 0, 0));
        delete rows[i];
    }
}

TEST_F(HistoryRowPaintTest, AnUnreadSenderIsYellowUntilTheMessageIsRead) {
    CSmsEntry row(Message(u"Adams, Ann", u"call me", true, false));
    const RECT rect = {0, 0, 480, 72};
    // The line band is taken from the icon size, 16 here.
    const int line = row.GetIconSize();
    row.Draw(&m_target, m_resources, &rect, FALSE, RGB(255, 255, 255), TRUE);
    EXPECT_GT(Count(0, line, Yellow), 20);
    EXPECT_GT(Count(line, 2 * line, White), 20);  // the text stays in the given colour

    // Draw reads the read flag each time, so changing it through GetRecord shows on the next
    // paint.
    row.GetRecord()->read = 1;
    Clear();
    row.Draw(&m_target, m_resources, &rect, FALSE, RGB(255, 255, 255), TRUE);
    EXPECT_EQ(Count(0, 120, Yellow), 0);
    EXPECT_GT(Count(0, line, White), 20);

    // Without the name line only the time stands on line 1.
    const int withName = Count(0, line, White);
    Clear();
    row.Draw(&m_target, m_resources, &rect, FALSE, RGB(255, 255, 255), FALSE);
    EXPECT_LT(Count(0, line, White), withName);
    EXPECT_GT(Count(0, line, White), 0);
}

TEST_F(HistoryRowPaintTest, AMessageRowWithoutARecordDrawsOnlyItsIconAndSeparator) {
    CSmsEntry row(nullptr);
    const RECT rect = {0, 0, 480, 72};
    // Without a record Draw reports E_INVALIDARG, yet it still paints the sent-message icon and no
    // white text.
    EXPECT_EQ(row.Draw(&m_target, m_resources, &rect, TRUE, RGB(255, 255, 255), TRUE), E_INVALIDARG);
    EXPECT_EQ(m_target.GetPixel(2, 2), CellColour(HISTORY_ICON_SENT_SMS));
    EXPECT_EQ(Count(0, 70, White), 0);
}

// SelectedText must fit at most two wrapped lines and end cut text in "...". 80 characters pass
// unchanged, while 81 become 77 characters plus "...", again 80 in all. A long text in a 120-pixel
// width is checked only for its ending and its height.
TEST_F(HistoryRowPaintTest, ASelectedMessageKeepsToTwoLinesEndingInDots) {
    HDC dc = m_target.m_dc;
    SIZE one = {};
    // "Xg" spans both the ascender and the descender, so twice its height is the two-line limit in
    // the target's font.
    GetTextExtentPoint32W(dc, u"Xg", 2, &one);
    const int twoLines = 2 * one.cy;
    std::u16string longText;
    // Repeated "word " gives more than 200 characters with break points for word wrapping.
    while (longText.size() < 200) {
        longText += u"word ";
    }
    struct Case {
        std::u16string text;
        int width;
        std::u16string expected;  // empty: only the shape is checked
    };
    const std::u16string eighty(80, u'a');
    const std::u16string eightyOne(81, u'b');
    const Case cases[] = {
        {u"short", 400, u"short"},
        {eighty, 4000, eighty},
        {eightyOne, 4000, std::u16string(77, u'b') + u"..."},
        {longText, 120, u""},
    };
    for (const Case& c : cases) {
        // The buffer has 8 characters more than kSelectedChars.
        WCHAR shown[CSmsEntry::kSelectedChars + 8];
        CSmsEntry::SelectedText(dc, c.text.c_str(), c.width, twoLines, shown, CSmsEntry::kSelectedChars + 8);
        const std::u16string got(shown);
        if (!c.expected.empty()) {
            EXPECT_EQ(got, c.expected);
            continue;
        }
        EXPECT_EQ(got.substr(got.size() - 3), u"...");
        RECT box = {0, 0, c.width, 0};
        // DT_CALCRECT only measures: it grows the zero-height box to the wrapped text's height
        // without drawing.
        DrawTextW(dc, shown, -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        EXPECT_LE(box.bottom - box.top, twoLines) << std::string(got.begin(), got.end());
    }
}

}  // namespace
