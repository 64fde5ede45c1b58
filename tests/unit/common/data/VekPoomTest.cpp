// The contacts access over a real contacts database on a temporary device.
#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "support/TempDir.h"
#include "unit/common/support/ContactReadHook.h"
#include "unit/platform/phone/PhoneTestSupport.h"

namespace {

// These are the name parts of a contact to add. A null part is passed on to Add as it stands.
struct Fields {
    const char16_t* first = nullptr;
    const char16_t* middle = nullptr;
    const char16_t* last = nullptr;
};

class VekPoomTest : public TempDevice {
  protected:
    // Each test opens the contacts access on the fixture's fresh device and needs it logged on.
    void SetUp() override {
        TempDevice::SetUp();
        m_poom = CVekPoom::GetInstance();
        ASSERT_NE(m_poom, nullptr);
        ASSERT_TRUE(m_poom->IsLoggedOn());
    }
    // The instance is destroyed before the device goes away, so the next test's GetInstance opens
    // a new one on its own device.
    void TearDown() override {
        CVekPoom::Destroy();
        TempDevice::TearDown();
    }
    // Adds a contact through the platform and returns its identifier.
    DWORD Add(std::initializer_list<std::pair<CEPROPID, const char16_t*>> texts, double birthday = 0) {
        // The contact is stored through the platform's own contacts objects, not through CVekPoom,
        // so the tests read back data written by other code.
        IPOutlookApp2* app = nullptr;
        CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                         reinterpret_cast<void**>(&app));
        app->Logon(0);
        IFolder* folder = nullptr;
        app->GetDefaultFolder(olFolderContacts, &folder);
        IPOutlookItemCollection* items = nullptr;
        folder->get_Items(&items);
        IContact* c = nullptr;
        items->Add(&c);
        for (const auto& [prop, text] : texts)
            c->PutText(prop, text);
        // A birthday of 0 means none is set.
        if (birthday != 0)
            c->put_Birthday(birthday);
        c->Save();
        CEOID oid = 0;
        c->get_Oid(&oid);
        c->Release();
        items->Release();
        folder->Release();
        app->Release();
        return oid;
    }
    // Reads one field through CVekPoom and gives <null> when no text comes back, so an empty text
    // and a missing one stay apart. The returned text belongs to the caller and is freed here.
    std::u16string Field(int code, DWORD oid) {
        LPWSTR text = m_poom->GetFieldByOid(code, oid);
        std::u16string out = text ? text : u"<null>";
        if (text)
            CVekString::Instance()->Free(&text);
        return out;
    }

    CVekPoom* m_poom = nullptr;
};

TEST_F(VekPoomTest, DisplayNamesInBothOrders) {
    // lastFirst 1 gives Last, First and 0 gives First Last. A middle name stands in for a missing
    // last name, and surrounding spaces are trimmed. With no name parts the call gives 0 and an
    // empty text.
    struct Case {
        Fields f;
        int lastFirst;
        int result;
        const char16_t* name;
    } cases[] = {
        {{u"Ann", nullptr, u"Able"}, 1, 1, u"Able, Ann"},
        {{u"Ann", nullptr, u"Able"}, 0, 1, u"Ann Able"},
        {{u"Ann", u"Marie", nullptr}, 1, 1, u"Marie, Ann"},
        {{u"Ann", nullptr, nullptr}, 1, 1, u"Ann"},
        {{nullptr, nullptr, u"Able"}, 0, 1, u"Able"},
        {{u"  Ann ", nullptr, u"Able"}, 0, 1, u"Ann Able"},
        {{nullptr, nullptr, nullptr}, 1, 0, u""},
        {{u"Zoë", nullptr, u"O'Brien, Jr."}, 1, 1, u"O'Brien, Jr., Zoë"},
    };
    for (const Case& c : cases) {
        // Every case also gets a company name, which never appears in the expected names.
        DWORD oid = Add({{PIMPR_FIRST_NAME, c.f.first},
                         {PIMPR_MIDDLE_NAME, c.f.middle},
                         {PIMPR_LAST_NAME, c.f.last},
                         {PIMPR_COMPANY_NAME, u"Co"}});
        // The buffer starts with junk, so the all-null case shows that a failed call empties it.
        WCHAR buffer[CVekPoom::kNameChars] = u"junk";
        EXPECT_EQ(m_poom->GetDisplayNameByOid(buffer, oid, c.lastFirst), c.result);
        EXPECT_EQ(std::u16string(buffer), c.name);
    }
    // With a size of six, Able, Bartholomew is cut to Able, which is five characters plus the
    // terminator.
    WCHAR small[6];
    DWORD oid = Add({{PIMPR_FIRST_NAME, u"Bartholomew"}, {PIMPR_LAST_NAME, u"Able"}});
    EXPECT_EQ(m_poom->GetDisplayNameByOid(small, oid, 1, 6), 1);
    EXPECT_EQ(std::u16string(small), u"Able,");
    // An identifier no contact has gives 0.
    EXPECT_EQ(m_poom->GetDisplayNameByOid(small, 0x7FFFFFF, 1, 6), 0);
}

