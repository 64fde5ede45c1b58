// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/data/RingtoneRuleList.h"
#include "common/data/VekPoom.h"
#include "common/data/VekRegistry.h"
#include "unit/common/support/TestContacts.h"
#include "unit/common/support/TestDevice.h"

namespace {

// HostPath gives the host location of this rule file inside the test device.
const char kFile[] = "kest_ringtonerulelist.dat";

std::string HostPath() {
    return testdevice::TestDevice::WindowsFile(kFile);
}

// Gives the rule file's size in bytes, or -1 when it is missing or cannot be read.
long long FileSize() {
    std::error_code error;
    auto size = std::filesystem::file_size(HostPath(), error);
    return error ? -1 : static_cast<long long>(size);
}

// Reads the change counter from the settings key. 0xDEAD stays only if the read stores nothing.
DWORD Counter() {
    DWORD value = 0xDEAD;
    RegReadDword(kVekSettingsKey, u"Ringtonerulechanged", &value);
    return value;
}

// The rule is zero-filled, so every text not copied in stays terminated. The caller owns it until
// a list accepts it.
RingtoneRule* NewRule(DWORD kind, const char16_t* name, DWORD oid = 0,
                      const char16_t* sound = u"\\windows\\a.wav") {
    auto* rule = new RingtoneRule;
    memset(rule, 0, sizeof(*rule));
    rule->kind = kind;
    rule->ringType = RING_RING;
    rule->oid = oid;
    CVekString().Copy(rule->name, name);
    CVekString().Copy(rule->sound.szPathName, 260, sound);
    rule->sound.sstType = SND_SOUNDTYPE_FILE;
    return rule;
}

class RingtoneRuleListTest : public ::testing::Test {
  protected:
    // Every test starts with no rule file, with RingTone0 set to phone.wav, and with the counter
    // at 14, so two bumps show it wrapping to 0.
    void SetUp() override {
        std::error_code ignored;
        std::filesystem::remove(HostPath(), ignored);
        EXPECT_TRUE(
            SUCCEEDED(RegWriteString(u"ControlPanel\\Sounds\\RingTone0", u"Sound", u"\\windows\\phone.wav")));
        EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"Ringtonerulechanged", 14)));
    }
    // The contacts access is process-wide; other tests of this program open it on devices of their own.
    void TearDown() override { CVekPoom::Destroy(); }
};

TEST_F(RingtoneRuleListTest, LoadingWithoutAFileWritesTheDefaultRuleWithoutABump) {
    CRingtoneRuleList list;
    // With no file, Load makes the default rule from RingTone0, writes it as one 1568-byte record
    // and leaves the counter at 14.
    EXPECT_EQ(list.Load(), 1);
    ASSERT_EQ(list.GetCount(), 1);
    const RingtoneRule* rule = list.GetAt(0);
    EXPECT_EQ(rule->kind, static_cast<DWORD>(RULE_DEFAULT));
    EXPECT_EQ(rule->ringType, static_cast<DWORD>(RING_VIBRATE_AND_RING));
    EXPECT_EQ(std::u16string(rule->name), u"Default ringtone");
    EXPECT_EQ(std::u16string(rule->sound.szPathName), u"\\windows\\phone.wav");
    EXPECT_EQ(FileSize(), 1568);
    EXPECT_EQ(Counter(), 14u);
}

TEST_F(RingtoneRuleListTest, DefaultRuleGoesBeforeAContactRuleAtTheFront) {
    // The file holds only a contact rule. Load puts the default rule first and writes both records
    // back.
    RingtoneRule* contactRule = NewRule(RULE_CONTACT, u"Example, Ann", 500);
    std::ofstream(HostPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(contactRule), sizeof(*contactRule));
    delete contactRule;
    CRingtoneRuleList list;
    list.Load();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->kind, static_cast<DWORD>(RULE_DEFAULT));
    EXPECT_EQ(list.GetAt(1)->oid, 500u);
    EXPECT_EQ(FileSize(), 2 * 1568);
}

