// The Ringtones screen without its window: the order of its rows, the contacts' own ring tones kept in
// step with the contact rules, and each change made on the rule file as it is at that moment, so that a
// rule another program wrote after the rows were filled survives.
#include "callsettings/DlgRingtones.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "callsettings/SettingsShared.h"
#include "common/data/VekPoom.h"
#include "common/data/VekRecordFile.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekColorScheme.h"
#include "unit/callsettings/NotStoredChecks.h"
#include "unit/common/support/TestContacts.h"
#include "unit/common/support/TestDevice.h"

namespace {

// The rule file in the test device's Windows folder. SetUp and TearDown use remove_all because one
// test leaves a directory at this path.
std::string RuleFile() {
    return testdevice::TestDevice::WindowsFile("kest_ringtonerulelist.dat");
}

// The change counter the tests follow. A stored change moves it to (before + 1) & 15, so 15 wraps
// to 0; SetUp starts it at 3. A missing value reads as 0.
DWORD Counter() {
    DWORD value = 0;
    RegReadDword(kVekSettingsKey, u"Ringtonerulechanged", &value);
    return value;
}

// A zero-filled rule of the given kind and oid that rings normally, with the name and sound path
// copied into their fixed 256- and 260-place fields and the display name "a".
RingtoneRule Rule(DWORD kind, const char16_t* name, DWORD oid = 0,
                  const char16_t* sound = u"\\windows\\a.wav") {
    RingtoneRule rule = {};
    rule.kind = kind;
    rule.ringType = RING_RING;
    rule.oid = oid;
    CVekString().Copy(rule.name, 256, name);
    CVekString().Copy(rule.sound.szPathName, 260, sound);
    CVekString().Copy(rule.sound.szDisplayName, 260, u"a");
    rule.sound.sstType = SND_SOUNDTYPE_FILE;
    return rule;
}

// Writes the rules as another program would: its own list, loaded, added to and saved.
void AddElsewhere(const RingtoneRule& rule) {
    CRingtoneRuleList other;
    other.Load();
    auto* copy = new RingtoneRule(rule);
    ASSERT_EQ(other.Add(copy, TRUE), 1);
}

// The names of the file's rules, in file order.
std::vector<std::u16string> StoredNames() {
    CRingtoneRuleList stored;
    stored.Load();
    std::vector<std::u16string> names;
    for (int i = 0; i < stored.GetCount(); ++i) {
        names.emplace_back(stored.GetAt(i)->name);
    }
    return names;
}

// The names of the screen's rows, top to bottom.
std::vector<std::u16string> RowNames() {
    CVekKineticList& list = CSettingsShared::Get().m_list;
    std::vector<std::u16string> names;
    for (int i = 0; i < list.GetCount(); ++i) {
        const RingtoneRule* rule = CDlgRingtones::GetRowRule(list.GetItem(i));
        names.emplace_back(rule != nullptr ? rule->name : u"(none)");
    }
    return names;
}

// "(no contact)" when the oid finds no contact, an empty text when the contact has no tone of its
// own, otherwise the tone's path. The contact is released before returning.
std::u16string OwnRingtone(DWORD oid) {
    CVekPoom* contacts = CVekPoom::GetInstance();
    IContact* contact = contacts->GetContact(oid);
    if (contact == nullptr) {
        return u"(no contact)";
    }
    SNDFILEINFO own = {};
    const int found = contacts->GetRingtone(contact, &own);
    contact->Release();
    return found ? std::u16string(own.szPathName) : u"";
}

class DlgRingtonesTest : public ::testing::Test {
  protected:
    // The phone's Sound is where a missing default rule takes its tone from, and the counter
    // starts at a known 3. The error_code form keeps a missing file from counting as a failure.
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        std::error_code ignored;
        std::filesystem::remove_all(RuleFile(), ignored);
        EXPECT_TRUE(
            SUCCEEDED(RegWriteString(u"ControlPanel\\Sounds\\RingTone0", u"Sound", u"\\windows\\phone.wav")));
        EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"Ringtonerulechanged", 3)));
        // The contacts access starts the component library that the test's own contacts are made with.
        ASSERT_NE(CVekPoom::GetInstance(), nullptr);
    }
    // The shared list outlives each screen, so its rows are cleared here.
    void TearDown() override {
        CSettingsShared::Get().m_list.RemoveAllItems();
        std::error_code ignored;
        std::filesystem::remove_all(RuleFile(), ignored);
    }
};

