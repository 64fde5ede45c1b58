// Window messages and window requests from another program (here `handset post` and `handset send`, and a
// raw client) to the suite's programs: whatever another program posts or sends them, with whatever
// parameters, no program is ended by it (but for the close and the quit every window may be asked to
// make), falls to it or is steered by it, and Callwarden keeps deciding calls.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

constexpr int64_t kBadPointer = 0xDEADBEEF;
constexpr uint32_t kClose = 0x0010;
constexpr uint32_t kQuit = 0x0012;

// The programs' own messages, beyond the system's 0x0000-0x03FF.
struct Private {
    const char* owner;
    uint32_t first;
    uint32_t last;
};
const Private kPrivate[] = {
    {"Peoplebook's page switch", 1124, 1124},
    {"Ringrules' screens: add, add a contact, edit, remove", 1224, 1226},
    {"Ringrules' digit pad and ring-tone preview", 1325, 1335},
    {"the state notifications of Callwarden and Peoplebook", 1524, 1622},
    {"the Today screen's keys", 0x8043, 0x8043},
    {"the contacts database's item notifications", 0x8100, 0x8107},
};

// wParam and lParam as a hostile program would choose them: nothing, all bits, small numbers, and
// addresses made up, in the poster's space or nobody's.
const std::pair<int64_t, int64_t> kHostileParameters[] = {
    {0, 0}, {-1, -1}, {1, 2}, {3, 0x4141414141}, {0x7FFF0000, kBadPointer},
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

    // Each message with each choice of parameters to each window, one line each, for a batch of handset.
    std::string Batch(const std::vector<uint64_t>& windows, const std::vector<uint32_t>& messages) {
        std::string path = Device() + "/sweep-" + std::to_string(m_batches++) + ".txt";
        std::ofstream out(path);
        for (uint32_t msg : messages) {
            for (uint64_t hwnd : windows) {
                for (const auto& [wParam, lParam] : kHostileParameters)
                    out << Hex(hwnd) << ' ' << msg << ' ' << wParam << ' ' << lParam << '\n';
            }
        }
        return path;
    }

  private:
    int m_batches = 0;
};

// A program of the suite, what it is started with, and a window that shows it has started.
struct Program {
    const char* name;
    std::vector<std::string> args;
    const char* cls;
};
const Program kPrograms[] = {
    {"callwarden", {}, "ClassPostCall"},
    {"peoplebook", {"-h"}, "ClassContacts"},  // its History, which the calls and the time change
    {"ringrules", {}, "CallClass"},
    {"zonefinder", {}, "#32770"},
};

