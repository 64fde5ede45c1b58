// Callwarden rings each allowed call with the caller's ring tone while it handles ring tones: the
// phone's own ring tone is reduced to "a" and the server's category "RingToneKest" rings the chosen
// rule's sound and script. Read from the journal and the registry of a seeded device.
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

const char kSettingsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel";
const char kPhoneTone[] = "HKCU\\ControlPanel\\Sounds\\RingTone0";
const char kDefaultSound[] = "\\windows\\Ring Classic.wav";

// A ring-tone rule record: kind, ring type, oid, name wchar[256], sound path wchar[260], display name
// wchar[260], sound type.
std::string RuleRecord(uint32_t kind, uint32_t ringType, uint32_t oid, const std::string& name,
                       const std::string& sound) {
    std::string record(1568, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            record[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto text = [&](size_t at, const std::string& s) {
        for (size_t i = 0; i < s.size(); ++i)
            record[at + 2 * i] = s[i];
    };
    put32(0, kind);
    put32(4, ringType);
    put32(8, oid);
    text(12, name);
    text(524, sound);
    put32(1564, 1);
    return record;
}

struct SeededCaller {
    uint32_t oid = 0;
    std::string number;
};

class RingToneTest : public e2e::DeviceTest {
  protected:
    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed"}).code, 0);
    }

    // The first seeded contact with a mobile number whose row matches the SQL condition on c.oid.
    SeededCaller Contact(const std::string& condition) {
        SeededCaller found;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            std::string sql =
                "SELECT c.oid, m.value FROM contacts c JOIN contact_props m ON m.oid = c.oid AND m.prop = " +
                std::to_string(0x3A1C001F) + " WHERE " + condition + " ORDER BY c.file_as LIMIT 1";
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                found.oid = static_cast<uint32_t>(sqlite3_column_int64(st, 0));
                found.number = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return found;
    }
    static std::string Prop(uint32_t prop) {
        return "(SELECT value FROM contact_props p WHERE p.oid = c.oid AND p.prop = " + std::to_string(prop) +
               ")";
    }
    static std::string Categories() { return "IFNULL(" + Prop(0x101D001F) + ", '')"; }
    static std::string RingTone() { return Prop(0x00A8001F); }

    void WriteRules(const std::string& records) {
        std::ofstream(Device() + "/windows/kest_ringtonerulelist.dat", std::ios::binary) << records;
    }

    void StartCallwarden() {
        ASSERT_NE(StartCallwardenReady(), 0u);
        ASSERT_TRUE(
            WaitFor([&] { return RegGetString(kPhoneTone, "Script") == std::optional<std::string>("a"); }));
    }

    // Rings once from the number, waits for the server's ring and hangs up; returns the ring's journal text.
    std::string RingFrom(const std::string& number) {
        const uint64_t from = JournalEnd();
        EXPECT_EQ(Handset({"call", number}).code, 0);
        const std::string ring = WaitLine(from, "sound", "start RingToneKest ");
        EXPECT_NE(ring, "") << number;
        EXPECT_EQ(Handset({"hangup"}).code, 0);
        EXPECT_TRUE(WaitJournalFrom(from, "sound", "stop RingToneKest"))
            << "the ring stops when the call ends";
        return ring;
    }
};

TEST_F(RingToneTest, TakesThePhonesRingToneOverAndGivesItBack) {
    StartCallwarden();
    EXPECT_EQ(RegGetString(kPhoneTone, "KestScriptBackup"), std::optional<std::string>("apw3r"));
    EXPECT_EQ(RegGetString(kPhoneTone, "KestSoundBackup"), std::optional<std::string>(kDefaultSound));
    EXPECT_TRUE(WaitRegString("HKCU\\ControlPanel\\Sounds\\RingToneKest", "Category", "Ring"));

    // The phone still rings its own tone, reduced to "a", beside the server's ring.
    const uint64_t first = JournalEnd();
    RingFrom(Contact("1").number);
    EXPECT_TRUE(InJournal(first, "sound", std::string("start RingTone0 ") + kDefaultSound + " a"));

    ASSERT_TRUE(RegSetDword(kSettingsKey, "GeneralOptions", 0x7));
    ASSERT_TRUE(
        WaitFor([&] { return RegGetString(kPhoneTone, "Script") == std::optional<std::string>("apw3r"); }));
    EXPECT_TRUE(WaitFor(
        [&] { return RegGetString(kPhoneTone, "Sound") == std::optional<std::string>(kDefaultSound); }));
    EXPECT_TRUE(WaitFor(
        [&] { return !RegGetString("HKCU\\ControlPanel\\Sounds\\RingToneKest", "Category").has_value(); }));

    // Handling off: only the phone's own ring tone, with its own script.
    const uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"call", Contact("1").number}).code, 0);
    EXPECT_TRUE(WaitJournalFrom(from, "sound", std::string("start RingTone0 ") + kDefaultSound + " apw3r"));
    ASSERT_EQ(Handset({"answer"}).code, 0);
    EXPECT_TRUE(WaitJournalFrom(from, "sound", "stop RingTone0"));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    for (const e2e::JournalLine& j : ReadJournal(from))
        EXPECT_EQ(j.text.find("start RingToneKest"), std::string::npos) << j.text;
}