TEST_F(VekPoomTest, AddressesJoinTheirParts) {
    // The expected text is the street, then city and state joined by a comma, then postal code and
    // country, each on its own line. A missing street still leaves the first line break, and no
    // parts at all give no text.
    struct Case {
        const char16_t *street, *city, *state, *postal, *country;
        const char16_t* joined;
    } cases[] = {
        {nullptr, u"Redmond", nullptr, nullptr, nullptr, u"\nRedmond"},
        {u"1 Main St", u"Redmond", u"WA", u"98052", nullptr, u"1 Main St\nRedmond, WA\n98052"},
        {u"1 Main St", nullptr, u"WA", nullptr, u"USA", u"1 Main St\nWA\nUSA"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, u"<null>"},
    };
    for (const Case& c : cases) {
        // The business city is set as well, which shows that the home address takes only home
        // parts.
        DWORD oid = Add({{PIMPR_FIRST_NAME, u"A"},
                         {PIMPR_HOME_ADDRESS_STREET, c.street},
                         {PIMPR_HOME_ADDRESS_CITY, c.city},
                         {PIMPR_HOME_ADDRESS_STATE, c.state},
                         {PIMPR_HOME_ADDRESS_POSTAL_CODE, c.postal},
                         {PIMPR_HOME_ADDRESS_COUNTRY, c.country},
                         {PIMPR_BUSINESS_ADDRESS_CITY, c.city}});
        EXPECT_EQ(Field(CF_HOMEADDRESS, oid), c.joined);
    }
}

TEST_F(VekPoomTest, DatesThatAreSetReadAsLongDates) {
    // A set birthday reads as a long date with its weekday. Unset, negative, PIM_DATE_NONE and
    // year-9998 dates all read as no text.
    EXPECT_EQ(Field(CF_BIRTHDAY, Add({{PIMPR_FIRST_NAME, u"A"}}, 39874.0)), u"Monday, March 02, 2009");
    EXPECT_EQ(Field(CF_BIRTHDAY, Add({{PIMPR_FIRST_NAME, u"B"}})), u"<null>");
    EXPECT_EQ(Field(CF_BIRTHDAY, Add({{PIMPR_FIRST_NAME, u"C"}}, -5.0)), u"<null>");
    EXPECT_EQ(Field(CF_BIRTHDAY, Add({{PIMPR_FIRST_NAME, u"D"}}, PIM_DATE_NONE)), u"<null>");
    EXPECT_EQ(Field(CF_BIRTHDAY, Add({{PIMPR_FIRST_NAME, u"E"}}, 2958000.0)), u"<null>");  // year 9998
    // Only the birthday is set, so the anniversary reads as no text: each date field reads its own
    // property.
    EXPECT_EQ(Field(CF_ANNIVERSARY, Add({{PIMPR_FIRST_NAME, u"F"}}, 39874.0)), u"<null>");
}

