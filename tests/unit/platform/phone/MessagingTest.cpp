// The SMS store read the way the contacts program reads it: the store table, the "SMS" store, a folder
// by its store property, its contents sorted newest first or in the order stored, recipients, marking
// read, counts (also damaged ones), and a database from before the sender's number.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PhonePimStore.h"
#include "PhoneTestSupport.h"
#include "platform/Platform.h"
#include "protocol/PhoneProtocol.h"
#include "protocol/Protocol.h"

namespace {

// SetUp opens a fresh pim.db in the temporary device directory and then logs on. TearDown logs off
// and releases the session first, uninitializes MAPI, and drops the store last.
class MessagingTest : public TempDevice {
  protected:
    void SetUp() override {
        TempDevice::SetUp();
        m_pim = std::make_unique<hs::server::PhonePimStore>(Dir() + "/pim.db");
        ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
        ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &m_session), S_OK);
    }
    void TearDown() override {
        if (m_session) {
            m_session->Logoff(0, 0, 0);
            m_session->Release();
        }
        MAPIUninitialize();
        m_pim.reset();
        TempDevice::TearDown();
    }
    // Walks the stores table one row at a time and opens the store whose display name is SMS,
    // returning null when none is listed. The loop ends on a failed query or an empty row set and
    // frees that set too.
    IMsgStore* OpenSmsStore() {
        IMAPITable* stores = nullptr;
        EXPECT_EQ(m_session->GetMsgStoresTable(0, &stores), S_OK);
        SizedSPropTagArray(2, columns) = {2, {PR_DISPLAY_NAME, PR_ENTRYID}};
        stores->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
        IMsgStore* store = nullptr;
        for (;;) {
            LPSRowSet rows = nullptr;
            if (stores->QueryRows(1, 0, &rows) != S_OK || rows->cRows == 0) {
                FreeProws(rows);
                break;
            }
            if (std::u16string(rows->aRow[0].lpProps[0].Value.lpszW) == u"SMS") {
                const SBinary& id = rows->aRow[0].lpProps[1].Value.bin;
                m_session->OpenMsgStore(0, id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, 0, &store);
            }
            FreeProws(rows);
        }
        stores->Release();
        return store;
    }
    // prop names a store property that holds a folder's entry id, such as the inbox's. The folder
    // is opened from that id and must come back typed as a folder.
    IMAPIFolder* OpenFolder(IMsgStore* store, ULONG prop) {
        SizedSPropTagArray(1, tags) = {1, {prop}};
        ULONG count = 0;
        LPSPropValue values = nullptr;
        EXPECT_EQ(store->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), MAPI_UNICODE, &count, &values),
                  S_OK);
        IUnknown* folder = nullptr;
        ULONG type = 0;
        EXPECT_EQ(
            store->OpenEntry(values[0].Value.bin.cb, reinterpret_cast<LPENTRYID>(values[0].Value.bin.lpb),
                             nullptr, 0, &type, &folder),
            S_OK);
        EXPECT_EQ(type, static_cast<ULONG>(MAPI_FOLDER));
        MAPIFreeBuffer(values);
        return static_cast<IMAPIFolder*>(folder);
    }
    struct Row {
        std::u16string sender, subject;
        int64_t time;
        LONG flags;
        std::vector<uint8_t> entry;
    };
    // Reads every row sorted by delivery time, newest first. A sender column that comes back as an
    // error property, as it does for sent messages and drafts, reads as <missing>.
    std::vector<Row> Contents(IMAPIFolder* folder) {
        IMAPITable* table = nullptr;
        EXPECT_EQ(folder->GetContentsTable(0, &table), S_OK);
        SizedSPropTagArray(5, columns) = {
            5, {PR_ENTRYID, PR_SENDER_NAME, PR_SUBJECT, PR_MESSAGE_DELIVERY_TIME, PR_MESSAGE_FLAGS}};
        table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
        SizedSSortOrderSet(1, sort) = {1, 0, 0, {{PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND}}};
        EXPECT_EQ(table->SortTable(reinterpret_cast<LPSSortOrderSet>(&sort), 0), S_OK);
        std::vector<Row> out;
        LPSRowSet rows = nullptr;
        while (table->QueryRows(1, 0, &rows) == S_OK && rows->cRows == 1) {
            const SPropValue* p = rows->aRow[0].lpProps;
            Row r;
            r.entry.assign(p[0].Value.bin.lpb, p[0].Value.bin.lpb + p[0].Value.bin.cb);
            r.sender = PROP_TYPE(p[1].ulPropTag) == PT_ERROR ? u"<missing>" : p[1].Value.lpszW;
            r.subject = p[2].Value.lpszW;
            // The delivery time is rebuilt from the two FILETIME halves. A stored time of 1002
            // comes back as high 0, low 1002.
            r.time = (int64_t(p[3].Value.ft.dwHighDateTime) << 32) | p[3].Value.ft.dwLowDateTime;
            r.flags = p[4].Value.l;
            out.push_back(r);
            FreeProws(rows);
            rows = nullptr;
        }
        FreeProws(rows);
        table->Release();
        return out;
    }
    // Asks for tag beside PR_ENTRYID and returns the second value read as a LONG; the tests use it
    // for folder counts.
    LONG Count(IMAPIFolder* folder, ULONG tag) {
        SizedSPropTagArray(2, tags) = {2, {PR_ENTRYID, tag}};
        ULONG count = 0;
        LPSPropValue values = nullptr;
        folder->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, &values);
        LONG n = values[1].Value.l;
        MAPIFreeBuffer(values);
        return n;
    }

    // The subjects and sender numbers of up to count rows from the table's current row, in its order, as
    // "subject number" ("subject -" without a number).
    static std::vector<std::u16string> Subjects(IMAPITable* table, LONG count) {
        std::vector<std::u16string> out;
        LPSRowSet rows = nullptr;
        // The indexes assume the table's default columns, with the subject third. The number
        // counts only when a sixth column carries PR_SENDER_EMAIL_ADDRESS itself, so an error
        // value there reads as '-'. Each read moves the current row on by the rows returned.
        if (table->QueryRows(count, 0, &rows) == S_OK) {
            for (ULONG i = 0; i < rows->cRows; ++i) {
                const SPropValue* p = rows->aRow[i].lpProps;
                const bool number = rows->aRow[i].cValues > 5 && p[5].ulPropTag == PR_SENDER_EMAIL_ADDRESS;
                out.push_back(std::u16string(p[2].Value.lpszW) + u" " + (number ? p[5].Value.lpszW : u"-"));
            }
        }
        FreeProws(rows);
        return out;
    }

    std::unique_ptr<hs::server::PhonePimStore> m_pim;
    IMAPISession* m_session = nullptr;
};

