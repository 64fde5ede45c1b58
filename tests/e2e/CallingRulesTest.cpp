// Ringrules' Calling Rules screen and its pickers on a device with Callwarden running: rules added and
// removed by keys and taps, checked in the rules file and the change counter, and the calls that follow
// them (silenced in the ringer-off window, ignored, let through), checked in the journal. Each screen is
// also written to $RINGRULES_SHOTS when that is set.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "RingrulesDisplays.h"

namespace {

const char kSettingsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel";
const char kRulesFile[] = "/windows/kest_calloptionlist.dat";
constexpr size_t kRecordSize = 528;
const char kDefaultRing[] = "ring \\windows\\Ring Classic.wav";

using e2e::Display;
using e2e::kDisplays;

class CallingRulesFixture : public e2e::DeviceTest {
  protected:
    virtual const Display& Shown() const = 0;
    // Sample contacts, calls and messages on the device.
    virtual bool Seeded() const { return true; }

    void SetUp() override {
        e2e::DeviceTest::SetUp();
        if (Seeded()) {
            ASSERT_EQ(Handset({"seed"}).code, 0);
        }
    }

    void StartCallwarden() { ASSERT_NE(StartCallwardenReady(), 0u); }

    void StartRingrules() {
        StartProgram("ringrules");
        ASSERT_NE(WaitWindow("CallClass", "Call Options"), 0u);
        WaitStill();
    }

    void Key(const std::string& name) { ASSERT_EQ(Handset({"key", name}).code, 0) << name; }
    void Keys(const std::string& name, int times) {
        for (int i = 0; i < times; ++i)
            Key(name);
    }
    void Tap(int x, int y) { ASSERT_EQ(Handset({"tap", std::to_string(x), std::to_string(y)}).code, 0); }

    // The screens shown and done with their slide.
    void WaitScreens(int count) {
        ASSERT_TRUE(DeviceTest::WaitScreens(count)) << "screens: " << Screens() << ", not " << count;
        WaitStill();
    }

    void KeepShot(const std::string& step) {
        const char* dir = std::getenv("RINGRULES_SHOTS");
        if (dir != nullptr) {
            std::filesystem::create_directories(dir);
            Shot(std::string(dir) + "/" + Shown().name + "-" + step + ".png");
        }
    }

    // The buttons under the list, and the rows of the pickers' lists.
    int ButtonY() const { return Shown().height - Shown().icon * 5 / 4; }
    void TapAdd() { Tap(Shown().width / 4, ButtonY()); }
    void TapRemove() { Tap(Shown().width * 3 / 4, ButtonY()); }
    int RowY(int row) const {
        const int margin = Shown().icon > 44 ? 10 : 5;
        const int height = Shown().icon * 3 / 4;
        return Shown().icon / 2 + margin + 1 + height * row + height / 2;
    }

    // The rules as the file holds them: "kind:text" for the text kinds, "0:start-end", "1".
    std::string FileRules() {
        std::ifstream file(Device() + kRulesFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto u32 = [&](size_t at) {
            uint32_t v = 0;
            for (int i = 3; i >= 0; --i)
                v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
            return v;
        };
        std::string shown;
        for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
            const uint32_t kind = u32(at);
            std::string rule = std::to_string(kind);
            if (kind == 0) {
                rule += ":" + std::to_string(u32(at + 520)) + "-" + std::to_string(u32(at + 524));
            } else if (kind != 1) {
                rule += ":";
                for (size_t i = at + 4; i < at + 516 && (bytes[i] != 0 || bytes[i + 1] != 0); i += 2)
                    rule += bytes[i];
            }
            shown += (shown.empty() ? "" : "|") + rule;
        }
        return shown;
    }
    int RuleCount() {
        std::error_code error;
        const auto size = std::filesystem::file_size(Device() + kRulesFile, error);
        return error ? 0 : static_cast<int>(size / kRecordSize);
    }
    bool WaitRules(const std::string& rules) {
        return WaitFor([&] { return FileRules() == rules; });
    }
    uint32_t Counter() { return RegGetDword(kSettingsKey, "Ringruleschanged").value_or(0); }
    // The screen writes the file and then bumps the counter the call server reloads on: a save is done
    // once the counter is that many saves on from where it was.
    bool WaitSaves(uint32_t from, int saves) {
        return WaitFor([&] { return Counter() == ((from + static_cast<uint32_t>(saves)) & 15); });
    }

