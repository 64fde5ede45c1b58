#include <string>
#include <vector>

#include "PhoneContactEdits.h"
#include "PhonePimStore.h"
#include "PhoneTestSupport.h"
#include "PimVmSteps.h"
#include "PoomFixture.h"
#include "platform/Platform.h"

namespace {

using PoomTest = PoomFixture;

// Logging on to an empty directory creates pim.db there, and the new folder starts with no
// contacts; count starts at -1 so a call that writes nothing fails the check.
TEST_F(PoomTest, LogonCreatesAMissingDatabase) {
    LogOn();
    EXPECT_TRUE(std::filesystem::exists(Dir() + "/pim.db"));
    int count = -1;
    EXPECT_EQ(m_items->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

// The file is over 4 KB of text, not a database. Logon must fail with E_FAIL, hand out no contacts
// folder, and leave the file byte for byte as written rather than replace it with a new database.
TEST_F(PoomTest, CorruptDatabaseFailsLogonAndIsLeftAlone) {
    std::string garbage(4096, 'x');
    garbage.replace(0, 20, "not a database, sorry");
    WriteFile("pim.db", garbage);
    EXPECT_EQ(m_app->Logon(0), E_FAIL);
    IFolder* folder = nullptr;
    EXPECT_NE(m_app->GetDefaultFolder(olFolderContacts, &folder), S_OK);
    EXPECT_EQ(folder, nullptr);
    EXPECT_EQ(ReadFile("pim.db"), garbage);
}

// Identifiers avoid 0, 1 and 0xFFFFFFFF, grow with each add, and keep growing after a delete: with
// b deleted, the next contact gets an id above b, and b no longer resolves to an item.
TEST_F(PoomTest, ObjectIdentifiersAreRealStableAndNeverReused) {
    LogOn();
    CEOID a = AddContact(u"Ann", u"Able");
    CEOID b = AddContact(u"Bob", u"Baker");
    for (CEOID oid : {a, b}) {
        EXPECT_NE(oid, 0u);
        EXPECT_NE(oid, 1u);
        EXPECT_NE(oid, 0xFFFFFFFFu);
    }
    EXPECT_GT(b, a);
    IItem* item = ItemOf(b);
    EXPECT_EQ(item->Delete(), S_OK);
    item->Release();
    CEOID c = AddContact(u"Cy", u"Cole");
    EXPECT_GT(c, b);
    IContact* again = nullptr;
    EXPECT_NE(m_app->GetItemFromOid(b, &again), S_OK);
}

// Order compares FileAs without case: a case-sensitive compare would put "Baker" and "Zulu" ahead
// of "adams" and "young". A contact with no first name files as its last name alone, with no
// comma.
TEST_F(PoomTest, ItemsAreInFileAsOrderWithoutRegardToCase) {
    LogOn();
    AddContact(u"zed", u"young");
    CEOID adams = AddContact(u"Amy", u"adams");
    AddContact(u"Carl", u"Baker");
    AddContact(nullptr, u"Zulu");
    EXPECT_EQ(FileAsAt(1), u"adams, Amy");
    EXPECT_EQ(FileAsAt(2), u"Baker, Carl");
    EXPECT_EQ(FileAsAt(3), u"young, zed");
    EXPECT_EQ(FileAsAt(4), u"Zulu");
    // Places count from 1, so 0 and 5 fall outside the four contacts.
    EXPECT_EQ(FileAsAt(0), u"<none>");
    EXPECT_EQ(FileAsAt(5), u"<none>");
    int index = -1;
    // The index counts from 0: adams is FileAsAt(1) and index 0. An oid with no contact is
    // E_INVALIDARG.
    EXPECT_EQ(m_items->GetItemIndexFromOid(adams, &index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(m_items->GetItemIndexFromOid(12345, &index), E_INVALIDARG);
}

TEST_F(PoomTest, ACountedCollectionAnswersFromTheFolderItCounted) {
    LogOn();
    const CEOID baker = AddContact(u"Bob", u"Baker");
    const CEOID cole = AddContact(u"Cy", u"Cole");
    int count = 0;
    ASSERT_EQ(m_items->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    // Another collection's change, as another program's would be, comes before each read.
    IPOutlookItemCollection* other = nullptr;
    ASSERT_EQ(m_folder->get_Items(&other), S_OK);
    IContact* added = nullptr;
    ASSERT_EQ(other->Add(&added), S_OK);
    added->put_LastName(u"Able");
    ASSERT_EQ(added->Save(), S_OK);
    CEOID able = 0;
    added->get_Oid(&able);
    added->Release();
    // Able now sorts first in the folder, but m_items still answers from the two it counted: place
    // 1 is Baker, Cole is at index 1, and Able has no index.
    EXPECT_EQ(FileAsAt(1), u"Baker, Bob");
    int index = -1;
    EXPECT_EQ(m_items->GetItemIndexFromOid(cole, &index), S_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(m_items->GetItemIndexFromOid(able, &index), E_INVALIDARG) << "not in the folder counted";
    IItem* gone = ItemOf(baker);
    ASSERT_EQ(gone->Delete(), S_OK);
    gone->Release();
    // The counted place still names the contact, which is gone: read as it is now, it has nothing.
    IContact* first = nullptr;
    ASSERT_EQ(m_items->Item(1, &first), S_OK);
    CEOID oid = 0;
    first->get_Oid(&oid);
    EXPECT_EQ(oid, baker);
    first->Release();
    EXPECT_EQ(FileAsAt(1), u"");
    // The counted list still holds two places, so place 3 is out of range although the folder
    // again holds two contacts.
    EXPECT_EQ(FileAsAt(3), u"<none>");

    // Counting again takes the folder as it stands.
    ASSERT_EQ(m_items->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    // Recounting drops Baker and takes in Able, which now sorts first.
    EXPECT_EQ(FileAsAt(1), u"Able");
    EXPECT_EQ(FileAsAt(2), u"Cole, Cy");
    // A collection never counted follows the folder.
    IPOlItems2* uncounted = nullptr;
    // other was never counted, so it finds Able at index 0, the place Able holds in the folder
    // now.
    ASSERT_EQ(other->QueryInterface(IID_IPOlItems2, reinterpret_cast<void**>(&uncounted)), S_OK);
    EXPECT_EQ(uncounted->GetItemIndexFromOid(able, &index), S_OK);
    EXPECT_EQ(index, 0);
    uncounted->Release();
    other->Release();
}

// A sync by another program, one contact a transaction: each new version of the folder is read for its
// order alone, and a lookup of the contact created reads that one contact, so what the sync costs the
// reader does not grow with what the other contacts hold. Cost is what SQLite steps through for the
// reader, so the test does not lean on the machine's speed.
TEST_F(PoomTest, ASyncCostsTheReaderNothingOfWhatTheOtherContactsHold) {
    LogOn();
    // A second connection to the same database file, through which PhoneContactEdits writes
    // contacts as text commands while the fixture's collection reads.
    hs::server::PhonePimStore other(Dir() + "/pim.db");
    ASSERT_TRUE(other.Open()) << other.Error();
    hs::server::PhoneContactEdits edits(other, [](uint32_t, uint32_t) {});
    // Runs an "add" command with alternating field names and values; Run must return 0 and put the
    // new oid in message, and an empty message gives oid 0.
    auto add = [&](const std::vector<std::u16string>& fields) {
        std::vector<std::u16string> args = {u"add"};
        args.insert(args.end(), fields.begin(), fields.end());
        std::string message;
        EXPECT_EQ(edits.Run(args, &message), 0u) << message;
        return static_cast<CEOID>(std::stoul(message.empty() ? "0" : message));
    };
    // The steps of a sync of 20 contacts into a folder of 300 that hold the fields given, each contact
    // looked up as a list does when told of it: its place and its names.
    auto sync = [&](const std::vector<std::u16string>& held) {
        // Both tables are emptied so the second sync starts from an empty folder, as the first
        // did.
        EXPECT_EQ(sqlite3_exec(other.Db(), "DELETE FROM contact_props; DELETE FROM contacts", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        for (int i = 0; i < 300; ++i) {
            add(held);
        }
        // The 300 adds and this count come before the trace is made, so only the 20 synced
        // contacts are measured.
        int count = 0;
        EXPECT_EQ(m_items->get_Count(&count), S_OK);
        EXPECT_EQ(count, 300);
        const PimVmSteps trace;
        for (int i = 0; i < 20; ++i) {
            // Each new contact is counted in, its index looked up, and its FileAs read at index +
            // 1; "Zed" sorts after every contact already there.
            const CEOID oid = add({u"first", u"Synced", u"last", u"Zed"});
            EXPECT_EQ(m_items->get_Count(&count), S_OK);
            int index = -1;
            EXPECT_EQ(m_items->GetItemIndexFromOid(oid, &index), S_OK);
            EXPECT_EQ(FileAsAt(index + 1), u"Zed, Synced");
        }
        return trace.Steps();
    };
    const int64_t lean = sync({u"last", u"Lean"});
    const int64_t rich =
        sync({u"first",      u"Rich",          u"middle", u"Q",          u"last",   u"Full",
              u"company",    u"Acme Holdings", u"title",  u"Director",   u"mobile", u"4255550100",
              u"work",       u"4255550101",    u"home",   u"4255550102", u"email",  u"rich@example.com",
              u"categories", u"Business"});
    // Rich contacts may cost at most a tenth more steps than lean ones, by integer division: 50000
    // lean steps allow up to 55000 rich.
    EXPECT_LE(rich, lean + lean / 10) << lean << " steps with contacts of one field";
}

TEST_F(PoomTest, TextsWithQuotesCommasAndOtherScriptsRoundTrip) {
    LogOn();
    // Each text goes into each of five properties, one new contact apiece, and must come back
    // unchanged from a fresh lookup by oid; quotes, commas, other scripts, a character outside the
    // basic plane and text shaped like SQL must all be stored as plain values.
    const std::u16string texts[] = {
        u"O'Brien",
        u"\"Doc\" Smith",
        u"Smith, Jr.",
        u"Zoë Ærøskøbing",
        u"王小明",
        u"Иван",
        u"😀 Emoji",
        u"'; DROP TABLE contacts; --",
        u"+1 (425) 555-0100, ext. 5",
    };
    const CEPROPID props[] = {PIMPR_FIRST_NAME, PIMPR_LAST_NAME, PIMPR_COMPANY_NAME,
                              PIMPR_MOBILE_TELEPHONE_NUMBER, PIMPR_CATEGORIES};
    for (const auto& text : texts) {
        for (CEPROPID prop : props) {
            IContact* c = nullptr;
            ASSERT_EQ(m_items->Add(&c), S_OK);
            ASSERT_EQ(c->PutText(prop, text.c_str()), S_OK);
            ASSERT_EQ(c->Save(), S_OK);
            CEOID oid = 0;
            c->get_Oid(&oid);
            c->Release();
            IContact* read = nullptr;
            ASSERT_EQ(m_app->GetItemFromOid(oid, &read), S_OK);
            BSTR value = nullptr;
            EXPECT_EQ(read->GetText(prop, &value), S_OK);
            EXPECT_EQ(FromBstr(value), text) << std::hex << prop;
            read->Release();
        }
    }
    // One contact per pair: 9 texts times 5 properties gives 45.
    int count = 0;
    m_items->get_Count(&count);
    EXPECT_EQ(count, static_cast<int>(std::size(texts) * std::size(props)));
}

TEST_F(PoomTest, GetPropsMarksMissingPropertiesAndKeepsEmptyStringsPresent) {
    LogOn();
    CEOID oid = AddContact(u"Ann", u"Able");
    IItem* item = ItemOf(oid);
    CEPROPVAL set = {};
    set.propid = PIMPR_RINGTONE;
    set.val.lpwstr = nullptr;  // a null string: present, empty
    ASSERT_EQ(item->SetProps(0, 1, &set), S_OK);
    ASSERT_EQ(item->Save(), S_OK);
    item->Release();

    item = ItemOf(oid);
    // Asks for the ringtone set empty, categories never set, and the first name: only the missing
    // one is flagged CEDB_PROPNOTFOUND. With CEDB_ALLOWREALLOC the block comes from the given heap
    // and the caller frees it.
    CEPROPID ids[] = {PIMPR_RINGTONE, PIMPR_CATEGORIES, PIMPR_FIRST_NAME};
    CEPROPVAL* vals = nullptr;
    ULONG bytes = 0;
    ASSERT_EQ(item->GetProps(ids, CEDB_ALLOWREALLOC, 3, &vals, &bytes, GetProcessHeap()), S_OK);
    EXPECT_EQ(vals[0].wFlags & CEDB_PROPNOTFOUND, 0);
    EXPECT_EQ(std::u16string(vals[0].val.lpwstr), u"");
    EXPECT_EQ(vals[1].wFlags & CEDB_PROPNOTFOUND, CEDB_PROPNOTFOUND);
    EXPECT_EQ(std::u16string(vals[2].val.lpwstr), u"Ann");
    HeapFree(GetProcessHeap(), 0, vals);

    // CEDB_PROPDELETE removes the property; after Save, asking for the first id alone finds the
    // ringtone gone. vals is reset so a new block is allocated in place of the freed one.
    CEPROPVAL remove = {};
    remove.propid = PIMPR_RINGTONE;
    remove.wFlags = CEDB_PROPDELETE;
    ASSERT_EQ(item->SetProps(0, 1, &remove), S_OK);
    ASSERT_EQ(item->Save(), S_OK);
    vals = nullptr;
    ASSERT_EQ(item->GetProps(ids, CEDB_ALLOWREALLOC, 1, &vals, &bytes, GetProcessHeap()), S_OK);
    EXPECT_EQ(vals[0].wFlags & CEDB_PROPNOTFOUND, CEDB_PROPNOTFOUND);
    HeapFree(GetProcessHeap(), 0, vals);
    item->Release();
}

TEST_F(PoomTest, GetPropsIntoACallersBlockThatIsTooSmallAsksForMore) {
    LogOn();
    IItem* item = ItemOf(AddContact(u"A rather long first name", u"Able"));
    CEPROPID id = PIMPR_FIRST_NAME;
    // With no reallocation allowed, a block the size of one CEPROPVAL holds the value's header but
    // not its text, so GetProps fails with ERROR_INSUFFICIENT_BUFFER and sets bytes to what it
    // needs.
    alignas(8) BYTE small[sizeof(CEPROPVAL)];
    CEPROPVAL* vals = reinterpret_cast<CEPROPVAL*>(small);
    ULONG bytes = sizeof small;
    EXPECT_EQ(item->GetProps(&id, 0, 1, &vals, &bytes, nullptr),
              HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_GT(bytes, sizeof small);
    // Rounds bytes up to whole 8-byte words for an aligned block: 70 bytes becomes 9 words, 72
    // bytes.
    std::vector<uint64_t> big((bytes + 7) / 8);
    vals = reinterpret_cast<CEPROPVAL*>(big.data());
    EXPECT_EQ(item->GetProps(&id, 0, 1, &vals, &bytes, nullptr), S_OK);
    EXPECT_EQ(std::u16string(vals[0].val.lpwstr), u"A rather long first name");
    item->Release();
}

TEST_F(PoomTest, FindMatchingContactSearchesTheFileAsNameWithoutRegardToCase) {
    LogOn();
    CEOID oid = AddContact(u"Ann", u"Able");
    // FMCF_FINDFILEAS matches the whole FileAs ignoring case; part of it, or the names in another
    // order, gives S_FALSE and no item. A match reports PIMPR_FILEAS as the property found.
    struct Case {
        const char16_t* name;
        HRESULT expected;
    } cases[] = {{u"Able, Ann", S_OK}, {u"able, ann", S_OK}, {u"Able", S_FALSE}, {u"Ann Able", S_FALSE}};
    for (const Case& c : cases) {
        IItem* item = nullptr;
        CEPROPID found = 0;
        EXPECT_EQ(m_items->FindMatchingContact(c.name, FMCF_FINDFILEAS, &item, &found), c.expected)
            << (char*)c.name;
        if (item) {
            CEOID got = 0;
            item->get_Oid(&got);
            EXPECT_EQ(got, oid);
            EXPECT_EQ(found, static_cast<CEPROPID>(PIMPR_FILEAS));
            item->Release();
        }
    }
    IItem* item = nullptr;
    // An empty name is rejected, and the found-property pointer may be null.
    EXPECT_EQ(m_items->FindMatchingContact(u"", FMCF_FINDFILEAS, &item, nullptr), E_INVALIDARG);
}

// Picture bytes reach the database through Commit on the stream and then Save on the item;
// reopened read-only, the stream gives back every byte written, terminator included, and refuses
// writes with STG_E_ACCESSDENIED.
TEST_F(PoomTest, PictureStreamReachesTheDatabaseAtSave) {
    LogOn();
    CEOID oid = AddContact(u"Ann", u"Able");
    IItem* item = ItemOf(oid);
    IStream* stream = nullptr;
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ | GENERIC_WRITE, &stream), S_OK);
    const char bytes[] = "\x89PNG fake picture bytes";
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes, sizeof bytes, &written), S_OK);
    ASSERT_EQ(stream->Commit(0), S_OK);
    stream->Release();
    ASSERT_EQ(item->Save(), S_OK);
    item->Release();

    item = ItemOf(oid);
    IStream* read = nullptr;
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &read), S_OK);
    char back[64] = {};
    ULONG got = 0;
    read->Read(back, sizeof back, &got);
    EXPECT_EQ(got, sizeof bytes);
    EXPECT_EQ(std::string(back, got), std::string(bytes, sizeof bytes));
    EXPECT_EQ(read->Write(bytes, 1, &written), STG_E_ACCESSDENIED);
    read->Release();
    item->Release();
}

// Bytes written without Commit are not kept through Save, so the saved picture has size 0.
TEST_F(PoomTest, UncommittedStreamWritesAreNotSaved) {
    LogOn();
    CEOID oid = AddContact(u"Ann", u"Able");
    IItem* item = ItemOf(oid);
    IStream* stream = nullptr;
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ | GENERIC_WRITE, &stream), S_OK);
    stream->Write("abc", 3, nullptr);
    stream->Release();
    item->Save();
    item->Release();
    item = ItemOf(oid);
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream), S_OK);
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    EXPECT_EQ(stat.cbSize.QuadPart, 0u);
    stream->Release();
    item->Release();
}

TEST_F(PoomTest, DatesConvertAndMissingDatesReadAsTheMarker) {
    LogOn();
    // Dates are days from 1899-12-30 with the fraction as time of day: 2.5 is 1900-01-01 12:00,
    // 36526.75 is 2000-01-01 18:00. Below zero the whole part counts back and the fraction still
    // adds time, so -1.25 is 1899-12-29 06:00. Each result must convert back to the same number.
    struct Case {
        double date;
        WORD year, month, day, hour, minute;
    } cases[] = {
        {0.0, 1899, 12, 30, 0, 0},   {1.0, 1899, 12, 31, 0, 0},     {2.5, 1900, 1, 1, 12, 0},
        {39874.0, 2009, 3, 2, 0, 0}, {36526.75, 2000, 1, 1, 18, 0}, {-1.25, 1899, 12, 29, 6, 0},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t = {};
        ASSERT_EQ(m_app->VariantTimeToSystemTime(c.date, &t), S_OK) << c.date;
        EXPECT_EQ(t.wYear, c.year) << c.date;
        EXPECT_EQ(t.wMonth, c.month) << c.date;
        EXPECT_EQ(t.wDay, c.day) << c.date;
        EXPECT_EQ(t.wHour, c.hour) << c.date;
        EXPECT_EQ(t.wMinute, c.minute) << c.date;
        DATE back = 0;
        EXPECT_EQ(m_app->SystemTimeToVariantTime(&t, &back), S_OK);
        EXPECT_DOUBLE_EQ(back, c.date);
    }
    SYSTEMTIME t = {};
    // A date this far out cannot be converted and is E_INVALIDARG.
    EXPECT_EQ(m_app->VariantTimeToSystemTime(3000000.0, &t), E_INVALIDARG);

    IContact* c = nullptr;
    m_items->Add(&c);
    c->put_FirstName(u"Ann");
    c->put_Birthday(39874.0);
    c->Save();
    // A saved birthday reads back as set, and an anniversary never set reads as PIM_DATE_NONE.
    DATE birthday = 0, anniversary = 0;
    c->get_Birthday(&birthday);
    c->get_Anniversary(&anniversary);
    EXPECT_EQ(birthday, 39874.0);
    EXPECT_EQ(anniversary, PIM_DATE_NONE);
    c->Release();
}

// "Business,Personal" kept on the folder plus a contact's "Friends, Personal" gives
// "Business,Personal,Friends": the kept order first, Personal not repeated, the space after the
// comma gone.
TEST_F(PoomTest, FolderCategoriesJoinTheKeptListAndTheContacts) {
    LogOn();
    IItem* folder = nullptr;
    ASSERT_EQ(m_folder->QueryInterface(IID_IItem, reinterpret_cast<void**>(&folder)), S_OK);
    CEPROPVAL kept = {};
    kept.propid = PIMPR_FOLDER_CATEGORIES;
    kept.val.lpwstr = const_cast<LPWSTR>(u"Business,Personal");
    ASSERT_EQ(folder->SetProps(0, 1, &kept), S_OK);
    IContact* c = nullptr;
    m_items->Add(&c);
    c->put_FirstName(u"Ann");
    c->put_Categories(u"Friends, Personal");
    c->Save();
    c->Release();
    CEPROPID id = PIMPR_FOLDER_CATEGORIES;
    CEPROPVAL* vals = nullptr;
    ULONG bytes = 0;
    ASSERT_EQ(folder->GetProps(&id, CEDB_ALLOWREALLOC, 1, &vals, &bytes, GetProcessHeap()), S_OK);
    EXPECT_EQ(std::u16string(vals[0].val.lpwstr), u"Business,Personal,Friends");
    HeapFree(GetProcessHeap(), 0, vals);
    folder->Release();
}

// Releasing an edited contact without Save leaves the stored one as it was. Once saved, a new last
// name changes FileAs, but a FileAs set explicitly wins over a last-name change in the same save.
TEST_F(PoomTest, UnsavedChangesAreNotStoredAndFileAsFollowsTheNames) {
    LogOn();
    CEOID oid = AddContact(u"Ann", u"Able");
    IContact* c = nullptr;
    ASSERT_EQ(m_app->GetItemFromOid(oid, &c), S_OK);
    c->put_LastName(u"Zebra");
    c->Release();  // not saved
    EXPECT_EQ(FileAsAt(1), u"Able, Ann");
    ASSERT_EQ(m_app->GetItemFromOid(oid, &c), S_OK);
    c->put_LastName(u"Zebra");
    c->Save();
    c->Release();
    EXPECT_EQ(FileAsAt(1), u"Zebra, Ann");
    ASSERT_EQ(m_app->GetItemFromOid(oid, &c), S_OK);
    c->put_FileAs(u"Boss");
    c->put_LastName(u"Aardvark");
    c->Save();
    c->Release();
    EXPECT_EQ(FileAsAt(1), u"Boss");
}

}  // namespace
