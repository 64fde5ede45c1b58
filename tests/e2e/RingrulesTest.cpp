// Ringrules on a device with Callwarden running: the main screen's five rows, one instance, About, Help
// and Exit; General Options switching the server's features and the phone profile, checked through the
// registry, the journal and the screen. Each screen is also written to $RINGRULES_SHOTS when that is set.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "RingrulesDisplays.h"

namespace {

const char kSettingsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel";
const char kPhoneTone[] = "HKCU\\ControlPanel\\Sounds\\RingTone0";
const char kOwnTone[] = "HKCU\\ControlPanel\\Sounds\\RingToneKest";
const char kDefaultSound[] = "\\windows\\Ring Classic.wav";

using e2e::AnyIn;
using e2e::Bright;
using e2e::Display;
using e2e::Green;
using e2e::kDisplays;

class RingrulesFixture : public e2e::DeviceTest {
  protected:
    virtual const Display& Shown() const = 0;

    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed"}).code, 0);
    }

    void StartCallwarden() {
        ASSERT_NE(StartCallwardenReady(), 0u);
        // With "GeneralOptions" missing the server handles ring tones: the phone's script is "a".
        ASSERT_TRUE(
            WaitFor([&] { return RegGetString(kPhoneTone, "Script") == std::optional<std::string>("a"); }));
    }

    pid_t StartRingrules() {
        pid_t pid = StartProgram("ringrules");
        EXPECT_NE(WaitWindow("CallClass", "Call Options"), 0u);
        EXPECT_TRUE(WaitFor([&] { return MainRowSelected(0); })) << "the main screen never showed";
        return pid;
    }

