// Contact pictures kept apart from the rows that lookups walk: what the phone's caller identification
// reads does not grow with the pictures the contacts hold, a stored picture is known by its size and its
// change without reading it, a pim.db from before has its pictures moved over once, and a deleted
// contact leaves no picture behind. Costs are counted in bytes read from the files, never timed.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "PhoneContactEdits.h"
#include "PhonePimStore.h"
#include "PhoneTestSupport.h"
#include "PimReadCounter.h"
#include "PoomFixture.h"
#include "platform/Platform.h"
#include "protocol/PimDatabaseFile.h"

namespace {

std::vector<uint8_t> Picture(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

class ContactStreamsTest : public PoomFixture {
  protected:
    CEOID AddContact(const std::u16string& first, const std::u16string& mobile) {
        return PoomFixture::AddContact(first.c_str(), u"Streams", mobile.c_str());
    }
    void SetPicture(CEOID oid, const std::vector<uint8_t>& bytes) {
        IItem* item = ItemOf(oid);
        IStream* stream = nullptr;
        ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ | GENERIC_WRITE, &stream), S_OK);
        ULARGE_INTEGER size = {};
        size.QuadPart = bytes.size();
        ASSERT_EQ(stream->SetSize(size), S_OK);
        ULONG written = 0;
        ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
        ASSERT_EQ(stream->Commit(0), S_OK);
        stream->Release();
        ASSERT_EQ(item->Save(), S_OK);
        item->Release();
    }
    // The stored picture's size and change as its stream tells them; the stream is read no further.
    STATSTG StatOf(CEOID oid) {
        STATSTG stat = {};
        IItem* item = ItemOf(oid);
        IStream* stream = nullptr;
        EXPECT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream), S_OK);
        EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
        stream->Release();
        item->Release();
        return stat;
    }
    std::vector<uint8_t> ReadPicture(CEOID oid) {
        IItem* item = ItemOf(oid);
        IStream* stream = nullptr;
        EXPECT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream), S_OK);
        std::vector<uint8_t> bytes;
        uint8_t chunk[70000];
        ULONG got = 0;
        do {
            got = 0;
            if (FAILED(stream->Read(chunk, sizeof chunk, &got)))
                break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        } while (got == sizeof chunk);
        stream->Release();
        item->Release();
        return bytes;
    }
    int64_t Count(const char* sql) {
        sqlite3* db = nullptr;
        int64_t n = -1;
        sqlite3_open_v2((Dir() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
    // What the phone reads of pim.db to identify one caller, on a connection of its own (nothing cached).
    uint64_t IdentifyCost(const std::u16string& number, uint32_t expectedOid) {
        hs::server::PhonePimStore pim(Dir() + "/pim.db");
        EXPECT_TRUE(pim.Open());
        m_reads.Clear();
        EXPECT_EQ(pim.Identify(number).oid, expectedOid) << std::string(number.begin(), number.end());
        return m_reads.Bytes();
    }

    PimReadCounter m_reads;
};

std::u16string Mobile(int i) {
    std::string digits = "+1 425 555 " + std::to_string(3000 + i);
    return std::u16string(digits.begin(), digits.end());
}

TEST_F(ContactStreamsTest, ACallersLookupReadsTheSameWithCameraPicturesAsWithNone) {
    LogOn();
    std::vector<CEOID> oids;
    for (int i = 0; i < 32; ++i)
        oids.push_back(AddContact(u"C" + std::u16string(1, char16_t(u'a' + i % 26)) + Mobile(i), Mobile(i)));
    // Whoever calls: a contact early in file-as order, one without a picture late in it, one with a
    // picture, and a number no contact has.
    struct Caller {
        const char* who;
        std::u16string number;
        uint32_t oid;
    };
    const Caller callers[] = {
        {"first contact", Mobile(0), oids[0]},
        {"last contact, no picture", Mobile(31), oids[31]},
        {"contact with a picture", Mobile(14), oids[14]},
        {"unknown number", u"+1 206 555 0199", 0},
    };
    std::vector<uint64_t> without;
    for (const Caller& c : callers)
        without.push_back(IdentifyCost(c.number, c.oid));

    for (int i = 0; i < 16; ++i)
        SetPicture(oids[static_cast<size_t>(i)], Picture(300000, static_cast<uint8_t>(i)));
    for (size_t i = 0; i < std::size(callers); ++i) {
        SCOPED_TRACE(callers[i].who);
        EXPECT_EQ(IdentifyCost(callers[i].number, callers[i].oid), without[i]);
    }
}

TEST_F(ContactStreamsTest, AStoredPictureIsKnownBySizeAndChangeWithoutReadingIt) {
    LogOn();
    const CEOID oid = AddContact(u"Pictured", Mobile(1));
    // Larger than the connection's page cache, so that a read of it shows in what the files give.
    const std::vector<uint8_t> first = Picture(3000000, 1), second = Picture(3000000, 2);
    SetPicture(oid, first);
    m_reads.Clear();
    const STATSTG before = StatOf(oid);
    EXPECT_LT(m_reads.Bytes(), 64u * 1024) << "the stream's size and change read the picture";
    EXPECT_EQ(before.cbSize.QuadPart, first.size());
    EXPECT_EQ(ReadPicture(oid), first);

    // Written again at the same size: the change tells it, and the stream reads the new bytes.
    SetPicture(oid, second);
    const STATSTG after = StatOf(oid);
    EXPECT_EQ(after.cbSize.QuadPart, second.size());
    const auto changed = [](const STATSTG& s) {
        return uint64_t(s.mtime.dwHighDateTime) << 32 | s.mtime.dwLowDateTime;
    };
    EXPECT_GT(changed(after), changed(before));
    EXPECT_EQ(ReadPicture(oid), second);

    // A stream opened on the version before reads none of the version after.
    IItem* item = ItemOf(oid);
    IStream* stale = nullptr;
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stale), S_OK);
    SetPicture(oid, first);
    uint8_t some[16] = {};
    ULONG got = 0;
    EXPECT_TRUE(FAILED(stale->Read(some, sizeof some, &got)));
    EXPECT_EQ(got, 0u);
    stale->Release();
    item->Release();
}