// Rules are added in mixed order. The rows put the default first, then the categories by name,
// then the contacts by name, and the default row is selected.
TEST_F(DlgRingtonesTest, RowsShowTheDefaultThenCategoriesThenContactsEachByName) {
    for (const RingtoneRule& rule :
         {Rule(RULE_CONTACT, u"Zeta, Ann", 900001), Rule(RULE_CATEGORY, u"Work"),
          Rule(RULE_CONTACT, u"Alpha, Bob", 900002), Rule(RULE_CATEGORY, u"Friends")}) {
        AddElsewhere(rule);
    }
    CDlgRingtones screen;
    screen.FillList();
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"Default ringtone", u"Friends", u"Work",
                                                       u"Alpha, Bob", u"Zeta, Ann"}));
    CVekKineticList& list = CSettingsShared::Get().m_list;
    EXPECT_EQ(list.m_selection, 0);
    EXPECT_EQ(screen.GetSelectedRule()->kind, DWORD(RULE_DEFAULT));
    // Every row is one and a half times the list's default height (three quarters of an icon), selected
    // or not.
    const int rowHeight = GetSystemMetrics(SM_CXICON) * 3 / 4 * 3 / 2;
    ASSERT_GT(rowHeight, 0);
    for (int i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(list.GetItem(i)->height, rowHeight) << i;
        EXPECT_EQ(list.GetItem(i)->selectedHeight, rowHeight) << i;
    }
}

TEST_F(DlgRingtonesTest, AContactsOwnRingToneChangedElsewhereReplacesTheRulesSoundAndIsSaved) {
    const DWORD oid = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Carol"},
                                                  {PIMPR_LAST_NAME, u"Tone"},
                                                  {PIMPR_RINGTONE, u"\\windows\\Ring Pulse.wav"}});
    // An oid with no contact, so its rule has no contact tone to take.
    const DWORD gone = 0x7FFFFF0;
    AddElsewhere(Rule(RULE_CONTACT, u"Tone, Carol", oid, u"\\windows\\Ring Bells.wav"));
    AddElsewhere(Rule(RULE_CONTACT, u"Gone, Someone", gone, u"\\windows\\kept.wav"));
    // Adding the rule set the contact's own tone; the contacts program changes it afterwards.
    CVekPoom* contacts = CVekPoom::GetInstance();
    IContact* contact = contacts->GetContact(oid);
    SNDFILEINFO pulse = {};
    CVekString().Copy(pulse.szPathName, 260, u"\\windows\\Ring Pulse.wav");
    EXPECT_TRUE(contacts->SetRingtone(contact, &pulse));
    contact->Release();
    const DWORD before = Counter();

    // Filling the rows compares each contact rule with its contact's own tone. The Carol rule
    // takes Pulse, with the display name being the file name without folder and ".wav"; the rule
    // without a contact keeps its own sound. One write moves the counter by one.
    CDlgRingtones screen;
    screen.FillList();
    CRingtoneRuleList stored;
    stored.Load();
    ASSERT_EQ(stored.GetCount(), 3);
    EXPECT_EQ(std::u16string(stored.GetAt(1)->sound.szPathName), u"\\windows\\Ring Pulse.wav");
    EXPECT_EQ(std::u16string(stored.GetAt(1)->sound.szDisplayName), u"Ring Pulse");
    EXPECT_EQ(std::u16string(stored.GetAt(2)->sound.szPathName), u"\\windows\\kept.wav") << "no contact";
    EXPECT_EQ(Counter(), (before + 1) & 15);

    // Nothing differs now: filling again writes nothing.
    screen.FillList();
    EXPECT_EQ(Counter(), (before + 1) & 15);
}

