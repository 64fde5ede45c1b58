// The contacts program's SMS store over a device's messages: reading by folder with the count and time
// bounds, the arrivals after a mark, the sent side's recipient, marking read in the store, syncing read
// flags and the counts.
#include <sqlite3.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/data/SmsStore.h"
#include "protocol/PhoneProtocol.h"
#include "server/PhonePimStore.h"
#include "unit/platform/phone/PhoneTestSupport.h"
#include "unit/platform/phone/PimVmSteps.h"

namespace {

constexpr int64_t kBase = 133000000000000000;  // a FILETIME in 2022
constexpr int64_t kSecond = 10000000;

FILETIME At(int64_t ticks) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

class SmsStoreTest : public TempDevice {
  protected:
    void SetUp() override {
        TempDevice::SetUp();
        m_pim = std::make_unique<hs::server::PhonePimStore>(Dir() + "/pim.db");
    }
    void TearDown() override {
        for (int i = 0; i < m_records.GetCount(); ++i) {
            delete static_cast<SmsRecord*>(m_records.GetAt(i));
        }
        m_records.RemoveAll();
        CSmsStore::Destroy();
        m_pim.reset();
        TempDevice::TearDown();
    }
    // A received message; its id in the store.
    int64_t Received(const char16_t* sender, const char16_t* text, int64_t second, bool read = false) {
        const int64_t id =
            m_pim->AddSms(proto::phone::kSmsInbox, sender, u"", text, kBase + second * kSecond, read);
        EXPECT_NE(id, 0);
        return id;
    }
    // Whether the store holds a message as read, straight from its table.
    bool StoredRead(int64_t id) {
        sqlite3* db = nullptr;
        int flags = -1;
        if (sqlite3_open_v2((Dir() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT flags FROM sms WHERE id = ?", -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_int64(st, 1, id);
                if (sqlite3_step(st) == SQLITE_ROW)
                    flags = sqlite3_column_int(st, 0);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        EXPECT_NE(flags, -1) << "no message " << id;
        return flags != -1 && (flags & MSGFLAG_READ) != 0;
    }
    std::vector<std::u16string> Texts() {
        std::vector<std::u16string> texts;
        for (int i = 0; i < m_records.GetCount(); ++i) {
            auto* r = static_cast<SmsRecord*>(m_records.GetAt(i));
            texts.push_back(r->text != nullptr ? r->text : u"(null)");
        }
        return texts;
    }
    SmsRecord* Record(int i) { return static_cast<SmsRecord*>(m_records.GetAt(i)); }
    static std::vector<std::u16string> Texts(std::vector<std::u16string> texts) { return texts; }
    // The texts of the folder's arrivals after the mark, which they move; the records go again.
    std::vector<std::u16string> Arrivals(SmsArrivalMark* mark, int maxCount, BOOL* tooMany = nullptr) {
        CSmsStore::GetInstance()->ReadArrivals(&m_records, mark, maxCount, SMS_FOLDER_RECEIVED, tooMany);
        const std::vector<std::u16string> texts = Texts();
        for (int i = 0; i < m_records.GetCount(); ++i) {
            delete Record(i);
        }
        m_records.RemoveAll();
        return texts;
    }

    std::unique_ptr<hs::server::PhonePimStore> m_pim;
    CVekVector m_records{0, 8};
};

TEST_F(SmsStoreTest, ReceivedMessagesNewestFirstWithinTheBounds) {
    Received(u"Ann", u"first", 10);
    Received(u"Bob", u"second", 20, true);
    Received(u"Ann", u"third", 30);
    CSmsStore* store = CSmsStore::GetInstance();
    EXPECT_EQ(store->ReadMessages(&m_records, 0, nullptr, SMS_FOLDER_RECEIVED), 1);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"third", u"second", u"first"}));
    EXPECT_EQ(std::u16string(Record(0)->name), u"Ann");
    EXPECT_EQ(Record(0)->incoming, 1);
    EXPECT_EQ(Record(0)->read, 0);
    EXPECT_EQ(Record(1)->read, 1);
}

TEST_F(SmsStoreTest, AMaximumOfOneReadsOnlyTheNewest) {
    Received(u"Ann", u"first", 10);
    Received(u"Ann", u"newest", 30);
    CSmsStore::GetInstance()->ReadMessages(&m_records, 1, nullptr, SMS_FOLDER_RECEIVED);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"newest"}));
}

