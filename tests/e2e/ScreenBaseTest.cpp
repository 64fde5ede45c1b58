// The screen base in a real program (tp_screenbase): full-screen modal screens with their title bar,
// content and soft-key bar, soft keys by key and by tap, and the slides in and out.
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace e2e {
namespace {

const std::string kReportKey = "HKCU\\Software\\TpScreenBase";
const uint32_t kHomeBlock = 0x2850C8;   // RGB(40, 80, 200)
const uint32_t kChildBlock = 0x28B43C;  // RGB(40, 180, 60)
// The screen base's slides are driven by elapsed time and take 900 ms, but their frame step may run
// ahead to twice the pace of the time, so a slide may end after half of it. A close that does not slide
// takes far less however busy the machine: a third of the slide's time tells the two apart.
const uint32_t kSlidesTakeMs = 300;

// Where the chrome's parts lie on one display.
struct Layout {
    int width;
    int height;
    int title;        // title bar height
    int titleChange;  // its second gradient's first row
    int bar;          // soft-key bar height
    int grooveTop;    // first row of the groove between the soft keys
};

class ScreenBaseTest : public DeviceTest {
  protected:
    std::string ReportText(const char* name) { return kReportKey + "\\" + name; }

    bool WindowListed(const std::string& title) {
        HandsetResult r = Handset({"windows"});
        return r.out.find(title) != std::string::npos;
    }

    void StartHome() {
        StartProgram("tp_screenbase");
        ASSERT_NE(WaitWindow("", "home"), 0u) << "the home screen did not come up";
        // The first paint follows the activation that makes the screen full-screen.
        ASSERT_TRUE(WaitFor([&] {
            return Screen().Near(Display().width / 2, Display().height / 2, kHomeBlock, 10);
        })) << "the home screen never painted its content";
    }

    // Opens the child with the left soft key and waits until its slide-in is over.
    uint32_t OpenChild() {
        EXPECT_TRUE(RegSetDword(kReportKey, "SlideInMs", 0));
        EXPECT_EQ(Handset({"key", "softleft"}).code, 0);
        uint32_t ms = 0;
        EXPECT_TRUE(WaitFor([&] {
            ms = RegGetDword(kReportKey, "SlideInMs").value_or(0);
            return ms != 0;
        })) << "the child screen never slid in";
        return ms;
    }

    // Closes the child by a handset command and returns its end code and how long the close took.
    std::pair<uint32_t, uint32_t> CloseChild(const std::vector<std::string>& command) {
        EXPECT_TRUE(RegSetDword(kReportKey, "BackCode", 99));
        EXPECT_EQ(Handset(command).code, 0);
        uint32_t code = 99;
        EXPECT_TRUE(WaitFor([&] {
            code = RegGetDword(kReportKey, "BackCode").value_or(99);
            return code != 99;
        })) << "the child screen did not close";
        return {code, RegGetDword(kReportKey, "BackMs").value_or(0)};
    }

    // The middle row holds both the home screen's and the child's block.
    bool BothScreens(const Image& shot) {
        bool home = false, child = false;
        for (uint32_t x = 0; x < shot.width; ++x) {
            home = home || shot.Near(x, shot.height / 2, kHomeBlock, 10);
            child = child || shot.Near(x, shot.height / 2, kChildBlock, 10);
        }
        return home && child;
    }

    virtual Layout Display() const { return {240, 320, 16, 5, 24, 3}; }

    // The chrome's bars and the screen's block at their places. The program's last picture may reach
    // the display a little after what it reports in the registry, so the block is waited for first.
    void ExpectChrome(uint32_t block) {
        const auto l = Display();
        Image shot;
        WaitFor([&] {
            shot = Screen();
            return shot.Near(l.width / 2, l.height / 2, block, 10);
        });
        ASSERT_EQ(int(shot.width), l.width);
        ASSERT_EQ(int(shot.height), l.height);
        const int right = l.width - 2;
        EXPECT_TRUE(shot.Near(right, 0, 0xEDF5F8, 8)) << std::hex << shot.Pixel(right, 0);
        EXPECT_TRUE(shot.Near(right, l.titleChange, 0xB6BABC, 8))
            << std::hex << shot.Pixel(right, l.titleChange);
        // Just below the title bar: the skin's grey frame, the background having been shifted down.
        EXPECT_TRUE(shot.Near(l.width / 2, l.title, 0x4E4E50, 10))
            << std::hex << shot.Pixel(l.width / 2, l.title);
        const int barTop = l.height - l.bar;
        EXPECT_TRUE(shot.Near(2, barTop, 0x989898, 8)) << std::hex << shot.Pixel(2, barTop);
        EXPECT_TRUE(shot.Near(right, l.height - 1, 0x2B2B2B, 12))
            << std::hex << shot.Pixel(right, l.height - 1);
        EXPECT_TRUE(shot.Near(l.width / 2 - 1, barTop + l.grooveTop, 0x414141, 8));
        EXPECT_TRUE(shot.Near(l.width / 2, barTop + l.grooveTop, 0x969897, 8));
        EXPECT_FALSE(shot.Near(l.width / 2 - 1, barTop + l.grooveTop - 1, 0x414141, 8));
        EXPECT_TRUE(shot.Near(l.width / 2, l.height / 2, block, 10))
            << std::hex << shot.Pixel(l.width / 2, l.height / 2);
    }
};

TEST_F(ScreenBaseTest, OpensFullScreenWithTitleContentAndSoftKeyBar) {
    StartHome();
    ExpectChrome(kHomeBlock);
}

TEST_F(ScreenBaseTest, AnimatedOpenSlidesInAndOkSlidesTheScreenBeneathBack) {
    StartHome();
    // Screenshots while the child slides in: some show both screens side by side, the last the child.
    // A screenshot costs a process start, so on a loaded machine a whole slide can pass between two of
    // them. An attempt whose screenshots came less than half a slide apart must have caught it; after
    // one that came too slowly the child is cancelled (no slide back) and opened again.
    using Clock = std::chrono::steady_clock;
    int sideBySide = 0;
    bool conclusive = false;
    for (int attempt = 0; attempt < 5 && sideBySide == 0 && !conclusive; ++attempt) {
        if (attempt > 0) {
            EXPECT_EQ(CloseChild({"key", "softright"}).first, 2u);
            ASSERT_TRUE(WaitFor(
                [&] { return Screen().Near(Display().width / 2, Display().height / 2, kHomeBlock, 10); }));
        }
        ASSERT_TRUE(RegSetDword(kReportKey, "SlideInMs", 0));
        ASSERT_EQ(Handset({"key", "softleft"}).code, 0);
        std::vector<std::pair<Clock::time_point, Clock::time_point>> shots;
        uint32_t slideMs = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                const auto begin = Clock::now();
                Image shot = Screen();
                shots.emplace_back(begin, Clock::now());
                sideBySide += BothScreens(shot) ? 1 : 0;
                slideMs = RegGetDword(kReportKey, "SlideInMs").value_or(0);
                return slideMs != 0;
            },
            10000));
        conclusive = shots.size() >= 3;
        for (size_t i = 1; i < shots.size(); ++i) {
            const auto apart =
                std::chrono::duration_cast<std::chrono::milliseconds>(shots[i].second - shots[i - 1].first);
            conclusive = conclusive && apart.count() < slideMs / 2;
        }
    }
    if (sideBySide == 0 && !conclusive) {
        std::printf("note: screenshots came too slowly here to catch the slide in progress\n");
    } else {
        EXPECT_GT(sideBySide, 0) << "the slide was not seen on the screen";
    }
    const uint32_t slideIn = RegGetDword(kReportKey, "SlideInMs").value_or(0);
    // Time-driven: the slide takes its time, not a frame count, and then ends.
    EXPECT_GE(slideIn, kSlidesTakeMs);
    EXPECT_LT(slideIn, 5000u);
    ExpectChrome(kChildBlock);

    // A tap on the left half of the soft-key bar is the left soft key: Back, end code 1.
    const auto [code, ms] = CloseChild({"tap", "60", std::to_string(Display().height - 5)});
    EXPECT_EQ(code, 1u);
    EXPECT_GE(ms, kSlidesTakeMs) << "ending with 1 slides the home screen back in";
    EXPECT_LT(ms, 5000u);
    ExpectChrome(kHomeBlock);
}