TEST_F(VekPoomTest, FieldsAndTheSummaryTakeTheirProperties) {
    DWORD oid = Add({{PIMPR_FIRST_NAME, u"Ann"},
                     {PIMPR_LAST_NAME, u"Able"},
                     {PIMPR_MOBILE_TELEPHONE_NUMBER, u"+1 425 555 0100"},
                     {PIMPR_HOME_TELEPHONE_NUMBER, u"h1"},
                     {PIMPR_BUSINESS2_TELEPHONE_NUMBER, u"w2"},
                     {PIMPR_EMAIL3_ADDRESS, u"ann@example.com"},
                     {PIMPR_COMPANY_NAME, u"Contoso, \"Ltd\""},
                     {PIMPR_CATEGORIES, u"Friends, Work"},
                     {PIMPR_WEB_PAGE, u""}});
    // CF_SMS takes the mobile number and CF_FILEAS the last-first name. An empty web page and an
    // unset note both read as no text.
    EXPECT_EQ(Field(CF_SMS, oid), u"+1 425 555 0100");
    EXPECT_EQ(Field(CF_FILEAS, oid), u"Able, Ann");
    EXPECT_EQ(Field(CF_CATEGORIES, oid), u"Friends, Work");
    EXPECT_EQ(Field(CF_WEBPAGE, oid), u"<null>");
    EXPECT_EQ(Field(CF_MOREINFO, oid), u"<null>");
    // A null contact gives no text.
    EXPECT_EQ(m_poom->GetField(CF_FIRSTNAME, nullptr), nullptr);

    IContact* contact = m_poom->GetContact(oid);
    ASSERT_NE(contact, nullptr);
    ContactSummary summary;
    // FillSummary copies each property into the summary. The summary then answers both by summary
    // slot and by field code, as CF_SMS shows.
    ASSERT_EQ(m_poom->FillSummary(contact, &summary, 0, 0, 0, 0), 1);
    // The summary's texts are still read after the contact is released.
    contact->Release();
    EXPECT_EQ(summary.m_oid, oid);
    EXPECT_EQ(std::u16string(summary.MobilePhone()), u"+1 425 555 0100");
    EXPECT_EQ(std::u16string(summary.Text(CST_HOMEPHONE)), u"h1");
    EXPECT_EQ(std::u16string(summary.Text(CST_BUSINESS2PHONE)), u"w2");
    EXPECT_EQ(std::u16string(summary.Text(CST_EMAIL3)), u"ann@example.com");
    EXPECT_EQ(std::u16string(summary.Company()), u"Contoso, \"Ltd\"");
    EXPECT_EQ(std::u16string(summary.FieldText(CF_SMS)), u"+1 425 555 0100");
    EXPECT_EQ(summary.Text(CST_PAGER), nullptr);
    // The same summary is reused here. A null contact gives 0 and clears what the last fill left.
    EXPECT_EQ(m_poom->FillSummary(nullptr, &summary, 0, 0, 0, 0), 0);
    EXPECT_EQ(summary.m_oid, 0u);
    EXPECT_EQ(summary.FirstName(), nullptr);
}

