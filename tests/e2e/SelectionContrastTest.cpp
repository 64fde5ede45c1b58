// Text on a selection, read off the screen in every colour scheme at both resolutions: the selected rows
// of Ringrules' main screen and pickers and of its value list, Zonefinder's title bar, Peoplebook's
// contact list, contact details and Options, and Callwarden's focused buttons and post-call rows. Each
// text must reach the WCAG level for body text, 4.5:1, against the fill beneath it.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "DeviceFixture.h"
#include "unit/common/support/Contrast.h"

namespace {

const char kContactsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Contacts";
const char* const kSchemeNames[] = {"Green", "Blue", "Orange", "Pink", "Purple", "Red"};
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
// Fewer pixels of a text's colour than the shortest text read here has ("Red" at 240x320) mean the text
// is not there.
constexpr int kTextPixels = 12;

struct Display {
    const char* name;
    const char* size;
    int width, height;
    int icon;    // SM_CXICON
    int small;   // SM_CXSMICON
    int margin;  // the chrome's margin
};

void PrintTo(const Display& display, std::ostream* out) {
    *out << display.name;
}

const Display kDisplays[] = {
    {"Portrait240x320", "240x320", 240, 320, 32, 16, 5},
    {"HiRes480x640", "480x640", 480, 640, 64, 32, 10},
};

struct Box {
    int left, top, right, bottom;
};

// The lowest contrast of a text's pixels against the fill beneath them, and how many there were.
struct Reading {
    double worst = 1e9;
    int pixels = 0;
};

double Ratio(uint32_t a, uint32_t b) {
    auto luminance = [](uint32_t c) {
        return contrast::Luminance(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF));
    };
    return contrast::Ratio(luminance(a), luminance(b));
}

// The text of some colours in an area that lies inside one row of fill. A line of a selection image
// is one colour across (the nine-grid stretches its centre column), so the fill of each line is the
// colour most of its pixels share; the text is the pixels near a text colour that differ from it.
Reading ReadText(const e2e::Image& screen, const Box& area, std::initializer_list<uint32_t> colours) {
    Reading reading;
    for (int y = area.top; y < area.bottom; ++y) {
        std::map<uint32_t, int> counts;
        for (int x = area.left; x < area.right; ++x)
            ++counts[screen.Pixel(x, y)];
        const auto fill = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t pixel = screen.Pixel(x, y);
            if (pixel == fill->first)
                continue;
            for (uint32_t colour : colours)
                if (screen.Near(x, y, colour, 8)) {
                    ++reading.pixels;
                    reading.worst = std::min(reading.worst, Ratio(pixel, fill->first));
                }
        }
    }
    return reading;
}

using Case = std::tuple<Display, int>;

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + kSchemeNames[std::get<1>(info.param)];
}

class ContrastFixture : public e2e::DeviceTest {
  protected:
    virtual const Display& Shown() const = 0;
    std::vector<std::string> InitArgs() const override { return {"--display", Shown().size}; }

    // The scheme the programs read at start.
    void SetScheme(int scheme) {
        m_scheme = scheme;
        ASSERT_TRUE(RegSetDword(kContactsKey, "ColorScheme", static_cast<uint32_t>(scheme)));
    }

    void Key(const std::string& name) { ASSERT_EQ(Handset({"key", name}).code, 0) << name; }
    void Tap(int x, int y) { ASSERT_EQ(Handset({"tap", std::to_string(x), std::to_string(y)}).code, 0); }

    // Waits until the screen differs from a former one.
    e2e::Image Changed(const e2e::Image& before) {
        e2e::Image now;
        WaitFor([&] { return (now = Screen()).rgb != before.rgb; });
        return now;
    }

    // The text of an area of the screen reaches 4.5:1 against the fill beneath it, read once the text
    // stands there, the screen has stopped changing and, when a former screen is given, the area differs
    // from what it showed then. What names the area in the messages and in the figures printed for the
    // record. Returns the screen read.
    e2e::Image ExpectReadable(const std::string& what, const Box& area,
                              std::initializer_list<uint32_t> colours, const e2e::Image* before = nullptr) {
        e2e::Image last, now;
        Reading reading;
        WaitFor([&] {
            now = Screen();
            const bool still = now.rgb == last.rgb;
            last = now;
            reading = ReadText(now, area, colours);
            return still && reading.pixels >= kTextPixels &&
                   (before == nullptr || !SameArea(now, *before, area));
        });
        std::printf("%s %s %s: %.2f:1 over %d pixels\n", Shown().name, kSchemeNames[m_scheme], what.c_str(),
                    reading.worst, reading.pixels);
        EXPECT_GE(reading.pixels, kTextPixels) << what << ": no text found where it stands";
        EXPECT_GE(reading.worst, 4.5) << what << " in " << kSchemeNames[m_scheme];
        return now;
    }