TEST_F(ScreenBaseTest, CancelReturnsWithoutTheSlideBack) {
    StartHome();
    OpenChild();
    const auto [code, ms] = CloseChild({"key", "softright"});
    EXPECT_EQ(code, 2u);
    EXPECT_LT(ms, kSlidesTakeMs) << "only end code 1 slides back";
    ASSERT_TRUE(
        WaitFor([&] { return Screen().Near(Display().width / 2, Display().height / 2, kHomeBlock, 10); }));

    // The F1 key and a tap on the right half work the same way.
    OpenChild();
    const auto [tapCode, tapMs] =
        CloseChild({"tap", std::to_string(Display().width / 2), std::to_string(Display().height - 5)});
    EXPECT_EQ(tapCode, 2u) << "the middle of the bar is the right soft key";
    EXPECT_LT(tapMs, kSlidesTakeMs);
    EXPECT_EQ(RegGetDword(kReportKey, "Opened").value_or(0), 2u);

    // The home screen's right soft key ends it, and with it the program.
    EXPECT_EQ(Handset({"key", "softright"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return !WindowListed("home"); })) << "the home screen did not close";
}

TEST_F(ScreenBaseTest, TheSlideBackAfterACancelledScreenShowsTheScreenBeneath) {
    StartHome();
    OpenChild();
    EXPECT_EQ(CloseChild({"key", "softright"}).first, 2u);
    OpenChild();
    EXPECT_EQ(CloseChild({"key", "softleft"}).first, 1u);
    ExpectChrome(kHomeBlock);
}

class ScreenBaseHiResTest : public ScreenBaseTest {
  protected:
    std::vector<std::string> InitArgs() const override { return {"--display", "480x640", "--icon", "64"}; }
    Layout Display() const override { return {480, 640, 32, 10, 48, 6}; }
};

TEST_F(ScreenBaseHiResTest, BarsScaleWithTheIconSize) {
    StartHome();
    ExpectChrome(kHomeBlock);
    OpenChild();
    ExpectChrome(kChildBlock);
}

}  // namespace
}  // namespace e2e