TEST_F(VekPoomTest, LookupsByIndexIdentifierAndFileAs) {
    // Bob is added first, but Able sorts ahead, so indices follow the file-as order, not the order
    // of adding.
    DWORD b = Add({{PIMPR_FIRST_NAME, u"Bob"}, {PIMPR_LAST_NAME, u"Baker"}});
    DWORD a = Add({{PIMPR_FIRST_NAME, u"Ann"}, {PIMPR_LAST_NAME, u"Able"}});
    EXPECT_EQ(m_poom->GetCount(), 2);
    // Indices run from 1 to the count, so with two contacts both 0 and 3 give nothing.
    EXPECT_EQ(m_poom->GetItem(0), nullptr);
    EXPECT_EQ(m_poom->GetItem(3), nullptr);
    EXPECT_EQ(m_poom->IndexFromOid(a), 1);
    EXPECT_EQ(m_poom->IndexFromOid(b), 2);
    EXPECT_EQ(m_poom->IndexFromOid(0xFFFFFFFF), -1);
    EXPECT_EQ(m_poom->GetContact(12), nullptr);
    // File-as matching ignores case and gives the 1-based index. An empty, null or unknown name
    // gives -1.
    EXPECT_EQ(m_poom->FindByFileAs(u"baker, bob"), 2);
    EXPECT_EQ(m_poom->FindByFileAs(u""), -1);
    EXPECT_EQ(m_poom->FindByFileAs(nullptr), -1);
    EXPECT_EQ(m_poom->FindByFileAs(u"Nobody"), -1);
    // After the delete, the count drops to one and Baker moves up to index 1. A second delete of
    // the same contact also gives 0.
    EXPECT_EQ(m_poom->DeleteContact(a), S_OK);
    EXPECT_EQ(m_poom->DeleteContact(a), 0);
    EXPECT_EQ(m_poom->GetCount(), 1);
    EXPECT_EQ(m_poom->IndexFromOid(b), 1);
}

TEST_F(VekPoomTest, ReadsByIdentifierGiveThoseContactsThoughOthersComeAndGoMeanwhile) {
    const DWORD able = Add({{PIMPR_LAST_NAME, u"Able"}});
    const DWORD baker = Add({{PIMPR_LAST_NAME, u"Baker"}});
    const DWORD cole = Add({{PIMPR_LAST_NAME, u"Cole"}});
    // Destroyed so that the instance below is made with the hook already in place.
    CVekPoom::Destroy();
    DWORD aaaa = 0;
    // The hook gets a running read count. On the first read it adds Aaaa, which sorts first and
    // moves every other contact one index down.
    testdevice::ContactReadHook hook([&](int read) {
        if (read == 1) {
            aaaa = Add({{PIMPR_LAST_NAME, u"Aaaa"}});
        }
    });
    CVekPoom* poom = CVekPoom::GetInstance();
    // The one read by index names Able once Aaaa has come before it.
    IContact* contact = poom->GetContact(baker);
    ASSERT_NE(contact, nullptr);
    CEOID oid = 0;
    contact->get_Oid(&oid);
    contact->Release();
    // The contact comes back by its identifier, not by the index it held before Aaaa arrived.
    EXPECT_EQ(oid, baker);

    std::vector<DWORD> oids;
    poom->ReadOids(&oids);
    // All four identifiers come back, Aaaa included, in file-as order.
    EXPECT_EQ(oids, (std::vector<DWORD>{aaaa, able, baker, cole}));
}

TEST_F(VekPoomTest, CategoriesOfAContactAndOfTheFolder) {
    DWORD a = Add({{PIMPR_FIRST_NAME, u"Ann"}, {PIMPR_CATEGORIES, u"Friends, Work"}});
    DWORD b = Add({{PIMPR_FIRST_NAME, u"Bob"}});
    WCHAR buffer[CVekPoom::kNameChars] = u"junk";
    // A contact's own list is copied as stored. A contact without categories gives 1 and an empty
    // text; an unknown contact gives 0.
    EXPECT_EQ(m_poom->GetContactCategories(a, buffer), 1);
    EXPECT_EQ(std::u16string(buffer), u"Friends, Work");
    EXPECT_EQ(m_poom->GetContactCategories(b, buffer), 1);
    EXPECT_EQ(std::u16string(buffer), u"");
    EXPECT_EQ(m_poom->GetContactCategories(0x7FFFFFF, buffer), 0);
    // The folder's list joins the categories in use with commas and no spaces.
    EXPECT_EQ(m_poom->GetFolderCategories(buffer), 1);
    EXPECT_EQ(std::u16string(buffer), u"Friends,Work");
    // Sixty entries of eleven characters make 660, and the result is cut to 255 characters.
    std::u16string many;
    for (int i = 0; i < 60; ++i)
        many += u"Category" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u", ";
    DWORD c = Add({{PIMPR_FIRST_NAME, u"Cy"}, {PIMPR_CATEGORIES, many.c_str()}});
    WCHAR bounded[CVekPoom::kNameChars];
    EXPECT_EQ(m_poom->GetContactCategories(c, bounded), 1);
    EXPECT_EQ(std::u16string(bounded).size(), 255u);
}