constexpr char kBlockedCaller[] = "+14255550100";
constexpr char kAllowedCaller[] = "+12065550123";

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ForeignMessagesTest, NoMessageFromAnotherProgramEndsOrSteersAProgramOrStopsCallwardenBlocking) {
    const std::string blockList = Device() + "/windows/kest_blocklist.dat";
    std::filesystem::copy_file(std::string(TEST_DATA_DIR) + "/callwarden/blocklist_two.dat", blockList);
    const std::string blocked = FileBytes(blockList);
    std::vector<pid_t> pids(std::size(kPrograms));
    auto start = [&](size_t i) {
        pids[i] = StartProgram(kPrograms[i].name, kPrograms[i].args);
        return WaitFor([&] {
            std::vector<Window> mine = WindowsOfProcess(pids[i]);
            return std::any_of(mine.begin(), mine.end(),
                               [&](const Window& w) { return w.cls == kPrograms[i].cls; });
        });
    };
    auto everyWindow = [&] {
        std::vector<uint64_t> all;
        for (pid_t pid : pids) {
            for (const Window& w : WindowsOfProcess(pid))
                all.push_back(w.hwnd);
        }
        return all;
    };
    for (size_t i = 0; i < pids.size(); ++i)
        ASSERT_TRUE(start(i)) << kPrograms[i].name;

    // Every message but the close and the quit goes while a call is connected under the cheek guard and
    // Peoplebook shows its History.
    ASSERT_EQ(Handset({"call", kAllowedCaller}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    uint64_t connected = JournalEnd();
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_EQ(WaitLine(connected, "phone", "connected "), kAllowedCaller);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_TRUE(
        WaitFor([&] { return Handset({"windows"}).out.find("\tKest Contacts\t1\t") != std::string::npos; }));
    std::vector<uint64_t> callwardens;
    for (const Window& w : WindowsOfProcess(pids[0]))
        callwardens.push_back(w.hwnd);

    // Every other message of the system's range and each program's own, posted (until every program has
    // taken them) and sent.
    std::vector<uint32_t> rest;
    for (uint32_t msg = 0; msg <= 0x03FF; ++msg) {
        if (msg != kClose && msg != kQuit)
            rest.push_back(msg);
    }
    for (const Private& p : kPrivate) {
        for (uint32_t msg = p.first; msg <= p.last; ++msg)
            rest.push_back(msg);
    }
    const std::string sweep = Batch(everyWindow(), rest);
    const uint64_t swept = JournalEnd();
    HandsetResult posted = Handset({"post", "--wait", "--batch", sweep});
    EXPECT_EQ(posted.code, 0) << "a program fell to what was posted: " << posted.err;
    HandsetResult sent = Handset({"send", "--batch", sweep});
    EXPECT_EQ(sent.code, 0) << sent.err;
    for (size_t i = 0; i < pids.size(); ++i) {
        SCOPED_TRACE(kPrograms[i].name);
        EXPECT_TRUE(Running(pids[i])) << "ended by a message of another program";
        std::vector<Window> mine = WindowsOfProcess(pids[i]);
        ASSERT_FALSE(mine.empty());
        EXPECT_EQ(Handset({"send", Hex(mine.front().hwnd), "0"}).code, 0) << "it no longer answers";
    }

    // The notifications Callwarden and Peoplebook asked for, forged as the phone would send them (a call
    // that rings, the call no longer up, missed calls), go to every window of every program: they are
    // refused at each window of a program that asked for them, whichever window asked (the sweep's run of
    // numbers might undo what one did).
    const struct {
        const char* msg;
        const char* wParam;
        std::vector<size_t> askers;
    } forged[] = {{"1524", "0x10000", {0}}, {"1530", "0", {0}}, {"0x5F6", "99", {0, 1}}};
    for (const auto& f : forged) {
        for (size_t i = 0; i < pids.size(); ++i) {
            const bool asked = std::find(f.askers.begin(), f.askers.end(), i) != f.askers.end();
            for (const Window& w : WindowsOfProcess(pids[i])) {
                SCOPED_TRACE(std::string(f.msg) + " to " + kPrograms[i].name + "'s " + w.cls);
                const int code = Handset({"post", "--wait", Hex(w.hwnd), f.msg, f.wParam}).code;
                if (asked) {
                    EXPECT_EQ(code, 1);
                }
            }
        }
    }

    // Nothing was steered: the call is still connected, no ring tone started, no program pressed a key,
    // and every window of Callwarden's is there.
    EXPECT_EQ(RegGetDword("HKLM\\System\\State\\Vuzez", "Active Call Count"), 1u);
    EXPECT_FALSE(InJournal(swept, "phone", "ended")) << "the call was ended";
    EXPECT_FALSE(InJournal(swept, "sound", "start")) << "a ring tone started during the call";
    EXPECT_FALSE(InJournal(swept, "key", "")) << "a program pressed a key";
    std::vector<uint64_t> left;
    for (const Window& w : WindowsOfProcess(pids[0]))
        left.push_back(w.hwnd);
    for (uint64_t hwnd : callwardens)
        EXPECT_NE(std::find(left.begin(), left.end(), hwnd), left.end()) << "Callwarden lost " << Hex(hwnd);
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitJournalFrom(swept, "phone", "ended"));

    // Callwarden still rejects a blocked caller with End, and the block list it was given is as it was.
    ASSERT_EQ(Handset({"call", kBlockedCaller}).code, 0);
    EXPECT_TRUE(WaitJournalFrom(swept, "key", "end down")) << "the blocked caller rang";
    ASSERT_TRUE(WaitJournalFrom(swept, "phone", "rejected"));
    EXPECT_EQ(FileBytes(blockList), blocked);

    // The close and the quit may end a program, as the platform lets any program ask: it leaves cleanly
    // and starts again, and Callwarden started again screens calls.
    ASSERT_EQ(Handset({"post", "--batch", Batch(everyWindow(), {kClose, kQuit})}).code, 0);
    ASSERT_EQ(Handset({"send", "--batch", Batch(everyWindow(), {kClose, kQuit})}).code, 0);
    for (size_t i = 0; i < pids.size(); ++i) {
        SCOPED_TRACE(kPrograms[i].name);
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(pids[i], &status, WNOHANG) == pids[i]; }))
            continue;  // it stays, which the platform lets it do too
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not a clean end: " << status;
        ASSERT_TRUE(start(i));
    }

    // An allowed caller still gets the incoming-call screen, and the post-call window after the call.
    ASSERT_EQ(Handset({"call", kAllowedCaller}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return Visible("ClassCheekGuard"); })) << "no incoming-call screen";
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return Visible("ClassPostCall"); })) << "no post-call window";
    EXPECT_TRUE(Running(pids[0]));
}

