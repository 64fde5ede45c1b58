// Ringrules' Ringtones screen and its Add / Edit Ringtone screen on a device with Callwarden running:
// rules for the default, a category and a contact added, previewed, edited and removed by keys and taps,
// checked through the rule file, its change counter, the contacts' own ring tones, the journal and the
// screen; the next call from the contact rings with its rule. Screens go to $RINGRULES_SHOTS when set.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "RingrulesDisplays.h"

namespace {

const char kSettingsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel";
const char kPhoneTone[] = "HKCU\\ControlPanel\\Sounds\\RingTone0";

using e2e::Display;
using e2e::Green;
using e2e::kDisplays;

// One record of the rule file, its texts narrowed to ASCII.
struct StoredRule {
    uint32_t kind = 0, ringType = 0, oid = 0;
    std::string name, path, shown;
};

std::string Narrow(const std::string& bytes, size_t at, size_t chars) {
    std::string text;
    for (size_t i = 0; i < chars; ++i) {
        const char low = bytes[at + 2 * i];
        if (low == 0 && bytes[at + 2 * i + 1] == 0)
            break;
        text += low;
    }
    return text;
}

uint32_t Word(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A contact rule as the contacts program writes it.
std::string ContactRecord(uint32_t oid, const std::string& name, const std::string& path) {
    std::string record(1568, '\0');
    for (int i = 0; i < 4; ++i) {
        record[i] = static_cast<char>(i == 0 ? 1 : 0);
        record[4 + i] = static_cast<char>(i == 0 ? 4 : 0);
        record[8 + i] = static_cast<char>((oid >> (8 * i)) & 0xFF);
    }
    for (size_t i = 0; i < name.size(); ++i)
        record[12 + 2 * i] = name[i];
    for (size_t i = 0; i < path.size(); ++i)
        record[524 + 2 * i] = path[i];
    record[1564] = 1;
    return record;
}

// The light grey at the top of a push button's face.
bool ButtonGrey(uint32_t rgb) {
    int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r > 150 && r < 215 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
}

class RingtonesFixture : public e2e::DeviceTest {
  protected:
    virtual const Display& Shown() const = 0;

    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed"}).code, 0);
    }

    void StartBoth() {
        ASSERT_NE(StartCallwardenReady(), 0u);
        StartProgram("ringrules");
        ASSERT_NE(WaitWindow("CallClass", "Call Options"), 0u);
        ASSERT_TRUE(WaitFor([&] { return Pixel(MainRowX(), Icon() + Icon() / 2, Green); })) << "main screen";
    }

    int Icon() const { return Shown().icon; }
    int Margin() const { return Icon() > 44 ? 10 : 5; }
    int MainRowX() const { return (Shown().width - 5 * Icon()) / 2 + Icon() / 4; }
    // The content rectangle of every screen.
    int Left() const { return Margin(); }
    int Right() const { return Shown().width - Margin(); }
    int Top() const { return Icon() / 2 + Margin() + 1; }
    int Bottom() const { return Shown().height - Icon() * 3 / 4 - 1; }

    // Ringtones: rows one and a half times the default (3/4 icon) high; three buttons along the bottom.
    int RuleRowY(int row) const { return Top() + row * (Icon() * 9 / 8) + Icon() * 9 / 16; }
    int ButtonsY() const { return Bottom() - Icon() / 2; }
    int ButtonX(int button) const { return Left() + (Right() - Left()) * (2 * button + 1) / 6; }
    bool RingtonesShown() { return Pixel(Left() + 4, Bottom() - Icon() + 3, ButtonGrey); }
    // The selection bar's accent rim runs along the row's left edge.
    bool RuleRowSelected(int row) { return Pixel(Left() + 1, RuleRowY(row), Green); }

    // Add / Edit Ringtone: three rows of 3/4 icon, then "> Play" and "Stop" an icon high at the right.
    int EditRowY(int row) const { return Top() + row * (Icon() * 3 / 4) + Icon() * 3 / 8; }
    int PlayY() const { return Top() + 3 * (Icon() * 3 / 4) + 1 + Icon() / 2; }
    int StopX() const { return Right() - Icon(); }
    int PlayX() const { return Right() - 3 * Icon() - Icon() / 16; }
    bool EditorShown() { return Pixel(Right() - 4, Top() + 3 * (Icon() * 3 / 4) + 4, ButtonGrey); }
    bool EditRowSelected(int row) { return Pixel(Left() + 1, EditRowY(row), Green); }

    // Whether a pixel near the point passes the test.
    bool Pixel(int x, int y, bool (*test)(uint32_t)) {
        return e2e::AnyIn(Screen(), x - 2, y - 2, x + 3, y + 3, test);
    }

    void Key(const std::string& name) { ASSERT_EQ(Handset({"key", name}).code, 0) << name; }
    void Keys(const std::string& name, int times) {
        for (int i = 0; i < times; ++i)
            Key(name);
    }
    // A tap once the screens take the pen again after the last value list closed.
    void Tap(int x, int y) {
        WaitCloseGuard();
        ASSERT_EQ(Handset({"tap", std::to_string(x), std::to_string(y)}).code, 0);
    }

    void OpenRingtones() {
        Key("4");
        ASSERT_TRUE(WaitFor([&] { return RingtonesShown() && RuleRowSelected(0); }))
            << "Ringtones did not open";
    }

    // Opens the selected row's value list and takes the choice that many steps below the first.
    void Choose(int steps) {
        ASSERT_TRUE(OpenMenuBy({"key", "enter"})) << "the value list did not open";
        Keys("down", steps);
        Key("enter");
        ASSERT_TRUE(WaitMenuClosed());
    }

    // A button tapped, then the editor waited for (over the Ringtones screen).
    void OpenEditor(int button) {
        const int before = Screens();
        Tap(ButtonX(button), ButtonsY());
        ASSERT_TRUE(WaitFor([&] { return Screens() == before + 1 && EditorShown() && EditRowSelected(0); }))
            << "the editor did not open";
    }

    void SelectEditRow(int from, int to) {
        Keys("down", to - from);
        ASSERT_TRUE(WaitFor([&] { return EditRowSelected(to); })) << "row " << to;
    }

    // "Ok" on the editor: back on the Ringtones screen.
    void ConfirmEditor() {
        const int before = Screens();
        Key("softleft");
        ASSERT_TRUE(WaitFor([&] { return Screens() == before - 1 && RingtonesShown(); })) << "Ok";
    }

    std::vector<StoredRule> Rules() {
        std::ifstream in(Device() + "/windows/kest_ringtonerulelist.dat", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<StoredRule> rules;
        for (size_t at = 0; at + 1568 <= bytes.size(); at += 1568) {
            StoredRule rule;
            rule.kind = Word(bytes, at);
            rule.ringType = Word(bytes, at + 4);
            rule.oid = Word(bytes, at + 8);
            rule.name = Narrow(bytes, at + 12, 256);
            rule.path = Narrow(bytes, at + 524, 260);
            rule.shown = Narrow(bytes, at + 1044, 260);
            rules.push_back(rule);
        }
        return rules;
    }
    std::optional<StoredRule> RuleOf(uint32_t kind, const std::string& name) {
        for (const StoredRule& rule : Rules())
            if (rule.kind == kind && rule.name == name)
                return rule;
        return std::nullopt;
    }
    uint32_t Counter() { return RegGetDword(kSettingsKey, "Ringtonerulechanged").value_or(0); }

    // A contact's property from the contacts database ("" when missing).
    std::string ContactProp(uint32_t oid, uint32_t prop) {
        std::string value;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            const std::string sql = "SELECT value FROM contact_props WHERE oid = " + std::to_string(oid) +
                                    " AND prop = " + std::to_string(prop);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }
    std::string RingToneOf(uint32_t oid) { return ContactProp(oid, 0x00A8001F); }

    // Journal lines of a kind from an index on.
    std::vector<std::string> JournalTexts(uint64_t from, const std::string& kind) {
        std::vector<std::string> texts;
        for (const e2e::JournalLine& j : ReadJournal(from))
            if (j.kind == kind)
                texts.push_back(j.text);
        return texts;
    }
    bool WaitJournalFrom(uint64_t from, const std::string& kind, const std::string& text) {
        return WaitFor([&] {
            for (const std::string& t : JournalTexts(from, kind))
                if (t == text)
                    return true;
            return false;
        });
    }

    void KeepShot(const std::string& step) {
        const char* dir = std::getenv("RINGRULES_SHOTS");
        if (dir != nullptr) {
            std::filesystem::create_directories(dir);
            Shot(std::string(dir) + "/" + Shown().name + "-" + step + ".png");
        }
    }
};

class RingtonesTest : public RingtonesFixture {
  protected:
    const Display& Shown() const override { return kDisplays[0]; }
};

TEST_F(RingtonesTest, RulesForTheDefaultACategoryAndAContactAreAddedPlayedEditedAndRemoved) {
    // Ring-tone handling off: the first change asks to switch it on.
    ASSERT_TRUE(RegSetDword(kSettingsKey, "GeneralOptions", 0x7));
    StartBoth();
    OpenRingtones();
    const std::vector<StoredRule> first = Rules();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].name, "Default ringtone");
    const uint32_t counter = Counter();