    // "Add", once the screen takes the pen again after the last value list closed.
    void OpenRulePicker() {
        WaitCloseGuard();
        TapAdd();
        WaitScreens(2);
    }
    // From the open Calling Rules screen: the rule picker, the kind at a row of its sorted list.
    void OpenKind(int row) {
        OpenRulePicker();
        Keys("down", row);
        Key("enter");
    }
    // An hour from the open hour list of the time-slot row: the list opens on the current hour.
    void PickHour(int row, int steps) {
        ASSERT_TRUE(OpenMenuBy({"tap", std::to_string(Shown().width / 3), std::to_string(RowY(row))}))
            << "no hour list";
        Keys(steps >= 0 ? "down" : "up", steps >= 0 ? steps : -steps);
        Key("enter");
        ASSERT_TRUE(WaitMenuClosed());
    }
    void AddRingerOff(int startSteps, int endSteps) {
        OpenKind(5);
        WaitScreens(3);
        PickHour(0, startSteps);
        PickHour(1, endSteps);
        Key("softleft");
        WaitScreens(1);
    }
    // The contact or category picker's item reached by keys from its first item.
    void AddPicked(int kindRow, const std::string& key, int steps) {
        OpenKind(kindRow);
        WaitScreens(3);
        Keys(key, steps);
        Key("enter");
        WaitScreens(1);
    }
};

class CallingRulesTest : public CallingRulesFixture, public ::testing::WithParamInterface<Display> {
  protected:
    const Display& Shown() const override { return GetParam(); }
    std::vector<std::string> InitArgs() const override { return {"--display", GetParam().size}; }
};

// Every screen and picker, with a rule of each kind added through them and removed again.
TEST_P(CallingRulesTest, AddsARuleOfEachKindThroughThePickersAndRemovesThem) {
    StartCallwarden();
    StartRingrules();
    Key("2");
    WaitScreens(1);
    KeepShot("calling-rules-empty");
    const uint32_t start = Counter();

    OpenRulePicker();
    KeepShot("select-calling-rule");
    // "Turn ringer off during time..." is the last kind: up wraps to it.
    Key("up");
    Key("enter");
    WaitScreens(3);
    KeepShot("select-time-slot");
    ASSERT_TRUE(OpenMenuBy({"tap", std::to_string(Shown().width / 3), std::to_string(RowY(0))}))
        << "no hour list";
    WaitStill();
    KeepShot("select-time-slot-hours");
    Keys("up", 2);
    Key("enter");
    ASSERT_TRUE(WaitMenuClosed());
    PickHour(1, 7);
    WaitStill();
    KeepShot("select-time-slot-10pm-7am");
    Key("softleft");
    WaitScreens(1);
    EXPECT_TRUE(WaitRules("0:22-7"));
    EXPECT_TRUE(WaitSaves(start, 1)) << Counter();
    KeepShot("calling-rules-ringer-off");

    // "Never allow calls from category...": the seeded categories, Family second.
    OpenKind(3);
    WaitScreens(3);
    KeepShot("select-category");
    Key("down");
    Key("enter");
    WaitScreens(1);
    EXPECT_TRUE(WaitRules("3:Family|0:22-7"));
    EXPECT_TRUE(WaitSaves(start, 2)) << Counter();

    // "Always allow calls from contact...": the picker's first contact.
    OpenKind(1);
    WaitScreens(3);
    KeepShot("select-contact");
    Key("enter");
    WaitScreens(1);
    // Without an "always category" rule it goes to the front.
    const std::string older = "|3:Family|0:22-7";
    std::string rules;
    EXPECT_TRUE(WaitFor([&] {
        rules = FileRules();
        return rules.rfind("4:", 0) == 0 && rules.size() > older.size() + 2 &&
               rules.compare(rules.size() - older.size(), older.size(), older) == 0;
    })) << rules;
    EXPECT_TRUE(WaitSaves(start, 3)) << Counter();

    // "Ignore calls during appointments with busy status" (to the front, with no "never contact" rule),
    // and a second one refused.
    OpenKind(2);
    WaitScreens(1);
    EXPECT_TRUE(WaitRules("1|" + rules));
    EXPECT_TRUE(WaitSaves(start, 4)) << Counter();
    // A stored duplicate would be a fifth rule: the first removal below would leave four.
    OpenKind(2);
    WaitScreens(1);
    KeepShot("calling-rules-four");

    // Remove from the selection (the last row) until nothing is left; then Remove does nothing.
    for (int left = 3; left >= 0; --left) {
        TapRemove();
        ASSERT_TRUE(WaitFor([&] { return RuleCount() == left; })) << FileRules();
        ASSERT_TRUE(WaitSaves(start, 8 - left)) << Counter();
    }
    WaitStill();
    KeepShot("calling-rules-emptied");
    TapRemove();
    // Back is taken once the screen is done with that tap.
    Key("softleft");
    WaitScreens(0);
    EXPECT_EQ(Counter(), (start + 8) & 15) << "nothing to remove";
}

INSTANTIATE_TEST_SUITE_P(Displays, CallingRulesTest, ::testing::ValuesIn(kDisplays),
                         [](const ::testing::TestParamInfo<Display>& info) { return info.param.name; });

class CallingRulesPortraitTest : public CallingRulesFixture {
  protected:
    const Display& Shown() const override { return kDisplays[0]; }