// Unsorted, a folder lists its messages in the order the store took them, whatever their times, with the
// number each came from beside its sender's name; a seek goes from either end or the current row and
// stops at the ends, also far into a large folder.
TEST_F(MessagingTest, AnUnsortedFolderIsInTheOrderStoredAndSeeksFromEitherEnd) {
    // All 3000 inserts share one transaction. Times fall as i grows, so only an unsorted table
    // keeps m0 first.
    sqlite3_exec(m_pim->Db(), "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 3000; ++i) {
        const std::u16string text = u"m" + proto::Utf8ToUtf16(std::to_string(i));
        // Even messages carry a number, +1555000 followed by i (for example +15550001500 for i =
        // 1500); odd ones have none and read as '-'.
        const std::u16string number = i % 2 == 0 ? u"+1555000" + proto::Utf8ToUtf16(std::to_string(i)) : u"";
        ASSERT_NE(m_pim->AddSms(proto::phone::kSmsInbox, u"Able, Ann", u"", text, 100000 - i, false, number),
                  0);
    }
    sqlite3_exec(m_pim->Db(), "COMMIT", nullptr, nullptr, nullptr);
    IMsgStore* store = OpenSmsStore();
    IMAPIFolder* inbox = OpenFolder(store, PR_CE_IPM_INBOX_ENTRYID);
    IMAPITable* table = nullptr;
    ASSERT_EQ(inbox->GetContentsTable(0, &table), S_OK);
    using Texts = std::vector<std::u16string>;
    // Reading two rows leaves the current row at 2.
    EXPECT_EQ(Subjects(table, 2), (Texts{u"m0 +15550000", u"m1 -"}));
    struct Seek {
        BOOKMARK origin;
        LONG rows;
        LONG sought;
        Texts next;
    };
    // Traced: -3 from the end reaches row 2997, and three reads reach the end. Row 1500 after one
    // read is 1501, so +10 gives 1511. -5000 from 1512 stops at row 0 and reports the -1512
    // actually moved. +5 from the end moves 0 and reads nothing. Row 2998 leaves the last two.
    const Seek seeks[] = {
        {BOOKMARK_END, -3, -3, {u"m2997 -", u"m2998 +15550002998", u"m2999 -"}},
        {BOOKMARK_BEGINNING, 1500, 1500, {u"m1500 +15550001500"}},
        {BOOKMARK_CURRENT, 10, 10, {u"m1511 -"}},
        {BOOKMARK_CURRENT, -5000, -1512, {u"m0 +15550000"}},
        {BOOKMARK_END, 5, 0, {}},
        {BOOKMARK_BEGINNING, 2998, 2998, {u"m2998 +15550002998", u"m2999 -"}},
    };
    for (const Seek& seek : seeks) {
        SCOPED_TRACE(testing::Message() << "origin " << seek.origin << " by " << seek.rows);
        LONG sought = 99;
        ASSERT_EQ(table->SeekRow(seek.origin, seek.rows, &sought), S_OK);
        EXPECT_EQ(sought, seek.sought);
        // At least one row is asked for, so an empty expectation proves the seek left nothing to
        // read.
        EXPECT_EQ(Subjects(table, std::max<LONG>(1, static_cast<LONG>(seek.next.size()))), seek.next);
    }
    table->Release();
    inbox->Release();
    store->Release();
}

