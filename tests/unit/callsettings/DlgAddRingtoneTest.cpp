// The Add and Edit Ringtone screen without its window: what its rows show, which choices each row offers,
// what a choice changes in the screen's copy of the rule, and when "Ok" takes the rule.
#include "callsettings/DlgAddRingtone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "callsettings/SettingsShared.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekColorScheme.h"
#include "unit/callsettings/MenuChoices.h"

namespace {

// The buffer is preset to "(untouched)" so a GetRowValue that writes nothing shows up as that
// marker.
std::u16string Value(const CDlgAddRingtone& screen, int row) {
    WCHAR text[CDlgAddRingtone::kTextChars] = u"(untouched)";
    screen.GetRowValue(row, text, CDlgAddRingtone::kTextChars);
    return text;
}

// The record is zeroed first; path and name are each copied with a 260-character limit.
SNDFILEINFO Sound(const char16_t* path, const char16_t* name, SND_SOUNDTYPE type) {
    SNDFILEINFO sound = {};
    CVekString().Copy(sound.szPathName, 260, path);
    CVekString().Copy(sound.szDisplayName, 260, name);
    sound.sstType = type;
    return sound;
}

// A sound list as the platform hands it out: one heap block the screen frees.
void GiveSounds(CDlgAddRingtone& screen, const std::vector<SNDFILEINFO>& sounds) {
    // The block and its count go to SetSoundList together; the test never frees the block.
    auto* block = static_cast<SNDFILEINFO*>(LocalAlloc(0, sounds.size() * sizeof(SNDFILEINFO)));
    memcpy(block, sounds.data(), sounds.size() * sizeof(SNDFILEINFO));
    screen.SetSoundList(block, static_cast<int>(sounds.size()));
}

// Picks a choice of a row as the popup menu would.
void Choose(CDlgAddRingtone& screen, int row, DWORD value) {
    // The menu gets a header at index 0 and one choice at index 1 carrying the value. With index 1
    // selected, ApplyChoice takes that value for the row selected in the shared list.
    CSettingsShared::Get().m_list.SetSelection(row, TRUE);
    CVekMenu& menu = CSettingsShared::Get().m_menu;
    menu.RemoveAllItems();
    menu.AddHeader(u"header");
    menu.AddItem(u"choice", kChoiceCommand, 0, value);
    menu.SetSelection(1, TRUE);
    screen.ApplyChoice();
}

RingtoneRule Rule(DWORD kind, DWORD ringType, DWORD oid, const char16_t* name) {
    RingtoneRule rule = {};
    rule.kind = kind;
    rule.ringType = ringType;
    rule.oid = oid;
    // The name is copied with a 256-character limit; AnUnterminatedRuleStaysInsideItsFields relies
    // on that size.
    CVekString().Copy(rule.name, 256, name);
    return rule;
}

class DlgAddRingtoneTest : public ::testing::Test {
  protected:
    // Emptying the shared menu first means ChoicesOf sees only what this screen adds; TearDown
    // empties the shared list the screen filled.
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        CSettingsShared::Get().m_menu.RemoveAllItems();
    }
    void TearDown() override { CSettingsShared::Get().m_list.RemoveAllItems(); }
};

TEST_F(DlgAddRingtoneTest, ANewRuleAsksForEveryValueAndOffersCategoriesOrContacts) {
    CDlgAddRingtone screen;
    screen.FillList();
    EXPECT_FALSE(screen.IsEditing());
    EXPECT_EQ(screen.GetRule().kind, kRuleNotChosen);
    EXPECT_EQ(screen.GetRule().ringType, kRingTypeNotChosen);
    EXPECT_EQ(Value(screen, 0), u"Select rule...");
    EXPECT_EQ(Value(screen, 1), u"Select ring type...");
    EXPECT_EQ(Value(screen, 2), u"Select ringtone...");
    EXPECT_EQ(CSettingsShared::Get().m_list.GetCount(), 3);
    EXPECT_EQ(ChoicesOf(screen, 0), u"[Rule:] Categories... Contacts... ");
    EXPECT_EQ(
        ChoicesOf(screen, 1),
        u"[Ring type:] Ring Increasing ring Ring once Vibrate Vibrate and ring Vibrate then ring None ");
    // Index 0 is the header, so 1 is the first real choice.
    EXPECT_EQ(CSettingsShared::Get().m_menu.m_selection, 1) << "the first choice";
    // Without a sound list no menu opens.
    EXPECT_EQ(ChoicesOf(screen, 2), u"");
}