TEST_F(VekPoomTest, RingTonesReadAsSoundFileRecords) {
    struct Case {
        const char16_t* path;  // null: no ring tone
        int result;
        SND_SOUNDTYPE type;
        const char16_t* displayName;
    } cases[] = {
        {u"\\windows\\Rings\\Tone.wma", 1, SND_SOUNDTYPE_FILE, u"Tone"},
        {u"\\My Documents\\ my song .mp3", 1, SND_SOUNDTYPE_FILE, u"my song"},
        {u"\\windows\\noextension", 1, SND_SOUNDTYPE_FILE, u"(as before)"},
        {u"\\windows\\.hidden", 1, SND_SOUNDTYPE_FILE, u"(as before)"},
        {nullptr, 0, SND_SOUNDTYPE_NONE, u"None"},
    };
    for (const Case& c : cases) {
        DWORD oid = Add({{PIMPR_FIRST_NAME, u"A"}, {PIMPR_RINGTONE, c.path}});
        IContact* contact = m_poom->GetContact(oid);
        SNDFILEINFO info = {};
        std::u16string before = u"(as before)";
        std::copy(before.begin(), before.end(), info.szDisplayName);
        EXPECT_EQ(m_poom->GetRingtone(contact, &info), c.result);
        EXPECT_EQ(info.sstType, c.type);
        EXPECT_EQ(std::u16string(info.szDisplayName), c.displayName);
        EXPECT_EQ(std::u16string(info.szPathName), c.path ? c.path : u"");
        contact->Release();
    }
}

TEST_F(VekPoomTest, SettingNoRingToneLeavesAnEmptyPathThatCountsAsPresent) {
    DWORD oid = Add({{PIMPR_FIRST_NAME, u"A"}});
    IContact* contact = m_poom->GetContact(oid);
    SNDFILEINFO none = {};
    none.sstType = SND_SOUNDTYPE_NONE;
    std::u16string path = u"\\windows\\ignored.wav";
    std::copy(path.begin(), path.end(), none.szPathName);
    EXPECT_EQ(m_poom->SetRingtone(contact, &none), 1);
    contact->Release();
    contact = m_poom->GetContact(oid);
    SNDFILEINFO info = {};
    EXPECT_EQ(m_poom->GetRingtone(contact, &info), 1);
    EXPECT_EQ(info.sstType, SND_SOUNDTYPE_FILE);
    EXPECT_EQ(std::u16string(info.szPathName), u"");
    SNDFILEINFO bells = {};
    bells.sstType = SND_SOUNDTYPE_FILE;
    path = u"\\windows\\Ring Bells.wav";
    std::copy(path.begin(), path.end(), bells.szPathName);
    EXPECT_EQ(m_poom->SetRingtone(contact, &bells), 1);
    EXPECT_EQ(m_poom->ClearRingtone(contact), 1);
    contact->Release();
    contact = m_poom->GetContact(oid);
    EXPECT_EQ(m_poom->GetRingtone(contact, &info), 1);
    EXPECT_EQ(std::u16string(info.szPathName), u"");
    contact->Release();
}

TEST(FitSizeTest, FitsInsideOrCoversTheBox) {
    // fill 0 scales the picture to fit inside the box and fill 1 scales it to cover the box, so
    // 640x480 in 120x180 becomes 120x90 or 240x180. A portrait 480x640 comes out 120x160 either
    // way, and a zero width leaves the size unchanged.
    struct Case {
        int boxW, boxH, w, h, fill, outW, outH;
    } cases[] = {
        {120, 180, 640, 480, 0, 120, 90},  {120, 180, 640, 480, 1, 240, 180},
        {120, 180, 480, 640, 0, 120, 160}, {120, 180, 480, 640, 1, 120, 160},
        {48, 48, 100, 100, 0, 48, 48},     {48, 48, 0, 100, 1, 0, 100},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        FitSize(c.boxW, c.boxH, &w, &h, c.fill);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " fill " << c.fill;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " fill " << c.fill;
    }
}

