// Peoplebook's Options screen on a seeded device: every option stored as the record the panes read, the
// colour scheme previewed, taken back by Cancel and re-skinning Peoplebook at once and the other programs
// at their next start, and the two shell switches: the Today entry, seen and tapped on the device's Today
// screen, and the contacts application, each given back exactly when switched off. Each screen is also
// written to $PEOPLEBOOK_SHOTS when that is set.
#include <sys/wait.h>
#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "support/ImmutableFiles.h"

namespace {

const char kContactsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Contacts";
const char kTodayKey[] = "HKCU\\Software\\Microsoft\\Today\\Keys\\113";
const char kContactsAppKey[] = "HKLM\\Software\\Microsoft\\Shell\\Rai\\:MSCONTACTS";

struct Size {
    const char* name;
    const char* size;
};

// Pixels of the pink scheme's hue (the accent RGB(142, 31, 88) and its light and dark bars).
int PinkPixels(const e2e::Image& image) {
    int count = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t p = image.Pixel(x, y);
            const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            count += r > 100 && r > g + 50 && b > g + 20;
        }
    }
    return count;
}

// Pixels of the green scheme's hue inside a rectangle.
int GreenPixels(const e2e::Image& image, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    int count = 0;
    for (uint32_t y = top; y < bottom && y < image.height; ++y) {
        for (uint32_t x = left; x < right && x < image.width; ++x) {
            const uint32_t p = image.Pixel(x, y);
            const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            count += g > r + 40 && g > b + 40;
        }
    }
    return count;
}

class ContactOptionsTest : public e2e::DeviceTest {
  protected:
    virtual Size Display() const { return {"Portrait", "240x320"}; }
    std::vector<std::string> InitArgs() const override { return {"--display", Display().size}; }

    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed", "--contacts", "20"}).code, 0);
    }

    bool Shown(const std::string& cls) { return WindowShown(cls); }

    void Keys(std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            ASSERT_EQ(Handset({"key", key}).code, 0) << key;
        }
    }

    void StartPeoplebook() {
        StartProgram("peoplebook", {"-f"});
        ASSERT_TRUE(WaitFor([this] { return Shown("ClassContacts"); }, 30000));
        WaitStill();
    }

    // Another start of Peoplebook, which hands the page to the running one and ends.
    void ShowPage(const char* which) {
        const pid_t later = LaunchProgram("peoplebook", {which});
        int status = 0;
        ASSERT_TRUE(WaitFor([&] { return ::waitpid(later, &status, WNOHANG) == later; }));
        WaitStill();
    }
    // The page above the tab strip, whose keyboard ring stays where the keys left it.
    std::vector<uint8_t> PaneAboveTabs() {
        e2e::Image shot = Screen();
        shot.rgb.resize(static_cast<size_t>(shot.width) * (shot.height * 3 / 4) * 3);
        return shot.rgb;
    }

    // From the favourites page of a fresh device: the menu's first choice is "Lock items", then Options.
    void OpenOptions() {
        ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
        Keys({"down", "enter"});
        ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no Options screen";
        WaitStill();
    }

    // Rows, first selected: Color scheme, Replace default contacts app, Set today screen menu, Always
    // show name, Sort contact list by, Show history, Show call history, Show SMS history. Moves to a row
    // from the first and picks the chooser's item at a position (0 the first).
    void Choose(int row, int item) {
        for (int i = 0; i < row; ++i) {
            Keys({"down"});
        }
        ASSERT_TRUE(OpenMenuBy({"key", "enter"})) << "no chooser";
        for (int i = 0; i < item; ++i) {
            Keys({"down"});
        }
        Keys({"enter"});
        ASSERT_TRUE(WaitMenuClosed());
        for (int i = 0; i < row; ++i) {
            Keys({"up"});
        }
        WaitStill();
    }

    // Ok: the screen ends at once unless the soft-reset message comes up, which Ok then answers.
    void Ok(bool expectMessage) {
        Keys({"softleft"});
        if (expectMessage) {
            ASSERT_TRUE(WaitFor([this] { return Screens() == 2; })) << "no soft-reset message";
            KeepShot("soft-reset-message");
            Keys({"softleft"});
        }
        ASSERT_TRUE(WaitFor([this] { return Screens() == 0; })) << "the Options screen stayed";
    }

    std::string Stored() { return Handset({"reg", "get", kContactsKey, "ContactOptions"}).out; }
    // The main window stores the options after the screen has gone.
    bool WaitStored(const std::string& record) {
        return WaitFor([&] { return Stored().find(record) != std::string::npos; });
    }

    void KeepShot(const std::string& name) {
        const char* dir = std::getenv("PEOPLEBOOK_SHOTS");
        if (dir != nullptr) {
            std::filesystem::create_directories(dir);
            Shot(std::string(dir) + "/options-" + Display().size + "-" + name + ".png");
        }
    }
};