    uint64_t from = JournalEnd();
    const int screens = Screens();
    Tap(ButtonX(0), ButtonsY());
    ASSERT_TRUE(WaitJournalFrom(from, "beep", "16")) << "the question comes with a beep";
    ASSERT_TRUE(WaitFor([&] { return Screens() == screens + 1 && !RingtonesShown(); })) << "no question";
    KeepShot("ringtone-handling-question");
    Key("softleft");  // "Yes"
    EXPECT_TRUE(
        WaitFor([&] { return RegGetDword(kSettingsKey, "GeneralOptions") == std::optional<uint32_t>(0xF); }));
    EXPECT_TRUE(WaitFor([&] {
        return RegGetString(kPhoneTone, "Script") == std::optional<std::string>("a");
    })) << "the server takes the phone's ring tone over";
    ASSERT_TRUE(WaitFor([&] { return EditorShown() && EditRowSelected(0); }))
        << "the editor after the question";

    // "Ok" on an empty rule beeps and stays; "> Play" without a ring tone beeps.
    from = JournalEnd();
    Key("softleft");
    EXPECT_TRUE(WaitJournalFrom(from, "beep", "16"));
    from = JournalEnd();
    Tap(PlayX(), PlayY());
    EXPECT_TRUE(WaitJournalFrom(from, "beep", "16"));
    EXPECT_TRUE(EditorShown());

