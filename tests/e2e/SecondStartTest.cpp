// A program started again while one of its screens is open: the running program's open screen stays
// in front and takes the pen and keys, the second start ends with 0. A message box stands above its
// owner only: another program comes over both, and a second start brings them back, the box on top.
#include <sys/wait.h>

#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

const char kScreenClass[] = "#32770";

class SecondStartTest : public e2e::DeviceTest {
  protected:
    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed"}).code, 0);
    }

    void Key(const std::string& name) { ASSERT_EQ(Handset({"key", name}).code, 0) << name; }

    // The classes of the shown top-level windows, top first.
    std::vector<std::string> Shown() {
        std::vector<std::string> classes;
        for (const ListedWindow& w : ListWindows())
            if (w.visible)
                classes.emplace_back(w.cls.begin(), w.cls.end());
        return classes;
    }

    // Whether most of a message box's caption strip, at the top of its rectangle, is on the screen.
    static bool CaptionShown(const e2e::Image& screen, const e2e::ScreenRect& box, int captionHeight) {
        int caption = 0;
        for (int y = box.y + 1; y < box.y + captionHeight; ++y)
            for (int x = box.x + 1; x < box.x + box.cx - 1; ++x)
                caption += screen.Near(uint32_t(x), uint32_t(y), 0x1C3C78) ? 1 : 0;
        return caption * 2 > (captionHeight - 1) * (box.cx - 2);
    }

    // The exit code of a program that ends within the time (-1 when it does not).
    int ExitCode(pid_t pid) {
        int code = -1;
        WaitFor([&] {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) != pid)
                return false;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        });
        return code;
    }

    void WaitScreenOpen(const std::string& owner) {
        ASSERT_TRUE(WaitFor([&] { return Screens() == 1; })) << "no screen opened over " << owner;
        ASSERT_TRUE(WaitFor([&] { return ForegroundWindowClass() == kScreenClass; }));
        WaitStill();
    }

    // The open screen is in front and a tap on its left soft key ("Back") closes it.
    void ExpectTheScreenInFrontAndItsBackWorks(const std::string& owner) {
        EXPECT_TRUE(WaitFor([&] {
            return TopWindowClass() == kScreenClass && ForegroundWindowClass() == kScreenClass;
        })) << "in front: "
            << TopWindowClass() << ", foreground: " << ForegroundWindowClass();
        WaitStill();
        ASSERT_EQ(Handset({"tap", "60", "312"}).code, 0);
        EXPECT_TRUE(WaitFor([&] { return Screens() == 0; })) << "the tap on Back reached nothing";
        EXPECT_TRUE(WaitFor([&] { return ForegroundWindowClass() == owner; })) << ForegroundWindowClass();
    }
};

TEST_F(SecondStartTest, RingrulesKeepsItsOpenScreenInFront) {
    StartProgram("ringrules");
    ASSERT_NE(WaitWindow("CallClass", "Call Options"), 0u);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindowClass() == "CallClass"; }));
    Key("1");  // General Options
    WaitScreenOpen("CallClass");

    EXPECT_EQ(ExitCode(LaunchProgram("ringrules")), 0);
    ExpectTheScreenInFrontAndItsBackWorks("CallClass");
}

TEST_F(SecondStartTest, RingrulesAboutBoxGoesBehindAnotherProgramAndComesBackOverItsOwner) {
    StartProgram("ringrules");
    ASSERT_NE(WaitWindow("CallClass", "Call Options"), 0u);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindowClass() == "CallClass"; }));
    Key("softright");  // About
    ASSERT_NE(WaitWindow("HandsetMessageBox", "About Call Ostrel"), 0u);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindowClass() == "HandsetMessageBox"; }));
    const std::vector<e2e::ScreenRect> boxes = WindowsOf(u"HandsetMessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    const int captionHeight = 32 / 2 + 32 / 8;  // the default device's icon of 32
    ASSERT_TRUE(WaitFor([&] { return CaptionShown(Screen(), boxes[0], captionHeight); }));
    WaitStill();
    const e2e::Image withBox = Screen();

    StartProgram("peoplebook", {"-f"});
    const std::vector<std::string> peoplebookInFront = {"ClassContacts", "HandsetMessageBox", "CallClass"};
    EXPECT_TRUE(WaitFor([&] { return Shown() == peoplebookInFront; }))
        << "the box stays above Peoplebook: " << testing::PrintToString(Shown());
    EXPECT_TRUE(WaitFor([&] { return ForegroundWindowClass() == "ClassContacts"; }));
    // Until it paints, Peoplebook's new window shows what lies beneath.
    EXPECT_TRUE(WaitFor([&] { return !CaptionShown(Screen(), boxes[0], captionHeight); }))
        << "the box is drawn over Peoplebook";

    // The second start brings the box forward, and Ringrules with it, just beneath.
    EXPECT_EQ(ExitCode(LaunchProgram("ringrules")), 0);
    const std::vector<std::string> ringrulesInFront = {"HandsetMessageBox", "CallClass", "ClassContacts"};
    EXPECT_TRUE(WaitFor([&] { return Shown() == ringrulesInFront; }))
        << "Ringrules stays behind Peoplebook: " << testing::PrintToString(Shown());
    EXPECT_EQ(ForegroundWindowClass(), "HandsetMessageBox");
    EXPECT_TRUE(WaitFor([&] { return Screen().rgb == withBox.rgb; }))
        << "not the picture of Ringrules with its box";

    Key("enter");
    EXPECT_TRUE(WaitFor([&] { return WindowsOf(u"HandsetMessageBox").empty(); }));
    EXPECT_TRUE(WaitFor([&] { return ForegroundWindowClass() == "CallClass"; })) << ForegroundWindowClass();
    EXPECT_EQ(TopWindowClass(), "CallClass");
}

TEST_F(SecondStartTest, PeoplebookKeepsItsOpenScreenInFrontWhileItTakesTheCommandLine) {
    StartProgram("peoplebook", {"-c"});
    ASSERT_NE(WaitWindow("ClassContacts", "Kest Contacts"), 0u);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindowClass() == "ClassContacts"; }));
    Key("down");
    Key("enter");  // the selected contact's details
    WaitScreenOpen("ClassContacts");

    EXPECT_EQ(ExitCode(LaunchProgram("peoplebook", {"-c"})), 0);
    ExpectTheScreenInFrontAndItsBackWorks("ClassContacts");
}

TEST_F(SecondStartTest, CallwardenAsksOverItsOpenScreenAndNoLeavesTheScreenInFront) {
    ASSERT_NE(StartCallwardenReady(), 0u);
    ASSERT_EQ(Handset({"call", "+44 20 7946 0000"}).code, 0);
    ASSERT_TRUE(WaitFor([&] { return TopWindowClass() == "ClassCheekGuard"; }));
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "connected"));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitFor([&] { return TopWindowClass() == "ClassPostCall"; }));
    WaitStill();
    ASSERT_EQ(Handset({"tap", "190", "89"}).code, 0);  // More Info
    WaitScreenOpen("ClassPostCall");

    const pid_t second = StartProgram("callwarden");
    ASSERT_NE(WaitWindow("HandsetMessageBox", "Call Ostrel"), 0u);
    // The box is made before it is shown.
    EXPECT_TRUE(WaitFor([&] { return TopWindowClass() == "HandsetMessageBox"; }))
        << "the question is asked over the screen, not under " << TopWindowClass();
    Key("n");
    EXPECT_EQ(ExitCode(second), 0);
    ExpectTheScreenInFrontAndItsBackWorks("ClassPostCall");
}

}  // namespace