TEST_F(ContactOptionsTest, EveryOptionIsStoredAsTheRecordThePanesRead) {
    StartPeoplebook();
    EXPECT_EQ(RegGetString(kContactsKey, "ContactOptions"), std::nullopt);
    OpenOptions();
    Choose(3, 0);  // Always show name: On
    Choose(4, 0);  // Sort contact list by: First name
    Choose(5, 1);  // Show history: Last month
    Choose(6, 3);  // Show call history: Missed
    Choose(7, 3);  // Show SMS history: Off
    Ok(false);
    // Slider bar 1 (no screen offers it), sort 0, SMS 3, calls 3, range 1, always show name 1.
    const std::string record = "010000000000000003000000030000000100000001000000";
    EXPECT_TRUE(WaitStored(record)) << Stored();
    // Nothing was changed: Ok stores the same record again, Cancel nothing at all.
    OpenOptions();
    Ok(false);
    EXPECT_TRUE(WaitStored(record)) << Stored();
    OpenOptions();
    Choose(4, 2);
    Keys({"softright"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 0; }));
    // The main window takes its menu key only once it is done with the cancelled screen.
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu after Cancel";
    Keys({"softleft"});
    ASSERT_TRUE(WaitMenuClosed());
    EXPECT_NE(Stored().find(record), std::string::npos) << Stored();
}

TEST_F(ContactOptionsTest, ASchemeIsPreviewedHereOnlyAndOkReskinsEveryProgram) {
    StartPeoplebook();
    const e2e::Image green = Screen();
    ASSERT_LT(PinkPixels(green), 50);
    // The chooser lists Blue, Green, Orange, Pink, Purple, Red.
    OpenOptions();
    Choose(0, 3);
    EXPECT_GT(PinkPixels(Screen()), 500) << "the options list took the pink skin";
    KeepShot("pink-preview");
    Keys({"softright"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 0; }));
    WaitStill();
    EXPECT_LT(PinkPixels(Screen()), 50) << "Cancel left Peoplebook green";
    EXPECT_EQ(RegGetDword(kContactsKey, "ColorScheme"), std::nullopt);

    OpenOptions();
    Choose(0, 3);
    Ok(false);
    EXPECT_TRUE(WaitFor([this] { return RegGetDword(kContactsKey, "ColorScheme") == 3u; }));
    WaitStill();
    const e2e::Image pink = Screen();
    EXPECT_GT(PinkPixels(pink), 60) << "Peoplebook re-skinned at once: the tab's corner and glow";
    // The Favorites tab's highlight, corner piece included, keeps nothing of the green skin.
    ASSERT_GT(GreenPixels(green, 0, 260, 100, 320), 0);
    EXPECT_EQ(GreenPixels(pink, 0, 260, 100, 320), 0);
    KeepShot("pink-favourites");
    for (const char* program : {"ringrules", "zonefinder"}) {
        SCOPED_TRACE(program);
        const e2e::Image before = Screen();
        StartProgram(program);
        ASSERT_TRUE(WaitFor([&] { return Screen().rgb != before.rgb; }, 30000));
        WaitStill();
        EXPECT_GT(PinkPixels(Screen()), 300) << "the next start follows the scheme";
    }
}