    // A contact: the first of the picker's list (Andersen, Betty), ring once, the second ring tone.
    Choose(1);
    ASSERT_TRUE(WaitFor([&] { return Screens() == screens + 2; })) << "the contact picker";
    KeepShot("contact-picker");
    Key("softleft");
    ASSERT_TRUE(WaitFor([&] { return Screens() == screens + 1 && EditorShown(); }));
    SelectEditRow(0, 1);
    Choose(2);
    SelectEditRow(1, 2);
    Choose(1);
    KeepShot("add-ringtone-contact");

    from = JournalEnd();
    Tap(PlayX(), PlayY());
    ASSERT_TRUE(WaitJournalFrom(from, "sound", "start RingToneKest \\windows\\Ring Chime.wav f15p"));
    from = JournalEnd();
    Tap(StopX(), PlayY());
    EXPECT_TRUE(WaitJournalFrom(from, "sound", "stop RingToneKest"));
    ConfirmEditor();

    // The Ringtones screen stores what the editor gave it after the editor has gone.
    std::optional<StoredRule> betty;
    ASSERT_TRUE(WaitFor([&] { return (betty = RuleOf(1, "Andersen, Betty")).has_value(); }));
    EXPECT_EQ(betty->ringType, 2u);
    EXPECT_EQ(betty->path, "\\windows\\Ring Chime.wav");
    EXPECT_TRUE(WaitFor([&] { return RingToneOf(betty->oid) == "\\windows\\Ring Chime.wav"; }))
        << "the contact's own ring tone: " << RingToneOf(betty->oid);
    EXPECT_TRUE(WaitFor([&] { return Counter() == ((counter + 1) & 15); })) << Counter();
    EXPECT_TRUE(WaitFor([&] { return RuleRowSelected(0); }));

