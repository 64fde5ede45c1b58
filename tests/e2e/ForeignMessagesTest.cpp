// Window messages from another program (here `handset post` and `handset send`) to the suite's programs:
// nothing another program posts or sends hands a program a pointer into the sender or plays its window
// manager, so every program stays up and Callwarden keeps deciding calls.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace e2e {
namespace {

struct Window {
    uint64_t hwnd = 0;
    std::string cls;
    std::string title;
    bool visible = false;
    uint32_t pid = 0;
};

struct Hostile {
    const char* name;
    uint32_t msg;
    uint64_t wParam;
    bool sendTaken;  // sent from another program, the platform copies its data for the receiver
};

constexpr int64_t kBadPointer = 0xDEADBEEF;

// The messages of the report, in its order: a life-cycle message that unbinds, then one that would bind
// the window to the bad pointer, then those whose pointer the receiver would follow.
const Hostile kHostile[] = {
    {"WM_NCDESTROY", 0x0082, 0, false}, {"WM_INITDIALOG", 0x0110, 0, false},
    {"WM_DESTROY", 0x0002, 0, false},   {"WM_CREATE", 0x0001, 0, false},
    {"WM_NCCREATE", 0x0081, 0, false},  {"WM_SETTEXT", 0x000C, 0, true},
    {"WM_GETTEXT", 0x000D, 64, true},   {"WM_COPYDATA", 0x004A, 0, true},
    {"WM_DRAWITEM", 0x002B, 0, false},  {"WM_MEASUREITEM", 0x002C, 0, false},
    {"WM_NOTIFY", 0x004E, 0, false},    {"WM_HELP", 0x0053, 0, false},
};

std::string Hex(uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

class ForeignMessagesTest : public DeviceTest {
  protected:
    std::vector<Window> Windows() {
        std::vector<Window> found;
        for (const ListedWindow& w : ListWindows())
            found.push_back({w.hwnd, proto::Utf16ToUtf8(w.cls), w.title, w.visible, w.pid});
        return found;
    }

    std::vector<Window> WindowsOfProcess(pid_t pid) {
        std::vector<Window> found = Windows();
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [pid](const Window& w) { return w.pid != uint32_t(pid); }),
                    found.end());
        return found;
    }

    bool Visible(const std::string& cls) {
        std::vector<Window> all = Windows();
        return std::any_of(all.begin(), all.end(),
                           [&](const Window& w) { return w.cls == cls && w.visible; });
    }

    static bool Running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

    // Every hostile message posted, then sent, to every window of the process.
    void Assail(pid_t pid) {
        std::vector<Window> windows = WindowsOfProcess(pid);
        ASSERT_FALSE(windows.empty());
        for (const Window& w : windows) {
            for (const Hostile& h : kHostile) {
                SCOPED_TRACE(w.cls + " " + h.name);
                const std::string hwnd = Hex(w.hwnd), msg = std::to_string(h.msg);
                const std::string wParam = std::to_string(h.wParam), lParam = std::to_string(kBadPointer);
                HandsetResult posted = Handset({"post", hwnd, msg, wParam, lParam});
                EXPECT_EQ(posted.code, 1) << "posting it is refused: " << posted.err;
                // WM_SETTEXT's copied text is the window's own title, which the tests below look for.
                HandsetResult sent = Handset({"send", hwnd, msg, wParam, lParam, "--text", w.title});
                EXPECT_EQ(sent.code, h.sendTaken ? 0 : 1) << sent.err;
            }
        }
    }

    // The program is up, with the same windows, and answers a sent WM_GETTEXT with each one's title.
    void ExpectUnharmed(pid_t pid, const std::vector<Window>& before) {
        EXPECT_TRUE(Running(pid));
        std::vector<Window> after = WindowsOfProcess(pid);
        ASSERT_EQ(after.size(), before.size());
        for (const Window& w : after) {
            HandsetResult got = Handset({"send", Hex(w.hwnd), "13", "256"});
            ASSERT_EQ(got.code, 0) << w.cls << ": " << got.err;
            EXPECT_EQ(got.out, std::to_string(w.title.size()) + "\n" + w.title + "\n") << w.cls;
        }
    }
};