TEST_F(ContactOptionsTest, TheTodayEntryIsShownTappedAndGivenBack) {
    StartProgram("today");
    ASSERT_TRUE(WaitFor([this] { return Shown("HandsetToday"); }));
    WaitStill();
    const e2e::Image before = Screen();
    StartPeoplebook();
    const e2e::Image favourites = Screen();
    const uint64_t installed = JournalEnd();
    OpenOptions();
    Choose(2, 0);  // Set today screen menu: On
    Ok(false);     // no soft-reset message for the Today entry alone
    EXPECT_TRUE(WaitRegString(kTodayKey, "", "Favorites"))
        << RegGetString(kTodayKey, "").value_or("<absent>");
    EXPECT_TRUE(WaitRegString(kTodayKey, "Open", "\"\\windows\\peoplebook.exe\" -f"))
        << RegGetString(kTodayKey, "Open").value_or("<absent>");
    EXPECT_TRUE(WaitRegString(kTodayKey, "KestName", "Contacts"))
        << RegGetString(kTodayKey, "KestName").value_or("<absent>");
    EXPECT_TRUE(WaitRegString(kTodayKey, "KestLocation", ":MSCONTACTS"))
        << RegGetString(kTodayKey, "KestLocation").value_or("<absent>");
    EXPECT_TRUE(WaitJournalFrom(installed, "desktop", "0x8043 113 0"));

    // Exit hides Peoplebook; the Today screen beneath shows the new entry, and a tap on it brings
    // Peoplebook back on its favourites page.
    // Peoplebook ends; the Today screen beneath shows the new entry, and a tap on it starts Peoplebook
    // shown, on its favourites page.
    Handset({"start", "peoplebook", "-q"});
    ASSERT_TRUE(WaitFor([this] { return !Shown("ClassContacts"); }, 15000));
    WaitStill();
    const e2e::Image today = Screen();
    KeepShot("today-favorites");
    const uint32_t barY = today.height - 8;
    int changed = 0;
    for (uint32_t x = today.width / 2; x < today.width; ++x) {
        changed += !today.Near(x, barY, before.Pixel(x, barY), 24);
    }
    EXPECT_GT(changed, 0) << "the right soft key still reads as before";
    Handset({"tap", std::to_string(today.width * 3 / 4), std::to_string(barY)});
    ASSERT_TRUE(WaitFor([this] { return Shown("ClassContacts"); }, 30000)) << "the entry started nothing";
    WaitStill();
    const e2e::Image started = Screen();
    size_t same = 0;
    for (size_t i = 0; i < started.rgb.size() && i < favourites.rgb.size(); ++i) {
        same += started.rgb[i] == favourites.rgb[i];
    }
    EXPECT_GT(same, favourites.rgb.size() * 95 / 100) << "not the favourites page";
    const uint64_t uninstalled = JournalEnd();
    OpenOptions();
    Choose(2, 1);  // Off
    Ok(false);
    EXPECT_TRUE(WaitRegString(kTodayKey, "", "Contacts")) << RegGetString(kTodayKey, "").value_or("<absent>");
    EXPECT_TRUE(WaitRegString(kTodayKey, "Open", ":MSCONTACTS"))
        << RegGetString(kTodayKey, "Open").value_or("<absent>");
    EXPECT_TRUE(WaitRegString(kTodayKey, "KestName", std::nullopt))
        << RegGetString(kTodayKey, "KestName").value_or("<absent>");
    EXPECT_TRUE(WaitRegString(kTodayKey, "KestLocation", std::nullopt))
        << RegGetString(kTodayKey, "KestLocation").value_or("<absent>");
    EXPECT_TRUE(WaitJournalFrom(uninstalled, "desktop", "0x8043 113 0")) << "the Today screen was not told";
}

TEST_F(ContactOptionsTest, TheContactsApplicationIsReplacedWithAMessageAndGivenBack) {
    StartPeoplebook();
    OpenOptions();
    Choose(1, 0);  // Replace default contacts app: On
    Ok(true);
    EXPECT_TRUE(WaitRegString(kContactsAppKey, "1", "\"\\windows\\peoplebook.exe\" -c"))
        << RegGetString(kContactsAppKey, "1").value_or("<absent>");
    EXPECT_TRUE(WaitRegString(kContactsAppKey, "KestLocation", "poutlook.exe contacts"))
        << RegGetString(kContactsAppKey, "KestLocation").value_or("<absent>");
    // The shell's own Contacts key on the Today screen now starts Peoplebook on its contacts page.
    Handset({"start", "peoplebook", "-q"});
    ASSERT_TRUE(WaitFor([this] { return !Shown("ClassContacts"); }, 15000));
    StartProgram("today");
    ASSERT_TRUE(WaitFor([this] { return Shown("HandsetToday"); }));
    WaitStill();
    const e2e::Image today = Screen();
    Handset({"tap", std::to_string(today.width * 3 / 4), std::to_string(today.height - 8)});
    ASSERT_TRUE(WaitFor([this] { return Shown("ClassContacts"); }, 30000));
    WaitStill();
    // The contacts page: the A-Z strip's grey at the right edge.
    EXPECT_TRUE(Screen().Near(Screen().width - 10, 1, 0xB4B4B4, 12));

    StartPeoplebook();
    OpenOptions();
    Choose(1, 1);  // Off
    Ok(true);
    EXPECT_TRUE(WaitRegString(kContactsAppKey, "1", "poutlook.exe contacts"))
        << RegGetString(kContactsAppKey, "1").value_or("<absent>");
    EXPECT_TRUE(WaitRegString(kContactsAppKey, "KestLocation", std::nullopt))
        << RegGetString(kContactsAppKey, "KestLocation").value_or("<absent>");
}

