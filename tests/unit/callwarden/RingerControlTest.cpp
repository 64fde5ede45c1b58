// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "callwarden/CallServerMessages.h"
#include "callwarden/RingerControl.h"
#include "callwarden/VuzezProfile.h"
#include "common/data/RingtoneRuleList.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekRegistry.h"
#include "unit/common/support/JournalReads.h"
#include "unit/common/support/TestDevice.h"

namespace {

// The phone's own ring-tone key. TakeOver and GiveBack rewrite it and keep their backups in it
// under the Kest* names.
const WCHAR kPhoneTone[] = u"ControlPanel\\Sounds\\RingTone0";
// The entry where StartRing writes the caller's sound and script. Its "Category" value names the
// sound category.
const WCHAR kOwnTone[] = u"ControlPanel\\Sounds\\RingToneKest";
const WCHAR kPhone[] = u"System\\State\\Vuzez";

// The tests below expect "(missing)" back when the value or key does not exist.
std::u16string Text(const WCHAR* key, const WCHAR* name) {
    WCHAR text[256] = u"(missing)";
    RegReadString(key, name, text, 256);
    return text;
}

// Tests only the radio-off bit of the phone's Status flags.
bool RadioOff() {
    DWORD status = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", &status);
    return (status & kStatusRadioOff) != 0;
}

// Each test starts from the ring tone ResetSounds writes. Each test ends with the profile set back
// to Normal, so a profile changed by one test does not reach the next.
class RingerControlTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetSounds(); }
    void TearDown() override {
        CVuzezProfile profile;
        EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_NORMAL)));
    }
    // The phone's own ring tone and script, nothing taken over, the profile Normal.
    static void ResetSounds() {
        (void)RegDeleteKeyTree(HKEY_CURRENT_USER, kPhoneTone);
        // "apw1r" is the script that TakeOver backs up and GiveBack restores in the tests below.
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Sound", u"\\windows\\mine.wav")));
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Script", u"apw1r")));
        EXPECT_TRUE(SUCCEEDED(RegWriteDword(u"ControlPanel\\SoundCategories\\Ring", u"InitVol", 3)));
        (void)RegRemoveValue(kVekSettingsKey, u"VuzezProfile");
        (void)RegRemoveValue(kVekSettingsKey, u"EndSilent");
    }
};

struct ScriptCase {
    int ringType;
    BOOL silent;
    const char16_t* script;
};

// With the third argument TRUE, every script begins with "f15". The silent flag changes the script
// for only some ring types. Out-of-range types such as 7 and -1 get the same script as RING_NONE.
TEST(RingScripts, ByRingTypeAndSilentBit) {
    const ScriptCase cases[] = {
        {RING_RING, FALSE, u"f15apw3r"},
        {RING_RING, TRUE, u"f15apw3r"},
        {RING_INCREASING, TRUE, u"f15c50apw1c100w1c150w2r"},
        {RING_ONCE, FALSE, u"f15p"},
        {RING_VIBRATE, FALSE, u"f15av3w3r"},
        {RING_VIBRATE, TRUE, u"f15"},
        {RING_VIBRATE_AND_RING, FALSE, u"f15av0pw3r"},
        {RING_VIBRATE_AND_RING, TRUE, u"f15apw3r"},
        {RING_VIBRATE_THEN_RING, FALSE, u"f15v3w3apw3r"},
        {RING_VIBRATE_THEN_RING, TRUE, u"f15w3apw3r"},
        {RING_NONE, FALSE, u"f15w3r"},
        {7, FALSE, u"f15w3r"},
        {-1, TRUE, u"f15w3r"},
    };
    for (const ScriptCase& c : cases) {
        WCHAR script[64] = {};
        CRingerControl::BuildScript(c.ringType, c.silent, TRUE, script, 64);
        EXPECT_EQ(std::u16string(script), c.script) << c.ringType << " silent " << c.silent;
    }
    // With the third argument FALSE the prefix is left off: RING_ONCE gives "p" and not "f15p".
    WCHAR bare[64] = {};
    CRingerControl::BuildScript(RING_ONCE, FALSE, FALSE, bare, 64);
    EXPECT_EQ(std::u16string(bare), u"p");
}

