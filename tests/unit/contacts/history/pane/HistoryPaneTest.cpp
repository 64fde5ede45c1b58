// The history pane over a device's call log and messages: the merge, the options' filters and cap, the
// incremental loads the state notifications start, the read marks and the menu.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/data/StateNotifications.h"
#include "common/data/VekRegistry.h"
#include "common/ui/DlgContactBase.h"
#include "common/ui/VekMenu.h"
#include "contacts/history/CallLogEntry.h"
#include "contacts/history/DlgConversation.h"
#include "contacts/history/HistoryPane.h"
#include "contacts/history/SmsEntry.h"
#include "phone/PimDatabase.h"
#include "protocol/PhoneProtocol.h"
#include "protocol/Protocol.h"
#include "server/PhonePimStore.h"
#include "unit/common/support/TestDevice.h"
#include "unit/platform/phone/PimVmSteps.h"

namespace {

// FILETIME counts 100-nanosecond ticks, so one second is ten million of them. The helpers below
// stamp each row at m_now minus secondsAgo times this value.
constexpr int64_t kSecond = 10000000;
// The state key whose "Missed Call Count" value SetUp clears, some tests set, and MissedCount
// reads back.
const WCHAR kPhoneState[] = u"System\\State\\Vuzez";
// The key whose "Count" value PublishUnread keeps equal to the store's unread message count.
const WCHAR kUnreadKey[] = u"System\\State\\Messages\\SMS\\Unread";

// Gives the current UTC time as a single 64-bit tick count by shifting the high DWORD up 32 bits
// and OR-ing in the low one. This is the same scale as the stamps the store keeps.
int64_t NowTicks() {
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    return (static_cast<int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// A pane of the test display on the device's stores, with the options of each test.
class HistoryPaneTest : public ::testing::Test {
  protected:
    // Each test starts with both tables empty, one fixed "now", two 480 by 640 surfaces for the
    // pane, and a missed count of zero.
    void SetUp() override {
        m_pim = std::make_unique<hs::server::PhonePimStore>(testdevice::TestDevice::Dir() + "/pim.db");
        ASSERT_TRUE(m_pim->Open());
        // Emptied here because the database file lives in the test device's directory and may
        // still hold rows from an earlier test.
        ASSERT_TRUE(Exec("DELETE FROM sms; DELETE FROM calllog;"));
        // Taken once, so every row a test adds is placed relative to the same instant and ages
        // compare exactly.
        m_now = NowTicks();
        m_back.CreateWithSize(nullptr, 480, 640, FALSE, TRUE, TRUE, 16);
        m_paneBuffer.CreateWithSize(nullptr, 480, 640, FALSE, TRUE, TRUE, 16);
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, kPhoneState, u"Missed Call Count", 0)));
    }
    void TearDown() override {
        // The pane is released first, while the store it loaded from is still open.
        m_pane.reset();
        m_pim.reset();
    }