    // Adds a contact from outside; its identifier.
    std::string AddContact(const std::vector<std::string>& fields) {
        std::vector<std::string> args = {"phone", "contact", "add"};
        args.insert(args.end(), fields.begin(), fields.end());
        e2e::HandsetResult added = Handset(args);
        EXPECT_EQ(added.code, 0) << added.err;
        return added.out.substr(0, added.out.find_first_of("\r\n"));
    }

    // A call from a number: "ring FILE" with the sound the server rang with, or "ignored" when the
    // server rejected it with End. The call is ended either way.
    std::string CallFrom(const std::string& number) {
        const uint64_t from = JournalEnd();
        EXPECT_EQ(Handset({"call", number}).code, 0);
        std::string result;
        EXPECT_TRUE(WaitFor([&] {
            for (const e2e::JournalLine& j : ReadJournal(from)) {
                if (j.kind == "key" && j.text == "end down")
                    result = "ignored";
                else if (j.kind == "sound" && j.text.rfind("start RingToneKest ", 0) == 0 && result.empty())
                    result = "ring " + j.text.substr(19, j.text.rfind(' ') - 19);
            }
            return !result.empty();
        })) << number;
        if (result != "ignored") {
            EXPECT_EQ(Handset({"hangup"}).code, 0);
        }
        EXPECT_TRUE(WaitFor([&] {
            for (const e2e::JournalLine& j : ReadJournal(from))
                if (j.kind == "phone" && (j.text.rfind("missed", 0) == 0 || j.text.rfind("rejected", 0) == 0))
                    return true;
            return false;
        })) << number;
        EXPECT_TRUE(WaitShown("ClassCheekGuard", false));
        return result;
    }
    void SetClock(const std::string& when) { ASSERT_EQ(Handset({"clock", "--set", when}).code, 0); }