// The take-over reduces the script alone, so the give-back restores the script alone: a ring tone chosen
// in between is the user's, not the backup's.
TEST_F(RingerControlTest, TakingOverTwiceKeepsTheFirstBackupsAndGivingBackRestoresTheScript) {
    CRingerControl ringer;
    // TakeOver cuts Script down to "a" and stores the earlier sound and script in the Kest*Backup
    // values.
    ASSERT_EQ(ringer.TakeOver(), 1);
    EXPECT_EQ(Text(kPhoneTone, u"Script"), u"a");
    EXPECT_EQ(Text(kPhoneTone, u"KestScriptBackup"), u"apw1r");
    EXPECT_EQ(Text(kPhoneTone, u"KestSoundBackup"), u"\\windows\\mine.wav");
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Sound", u"\\windows\\changed.wav")));
    // A second take-over must not overwrite the backups with the reduced state. The sound backup
    // still holds mine.wav, not changed.wav.
    ASSERT_EQ(ringer.TakeOver(), 1);
    EXPECT_EQ(Text(kPhoneTone, u"KestSoundBackup"), u"\\windows\\mine.wav");
    // GiveBack restores the script only. The sound chosen in between (changed.wav) stays, and the
    // backups are left in place.
    ASSERT_EQ(ringer.GiveBack(), 1);
    EXPECT_EQ(Text(kPhoneTone, u"Script"), u"apw1r");
    EXPECT_EQ(Text(kPhoneTone, u"Sound"), u"\\windows\\changed.wav");
    EXPECT_EQ(Text(kPhoneTone, u"KestScriptBackup"), u"apw1r");
    EXPECT_EQ(Text(kPhoneTone, u"KestSoundBackup"), u"\\windows\\mine.wav");
}

TEST_F(RingerControlTest, ABareScriptWithoutBackupIsBackedUpAsARing) {
    // A script already reduced to "a" with no backup looks like a take-over's leftover. It is
    // backed up as "apw3r" instead, so the give-back leaves a ringing script.
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Script", u"a")));
    CRingerControl ringer;
    EXPECT_TRUE(ringer.TakeOver());
    EXPECT_EQ(Text(kPhoneTone, u"KestScriptBackup"), u"apw3r");
    (void)ringer.GiveBack();
    EXPECT_EQ(Text(kPhoneTone, u"Script"), u"apw3r");
}

// After a full take-over and give-back, the next take-over backs up the newer sound and script,
// and its give-back returns them unchanged.
TEST_F(RingerControlTest, ARingToneSetWhileHandlingWasOffSurvivesTheNextGiveBack) {
    CRingerControl ringer;
    EXPECT_TRUE(ringer.TakeOver());
    (void)ringer.GiveBack();
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Sound", u"\\windows\\newer.wav")));
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Script", u"p")));
    EXPECT_TRUE(ringer.TakeOver());
    (void)ringer.GiveBack();
    EXPECT_EQ(Text(kPhoneTone, u"Sound"), u"\\windows\\newer.wav");
    EXPECT_EQ(Text(kPhoneTone, u"Script"), u"p");
}

TEST_F(RingerControlTest, MissingPhoneRingToneKeyReportsFailureAndWritesNothing) {
    (void)RegDeleteKeyTree(HKEY_CURRENT_USER, kPhoneTone);
    CRingerControl ringer;
    // With the phone's ring-tone key deleted, both calls return 0. The key is not recreated, so
    // Script still reads "(missing)".
    EXPECT_EQ(ringer.TakeOver(), 0);
    EXPECT_EQ(ringer.GiveBack(), 0);
    EXPECT_EQ(Text(kPhoneTone, u"Script"), u"(missing)");
}