// The history's filters changed here reload the history at once: with calls and messages both
// switched off the page shows what a fresh start with those options shows.
TEST_F(ContactOptionsTest, HistoryOptionsReloadTheHistoryAtOnce) {
    StartPeoplebook();
    ShowPage("-h");
    const std::vector<uint8_t> seeded = PaneAboveTabs();
    ShowPage("-f");
    OpenOptions();
    Choose(6, 4);  // Show call history: Off
    Choose(7, 3);  // Show SMS history: Off
    Ok(false);
    // The history reloads before the options are stored: once they are, a later start shows the reload.
    ASSERT_TRUE(WaitFor([this] { return RegGetString(kContactsKey, "ContactOptions").has_value(); }));
    ShowPage("-h");
    const std::vector<uint8_t> reloaded = PaneAboveTabs();
    EXPECT_NE(reloaded, seeded) << "the history kept its rows";
    ASSERT_EQ(Handset({"stop", "peoplebook"}).code, 0);
    ASSERT_TRUE(WaitFor([this] { return !Shown("ClassContacts"); }));
    StartProgram("peoplebook", {"-h"});
    ASSERT_TRUE(WaitFor([this] { return Shown("ClassContacts"); }, 30000));
    WaitStill();
    EXPECT_EQ(PaneAboveTabs(), reloaded) << "the reload differs from a fresh load";
}

// Options the registry refuses: the user is told, and the history shows what the stored options give.
TEST_F(ContactOptionsTest, OptionsThatCannotBeStoredAreToldAndTheStoredOnesStay) {
    StartPeoplebook();
    ShowPage("-h");
    const std::vector<uint8_t> seeded = PaneAboveTabs();
    ShowPage("-f");
    testsupport::ImmutableFiles refused({Device() + "/registry.db", Device() + "/registry.db-wal"});
    if (!refused.Ok())
        GTEST_SKIP() << refused.Reason();
    OpenOptions();
    uint64_t options = 0;
    for (const ListedWindow& w : ListWindows())
        if (w.cls == u"#32770" && w.visible)
            options = w.hwnd;
    Choose(6, 4);  // Show call history: Off
    Choose(7, 3);  // Show SMS history: Off
    Keys({"softleft"});
    EXPECT_TRUE(WaitFor([&] {
        for (const ListedWindow& w : ListWindows())
            if (w.cls == u"#32770" && w.visible && w.hwnd != options)
                return true;
        return false;
    })) << "no message told that the options were not stored";
    WaitStill();
    KeepShot("options-not-stored");
    Keys({"softleft"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 0; }));
    ShowPage("-h");
    EXPECT_EQ(PaneAboveTabs(), seeded) << "the history shows options that were not stored";
    refused.Release();
    EXPECT_EQ(RegGetString(kContactsKey, "ContactOptions"), std::nullopt);
}

class ContactOptionsDisplayTest : public ContactOptionsTest, public ::testing::WithParamInterface<Size> {
  protected:
    Size Display() const override { return GetParam(); }
};

// The screen, its chooser and the Today screen at every size: the rows fill the content between the
// title and the soft-key bar, and the chooser tints what lies beside it.
TEST_P(ContactOptionsDisplayTest, OptionsChooserAndTodayAtEverySize) {
    StartPeoplebook();
    OpenOptions();
    const e2e::Image options = Screen();
    KeepShot("screen");
    ASSERT_TRUE(OpenMenuBy({"key", "enter"})) << "no chooser";
    WaitStill();
    const e2e::Image chooser = Screen();
    KeepShot("chooser");
    // Left of the chooser the list is tinted toward black.
    int darker = 0;
    for (uint32_t y = options.height / 4; y < options.height * 3 / 4; ++y) {
        const uint32_t a = options.Pixel(options.width / 8, y), b = chooser.Pixel(options.width / 8, y);
        darker +=
            (b & 0xFF) + (b >> 8 & 0xFF) + (b >> 16 & 0xFF) < (a & 0xFF) + (a >> 8 & 0xFF) + (a >> 16 & 0xFF);
    }
    EXPECT_GT(darker, 10);
    Keys({"softright"});
    ASSERT_TRUE(WaitMenuClosed());
    Keys({"softright"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 0; }));
    Handset({"start", "peoplebook", "-q"});
    ASSERT_TRUE(WaitFor([this] { return !Shown("ClassContacts"); }, 15000));
    StartProgram("today");
    ASSERT_TRUE(WaitFor([this] { return Shown("HandsetToday"); }));
    WaitStill();
    KeepShot("today");
}

INSTANTIATE_TEST_SUITE_P(Displays, ContactOptionsDisplayTest,
                         ::testing::Values(Size{"Portrait", "240x320"}, Size{"HiRes", "480x640"},
                                           Size{"Landscape", "320x240"}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
