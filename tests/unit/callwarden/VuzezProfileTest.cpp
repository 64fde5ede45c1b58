// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "NormalSounds.h"
#include "callwarden/CallServerMessages.h"
#include "callwarden/VekTapi.h"
#include "callwarden/VuzezProfile.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekRegistry.h"

namespace {

const WCHAR kRingTone[] = u"ControlPanel\\Sounds\\RingTone0";
const WCHAR kRingCategory[] = u"ControlPanel\\SoundCategories\\Ring";

// The text starts as "(missing)", so if the read writes nothing the result is that text and not an
// empty string.
std::u16string ReadText(const WCHAR* key, const WCHAR* name) {
    WCHAR text[256] = u"(missing)";
    RegReadString(key, name, text, 256);
    return text;
}

// The same holds here: a value the read does not write comes back as the given default, 0xDEAD
// unless the caller passes another.
DWORD ReadNumber(const WCHAR* key, const WCHAR* name, DWORD missing = 0xDEAD) {
    DWORD value = missing;
    RegReadDword(key, name, &value);
    return value;
}

// The phone's own radio first, then its published "Status" to match: other tests write Status directly,
// and a phone left in the other state would publish nothing on a switch to the one it is in.
void SetRadioOff(bool off) {
    // An ASSERT failure here returns only from SetRadioOff, not from the calling test. The result
    // of SetRadio is not checked.
    CVekTapi line;
    ASSERT_EQ(line.Initialize(nullptr, 0), S_OK);
    line.SetRadio(off ? TRUE : FALSE);
    EXPECT_TRUE(SUCCEEDED(
        RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Status", off ? kStatusRadioOff : 0)));
}

// Each test starts and ends with the radio on and the normal sounds. Tests that change the
// registry directly therefore do not leak their state into the next test.
class VuzezProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetRadioOff(false);
        normalsounds::Set();
    }
    void TearDown() override {
        SetRadioOff(false);
        normalsounds::Set();
    }
};

// The vibrate and silent profiles write a marker into Sound and keep the real file in SavedSound.
// Going from vibrate to silent leaves SavedSound as the file, not the earlier marker. Normal
// copies the file back, sets InitVol to 3 and stores 0 under VuzezProfile.
TEST_F(VuzezProfileTest, MarkersKeepTheRealSoundAside) {
    CVuzezProfile profile;
    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_VIBRATE)));
    EXPECT_EQ(ReadText(kRingTone, u"Sound"), u"*vibrate*");
    EXPECT_EQ(ReadText(kRingTone, u"SavedSound"), u"\\windows\\ring.wav");
    EXPECT_EQ(ReadNumber(kRingCategory, u"InitVol"), 0u);
    EXPECT_EQ(ReadNumber(u"ControlPanel\\Volume", u"Ringer"), 0u);

    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_SILENT)));
    EXPECT_EQ(ReadText(kRingTone, u"Sound"), u"*none*");
    EXPECT_EQ(ReadText(kRingTone, u"SavedSound"), u"\\windows\\ring.wav");

    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_NORMAL)));
    EXPECT_EQ(ReadText(kRingTone, u"Sound"), u"\\windows\\ring.wav");
    EXPECT_EQ(ReadNumber(kRingCategory, u"InitVol"), 3u);
    EXPECT_EQ(ReadNumber(u"ControlPanel\\Volume", u"Volume"), 0x99999999u);
    EXPECT_EQ(ReadNumber(kVekSettingsKey, u"VuzezProfile"), 0u);

    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_LOUD)));
    EXPECT_EQ(ReadNumber(u"ControlPanel\\Volume", u"Volume"), 0xFFFFFFFFu);
}

TEST_F(VuzezProfileTest, VolumeByLevel) {
    // Each level adds 0x33333333: level 3 gives 3 × 0x33333333 = 0x99999999. Level 5 reaches
    // 0xFFFFFFFF, and level 6 stays at that value.
    const DWORD expected[] = {0, 0x33333333, 0x66666666, 0x99999999, 0xCCCCCCCC, 0xFFFFFFFF, 0xFFFFFFFF};
    for (int level = 0; level <= 6; ++level) {
        EXPECT_EQ(CVuzezProfile::VolumeForLevel(level), expected[level]) << level;
    }
    CVuzezProfile profile;
    // Level 9 is stored as InitVol 5, the highest level.
    EXPECT_TRUE(SUCCEEDED(profile.SetRingLevel(9)));
    EXPECT_EQ(ReadNumber(kRingCategory, u"InitVol"), 5u);
}