// A torn file keeps its whole rules, in the file too; the file as it was is set aside beside it.
TEST_F(RingtoneRuleListTest, ATornFileKeepsItsWholeRulesAndIsSetAside) {
    const std::string aside = HostPath() + ".damaged";
    std::error_code ignored;
    std::filesystem::remove(aside, ignored);
    RingtoneRule* defaultRule = NewRule(RULE_DEFAULT, u"Default ringtone", 0, u"\\windows\\mine.wav");
    RingtoneRule* work = NewRule(RULE_CATEGORY, u"Work", 0, u"\\windows\\work.wav");
    {
        std::ofstream out(HostPath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(defaultRule), sizeof(*defaultRule));
        out.write(reinterpret_cast<const char*>(work), sizeof(*work));
        // Two whole records are followed by 100 bytes that make no record.
        out << std::string(100, 'x');
    }
    delete defaultRule;
    delete work;
    CRingtoneRuleList list;
    // Whatever Load prints to stderr is captured and dropped.
    testing::internal::CaptureStderr();
    list.Load();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(std::u16string(list.GetAt(0)->sound.szPathName), u"\\windows\\mine.wav");
    EXPECT_EQ(std::u16string(list.GetAt(1)->name), u"Work");
    // The file is rewritten with the two whole rules, while the copy set aside keeps all 2 x 1568
    // + 100 bytes.
    EXPECT_EQ(FileSize(), 2 * 1568);
    EXPECT_EQ(std::filesystem::file_size(aside, ignored), 2u * 1568 + 100);
    std::filesystem::remove(aside, ignored);
}

// The phone's ring tone for the default rule is never a profile's marker: under Vibrate or Silent it is
// the sound the profile saved, else the platform's first ring tone.
TEST_F(RingtoneRuleListTest, TheDefaultRuleNeverTakesAProfilesMarker) {
    const WCHAR kTone[] = u"ControlPanel\\Sounds\\RingTone0";
    const std::string deviceTone = testdevice::TestDevice::Dir() + "/windows/Alarm Bell.wav";
    // This puts a tone on the device for the fallback to find.
    std::ofstream(deviceTone, std::ios::binary) << "RIFF";
    struct Case {
        const char16_t* sound;
        const char16_t* saved;  // null: none saved
        const char16_t* chosen;
    };
    const Case cases[] = {
        {u"\\windows\\phone.wav", u"\\windows\\older.wav", u"\\windows\\phone.wav"},
        {u"*vibrate*", u"\\windows\\mine.wav", u"\\windows\\mine.wav"},
        {u"*none*", u"\\windows\\mine.wav", u"\\windows\\mine.wav"},
        {u"*none*", nullptr, u"\\windows\\Alarm Bell.wav"},
        {u"*vibrate*", u"*none*", u"\\windows\\Alarm Bell.wav"},
    };
    for (const Case& c : cases) {
        // Labels a failure with the first six characters of the case's sound.
        SCOPED_TRACE(std::string(c.sound, c.sound + 6));
        std::error_code ignored;
        // Each case starts without a rule file and without a saved sound, so an earlier case
        // cannot leak into it.
        std::filesystem::remove(HostPath(), ignored);
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kTone, u"Sound", c.sound)));
        (void)RegRemoveValue(kTone, u"SavedSound");
        if (c.saved != nullptr) {
            EXPECT_TRUE(SUCCEEDED(RegWriteString(kTone, u"SavedSound", c.saved)));
        }
        CRingtoneRuleList list;
        list.Load();
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(std::u16string(list.GetAt(0)->sound.szPathName), c.chosen);
        EXPECT_EQ(list.GetAt(0)->sound.sstType, SND_SOUNDTYPE_FILE);
        // The chosen tone also comes with a display name.
        EXPECT_NE(list.GetAt(0)->sound.szDisplayName[0], 0);
    }
    (void)RegRemoveValue(kTone, u"SavedSound");
    std::filesystem::remove(deviceTone);
}