// A folder's table restricted to the messages the store took after one keeps those alone, in either order
// of the store's, by time, by a seek from the end and in its count, also once that message went; any
// other restriction is refused and changes nothing, and no restriction gives every message again.
TEST_F(MessagingTest, ARestrictedFolderKeepsTheMessagesTakenAfterOne) {
    for (int i = 0; i < 10; ++i) {
        const std::u16string text = u"m" + proto::Utf8ToUtf16(std::to_string(i));
        // Times 1000 - i % 3 repeat as 1000, 999, 998, and a sent message follows each inbox one,
        // so the inbox ids are not consecutive.
        ASSERT_NE(m_pim->AddSms(proto::phone::kSmsInbox, u"Able, Ann", u"", text, 1000 - (i % 3), false), 0);
        ASSERT_NE(m_pim->AddSms(proto::phone::kSmsSent, u"", u"5550100", u"sent", 2000, true), 0);
    }
    IMsgStore* store = OpenSmsStore();
    IMAPIFolder* inbox = OpenFolder(store, PR_CE_IPM_INBOX_ENTRYID);
    std::vector<uint8_t> m4;
    // The entry id of m4 is taken from a table read, the way a client would get it.
    for (const Row& row : Contents(inbox))
        if (row.subject == u"m4")
            m4 = row.entry;
    ASSERT_FALSE(m4.empty());
    using Texts = std::vector<std::u16string>;
    // A restriction that compares with an entry identifier.
    struct After {
        SPropValue value = {};
        SRestriction restriction = {};
        HRESULT hr = S_OK;  // what the table answers to it
        // The value points into entry, so entry must outlive the restriction. Copying is deleted
        // because restriction points at this object's own value.
        After(std::vector<uint8_t>* entry, ULONG relop = RELOP_GT, ULONG tag = PR_ENTRYID,
              HRESULT answer = S_OK)
            : hr(answer) {
            value.ulPropTag = PR_ENTRYID;
            value.Value.bin.cb = static_cast<ULONG>(entry->size());
            value.Value.bin.lpb = entry->data();
            restriction.rt = RES_PROPERTY;
            restriction.res.resProperty = {relop, tag, &value};
        }
        After(const After&) = delete;
        LPSRestriction Get() { return &restriction; }
    };
    // Sorts the table, then reads up to 20 rows; the expected lists show the sort puts the current
    // row back at the first.
    auto sorted = [](IMAPITable* table, ULONG tag, ULONG order) {
        SizedSSortOrderSet(1, sort) = {1, 0, 0, {{tag, order}}};
        EXPECT_EQ(table->SortTable(reinterpret_cast<LPSSortOrderSet>(&sort), 0), S_OK);
        return Subjects(table, 20);
    };
    // The second round deletes m4 first, and its id must still work as a boundary.
    for (bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "m4 gone" : "m4 there");
        if (gone) {
            ASSERT_EQ(
                sqlite3_exec(m_pim->Db(), "DELETE FROM sms WHERE subject = 'm4'", nullptr, nullptr, nullptr),
                SQLITE_OK);
        }
        IMAPITable* table = nullptr;
        ASSERT_EQ(inbox->GetContentsTable(0, &table), S_OK);
        // Each round starts from a new, unrestricted table in stored order; the sent messages sit
        // in their own folder.
        EXPECT_EQ(Subjects(table, 2), (Texts{u"m0 -", u"m1 -"}));
        After afterM4(&m4);
        ASSERT_EQ(table->Restrict(afterM4.Get(), 0), S_OK);
        EXPECT_EQ(Subjects(table, 20), (Texts{u"m5 -", u"m6 -", u"m7 -", u"m8 -", u"m9 -"}));
        ULONG count = 0;
        EXPECT_EQ(table->GetRowCount(0, &count), S_OK);
        EXPECT_EQ(count, 5u);
        // Two rows back from the end of the five kept gives m8 and m9, and the read stops there.
        EXPECT_EQ(table->SeekRow(BOOKMARK_END, -2, nullptr), S_OK);
        EXPECT_EQ(Subjects(table, 5), (Texts{u"m8 -", u"m9 -"}));
        EXPECT_EQ(sorted(table, PR_ENTRYID, TABLE_SORT_DESCEND),
                  (Texts{u"m9 -", u"m8 -", u"m7 -", u"m6 -", u"m5 -"}));
        // By time descending: m9 and m6 at 1000, m7 at 999, m8 and m5 at 998. Within equal times
        // the later-stored message comes first.
        EXPECT_EQ(sorted(table, PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND),
                  (Texts{u"m9 -", u"m6 -", u"m7 -", u"m8 -", u"m5 -"}));
        EXPECT_EQ(sorted(table, PR_ENTRYID, TABLE_SORT_ASCEND),
                  (Texts{u"m5 -", u"m6 -", u"m7 -", u"m8 -", u"m9 -"}));
        std::vector<uint8_t> folderEntry = {0, 0, 0, 0, 'F', 0, 0, 0, 0, 0, 0, 0, 0};
        std::vector<uint8_t> shortEntry(m4.begin(), m4.end() - 1);
        // Only greater-than on PR_ENTRYID is accepted. Other operators or columns are too complex,
        // and the folderEntry bytes or m4's id cut one byte short are invalid. Each refusal must
        // leave the earlier restriction and the current sort as they were.
        After refused[] = {
            After(&m4, RELOP_GE, PR_ENTRYID, MAPI_E_TOO_COMPLEX),
            After(&m4, RELOP_GT, PR_SUBJECT, MAPI_E_TOO_COMPLEX),
            After(&folderEntry, RELOP_GT, PR_ENTRYID, MAPI_E_INVALID_PARAMETER),
            After(&shortEntry, RELOP_GT, PR_ENTRYID, MAPI_E_INVALID_PARAMETER),
        };
        for (After& restriction : refused) {
            EXPECT_EQ(table->Restrict(restriction.Get(), 0), restriction.hr);
            EXPECT_EQ(sorted(table, PR_ENTRYID, TABLE_SORT_ASCEND),
                      (Texts{u"m5 -", u"m6 -", u"m7 -", u"m8 -", u"m9 -"}));
        }
        // Clearing the restriction brings back every message (9 once m4 is gone) and returns the
        // current row to the first.
        ASSERT_EQ(table->Restrict(nullptr, 0), S_OK);
        EXPECT_EQ(table->GetRowCount(0, &count), S_OK);
        EXPECT_EQ(count, gone ? 9u : 10u);
        EXPECT_EQ(Subjects(table, 3), (Texts{u"m0 -", u"m1 -", u"m2 -"}));
        table->Release();
    }
    // Tables of other things take no restriction.
    IMAPITable* stores = nullptr;
    ASSERT_EQ(m_session->GetMsgStoresTable(0, &stores), S_OK);
    After afterM4(&m4);
    // The stores table refuses a restriction but accepts clearing one.
    EXPECT_EQ(stores->Restrict(afterM4.Get(), 0), MAPI_E_TOO_COMPLEX);
    EXPECT_EQ(stores->Restrict(nullptr, 0), S_OK);
    stores->Release();
    inbox->Release();
    store->Release();
}