    // Runs statements on the device's store; one that fails fails the test with SQLite's message.
    bool Exec(const char* sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(m_pim->Db(), sql, nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error != nullptr ? error : sqlite3_errstr(rc));
        }
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }

    // Builds options from the message filter, the call filter and the range (0 for each by
    // default) and creates a new pane that loads from the store. A second call replaces the pane,
    // so each case of a loop starts from a fresh full load. The pane is given the addresses of
    // m_options and both surfaces, so those fields must outlive it.
    void Open(int sms = 0, int calls = 0, int range = 0) {
        m_options = ContactOptions{1, 1, sms, calls, range, 0};
        m_pane = std::make_unique<CHistoryPane>();
        m_pane->Create(nullptr, GetModuleHandleW(nullptr), &m_back, &m_paneBuffer, nullptr, &m_options,
                       nullptr);
        m_pane->SetRect(0, 0, 480, 560);
    }

    // Adds an inbox message from the sender with an empty recipient, unread unless read is set.
    // The ASSERT_NE checks that AddSms returned a nonzero identifier. It then republishes the
    // unread count, so the registry matches the store just as it would after a real arrival.
    void Received(const char16_t* sender, const char16_t* text, int64_t secondsAgo, bool read = false) {
        ASSERT_NE(
            m_pim->AddSms(proto::phone::kSmsInbox, sender, u"", text, m_now - secondsAgo * kSecond, read), 0);
        PublishUnread();
    }
    // Adds a message to the given folder (sent or outbox) with an empty sender, always stored as
    // read, so it never changes the unread count.
    void Sent(int folder, const char16_t* to, const char16_t* text, int64_t secondsAgo) {
        ASSERT_NE(m_pim->AddSms(folder, u"", to, text, m_now - secondsAgo * kSecond, true), 0);
    }
    // The kind sets the flags: only IOM_OUTGOING is outgoing, and every kind except IOM_MISSED is
    // connected and ended. Each call lasts 30 seconds. For example, secondsAgo 500 starts it
    // 5,000,000,000 ticks before m_now and ends it 300,000,000 ticks later.
    void Call(int iom, const char16_t* number, int64_t secondsAgo, const char16_t* name = u"") {
        hs::server::CallLogRecord r;
        r.iom = iom;
        r.outgoing = iom == IOM_OUTGOING;
        r.connected = r.ended = iom != IOM_MISSED;
        r.startTime = m_now - secondsAgo * kSecond;
        r.endTime = r.startTime + 30 * kSecond;
        r.number = number;
        r.name = name;
        ASSERT_TRUE(m_pim->AddCallLog(r));
    }
    // The unread count as the phone keeps it.
    void PublishUnread() {
        EXPECT_TRUE(
            SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, kUnreadKey, u"Count", m_pim->UnreadSmsCount())));
    }
    // Delivers a state message straight to the pane with lParam 0, as a state notification would
    // reach it.
    void Notify(UINT message, WPARAM wParam = 0) { m_pane->OnUserMessage(message, wParam, 0); }

    // Each row as "c NUMBER" or "s TEXT", top first.
    std::vector<std::u16string> Rows() const {
        std::vector<std::u16string> rows;
        for (int i = 0; i < m_pane->GetCount(); ++i) {
            const CHistoryEntry* entry = m_pane->EntryAt(i);
            if (entry->IsCall()) {
                rows.push_back(u"c " + std::u16string(entry->GetNumber()));
            } else {
                const SmsRecord* record = static_cast<const CSmsEntry*>(entry)->GetRecord();
                rows.push_back(u"s " + std::u16string(record->text != nullptr ? record->text : u""));
            }
        }
        return rows;
    }
    const SmsRecord* RecordAt(int index) const {
        return static_cast<const CSmsEntry*>(m_pane->EntryAt(index))->GetRecord();
    }
    // The read flag in the store of each received message, by its text.
    std::vector<std::pair<std::u16string, int>> StoredReadFlags() const {
        CVekVector records(0, 8);
        CSmsStore::GetInstance()->ReadMessages(&records, 0, nullptr, SMS_FOLDER_RECEIVED);
        std::vector<std::pair<std::u16string, int>> flags;
        for (int i = 0; i < records.GetCount(); ++i) {
            auto* record = static_cast<SmsRecord*>(records.GetAt(i));
            flags.emplace_back(record->text, record->read);
            delete record;
        }
        records.RemoveAll();
        std::sort(flags.begin(), flags.end());
        return flags;
    }
    // The read flag of each message row, by its text.
    std::vector<std::pair<std::u16string, int>> RowReadFlags() const {
        std::vector<std::pair<std::u16string, int>> flags;
        for (int i = 0; i < m_pane->GetCount(); ++i) {
            if (m_pane->EntryAt(i)->IsSms()) {
                flags.emplace_back(RecordAt(i)->text, RecordAt(i)->read);
            }
        }
        std::sort(flags.begin(), flags.end());
        return flags;
    }
    DWORD MissedCount() const {
        // Starts at 99, so a failed read yields a value none of the tests expects (they expect 0,
        // 1 or 3).
        DWORD count = 99;
        RegistryGetDWORD(HKEY_CURRENT_USER, kPhoneState, u"Missed Call Count", &count);
        return count;
    }

    std::unique_ptr<hs::server::PhonePimStore> m_pim;
    int64_t m_now = 0;
    ContactOptions m_options = {};
    CVekSurface m_back;
    CVekSurface m_paneBuffer;
    std::unique_ptr<CHistoryPane> m_pane;
};

using RowList = std::vector<std::u16string>;

// A long list in short: its length, where its late rows stand and its last row.
std::string Outline(const RowList& rows) {
    std::string outline = std::to_string(rows.size()) + " rows";
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].find(u"late") != std::u16string::npos || i + 1 == rows.size()) {
            outline += ", " + proto::Utf16ToUtf8(rows[i]) + " at " + std::to_string(i);
        }
    }
    return outline;
}

// The rows are 100, 200, 300, 400 and 500 seconds old, so newest first they alternate kinds:
// outbox, sent, missed call, received, incoming call. The pane is also its own shared list, has
// one item per row, and gives calls and messages different row commands.
TEST_F(HistoryPaneTest, CallsAndMessagesMergeNewestFirstAcrossKinds) {
    Call(IOM_INCOMING, u"111", 500);
    Received(u"Ann", u"r1", 400);
    Call(IOM_MISSED, u"222", 300);
    Sent(proto::phone::kSmsSent, u"333", u"sent", 200);
    Sent(proto::phone::kSmsOutbox, u"444", u"waiting", 100);
    Open();
    EXPECT_EQ(Rows(), (RowList{u"s waiting", u"s sent", u"c 222", u"s r1", u"c 111"}));
    EXPECT_EQ(m_pane->GetSharedList(), static_cast<CVekKineticList*>(m_pane.get()));
    EXPECT_EQ(m_pane->m_items.GetCount(), 5);
    const VekListItem* call = m_pane->GetItem(2);
    const VekListItem* sms = m_pane->GetItem(0);
    EXPECT_EQ(call->command, kHistoryCallRowCommand);
    EXPECT_EQ(sms->command, kHistorySmsRowCommand);
}