TEST_F(RingerControlTest, WriterRefusesEmptyTexts) {
    CRingerControl ringer;
    // Opens RingTone0, which ResetSounds has just written.
    HKEY key = ringer.OpenSoundKey(u"RingTone0", FALSE);
    ASSERT_NE(key, nullptr);
    // Empty text, null text and a null key are each refused with 0. Only non-empty text on a real
    // key is written.
    EXPECT_EQ(ringer.WriteSoundValue(key, u"Script", u""), 0);
    EXPECT_EQ(ringer.WriteSoundValue(key, u"Script", nullptr), 0);
    EXPECT_EQ(ringer.WriteSoundValue(nullptr, u"Script", u"x"), 0);
    EXPECT_EQ(ringer.WriteSoundValue(key, u"Script", u"x"), 1);
    RegCloseKey(key);
    // An empty sound name gives no key, even with the second argument TRUE.
    EXPECT_EQ(ringer.OpenSoundKey(u"", TRUE), nullptr);
}

TEST_F(RingerControlTest, ARingNeedsItsCategoryAndTheRingerOffSoundsNothing) {
    CRingerControl ringer;
    (void)ringer.DeleteSoundCategory();
    // Without its category a ring fails with 0. CreateSoundCategory writes "Ring" as the own
    // tone's Category.
    EXPECT_EQ(ringer.StartRing(nullptr, u"\\windows\\a.wav", RING_RING, 0, 0), 0);
    ASSERT_EQ(ringer.CreateSoundCategory(), 1);
    EXPECT_EQ(Text(kOwnTone, u"Category"), u"Ring");
    ASSERT_EQ(ringer.StartRing(nullptr, u"\\windows\\a.wav", RING_RING, 0, 0), 1);
    EXPECT_EQ(Text(kOwnTone, u"Sound"), u"\\windows\\a.wav");
    // Inside a ringer-off window the last caller's sound must not play again; a vibration may.
    ASSERT_EQ(ringer.StartRing(nullptr, u"\\windows\\b.wav", RING_VIBRATE_THEN_RING, 1, 1), 1);
    // A vibrating ring type inside the ringer-off window keeps the "*vibrate*" marker, never the
    // caller's b.wav.
    EXPECT_EQ(Text(kOwnTone, u"Sound"), u"*vibrate*");
    // With the fifth argument 1 the script is the bare "f15", as it is again in the
    // Vibrate-profile test below.
    EXPECT_EQ(Text(kOwnTone, u"Script"), u"f15");
    ASSERT_EQ(ringer.StartRing(nullptr, u"\\windows\\b.wav", RING_VIBRATE, 1, 0), 1);
    EXPECT_EQ(Text(kOwnTone, u"Sound"), u"*vibrate*");
    ASSERT_EQ(ringer.StartRing(nullptr, u"\\windows\\b.wav", RING_NONE, 0, 0), 1);
    // RING_NONE writes the "*none*" marker even outside the ringer-off window.
    EXPECT_EQ(Text(kOwnTone, u"Sound"), u"*none*");
    EXPECT_EQ(ringer.StopRing(), 1);
    (void)ringer.DeleteSoundCategory();
    // After DeleteSoundCategory, Category is missing. Any later ring must create the category
    // again first.
    EXPECT_EQ(Text(kOwnTone, u"Category"), u"(missing)");
}

TEST_F(RingerControlTest, TheVibrateProfileRingsAsVibrateAndComesBackAfterTheRing) {
    CVuzezProfile profile;
    // Under Vibrate, a plain ring is written as "*vibrate*" with the RING_VIBRATE script. The
    // profile reads Normal while the ring lasts. StopRing switches it back, and the phone's tone
    // shows the profile's marker again.
    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_VIBRATE)));
    CRingerControl ringer;
    EXPECT_TRUE(ringer.CreateSoundCategory());
    ASSERT_EQ(ringer.StartRing(&profile, u"\\windows\\a.wav", RING_RING, 0, 0), 1);
    EXPECT_EQ(Text(kOwnTone, u"Sound"), u"*vibrate*");
    EXPECT_EQ(Text(kOwnTone, u"Script"), u"f15av3w3r");
    EXPECT_EQ(profile.GetProfile(FALSE), PROFILE_NORMAL);
    ringer.StopRing();
    EXPECT_EQ(profile.GetProfile(FALSE), PROFILE_VIBRATE);
    EXPECT_EQ(Text(kPhoneTone, u"Sound"), u"*vibrate*");
    // The fifth argument 1 shrinks the script to "f15" under this profile too.
    ASSERT_EQ(ringer.StartRing(&profile, u"\\windows\\a.wav", RING_RING, 0, 1), 1);
    EXPECT_EQ(Text(kOwnTone, u"Script"), u"f15");
    ringer.StopRing();
}