// By any other column than the time and the entry identifier, a folder keeps the store's order.
TEST_F(MessagingTest, SortedByAnotherColumnAFolderKeepsTheOrderStored) {
    // All three messages share time 5, so only the stored order can separate them.
    for (const char16_t* text : {u"b", u"c", u"a"})
        ASSERT_NE(m_pim->AddSms(proto::phone::kSmsInbox, u"Able, Ann", u"", text, 5, false), 0);
    IMsgStore* store = OpenSmsStore();
    IMAPIFolder* inbox = OpenFolder(store, PR_CE_IPM_INBOX_ENTRYID);
    IMAPITable* table = nullptr;
    ASSERT_EQ(inbox->GetContentsTable(0, &table), S_OK);
    SizedSSortOrderSet(1, sort) = {1, 0, 0, {{PR_SUBJECT, TABLE_SORT_DESCEND}}};
    ASSERT_EQ(table->SortTable(reinterpret_cast<LPSSortOrderSet>(&sort), 0), S_OK);
    // The descending sort by subject is accepted but has no effect: b, c, a, as stored.
    EXPECT_EQ(Subjects(table, 5), (std::vector<std::u16string>{u"b -", u"c -", u"a -"}));
    table->Release();
    inbox->Release();
    store->Release();
}

// A pim.db made before the store kept the sender's number gets its column: its messages read as before,
// without a number, and new ones keep theirs.
TEST_F(MessagingTest, ADatabaseFromBeforeTheSenderNumberTakesIt) {
    // Every holder of the database lets go before its files are removed: the session, the store,
    // and the shared connection that CloseForTesting closes.
    m_session->Logoff(0, 0, 0);
    m_session->Release();
    m_session = nullptr;
    m_pim.reset();
    hs::phone::PimDatabase::CloseForTesting();
    // The -wal and -shm files are removed too, so nothing of the fresh database carries into the
    // old one.
    for (const char* file : {"pim.db", "pim.db-wal", "pim.db-shm"}) {
        std::filesystem::remove(Dir() + "/" + file);
    }
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open((Dir() + "/pim.db").c_str(), &old), SQLITE_OK);
    // The old schema has the sms table with no column for the sender's number.
    ASSERT_EQ(sqlite3_exec(old,
                           "CREATE TABLE sms(id INTEGER PRIMARY KEY, folder INTEGER NOT NULL, sender TEXT, "
                           "recipient TEXT, subject TEXT, delivery_time INTEGER NOT NULL, flags INTEGER NOT "
                           "NULL DEFAULT 0);"
                           "INSERT INTO sms(folder, sender, subject, delivery_time) VALUES (0, 'Able, Ann', "
                           "'old', 5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(old);
    // Logging on and reopening the store must cope with the old table; the new message is then
    // added with a number.
    ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &m_session), S_OK);
    m_pim = std::make_unique<hs::server::PhonePimStore>(Dir() + "/pim.db");
    ASSERT_NE(m_pim->AddSms(proto::phone::kSmsInbox, u"Able, Ann", u"", u"new", 6, false, u"+15550100"), 0);
    IMsgStore* store = OpenSmsStore();
    IMAPIFolder* inbox = OpenFolder(store, PR_CE_IPM_INBOX_ENTRYID);
    IMAPITable* table = nullptr;
    ASSERT_EQ(inbox->GetContentsTable(0, &table), S_OK);
    // In stored order, the old message comes first without a number, then the new one with it.
    EXPECT_EQ(Subjects(table, 5), (std::vector<std::u16string>{u"old -", u"new +15550100"}));
    table->Release();
    inbox->Release();
    store->Release();
}

