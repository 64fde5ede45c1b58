// A program started again while one of its screens is open: the running program's open screen stays
// in front and takes the pen and keys, the second start ends with 0.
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

    EXPECT_EQ(ExitCode(StartProgram("ringrules")), 0);
    ExpectTheScreenInFrontAndItsBackWorks("CallClass");
}

TEST_F(SecondStartTest, PeoplebookKeepsItsOpenScreenInFrontWhileItTakesTheCommandLine) {
    StartProgram("peoplebook", {"-c"});
    ASSERT_NE(WaitWindow("ClassContacts", "Kest Contacts"), 0u);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindowClass() == "ClassContacts"; }));
    Key("down");
    Key("enter");  // the selected contact's details
    WaitScreenOpen("ClassContacts");

    EXPECT_EQ(ExitCode(StartProgram("peoplebook", {"-c"})), 0);
    ExpectTheScreenInFrontAndItsBackWorks("ClassContacts");
}

TEST_F(SecondStartTest, CallwardenAsksOverItsOpenScreenAndNoLeavesTheScreenInFront) {
    StartProgram("callwarden");
    ASSERT_NE(WaitWindow("ClassPostCall", "PostCall"), 0u);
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
    EXPECT_EQ(TopWindowClass(), "HandsetMessageBox") << "the question is asked over the screen";
    Key("n");
    EXPECT_EQ(ExitCode(second), 0);
    ExpectTheScreenInFrontAndItsBackWorks("ClassPostCall");
}

}  // namespace