// The profile "before" is set first. InitVol and Sound are then overwritten, or removed when the
// level is 0xFFFF or the sound is null. "after" is what SyncWithSystem must arrive at.
struct SyncCase {
    const char* name;
    int before;
    DWORD level;            // 0xFFFF: missing
    const char16_t* sound;  // null: missing
    bool radioOff;
    int after;
};

class VuzezProfileSyncTest : public VuzezProfileTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(VuzezProfileSyncTest, FollowsThePlatform) {
    const SyncCase& c = GetParam();
    CVuzezProfile profile;
    // The order matters: Set writes its own InitVol and Sound. The case's values must overwrite
    // them afterwards, and the radio state must be set last, before SyncWithSystem reads them all
    // back.
    EXPECT_TRUE(SUCCEEDED(profile.Set(c.before)));
    if (c.level == 0xFFFF) {
        (void)RegRemoveValue(kRingCategory, u"InitVol");
    } else {
        EXPECT_TRUE(SUCCEEDED(RegWriteDword(kRingCategory, u"InitVol", c.level)));
    }
    if (c.sound == nullptr) {
        (void)RegRemoveValue(kRingTone, u"Sound");
    } else {
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kRingTone, u"Sound", c.sound)));
    }
    SetRadioOff(c.radioOff);
    profile.SyncWithSystem();
    EXPECT_EQ(profile.GetProfile(FALSE), c.after);
}

// The level decides between loud and normal: 5 gives loud, 2 or a missing value gives normal.
// Airplane stays airplane while the radio is on, and a radio off forces airplane. A marker in
// Sound decides vibrate or silent, and a timed silence with "*none*" keeps its timed profile. An
// unreadable Sound gives silent unless the phone is already on vibrate.
INSTANTIATE_TEST_SUITE_P(
    Cases, VuzezProfileSyncTest,
    ::testing::Values(SyncCase{"loud_from_level5", PROFILE_NORMAL, 5, u"a.wav", false, PROFILE_LOUD},
                      SyncCase{"normal_from_level2", PROFILE_LOUD, 2, u"a.wav", false, PROFILE_NORMAL},
                      SyncCase{"airplane_stays", PROFILE_AIRPLANE, 3, u"a.wav", false, PROFILE_AIRPLANE},
                      SyncCase{"radio_off", PROFILE_NORMAL, 3, u"a.wav", true, PROFILE_AIRPLANE},
                      SyncCase{"missing_level_is_3", PROFILE_LOUD, 0xFFFF, u"a.wav", false, PROFILE_NORMAL},
                      SyncCase{"vibrate_marker", PROFILE_NORMAL, 0, u"*vibrate*", false, PROFILE_VIBRATE},
                      SyncCase{"none_marker", PROFILE_NORMAL, 0, u"*none*", false, PROFILE_SILENT},
                      SyncCase{"timed_silence_stays", PROFILE_SILENT_1H, 0, u"*none*", false,
                               PROFILE_SILENT_1H},
                      SyncCase{"real_sound_no_change", PROFILE_LOUD, 0, u"a.wav", false, PROFILE_LOUD},
                      SyncCase{"unreadable_sound", PROFILE_NORMAL, 0, nullptr, false, PROFILE_SILENT},
                      SyncCase{"unreadable_vibrate", PROFILE_VIBRATE, 0, nullptr, false, PROFILE_VIBRATE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VuzezProfileTest, TimedSilenceIsSavedWithItsEnd) {
    CVuzezProfile profile;
    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_SILENT_2H)));
    SYSTEMTIME end = {};
    // The end of a timed silence is stored as a raw SYSTEMTIME under EndSilent.
    ASSERT_EQ(RegReadBinary(kVekSettingsKey, u"EndSilent", &end, sizeof(end)), S_OK);
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    DWORD endSeconds = 0;
    DWORD nowSeconds = 0;
    SystemTimeToSeconds(end, &endSeconds);
    SystemTimeToSeconds(now, &nowSeconds);
    // The difference is cast to LONG so that an end before now shows as a negative number, not a
    // huge unsigned one. Two hours is 7200 seconds, with 5 seconds allowed for the test's own run
    // time.
    EXPECT_NEAR(static_cast<double>(static_cast<LONG>(endSeconds - nowSeconds)), 7200.0, 5.0);
    EXPECT_EQ(profile.GetProfile(TRUE), PROFILE_SILENT_2H);

    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_SILENT)));
    // Choosing an untimed silence removes the stored end.
    EXPECT_NE(RegReadBinary(kVekSettingsKey, u"EndSilent", &end, sizeof(end)), S_OK);
}