TEST_F(MessagingTest, ReceivedMessagesComeNewestFirstWithTheirTextUnchanged) {
    // Quotes, commas, apostrophes, Greek and Japanese text and a character outside the 16-bit
    // range must all come back unchanged.
    const std::u16string texts[] = {u"first", u"Quotes \"here\", commas, 'apostrophes'",
                                    u"Ελληνικά 日本語 😀"};
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(m_pim->AddSms(proto::phone::kSmsInbox, u"Able, Ann", u"", texts[i], 1000 + i, false), 0);
    IMsgStore* store = OpenSmsStore();
    ASSERT_NE(store, nullptr);
    IMAPIFolder* inbox = OpenFolder(store, PR_CE_IPM_INBOX_ENTRYID);
    auto rows = Contents(inbox);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].subject, texts[2 - i]);
        // Newest first, so row 0 is the third message, with time 1002.
        EXPECT_EQ(rows[i].time, 1002 - i);
        EXPECT_EQ(rows[i].sender, u"Able, Ann");
        EXPECT_EQ(rows[i].flags & MSGFLAG_READ, 0);
    }
    EXPECT_EQ(Count(inbox, PR_CONTENT_COUNT), 3);
    EXPECT_EQ(Count(inbox, PR_CONTENT_UNREAD), 3);

    // Marking the newest read, as the contacts program does: open with modify access, set the flag.
    IUnknown* object = nullptr;
    ULONG type = 0;
    // Modify access is what lets SetProps below change the flags.
    ASSERT_EQ(store->OpenEntry(static_cast<ULONG>(rows[0].entry.size()),
                               reinterpret_cast<LPENTRYID>(rows[0].entry.data()), nullptr, MAPI_MODIFY, &type,
                               &object),
              S_OK);
    auto* message = static_cast<IMessage*>(object);
    // PR_ENTRYID goes along with its value left zeroed, and only the read flag is added to the old
    // flags.
    SPropValue props[2] = {};
    props[0].ulPropTag = PR_ENTRYID;
    props[1].ulPropTag = PR_MESSAGE_FLAGS;
    props[1].Value.l = rows[0].flags | MSGFLAG_READ;
    EXPECT_EQ(message->SetProps(2, props, nullptr), S_OK);
    message->Release();
    // The change reaches both the folder's unread count and the store's own count.
    EXPECT_EQ(Count(inbox, PR_CONTENT_UNREAD), 2);
    EXPECT_EQ(m_pim->UnreadSmsCount(), 2u);
    EXPECT_EQ(Contents(inbox)[0].flags & MSGFLAG_READ, MSGFLAG_READ);

    // Without modify access the flag cannot change.
    ASSERT_EQ(store->OpenEntry(static_cast<ULONG>(rows[1].entry.size()),
                               reinterpret_cast<LPENTRYID>(rows[1].entry.data()), nullptr, 0, &type, &object),
              S_OK);
    message = static_cast<IMessage*>(object);
    EXPECT_EQ(message->SetProps(2, props, nullptr), MAPI_E_NO_ACCESS);
    message->Release();
    inbox->Release();
    store->Release();
}