TEST_F(RingToneTest, EachCallerRingsWithTheRuleThatFitsIt) {
    SeededCaller friendOnly = Contact(Categories() + " LIKE '%Friends%' AND " + RingTone() + " IS NULL");
    SeededCaller withRule = Contact(Categories() + " NOT LIKE '%Friends%' AND " + RingTone() + " IS NULL");
    SeededCaller ownTone = Contact(Categories() + " NOT LIKE '%Friends%' AND " + RingTone() + " IS NOT NULL");
    ASSERT_NE(friendOnly.oid, 0u);
    ASSERT_NE(withRule.oid, 0u);
    ASSERT_NE(ownTone.oid, 0u);
    WriteRules(RuleRecord(2, 4, 0, "Default ringtone", kDefaultSound) +
               RuleRecord(0, 0, 0, "Friends", "\\windows\\Ring Bells.wav") +
               RuleRecord(1, 2, withRule.oid, "Rule, Own", "\\windows\\Ring Chime.wav"));
    StartCallwarden();

    EXPECT_EQ(RingFrom(friendOnly.number), "\\windows\\Ring Bells.wav f15apw3r");
    EXPECT_EQ(RingFrom(withRule.number), "\\windows\\Ring Chime.wav f15p");
    std::string ownFile;
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::string sql = "SELECT value FROM contact_props WHERE prop = " + std::to_string(0x00A8001F) +
                          " AND oid = " + std::to_string(ownTone.oid);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            ownFile = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_FALSE(ownFile.empty());
    EXPECT_EQ(RingFrom(ownTone.number), ownFile + " f15av0pw3r") << "its own file, the default rule's type";
    EXPECT_EQ(RingFrom("5550199"), std::string(kDefaultSound) + " f15av0pw3r");
}

TEST_F(RingToneTest, TheVibrateProfileRingsAsVibrateAndIsBackAfterTheCall) {
    ASSERT_TRUE(RegSetDword(kSettingsKey, "VuzezProfile", 3));
    ASSERT_TRUE(RegSetDword("HKCU\\ControlPanel\\SoundCategories\\Ring", "InitVol", 0));
    ASSERT_TRUE(RegSetString(kPhoneTone, "Sound", "*vibrate*"));
    StartCallwarden();
    EXPECT_EQ(RingFrom(Contact("1").number), "*vibrate* f15av3w3r");
    // The ring's end puts the profile back: the level and the sound, then the profile itself.
    EXPECT_TRUE(WaitFor([&] {
        return RegGetDword(kSettingsKey, "VuzezProfile") == std::optional<uint32_t>(3) &&
               RegGetString(kPhoneTone, "Sound") == std::optional<std::string>("*vibrate*") &&
               RegGetDword("HKCU\\ControlPanel\\SoundCategories\\Ring", "InitVol") ==
                   std::optional<uint32_t>(0);
    })) << "vibrate is not back after the call";
}

// The same stranger under each profile, with a default rule whose tone and script are its own: normal
// rings them, silent rings nothing with the silent script, so that neither can pass for the other.
struct Silence {
    const char* name;
    uint32_t profile, level;
    const char* phoneSound;
    const char* ring;
};

void PrintTo(const Silence& silence, std::ostream* out) {
    *out << silence.name;
}

class RingToneSilenceTest : public RingToneTest, public ::testing::WithParamInterface<Silence> {};

