// Windows across real program processes: finding and foreground, posted and sent messages, hot keys
// pressed through the handset, and the message box answered by key and by tap.
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "DeviceFixture.h"

namespace e2e {
namespace {

class WindowsTest : public DeviceTest {
  protected:
    void StartPeer(const std::string& name, bool hotKey = false) {
        std::vector<std::string> args{"peer", name};
        if (hotKey)
            args.push_back("hotkey");
        StartProgram("tp_windows", args);
        ASSERT_NE(WaitWindow("TpPeer", name), 0u) << "peer " << name << " did not come up";
    }
    // The exit status of a program that has ended and not been reaped yet (the fixture reaps it).
    static bool EndedWith(pid_t pid, int* status) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        size_t paren = text.rfind(')');
        if (paren == std::string::npos || paren + 2 >= text.size() || text[paren + 2] != 'Z')
            return false;
        std::istringstream fields(text.substr(paren + 2));
        std::string field, last;
        while (fields >> field)
            last = field;
        *status = std::stoi(last);
        return true;
    }
    int IconSize() {
        std::ifstream conf(Device() + "/device.conf");
        std::string line;
        while (std::getline(conf, line)) {
            if (line.rfind("icon=", 0) == 0)
                return std::stoi(line.substr(5));
        }
        return 32;
    }
};

TEST_F(WindowsTest, FindWindowAndForegroundAcrossPrograms) {
    StartPeer("Alpha");
    StartPeer("Beta");
    StartProgram("tp_windows", {"foreground", "Alpha"});
    EXPECT_NE(WaitWindow("TpResult", "fg:1:1"), 0u) << "Alpha should be found and brought to the front";
}

TEST_F(WindowsTest, PostedAndSentMessagesReachAnotherProgram) {
    StartPeer("Alpha");
    StartPeer("Beta");
    StartProgram("tp_windows", {"post", "Alpha", "5"});
    EXPECT_NE(WaitWindow("TpPeer", "posted:5"), 0u);
    StartProgram("tp_windows", {"send", "Beta", "-h"});
    EXPECT_NE(WaitWindow("TpPeer", "copy:-h"), 0u) << "the data of WM_COPYDATA travels with it";
    EXPECT_NE(WaitWindow("TpResult", "sent:77"), 0u) << "the sender gets the receiver's result";
}

// Another program's window is its own to destroy (ERROR_ACCESS_DENIED to others), and its title its own
// to set: SetWindowTextW of another program's top-level window fails and the title stays.
TEST_F(WindowsTest, AnotherProgramsWindowIsNotOursToDestroyOrToRetitle) {
    StartPeer("Alpha");
    StartProgram("tp_windows", {"destroy", "Alpha"});
    EXPECT_NE(WaitWindow("TpResult", "destroy:0:5"), 0u);
    EXPECT_NE(WaitWindow("TpPeer", "Alpha"), 0u) << "the peer's window went";
    StartProgram("tp_windows", {"retitle", "Alpha", "Renamed"});
    EXPECT_NE(WaitWindow("TpResult", "retitle:0"), 0u);
    EXPECT_NE(WaitWindow("TpPeer", "Alpha", 0), 0u);
    EXPECT_EQ(WaitWindow("TpPeer", "Renamed", 0), 0u) << "another program retitled the peer";
}

// A frame holds at most 16 MiB: a WM_COPYDATA whose data the receiver's frame could not hold fails for
// the sender with ERROR_MESSAGE_EXCEEDS_MAX_SIZE, and the receiver never hears of it and stays.
TEST_F(WindowsTest, DataTooLargeForTheReceiversFrameFailsTheSendAndSparesTheReceiver) {
    // The frame that carries it to the receiver: token, window, message, wParam, lParam and the data's
    // length, then the data: dwData and the bytes.
    const int64_t mostBytes = int64_t(proto::kMaxFrame) - 40 - 8;
    const struct {
        int64_t bytes;
        const char* report;
    } cases[] = {
        {mostBytes + 1, "sent:0:4336"},
        {mostBytes + 4, "sent:0:4336"},              // over the receiver's frame, yet within the sender's
        {int64_t(proto::kMaxFrame), "sent:0:4336"},  // over the sender's frame too
        {mostBytes, "sent:77:0"},                    // the peer names itself by what came, so last
    };
    pid_t peer = StartProgram("tp_windows", {"peer", "Big"});
    ASSERT_NE(WaitWindow("TpPeer", "Big"), 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        pid_t sender = StartProgram("tp_windows", {"sendsize", "Big", std::to_string(c.bytes)});
        EXPECT_NE(WaitWindow("TpResult", c.report, 30000), 0u);
        ::kill(sender, SIGTERM);
        ASSERT_TRUE(WaitFor([&] { return WaitWindow("TpResult", "", 0) == 0; }));
    }
    EXPECT_NE(WaitWindow("TpPeer", "copybytes:" + std::to_string(mostBytes)), 0u) << "the one that fits";
    EXPECT_EQ(::waitpid(peer, nullptr, WNOHANG), 0) << "the receiver is still there";
}

TEST_F(WindowsTest, HotKeyPressedOnTheHandsetReachesItsWindow) {
    StartPeer("Keys", true);
    StartPeer("Front");
    ASSERT_EQ(Handset({"key", "talk"}).code, 0);
    EXPECT_NE(WaitWindow("TpPeer", "hotkey:7:114"), 0u);
}

TEST_F(WindowsTest, MessageBoxAnsweredByKey) {
    StartProgram("tp_windows", {"msgbox", "4"});
    ASSERT_NE(WaitWindow("HandsetMessageBox", "TpBox"), 0u);
    ASSERT_EQ(Handset({"key", "n"}).code, 0);
    EXPECT_NE(WaitWindow("TpResult", "answer:7"), 0u);
}

TEST_F(WindowsTest, MessageBoxAnsweredByTap) {
    StartProgram("tp_windows", {"msgbox", "4"});
    ASSERT_NE(WaitWindow("HandsetMessageBox", "TpBox"), 0u);
    ScreenRect box;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<ScreenRect> boxes = WindowsOf(u"HandsetMessageBox");
        box = boxes.empty() ? ScreenRect{} : boxes.front();
        return box.cx > 0;
    }));
    int icon = IconSize();
    // Yes and No share the bottom row of the box: Yes on the left half.
    int buttonY = box.y + box.cy - icon / 4 - (icon * 3 / 4) / 2;
    ASSERT_EQ(Handset({"tap", std::to_string(box.x + box.cx / 4), std::to_string(buttonY)}).code, 0);
    EXPECT_NE(WaitWindow("TpResult", "answer:6"), 0u);
}

