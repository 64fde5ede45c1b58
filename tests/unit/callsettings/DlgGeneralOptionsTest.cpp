// The General Options screen without its window: what each row shows, what a choice writes to
// "GeneralOptions", the ring-tone take-over and give-back that follow, and the profile with its timed
// silence.
#include "callsettings/DlgGeneralOptions.h"

#include <gtest/gtest.h>

#include <string>

#include "callsettings/SettingsShared.h"
#include "callwarden/GeneralOptions.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekColorScheme.h"
#include "unit/callsettings/MenuChoices.h"
#include "unit/callsettings/NotStoredChecks.h"
#include "unit/common/support/FileSizeLimit.h"
#include "unit/common/support/RegistryReads.h"

namespace {

// The phone's ring tone key, whose Script and Sound values the tests read back, and the suite's
// own tone key, whose Category value is "Ring" while the ring tone is taken over and reads as
// missing once it is given back.
const WCHAR kPhoneTone[] = u"ControlPanel\\Sounds\\RingTone0";
const WCHAR kOwnTone[] = u"ControlPanel\\Sounds\\RingToneKest";

using regreads::Text;

// Fills the row's value into a 64-place buffer; the "(untouched)" start shows in a failed
// comparison when GetRowValue writes nothing.
std::u16string Value(CDlgGeneralOptions& screen, int row) {
    WCHAR text[64] = u"(untouched)";
    screen.GetRowValue(row, text, 64);
    return text;
}

// The flags a choice writes, read straight from the settings key rather than from the screen, so
// each check sees what was stored.
DWORD StoredOptions() {
    return regreads::Number(kVekSettingsKey, u"GeneralOptions");
}

class DlgGeneralOptionsTest : public ::testing::Test {
  protected:
    // Each test starts with no stored options, no profile and no silence end, and with a phone
    // tone whose Script is "apw1r" and Sound is mine.wav. Later checks compare against exactly
    // these: "apw1r" is what the give-back restores, and mine.wav is what a refused choice leaves
    // in place.
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
        (void)RegRemoveValue(kVekSettingsKey, u"VuzezProfile");
        (void)RegRemoveValue(kVekSettingsKey, u"EndSilent");
        (void)RegDeleteKeyTree(HKEY_CURRENT_USER, kPhoneTone);
        (void)RegDeleteKeyTree(HKEY_CURRENT_USER, kOwnTone);
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Sound", u"\\windows\\mine.wav")));
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Script", u"apw1r")));
        CSettingsShared::Get().m_menu.RemoveAllItems();
    }
    // Puts the profile back to Normal so that a profile chosen here (Vibrate, Silent, Loud) does
    // not reach the next test.
    void TearDown() override {
        CVuzezProfile profile;
        EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_NORMAL)));
    }

    // Picks a row and, in its value list, the choice of that value, as the popup menu would.
    void Choose(CDlgGeneralOptions& screen, int row, DWORD value) {
        // The list's selection names the row. The menu gets a header at index 0 and one item at
        // index 1 that carries the value as its data, and that item is selected, so ApplyChoice
        // reads the choice as if it had been picked from the popup.
        CVekKineticList& list = CSettingsShared::Get().m_list;
        ASSERT_EQ(list.SetSelection(row, TRUE), S_OK);
        CVekMenu& menu = CSettingsShared::Get().m_menu;
        menu.RemoveAllItems();
        menu.AddHeader(u"header");
        menu.AddItem(u"choice", kChoiceCommand, 0, value);
        menu.SetSelection(1, TRUE);
        screen.ApplyChoice();
    }
};

// With no stored value, the screen's flags are the default and every switch row shows Yes.
// Clearing one bit writes the default minus that bit, so the ring-tone bit and its take-over stay.
TEST_F(DlgGeneralOptionsTest, AMissingValueReadsAsTheServersDefaultAndTheFirstChangeKeepsTheRest) {
    CDlgGeneralOptions screen;
    screen.FillList();
    EXPECT_EQ(screen.GetFlags(), kDefaultGeneralOptions);
    // Rows 0 to 3 are the four switch rows; row 4 is the profile.
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Value(screen, row), u"Yes") << row;
    }
    // Switching the cheek guard off changes that bit only: the ring tone stays taken over.
    Choose(screen, CDlgGeneralOptions::kRowCheekGuard, 0);
    EXPECT_EQ(StoredOptions(), kDefaultGeneralOptions & ~DWORD(OPT_CHEEK_GUARD));
    EXPECT_EQ(Text(kPhoneTone, u"Script"), u"a");
    EXPECT_EQ(Text(kOwnTone, u"Category"), u"Ring");
}