TEST_F(RingerControlTest, ASilentProfileRingsNothing) {
    CVuzezProfile profile;
    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_SILENT)));
    CRingerControl ringer;
    EXPECT_TRUE(ringer.CreateSoundCategory());
    // Under Silent, the marker is "*none*" with the RING_NONE script, and the profile is still
    // Silent after StopRing.
    ASSERT_EQ(ringer.StartRing(&profile, u"\\windows\\a.wav", RING_RING, 0, 0), 1);
    EXPECT_EQ(Text(kOwnTone, u"Sound"), u"*none*");
    EXPECT_EQ(Text(kOwnTone, u"Script"), u"f15w3r");
    ringer.StopRing();
    EXPECT_EQ(profile.GetProfile(FALSE), PROFILE_SILENT);
}

TEST_F(RingerControlTest, APreviewFromAirplaneLeavesTheRadioOffAndRestoresTheProfile) {
    CVuzezProfile profile;
    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_AIRPLANE)));
    ASSERT_TRUE(RadioOff());
    CRingerControl ringer;
    // A preview from Airplane plays the full ring script without turning the radio on. The stored
    // VuzezProfile value still holds Airplane afterwards.
    ASSERT_EQ(ringer.PlayPreview(&profile, u"\\windows\\a.wav", RING_RING, TRUE), 1);
    EXPECT_TRUE(RadioOff());
    // The fourth argument TRUE keeps the "f15" prefix. In the timed-silence test, FALSE gives
    // "av3w3r" without it.
    EXPECT_EQ(Text(kOwnTone, u"Script"), u"f15apw3r");
    ringer.StopRing();
    EXPECT_TRUE(RadioOff());
    EXPECT_EQ(profile.GetProfile(FALSE), PROFILE_AIRPLANE);
    DWORD saved = 0;
    RegReadDword(kVekSettingsKey, u"VuzezProfile", &saved);
    EXPECT_EQ(saved, static_cast<DWORD>(PROFILE_AIRPLANE));
}

TEST_F(RingerControlTest, APreviewDuringATimedSilenceKeepsItsEnd) {
    CVuzezProfile profile;
    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_SILENT_2H)));
    // Half an hour of the silence is left; a restart would make it two hours again.
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    DWORD seconds = 0;
    SystemTimeToSeconds(now, &seconds);
    SYSTEMTIME end = {};
    // The end is 1800 seconds from now. Stored as EndSilent and picked up by Load, it leaves half
    // an hour of the silence.
    SecondsToSystemTime(static_cast<LONG>(seconds) + 1800, &end);
    EXPECT_TRUE(SUCCEEDED(RegWriteBinary(kVekSettingsKey, u"EndSilent", &end, sizeof(end))));
    profile.Load();
    CRingerControl ringer;
    ASSERT_EQ(ringer.PlayPreview(&profile, u"\\windows\\a.wav", RING_VIBRATE, FALSE), 1);
    EXPECT_EQ(Text(kOwnTone, u"Script"), u"av3w3r");
    ringer.StopRing();
    // The preview must not restart the timed silence. The stored EndSilent bytes and the profile's
    // own copy must both match the written end exactly.
    EXPECT_EQ(profile.GetProfile(FALSE), PROFILE_SILENT_2H);
    SYSTEMTIME stored = {};
    ASSERT_TRUE(SUCCEEDED(RegReadBinary(kVekSettingsKey, u"EndSilent", &stored, sizeof(stored))));
    EXPECT_EQ(memcmp(&stored, &end, sizeof(end)), 0);
    EXPECT_EQ(memcmp(&profile.GetEndSilent(), &end, sizeof(end)), 0);
}