    static bool SameArea(const e2e::Image& a, const e2e::Image& b, const Box& area) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (a.Pixel(x, y) != b.Pixel(x, y))
                    return false;
        return true;
    }

    // The content rectangle of a screen with title and soft-key bars.
    Box Content() const {
        const Display& d = Shown();
        return {d.margin, d.icon / 2 + d.margin + 1, d.width - d.margin, d.height - d.icon * 3 / 4 - 1};
    }
    // A row less its rim.
    Box Inside(const Box& row) const {
        const int rim = Shown().icon / 8;
        return {row.left + rim, row.top + rim, row.right - rim, row.bottom - rim};
    }

    int m_scheme = 0;
};

class SchemeContrastTest : public ContrastFixture, public ::testing::WithParamInterface<Case> {
  protected:
    const Display& Shown() const override { return std::get<0>(GetParam()); }
    void SetUp() override {
        ContrastFixture::SetUp();
        SetScheme(std::get<1>(GetParam()));
    }
};

// Ringrules: the main screen's first row, the rule-kind picker's first row, the time-slot picker's first
// row and its hour list with the selection moved off the current hour.
TEST_P(SchemeContrastTest, RingrulesSelectedRows) {
    const Display& d = Shown();
    const int I = d.icon, s = d.small;
    StartProgram("ringrules");
    ASSERT_NE(WaitWindow("CallClass", "Call Options"), 0u);
    const int left = (d.width - 5 * I) / 2;
    e2e::Image screen = ExpectReadable("main screen", Inside({left, I, left + 5 * I, 2 * I}), {kWhite});

    Key("2");
    ASSERT_TRUE(WaitScreens(1));
    WaitStill();
    Tap(d.width / 4, d.height - I * 5 / 4);  // Add
    ASSERT_TRUE(WaitScreens(2));
    const Box content = Content();
    screen = ExpectReadable("Select Calling Rule",
                            {content.left + 2 * (s / 4), content.top + s / 4, content.right - 2 * (s / 4),
                             content.top + I * 5 / 4 - s / 4},
                            {kWhite}, &screen);

    Key("up");  // wraps to "Turn ringer off during time..."
    Key("enter");
    ASSERT_TRUE(WaitScreens(3));
    const Box slot = {content.left, content.top, content.right, content.top + I * 3 / 4};
    screen = ExpectReadable("Select Time Slot", Inside(slot), {kWhite}, &screen);

    ASSERT_TRUE(
        OpenMenuBy({"tap", std::to_string(d.width / 3), std::to_string((slot.top + slot.bottom) / 2)}))
        << "no hour list";
    WaitStill();
    screen = Screen();
    Key("down");  // from the current 12 am to 1 am
    const std::vector<e2e::ScreenRect> menus = WindowsOf(u"ClassMenu");
    ASSERT_FALSE(menus.empty());
    const e2e::ScreenRect& menu = menus.front();
    const int m = I / 4, row = I * 3 / 4, frame = I * 23 / 32;
    const int top = menu.y + m + 2 * row;  // under the header and 12 am
    ExpectReadable("hour list",
                   Inside({menu.x + m + frame, top, menu.x + menu.cx - m - frame - I / 8, top + row}),
                   {kWhite}, &screen);
}

// Zonefinder: "Search" over the keypad and "Location" over a place, on the title bar left of the globe.
TEST_P(SchemeContrastTest, ZonefinderTitleBar) {
    const Display& d = Shown();
    const int e = 2 * (d.small / 4), globe = d.icon > 44 ? 200 : 100;
    const Box title = {e + e, e + 2, d.width - e - globe - 2, e + d.small * 3 / 2 - 2};
    StartProgram("zonefinder");
    ASSERT_TRUE(WaitScreens(1));  // its lookup screen is a dialog
    const e2e::Image screen = ExpectReadable("Search", title, {kWhite});
    for (const char* key : {"2", "1", "2", "enter"})
        Key(key);
    ExpectReadable("Location", title, {kWhite}, &screen);
}