TEST_F(MessagingTest, SentMessagesNameTheirRecipientInTheSecondColumn) {
    // The return of AddSms is not checked here; the single-row checks below show that both
    // messages went in.
    m_pim->AddSms(proto::phone::kSmsSent, u"", u"+1 (425) 555-0100", u"on my way", 500, true);
    m_pim->AddSms(proto::phone::kSmsOutbox, u"", u"", u"draft without recipient", 600, true);
    IMsgStore* store = OpenSmsStore();
    // The outbox message is reached through the drafts folder property.
    for (ULONG folderProp : {ULONG(PR_IPM_SENTMAIL_ENTRYID), ULONG(PR_CE_IPM_DRAFTS_ENTRYID)}) {
        IMAPIFolder* folder = OpenFolder(store, folderProp);
        auto rows = Contents(folder);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].sender, u"<missing>");
        IUnknown* object = nullptr;
        ULONG type = 0;
        ASSERT_EQ(
            store->OpenEntry(static_cast<ULONG>(rows[0].entry.size()),
                             reinterpret_cast<LPENTRYID>(rows[0].entry.data()), nullptr, 0, &type, &object),
            S_OK);
        auto* message = static_cast<IMessage*>(object);
        IMAPITable* recipients = nullptr;
        ASSERT_EQ(message->GetRecipientTable(0, &recipients), S_OK);
        LPSRowSet set = nullptr;
        ASSERT_EQ(recipients->QueryRows(10, 0, &set), S_OK);
        // The second column of the recipient table holds the number as given, punctuation
        // included. A draft with an empty recipient has no recipient row at all.
        if (folderProp == PR_IPM_SENTMAIL_ENTRYID) {
            ASSERT_EQ(set->cRows, 1u);
            EXPECT_EQ(std::u16string(set->aRow[0].lpProps[1].Value.lpszW), u"+1 (425) 555-0100");
        } else {
            EXPECT_EQ(set->cRows, 0u);
        }
        FreeProws(set);
        recipients->Release();
        message->Release();
        folder->Release();
    }
    store->Release();
}

TEST_F(MessagingTest, LargeFoldersCountInFull) {
    sqlite3* db = m_pim->Db();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // 40000 rows go in one transaction, and the folder count must report all of them.
    for (int i = 0; i < 40000; ++i)
        m_pim->AddSms(proto::phone::kSmsSent, u"", u"1", u"x", i, true);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    IMsgStore* store = OpenSmsStore();
    IMAPIFolder* sent = OpenFolder(store, PR_IPM_SENTMAIL_ENTRYID);
    EXPECT_EQ(Count(sent, PR_CONTENT_COUNT), 40000);
    sent->Release();
    store->Release();
}