// The registry is set up as a 3-hour silence whose end has long passed. Only constructing the
// profile and one GetProfile call are needed to bring back the normal sounds, InitVol 3 and
// VuzezProfile 0.
TEST_F(VuzezProfileTest, ExpiredTimedSilenceEndsAtTheFirstLook) {
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kRingTone, u"Sound", u"*none*")));
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kRingTone, u"SavedSound", u"\\windows\\ring.wav")));
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kRingCategory, u"InitVol", 0)));
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"VuzezProfile", PROFILE_SILENT_3H)));
    SYSTEMTIME past = {};
    SecondsToSystemTime(1000000000, &past);  // 2001
    EXPECT_TRUE(SUCCEEDED(RegWriteBinary(kVekSettingsKey, u"EndSilent", &past, sizeof(past))));

    CVuzezProfile profile;
    EXPECT_EQ(profile.GetProfile(FALSE), PROFILE_NORMAL);
    EXPECT_EQ(ReadText(kRingTone, u"Sound"), u"\\windows\\ring.wav");
    EXPECT_EQ(ReadNumber(kRingCategory, u"InitVol"), 3u);
    EXPECT_EQ(ReadNumber(kVekSettingsKey, u"VuzezProfile"), 0u);
}

// The seconds are returned as LONG so that differences between two times can be negative. If the
// conversion writes nothing, the result is 0.
LONG SecondsOf(const SYSTEMTIME& time) {
    DWORD seconds = 0;
    SystemTimeToSeconds(time, &seconds);
    return static_cast<LONG>(seconds);
}

LONG NowSeconds() {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    return SecondsOf(now);
}