    // The profile through General Options: its row's value list, the choice steps down from Normal.
    void ChooseProfile(int steps, uint32_t profile) {
        Key("1");
        WaitScreens(1);
        Keys("down", 4);
        WaitStill();
        ASSERT_TRUE(OpenMenuBy({"key", "enter"})) << "no profile list";
        Keys("down", steps);
        Key("enter");
        ASSERT_TRUE(WaitFor([&] { return RegGetDword(kSettingsKey, "VuzezProfile") == profile; }));
        Key("softleft");
        WaitScreens(0);
    }
};

// The rules reach the call server at once: the ringer-off window keeps a contact's own ring tone from
// sounding, "never" rules ignore their callers, "always" rules let theirs through a never-category
// rule and a silent profile, the busy rule ignores callers while an appointment is busy; once the rules
// are removed every caller rings again.
TEST_F(CallingRulesPortraitTest, TheRulesAddedDecideTheCallsAndRemovingThemLetsEveryCallerRing) {
    // The post-call screen would come up over Ringrules after every call.
    ASSERT_TRUE(RegSetDword(kSettingsKey, "GeneralOptions", 0xD));
    AddContact({"first", "Alma", "last", "Zzyzx", "mobile", "2065550122"});
    AddContact({"first", "Cara", "last", "Zzyzx", "mobile", "2065550144", "categories", "Quiet"});
    AddContact({"first", "Nina", "last", "Zzyzx", "mobile", "2065550133"});
    AddContact({"first", "Vera", "last", "Zzyzx", "mobile", "2065550155", "categories", "Quiet, VIP",
                "ringtone", "\\windows\\Ring Chime.wav"});
    StartCallwarden();
    StartRingrules();
    Key("2");
    WaitScreens(1);
    const uint32_t start = Counter();

    // Kinds in the picker: always category, always contact, busy, never category, never contact, ringer
    // off. Contacts: the four Zzyzx are the last, Vera last of all. Categories: Business, Family,
    // Friends, Personal, Quiet, VIP, Work.
    AddRingerOff(-2, 7);
    AddPicked(4, "up", 2);    // never: Nina
    AddPicked(1, "up", 4);    // always: Alma
    AddPicked(3, "down", 4);  // never: Quiet
    AddPicked(0, "down", 5);  // always: VIP
    OpenKind(2);              // busy
    WaitScreens(1);
    ASSERT_TRUE(WaitRules("3:Quiet|4:Zzyzx, Alma|1|2:Zzyzx, Nina|0:22-7|5:VIP"));
    // The server reloads the rules on the counter, before the calls that come after it.
    ASSERT_TRUE(WaitSaves(start, 6)) << Counter();
    KeepShot("calling-rules-six");

    // 11:30 pm: inside the window Vera's own tone stays silent and only the vibration of her ring type
    // ("Vibrate and ring") is left; at noon it sounds; and inside the window again, after her tone was
    // the last one rung, still nothing sounds.
    SetClock("2026-12-16 23:30");
    EXPECT_EQ(CallFrom("2065550155"), "ring *vibrate*");
    SetClock("2026-12-16 12:00");
    EXPECT_EQ(CallFrom("2065550155"), "ring \\windows\\Ring Chime.wav");
    SetClock("2026-12-16 23:30");
    EXPECT_EQ(CallFrom("2065550155"), "ring *vibrate*");
    SetClock("2026-12-16 12:00");
    EXPECT_EQ(CallFrom("2065550133"), "ignored") << "never: Nina";
    EXPECT_EQ(CallFrom("2065550144"), "ignored") << "never: Quiet";
    EXPECT_EQ(CallFrom("2065550199"), kDefaultRing) << "a stranger";

    // A busy appointment ignores every caller no later rule lets through.
    ASSERT_EQ(Handset({"appointment", "busy"}).code, 0);
    EXPECT_EQ(CallFrom("2065550199"), "ignored");
    EXPECT_EQ(CallFrom("2065550155"), "ring \\windows\\Ring Chime.wav") << "always: VIP comes after busy";
    ASSERT_EQ(Handset({"appointment", "free"}).code, 0);

    // Silent: the call from the "always" contact still comes through (silently); Nina's is still ignored.
    Key("softleft");
    WaitScreens(0);
    ChooseProfile(3, 4);
    EXPECT_EQ(CallFrom("2065550122"), "ring *none*");
    EXPECT_EQ(CallFrom("2065550133"), "ignored");
    ChooseProfile(0, 0);

    // Every rule removed: every caller rings.
    Key("2");
    WaitScreens(1);
    WaitCloseGuard();
    for (int left = 6; left > 0; --left)
        TapRemove();
    ASSERT_TRUE(WaitRules(""));
    ASSERT_TRUE(WaitSaves(start, 12)) << Counter();
    EXPECT_EQ(CallFrom("2065550133"), kDefaultRing);
    EXPECT_EQ(CallFrom("2065550144"), kDefaultRing);
}

// Cancelling leaves the file alone: the rule picker, a detail picker (the rule picker comes back), and
// an empty time slot, which "Ok" refuses like a cancel.
TEST_F(CallingRulesPortraitTest, CancellingAnyPickerLeavesTheFileAlone) {
    StartCallwarden();
    StartRingrules();
    Key("2");
    WaitScreens(1);
    const uint32_t start = Counter();
    AddPicked(3, "down", 0);
    ASSERT_TRUE(WaitRules("3:Business"));
    ASSERT_TRUE(WaitSaves(start, 1)) << Counter();
    const uint32_t counter = Counter();

    // The rule picker.
    OpenRulePicker();
    Key("softright");
    WaitScreens(1);
    // The category and contact pickers: the rule picker comes back with its rows, then it is cancelled.
    for (int kindRow : {3, 1}) {
        OpenKind(kindRow);
        WaitScreens(3);
        Key("softright");
        WaitScreens(2);
        KeepShot("select-calling-rule-again");
        Key("softright");
        WaitScreens(1);
    }
    // An empty period: "Ok" on 12 am - 12 am counts as a cancel.
    OpenKind(5);
    WaitScreens(3);
    Key("softleft");
    WaitScreens(2);
    Key("softright");
    WaitScreens(1);
    // Back is taken once the screen is done with the last cancel.
    Key("softleft");
    WaitScreens(0);
    EXPECT_EQ(Counter(), counter);
    EXPECT_EQ(FileRules(), "3:Business");
}

class CallingRulesWithoutContactsTest : public CallingRulesFixture {
  protected:
    const Display& Shown() const override { return kDisplays[0]; }
    bool Seeded() const override { return false; }