// Each change goes to the file as it is now: a rule the contacts program wrote after the rows were
// filled stays.
TEST_F(DlgRingtonesTest, EveryChangeKeepsARuleWrittenElsewhereSinceTheRowsWereFilled) {
    const struct {
        const char* change;
        std::vector<std::u16string> stored;
    } cases[] = {
        {"add", {u"Default ringtone", u"Work", u"Later, Added", u"Friends"}},
        {"edit", {u"Default ringtone", u"Work", u"Later, Added"}},
        {"remove", {u"Default ringtone", u"Later, Added"}},
    };
    // Each case starts from a new file holding Work, fills the rows, then another program adds
    // "Later, Added" before the change. The expected names are in file order: the default first,
    // then the rules in the order they were written.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.change);
        std::error_code ignored;
        std::filesystem::remove(RuleFile(), ignored);
        AddElsewhere(Rule(RULE_CATEGORY, u"Work"));
        CDlgRingtones screen;
        screen.FillList();
        // Copied before the other write, so the change is handed the rule as the screen knew it.
        const RingtoneRule work = *screen.GetRules().GetAt(1);
        AddElsewhere(Rule(RULE_CONTACT, u"Later, Added", 0x7FFFFE0));

        const std::string change = test.change;
        if (change == "add") {
            EXPECT_TRUE(screen.StoreNewRule(Rule(RULE_CATEGORY, u"Friends")));
        } else if (change == "edit") {
            RingtoneRule edited = work;
            edited.ringType = RING_ONCE;
            EXPECT_TRUE(screen.StoreEditedRule(work, edited));
        } else {
            EXPECT_TRUE(screen.RemoveRule(work));
        }
        EXPECT_EQ(StoredNames(), test.stored);
        // An edit also updates the screen's own list, not only the file.
        if (change == "edit") {
            EXPECT_EQ(screen.GetRules().GetAt(1)->ringType, DWORD(RING_ONCE));
        }
        screen.FillList();
        EXPECT_EQ(RowNames().size(), test.stored.size());
    }
}

// Adding the rule gives the contact its tone and moves the counter. A second rule for the same oid
// is refused, leaving the default and this one. Editing changes the tone, and removing clears it
// and leaves only the default.
TEST_F(DlgRingtonesTest, AContactRuleSetsTheContactsRingToneAndRemovingItClearsIt) {
    const DWORD oid = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Dora"}, {PIMPR_LAST_NAME, u"Rule"}});
    EXPECT_EQ(OwnRingtone(oid), u"");
    CDlgRingtones screen;
    screen.FillList();
    const RingtoneRule rule = Rule(RULE_CONTACT, u"Rule, Dora", oid, u"\\windows\\Ring Chime.wav");
    const DWORD before = Counter();
    ASSERT_TRUE(screen.StoreNewRule(rule));
    EXPECT_EQ(OwnRingtone(oid), u"\\windows\\Ring Chime.wav");
    EXPECT_EQ(Counter(), (before + 1) & 15);

    // A second rule for the same contact is refused and changes nothing.
    EXPECT_FALSE(screen.StoreNewRule(Rule(RULE_CONTACT, u"Rule, Dora", oid, u"\\windows\\other.wav")));
    EXPECT_EQ(StoredNames().size(), 2u);

    RingtoneRule edited = rule;
    CVekString().Copy(edited.sound.szPathName, 260, u"\\windows\\Ring Bells.wav");
    ASSERT_TRUE(screen.StoreEditedRule(rule, edited));
    EXPECT_EQ(OwnRingtone(oid), u"\\windows\\Ring Bells.wav");

    ASSERT_TRUE(screen.RemoveRule(edited));
    EXPECT_EQ(OwnRingtone(oid), u"");
    EXPECT_EQ(StoredNames(), std::vector<std::u16string>{u"Default ringtone"});
}

TEST_F(DlgRingtonesTest, EditingAContactRuleOfNoRealContactSavesItWithoutTouchingTheContacts) {
    // An oid of 0 is a contact rule with no contact; the edit is still stored.
    AddElsewhere(Rule(RULE_CONTACT, u"Nobody", 0));
    CDlgRingtones screen;
    screen.FillList();
    const RingtoneRule original = *screen.GetRules().GetAt(1);
    RingtoneRule edited = original;
    edited.ringType = RING_VIBRATE;
    ASSERT_TRUE(screen.StoreEditedRule(original, edited));
    CRingtoneRuleList stored;
    stored.Load();
    EXPECT_EQ(stored.GetAt(1)->ringType, DWORD(RING_VIBRATE));
}

// The phone's tone is changed after the rows are filled. Once the default rule is removed, filling
// again brings it back with the phone's current Sound.
TEST_F(DlgRingtonesTest, RemovingTheDefaultRuleBringsItBackFromThePhonesRingTone) {
    CDlgRingtones screen;
    screen.FillList();
    EXPECT_TRUE(
        SUCCEEDED(RegWriteString(u"ControlPanel\\Sounds\\RingTone0", u"Sound", u"\\windows\\now.wav")));
    ASSERT_TRUE(screen.RemoveRule(*screen.GetRules().GetAt(0)));
    screen.FillList();
    ASSERT_EQ(RowNames(), std::vector<std::u16string>{u"Default ringtone"});
    EXPECT_EQ(std::u16string(screen.GetSelectedRule()->sound.szPathName), u"\\windows\\now.wav");
}