    // The exit code of a program that ends within the time (-1 when it does not).
    static int ExitCode(pid_t pid, int timeoutMs = 5000) {
        int code = -1;
        WaitFor(
            [&] {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) != pid)
                    return false;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            },
            timeoutMs);
        return code;
    }

    void Key(const std::string& name) { ASSERT_EQ(Handset({"key", name}).code, 0) << name; }
    void Keys(const std::string& name, int times) {
        for (int i = 0; i < times; ++i)
            Key(name);
    }
    void Tap(int x, int y) { ASSERT_EQ(Handset({"tap", std::to_string(x), std::to_string(y)}).code, 0); }

    // Main screen: five rows of an icon's height from y = icon, centred.
    int MainRowY(int row) const { return Shown().icon * (row + 1) + Shown().icon / 2; }
    bool MainRowSelected(int row) {
        const int x = (Shown().width - 5 * Shown().icon) / 2 + Shown().icon / 4;
        const int y = MainRowY(row);
        return AnyIn(Screen(), x - 3, y - 3, x + 4, y + 4, Green);
    }

    // General Options: rows of 3/4 icon from the content's top, the last one and a half as high.
    int Margin() const { return Shown().icon > 44 ? 10 : 5; }
    int ContentTop() const { return Shown().icon / 2 + Margin() + 1; }
    int RowHeight() const { return Shown().icon * 3 / 4; }
    int OptionRowY(int row) const {
        return ContentTop() + RowHeight() * row + (row < 4 ? RowHeight() / 2 : RowHeight() * 3 / 4);
    }
    // The selection bar's accent rim runs along the row's left edge.
    bool OptionRowSelected(int row) {
        const int x = Margin() + 1;
        const int y = OptionRowY(row);
        return AnyIn(Screen(), x - 3, y - 3, x + 4, y + 4, Green);
    }
    // Text in the lower half of the profile row: the end time of a timed silence.
    bool EndTimeShown() {
        const int top = ContentTop() + RowHeight() * 4 + RowHeight() * 3 / 4 + 2;
        const int bottom = ContentTop() + RowHeight() * 4 + RowHeight() * 3 / 2 - 2;
        return AnyIn(Screen(), Shown().width / 2, top, Shown().width - Margin() - Shown().icon / 2, bottom,
                     Bright);
    }

    void OpenGeneralOptions() {
        Key("1");
        ASSERT_TRUE(WaitFor([&] { return OptionRowSelected(0); })) << "General Options did not open";
    }

    // Moves the selection to a row of General Options by keys.
    void SelectOption(int from, int to) {
        Keys(to > from ? "down" : "up", to > from ? to - from : from - to);
        ASSERT_TRUE(WaitFor([&] { return OptionRowSelected(to); })) << "row " << to;
    }

    // Opens the selected row's value list.
    void OpenChoices() { ASSERT_TRUE(OpenMenuBy({"key", "enter"})) << "the value list did not open"; }

    // Chooses in the open value list: the first choice moved by steps (negative: up, wrapping).
    void Choose(int steps) {
        Keys(steps >= 0 ? "down" : "up", steps >= 0 ? steps : -steps);
        Key("enter");
    }

    bool WaitOptions(uint32_t value) {
        return WaitFor(
            [&] { return RegGetDword(kSettingsKey, "GeneralOptions") == std::optional<uint32_t>(value); });
    }
    bool WaitScript(const std::string& script) {
        return WaitFor(
            [&] { return RegGetString(kPhoneTone, "Script") == std::optional<std::string>(script); });
    }

    bool GuardVisible() { return WindowShown("ClassCheekGuard", "Cheek Guard"); }
    // After a call the post-call window comes up over Ringrules; a tap on its Quit soft key puts it away
    // (its hardware soft keys do nothing).
    void DismissPostCall() {
        ASSERT_TRUE(WaitShown("ClassPostCall", true)) << "no post-call window";
        Tap(Shown().width / 4, Shown().height - Shown().icon / 4);
        ASSERT_TRUE(WaitShown("ClassPostCall", false));
    }

    // Rings once from a number; the file and script that the sound category starts with.
    std::string RingFrom(const std::string& number, const std::string& category) {
        const uint64_t from = JournalEnd();
        EXPECT_EQ(Handset({"call", number}).code, 0);
        const std::string start = "start " + category + " ";
        std::string ring;
        EXPECT_TRUE(WaitFor([&] {
            for (const e2e::JournalLine& j : ReadJournal(from))
                if (j.kind == "sound" && j.text.rfind(start, 0) == 0 && ring.empty())
                    ring = j.text.substr(start.size());
            return !ring.empty();
        })) << number
            << " " << category;
        return ring;
    }

    bool ValueExists(const char* key, const char* name) {
        return Handset({"reg", "get", key, name}).code == 0;
    }

    void KeepShot(const std::string& step) {
        const char* dir = std::getenv("RINGRULES_SHOTS");
        if (dir != nullptr) {
            std::filesystem::create_directories(dir);
            Shot(std::string(dir) + "/" + Shown().name + "-" + step + ".png");
        }
    }
};

class RingrulesTest : public RingrulesFixture, public ::testing::WithParamInterface<Display> {
  protected:
    const Display& Shown() const override { return GetParam(); }
    std::vector<std::string> InitArgs() const override { return {"--display", GetParam().size}; }
};