TEST_F(WindowsTest, AWindowShownByAnotherProgramPaints) {
    StartProgram("tp_windows", {"hidden", "Red"});
    ASSERT_NE(WaitWindow("TpPeer", "Red"), 0u);
    EXPECT_FALSE(Screen().Near(5, 5, 0xFF0000)) << "a hidden window is not on the screen";
    StartProgram("tp_windows", {"show", "Red"});
    EXPECT_NE(WaitWindow("TpResult", "shown"), 0u);
    EXPECT_TRUE(WaitFor([&] { return Screen().Near(5, 5, 0xFF0000); }))
        << "the owner paints once it is shown";
}

TEST_F(WindowsTest, ProgramsLeaveWithSuccessWhenTheServerStops) {
    pid_t looping = StartProgram("tp_windows", {"peer", "Alpha"});
    pid_t modal = StartProgram("tp_windows", {"msgbox", "4"});
    ASSERT_NE(WaitWindow("TpPeer", "Alpha"), 0u);
    ASSERT_NE(WaitWindow("HandsetMessageBox", "TpBox"), 0u);
    ASSERT_EQ(Handset({"server", "stop"}).code, 0);
    for (pid_t pid : {looping, modal}) {
        int status = -1;
        ASSERT_TRUE(WaitFor([&] { return EndedWith(pid, &status); })) << "program " << pid << " still runs";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

}  // namespace
}  // namespace e2e