// Every case reopens the pane over the same six rows. The sent filter takes both the outbox and
// the sent folder, and turning both kinds off leaves no rows.
TEST_F(HistoryPaneTest, TheOptionsFilterTheRows) {
    Call(IOM_INCOMING, u"in", 600);
    Call(IOM_OUTGOING, u"out", 500);
    Call(IOM_MISSED, u"missed", 400);
    Received(u"Ann", u"received", 300);
    Sent(proto::phone::kSmsSent, u"Bob", u"sent", 200);
    Sent(proto::phone::kSmsOutbox, u"Cy", u"outbox", 100);
    struct Case {
        int sms, calls;
        RowList rows;
    };
    const Case cases[] = {
        {SMS_HISTORY_ALL,
         CALL_HISTORY_ALL,
         {u"s outbox", u"s sent", u"s received", u"c missed", u"c out", u"c in"}},
        {SMS_HISTORY_RECEIVED, CALL_HISTORY_INCOMING, {u"s received", u"c in"}},
        {SMS_HISTORY_SENT, CALL_HISTORY_OUTGOING, {u"s outbox", u"s sent", u"c out"}},
        {SMS_HISTORY_OFF, CALL_HISTORY_MISSED, {u"c missed"}},
        {SMS_HISTORY_ALL, CALL_HISTORY_OFF, {u"s outbox", u"s sent", u"s received"}},
        {SMS_HISTORY_OFF, CALL_HISTORY_OFF, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sms " << c.sms << " calls " << c.calls);
        Open(c.sms, c.calls);
        EXPECT_EQ(Rows(), c.rows);
    }
}

// The calls are 1000 to 1298 seconds old and the messages 100 to 890. Under the hundred-row cap
// the newest hundred are therefore all 80 messages plus the 20 newest calls.
TEST_F(HistoryPaneTest, TheRangeKeepsTheNewestRowsOfBothKindsAndManyRowsShowArrows) {
    // The 230 inserts are wrapped in one transaction, so they are written together rather than one
    // commit each.
    ASSERT_TRUE(Exec("BEGIN"));
    for (int i = 0; i < 150; ++i) {
        Call(IOM_INCOMING, u"c", 1000 + 2 * i);  // every call older than ...
    }
    for (int i = 0; i < 80; ++i) {
        Received(u"Ann", u"m", 100 + 10 * i);  // ... every message but the oldest ten
    }
    ASSERT_TRUE(Exec("COMMIT"));
    Open(SMS_HISTORY_ALL, CALL_HISTORY_ALL, HISTORY_RANGE_100);
    ASSERT_EQ(m_pane->GetCount(), 100);
    int messages = 0;
    for (int i = 0; i < 100; ++i) {
        messages += m_pane->EntryAt(i)->IsSms() ? 1 : 0;
    }
    EXPECT_EQ(messages, 80 - 10 + 10);  // all 80 are newer than the 150 calls' newest ones but ten
    // A hundred rows switch on both the arrows and the scroll bar.
    EXPECT_EQ(m_pane->m_style, static_cast<DWORD>(VLS_ARROWS | VLS_SCROLLBAR));

    struct Cap {
        int range, rows;
    };
    // With no cap all 150 calls and 80 messages show, which is 230 rows. The 200 range stops at
    // 200.
    for (const Cap& c : {Cap{HISTORY_RANGE_ALL, 230}, Cap{HISTORY_RANGE_200, 200}}) {
        Open(SMS_HISTORY_ALL, CALL_HISTORY_ALL, c.range);
        EXPECT_EQ(m_pane->GetCount(), c.rows) << c.range;
    }
}

// Twenty rows leave the style at 0. One more call, loaded incrementally by a phone-status
// notification with wParam 0, raises the count to 21 and sets arrows and scroll bar. So the style
// is worked out again after incremental loads, not only on open.
TEST_F(HistoryPaneTest, TwentyRowsShowNeitherArrowsNorScrollBar) {
    for (int i = 0; i < 20; ++i) {
        Call(IOM_OUTGOING, u"c", 100 + i);
    }
    Open();
    EXPECT_EQ(m_pane->GetCount(), 20);
    EXPECT_EQ(m_pane->m_style, 0u);
    Call(IOM_OUTGOING, u"new", 1);
    Notify(WM_STATE_PHONESTATUS, 0);
    EXPECT_EQ(m_pane->GetCount(), 21);
    EXPECT_EQ(m_pane->m_style, static_cast<DWORD>(VLS_ARROWS | VLS_SCROLLBAR));
}

// With the month range, rows 2 and 3 days old stay and rows 40 and 45 days old are left out, for
// both kinds.
TEST_F(HistoryPaneTest, TheLastMonthLeavesOlderCallsAndMessagesOut) {
    const int64_t day = 24 * 3600;
    Call(IOM_INCOMING, u"recent", 3 * day);
    Call(IOM_INCOMING, u"old", 40 * day);
    Received(u"Ann", u"recent", 2 * day);
    Received(u"Ann", u"old", 45 * day);
    Open(SMS_HISTORY_ALL, CALL_HISTORY_ALL, HISTORY_RANGE_MONTH);
    EXPECT_EQ(Rows(), (RowList{u"s recent", u"c recent"}));
}

// MonthBefore keeps the clock time and the day when the earlier month has that day, and otherwise
// takes that month's last day. So 2009-03-31 becomes 2009-02-28, the leap year 2008-03-30 becomes
// 2008-02-29, 2009-05-31 becomes 2009-04-30, and January goes back to December of the year before.
TEST_F(HistoryPaneTest, OneMonthBackKeepsTheDayOrTakesTheMonthsLastDay) {
    struct Case {
        WORD year, month, day;
        WORD wantYear, wantMonth, wantDay;
    };
    const Case cases[] = {
        {2009, 3, 15, 2009, 2, 15}, {2009, 1, 10, 2008, 12, 10}, {2009, 3, 31, 2009, 2, 28},
        {2008, 3, 30, 2008, 2, 29}, {2009, 5, 31, 2009, 4, 30},
    };
    for (const Case& c : cases) {
        SYSTEMTIME local = {};
        local.wYear = c.year;
        local.wMonth = c.month;
        local.wDay = c.day;
        local.wHour = 13;
        local.wMinute = 7;
        // Takes a local SYSTEMTIME and returns a FILETIME. Converting it back checks that the date
        // moves while 13:07 stays.
        const FILETIME back = CHistoryPane::MonthBefore(&local);
        SYSTEMTIME got = {};
        ASSERT_TRUE(FileTimeToSystemTime(&back, &got));
        EXPECT_EQ(got.wYear, c.wantYear);
        EXPECT_EQ(got.wMonth, c.wantMonth);
        EXPECT_EQ(got.wDay, c.wantDay);
        EXPECT_EQ(got.wHour, 13);
        EXPECT_EQ(got.wMinute, 7);
    }
}

// West of UTC the store's local bound is hours behind the UTC time: a new message must still be found.
TEST_F(HistoryPaneTest, AMessageThatArrivesLaterAppearsAtTheTopUnread) {
    // The first message is stored read. The second arrives unread after the pane opened and must
    // come in by the notification alone.
    Received(u"Ann", u"first", 600, true);
    Open();
    Received(u"Bob", u"second", 300);
    Notify(WM_STATE_UNREADSMS);
    EXPECT_EQ(Rows(), (RowList{u"s second", u"s first"}));
    EXPECT_EQ(RecordAt(0)->read, 0);
    // After the incremental load the selection is on the top row.
    EXPECT_EQ(m_pane->m_selection, 0);
}

TEST_F(HistoryPaneTest, MessagesOfOneTimeAllAppear) {
    Received(u"Ann", u"old", 600, true);
    Open();
    // Two that arrive together, for one notification.
    Received(u"Ann", u"twin 1", 300);
    Received(u"Ann", u"twin 2", 300);
    Notify(WM_STATE_UNREADSMS);
    EXPECT_EQ(m_pane->GetCount(), 3);
    // One more with the newest row's very time, after it was loaded.
    Received(u"Bob", u"twin 3", 300);
    Notify(WM_STATE_UNREADSMS);
    EXPECT_EQ(m_pane->GetCount(), 4);
    RowList rows = Rows();
    // The three rows of one time are sorted before comparing, since the test fixes no order among
    // equal stamps. The older message must still come last.
    std::sort(rows.begin(), rows.begin() + 3);
    EXPECT_EQ(rows, (RowList{u"s twin 1", u"s twin 2", u"s twin 3", u"s old"}));
    // Nothing new: nothing is added twice.
    Notify(WM_STATE_UNREADSMS);
    Notify(WM_STATE_TIME);
    EXPECT_EQ(m_pane->GetCount(), 4);
}

TEST_F(HistoryPaneTest, ANewRowOfAnExistingTimeGoesAboveIt) {
    // The message and the new missed call are both 300 seconds old. The new row goes above the row
    // loaded earlier with the same time.
    Call(IOM_INCOMING, u"111", 400);
    Received(u"Ann", u"message", 300, true);
    Open();
    Call(IOM_MISSED, u"555", 300);
    Notify(WM_STATE_MISSEDCALLS);
    EXPECT_EQ(Rows(), (RowList{u"c 555", u"s message", u"c 111"}));
}

TEST_F(HistoryPaneTest, CallsAppearWhenTheyEndButNotDuringAConnectedCall) {
    Call(IOM_INCOMING, u"old", 600);
    Open();
    Call(IOM_OUTGOING, u"new", 60);
    // With wParam 0x20000000 the notification adds nothing. The same notification with 0 then
    // loads the call.
    Notify(WM_STATE_PHONESTATUS, 0x20000000);
    EXPECT_EQ(Rows(), (RowList{u"c old"}));
    Notify(WM_STATE_PHONESTATUS, 0);
    EXPECT_EQ(Rows(), (RowList{u"c new", u"c old"}));
    // The minute tick does nothing while the window is hidden.
    Call(IOM_OUTGOING, u"newer", 30);
    Notify(WM_STATE_TIME);
    EXPECT_EQ(Rows(), (RowList{u"c new", u"c old"}));
}

TEST_F(HistoryPaneTest, AnIncrementalCallKeepsItsKindOfNumberWithoutAName) {
    Open();
    hs::server::CallLogRecord r;
    r.iom = IOM_INCOMING;
    r.connected = r.ended = true;
    // Stamped one second after the current time, so it is newer than anything the empty pane
    // loaded and comes in only by the notification.
    r.startTime = r.endTime = NowTicks() + kSecond;
    r.number = u"5550123";
    r.nameType = u"w";
    ASSERT_TRUE(m_pim->AddCallLog(r));
    Notify(WM_STATE_MISSEDCALLS);
    ASSERT_EQ(m_pane->GetCount(), 1);
    // The incrementally loaded entry keeps the stored "w". A full load of the same record by a
    // fresh Open gives a null name type instead.
    EXPECT_EQ(std::u16string(static_cast<const CCallLogEntry*>(m_pane->EntryAt(0))->GetNameType()), u"w");
    Open();
    EXPECT_EQ(static_cast<const CCallLogEntry*>(m_pane->EntryAt(0))->GetNameType(), nullptr);
}

TEST_F(HistoryPaneTest, AMessageReadElsewhereLosesItsMark) {
    Received(u"Ann", u"one", 300);
    Received(u"Bob", u"two", 200);
    Open();
    ASSERT_EQ(RecordAt(0)->read, 0);
    ASSERT_EQ(RecordAt(1)->read, 0);
    // The store marks Ann's message read behind the pane's back, and MarkSmsRead reports one row
    // changed. After the unread count is republished, the notification must clear that row's mark,
    // leave "two" unread and keep the order.
    EXPECT_EQ(m_pim->MarkSmsRead(u"Ann"), 1);
    PublishUnread();
    Notify(WM_STATE_UNREADSMS);
    EXPECT_EQ(Rows(), (RowList{u"s two", u"s one"}));
    EXPECT_EQ(RecordAt(0)->read, 0);
    EXPECT_EQ(RecordAt(1)->read, 1);
}

// Mark-all acts only on the kinds the options show. With calls off the missed count stays at 3.
// With messages off both messages stay unread. With everything on both are cleared.
TEST_F(HistoryPaneTest, MarkAllAsReadFollowsTheOptions) {
    struct Case {
        int sms, calls;
        DWORD missedAfter;
        uint32_t unreadAfter;
    };
    const Case cases[] = {
        {SMS_HISTORY_ALL, CALL_HISTORY_ALL, 0, 0},
        {SMS_HISTORY_OFF, CALL_HISTORY_MISSED, 0, 2},  // touches no message
        {SMS_HISTORY_ALL, CALL_HISTORY_OFF, 3, 0},     // still marks the messages read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sms " << c.sms << " calls " << c.calls);
        // Each case recreates the two unread messages and sets the missed count back to 3 before
        // opening.
        ASSERT_TRUE(Exec("DELETE FROM sms"));
        Received(u"Ann", u"one", 300);
        Received(u"Bob", u"two", 200);
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, kPhoneState, u"Missed Call Count", 3)));
        Open(c.sms, c.calls);
        m_pane->OnCommand(kCommandMarkAllAsRead, 0);
        EXPECT_EQ(MissedCount(), c.missedAfter);
        EXPECT_EQ(m_pim->UnreadSmsCount(), c.unreadAfter);
    }
}