    // On the Calling Rules screen: "Ok" on the "never" and then the "always" contact picker, each once
    // the step has run with it open; the rule picker comes back and is cancelled. Then Back.
    template <typename Step>
    void OkOnEachContactPicker(Step whileOpen) {
        Key("2");
        WaitScreens(1);
        for (int kindRow : {4, 1}) {
            SCOPED_TRACE(kindRow);
            OpenKind(kindRow);
            WaitScreens(3);
            whileOpen();
            Key("softleft");
            WaitScreens(2);
            Key("softright");
            WaitScreens(1);
        }
        // Back is taken once the screen is done with the last picker.
        Key("softleft");
        WaitScreens(0);
    }
};

// "Ok" on a contact picker without contacts chooses nobody: no rule is stored (a "never" rule for no
// contact would ignore every caller the phone cannot name), the rule picker comes back.
TEST_F(CallingRulesWithoutContactsTest, OkOnAnEmptyContactPickerStoresNoRule) {
    StartCallwarden();
    StartRingrules();
    OkOnEachContactPicker([&] { KeepShot("select-contact-empty"); });
    EXPECT_EQ(RuleCount(), 0) << FileRules();
    EXPECT_FALSE(RegGetDword(kSettingsKey, "Ringruleschanged").has_value());
    // And a stranger still rings.
    const uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"call", "2065550199"}).code, 0);
    EXPECT_TRUE(WaitJournalFrom(from, "sound", "start RingToneKest"));
    EXPECT_FALSE(WaitJournalFrom(from, "key", "end down", 1000));
}

// Ringrules hears of no contact change, so its picker lists the contacts as they were when it opened:
// one deleted meanwhile is no choice, and no rule for a contact that is gone (a rule without a name) is
// stored; the rule picker comes back as after an empty picker's Ok.
TEST_F(CallingRulesWithoutContactsTest, AContactDeletedUnderTheOpenPickerIsNoChoice) {
    StartCallwarden();
    StartRingrules();
    std::string oid;
    auto add = [&] {
        const e2e::HandsetResult added =
            Handset({"phone", "contact", "add", "first", "Kim", "last", "Adams"});
        ASSERT_EQ(added.code, 0) << added.err;
        oid = std::to_string(std::stoul(added.out));
    };
    add();
    OkOnEachContactPicker([&] {
        ASSERT_EQ(Handset({"phone", "contact", "delete", oid}).code, 0);
        add();  // for the next picker
    });
    EXPECT_EQ(RuleCount(), 0) << FileRules();
}

}  // namespace