TEST_F(RingtoneRuleListTest, DuplicatesAreRefusedAndTheCounterWraps) {
    CRingtoneRuleList list;
    list.Load();
    // Adding Work bumps the counter from 14 to 15. A second Work, even with another sound, is
    // refused, does not bump the counter and stays with the caller to free.
    ASSERT_EQ(list.Add(NewRule(RULE_CATEGORY, u"Work"), TRUE), 1);
    EXPECT_EQ(Counter(), 15u);
    RingtoneRule* sameCategory = NewRule(RULE_CATEGORY, u"Work", 0, u"\\windows\\b.wav");
    EXPECT_EQ(list.Add(sameCategory, TRUE), 0);
    delete sameCategory;
    // Category names that differ only in case are distinct, so work is taken and the counter wraps
    // from 15 to 0. A contact rule is a duplicate by its identifier, not by its name, so after Ann
    // the counter is 1 and the list holds the default and three rules.
    ASSERT_EQ(list.Add(NewRule(RULE_CATEGORY, u"work"), TRUE), 1);
    EXPECT_EQ(Counter(), 0u);
    ASSERT_EQ(list.Add(NewRule(RULE_CONTACT, u"Ann", 500), TRUE), 1);
    RingtoneRule* sameContact = NewRule(RULE_CONTACT, u"Other", 500);
    EXPECT_EQ(list.Add(sameContact, TRUE), 0);
    delete sameContact;
    EXPECT_EQ(Counter(), 1u);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(FileSize(), 4 * 1568);

    // Remove takes only a rule the list holds. A rule from outside the list gives 0, and so does
    // null.
    EXPECT_EQ(list.Remove(list.GetAt(1)), 1);
    EXPECT_EQ(list.GetCount(), 3);
    RingtoneRule stranger = {};
    EXPECT_EQ(list.Remove(&stranger), 0);
    EXPECT_EQ(list.Remove(nullptr), 0);
}

TEST_F(RingtoneRuleListTest, FindRuleWithoutContactOrRuleGivesTheDefault) {
    CRingtoneRuleList list;
    RingtoneRule found = {};
    // Before Load the list has no default rule, so FindRule finds nothing.
    EXPECT_EQ(list.FindRule(-1, &found), 0);
    list.Load();
    ASSERT_EQ(list.Add(NewRule(RULE_CONTACT, u"Ann", 500, u"\\windows\\ann.wav"), TRUE), 1);
    // -1, 0, 1 and an identifier without a rule all give the default rule.
    for (INT noContact : {-1, 0, 1}) {
        ASSERT_EQ(list.FindRule(noContact, &found), 1);
        EXPECT_EQ(found.kind, static_cast<DWORD>(RULE_DEFAULT));
    }
    ASSERT_EQ(list.FindRule(500, &found), 1);
    EXPECT_EQ(std::u16string(found.sound.szPathName), u"\\windows\\ann.wav");
    ASSERT_EQ(list.FindRule(501, &found), 1);
    EXPECT_EQ(found.kind, static_cast<DWORD>(RULE_DEFAULT));
}

// A contact's categories are matched whole, however long their list.
TEST_F(RingtoneRuleListTest, ACategoryPastTheFirst256CharactersOfAContactsListStillMatches) {
    std::u16string categories;
    for (int i = 0; i < 40; ++i) {
        // Forty entries of eight characters put Family after the first 320 characters, past the
        // first 256.
        categories += u"Team" + std::u16string(1, u'a' + i % 26) + std::u16string(1, u'a' + i / 26) + u", ";
    }
    categories += u"Family";
    ASSERT_GT(categories.size(), 256u);
    ASSERT_NE(CVekPoom::GetInstance(), nullptr);  // starts the component library for the contact below
    const CEOID oid =
        testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Long"}, {PIMPR_CATEGORIES, categories.c_str()}});
    CRingtoneRuleList list;
    list.Load();
    ASSERT_EQ(list.Add(NewRule(RULE_CATEGORY, u"Family", 0, u"\\windows\\family.wav"), TRUE), 1);
    RingtoneRule found = {};
    // The contact's identifier leads to its categories, and Family matches although it lies past
    // the first 256 characters.
    ASSERT_EQ(list.FindRule(static_cast<INT>(oid), &found), 1);
    EXPECT_EQ(found.kind, static_cast<DWORD>(RULE_CATEGORY));
    EXPECT_EQ(std::u16string(found.sound.szPathName), u"\\windows\\family.wav");
}