    // A category: the first of the folder's (Business), vibrate, no ring tone.
    OpenEditor(0);
    Choose(0);
    ASSERT_TRUE(WaitFor([&] { return Screens() == screens + 2; })) << "the category picker";
    KeepShot("category-picker");
    Key("softleft");
    ASSERT_TRUE(WaitFor([&] { return Screens() == screens + 1 && EditorShown(); }));
    SelectEditRow(0, 1);
    Choose(3);
    ConfirmEditor();
    std::optional<StoredRule> business;
    ASSERT_TRUE(WaitFor([&] { return (business = RuleOf(0, "Business")).has_value(); }));
    EXPECT_EQ(business->ringType, 3u);
    EXPECT_EQ(business->path, "*none*");
    EXPECT_EQ(business->shown, "None");
    // The server reloads the rules on the counter, before the call that comes after it.
    EXPECT_TRUE(WaitFor([&] { return Counter() == ((counter + 2) & 15); })) << Counter();
    KeepShot("ringtones-three-rules");

    // The next call from the contact rings with its rule (her category has none).
    const std::string number = ContactProp(betty->oid, 0x3A1C001F);
    ASSERT_FALSE(number.empty());
    from = JournalEnd();
    ASSERT_EQ(Handset({"call", number}).code, 0);
    EXPECT_TRUE(WaitJournalFrom(from, "sound", "start RingToneKest \\windows\\Ring Chime.wav f15p"));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitJournalFrom(from, "sound", "stop RingToneKest"));
    // The post-call window comes up over Ringrules: its Quit soft key puts it away.
    ASSERT_TRUE(WaitShown("ClassPostCall", true)) << "no post-call window";
    Tap(Shown().width / 4, Shown().height - Icon() / 4);
    ASSERT_TRUE(WaitShown("ClassPostCall", false));
    ASSERT_TRUE(WaitFor([&] { return RingtonesShown(); })) << "back on the Ringtones screen";

    // Peoplebook writes a rule of its own meanwhile; the screen's changes keep it.
    {
        std::ofstream out(Device() + "/windows/kest_ringtonerulelist.dat", std::ios::binary | std::ios::app);
        out << ContactRecord(0x7FFFF00, "Added, Elsewhere", "\\windows\\Ring Pulse.wav");
    }

    // Edit the contact rule (row 2: default, category, contact): the rule row is fixed, the tone changes.
    Keys("down", 2);
    ASSERT_TRUE(WaitFor([&] { return RuleRowSelected(2); }));
    OpenEditor(1);
    KeepShot("edit-ringtone-contact");
    SelectEditRow(0, 2);
    Choose(3);
    from = JournalEnd();
    Tap(PlayX(), PlayY());
    ASSERT_TRUE(WaitJournalFrom(from, "sound", "start RingToneKest \\windows\\Ring Digital.wav f15p"));
    from = JournalEnd();
    Tap(StopX(), PlayY());
    EXPECT_TRUE(WaitJournalFrom(from, "sound", "stop RingToneKest"));
    ConfirmEditor();
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<StoredRule> edited = RuleOf(1, "Andersen, Betty");
        return edited.has_value() && edited->path == "\\windows\\Ring Digital.wav";
    })) << "the edited rule was not stored";
    EXPECT_TRUE(WaitFor([&] { return RingToneOf(betty->oid) == "\\windows\\Ring Digital.wav"; }))
        << RingToneOf(betty->oid);
    EXPECT_TRUE(RuleOf(1, "Added, Elsewhere").has_value()) << "the other program's rule was dropped";

    // Edit the default rule: ring type "Ring".
    EXPECT_TRUE(WaitFor([&] { return RuleRowSelected(0); }));
    OpenEditor(1);
    KeepShot("edit-ringtone-default");
    SelectEditRow(0, 1);
    Choose(0);
    ConfirmEditor();
    EXPECT_TRUE(WaitFor([&] { return !Rules().empty() && Rules()[0].ringType == 0u; }));

    // Remove the category rule (row 1), then the contact rule, which clears the contact's own ring tone.
    Key("down");
    ASSERT_TRUE(WaitFor([&] { return RuleRowSelected(1); }));
    Tap(ButtonX(2), ButtonsY());
    EXPECT_TRUE(WaitFor([&] { return !RuleOf(0, "Business").has_value(); }));
    EXPECT_TRUE(WaitFor([&] { return RuleRowSelected(0); }));
    // Rows now: default, "Added, Elsewhere", "Andersen, Betty".
    Keys("down", 2);
    ASSERT_TRUE(WaitFor([&] { return RuleRowSelected(2); }));
    Tap(ButtonX(2), ButtonsY());
    EXPECT_TRUE(WaitFor([&] { return !RuleOf(1, "Andersen, Betty").has_value(); }));
    EXPECT_TRUE(WaitFor([&] { return RingToneOf(betty->oid).empty(); })) << RingToneOf(betty->oid);
    EXPECT_TRUE(RuleOf(1, "Added, Elsewhere").has_value());

    // Removing the default rule: the next filling makes it again.
    Tap(ButtonX(2), ButtonsY());
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<StoredRule> rules = Rules();
        return rules.size() == 2 && rules[0].kind == 2 && rules[0].ringType == 4;
    }));

    // "Back": the main screen with the row selected that was when '4' opened the screen.
    Key("softleft");
    EXPECT_TRUE(WaitFor([&] { return Pixel(MainRowX(), Icon() + Icon() / 2, Green); })) << "main screen";
}