// A saved end that is no date is damaged: the silence ends as if its time had passed, so that no call is
// missed unknowingly. An end further off than the silence lasts (the clock set back, the time zone moved
// west, or a damaged date) keeps the silence the user chose, for its length from now and no longer; the
// capped end is what Ringrules reads. An end within the silence's length stays as it is.
TEST_F(VuzezProfileTest, AnEndFurtherOffThanTheSilenceIsCappedAndOneThatIsNoDateEnds) {
    // The setup covers several kinds of stored end. The no-date end has month 14 and day 40.
    // clockSetBack lies 4 hours ahead and justOver 3 hours 2 minutes ahead, both beyond the 3-hour
    // silence. farOff is a year ahead, while halfAnHour lies within the silence.
    const LONG threeHours = 3 * 3600;
    const LONG now = NowSeconds();
    SYSTEMTIME halfAnHour = {};
    SecondsToSystemTime(now + 1800, &halfAnHour);
    SYSTEMTIME clockSetBack = {};  // chosen an hour later than the clock now says
    SecondsToSystemTime(now + threeHours + 3600, &clockSetBack);
    SYSTEMTIME justOver = {};
    SecondsToSystemTime(now + threeHours + 120, &justOver);
    SYSTEMTIME noDate = {};
    GetLocalTime(&noDate);
    noDate.wMonth = 14;
    noDate.wDay = 40;
    SYSTEMTIME farOff = {};
    GetLocalTime(&farOff);
    farOff.wYear = static_cast<WORD>(farOff.wYear + 1);
    enum Outcome { kEnds, kCapped, kKept };
    struct Case {
        const char* what;
        SYSTEMTIME end;
        Outcome outcome;
    };
    const Case cases[] = {
        {"no date", noDate, kEnds},
        {"all zero", SYSTEMTIME{}, kEnds},
        {"clock set back an hour", clockSetBack, kCapped},
        {"two minutes beyond its length", justOver, kCapped},
        {"a year off", farOff, kCapped},
        {"half an hour off", halfAnHour, kKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rewrites the full silent state before a new profile object reads it, so one
        // case's capping or ending cannot carry into the next.
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kRingTone, u"Sound", u"*none*")));
        EXPECT_TRUE(SUCCEEDED(RegWriteString(kRingTone, u"SavedSound", u"\\windows\\ring.wav")));
        EXPECT_TRUE(SUCCEEDED(RegWriteDword(kRingCategory, u"InitVol", 0)));
        EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"VuzezProfile", PROFILE_SILENT_3H)));
        EXPECT_TRUE(SUCCEEDED(RegWriteBinary(kVekSettingsKey, u"EndSilent", &c.end, sizeof(c.end))));
        // before and after bracket the construction, so a capped end must lie within [before +
        // 10800, after + 10800]. For example, with before 5000 and after 5001 the stored end must
        // be 15800 or 15801.
        const LONG before = NowSeconds();
        CVuzezProfile profile;
        const int expected = c.outcome == kEnds ? PROFILE_NORMAL : PROFILE_SILENT_3H;
        EXPECT_EQ(profile.GetProfile(FALSE), expected);
        const LONG after = NowSeconds();
        EXPECT_EQ(ReadNumber(kVekSettingsKey, u"VuzezProfile"), static_cast<DWORD>(expected));
        EXPECT_EQ(ReadText(kRingTone, u"Sound"), c.outcome == kEnds ? u"\\windows\\ring.wav" : u"*none*");
        SYSTEMTIME stored = {};
        // An ended silence removes EndSilent entirely. The other outcomes must leave a readable
        // end.
        const bool saved = RegReadBinary(kVekSettingsKey, u"EndSilent", &stored, sizeof(stored)) == S_OK;
        if (c.outcome == kEnds) {
            EXPECT_FALSE(saved);
            continue;
        }
        ASSERT_TRUE(saved);
        // The end written back to the registry is the same one the object holds in memory.
        EXPECT_EQ(memcmp(&stored, &profile.GetEndSilent(), sizeof(stored)), 0);
        if (c.outcome == kKept) {
            EXPECT_EQ(memcmp(&stored, &c.end, sizeof(stored)), 0);
        } else {
            EXPECT_GE(SecondsOf(stored), before + threeHours);
            EXPECT_LE(SecondsOf(stored), after + threeHours);
        }
        // A second look leaves the end where it is.
        EXPECT_EQ(profile.GetProfile(FALSE), PROFILE_SILENT_3H);
        EXPECT_EQ(memcmp(&profile.GetEndSilent(), &stored, sizeof(stored)), 0);
    }
}

// Eight zero bytes are fewer than a SYSTEMTIME holds, so the value is not read as an end. The end
// the object holds then falls in the current year instead of being built from those bytes.
TEST_F(VuzezProfileTest, AnEndSilentOfTheWrongSizeIsIgnored) {
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"VuzezProfile", PROFILE_SILENT_1H)));
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kRingTone, u"Sound", u"*none*")));
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kRingCategory, u"InitVol", 0)));
    const BYTE shortValue[8] = {};
    EXPECT_TRUE(SUCCEEDED(RegWriteBinary(kVekSettingsKey, u"EndSilent", shortValue, sizeof(shortValue))));
    CVuzezProfile profile;
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    EXPECT_EQ(profile.GetEndSilent().wYear, now.wYear);
}

// Each profile is applied to flags that start at 1. Normal and loud leave 1, and airplane clears
// it to 0. Vibrate gives 3 (1 | 2), and every silent profile, timed or not, gives 7 (1 | 2 | 4).
TEST_F(VuzezProfileTest, RingFlagsByProfile) {
    const struct {
        int profile;
        int flags;
    } cases[] = {{PROFILE_NORMAL, 1}, {PROFILE_LOUD, 1},      {PROFILE_AIRPLANE, 0}, {PROFILE_VIBRATE, 3},
                 {PROFILE_SILENT, 7}, {PROFILE_SILENT_1H, 7}, {PROFILE_SILENT_3H, 7}};
    CVuzezProfile profile;
    for (const auto& c : cases) {
        EXPECT_TRUE(SUCCEEDED(profile.Set(c.profile)));
        int flags = 1;
        profile.ApplyToRingFlags(&flags);
        EXPECT_EQ(flags, c.flags) << c.profile;
    }
    // The profile is put back to normal here, in addition to what TearDown does.
    EXPECT_TRUE(SUCCEEDED(profile.Set(PROFILE_NORMAL)));
}

}  // namespace