TEST_F(ContactStreamsTest, APimDbFromBeforeHasItsPicturesMovedOnceAndKeepsThem) {
    const std::vector<uint8_t> picture = Picture(250000, 7);
    {
        // The layout a device made before kept: the picture inline among the other properties.
        sqlite3* old = nullptr;
        ASSERT_EQ(sqlite3_open((Dir() + "/pim.db").c_str(), &old), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(old,
                         "PRAGMA journal_mode=WAL;"
                         "CREATE TABLE contacts(oid INTEGER PRIMARY KEY, file_as TEXT NOT NULL DEFAULT '');"
                         "CREATE INDEX contacts_by_file_as ON contacts(file_as COLLATE NOCASE, oid);"
                         "CREATE TABLE contact_props(oid INTEGER NOT NULL, prop INTEGER NOT NULL, value,"
                         " PRIMARY KEY(oid, prop)) WITHOUT ROWID;"
                         "INSERT INTO contacts VALUES (65537, 'Able, Ann'), (65538, 'Bell, Bo');"
                         "INSERT INTO contact_props VALUES (65537, 973471775, 'Ann'),"
                         " (65537, 974913567, '+1 425 555 0100'), (65538, 973471775, 'Bo');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(old, "INSERT INTO contact_props VALUES (65537, ?, ?)", -1, &st, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int64(st, 1, PIMPR_PICTURE);
        sqlite3_bind_blob(st, 2, picture.data(), static_cast<int>(picture.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(old);
    }
    // The phone opens it first (caller identification), then a program.
    {
        hs::server::PhonePimStore pim(Dir() + "/pim.db");
        EXPECT_EQ(pim.Identify(u"4255550100").oid, 65537u);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM contact_props WHERE typeof(value) = 'blob'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM contact_props"), 3);
    const int64_t changed = Count("SELECT changed FROM contact_streams WHERE oid = 65537");
    LogOn();
    EXPECT_EQ(ReadPicture(65537), picture);
    EXPECT_EQ(ReadPicture(65538), std::vector<uint8_t>());
    IContact* ann = nullptr;
    ASSERT_EQ(m_items->Item(1, &ann), S_OK);
    BSTR mobile = nullptr;
    ann->get_MobileTelephoneNumber(&mobile);
    EXPECT_EQ(FromBstr(mobile), u"+1 425 555 0100");
    ann->Release();

    // Opened again, nothing moves twice.
    LogOff();
    hs::phone::PimDatabase::CloseForTesting();
    LogOn();
    EXPECT_EQ(ReadPicture(65537), picture);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM contact_streams"), 1);
    EXPECT_EQ(Count("SELECT changed FROM contact_streams WHERE oid = 65537"), changed);
}

TEST_F(ContactStreamsTest, ADeletedContactLeavesNoPictureBehind) {
    LogOn();
    const CEOID byProgram = AddContact(u"Deleted", Mobile(2));
    const CEOID byHandset = AddContact(u"Removed", Mobile(3));
    const CEOID kept = AddContact(u"Kept", Mobile(4));
    for (CEOID oid : {byProgram, byHandset, kept})
        SetPicture(oid, Picture(5000, static_cast<uint8_t>(oid)));
    IItem* item = ItemOf(byProgram);
    IContact* contact = nullptr;
    ASSERT_EQ(item->QueryInterface(IID_IContact, reinterpret_cast<void**>(&contact)), S_OK);
    EXPECT_EQ(contact->Delete(), S_OK);
    contact->Release();
    item->Release();

    hs::server::PhonePimStore pim(Dir() + "/pim.db");
    hs::server::PhoneContactEdits edits(pim, [](uint32_t, uint32_t) {});
    std::string message;
    const std::string oid = std::to_string(byHandset);
    EXPECT_EQ(edits.Run({u"delete", std::u16string(oid.begin(), oid.end())}, &message), 0u) << message;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM contact_streams"), 1);
    EXPECT_EQ(Count(("SELECT COUNT(*) FROM contact_streams WHERE oid = " + std::to_string(kept)).c_str()), 1);
}

}  // namespace