// Inside a ringer-off window nothing sounds, and a ring type that vibrates still vibrates.
TEST_F(RingerControlTest, TheRingerOffKeepsOnlyTheVibration) {
    struct Case {
        int ringType;
        const char16_t* sound;
        const char16_t* script;
    };
    // The three sounding ring types get "*none*" and the RING_NONE script. The three that vibrate
    // get "*vibrate*" and the RING_VIBRATE script, whatever else they would play.
    const Case cases[] = {
        {RING_RING, u"*none*", u"f15w3r"},
        {RING_INCREASING, u"*none*", u"f15w3r"},
        {RING_ONCE, u"*none*", u"f15w3r"},
        {RING_VIBRATE, u"*vibrate*", u"f15av3w3r"},
        {RING_VIBRATE_AND_RING, u"*vibrate*", u"f15av3w3r"},
        {RING_VIBRATE_THEN_RING, u"*vibrate*", u"f15av3w3r"},
        {RING_NONE, u"*none*", u"f15w3r"},
    };
    CRingerControl ringer;
    EXPECT_TRUE(ringer.CreateSoundCategory());
    for (const Case& c : cases) {
        // A fourth argument of 1 puts the ring inside the ringer-off window. StopRing after each
        // case starts the next one from a stopped ringer.
        ASSERT_EQ(ringer.StartRing(nullptr, u"\\windows\\b.wav", c.ringType, 1, 0), 1);
        EXPECT_EQ(Text(kOwnTone, u"Sound"), c.sound) << c.ringType;
        EXPECT_EQ(Text(kOwnTone, u"Script"), c.script) << c.ringType;
        ringer.StopRing();
    }
    (void)ringer.DeleteSoundCategory();
}

// Only what was taken over is given back: a start with ring-tone handling off, long after the last
// give-back, leaves the ring tone the user chose since.
TEST_F(RingerControlTest, OnlyATakenOverRingToneIsGivenBack) {
    CRingerControl ringer;
    EXPECT_TRUE(ringer.TakeOver());
    (void)ringer.GiveBack();
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Sound", u"\\windows\\chosen.wav")));
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Script", u"p")));
    // Two give-backs with nothing taken over each return 1 and leave chosen.wav and "p" in place.
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(ringer.GiveBack(), 1);
        EXPECT_EQ(Text(kPhoneTone, u"Sound"), u"\\windows\\chosen.wav") << start;
        EXPECT_EQ(Text(kPhoneTone, u"Script"), u"p") << start;
    }
}

// A ring tone chosen while ring tones were handled survives the give-back under every profile: in
// "Sound" under Normal, in "SavedSound" behind the marker of Vibrate or Silent, which stays and gives
// way to that choice when the profile returns to Normal.
TEST_F(RingerControlTest, GivingBackKeepsTheRingToneChosenMeanwhileAndTheProfilesMarker) {
    struct Case {
        const char* name;
        int profile;
        const char16_t* sound;  // "Sound" after the give-back
        const WCHAR* choiceIn;  // where the profile keeps the user's choice
    };
    // Normal keeps the user's choice in Sound. Vibrate and Silent keep it in SavedSound, behind
    // their marker.
    const Case cases[] = {
        {"normal", PROFILE_NORMAL, u"\\windows\\chosen.wav", u"Sound"},
        {"vibrate", PROFILE_VIBRATE, u"*vibrate*", u"SavedSound"},
        {"silent", PROFILE_SILENT, u"*none*", u"SavedSound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the sounds and the profile for each case makes every take-over back up
        // mine.wav and "apw1r".
        ResetSounds();
        CVuzezProfile profile;
        EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_NORMAL)));
        CRingerControl ringer;
        ASSERT_EQ(ringer.TakeOver(), 1);
        // The profile changes only after the take-over. The user's choice is then written where
        // that profile keeps it.
        EXPECT_TRUE(SUCCEEDED(profile.Set(c.profile)));
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, c.choiceIn, u"\\windows\\chosen.wav")));
        ASSERT_EQ(ringer.GiveBack(), 1);
        EXPECT_EQ(Text(kPhoneTone, u"Script"), u"apw1r");
        EXPECT_EQ(Text(kPhoneTone, u"Sound"), c.sound);
        // Under Normal no SavedSound is left. Under Vibrate or Silent the choice waits there until
        // the profile returns to Normal.
        EXPECT_EQ(Text(kPhoneTone, u"SavedSound"),
                  c.profile == PROFILE_NORMAL ? u"(missing)" : u"\\windows\\chosen.wav");
        EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_NORMAL)));
        // Going back to Normal moves the waiting choice into Sound.
        EXPECT_EQ(Text(kPhoneTone, u"Sound"), u"\\windows\\chosen.wav");
    }
}

