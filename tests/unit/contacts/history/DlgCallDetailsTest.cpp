// The Call Details screen filled from call rows: the rows' texts, the duration with its hours, the
// status of calls that never connected or were dropped, the start time, and a menu that calls back only
// a call that has a number.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HistoryScreensSupport.h"
#include "common/ui/CallDetailsRows.h"
#include "contacts/history/DlgCallDetails.h"

namespace {

using historyscreens::Call;
using historyscreens::CallRow;
using historyscreens::Text;

// Reads one row by its code: GetRowTexts points text at the row's label and copies its value into
// the 64-character buffer, and the label is handed back only when the caller asks for it.
std::u16string Row(const CDlgCallDetails& screen, int code, std::u16string* label = nullptr) {
    LPCWSTR text = nullptr;
    WCHAR value[64] = {};
    screen.GetRowTexts(code, &text, value, 64);
    if (label != nullptr) {
        *label = text;
    }
    return value;
}

TEST(CallDetailsScreenTest, RowsShowTheCallItsNumberKindDurationWithHoursStatusAndRoaming) {
    struct Case {
        const char* what;
        Call call;
        const char16_t* type;
        const char16_t* kind;  // null: no "Vuzez:" row
        const char16_t* duration;
        const char16_t* status;
        const char16_t* roaming;
    };
    // The durations are in seconds. 3723 = 3600 + 2·60 + 3 shows as 01:02:03, and 36125 = 10·3600
    // + 2·60 + 5 shows as 10:02:05, while calls under an hour (65 s, 20 s, 12 s) show only minutes
    // and seconds.
    const Case cases[] = {
        {"a completed call of 65 s",
         {IOM_INCOMING, u"+14255550123", u"Adams, Ann", u"m"},
         u"Incoming call",
         u"Mobile",
         u"01:05",
         u"Completed",
         u"No"},
        {"a missed call",
         {IOM_MISSED, u"4255550123", nullptr, nullptr, false, false, false, 20},
         u"Missed call",
         nullptr,
         u"00:20",
         u"None",
         u"No"},
        {"a dropped call",
         {IOM_OUTGOING, u"4255550123", u"Adams, Ann", u"w", true, false},
         u"Outgoing call",
         u"Work",
         u"01:05",
         u"Call dropped",
         u"No"},
        {"an outgoing call that never connected",
         {IOM_OUTGOING, u"4255550123", nullptr, nullptr, false, true, false, 12},
         u"Outgoing call",
         nullptr,
         u"00:12",
         u"Busy/No answer",
         u"No"},
        {"a call of 1 h 2 min 3 s keeps its hours",
         {IOM_INCOMING, u"4255550123", u"Adams, Ann", u"h", true, true, true, 3723},
         u"Incoming call",
         u"Home",
         u"01:02:03",
         u"Completed",
         u"Yes"},
        {"an upper-case kind is not known",
         {IOM_INCOMING, u"4255550123", u"Adams, Ann", u"W", true, true, false, 36125},
         u"Incoming call",
         u"Unknown",
         u"10:02:05",
         u"Completed",
         u"No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CCallLogEntry> row(CallRow(c.call));
        CDlgCallDetails screen(1, nullptr);
        screen.SetEntry(row.get());
        // Populate fills the list shared by every screen derived from CDlgContactBase, not a list
        // owned by this screen, so the list is emptied at the end of each case.
        screen.Populate();
        CVekKineticList& list = CDlgContactBase::GetList();
        // Each row is followed by a separator.
        ASSERT_EQ(list.GetCount(), c.kind != nullptr ? 10 : 8);
        // The third list item is the second row. It is the number-type row when the call has a
        // kind; otherwise it is the next row, whose code is one higher.
        EXPECT_EQ(CCallDetailsRows::RowCode(list.GetItem(2)), c.kind != nullptr ? 1 : 2);
        EXPECT_EQ(Row(screen, CCallDetailsRows::kRowType), c.type);
        if (c.kind != nullptr) {
            EXPECT_EQ(Row(screen, CCallDetailsRows::kRowNumberType), c.kind);
        }
        EXPECT_EQ(Row(screen, CCallDetailsRows::kRowDuration), c.duration);
        EXPECT_EQ(Row(screen, CCallDetailsRows::kRowStatus), c.status);
        std::u16string label;
        // The roaming row is the last one in both layouts, whatever its index.
        EXPECT_EQ(Row(screen, CCallDetailsRows::kRowLast, &label), c.roaming);
        EXPECT_EQ(label, u"In-call roaming:");
        list.RemoveAllItems();
    }
}

TEST(CallDetailsScreenTest, TheStartTimeIsLocalOnATwelveHourClockWithTheFullYear) {
    std::unique_ptr<CCallLogEntry> row(CallRow({IOM_INCOMING, u"4255550123"}));
    CDlgCallDetails screen(1, nullptr);
    screen.SetEntry(row.get());
    WCHAR when[64] = {};
    screen.FormatStartTime(when, 64);
    // The start time CallRow gives is shown on a twelve-hour clock, with the month first and a
    // four-digit year.
    EXPECT_EQ(std::u16string(when), u"1:07 PM - 03/02/2009");
    SYSTEMTIME midnight = {};
    midnight.wYear = 2009;
    midnight.wMonth = 1;
    midnight.wDay = 3;
    midnight.wMinute = 5;
    // Hour 0 is the edge case of a twelve-hour clock: it prints as 12, with AM.
    CCallDetailsRows::FormatStartTime(when, 64, midnight);
    EXPECT_EQ(std::u16string(when), u"12:05 AM - 01/03/2009");
    SYSTEMTIME noon = midnight;
    noon.wHour = 12;
    // Hour 12 prints as 12 PM, not 0 PM.
    CCallDetailsRows::FormatStartTime(when, 64, noon);
    EXPECT_EQ(std::u16string(when), u"12:05 PM - 01/03/2009");
}

TEST(CallDetailsScreenTest, OnlyACallWithANumberIsCalledBackAndOnlyANamelessOneIsOfferedToTheContacts) {
    struct Case {
        const char* what;
        Call call;
        bool callBack;
        bool add;
    };
    const Case cases[] = {
        {"an international number keeps its plus", {IOM_INCOMING, u"+442071234567"}, true, true},
        {"a contact's call", {IOM_OUTGOING, u"4255550123", u"Adams, Ann"}, true, false},
        {"a withheld number", {IOM_MISSED, nullptr}, false, false},
        {"an empty number", {IOM_INCOMING, u"", u"Adams, Ann"}, false, false},
    };
    CVekSurface back;
    CVekMenu menu;
    // ShowMenu fills the shared menu registered here, so the test reads the items from its own
    // menu object; ReleaseShared at the end undoes the registration.
    CDlgContactBase::InitShared(nullptr, nullptr, &back, &menu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CCallLogEntry> row(CallRow(c.call));
        CDlgCallDetails screen(1, nullptr);
        screen.SetEntry(row.get());
        EXPECT_EQ(screen.CanCallBack(), c.callBack);
        screen.ShowMenu();
        // The menu is closed before it is read, and its items are still there until RemoveAllItems
        // clears them for the next case.
        menu.Close();
        // "Add to contacts", "Call", a separator, "Contact details".
        ASSERT_EQ(menu.GetCount(), c.add ? 4 : 3);
        // The Call item moves from first to second place when Add to contacts is offered ahead of
        // it.
        const VekListItem* call = menu.GetItem(c.add ? 1 : 0);
        EXPECT_EQ(Text(call->text), u"Call");
        // A null number and an empty number both leave Call disabled; a leading plus does not.
        EXPECT_EQ((call->flags & VLIF_DISABLED) == 0, c.callBack);
        const VekListItem* details = menu.GetItem(menu.GetCount() - 1);
        EXPECT_NE(details->flags & VLIF_DISABLED, 0u) << "no contact, no details";
        menu.RemoveAllItems();
    }
    CDlgContactBase::ReleaseShared();
}

}  // namespace