class RingtonesScreensTest : public RingtonesFixture, public ::testing::WithParamInterface<Display> {
  protected:
    const Display& Shown() const override { return GetParam(); }
    std::vector<std::string> InitArgs() const override { return {"--display", GetParam().size}; }
};

// Both screens on each display: the rows, the buttons where the layout puts them, and a tap on each.
TEST_P(RingtonesScreensTest, BothScreensLayTheirRowsAndButtonsOut) {
    StartBoth();
    OpenRingtones();
    KeepShot("ringtones");
    for (int button = 0; button < 3; ++button)
        EXPECT_TRUE(Pixel(ButtonX(button), Bottom() - Icon() + 3, ButtonGrey)) << button;
    OpenEditor(0);
    KeepShot("add-ringtone");
    EXPECT_TRUE(Pixel(PlayX(), Top() + 3 * (Icon() * 3 / 4) + 4, ButtonGrey));
    SelectEditRow(0, 2);
    Choose(2);
    uint64_t from = JournalEnd();
    Tap(PlayX(), PlayY());
    EXPECT_TRUE(WaitJournalFrom(from, "sound", "start RingToneKest \\windows\\Ring Classic.wav f15apw3r"))
        << "no ring type chosen plays as Ring";
    KeepShot("add-ringtone-chosen");
    // "Cancel" stops the preview and stores nothing.
    from = JournalEnd();
    Key("softright");
    EXPECT_TRUE(WaitJournalFrom(from, "sound", "stop RingToneKest"));
    EXPECT_TRUE(WaitFor([&] { return RingtonesShown(); }));
    EXPECT_EQ(Rules().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Displays, RingtonesScreensTest, ::testing::ValuesIn(kDisplays),
                         [](const ::testing::TestParamInfo<Display>& info) { return info.param.name; });

}  // namespace