// The device's zone, east and west of UTC, so that local and UTC times differ either way.
struct Zone {
    const char* name;
    int bias;  // minutes, UTC = local + bias
};

void PrintTo(const Zone& zone, std::ostream* out) {
    *out << zone.name;
}

class SmsStoreZoneTest : public SmsStoreTest, public ::testing::WithParamInterface<Zone> {
  protected:
    void SetUp() override {
        SmsStoreTest::SetUp();
        WriteFile("device.conf", "tz_bias=" + std::to_string(GetParam().bias) + "\n");
        FILETIME utc = At(kBase), local = {};
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        ASSERT_NE(CompareFileTime(&utc, &local), 0) << "the device's zone is UTC";
    }
};

TEST_P(SmsStoreZoneTest, TheSinceTimeIsLocalAndExcludesItsOwnMessage) {
    Received(u"Ann", u"old", 10);
    Received(u"Ann", u"new", 30);
    FILETIME newest = At(kBase + 30 * kSecond), local = {};
    FileTimeToLocalFileTime(&newest, &local);
    CSmsStore::GetInstance()->ReadMessages(&m_records, 0, &local, SMS_FOLDER_RECEIVED);
    EXPECT_TRUE(Texts().empty());
    FILETIME older = At(kBase + 20 * kSecond), olderLocal = {};
    FileTimeToLocalFileTime(&older, &olderLocal);
    CSmsStore::GetInstance()->ReadMessages(&m_records, 0, &olderLocal, SMS_FOLDER_RECEIVED);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"new"}));
}