// A folder's count is kept as messages come, go and move between folders, by any writer of the database.
TEST_F(MessagingTest, FolderCountsFollowTheMessages) {
    for (int i = 0; i < 3; ++i)
        m_pim->AddSms(proto::phone::kSmsInbox, u"Able, Ann", u"", u"in", 10 + i, true);
    m_pim->AddSms(proto::phone::kSmsOutbox, u"", u"5550100", u"waiting", 20, true);
    IMsgStore* store = OpenSmsStore();
    IMAPIFolder* inbox = OpenFolder(store, PR_CE_IPM_INBOX_ENTRYID);
    IMAPIFolder* outbox = OpenFolder(store, PR_CE_IPM_DRAFTS_ENTRYID);
    IMAPIFolder* sent = OpenFolder(store, PR_IPM_SENTMAIL_ENTRYID);
    struct Step {
        const char* sql;
        LONG inbox, outbox, sent;
    };
    // The expected counts show the folder numbers: 0 inbox, 1 outbox, 2 sent. Each step writes to
    // the table directly with SQL, so the counts must follow writes made outside PhonePimStore.
    // The first step checks the counts as added: 3, 1, 0.
    const Step steps[] = {
        {"", 3, 1, 0},
        {"UPDATE sms SET folder = 2 WHERE folder = 1", 3, 0, 1},
        {"UPDATE sms SET flags = 0 WHERE folder = 0", 3, 0, 1},
        {"DELETE FROM sms WHERE id = (SELECT MIN(id) FROM sms WHERE folder = 0)", 2, 0, 1},
        {"DELETE FROM sms", 0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sql);
        ASSERT_EQ(sqlite3_exec(m_pim->Db(), step.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(Count(inbox, PR_CONTENT_COUNT), step.inbox);
        EXPECT_EQ(Count(outbox, PR_CONTENT_COUNT), step.outbox);
        EXPECT_EQ(Count(sent, PR_CONTENT_COUNT), step.sent);
    }
    for (IMAPIFolder* folder : {inbox, outbox, sent})
        folder->Release();
    store->Release();
}

// A folder's stored count as a damaged store or another program may leave it, against 33 messages whose
// ids run from 1 to 36 (three went).
struct DamagedCount {
    const char* name;
    const char* sql;
    bool impossible;  // no folder with those ids could hold that count
};

// Lets gtest show a parameter by its name instead of a dump of its bytes.
void PrintTo(const DamagedCount& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedCountTest : public MessagingTest, public ::testing::WithParamInterface<DamagedCount> {
  protected:
    // 36 messages added, ids 10 to 12 deleted: 36 - 3 = 33.
    static constexpr size_t kMessages = 33;

    void SetUp() override {
        MessagingTest::SetUp();
        // The inserts and the deletion share one transaction; the deletion leaves a gap of three
        // in the ids 1 to 36.
        sqlite3_exec(m_pim->Db(), "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < 36; ++i) {
            const std::u16string text = u"m" + proto::Utf8ToUtf16(std::to_string(i));
            ASSERT_NE(m_pim->AddSms(proto::phone::kSmsInbox, u"Able, Ann", u"", text, 1000 + i, false), 0);
        }
        sqlite3_exec(m_pim->Db(), "DELETE FROM sms WHERE id BETWEEN 10 AND 12; COMMIT", nullptr, nullptr,
                     nullptr);
    }

    struct Walk {
        size_t newestFirst = 0;  // rows of the walk by time
        size_t stored = 0;       // rows of the walk in the order stored
        std::u16string last;     // the last stored, sought from the end
        ULONG rowCount = 0;
        LONG contentCount = 0;
    };

    // How the contacts program reads a folder: its count, its rows newest first, the order stored to its
    // end, and a table's count and seek.
    Walk WalkInbox() {
        IMsgStore* store = OpenSmsStore();
        IMAPIFolder* inbox = OpenFolder(store, PR_CE_IPM_INBOX_ENTRYID);
        Walk walk;
        walk.contentCount = Count(inbox, PR_CONTENT_COUNT);
        walk.newestFirst = Contents(inbox).size();
        IMAPITable* table = nullptr;
        EXPECT_EQ(inbox->GetContentsTable(0, &table), S_OK);
        // Reads eight rows at a time until a read returns none, counting every row in stored
        // order.
        for (std::vector<std::u16string> rows; !(rows = Subjects(table, 8)).empty();)
            walk.stored += rows.size();
        table->Release();
        // A fresh table, so the row count and the seek from the end start on an unread table.
        EXPECT_EQ(inbox->GetContentsTable(0, &table), S_OK);
        table->GetRowCount(0, &walk.rowCount);
        table->SeekRow(BOOKMARK_END, -1, nullptr);
        const std::vector<std::u16string> last = Subjects(table, 1);
        walk.last = last.empty() ? u"" : last[0];
        table->Release();
        inbox->Release();
        store->Release();
        return walk;
    }

    // The statements the client runs on pim.db while it does the work.
    static int StatementsOf(const std::function<void()>& work) {
        int statements = 0;
        sqlite3* db = hs::phone::PimDatabase::Get()->Db();
        // With SQLITE_TRACE_STMT the callback runs once as each statement starts and adds one to
        // the counter.
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void* counter, void*, void*) {
                ++*static_cast<int*>(counter);
                return 0;
            },
            &statements);
        work();
        // Tracing stops before statements goes out of scope; left on, the callback would write
        // through a pointer to a dead local.
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        return statements;
    }
    int StatementsOfAWalk(Walk* walk) {
        return StatementsOf([&] { *walk = WalkInbox(); });
    }

    int64_t StoredCount() {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_pim->Db(), "SELECT count FROM sms_counts WHERE folder = 0", -1, &st, nullptr);
        // Returns -1 when the folder has no row. A text count such as 'many' reads as 0 through
        // sqlite3_column_int64.
        const int64_t count = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return count;
    }
};