// A take-over under Vibrate or Silent backs up the user's ring tone, never the marker: the sound the
// profile saved, else the platform's first ring tone.
TEST_F(RingerControlTest, ATakeOverUnderAMarkerBacksUpARealRingTone) {
    // A sound file on the device for the take-over to fall back on when no SavedSound exists. It
    // is removed after the loop.
    const std::string deviceTone = testdevice::TestDevice::Dir() + "/windows/Alarm Bell.wav";
    std::ofstream(deviceTone, std::ios::binary) << "RIFF";
    struct Case {
        const char16_t* sound;
        const char16_t* saved;  // null: none saved
        const char16_t* backup;
    };
    const Case cases[] = {
        {u"*none*", u"\\windows\\mine.wav", u"\\windows\\mine.wav"},
        {u"*vibrate*", u"\\windows\\mine.wav", u"\\windows\\mine.wav"},
        {u"*vibrate*", nullptr, u"\\windows\\Alarm Bell.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sound, c.sound + 6));
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Sound", c.sound)));
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"Script", u"apw1r")));
        (void)RegRemoveValue(kPhoneTone, u"KestSoundBackup");
        (void)RegRemoveValue(kPhoneTone, u"KestScriptBackup");
        (void)RegRemoveValue(kPhoneTone, u"SavedSound");
        if (c.saved != nullptr) {
            EXPECT_TRUE(SUCCEEDED(RegWriteString(kPhoneTone, u"SavedSound", c.saved)));
        }
        CRingerControl ringer;
        ASSERT_EQ(ringer.TakeOver(), 1);
        // Each marker case expects a real file as the backup: the saved sound when one exists,
        // else the device's Alarm Bell.wav.
        EXPECT_EQ(Text(kPhoneTone, u"KestSoundBackup"), c.backup);
    }
    std::error_code ignored;
    std::filesystem::remove(deviceTone, ignored);
    (void)RegRemoveValue(kPhoneTone, u"SavedSound");
}

// A ringer that ends while it rings or plays a preview stops it and puts back the profile it switched.
TEST_F(RingerControlTest, AnEndingRingerStopsItsRingAndRestoresTheProfile) {
    // Runs once with a preview and once with a ring. Each ringer is destroyed at the end of the
    // inner block without a StopRing call.
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview" : "ring");
        CVuzezProfile profile;
        EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_VIBRATE)));
        const uint64_t from = journalreads::End();
        {
            CRingerControl ringer;
            EXPECT_TRUE(ringer.CreateSoundCategory());
            ASSERT_EQ(preview ? ringer.PlayPreview(&profile, u"\\windows\\a.wav", RING_RING, TRUE)
                              : ringer.StartRing(&profile, u"\\windows\\a.wav", RING_RING, 0, 0),
                      1);
            EXPECT_EQ(profile.GetProfile(FALSE), PROFILE_NORMAL);
        }
        // Destruction alone has to restore Vibrate and its marker, and log a stop of RingToneKest
        // in the sound journal.
        EXPECT_EQ(profile.GetProfile(FALSE), PROFILE_VIBRATE);
        EXPECT_EQ(Text(kPhoneTone, u"Sound"), u"*vibrate*");
        EXPECT_NE(journalreads::Texts("sound", from).find("stop RingToneKest"), std::string::npos);
        // A ringer that never rang stops nothing.
        const uint64_t quiet = journalreads::End();
        { CRingerControl idle; }
        // A ringer built and destroyed without ringing must log no sound at all.
        EXPECT_EQ(journalreads::Texts("sound", quiet), "");
    }
}

}  // namespace