// The rule row prefixes the name with "Category: " or "Contact: ". A default rule shows "Default
// ring" whatever its name. A 255-character name is shown whole after its prefix.
TEST_F(DlgAddRingtoneTest, RowValuesOfEachKindOfRule) {
    const std::u16string longName(255, u'n');
    const struct {
        RingtoneRule rule;
        std::u16string rowValue;
        std::u16string ringType;
    } cases[] = {
        {Rule(RULE_CATEGORY, RING_ONCE, 0, u"Friends"), u"Category: Friends", u"Ring once"},
        {Rule(RULE_CONTACT, RING_NONE, 7, u"Doe, Jane"), u"Contact: Doe, Jane", u"None"},
        {Rule(RULE_DEFAULT, RING_VIBRATE_THEN_RING, 0, u"Default ringtone"), u"Default ring",
         u"Vibrate then ring"},
        {Rule(RULE_CONTACT, RING_RING, 7, longName.c_str()), u"Contact: " + longName, u"Ring"},
    };
    for (const auto& test : cases) {
        CDlgAddRingtone screen;
        screen.SetRule(&test.rule);
        EXPECT_TRUE(screen.IsEditing());
        EXPECT_EQ(Value(screen, 0), test.rowValue);
        EXPECT_EQ(Value(screen, 1), test.ringType);
    }
    CDlgAddRingtone unchanged;
    // A null rule leaves the screen adding a new rule, not editing.
    unchanged.SetRule(nullptr);
    EXPECT_FALSE(unchanged.IsEditing());
}

// Types 0 to 7 map in order to these texts; type 7 gives the same prompt a new rule's ring type
// row shows. Types outside that range, such as -1, 8 and 1000, leave the buffer as it was.
TEST_F(DlgAddRingtoneTest, RingTypeTextsAndAnUnknownTypeLeavesTheTextAlone) {
    const char16_t* texts[] = {u"Ring",    u"Increasing ring",    u"Ring once",
                               u"Vibrate", u"Vibrate and ring",   u"Vibrate then ring",
                               u"None",    u"Select ring type..."};
    for (int type = 0; type < 8; ++type) {
        WCHAR text[32] = u"x";
        GetRingTypeText(type, text, 32);
        EXPECT_EQ(std::u16string(text), texts[type]);
    }
    for (int type : {-1, 8, 1000}) {
        WCHAR text[32] = u"unchanged";
        GetRingTypeText(type, text, 32);
        EXPECT_EQ(std::u16string(text), u"unchanged") << type;
    }
}

// Of the six entries only indices 0, 2 and 5 are offered. The vibrate entry, the one with an empty
// path and the one with an empty name are left out.
TEST_F(DlgAddRingtoneTest, OnlyNamedSoundFilesAreOfferedAndAChoiceCopiesTheWholeEntry) {
    CDlgAddRingtone screen;
    GiveSounds(screen, {
                           Sound(u"\\windows\\Ring Bells.wav", u"Ring Bells", SND_SOUNDTYPE_FILE),
                           Sound(u"*vibrate*", u"Vibrate", SND_SOUNDTYPE_VIBRATE),
                           Sound(u"*none*", u"None", SND_SOUNDTYPE_NONE),
                           Sound(u"", u"No path", SND_SOUNDTYPE_FILE),
                           Sound(u"\\windows\\noname.wav", u"", SND_SOUNDTYPE_FILE),
                           Sound(u"\\windows\\Ring Chime.wav", u"Ring Chime", SND_SOUNDTYPE_FILE),
                       });
    screen.FillList();
    EXPECT_EQ(ChoicesOf(screen, 2), u"[Ringtone:] Ring Bells None Ring Chime ");
    // The value of a choice is the entry's index in the platform's list.
    Choose(screen, 2, 5);
    EXPECT_EQ(Value(screen, 2), u"Ring Chime");
    EXPECT_EQ(std::u16string(screen.GetRule().sound.szPathName), u"\\windows\\Ring Chime.wav");
    EXPECT_EQ(screen.GetRule().sound.sstType, SND_SOUNDTYPE_FILE);
    // The asterisk marks the row's current choice.
    EXPECT_EQ(ChoicesOf(screen, 2), u"[Ringtone:] Ring Bells None Ring Chime* ");
    // An index outside the list changes nothing.
    Choose(screen, 2, 6);
    EXPECT_EQ(Value(screen, 2), u"Ring Chime");

    // The ring type row's choice value is the ring type itself.
    Choose(screen, 1, RING_VIBRATE);
    EXPECT_EQ(Value(screen, 1), u"Vibrate");
    EXPECT_EQ(
        ChoicesOf(screen, 1),
        u"[Ring type:] Ring Increasing ring Ring once Vibrate* Vibrate and ring Vibrate then ring None ");
}

// A rule that is being edited and the default rule both lock the rule row: it offers no choices
// and ignores a forced one.
TEST_F(DlgAddRingtoneTest, InEditModeOrForTheDefaultRuleTheRuleRowOffersNothing) {
    const RingtoneRule rules[] = {Rule(RULE_CATEGORY, RING_RING, 0, u"Work"),
                                  Rule(RULE_DEFAULT, RING_RING, 0, u"Default ringtone")};
    for (const RingtoneRule& rule : rules) {
        CDlgAddRingtone screen;
        screen.SetRule(&rule);
        screen.FillList();
        EXPECT_EQ(ChoicesOf(screen, 0), u"") << rule.kind;
        // A choice reaching the row anyway changes nothing (and opens no picker).
        Choose(screen, 0, RULE_CONTACT);
        EXPECT_EQ(screen.GetRule().kind, rule.kind);
        EXPECT_EQ(std::u16string(screen.GetRule().name), std::u16string(rule.name));
    }
}