TEST_F(DlgGeneralOptionsTest, EachSwitchRowSetsAndClearsItsOwnBit) {
    const struct {
        int row;
        DWORD bit;
    } rows[] = {{CDlgGeneralOptions::kRowIncomingScreen, OPT_INCOMING_SCREEN},
                {CDlgGeneralOptions::kRowCheekGuard, OPT_CHEEK_GUARD},
                {CDlgGeneralOptions::kRowPostCallScreen, OPT_POSTCALL_SCREEN},
                {CDlgGeneralOptions::kRowRingtoneHandling, OPT_RINGTONE_HANDLING}};
    // Every pass starts again from 0x5, so a row whose bit is already set and one whose bit is
    // clear are both tried. For a bit of 0x2, Yes stores 0x7 and No stores 0x5; for a bit of 0x4,
    // Yes leaves 0x5 and No stores 0x1.
    for (const auto& r : rows) {
        EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 0x5)));
        CDlgGeneralOptions screen;
        screen.FillList();
        Choose(screen, r.row, 1);
        EXPECT_EQ(StoredOptions(), 0x5u | r.bit) << r.row;
        EXPECT_EQ(Value(screen, r.row), u"Yes");
        Choose(screen, r.row, 0);
        EXPECT_EQ(StoredOptions(), 0x5u & ~r.bit) << r.row;
        EXPECT_EQ(Value(screen, r.row), u"No");
    }
}

TEST_F(DlgGeneralOptionsTest, RingtoneHandlingTakesTheRingToneOverAndGivesItBackEvenWhenAlreadyOff) {
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 0x7)));
    CDlgGeneralOptions screen;
    screen.FillList();
    Choose(screen, CDlgGeneralOptions::kRowRingtoneHandling, 1);
    // 0x7 with the handling bit becomes 0xF. Taking over sets Script to "a", keeps the old "apw1r"
    // under KestScriptBackup, and gives the own key its category.
    EXPECT_EQ(StoredOptions(), 0xFu);
    EXPECT_EQ(Text(kPhoneTone, u"Script"), u"a");
    EXPECT_EQ(Text(kPhoneTone, u"KestScriptBackup"), u"apw1r");
    EXPECT_EQ(Text(kOwnTone, u"Category"), u"Ring");

    // No puts the backed-up Script back and removes the own key's category.
    Choose(screen, CDlgGeneralOptions::kRowRingtoneHandling, 0);
    EXPECT_EQ(Text(kPhoneTone, u"Script"), u"apw1r");
    EXPECT_EQ(Text(kOwnTone, u"Category"), u"(missing)");

    // "No" again: still given back, and the suite's category made by someone else goes.
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Script", u"a")));
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kOwnTone, u"Category", u"Ring")));
    Choose(screen, CDlgGeneralOptions::kRowRingtoneHandling, 0);
    EXPECT_EQ(Text(kPhoneTone, u"Script"), u"apw1r");
    EXPECT_EQ(Text(kOwnTone, u"Category"), u"(missing)");
}

TEST_F(DlgGeneralOptionsTest, AProfileChoiceSetsTheProfileAndWritesTheOptionsAgain) {
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 0x7)));
    CDlgGeneralOptions screen;
    screen.FillList();
    (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
    Choose(screen, CDlgGeneralOptions::kRowProfile, PROFILE_VIBRATE);
    EXPECT_EQ(regreads::Number(kVekSettingsKey, u"VuzezProfile"), DWORD(PROFILE_VIBRATE));
    EXPECT_EQ(StoredOptions(), 0x7u);
    EXPECT_EQ(Text(kPhoneTone, u"Sound"), u"*vibrate*");
    EXPECT_EQ(Value(screen, CDlgGeneralOptions::kRowProfile), u"Vibrate");
}