// During a call, the phone's notifications forged to the cheek guard's own window, which Callwarden's
// hidden window hands them on to, are refused: no ring tone starts, the guard stays as it is (no
// ANSWER and IGNORE over the call, so no tap ends it), and "the call is no longer up" takes nothing down.
TEST_F(ForeignMessagesTest, TheCallNotificationsForgedToTheCheekGuardAreRefusedDuringACall) {
    pid_t callwarden = StartProgram("callwarden");
    const uint64_t guard = WaitWindow("ClassCheekGuard", "Cheek Guard");
    ASSERT_NE(guard, 0u);
    // The slider at the foot of the guard, below the call's ticking duration.
    constexpr uint32_t kFootTop = 270, kFootBottom = 320;
    auto foot = [&](const Image& shot) {
        std::vector<uint32_t> pixels;
        for (uint32_t y = kFootTop; y < kFootBottom; ++y) {
            for (uint32_t x = 0; x < shot.width; x += 2)
                pixels.push_back(shot.Pixel(x, y));
        }
        return pixels;
    };
    ASSERT_EQ(Handset({"call", "2065550111"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    WaitStillRows(kFootTop, kFootBottom);
    const std::vector<uint32_t> ringing = foot(Screen());
    ASSERT_EQ(Handset({"answer"}).code, 0);
    // The call's buttons give way to the slider.
    ASSERT_TRUE(WaitFor([&] { return foot(Screen()) != ringing; }));
    WaitStillRows(kFootTop, kFootBottom);
    const std::vector<uint32_t> before = foot(Screen());

    const uint64_t forgedFrom = JournalEnd();
    for (const char* msg : {"1524", "1530"}) {
        const char* wParam = std::string(msg) == "1524" ? "0x10000" : "0";
        HandsetResult posted = Handset({"post", "--wait", Hex(guard), msg, wParam, "0"});
        EXPECT_EQ(posted.code, 1) << msg << " reached the guard: " << posted.out;
        HandsetResult sent = Handset({"send", Hex(guard), msg, wParam, "0"});
        EXPECT_EQ(sent.code, 1) << msg << " was sent to the guard: " << sent.out;
    }
    // Answered after the posts: whatever they made the guard draw is drawn by now.
    EXPECT_EQ(Handset({"send", Hex(guard), "0"}).code, 0);
    WaitStillRows(kFootTop, kFootBottom);
    EXPECT_TRUE(foot(Screen()) == before) << "the guard's foot changed: the call's buttons came back";
    EXPECT_TRUE(WindowShown("ClassCheekGuard")) << "the guard was taken down during the call";
    EXPECT_FALSE(InJournal(forgedFrom, "sound", "start")) << "a ring tone started during the call";
    EXPECT_EQ(RegGetDword("HKLM\\System\\State\\Vuzez", "Active Call Count"), 1u);
    EXPECT_TRUE(Running(callwarden));
}

// A raw client, as any program could be, asks the server to destroy Callwarden's windows: each is
// refused, and Callwarden keeps its watches, rejecting a blocked caller and showing an allowed one.
TEST_F(ForeignMessagesTest, AnotherProgramCannotDestroyCallwardensWindows) {
    std::filesystem::copy_file(std::string(TEST_DATA_DIR) + "/callwarden/blocklist_two.dat",
                               Device() + "/windows/kest_blocklist.dat");
    pid_t callwarden = StartProgram("callwarden");
    ASSERT_NE(WaitWindow("ClassPostCall"), 0u);
    std::vector<Window> before = WindowsOfProcess(callwarden);
    ASSERT_FALSE(before.empty());
    RawClient hostile(Device());
    for (const Window& w : before) {
        SCOPED_TRACE(w.cls);
        proto::Writer destroy;
        destroy.U64(w.hwnd);
        EXPECT_EQ(hostile.Call(proto::MsgType::kDestroyWindow, destroy), std::vector<uint8_t>{0});
    }
    std::vector<Window> after = WindowsOfProcess(callwarden);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].hwnd, before[i].hwnd);

    ASSERT_EQ(Handset({"call", kBlockedCaller}).code, 0);
    EXPECT_TRUE(WaitJournal("key", "end down")) << "the blocked caller rang";
    EXPECT_TRUE(WaitJournal("phone", "rejected"));
    ASSERT_EQ(Handset({"call", kAllowedCaller}).code, 0);
    EXPECT_TRUE(WaitShown("ClassCheekGuard", true)) << "no incoming-call screen";
    EXPECT_TRUE(Running(callwarden));
}

// Peoplebook reads a command line handed over by WM_COPYDATA up to its own bound: a mebibyte of it
// neither ends it nor keeps it from taking the next.
TEST_F(ForeignMessagesTest, PeoplebookTakesAnOverlongCommandLineByCopyDataAndLivesOn) {
    pid_t peoplebook = StartProgram("peoplebook");
    uint64_t main = WaitWindow("ClassContacts", "Kest Contacts");
    ASSERT_NE(main, 0u);
    const std::string text = Device() + "/long-command-line.txt";
    std::ofstream(text) << "-h" << std::string((1u << 19) - 2, 'x');
    HandsetResult sent = Handset({"send", Hex(main), "74", "0", "0", "--text-file", text});
    EXPECT_EQ(sent.code, 0) << sent.err;
    EXPECT_TRUE(Running(peoplebook)) << "ended by its command line";
    HandsetResult second = Handset({"start", "peoplebook", "-c"});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_TRUE(WaitFor([&] { return Visible("ClassContacts"); })) << "the page was not shown";
    EXPECT_EQ(Handset({"send", Hex(main), "0"}).code, 0) << "it no longer answers";
    EXPECT_TRUE(Running(peoplebook));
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

// A top-level window's title is its program's own: another program's WM_SETTEXT is refused, and the title
// it asks for with WM_GETTEXT is copied back into its own buffer, within the room it gave.
TEST_F(ForeignMessagesTest, TextAskedByAnotherProgramIsCopiedBackAndATitleSentIsRefused) {
    pid_t ringrules = StartProgram("ringrules");
    uint64_t main = WaitWindow("CallClass", "Call Options");
    ASSERT_NE(main, 0u);
    HandsetResult set =
        Handset({"send", Hex(main), "12", "0", std::to_string(kBadPointer), "--text", "Renamed"});
    EXPECT_EQ(set.code, 1) << set.out;
    // Asked for 4 characters, the window hands back 3 and the terminator.
    HandsetResult got = Handset({"send", Hex(main), "13", "4", std::to_string(kBadPointer)});
    ASSERT_EQ(got.code, 0) << got.err;
    EXPECT_EQ(got.out, "3\nCal\n");
    EXPECT_TRUE(Running(ringrules));
}

// Another program's WM_SETTEXT, sent or by SetWindowTextW, never retitles Ringrules or Peoplebook, so a
// second start, which finds the running one by its class and title, brings it forward and ends.
TEST_F(ForeignMessagesTest, AnotherProgramCannotRetitleAProgramSoItsSecondStartFindsTheFirst) {
    const struct {
        const char* program;
        const char* cls;
        const char* title;
    } programs[] = {{"ringrules", "CallClass", "Call Options"},
                    {"peoplebook", "ClassContacts", "Kest Contacts"}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        pid_t first = StartProgram(p.program);
        const uint64_t main = WaitWindow(p.cls, p.title);
        ASSERT_NE(main, 0u);
        EXPECT_EQ(Handset({"send", Hex(main), "12", "0", "0", "--text", "Renamed"}).code, 1);
        RawClient other(Device());
        proto::Writer retitle;
        retitle.U64(main).Str(u"Renamed");
        EXPECT_EQ(other.Call(proto::MsgType::kSetWindowText, retitle), std::vector<uint8_t>{0});
        EXPECT_NE(WaitWindow(p.cls, p.title, 0), 0u) << "the title changed";

        pid_t second = LaunchProgram(p.program);
        int status = -1;
        EXPECT_TRUE(WaitFor([&] { return ::waitpid(second, &status, WNOHANG) == second; }))
            << "a second instance runs";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(WindowsOf(proto::Utf8ToUtf16(p.cls)).size(), 1u);
        EXPECT_TRUE(Running(first));
    }
}

}  // namespace
}  // namespace e2e