TEST_F(ForeignMessagesTest, NoProgramFallsToWhatAnotherProgramPostsOrSendsIt) {
    struct Program {
        const char* name;
        const char* cls;  // a window that shows it has started
    } programs[] = {
        {"callwarden", "ClassPostCall"},
        {"peoplebook", "ClassContacts"},
        {"ringrules", "CallClass"},
        {"zonefinder", "#32770"},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        pid_t pid = StartProgram(p.name);
        ASSERT_TRUE(WaitFor([&] {
            std::vector<Window> mine = WindowsOfProcess(pid);
            return std::any_of(mine.begin(), mine.end(), [&](const Window& w) { return w.cls == p.cls; });
        }));
        std::vector<Window> before = WindowsOfProcess(pid);
        Assail(pid);
        ExpectUnharmed(pid, before);
    }
}

TEST_F(ForeignMessagesTest, CallwardenStillBlocksAndShowsItsScreensAfterForeignLifeCycleMessages) {
    std::filesystem::copy_file(std::string(TEST_DATA_DIR) + "/callwarden/blocklist_two.dat",
                               Device() + "/windows/kest_blocklist.dat");
    pid_t callwarden = StartProgram("callwarden");
    ASSERT_NE(WaitWindow("ClassPostCall", "PostCall"), 0u);
    Assail(callwarden);

    // A blocked caller is rejected with End, with no screen.
    ASSERT_EQ(Handset({"call", "+14255550100"}).code, 0);
    EXPECT_TRUE(WaitJournal("key", "end down")) << "the blocked caller rang";
    ASSERT_TRUE(WaitJournal("phone", "rejected"));

    // An allowed caller gets the incoming-call screen, the cheek guard while it lasts and the post-call
    // window after it.
    ASSERT_EQ(Handset({"call", "+12065550123"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return Visible("ClassCheekGuard"); })) << "no incoming-call screen";
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return Visible("ClassPostCall"); })) << "no post-call window";
    EXPECT_TRUE(Running(callwarden));
}

TEST_F(ForeignMessagesTest, PeoplebookStillTakesItsCommandLineAfterAPostedCopyData) {
    pid_t peoplebook = StartProgram("peoplebook");
    uint64_t main = WaitWindow("ClassContacts", "Kest Contacts");
    ASSERT_NE(main, 0u);
    HandsetResult posted = Handset({"post", Hex(main), "74", "0", std::to_string(kBadPointer)});
    EXPECT_EQ(posted.code, 1) << posted.err;
    // A second start hands "-c" over by a sent WM_COPYDATA, whose data the platform copies.
    HandsetResult second = Handset({"start", "peoplebook", "-c"});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_TRUE(WaitFor([&] { return Visible("ClassContacts"); })) << "the page was not shown";
    EXPECT_TRUE(Running(peoplebook));
}

TEST_F(ForeignMessagesTest, TextSentByAnotherProgramIsCopiedForTheReceiverAndBack) {
    pid_t ringrules = StartProgram("ringrules");
    uint64_t main = WaitWindow("CallClass", "Call Options");
    ASSERT_NE(main, 0u);
    HandsetResult set =
        Handset({"send", Hex(main), "12", "0", std::to_string(kBadPointer), "--text", "Renamed"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_NE(WaitWindow("CallClass", "Renamed"), 0u);
    // Asked for 4 characters, the window hands back 3 and the terminator.
    HandsetResult got = Handset({"send", Hex(main), "13", "4", std::to_string(kBadPointer)});
    ASSERT_EQ(got.code, 0) << got.err;
    EXPECT_EQ(got.out, "3\nRen\n");
    EXPECT_TRUE(Running(ringrules));
}

}  // namespace
}  // namespace e2e