TEST_P(RingrulesTest, OpensOnFiveRowsAboutShowsItsBoxHelpStartsTheViewerAndExitEndsIt) {
    StartCallwarden();
    pid_t ringrules = StartRingrules();
    KeepShot("main");

    // Five rows: the selection steps through them and comes round to the first.
    for (int row = 1; row < 5; ++row) {
        Key("down");
        EXPECT_TRUE(WaitFor([&] { return MainRowSelected(row) && !MainRowSelected(row - 1); })) << row;
    }
    Key("down");
    EXPECT_TRUE(WaitFor([&] { return MainRowSelected(0) && !MainRowSelected(4); }));

    Key("softright");
    ASSERT_NE(WaitWindow("HandsetMessageBox", "About Call Ostrel"), 0u);
    KeepShot("about");
    // Soft keys posted to the main window while its box is up open no box over it.
    {
        const uint64_t main = WaitWindow("CallClass", "Call Options");
        char hwnd[32];
        std::snprintf(hwnd, sizeof hwnd, "0x%llx", static_cast<unsigned long long>(main));
        const std::string batch = Device() + "/soft-keys.txt";
        std::ofstream keys(batch);
        for (int i = 0; i < 50; ++i)
            keys << hwnd << " 0x0100 0x71 0\n" << hwnd << " 0x0101 0x71 0\n";
        keys.close();
        ASSERT_EQ(Handset({"post", "--batch", batch, "--wait"}).code, 0);
        EXPECT_EQ(WindowsOf(u"HandsetMessageBox").size(), 1u) << "a box opened over the box";
    }
    Key("enter");
    ASSERT_TRUE(WaitFor([&] { return WindowsOf(u"HandsetMessageBox").empty(); }));

    // Help, tapped twice: two launches, the rows as they were.
    for (int tap = 0; tap < 2; ++tap) {
        const uint64_t from = JournalEnd();
        Tap(GetParam().width / 2, MainRowY(4));
        EXPECT_TRUE(WaitJournalFrom(from, "launch", "peghelp incominghelp.htm")) << "tap " << tap;
    }
    EXPECT_TRUE(WaitFor([&] { return MainRowSelected(4); }));

    // "Exit": the left half of the soft-key bar.
    Tap(GetParam().width / 4, GetParam().height - GetParam().icon / 4);
    EXPECT_EQ(ExitCode(ringrules), 0);
}

TEST_P(RingrulesTest, GeneralOptionsShowsItsRowsValueListsAndATimedSilence) {
    StartCallwarden();
    StartRingrules();
    // The digit key opens the screen whichever row is selected, and that row is selected again after.
    Keys("down", 2);
    ASSERT_TRUE(WaitFor([&] { return MainRowSelected(2); }));
    OpenGeneralOptions();
    KeepShot("general-options");

    OpenChoices();
    KeepShot("general-options-yes-no");
    Choose(0);
    EXPECT_TRUE(WaitOptions(0xF)) << "Yes written over the server's default";

    SelectOption(0, 4);
    OpenChoices();
    KeepShot("general-options-profiles");
    Choose(-1);
    ASSERT_TRUE(
        WaitFor([&] { return RegGetDword(kSettingsKey, "VuzezProfile") == std::optional<uint32_t>(7); }));
    EXPECT_TRUE(WaitFor([&] { return EndTimeShown(); })) << "the end time under \"Silent 3 hours\"";
    KeepShot("general-options-silent-3-hours");

    Key("softleft");
    EXPECT_TRUE(WaitFor([&] { return MainRowSelected(2) && !OptionRowSelected(0); })) << "Back";
    KeepShot("main-after-back");
}

INSTANTIATE_TEST_SUITE_P(Displays, RingrulesTest, ::testing::ValuesIn(kDisplays),
                         [](const ::testing::TestParamInfo<Display>& info) { return info.param.name; });

class RingrulesPortraitTest : public RingrulesFixture {
  protected:
    const Display& Shown() const override { return kDisplays[0]; }
};

TEST_F(RingrulesPortraitTest, ASecondStartBringsTheFirstToTheFrontAndExitsWithZero) {
    StartCallwarden();
    pid_t first = StartRingrules();
    StartProgram("zonefinder");
    ASSERT_TRUE(WaitFor([&] { return TopWindowClass() != "CallClass" && !TopWindowClass().empty(); }));

    pid_t second = LaunchProgram("ringrules");
    EXPECT_EQ(ExitCode(second), 0);
    EXPECT_TRUE(WaitFor([&] { return TopWindowClass() == "CallClass"; })) << TopWindowClass();
    EXPECT_EQ(WindowsOf(u"CallClass").size(), 1u);
    EXPECT_EQ(ExitCode(first, 300), -1) << "the first instance runs on";
}

