// Zonefinder on a device at three display sizes: codes typed on the keys and tapped on the keypad spin
// the globe to the place and show its marker; the soft-key menus open, About dims the keypad and Help
// starts the help viewer. Each screen is also written to $ZONEFINDER_SHOTS when that is set.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

struct Point {
    int x, y;
};

struct Display {
    const char* name;
    const char* size;
    int icon;
    bool hiRes;
    Point keys[10];  // centres of the digit keys
    Point locate;
    Point globe;                                       // top-left corner of the globe
    Point bar;                                         // a point inside the "Search By:" bar, off its text
    int entryLeft, entryTop, entryRight, entryBottom;  // the entry field
    int softKeyY, leftSoftKeyX, rightSoftKeyX, softKeyTop;
};

// clang-format off
const Display kDisplays[] = {
    {"Portrait240x320", "240x320", 32, false,
     {{24, 198}, {72, 198}, {120, 198}, {168, 198}, {216, 198},
      {24, 242}, {72, 242}, {120, 242}, {168, 242}, {216, 242}},
     {112, 104}, {132, 8}, {12, 133}, 24, 52, 116, 79, 308, 60, 180, 296},
    {"Landscape320x240", "320x240", 32, false,
     {{16, 177}, {48, 177}, {80, 177}, {112, 177}, {144, 177},
      {176, 177}, {208, 177}, {240, 177}, {272, 177}, {304, 177}},
     {172, 104}, {212, 8}, {12, 133}, 24, 52, 196, 79, 228, 80, 240, 216},
    {"HiRes480x640", "480x640", 64, true,
     {{48, 397}, {144, 397}, {240, 397}, {336, 397}, {432, 397},
      {48, 485}, {144, 485}, {240, 485}, {336, 485}, {432, 485}},
     {224, 208}, {264, 16}, {20, 262}, 48, 104, 232, 158, 616, 120, 360, 592},
};
// clang-format on

// Globe positions of the places looked up (percent of the globe's side).
// A place looked up and its globe position (percent of the globe's side), read from the program's code
// table: country code and area code as its first two columns, the position in columns 8 and 9.
struct Place {
    const char* code;
    const char* country;
    const char* area;
    int mapX = -1, mapY = -1;
};

std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

Place Locate(const char* code, const char* country, const char* area) {
    Place place{code, country, area};
    std::ifstream table(std::string(TEST_DATA_DIR) + "/../../resources/zonefinder/data/zonefinders.csv");
    std::string line;
    while (std::getline(table, line)) {
        const std::vector<std::string> f = CsvFields(line);
        if (f.size() >= 10 && f[0] == country && f[1] == area) {
            place.mapX = std::atoi(f[8].c_str());
            place.mapY = std::atoi(f[9].c_str());
            break;
        }
    }
    return place;
}

const Place kMorocco = Locate("212", "212", "");
const Place kUnitedKingdom = Locate("44", "44", "");
// Found in the country list as 1242, from the area code line of country code 1.
const Place kBahamas = Locate("1242", "1", "242");

void PrintTo(const Display& display, std::ostream* out) {
    *out << display.name;
}

class ZonefinderTest : public e2e::DeviceTest, public ::testing::WithParamInterface<Display> {
  protected:
    std::vector<std::string> InitArgs() const override { return {"--display", GetParam().size}; }

    void StartZonefinder() {
        StartProgram("zonefinder");
        ASSERT_TRUE(WaitFor([this] { return KeypadShown(); })) << "the keypad never showed";
    }

    // The "Search By:" bar shows in its flat grey only on the undimmed keypad.
    bool KeypadShown() {
        const Point bar = GetParam().bar;
        return Screen().Near(bar.x, bar.y, 0x6B696C, 12);
    }

    bool KeypadDimmed() {
        const Point bar = GetParam().bar;
        const uint32_t pixel = Screen().Pixel(bar.x, bar.y);
        return !KeypadShown() && ((pixel >> 16) & 0xFF) < 70 && ((pixel >> 8) & 0xFF) < 70 &&
               (pixel & 0xFF) < 70;
    }