TEST_P(RingToneSilenceTest, ASilencedCallRingsTheSilentScript) {
    const Silence& c = GetParam();
    WriteRules(RuleRecord(2, 5, 0, "Default ringtone", "\\windows\\Ring Chime.wav"));
    ASSERT_TRUE(RegSetDword(kSettingsKey, "VuzezProfile", c.profile));
    ASSERT_TRUE(RegSetDword("HKCU\\ControlPanel\\SoundCategories\\Ring", "InitVol", c.level));
    ASSERT_TRUE(RegSetString(kPhoneTone, "Sound", c.phoneSound));
    StartCallwarden();
    EXPECT_EQ(RingFrom("5550199"), c.ring);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, RingToneSilenceTest,
    ::testing::Values(Silence{"Normal", 0, 3, kDefaultSound, "\\windows\\Ring Chime.wav f15v3w3apw3r"},
                      Silence{"Silent", 4, 0, "*none*", "*none* f15w3r"}),
    [](const ::testing::TestParamInfo<Silence>& info) { return std::string(info.param.name); });

TEST_F(RingToneTest, TheServerGivesTheRingToneBackWhenItCloses) {
    StartCallwarden();
    StartProgram("callwarden");
    ASSERT_NE(WaitWindow("HandsetMessageBox", "Call Ostrel"), 0u);
    ASSERT_EQ(Handset({"key", "y"}).code, 0);
    EXPECT_TRUE(
        WaitFor([&] { return RegGetString(kPhoneTone, "Script") == std::optional<std::string>("apw3r"); }));
}

// With ring-tone handling off, a start gives back nothing it has not taken over: the ring tone the user
// chose since the last give-back stays, and the phone rings it.
TEST_F(RingToneTest, ARestartWithHandlingOffKeepsTheRingToneTheUserChose) {
    StartCallwarden();
    ASSERT_TRUE(RegSetDword(kSettingsKey, "GeneralOptions", 0x7));
    ASSERT_TRUE(
        WaitFor([&] { return RegGetString(kPhoneTone, "Script") == std::optional<std::string>("apw3r"); }));
    ASSERT_TRUE(RegSetString(kPhoneTone, "Sound", "\\windows\\Ring Bells.wav"));
    ASSERT_TRUE(RegSetString(kPhoneTone, "Script", "apw1r"));

    StartProgram("callwarden");
    ASSERT_NE(WaitWindow("HandsetMessageBox", "Call Ostrel"), 0u);
    ASSERT_EQ(Handset({"key", "y"}).code, 0);
    // The next start finds a running server by its main window, which goes after the guard.
    ASSERT_TRUE(WaitFor([&] {
        return WindowsOf(u"ClassCheekGuard").empty() && WindowsOf(u"ClassCallwarden").empty() &&
               WindowsOf(u"HandsetMessageBox").empty();
    }));
    ASSERT_NE(StartCallwardenReady(), 0u);
    EXPECT_EQ(RegGetString(kPhoneTone, "Sound"), std::optional<std::string>("\\windows\\Ring Bells.wav"));
    EXPECT_EQ(RegGetString(kPhoneTone, "Script"), std::optional<std::string>("apw1r"));
    const uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"call", Contact("1").number}).code, 0);
    EXPECT_EQ(WaitLine(from, "sound", "start RingTone0 "), "\\windows\\Ring Bells.wav apw1r");
    ASSERT_EQ(Handset({"hangup"}).code, 0);
}

// Ring-tone handling switched off, each way it can be, after the user chose another ring tone while it
// was on: the take-over changed the script alone, so only the script comes back. The ring tone chosen
// meanwhile stays ("Sound", or under Vibrate or Silent "SavedSound" behind the profile's marker, which
// stays too), and the next call rings what the phone now holds with its own script.
enum class SwitchOff { ByTheRegistryValue, ByGeneralOptions, ByQuittingTheServer };

struct GiveBack {
    const char* name;
    SwitchOff by;
    uint32_t profile;
    const char* marker;  // the profile's "Sound", null under Normal
};

void PrintTo(const GiveBack& c, std::ostream* out) {
    *out << c.name;
}