TEST_F(VekPoomTest, APictureFileIsCopiedIntoTheContact) {
    DWORD oid = Add({{PIMPR_FIRST_NAME, u"A"}});
    // The file is written at the device root, which the picture path names.
    WriteFile("photo.png", "\x89PNG picture bytes");
    EXPECT_EQ(m_poom->SetPicture(oid, u"\\photo.png"), S_OK);
    // A missing file or a null path gives E_INVALIDARG, and an unknown contact does not give S_OK.
    EXPECT_EQ(m_poom->SetPicture(oid, u"\\missing.png"), E_INVALIDARG);
    EXPECT_EQ(m_poom->SetPicture(oid, nullptr), E_INVALIDARG);
    EXPECT_NE(m_poom->SetPicture(0x7FFFFFF, u"\\photo.png"), S_OK);
    // The picture is read back through the platform, not through CVekPoom.
    IPOutlookApp2* app = nullptr;
    CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                     reinterpret_cast<void**>(&app));
    app->Logon(0);
    IItem* item = nullptr;
    ASSERT_EQ(app->GetItemFromOidEx(oid, 0, &item), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream), S_OK);
    ULONG size = 0;
    // The stored picture stream holds all 18 bytes written above. A null stream gives 0.
    EXPECT_EQ(m_poom->GetStreamSize(stream, &size), 1);
    EXPECT_EQ(size, 18u);
    EXPECT_EQ(m_poom->GetStreamSize(nullptr, &size), 0);
    stream->Release();
    item->Release();
    app->Release();
    // Without a chosen file the picker cancels and nothing changes.
    EXPECT_EQ(m_poom->SetPictureFromFile(oid), 0);
    WCHAR path[260];
    // PickPictureFile also fails when no file is chosen, and a null buffer gives E_OUTOFMEMORY.
    EXPECT_NE(PickPictureFile(path), S_OK);
    EXPECT_EQ(PickPictureFile(nullptr), E_OUTOFMEMORY);
}

TEST_F(VekPoomTest, TheSingletonComesAndGoes) {
    // GetInstance gives the same object until Destroy, and after that a new logged-on one.
    EXPECT_EQ(CVekPoom::GetInstance(), m_poom);
    CVekPoom::Destroy();
    CVekPoom* again = CVekPoom::GetInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsLoggedOn());
    // Keeps the fixture's pointer on the live instance rather than the destroyed one.
    m_poom = again;
}

TEST(VekPoomCorruptTest, AFailedLogonStillGivesTheObjectWhichFindsNothing) {
    // The device directory gets a contacts database of 1024 repeated characters, which the logon
    // below is expected to fail on.
    const std::string dir = testsupport::MakeTempDir("poom-corrupt");
    ASSERT_FALSE(dir.empty());
    { std::ofstream(dir + "/pim.db") << std::string(1024, '#'); }
    // Points the device at this directory and closes any database already open, so the next open
    // reads this file.
    setenv("HANDSET_DEVICE", dir.c_str(), 1);
    hs::phone::PimDatabase::CloseForTesting();
    CVekPoom* poom = CVekPoom::GetInstance();
    ASSERT_NE(poom, nullptr);
    // The object still exists but is not logged on, and every lookup then finds nothing.
    EXPECT_FALSE(poom->IsLoggedOn());
    EXPECT_EQ(poom->GetCount(), 0);
    EXPECT_EQ(poom->GetItem(1), nullptr);
    EXPECT_EQ(poom->FindByFileAs(u"Able, Ann"), -1);
    EXPECT_EQ(poom->IndexFromOid(5), -1);
    CVekPoom::Destroy();
    // Closed again so later tests open their own device's database and not this one.
    hs::phone::PimDatabase::CloseForTesting();
    testsupport::RemoveTempDir(dir, ::testing::Test::HasFailure());
}

}  // namespace