// A directory where the file belongs: nothing can be saved.
TEST_F(DlgRingtonesTest, ANewRuleThatCannotBeSavedIsFreedOnceAndTheListIsAsItWas) {
    // A directory at the file's path makes every save fail. The refused rule must leave the
    // screen's list with the same count and no Work rule, and filling afterwards must still work.
    CDlgRingtones screen;
    screen.FillList();
    std::filesystem::remove(RuleFile());
    std::filesystem::create_directory(RuleFile());
    const int count = screen.GetRules().GetCount();
    EXPECT_FALSE(screen.StoreNewRule(Rule(RULE_CATEGORY, u"Work")));
    EXPECT_EQ(screen.GetRules().GetCount(), count);
    for (int i = 0; i < screen.GetRules().GetCount(); ++i) {
        EXPECT_NE(std::u16string(screen.GetRules().GetAt(i)->name), u"Work");
    }
    screen.FillList();
}

// Each change the store does not take is told; the rows come back as the file holds them, and a contact
// rule that could not be removed keeps the contact's own ring tone. A full list says so before a rule is
// made.
TEST_F(DlgRingtonesTest, AChangeNotStoredIsToldAndTheRuleAndTheContactStayAsTheyWere) {
    const DWORD oid = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Ned"}, {PIMPR_LAST_NAME, u"Saved"}});
    notstored::Recording<CDlgRingtones> screen;
    screen.FillList();
    const RingtoneRule rule = Rule(RULE_CONTACT, u"Saved, Ned", oid, u"\\windows\\Ring Chime.wav");
    ASSERT_TRUE(screen.StoreNewRule(rule));
    const std::vector<std::u16string> stored = StoredNames();
    {
        // While saves fail, the remove, the edit and the new rule each add one message, naming
        // "not saved" and the ".new" file. The contact keeps its tone, and a duplicate is refused
        // with no message. The file and the rows stay as they were.
        notstored::FailingSaves failing(RuleFile());
        EXPECT_FALSE(screen.RemoveRule(rule));
        EXPECT_EQ(screen.messages.size(), 1u);
        EXPECT_TRUE(screen.LastSays({u"not saved", u"kest_ringtonerulelist.dat.new"}));
        EXPECT_EQ(OwnRingtone(oid), u"\\windows\\Ring Chime.wav") << "cleared for a rule still stored";

        RingtoneRule edited = rule;
        edited.ringType = RING_VIBRATE;
        EXPECT_FALSE(screen.StoreEditedRule(rule, edited));
        EXPECT_EQ(screen.messages.size(), 2u);
        EXPECT_FALSE(screen.StoreNewRule(Rule(RULE_CATEGORY, u"Work")));
        EXPECT_EQ(screen.messages.size(), 3u);
        EXPECT_FALSE(screen.StoreNewRule(rule));
        EXPECT_EQ(screen.messages.size(), 3u) << "a rule already there told as not saved";
        screen.FillList();
        EXPECT_EQ(StoredNames(), stored);
        EXPECT_EQ(RowNames().size(), stored.size());
    }

    {
        // A file of as many records as the record file allows, a default first and then
        // categories, so the next rule is refused with a message saying "full". AddRule then tells
        // it once more, making five messages in all.
        std::ofstream file(RuleFile(), std::ios::binary | std::ios::trunc);
        for (DWORD i = 0; i < CVekRecordFile::kMostRecords; ++i) {
            WCHAR name[16];
            CVekString().Format(name, u"Group %u", i);
            const RingtoneRule group = Rule(i == 0 ? RULE_DEFAULT : RULE_CATEGORY, name);
            file.write(reinterpret_cast<const char*>(&group), sizeof(group));
        }
    }
    EXPECT_FALSE(screen.StoreNewRule(Rule(RULE_CATEGORY, u"One more")));
    EXPECT_TRUE(screen.LastSays({u"full"}));
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 15)));
    screen.AddRule();
    EXPECT_EQ(screen.messages.size(), 5u) << "a rule made for a full list";
    EXPECT_TRUE(screen.LastSays({u"full"}));
}

}  // namespace