TEST_F(DlgGeneralOptionsTest, ATimedSilenceShowsItsEndUntilItPasses) {
    CDlgGeneralOptions screen;
    screen.FillList();
    Choose(screen, CDlgGeneralOptions::kRowProfile, PROFILE_SILENT_3H);
    EXPECT_EQ(Value(screen, CDlgGeneralOptions::kRowProfile), u"Silent 3 hours");
    // A three-hour silence stores its end as a SYSTEMTIME in "EndSilent". The expected line is
    // built from that same value, formatted without seconds.
    SYSTEMTIME end = {};
    ASSERT_EQ(RegReadBinary(kVekSettingsKey, u"EndSilent", &end, sizeof(end)), S_OK);
    WCHAR time[64] = {};
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &end, nullptr, time, 64);
    WCHAR line[64] = {};
    screen.GetEndTimeLine(line, 64);
    EXPECT_EQ(std::u16string(line), u"End time: " + std::u16string(time));
    // Searching from place 3 finds a second colon only: "10:30" has its colon at 2 and passes,
    // while "1:30:00" has one at 4 and fails.
    EXPECT_EQ(std::u16string(time).find(u":", 3), std::u16string::npos) << "no seconds";

    // Ended a minute ago: the next look shows Normal, stored, without the second line.
    SYSTEMTIME now = {};
    // Steps the end back one minute by going through seconds: now to seconds, minus 60, back to a
    // SYSTEMTIME. A new screen that reads an end already passed shows Normal, has no end line and
    // stores Normal.
    GetLocalTime(&now);
    DWORD seconds = 0;
    SystemTimeToSeconds(now, &seconds);
    SYSTEMTIME past = {};
    SecondsToSystemTime(LONG(seconds) - 60, &past);
    EXPECT_TRUE(SUCCEEDED(RegWriteBinary(kVekSettingsKey, u"EndSilent", &past, sizeof(past))));
    CDlgGeneralOptions later;
    later.FillList();
    EXPECT_EQ(Value(later, CDlgGeneralOptions::kRowProfile), u"Normal");
    later.GetEndTimeLine(line, 64);
    EXPECT_EQ(std::u16string(line), u"");
    EXPECT_EQ(regreads::Number(kVekSettingsKey, u"VuzezProfile"), DWORD(PROFILE_NORMAL));
}

// Only the cheek-guard bit is stored, so the incoming-screen row marks No and the cheek-guard row
// marks Yes. Loud is set from outside and shown on the row, but its value list lacks Loud, so no
// entry carries a star and the menu selects index 1, the first choice after the header.
TEST_F(DlgGeneralOptionsTest, TheValueListsMarkTheCurrentValueAndNeverOfferLoud) {
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", OPT_CHEEK_GUARD)));
    CVuzezProfile elsewhere;
    EXPECT_TRUE(SUCCEEDED(elsewhere.Set(PROFILE_LOUD)));
    CDlgGeneralOptions screen;
    screen.FillList();
    EXPECT_EQ(ChoicesOf(screen, 0), u"[Show incoming call screen:] Yes No* ");
    EXPECT_EQ(ChoicesOf(screen, 1), u"[Show cheek guard:] Yes* No ");
    EXPECT_EQ(Value(screen, CDlgGeneralOptions::kRowProfile), u"Loud");
    EXPECT_EQ(ChoicesOf(screen, 4), u"[Vuzez profile:] Normal Airplane Vibrate Silent Silent 3 hours ");
    EXPECT_EQ(CSettingsShared::Get().m_menu.m_selection, 1) << "the first choice";
}