class RingToneGiveBackTest : public RingToneTest, public ::testing::WithParamInterface<GiveBack> {
  protected:
    void SwitchHandlingOff(SwitchOff by) {
        if (by == SwitchOff::ByTheRegistryValue) {
            ASSERT_TRUE(RegSetDword(kSettingsKey, "GeneralOptions", 0x7));
        } else if (by == SwitchOff::ByGeneralOptions) {
            StartProgram("ringrules");
            ASSERT_NE(WaitWindow("CallClass", "Call Options"), 0u);
            ASSERT_EQ(Handset({"key", "1"}).code, 0);
            ASSERT_TRUE(WaitScreens(1)) << "General Options did not open";
            ASSERT_TRUE(WaitFor([&] { return ForegroundWindowClass() == "#32770"; })) << "keys would miss it";
            for (int row = 0; row < 3; ++row)
                ASSERT_EQ(Handset({"key", "down"}).code, 0);
            ASSERT_TRUE(OpenMenuBy({"key", "enter"})) << "the value list of \"Enable ringtone handling:\"";
            ASSERT_EQ(Handset({"key", "down"}).code, 0);  // "No"
            ASSERT_EQ(Handset({"key", "enter"}).code, 0);
            ASSERT_TRUE(WaitRegDword(kSettingsKey, "GeneralOptions", 0x7u));
        } else {
            StartProgram("callwarden");
            ASSERT_NE(WaitWindow("HandsetMessageBox", "Call Ostrel"), 0u);
            ASSERT_EQ(Handset({"key", "y"}).code, 0);
            ASSERT_TRUE(WaitFor([&] { return WindowsOf(u"ClassCheekGuard").empty(); }));
        }
        ASSERT_TRUE(WaitFor([&] {
            return RegGetString(kPhoneTone, "Script") == std::optional<std::string>("apw3r");
        })) << "the script was not given back";
    }
};

TEST_P(RingToneGiveBackTest, OnlyTheScriptComesBackAndTheRingToneChosenMeanwhileStays) {
    const GiveBack& c = GetParam();
    const std::string chosen = "\\windows\\Ring Chime.wav";
    StartCallwarden();
    ASSERT_EQ(RegGetString(kPhoneTone, "KestSoundBackup"), std::optional<std::string>(kDefaultSound));
    if (c.marker != nullptr) {
        // The profile switches as the settings program switches it.
        ASSERT_TRUE(RegSetDword(kSettingsKey, "VuzezProfile", c.profile));
        ASSERT_TRUE(RegSetDword("HKCU\\ControlPanel\\SoundCategories\\Ring", "InitVol", 0));
        ASSERT_TRUE(RegSetString(kPhoneTone, "SavedSound", kDefaultSound));
        ASSERT_TRUE(RegSetString(kPhoneTone, "Sound", c.marker));
    }
    ASSERT_TRUE(RegSetString(kPhoneTone, c.marker != nullptr ? "SavedSound" : "Sound", chosen));
    const std::optional<std::string> saved = RegGetString(kPhoneTone, "SavedSound");

    SwitchHandlingOff(c.by);
    const std::string sound = c.marker != nullptr ? c.marker : chosen;
    EXPECT_EQ(RegGetString(kPhoneTone, "Sound"), std::optional<std::string>(sound));
    EXPECT_EQ(RegGetString(kPhoneTone, "SavedSound"), saved);
    EXPECT_EQ(RegGetDword(kSettingsKey, "VuzezProfile").value_or(0), c.profile);

    const uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"call", Contact("1").number}).code, 0);
    EXPECT_EQ(WaitLine(from, "sound", "start RingTone0 "), sound + " apw3r");
    ASSERT_EQ(Handset({"hangup"}).code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RingToneGiveBackTest,
    ::testing::Values(GiveBack{"RegistryValueNormal", SwitchOff::ByTheRegistryValue, 0, nullptr},
                      GiveBack{"RegistryValueVibrate", SwitchOff::ByTheRegistryValue, 3, "*vibrate*"},
                      GiveBack{"RegistryValueSilent", SwitchOff::ByTheRegistryValue, 4, "*none*"},
                      GiveBack{"GeneralOptionsNormal", SwitchOff::ByGeneralOptions, 0, nullptr},
                      GiveBack{"GeneralOptionsVibrate", SwitchOff::ByGeneralOptions, 3, "*vibrate*"},
                      GiveBack{"GeneralOptionsSilent", SwitchOff::ByGeneralOptions, 4, "*none*"},
                      GiveBack{"QuitNormal", SwitchOff::ByQuittingTheServer, 0, nullptr},
                      GiveBack{"QuitVibrate", SwitchOff::ByQuittingTheServer, 3, "*vibrate*"},
                      GiveBack{"QuitSilent", SwitchOff::ByQuittingTheServer, 4, "*none*"}),
    [](const ::testing::TestParamInfo<GiveBack>& info) { return std::string(info.param.name); });

}  // namespace