// A rule counts as complete only when both its kind and ring type are chosen. A category also
// needs a name, and a contact needs a nonzero oid; the contact's name may be empty. A default rule
// needs neither. Confirm agrees with IsComplete. On success an empty sound becomes "None" with
// path "*none*"; on failure it stays empty.
TEST_F(DlgAddRingtoneTest, OkTakesOnlyACompleteRuleAndGivesASoundlessOneTheNoneSound) {
    const struct {
        RingtoneRule rule;
        bool complete;
    } cases[] = {
        {Rule(kRuleNotChosen, RING_RING, 0, u""), false},
        {Rule(RULE_CATEGORY, kRingTypeNotChosen, 0, u"Work"), false},
        {Rule(RULE_CATEGORY, RING_RING, 0, u""), false},
        {Rule(RULE_CATEGORY, RING_RING, 0, u"Work"), true},
        {Rule(RULE_CONTACT, RING_RING, 0, u"Doe, Jane"), false},
        {Rule(RULE_CONTACT, RING_NONE, 12, u""), true},
        {Rule(RULE_DEFAULT, RING_ONCE, 0, u""), true},
    };
    for (const auto& test : cases) {
        CDlgAddRingtone screen;
        screen.SetRule(&test.rule);
        EXPECT_EQ(screen.IsComplete() != 0, test.complete) << test.rule.kind << " " << test.rule.ringType;
        EXPECT_EQ(screen.Confirm() != 0, test.complete);
        const SNDFILEINFO& sound = screen.GetRule().sound;
        EXPECT_EQ(std::u16string(sound.szDisplayName), test.complete ? u"None" : u"");
        EXPECT_EQ(std::u16string(sound.szPathName), test.complete ? u"*none*" : u"");
    }
    // A chosen sound is kept as it is.
    RingtoneRule chosen = Rule(RULE_DEFAULT, RING_RING, 0, u"Default ringtone");
    chosen.sound = Sound(u"\\windows\\Ring Pulse.wav", u"Ring Pulse", SND_SOUNDTYPE_FILE);
    CDlgAddRingtone screen;
    screen.SetRule(&chosen);
    ASSERT_TRUE(screen.Confirm());
    EXPECT_EQ(std::u16string(screen.GetRule().sound.szPathName), u"\\windows\\Ring Pulse.wav");
}

// Every byte is 'x', so no text field holds a terminator; only kind and ring type are valid. The
// name is read to 255 characters after the 10 of "Category: ", and the sound name to 259. Each
// stays one short of the 256 and 260 buffers.
TEST_F(DlgAddRingtoneTest, AnUnterminatedRuleStaysInsideItsFields) {
    RingtoneRule garbage;
    memset(&garbage, 'x', sizeof(garbage));
    garbage.kind = RULE_CATEGORY;
    garbage.ringType = RING_RING;
    CDlgAddRingtone screen;
    screen.SetRule(&garbage);
    EXPECT_EQ(Value(screen, 0).size(), 10u + 255u);
    EXPECT_EQ(Value(screen, 2).size(), 259u);
}

// A preview plays under the Normal profile's sounds; however the screen is left (Ok, Cancel, or its
// window going with the program), the preview stops and the profile's own sounds come back.
TEST_F(DlgAddRingtoneTest, LeavingTheScreenInAnyWayStopsThePreviewAndRestoresTheProfile) {
    const WCHAR kPhoneTone[] = u"ControlPanel\\Sounds\\RingTone0";
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Sound", u"\\windows\\mine.wav")));
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Script", u"apw1r")));
    // The third way does nothing, so leaving happens when the screen's own block ends and destroys
    // it.
    const struct {
        const char* way;
        void (*leave)(CDlgAddRingtone& screen);
    } ways[] = {
        {"Ok", [](CDlgAddRingtone& screen) { screen.Confirm(); }},
        {"Cancel", [](CDlgAddRingtone& screen) { screen.OnRightSoftKey(); }},
        {"the screen destroyed", [](CDlgAddRingtone&) {}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        {
            // Vibrate is set in its own scope, so that profile object is gone before the screen
            // starts.
            CVuzezProfile profile;
            EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_VIBRATE)));
        }
        {
            RingtoneRule rule = Rule(RULE_DEFAULT, RING_RING, 0, u"Default ringtone");
            rule.sound = Sound(u"\\windows\\Ring Pulse.wav", u"Ring Pulse", SND_SOUNDTYPE_FILE);
            CDlgAddRingtone screen;
            screen.SetRule(&rule);
            screen.PlayPreview();
            ASSERT_EQ(CVuzezProfile().GetProfile(FALSE), PROFILE_NORMAL) << "the preview rings as Normal";
            // After this the block closes and the screen is destroyed, for every way; the check
            // below then sees whether Vibrate came back.
            way.leave(screen);
        }
        EXPECT_EQ(CVuzezProfile().GetProfile(FALSE), PROFILE_VIBRATE);
    }
    // The profile is put back to Normal so later tests in this process start from it.
    EXPECT_TRUE(SUCCEEDED(CVuzezProfile().Set(PROFILE_NORMAL)));
}

}  // namespace