// Peoplebook: the selected contact of the list, then its details, whose first row shows the label in
// white in its upper half and the number in black in its lower half.
TEST_P(SchemeContrastTest, PeoplebookListAndDetails) {
    const Display& d = Shown();
    const int I = d.icon, s = d.small;
    ASSERT_EQ(
        Handset({"phone", "contact", "add", "first", "Ann", "last", "Able", "mobile", "+1 425 555 0142"})
            .code,
        0);
    StartProgram("peoplebook", {"-c"});
    ASSERT_TRUE(WaitShown("ClassContacts", true, 30000));
    // The contact, selected, under its "A" header; the bar stands a quarter icon in from the list's sides.
    const int inset = I * 3 / 16, strip = I / 2, q = I / 4;
    const int rowTop = inset / 2 + I * 3 / 4;
    const e2e::Image list = ExpectReadable(
        "contact list", Inside({inset + q, rowTop, d.width - strip - inset - q, rowTop + I}), {kWhite});

    Key("down");  // the tab bar hands the keys to the list
    Key("enter");
    ASSERT_TRUE(WaitScreens(1));
    const Box content = Content();
    const int gap = s / 16;
    const int pictureRight = content.left + gap + 6 * s;
    const Box row = {pictureRight + gap, content.top + gap, content.right + gap,
                     content.top + gap + I * 3 / 2};
    const int middle = row.top + (row.bottom - row.top) / 2;
    ExpectReadable("details label", {row.left + s / 2, row.top + 2, row.right - s / 2, middle}, {kWhite},
                   &list);
    ExpectReadable("details number", {row.left + s / 2, middle, row.right - s / 2, row.bottom - 2},
                   {kWhite, kBlack}, &list);
}

// Peoplebook's Options: the first option under its header, label and value.
TEST_P(SchemeContrastTest, PeoplebookOptions) {
    const Display& d = Shown();
    const int I = d.icon;
    StartProgram("peoplebook", {"-f"});
    ASSERT_TRUE(WaitShown("ClassContacts", true, 30000));
    WaitStill();
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    const e2e::Image menu = Screen();
    Key("down");  // Options, under Lock items
    Key("enter");
    ASSERT_TRUE(WaitScreens(1));
    const Box content = Content();
    const int row = I * 3 / 4, cell = I * 23 / 32;
    const Box selected = {content.left, content.top + row, content.right - cell, content.top + 2 * row};
    const int middle = (selected.left + selected.right) / 2;
    ExpectReadable("Options label", Inside({selected.left, selected.top, middle, selected.bottom}), {kWhite},
                   &menu);
    ExpectReadable("Options value", Inside({middle, selected.top, selected.right, selected.bottom}),
                   {kWhite, kBlack}, &menu);
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeContrastTest,
                         ::testing::Combine(::testing::ValuesIn(kDisplays), ::testing::Range(0, 6)),
                         CaseName);

// Callwarden always draws in the first scheme: the focused ANSWER and IGNORE of a ringing call, then each
// row of the post-call window while selected.
class CallwardenContrastTest : public ContrastFixture, public ::testing::WithParamInterface<Display> {
  protected:
    const Display& Shown() const override { return GetParam(); }
};

TEST_P(CallwardenContrastTest, FocusedButtonsAndPostCallRows) {
    const Display& d = Shown();
    const int I = d.icon, s = d.small, q = s / 4, e = 2 * q;
    ASSERT_NE(StartCallwardenReady(), 0u);
    ASSERT_EQ(Handset({"call", "+14255550123"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    WaitStill();
    e2e::Image screen = Screen();
    const int buttonTop = d.height - e - 2 * s;
    const Box answer = {e, buttonTop, d.width / 2 - e, d.height - e};
    const Box ignore = {d.width / 2 + e, buttonTop, d.width - e, d.height - e};
    for (const auto& [name, button] : {std::pair{"ANSWER", answer}, std::pair{"IGNORE", ignore}}) {
        Key("right-arrow");  // the focus moves from none to ANSWER, then to IGNORE
        const int height = button.bottom - button.top;
        screen =
            ExpectReadable(std::string(name) + " focused",
                           {button.left + s / 4, button.top + 2, button.right - height, button.bottom - 2},
                           {kWhite}, &screen);
    }

    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassPostCall", true));
    WaitStill();
    screen = Screen();
    // Under the "Options" header: "Add to Contacts" and "Call Back", each narrowed by an icon.
    const int status = I > 44 ? 26 : 13;
    const int panelBottom = status + q + s + q / 2 + s * 9 / 2;
    const int first = panelBottom + I * 3 / 4, height = I * 7 / 8;
    for (int press = 0; press < 2; ++press) {
        Key("down");  // each row in turn is selected
        screen = Changed(screen);
        for (int row = 0; row < 2; ++row) {
            const int top = first + row * height;
            screen = ExpectReadable("post-call row " + std::to_string(row),
                                    Inside({e + I, top, d.width - e - I, top + height}), {kWhite});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, CallwardenContrastTest, ::testing::ValuesIn(kDisplays),
                         [](const ::testing::TestParamInfo<Display>& info) { return info.param.name; });

}  // namespace