// Every message is there, whatever the count said, in either order and by a seek from the end; the folder
// and its tables count them, the stored count is put right, and the walk costs about what it costs with
// the right count. A walk that does not end is ended after a bound in a child process, and fails there.
TEST_P(DamagedCountTest, HidesNoMessageAndEndsItsWalk) {
    Walk good;
    // The walk with the intact count is the yardstick, both for the number of statements and for
    // the 33 rows.
    const int goodStatements = StatementsOfAWalk(&good);
    ASSERT_EQ(good.newestFirst, kMessages);
    ASSERT_EQ(sqlite3_exec(m_pim->Db(), GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // The threadsafe style runs the child as a fresh run of this test up to ASSERT_EXIT, setup and
    // damage included. alarm(20) kills a child whose walk loops, which fails as a wrong exit
    // instead of hanging the suite.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EXIT(
        {
            alarm(20);
            WalkInbox();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "the walk did not end";
    Walk damaged;
    const int statements = StatementsOfAWalk(&damaged);
    EXPECT_EQ(damaged.newestFirst, kMessages);
    EXPECT_EQ(damaged.stored, kMessages);
    EXPECT_EQ(damaged.last, u"m35 -");
    EXPECT_EQ(damaged.rowCount, kMessages);
    // The walk must also rewrite the stored count to 33.
    EXPECT_EQ(StoredCount(), static_cast<int64_t>(kMessages));
    EXPECT_EQ(WalkInbox().contentCount, LONG(kMessages));
    // Counted again and put right once: three statements more.
    EXPECT_LE(statements, goodStatements + 3) << goodStatements << " with the right count";
}

// A count that no folder with those ids could hold is counted again and stored right at the first look at
// the folder, before any walk could find it out; one that could be right is taken as stored, and the look
// reads no message.
TEST_P(DamagedCountTest, AnImpossibleCountIsPutRightAtTheFirstLook) {
    ASSERT_EQ(sqlite3_exec(m_pim->Db(), GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK);
    const int64_t stored = StoredCount();
    IMsgStore* store = OpenSmsStore();
    IMAPIFolder* inbox = OpenFolder(store, PR_CE_IPM_INBOX_ENTRYID);
    LONG count = 0;
    const int statements = StatementsOf([&] { count = Count(inbox, PR_CONTENT_COUNT); });
    // MinusOne, MinusFive, TwoTo31, TwoTo63, Zero, NotANumber and Missing must be recounted and
    // stored as 33 by this first Count. BelowTheRows (2), AboveTheRowsWithinTheirIds (35) and
    // Right (33) are returned as stored by a single statement.
    if (GetParam().impossible) {
        EXPECT_EQ(count, LONG(kMessages));
        EXPECT_EQ(StoredCount(), static_cast<int64_t>(kMessages));
    } else {
        EXPECT_EQ(count, stored);
        EXPECT_EQ(statements, 1);
    }
    inbox->Release();
    store->Release();
}

// 2147483648 fits SQLite's 64-bit integer but not a LONG. 9223372036854775808 exceeds the 64-bit
// range, so SQLite stores it as a real.
INSTANTIATE_TEST_SUITE_P(
    Counts, DamagedCountTest,
    ::testing::Values(
        DamagedCount{"MinusOne", "UPDATE sms_counts SET count = -1 WHERE folder = 0", true},
        DamagedCount{"MinusFive", "UPDATE sms_counts SET count = -5 WHERE folder = 0", true},
        DamagedCount{"TwoTo31", "UPDATE sms_counts SET count = 2147483648 WHERE folder = 0", true},
        DamagedCount{"TwoTo63", "UPDATE sms_counts SET count = 9223372036854775808 WHERE folder = 0", true},
        DamagedCount{"BelowTheRows", "UPDATE sms_counts SET count = 2 WHERE folder = 0", false},
        DamagedCount{"Zero", "UPDATE sms_counts SET count = 0 WHERE folder = 0", true},
        DamagedCount{"AboveTheRowsWithinTheirIds", "UPDATE sms_counts SET count = 35 WHERE folder = 0",
                     false},
        DamagedCount{"NotANumber", "UPDATE sms_counts SET count = 'many' WHERE folder = 0", true},
        DamagedCount{"Missing", "DELETE FROM sms_counts WHERE folder = 0", true},
        DamagedCount{"Right", "UPDATE sms_counts SET count = 33 WHERE folder = 0", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every handle on the database is dropped and its side files removed, then pim.db is overwritten
// with 2048 bytes that are not a database.
TEST_F(MessagingTest, ACorruptDatabaseRefusesTheLogon) {
    m_session->Release();
    m_session = nullptr;
    m_pim.reset();
    hs::phone::PimDatabase::CloseForTesting();
    std::filesystem::remove(Dir() + "/pim.db-wal");
    std::filesystem::remove(Dir() + "/pim.db-shm");
    WriteFile("pim.db", std::string(2048, '\x5a'));
    IMAPISession* session = nullptr;
    // The logon fails and leaves the session null, and the file is left byte for byte as written.
    EXPECT_NE(MAPILogonEx(0, nullptr, nullptr, 0, &session), S_OK);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(ReadFile("pim.db"), std::string(2048, '\x5a'));
}

}  // namespace