INSTANTIATE_TEST_SUITE_P(Zones, SmsStoreZoneTest, ::testing::Values(Zone{"East", -120}, Zone{"West", 300}),
                         [](const ::testing::TestParamInfo<Zone>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SmsStoreTest, SentMessagesNameTheirRecipientAndAreRead) {
    m_pim->AddSms(proto::phone::kSmsSent, u"", u"+1 (425) 555-0100", u"on my way", kBase, false);
    m_pim->AddSms(proto::phone::kSmsOutbox, u"", u"", u"no recipient", kBase + kSecond, false);
    CSmsStore* store = CSmsStore::GetInstance();
    store->ReadMessages(&m_records, 0, nullptr, SMS_FOLDER_SENT);
    store->ReadMessages(&m_records, 0, nullptr, SMS_FOLDER_OUTGOING);
    ASSERT_EQ(m_records.GetCount(), 2);
    EXPECT_EQ(std::u16string(Record(0)->name), u"+1 (425) 555-0100");
    EXPECT_EQ(Record(0)->incoming, 0);
    EXPECT_EQ(Record(0)->read, 1);
    EXPECT_EQ(Record(1)->name, nullptr);
    DWORD sent = 0, received = 7;
    store->GetSentCount(&sent);
    store->GetReceivedCount(&received);
    EXPECT_EQ(sent, 2u);
    EXPECT_EQ(received, 0u);
}

TEST_F(SmsStoreTest, MarkingReadChangesTheStoreAndSyncTakesReadFlagsFromIt) {
    // Three senders at one time: Bob's lies between the others whichever way the store orders them.
    const int64_t anns = Received(u"Ann", u"a", 10);
    const int64_t bobs = Received(u"Bob", u"b", 10);
    const int64_t cids = Received(u"Cid", u"c", 10);
    const int64_t newest = Received(u"Ann", u"d", 20);
    CSmsStore* store = CSmsStore::GetInstance();
    store->ReadMessages(&m_records, 0, nullptr, SMS_FOLDER_RECEIVED);
    ASSERT_EQ(m_records.GetCount(), 4);
    // Same time, other senders: only Bob's is marked.
    SmsRecord* bob = nullptr;
    for (int i = 0; i < m_records.GetCount(); ++i) {
        if (std::u16string(Record(i)->name) == u"Bob") {
            bob = Record(i);
        }
    }
    ASSERT_NE(bob, nullptr);
    (void)store->MarkRead(bob);
    EXPECT_EQ(bob->read, 1);
    EXPECT_TRUE(StoredRead(bobs));
    EXPECT_FALSE(StoredRead(anns)) << "Ann's message of the same time was marked";
    EXPECT_FALSE(StoredRead(cids)) << "Cid's message of the same time was marked";
    EXPECT_FALSE(StoredRead(newest));
    EXPECT_EQ(m_pim->UnreadSmsCount(), 3u);

    // Elsewhere the newest unread is read: a sync marks the matching record and writes nothing.
    (void)store->MarkUnreadAsRead(1);
    EXPECT_EQ(m_pim->UnreadSmsCount(), 2u);
    EXPECT_EQ(Record(0)->read, 0);
    (void)store->SyncReadFlags(&m_records);
    EXPECT_EQ(Record(0)->read, 1) << "the newest, read in the store, is read in the list";
    int unread = 0;
    for (int i = 0; i < m_records.GetCount(); ++i) {
        unread += Record(i)->read ? 0 : 1;
    }
    EXPECT_EQ(unread, 2);
    EXPECT_EQ(m_pim->UnreadSmsCount(), 2u) << "the sync wrote to the store";
    CVekVector empty(0, 8);
    EXPECT_EQ(store->SyncReadFlags(&empty), 0);
}

// Two messages of one sender at one time are still two messages: marking or syncing one leaves the other.
TEST_F(SmsStoreTest, TwinsOfOneSenderAndTimeAreEachMarkedAndSyncedByThemselves) {
    Received(u"Ann", u"twin one", 10);
    Received(u"Ann", u"twin two", 10);
    CSmsStore* store = CSmsStore::GetInstance();
    store->ReadMessages(&m_records, 0, nullptr, SMS_FOLDER_RECEIVED);
    ASSERT_EQ(m_records.GetCount(), 2);
    // The later one in the store's order: a mark by time and sender alone would take the other.
    const std::u16string opened = Record(1)->text;
    (void)store->MarkRead(Record(1));
    EXPECT_EQ(Record(1)->read, 1);
    CVekVector stored(0, 4);
    store->ReadMessages(&stored, 0, nullptr, SMS_FOLDER_RECEIVED);
    ASSERT_EQ(stored.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* record = static_cast<SmsRecord*>(stored.GetAt(i));
        EXPECT_EQ(record->read, std::u16string(record->text) == opened ? 1 : 0) << i;
        delete record;
    }
    stored.RemoveAll();
    // The other twin comes first in the records: the sync still marks the opened one's record only.
    Record(0)->read = 0;
    Record(1)->read = 0;
    (void)store->SyncReadFlags(&m_records);
    EXPECT_EQ(Record(0)->read, 0);
    EXPECT_EQ(Record(1)->read, 1);
}

// A received message keeps the number it came from beside its sender's name, a sent one its recipient's.
TEST_F(SmsStoreTest, RecordsCarryTheNumberBesideTheName) {
    m_pim->AddSms(proto::phone::kSmsInbox, u"Able, Ann", u"", u"from her work", kBase, true, u"4255550111");
    m_pim->AddSms(proto::phone::kSmsInbox, u"Able, Ann", u"", u"no number kept", kBase - kSecond, true);
    m_pim->AddSms(proto::phone::kSmsSent, u"", u"+14255550100", u"to her", kBase, true);
    CSmsStore* store = CSmsStore::GetInstance();
    store->ReadMessages(&m_records, 0, nullptr, SMS_FOLDER_RECEIVED);
    store->ReadMessages(&m_records, 0, nullptr, SMS_FOLDER_SENT);
    ASSERT_EQ(m_records.GetCount(), 3);
    EXPECT_EQ(std::u16string(Record(0)->number), u"4255550111");
    EXPECT_EQ(Record(1)->number, nullptr);
    EXPECT_EQ(std::u16string(Record(2)->number), u"+14255550100");
    SmsRecord copy;
    copy.CopyFrom(*Record(0));
    EXPECT_EQ(std::u16string(copy.number), u"4255550111");
}

// What a folder took after a mark, in the order taken: a message stamped before the others too.
TEST_F(SmsStoreTest, ArrivalsAreTheMessagesTakenAfterAMarkWhateverTheirTimes) {
    Received(u"Ann", u"one", 100);
    Received(u"Ann", u"two", 200);
    CSmsStore* store = CSmsStore::GetInstance();
    SmsArrivalMark marked = {};
    store->MarkArrivals(&marked, SMS_FOLDER_RECEIVED);
    ASSERT_NE(marked.size, 0u);
    Received(u"Bob", u"late", 50);
    Received(u"Cid", u"newest", 300);
    SmsArrivalMark past = marked;
    ASSERT_EQ(Arrivals(&past, 0), Texts({u"late", u"newest"}));
    const SmsArrivalMark none = {};
    struct Case {
        const char* what;
        SmsArrivalMark mark;
        int maxCount;
        std::vector<std::u16string> texts;
        BOOL tooMany;
    };
    const Case cases[] = {
        {"two came", marked, 0, {u"late", u"newest"}, FALSE},
        {"within the most asked for", marked, 2, {u"late", u"newest"}, FALSE},
        {"more came than asked for", marked, 1, {}, TRUE},
        {"nothing came", past, 0, {}, FALSE},
        {"the folder held none when marked", none, 0, {u"one", u"two", u"late", u"newest"}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmsArrivalMark mark = c.mark;
        BOOL tooMany = !c.tooMany;
        EXPECT_EQ(Arrivals(&mark, c.maxCount, &tooMany), c.texts);
        EXPECT_EQ(tooMany, c.tooMany);
        // The mark went past what came, taken or not: from it nothing more comes.
        EXPECT_EQ(Arrivals(&mark, 0), Texts({}));
    }
}

// The arrivals after a mark whatever went before them, the marked message too (the store then gives the
// next message its place), and whatever count the store keeps for the folder: no message is hidden, and
// none is read twice.
TEST_F(SmsStoreTest, ArrivalsNeedNeitherTheMarkedMessageNorARightCount) {
    const char* const damages[] = {
        "",
        "UPDATE sms_counts SET count = -1 WHERE folder = 0",
        "UPDATE sms_counts SET count = 2147483648 WHERE folder = 0",
        "UPDATE sms_counts SET count = 1 WHERE folder = 0",
        "UPDATE sms_counts SET count = 0 WHERE folder = 0",
        "UPDATE sms_counts SET count = 'many' WHERE folder = 0",
        "DELETE FROM sms_counts WHERE folder = 0",
    };
    CSmsStore* store = CSmsStore::GetInstance();
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        ASSERT_EQ(sqlite3_exec(m_pim->Db(), "DELETE FROM sms", nullptr, nullptr, nullptr), SQLITE_OK);
        for (int i = 0; i < 6; ++i) {
            Received(u"Ann", u"held", 100 + i);
        }
        const int64_t newest = Received(u"Ann", u"marked", 200);
        SmsArrivalMark mark = {};
        store->MarkArrivals(&mark, SMS_FOLDER_RECEIVED);
        const std::string gone = "DELETE FROM sms WHERE id IN (" + std::to_string(newest) + ", " +
                                 std::to_string(newest - 1) + ")";
        ASSERT_EQ(sqlite3_exec(m_pim->Db(), gone.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(Arrivals(&mark, 10), Texts({}));
        Received(u"Bob", u"came", 50);
        Received(u"Cid", u"came too", 300);
        ASSERT_EQ(sqlite3_exec(m_pim->Db(), damage, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(Arrivals(&mark, 10), Texts({u"came", u"came too"}));
        EXPECT_EQ(Arrivals(&mark, 10), Texts({}));
    }
}

// A mark holds while its identifier names the message marked: once that message went, and perhaps gave its
// identifier to one that came since, what came is not known from the mark. The reading says so, appends
// nothing and marks the last message, from which the next reading goes on.
TEST_F(SmsStoreTest, AMarkWhoseMessageWentOrGaveItsIdentifierAwayDoesNotHold) {
    struct Case {
        const char* what;
        const char* change;
        const char16_t* comes;  // a message that comes after the change, or none
        BOOL holds;
    };
    const Case cases[] = {
        {"nothing changed", "", nullptr, TRUE},
        {"the marked message read", "UPDATE sms SET flags = flags | 1 WHERE subject = 'marked'", nullptr,
         TRUE},
        {"the marked message gone", "DELETE FROM sms WHERE subject = 'marked'", nullptr, FALSE},
        {"its identifier taken", "DELETE FROM sms WHERE subject = 'marked'", u"in its place", FALSE},
        {"the same time and sender, another text", "DELETE FROM sms WHERE subject = 'marked'", u"marked too",
         FALSE},
    };
    CSmsStore* store = CSmsStore::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(sqlite3_exec(m_pim->Db(), "DELETE FROM sms", nullptr, nullptr, nullptr), SQLITE_OK);
        Received(u"Ann", u"held", 100);
        const int64_t marked = Received(u"Ann", u"marked", 200);
        SmsArrivalMark mark = {};
        store->MarkArrivals(&mark, SMS_FOLDER_RECEIVED);
        ASSERT_EQ(sqlite3_exec(m_pim->Db(), c.change, nullptr, nullptr, nullptr), SQLITE_OK);
        if (c.comes != nullptr) {
            ASSERT_EQ(Received(u"Ann", c.comes, 200), marked)
                << "the store gave the message a place of its own";
        }
        EXPECT_EQ(store->MarkHolds(mark, SMS_FOLDER_RECEIVED), c.holds);
        BOOL unlisted = c.holds;
        EXPECT_EQ(Arrivals(&mark, 0, &unlisted), Texts({}));
        EXPECT_EQ(unlisted, !c.holds);
        EXPECT_TRUE(store->MarkHolds(mark, SMS_FOLDER_RECEIVED));
        Received(u"Bob", u"next", 50);
        EXPECT_EQ(Arrivals(&mark, 0), Texts({u"next"}));
    }
}

// Reading one arrival costs the same in a folder of 200 messages and of 20,200: the folder is not counted.
// Cost is what SQLite steps through, so the test does not lean on the machine's speed.
TEST_F(SmsStoreTest, ReadingAnArrivalCostsTheSameInAFolderOfAnySize) {
    CSmsStore* store = CSmsStore::GetInstance();
    auto steps = [&](int held) {
        EXPECT_EQ(sqlite3_exec(m_pim->Db(), "DELETE FROM sms; BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        for (int i = 0; i < held; ++i) {
            m_pim->AddSms(proto::phone::kSmsInbox, u"Ann", u"", u"held", kBase + i, true);
        }
        EXPECT_EQ(sqlite3_exec(m_pim->Db(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        SmsArrivalMark mark = {};
        store->MarkArrivals(&mark, SMS_FOLDER_RECEIVED);
        Received(u"Bob", u"came", 50);
        const PimVmSteps trace;
        EXPECT_EQ(Arrivals(&mark, 500), Texts({u"came"}));
        return trace.Steps();
    };
    const int64_t small = steps(200);
    const int64_t large = steps(20200);
    EXPECT_LE(large, small + 200) << small << " steps with 200 messages";
}

TEST_F(SmsStoreTest, RecordsCopyTheirTexts) {
    SmsRecord a;
    a.name = CVekString::Instance()->Duplicate(u"Ann");
    a.text = CVekString::Instance()->Duplicate(u"hi");
    a.incoming = 1;
    a.read = 0;
    SmsRecord b;
    b.CopyFrom(a);
    a.Free();
    EXPECT_EQ(std::u16string(b.name), u"Ann");
    EXPECT_EQ(std::u16string(b.text), u"hi");
    EXPECT_EQ(b.incoming, 1);
    EXPECT_EQ(b.read, 0);
    EXPECT_EQ(a.name, nullptr);
}

}  // namespace