    // Whether the entry field shows any text (black on its light grey), its frame left out.
    bool EntryHasText() {
        const Display& d = GetParam();
        const e2e::Image screen = Screen();
        for (int y = d.entryTop + 3; y < d.entryBottom - 3; ++y) {
            for (int x = d.entryLeft + 3; x < d.entryRight - 3; ++x) {
                const uint32_t p = screen.Pixel(x, y);
                if (((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60) {
                    return true;
                }
            }
        }
        return false;
    }

    Point Marker(const Place& place) const {
        const int size = GetParam().hiRes ? 200 : 100;
        return Point{GetParam().globe.x + size * place.mapX / 100,
                     GetParam().globe.y + size * place.mapY / 100};
    }

    bool MarkerShown(const Place& place) {
        EXPECT_GT(place.mapX, 0) << place.code << " is not in the code table";
        const Point m = Marker(place);
        return Screen().Near(m.x, m.y, 0xFFFF00, 12);
    }

    void Key(const std::string& name) { ASSERT_EQ(Handset({"key", name}).code, 0) << name; }
    void Tap(Point p) { ASSERT_EQ(Handset({"tap", std::to_string(p.x), std::to_string(p.y)}).code, 0); }

    void TypeDigits(const std::string& digits) {
        for (char d : digits) {
            Key(std::string(1, d));
        }
    }

    void TapDigits(const std::string& digits) {
        for (char d : digits) {
            Tap(GetParam().keys[d - '0']);
        }
    }

    void KeepShot(const std::string& step) {
        const char* dir = std::getenv("ZONEFINDER_SHOTS");
        if (dir != nullptr) {
            std::filesystem::create_directories(dir);
            Shot(std::string(dir) + "/" + GetParam().name + "-" + step + ".png");
        }
    }

    // The left menu's items: About, Help, a separator, Quit, fitted above the soft-key bar.
    Point LeftMenuItem(int index) const {
        const int icon = GetParam().icon;
        const int item = icon * 3 / 4;
        const int margin = icon / 4;
        const int separator = GetParam().hiRes ? 2 : 1;
        const int top = GetParam().softKeyTop - (3 * item + separator + 2 * margin);
        return Point{GetParam().leftSoftKeyX, top + margin + item * index + item / 2};
    }
};

TEST_P(ZonefinderTest, TypedAndTappedCodesSpinTheGlobeToThePlace) {
    StartZonefinder();
    KeepShot("keypad");

    TypeDigits(kMorocco.code);
    Key("enter");
    EXPECT_TRUE(WaitFor([this] { return MarkerShown(kMorocco); })) << "no marker on Morocco";
    EXPECT_FALSE(KeypadShown()) << "the result replaces the keypad";
    KeepShot("result-212");

    Key("softright");
    ASSERT_TRUE(WaitFor([this] { return KeypadShown(); })) << "Back did not return to the keypad";
    TapDigits(kUnitedKingdom.code);
    Tap(GetParam().locate);
    EXPECT_TRUE(WaitFor([this] { return MarkerShown(kUnitedKingdom); })) << "no marker on the United Kingdom";
    KeepShot("result-44");

    Key("softright");
    ASSERT_TRUE(WaitFor([this] { return KeypadShown(); }));
    TypeDigits(kBahamas.code);
    Key("enter");
    EXPECT_TRUE(WaitFor([this] { return MarkerShown(kBahamas); })) << "no marker on the Bahamas";
    KeepShot("result-1242");
}

TEST_P(ZonefinderTest, MenusAboutAndHelp) {
    StartZonefinder();

    ASSERT_TRUE(OpenMenu("softleft")) << "the left menu did not open";
    KeepShot("menu");
    Tap(LeftMenuItem(0));
    EXPECT_TRUE(WaitFor([this] { return KeypadDimmed(); })) << "About did not dim the keypad";
    KeepShot("about");
    Key("softright");
    ASSERT_TRUE(WaitFor([this] { return KeypadShown(); })) << "Cancel did not leave About";

    // A closed menu does not reopen at once: the fixture waits that out.
    ASSERT_TRUE(OpenMenu("softleft")) << "the left menu did not open again";
    Tap(LeftMenuItem(1));
    EXPECT_TRUE(WaitJournal("launch", "peghelp zonefinderhelp.htm"));

    // The code list is the other menu, of another size.
    EXPECT_TRUE(OpenMenu("softright")) << "the code list did not open";
    KeepShot("list");
}

TEST_P(ZonefinderTest, UnknownCodeShowsForAWhile) {
    StartZonefinder();
    EXPECT_FALSE(EntryHasText());
    TypeDigits("999");
    Key("enter");
    const bool shown = WaitFor([this] { return EntryHasText(); });
    KeepShot("unknown");
    ASSERT_TRUE(shown);
    // The word goes by itself after about two and a half seconds (the refused digits are a unit test's:
    // typed here they could race the clearing).
    EXPECT_TRUE(WaitFor([this] { return !EntryHasText(); }, 6000)) << "\"unknown\" never cleared";
    EXPECT_TRUE(KeypadShown());
}

// After every Backspace and digit the entry field shows the code the keypad holds, and Enter looks up
// what it showed: each state is compared with the field as the same digits first showed it.
TEST_P(ZonefinderTest, TheEntryShowsTheHeldCodeAfterEveryBackspaceAndDigit) {
    StartZonefinder();
    const Display& d = GetParam();
    auto entry = [&] {
        const e2e::Image screen = Screen();
        std::vector<uint32_t> pixels;
        for (int y = d.entryTop + 3; y < d.entryBottom - 3; ++y)
            for (int x = d.entryLeft + 3; x < d.entryRight - 3; ++x)
                pixels.push_back(screen.Pixel(x, y));
        return pixels;
    };
    // Four digits after a leading 1: the longest code the keypad takes.
    const std::string code = kBahamas.code;
    std::vector<std::vector<uint32_t>> shown = {entry()};  // the field for each first part of the code
    for (size_t i = 0; i < code.size(); ++i) {
        const std::vector<uint32_t> before = shown.back();
        Key(code.substr(i, 1));
        ASSERT_TRUE(WaitFor([&] { return entry() != before; })) << "digit " << i << " not shown";
        WaitStill();
        shown.push_back(entry());
    }
    const char* kBackspace = "0x08";
    // Back to nothing one digit at a time, and once more on the empty field.
    for (size_t held = code.size(); held-- > 0;) {
        SCOPED_TRACE(held);
        Key(kBackspace);
        EXPECT_TRUE(WaitFor([&] { return entry() == shown[held]; })) << "the field shows another code";
    }
    Key(kBackspace);
    WaitStill();
    EXPECT_TRUE(entry() == shown[0]) << "a Backspace on the empty field drew something";
    // A digit typed and taken back before the last: the code looked up is the one shown.
    const size_t last = code.size() - 1;
    TypeDigits(code.substr(0, last));
    ASSERT_TRUE(WaitFor([&] { return entry() == shown[last]; })) << "the field shows another code";
    Key("9");
    ASSERT_TRUE(WaitFor([&] { return entry() != shown[last]; })) << "the 9 not shown";
    Key(kBackspace);
    EXPECT_TRUE(WaitFor([&] { return entry() == shown[last]; })) << "the field shows another code";
    Key(code.substr(last));
    EXPECT_TRUE(WaitFor([&] { return entry() == shown.back(); })) << "the field shows another code";
    Key("enter");
    EXPECT_TRUE(WaitFor([this] { return MarkerShown(kBahamas); })) << "no marker on the Bahamas";
}

INSTANTIATE_TEST_SUITE_P(Displays, ZonefinderTest, ::testing::ValuesIn(kDisplays),
                         [](const ::testing::TestParamInfo<Display>& info) { return info.param.name; });

class ZonefinderRotationTest : public e2e::DeviceTest {
  protected:
    std::vector<std::string> InitArgs() const override { return {"--display", "240x320"}; }
};

// After a rotation the keypad is laid out again (one row of ten keys) and taken at its new places.
TEST_F(ZonefinderRotationTest, KeypadFollowsTheDisplay) {
    StartProgram("zonefinder");
    ASSERT_TRUE(WaitFor([this] { return Screen().Near(12, 133, 0x6B696C, 12); }));
    ASSERT_EQ(Handset({"rotate"}).code, 0);
    const Display& landscape = kDisplays[1];
    ASSERT_TRUE(WaitFor([this] {
        e2e::Image screen = Screen();
        return screen.width == 320 && screen.Near(300, 133, 0x6B696C, 12);
    })) << "the bar did not stretch across the landscape screen";
    for (int i = 0; i < 2; ++i) {
        const Point key = landscape.keys[4];
        ASSERT_EQ(Handset({"tap", std::to_string(key.x), std::to_string(key.y)}).code, 0);
    }
    ASSERT_EQ(Handset({"tap", std::to_string(landscape.locate.x), std::to_string(landscape.locate.y)}).code,
              0);
    const Point marker = {landscape.globe.x + kUnitedKingdom.mapX, landscape.globe.y + kUnitedKingdom.mapY};
    EXPECT_TRUE(WaitFor([&] { return Screen().Near(marker.x, marker.y, 0xFFFF00, 12); }));
}

}  // namespace