TEST_F(DlgGeneralOptionsTest, ProfileNamesAndTheTallLastRow) {
    const char16_t* names[] = {u"Normal", u"Loud",          u"Airplane",       u"Vibrate",
                               u"Silent", u"Silent 1 hour", u"Silent 2 hours", u"Silent 3 hours"};
    // Profiles 0 to 7 have names; -1, 8 and 100 give an empty name.
    for (int p = 0; p < 8; ++p) {
        WCHAR name[64] = u"x";
        GetProfileName(p, name, 64);
        EXPECT_EQ(std::u16string(name), names[p]);
    }
    for (int p : {-1, 8, 100}) {
        WCHAR name[64] = u"x";
        GetProfileName(p, name, 64);
        EXPECT_EQ(std::u16string(name), u"") << p;
    }
    CDlgGeneralOptions screen;
    screen.FillList();
    CVekKineticList& list = CSettingsShared::Get().m_list;
    ASSERT_EQ(list.GetCount(), 5);
    const VekListItem* first = list.GetItem(0);
    const VekListItem* last = list.GetItem(4);
    // The profile row is half again as tall, in whole numbers: a height of 32 gives 48 and 33
    // gives 49.
    EXPECT_EQ(last->height, first->height * 3 / 2);
    EXPECT_EQ(last->selectedHeight, first->selectedHeight * 3 / 2);
    EXPECT_EQ(list.m_selection, 0);
}

// A choice the registry cannot store is told; its row keeps the value stored, and the phone's ring tone
// is not taken over for an option that was not saved.
TEST_F(DlgGeneralOptionsTest, AChoiceThatCannotBeStoredKeepsTheStoredValueAndSaysSo) {
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 7)));
    notstored::Recording<CDlgGeneralOptions> screen;
    screen.FillList();
    HRESULT filler = S_OK;
    {
        // Inside this scope, filler values are written until a registry write fails, at most
        // 100000 of them, and only then is the choice made. The assert after the scope makes sure
        // the write really had no room, since otherwise the case was never tried.
        testsupport::FileSizeLimit full(0);
        ASSERT_TRUE(full.Ok());
        // The registry's log takes writes while it has room: a filler value until it has none.
        for (int i = 0; i < 100000 && SUCCEEDED(filler); ++i) {
            filler = RegWriteDword(kVekSettingsKey, u"Filler", static_cast<DWORD>(i));
        }
        Choose(screen, 3, 1);
    }
    (void)RegRemoveValue(kVekSettingsKey, u"Filler");
    ASSERT_TRUE(FAILED(filler)) << "the registry never ran out of room";
    // Row 3 is the ring-tone row, and 7 lacks its bit, so the row still shows No, the stored value
    // stays 7, one message is told and the phone's Sound is untouched.
    EXPECT_EQ(Value(screen, 3), u"No");
    EXPECT_EQ(StoredOptions(), 7u);
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_TRUE(screen.LastSays({u"not saved"}));
    EXPECT_EQ(Text(kPhoneTone, u"Sound"), u"\\windows\\mine.wav");
}

// A profile the registry cannot store is told, and its row, the stored profile and the phone's sounds
// stay as they were.
TEST_F(DlgGeneralOptionsTest, AProfileThatCannotBeStoredKeepsTheStoredProfileOnItsRow) {
    notstored::Recording<CDlgGeneralOptions> screen;
    screen.FillList();
    // The row's text before the failed choice, to compare with afterwards.
    const std::u16string shown = Value(screen, CDlgGeneralOptions::kRowProfile);
    HRESULT filler = S_OK;
    {
        testsupport::FileSizeLimit full(0);
        ASSERT_TRUE(full.Ok());
        for (int i = 0; i < 100000 && SUCCEEDED(filler); ++i) {
            filler = RegWriteDword(kVekSettingsKey, u"Filler", static_cast<DWORD>(i));
        }
        Choose(screen, CDlgGeneralOptions::kRowProfile, PROFILE_SILENT);
    }
    (void)RegRemoveValue(kVekSettingsKey, u"Filler");
    ASSERT_TRUE(FAILED(filler)) << "the registry never ran out of room";
    EXPECT_EQ(Value(screen, CDlgGeneralOptions::kRowProfile), shown);
    EXPECT_NE(regreads::Number(kVekSettingsKey, u"VuzezProfile"), static_cast<DWORD>(PROFILE_SILENT));
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_TRUE(screen.LastSays({u"not saved"}));
    EXPECT_EQ(Text(kPhoneTone, u"Sound"), u"\\windows\\mine.wav");
}

}  // namespace