TEST_F(HistoryPaneTest, ALoadWhileAnotherPageIsShownLeavesTheMissedCount) {
    Call(IOM_MISSED, u"555", 60);
    EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, kPhoneState, u"Missed Call Count", 1)));
    // Opening and loading alone must not reset the missed count, which stays at 1.
    Open();
    EXPECT_EQ(MissedCount(), 1u);
}

// Newest first, the rows are the message (100 s), the outgoing call to a named contact (200 s),
// the unknown incoming number (300 s) and the withheld missed call (400 s). Reply appears only for
// the message, Add to contacts only for the number without a name, and Call only where there is a
// number.
TEST_F(HistoryPaneTest, TheMenuOffersWhatTheSelectedRowAllows) {
    Call(IOM_MISSED, u"", 400);           // withheld
    Call(IOM_INCOMING, u"5550123", 300);  // unknown caller
    Call(IOM_OUTGOING, u"5550124", 200, u"Adams, Ann");
    Received(u"Ann", u"hi", 100);
    Open();
    struct Case {
        int row;
        std::vector<UINT> commands;
    };
    // A separator is recorded as 0 so it can sit in the expected command lists.
    const UINT separator = 0;
    const Case cases[] = {
        {0,
         {kCommandSmsReply, kCommandCall, kCommandComposeSms, kCommandConversation, kCommandMarkAllAsRead,
          separator}},
        {1, {kCommandCall, kCommandComposeSms, kCommandConversation, kCommandMarkAllAsRead, separator}},
        {2,
         {kCommandAddToContacts, kCommandCall, kCommandComposeSms, kCommandConversation,
          kCommandMarkAllAsRead, separator}},
        // A call without a number has nothing to call back.
        {3, {kCommandComposeSms, kCommandConversation, kCommandMarkAllAsRead, separator}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CVekMenu menu;
        // The menu is attached for one case and detached at the end, so the pane holds no pointer
        // to a menu that goes out of scope.
        m_pane->SetMenu(&menu);
        m_pane->SetSelection(c.row, TRUE);
        m_pane->AddMenuItems();
        std::vector<UINT> commands;
        for (int i = 0; i < menu.GetCount(); ++i) {
            const VekListItem* item = menu.GetItem(i);
            commands.push_back(item->type == VLIT_SEPARATOR ? separator : item->command);
        }
        EXPECT_EQ(commands, c.commands);
        m_pane->SetMenu(nullptr);
    }
    // The withheld call's empty number is shown as "# unavailable".
    EXPECT_EQ(std::u16string(m_pane->EntryAt(3)->GetNumber()), u"# unavailable");
}

TEST_F(HistoryPaneTest, AnEmptyStoreLeavesNoRowsAndNoOptionsLoadNothing) {
    Open();
    EXPECT_EQ(m_pane->GetCount(), 0);
    // A message is added after the empty load. The pane created next, with null options and a null
    // instance, must not load it, either at creation or on a notification.
    Received(u"Ann", u"hi", 0);
    m_pane = std::make_unique<CHistoryPane>();
    m_pane->Create(nullptr, nullptr, &m_back, &m_paneBuffer, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_pane->GetCount(), 0);
    Notify(WM_STATE_UNREADSMS);
    EXPECT_EQ(m_pane->GetCount(), 0);
}

// The newest message goes, as another program may delete it, and the store gives its identifier to the
// next one, stamped earlier than the rows: the history finds it whether or not a notice came between (the
// unread count need not change when one message goes and another comes, so none may come), in either
// side's folders.
TEST_F(HistoryPaneTest, AMessageInTheGoneNewestOnesPlaceShows) {
    struct Case {
        const char* what;
        int folder;
        bool noticeBetween;
    };
    const int inbox = proto::phone::kSmsInbox, sent = proto::phone::kSmsSent;
    const Case cases[] = {
        {"received, a notice between", inbox, true},
        {"received, no notice between", inbox, false},
        {"sent, no notice between", sent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Exec("DELETE FROM sms"));
        const bool received = c.folder == inbox;
        // Puts the name in the sender for the inbox and in the recipient for the sent folder.
        // Every message is stored read, so the unread count never signals a change.
        auto add = [&](const char16_t* who, const char16_t* text, int64_t secondsAgo) {
            return m_pim->AddSms(c.folder, received ? who : u"", received ? u"" : who, text,
                                 m_now - secondsAgo * kSecond, true);
        };
        add(u"Ann", u"old", 300);
        const int64_t newest = add(u"Ann", u"newest", 100);
        Open();
        ASSERT_EQ(Rows(), (RowList{u"s newest", u"s old"}));
        // Deleted directly in SQLite by its subject column, with the pane not told.
        ASSERT_TRUE(Exec("DELETE FROM sms WHERE subject = 'newest'"));
        if (c.noticeBetween) {
            Notify(WM_STATE_UNREADSMS);
        }
        // The case depends on the new message getting the deleted one's identifier. Its stamp of
        // 200 seconds is older than the "newest" row's.
        ASSERT_EQ(add(u"Bob", u"late", 200), newest) << "the store gave the message a place of its own";
        Notify(WM_STATE_UNREADSMS);
        // The row loaded earlier stays, and the newcomer is placed by its time between "newest"
        // and "old".
        EXPECT_EQ(Rows(), (RowList{u"s newest", u"s late", u"s old"}));
    }
}

// A new message costs the pane as much with 20,000 messages in the inbox as with 2,000 (a full list either
// way): the probe, the arrivals and the read marks read no more of a larger folder, nor count it.
TEST_F(HistoryPaneTest, ANewMessageCostsTheSameWhateverTheInboxHolds) {
    // Fills the inbox with read messages older than 100 seconds. With the default options the pane
    // shows 500 rows either way, so both lists are full. Only the arrival's notification is
    // measured, because the trace starts counting when it is constructed.
    auto steps = [&](int held) {
        EXPECT_TRUE(Exec("DELETE FROM sms; BEGIN"));
        for (int i = 0; i < held; ++i) {
            // Inside the transaction. AddSms's result is not checked here, but the row count of
            // 500 is.
            m_pim->AddSms(proto::phone::kSmsInbox, u"Ann", u"", u"held", m_now - (100 + i) * kSecond, true);
        }
        EXPECT_TRUE(Exec("COMMIT"));
        Open();
        EXPECT_EQ(m_pane->GetCount(), 500);
        Received(u"Bob", u"came", 0);
        const PimVmSteps trace;
        Notify(WM_STATE_UNREADSMS);
        EXPECT_EQ(Rows().front(), u"s came");
        return trace.Steps();
    };
    const int64_t small = steps(2000);
    const int64_t large = steps(20000);
    // Allows the larger inbox at most ten percent more steps. For example, 4,000 steps at 2,000
    // messages allow up to 4,400 at 20,000.
    EXPECT_LE(large, small + small / 10) << small << " steps with 2,000 messages";
}

// A row stamped before the newest one (a message late from the network or sent earlier elsewhere, a call
// logged when it ended after a call that began later) shows once it is stored, where its time puts it,
// unless the options leave it out: its kind of call, or the last month.
TEST_F(HistoryPaneTest, ALateRowShowsUnlessTheOptionsLeaveItOut) {
    const int64_t day = 24 * 3600;
    struct Case {
        const char* what;
        int kind;  // a folder, or -1 for a call
        int calls, range;
        int iom;
        int64_t secondsAgo;
        RowList rows;
    };
    const int call = -1, all = CALL_HISTORY_ALL, missed = CALL_HISTORY_MISSED;
    const int inbox = proto::phone::kSmsInbox;
    // clang-format off
    const Case cases[] = {
        {"a received message", inbox, all, HISTORY_RANGE_ALL, 0, 500, {u"s newest", u"s late", u"s oldest"}},
        {"a sent message", proto::phone::kSmsSent, all, HISTORY_RANGE_ALL, 0, 500,
         {u"s newest", u"s late", u"s oldest"}},
        {"a message in the outbox", proto::phone::kSmsOutbox, all, HISTORY_RANGE_100, 0, 500,
         {u"s newest", u"s late", u"s oldest"}},
        {"a message older than every row", inbox, all, HISTORY_RANGE_MONTH, 0, 2 * day,
         {u"s newest", u"s oldest", u"s late"}},
        {"a message older than the month", inbox, all, HISTORY_RANGE_MONTH, 0, 40 * day,
         {u"s newest", u"s oldest"}},
        {"a missed call, missed ones shown", call, missed, HISTORY_RANGE_ALL, IOM_MISSED, 300,
         {u"c newest", u"c late", u"c oldest"}},
        {"an answered call, missed ones shown", call, missed, HISTORY_RANGE_ALL, IOM_INCOMING, 300,
         {u"c newest", u"c oldest"}},
        {"a call older than every row", call, all, HISTORY_RANGE_MONTH, IOM_INCOMING, 2 * day,
         {u"c newest", u"c oldest", u"c late"}},
        {"a call older than the month", call, all, HISTORY_RANGE_MONTH, IOM_INCOMING, 40 * day,
         {u"c newest", u"c oldest"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Exec("DELETE FROM sms; DELETE FROM calllog"));
        if (c.kind == call) {
            Call(IOM_MISSED, u"newest", 100);
            Call(IOM_MISSED, u"oldest", 1000);
            // Messages are off in the call cases, so only the three calls can show.
            Open(SMS_HISTORY_OFF, c.calls, c.range);
            Call(c.iom, u"late", c.secondsAgo);
        } else {
            // The base messages are stored read, so only the late received one can be unread.
            Received(u"Ann", u"newest", 100, true);
            Received(u"Ann", u"oldest", 1000, true);
            Open(SMS_HISTORY_ALL, c.calls, c.range);
            if (c.kind == inbox) {
                Received(u"Bob", u"late", c.secondsAgo);
            } else {
                Sent(c.kind, u"Bob", u"late", c.secondsAgo);
            }
        }
        // Whichever notification comes first; nothing is taken twice by the next.
        for (UINT message : {c.kind == call ? WM_STATE_MISSEDCALLS : WM_STATE_UNREADSMS, WM_STATE_PHONESTATUS,
                             WM_STATE_UNREADSMS}) {
            Notify(message);
            EXPECT_EQ(Rows(), c.rows) << message;
        }
    }
}

// A row stamped before the newest one (a call logged when it ended, after a call that began later; a
// message late from the network, or sent earlier elsewhere) takes the place its time gives it in a full
// list: inside it, at its end (the oldest row going), or beyond it, where it is not shown. Nothing is
// taken twice, and a late message keeps its unread mark.
TEST_F(HistoryPaneTest, ALateRowTakesItsPlaceInAFullList) {
    struct Late {
        char kind;  // 'c' a call, 'r' a received message, 's' a sent one
        int64_t secondsAgo;
    };
    struct Case {
        const char* what;
        std::vector<Late> late;
    };
    // The list holds the hundred rows from 100 to 1090 seconds ago; the one of 1100 seconds is trimmed.
    const Case cases[] = {
        {"a call inside", {{'c', 505}}},
        {"a call at the end", {{'c', 1085}}},
        {"a call beyond", {{'c', 1095}}},
        {"two calls at once", {{'c', 1085}, {'c', 205}}},
        {"a received message inside", {{'r', 505}}},
        {"a received message at the end", {{'r', 1085}}},
        {"a received message beyond", {{'r', 1095}}},
        {"a sent message inside", {{'s', 505}}},
        {"a sent message at the end", {{'s', 1085}}},
        {"a sent message beyond", {{'s', 1095}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Exec("DELETE FROM sms; DELETE FROM calllog; BEGIN"));
        std::vector<std::pair<int64_t, std::u16string>> rows;
        // 101 rows from 100 to 1100 seconds old, with calls at even i and read messages at odd i.
        // The hundred-row cap drops f100, the call at 1100.
        for (int i = 0; i <= 100; ++i) {
            const std::u16string label = u"f" + proto::Utf8ToUtf16(std::to_string(i));
            const int64_t ago = 100 + 10 * i;
            if (i % 2 == 0) {
                Call(IOM_INCOMING, label.c_str(), ago);
                rows.emplace_back(ago, u"c " + label);
            } else {
                Received(u"Ann", label.c_str(), ago, true);
                rows.emplace_back(ago, u"s " + label);
            }
        }
        ASSERT_TRUE(Exec("COMMIT"));
        Open(SMS_HISTORY_ALL, CALL_HISTORY_ALL, HISTORY_RANGE_100);
        ASSERT_EQ(m_pane->GetCount(), 100);
        for (size_t k = 0; k < c.late.size(); ++k) {
            const Late& late = c.late[k];
            // Numbered in order, so "late0" is the first late row of the case, the one that picks
            // the notification below.
            const std::u16string label = u"late" + proto::Utf8ToUtf16(std::to_string(k));
            if (late.kind == 'c') {
                Call(IOM_OUTGOING, label.c_str(), late.secondsAgo);
                rows.emplace_back(late.secondsAgo, u"c " + label);
            } else if (late.kind == 'r') {
                Received(u"Bob", label.c_str(), late.secondsAgo);
                rows.emplace_back(late.secondsAgo, u"s " + label);
            } else {
                Sent(proto::phone::kSmsSent, u"Bob", label.c_str(), late.secondsAgo);
                rows.emplace_back(late.secondsAgo, u"s " + label);
            }
        }
        // Sorting by age puts the newest first, and the first hundred are what the pane should
        // show. For example, a row at 1085 seconds falls between f98 (1080) and f99 (1090), so it
        // becomes the hundredth and f99 drops out. At 1095 it falls after f99 and is not shown.
        // Late ages end in 5, so no pair ties.
        std::sort(rows.begin(), rows.end());
        RowList expected;
        for (size_t i = 0; i < 100; ++i) {
            expected.push_back(rows[i].second);
        }
        // The second round must leave the list exactly as the first one did.
        for (int round = 0; round < 2; ++round) {
            // Calls are brought in by phone-status notifications with wParam 0, and messages by
            // unread notifications.
            Notify(c.late[0].kind == 'c' ? WM_STATE_PHONESTATUS : WM_STATE_UNREADSMS);
            const RowList shown = Rows();
            EXPECT_TRUE(shown == expected)
                << "round " << round << ": " << Outline(shown) << " instead of " << Outline(expected);
        }
        EXPECT_EQ(m_pane->m_selection, 0);
        for (int i = 0; i < m_pane->GetCount(); ++i) {
            if (m_pane->EntryAt(i)->IsSms()) {
                // Only a late received message is unread. Sent ones and the base messages were
                // stored read.
                EXPECT_EQ(RecordAt(i)->read,
                          c.late[0].kind == 'r' && expected[i].rfind(u"s late", 0) == 0 ? 0 : 1)
                    << i;
            }
        }
    }
}

// Two messages of one sender at one time: the one opened, from the history or from the conversation, is
// the one read, in the list and in the store.
TEST_F(HistoryPaneTest, OfTwinMessagesTheOneOpenedIsTheOneRead) {
    CVekSurface back;
    CVekMenu menu;
    // The conversation screen works on CDlgContactBase's shared list. It is set up once here over
    // a local surface and menu and released after all four cases.
    CDlgContactBase::InitShared(nullptr, nullptr, &back, &menu);
    for (bool fromConversation : {false, true}) {
        for (int opened : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << (fromConversation ? "conversation" : "history") << " row " << opened);
            ASSERT_TRUE(Exec("DELETE FROM sms"));
            Received(u"Ann", u"twin one", 300);
            Received(u"Ann", u"twin two", 300);
            Open();
            ASSERT_EQ(m_pane->GetCount(), 2);
            // The text is captured before opening, because the test fixes no order between two
            // messages of the same time.
            const std::u16string text = RecordAt(opened)->text;
            if (fromConversation) {
                CDrawingResources resources;
                // The screen is built from the chosen pane entry and shares the pane's list.
                // Populate must list both of Ann's messages, in the same order as the pane, for
                // the row index to pick the same one.
                resources.SetSharedList(m_pane->GetSharedList());
                CDlgConversation screen(1, nullptr);
                screen.SetFromEntry(m_pane->EntryAt(opened), &m_options, &resources);
                screen.Populate();
                ASSERT_EQ(CDlgContactBase::GetList().GetCount(), 2);
                CDlgContactBase::GetList().SetSelection(opened, TRUE);
                screen.OnCommand(nullptr, CDlgConversation::kSmsRowCommand, 0);
                // The shared list is emptied so the next case's screen starts with no rows.
                CDlgContactBase::GetList().RemoveAllItems();
            } else {
                m_pane->SetSelection(opened, TRUE);
                m_pane->OnCommand(kHistorySmsRowCommand, 0);
            }
            // After the open, the count is republished and the pane notified, so its rows reflect
            // what the store now holds.
            PublishUnread();
            Notify(WM_STATE_UNREADSMS);
            // Only the opened twin is read, in the store and in the pane's rows. The other stays
            // unread in both.
            const std::vector<std::pair<std::u16string, int>> expected = {
                {u"twin one", text == u"twin one" ? 1 : 0}, {u"twin two", text == u"twin two" ? 1 : 0}};
            EXPECT_EQ(StoredReadFlags(), expected);
            EXPECT_EQ(RowReadFlags(), expected);
        }
    }
    CDlgContactBase::ReleaseShared();
}

}  // namespace