TEST_F(RingtoneRuleListTest, UnterminatedTextsStayInsideTheirFields) {
    RingtoneRule garbage;
    // A record filled with x leaves no terminator in any text. Only the kind is set to a valid
    // value.
    memset(&garbage, 'x', sizeof(garbage));
    garbage.kind = RULE_DEFAULT;
    CRingtoneRuleList list;
    ASSERT_EQ(list.LoadFromMemory(reinterpret_cast<const BYTE*>(&garbage), sizeof(garbage)), 1);
    // The name reads as 255 characters and the path as 259, so neither runs past its field.
    EXPECT_EQ(CVekString().GetLength(list.GetAt(0)->name), 255);
    EXPECT_EQ(CVekString().GetLength(list.GetAt(0)->sound.szPathName), 259);
    // One byte short of a whole record gives 0.
    EXPECT_EQ(list.LoadFromMemory(reinterpret_cast<const BYTE*>(&garbage), sizeof(garbage) - 1), 0);
}

// Only the default, category and contact rules are stored; a record of any other kind (the editor's
// "no rule chosen yet" among them) is damaged, is not listed and does not reach the file again.
TEST_F(RingtoneRuleListTest, RecordsOfAnUnknownKindAreSkippedAtLoadAndNotSavedAgain) {
    // Known kinds are mixed with others. The loaded kinds spell 201, which makes default, category
    // and contact 2, 0 and 1.
    const DWORD kinds[] = {RULE_DEFAULT, 3, RULE_CATEGORY, 0x78787878, RULE_CONTACT, 7};
    {
        std::ofstream file(HostPath(), std::ios::binary);
        for (DWORD kind : kinds) {
            RingtoneRule* rule = NewRule(kind, u"Work", kind == RULE_CONTACT ? 0x10001 : 0);
            file.write(reinterpret_cast<const char*>(rule), sizeof(*rule));
            delete rule;
        }
    }
    CRingtoneRuleList list;
    ASSERT_EQ(list.Load(), 1);
    std::string loaded;
    for (int i = 0; i < list.GetCount(); ++i) {
        loaded += std::to_string(list.GetAt(i)->kind);
    }
    EXPECT_EQ(loaded, "201");
    // Saving writes back only the three records of known kinds.
    ASSERT_EQ(list.Save(FALSE), 1);
    EXPECT_EQ(FileSize(), 3 * static_cast<long long>(sizeof(RingtoneRule)));
}

// A directory where the file belongs: the list can be read (as missing) but never written.
class UnwritableRuleFileTest : public RingtoneRuleListTest {
  protected:
    void SetUp() override {
        RingtoneRuleListTest::SetUp();
        // A directory takes the file's place, so every write of the rule file fails.
        std::filesystem::create_directory(HostPath());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(HostPath(), ignored);
        RingtoneRuleListTest::TearDown();
    }
};

TEST_F(UnwritableRuleFileTest, TheDefaultRuleStaysInMemory) {
    CRingtoneRuleList list;
    list.Load();
    ASSERT_EQ(list.GetCount(), 1);
    RingtoneRule found = {};
    // The default rule is still made from RingTone0 and found, even though it could not be
    // written.
    ASSERT_EQ(list.FindRule(-1, &found), 1);
    EXPECT_EQ(std::u16string(found.sound.szPathName), u"\\windows\\phone.wav");
}

TEST_F(UnwritableRuleFileTest, AnUnsavedRecordStaysWithTheCallerAndTheListIsUnchanged) {
    CRingtoneRuleList list;
    list.Load();
    // The caller frees what the list refused; the list's destructor must not free it again.
    RingtoneRule* added = NewRule(RULE_CATEGORY, u"Work");
    // When saving is asked for, a failed write refuses Add and Insert alike and leaves the list
    // and the counter as they were.
    EXPECT_EQ(list.Add(added, TRUE), 0);
    delete added;
    RingtoneRule* inserted = NewRule(RULE_CATEGORY, u"Friends");
    EXPECT_EQ(list.Insert(inserted, 0, TRUE), 0);
    delete inserted;
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->kind, static_cast<DWORD>(RULE_DEFAULT));
    EXPECT_EQ(Counter(), 14u);
    // Without saving, the list takes the record.
    EXPECT_EQ(list.Add(NewRule(RULE_CATEGORY, u"Work"), FALSE), 1);
    EXPECT_EQ(list.GetCount(), 2);
}

}  // namespace