// Every switch reaches the server at once; the first change keeps the server's default for the others.
TEST_F(RingrulesPortraitTest, GeneralOptionsSwitchTheServersFeaturesAndTheProfile) {
    StartCallwarden();
    StartRingrules();
    OpenGeneralOptions();

    // Cheek guard off: only that bit goes, and the ring tone stays taken over.
    SelectOption(0, 1);
    OpenChoices();
    Choose(1);
    ASSERT_TRUE(WaitOptions(0xB));
    EXPECT_EQ(RegGetString(kPhoneTone, "Script"), std::optional<std::string>("a"));

    // Ring-tone handling off: the phone's own script comes back and the phone rings by itself.
    SelectOption(1, 3);
    OpenChoices();
    Choose(1);
    ASSERT_TRUE(WaitOptions(0x3));
    EXPECT_TRUE(WaitScript("apw3r"));
    EXPECT_TRUE(WaitRegString(kOwnTone, "Category", std::nullopt))
        << RegGetString(kOwnTone, "Category").value_or("<absent>");
    EXPECT_EQ(RingFrom("5550199", "RingTone0"), std::string(kDefaultSound) + " apw3r");
    EXPECT_TRUE(WaitFor([&] { return GuardVisible(); })) << "the incoming-call screen is still on";
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitFor([&] { return !GuardVisible(); }));
    DismissPostCall();

    // Incoming-call screen off: the call rings without it.
    SelectOption(3, 0);
    OpenChoices();
    Choose(1);
    ASSERT_TRUE(WaitOptions(0x2));
    RingFrom("5550199", "RingTone0");
    EXPECT_FALSE(WaitFor([&] { return GuardVisible(); }, 1500));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    DismissPostCall();

    // Post-call screen off, then ring-tone handling on again: taken over, the suite's category back.
    SelectOption(0, 2);
    OpenChoices();
    Choose(1);
    ASSERT_TRUE(WaitOptions(0x0));
    SelectOption(2, 3);
    OpenChoices();
    Choose(0);
    ASSERT_TRUE(WaitOptions(0x8));
    EXPECT_TRUE(WaitScript("a"));
    EXPECT_TRUE(WaitRegString(kOwnTone, "Category", "Ring"))
        << RegGetString(kOwnTone, "Category").value_or("<absent>");

    // "Silent 3 hours": the server rings silently and keeps the timed silence.
    SelectOption(3, 4);
    OpenChoices();
    Choose(-1);
    ASSERT_TRUE(
        WaitFor([&] { return RegGetDword(kSettingsKey, "VuzezProfile") == std::optional<uint32_t>(7); }));
    EXPECT_TRUE(WaitFor([&] { return EndTimeShown(); }));
    EXPECT_EQ(RingFrom("5550199", "RingToneKest"), "*none* f15w3r");
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_EQ(RegGetDword(kSettingsKey, "VuzezProfile"), std::optional<uint32_t>(7))
        << "the server took the timed silence for plain silence";

    // The clock set back an hour (or the time zone moved west): the silence goes on, three hours from the
    // new time at most, and calls still ring silently.
    auto endSilent = [&] { return Handset({"reg", "get", kSettingsKey, "EndSilent"}); };
    const std::string chosenEnd = endSilent().out;
    ASSERT_FALSE(chosenEnd.empty());
    ASSERT_EQ(Handset({"clock", "--offset", std::to_string(-3600LL * 1000)}).code, 0);
    EXPECT_EQ(RingFrom("5550199", "RingToneKest"), "*none* f15w3r");
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitFor([&] {
        e2e::HandsetResult now = endSilent();
        return now.code == 0 && now.out != chosenEnd;
    })) << "the end was not brought within three hours of the new time";
    EXPECT_EQ(RegGetDword(kSettingsKey, "VuzezProfile"), std::optional<uint32_t>(7));

    // Four hours on, the next paint shows Normal, stored, without the end time.
    ASSERT_EQ(Handset({"clock", "--offset", std::to_string(4LL * 3600 * 1000)}).code, 0);
    Key("up");
    EXPECT_TRUE(
        WaitFor([&] { return RegGetDword(kSettingsKey, "VuzezProfile") == std::optional<uint32_t>(0); }));
    EXPECT_TRUE(WaitFor([&] { return !EndTimeShown(); }));
    EXPECT_TRUE(WaitFor([&] { return !ValueExists(kSettingsKey, "EndSilent"); }));

    // "Back" by the left soft key.
    Key("softleft");
    EXPECT_TRUE(WaitFor([&] { return MainRowSelected(0); }));
}

}  // namespace
