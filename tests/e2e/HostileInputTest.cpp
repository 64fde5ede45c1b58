// The handset command against clients that lie and data that would mislead its reader.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "DeviceFixture.h"

namespace e2e {
namespace {

using proto::MsgType;

// The fixture adds nothing to DeviceTest: each test uses the device it starts, with its Handset,
// RawClient and journal helpers.
class HostileInputTest : public DeviceTest {};

// A child that sleeps until it is signalled.
pid_t Sleeper() {
    // The child only loops on pause, so it lives until a signal ends it; the parent gets its pid,
    // or -1 if fork fails, which the caller checks.
    pid_t pid = ::fork();
    if (pid == 0) {
        for (;;)
            ::pause();
    }
    return pid;
}

// With WNOHANG, waitpid returns 0 while the child still runs and its pid once it has exited and is
// reaped, so this works only for children of this process.
bool Alive(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

TEST_F(HostileInputTest, StopSignalsTheProcessBehindTheSocketNotTheOneItClaims) {
    // The victim's pid is the one the liar puts in its hello as its own.
    pid_t victim = Sleeper();
    ASSERT_GT(victim, 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The liar child connects, sends a hello that claims the victim's pid and the name "liar",
    // reports over the pipe whether an answer came, then sleeps until signalled.
    pid_t liar = ::fork();
    if (liar == 0) {
        RawClient c(Device(), false);
        proto::Writer hello;
        hello.U32(uint32_t(victim)).Str8("liar").Str8("");
        bool ok = !c.Call(MsgType::kHello, hello).empty();
        // The single byte tells the parent whether the hello got a reply; n is kept only so the
        // write's result is not dropped.
        [[maybe_unused]] ssize_t n = ::write(ready[1], ok ? "1" : "0", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    // The parent's write end is closed first, so if the child dies without writing, read returns 0
    // and the assert fails instead of blocking.
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, '1');

    // The client is named by its hello name; the test expects the signal to reach the pid behind
    // the socket, not the claimed one.
    HandsetResult r = Handset({"stop", "liar"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(WaitFor([&] { return !Alive(liar); }, 5000)) << "the connected process is stopped";
    EXPECT_TRUE(Alive(victim)) << "the process it named is untouched";
    ::kill(victim, SIGKILL);
    ::waitpid(victim, nullptr, 0);
    // If stop did not end the liar, it is killed and reaped here so no child outlives the test.
    if (Alive(liar)) {
        ::kill(liar, SIGKILL);
        ::waitpid(liar, nullptr, 0);
    }
}

// The entry's text holds a newline, tabs and a terminal escape, laid out to read as a second
// journal line with index 99.
TEST_F(HostileInputTest, JournalOutputEscapesControlCharactersOfTheData) {
    RawClient c(Device());
    proto::Writer j;
    j.Str8("phone").Str8("incoming +1555\n99\t1700000000000\tkey\tforged\x1b[2J");
    c.Call(MsgType::kJournal, j);
    HandsetResult r = Handset({"journal"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream in(r.out);
    std::string line, phone;
    // Each output line is counted; matching the journal's entry count shows the embedded newline
    // did not split an entry.
    size_t lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        // Every entry's line begins with its index; the timestamp may itself end in "99".
        EXPECT_NE(line.rfind("99\t", 0), 0u) << "a forged line: " << line;
        if (line.find("\tphone\t") != std::string::npos)
            phone = line;
    }
    EXPECT_EQ(lines, ReadJournal().size());
    // The control characters must come out as the two-character escapes \n and \t and as \x1B with
    // upper-case hex.
    EXPECT_NE(phone.find("\tincoming +1555\\n99\\t1700000000000\\tkey\\tforged\\x1B[2J"), std::string::npos)
        << phone;
}

TEST_F(HostileInputTest, PicturePathsThatLeaveTheDeviceAreRefusedAsAccessDenied) {
    // The symlink makes a path that stays inside the device by its text resolve to /etc, which the
    // third case uses.
    std::filesystem::create_directory_symlink("/etc", Device() + "/camera/out");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"pick", "\\..\\..\\etc\\passwd"},
             {"camera", "/camera/../../x.png"},
             {"pick", "\\camera\\out\\passwd"},
         }) {
        // Each path goes to phone pick or camera and must fail with code 1 and "access denied".
        HandsetResult r = Handset({"phone", args[0], args[1]});
        EXPECT_EQ(r.code, 1) << args[1];
        EXPECT_NE(r.err.find("access denied"), std::string::npos) << args[1] << ": " << r.err;
    }
    EXPECT_FALSE(RegGetString("HKCU\\Software\\Handset\\Shell", "OpenFileChoice").has_value());
    // A path with ".." that still ends inside the device is accepted.
    EXPECT_EQ(Handset({"phone", "pick", "\\camera\\..\\camera\\IMG_0001.png"}).code, 0);
    EXPECT_EQ(Handset({"phone", "camera", "cancel"}).code, 0);
}

// Both "phone --help" and "call --help" must hold each synopsis at the start of a line indented by
// two spaces.
TEST_F(HostileInputTest, PhoneHelpListsEveryVerbWithItsArgumentsAndOptions) {
    const char* synopses[] = {
        "call NUMBER|--withheld|--unavailable [--name TEXT] [--identify-after MS]",
        "answer",
        "hangup",
        "reject",
        "sms ADDRESS TEXT [--sent|--outbox] [--at \"YYYY-MM-DD HH:MM[:SS]\"|--ago SECONDS] [--read] [--count "
        "N]",
        "sms-read [ADDRESS]",
        "calllog incoming|outgoing|missed NUMBER|--withheld|--unavailable",
        "fill [--calls N] [--messages N]",
        "battery 0-100 [--charging]",
        "signal 0-100",
        "operator NAME",
        "appointment busy|free",
        "radio on|off",
        "camera DEVICE-PATH|cancel",
        "pick DEVICE-PATH|cancel",
        "seed [--contacts N] [--force]",
        "status",
        "contact add|set|rename|delete|categories ARGS...",
        "contact add [FIELD VALUE]...",
        "contact set OID FIELD VALUE [FIELD VALUE]...",
        "contact delete OID",
        "contact rename OID FIRST LAST",
        "contact categories LIST",
    };
    for (const char* command : {"phone", "call"}) {
        HandsetResult r = Handset({command, "--help"});
        ASSERT_EQ(r.code, 0) << command;
        for (const char* s : synopses)
            EXPECT_NE(r.out.find(std::string("\n  ") + s), std::string::npos) << command << ": " << s;
    }
    // Each usage the phone answers a wrong call with is one the help shows.
    for (const char* verb : {"signal", "operator", "appointment", "radio", "pick", "camera", "battery", "sms",
                             "calllog", "fill", "call"}) {
        HandsetResult r = Handset({"phone", verb});
        ASSERT_EQ(r.code, 2) << verb;
        // 7 is the length of "usage: "; the usage is cut at its first newline.
        std::string usage = r.err.substr(r.err.find("usage: ") + 7);
        usage = usage.substr(0, usage.find('\n'));
        std::string help = Handset({"phone", "--help"}).out;
        // pick and camera print one shared usage "pick|camera ..."; dropping its 11 characters and
        // putting the verb first gives, for camera, "camera DEVICE-PATH|cancel", the help's own
        // line.
        if (usage.rfind("pick|camera", 0) == 0)
            usage = std::string(verb) + usage.substr(11);
        EXPECT_NE(help.find(usage), std::string::npos) << usage;
    }
    for (std::vector<std::string> wrong :
         std::vector<std::vector<std::string>>{{"contact"},
                                               {"contact", "add", "first"},
                                               {"contact", "add", "nickname", "x"},
                                               {"contact", "set", "65537"},
                                               {"contact", "set", "x", "first", "A"},
                                               {"contact", "rename", "65537"},
                                               {"contact", "delete"},
                                               {"contact", "delete", "-1"},
                                               {"contact", "categories"},
                                               {"contact", "undo"}}) {
        // Each wrong contact command runs under phone and must exit with code 2 and a usage line.
        wrong.insert(wrong.begin(), "phone");
        HandsetResult r = Handset(wrong);
        ASSERT_EQ(r.code, 2) << wrong[2];
        ASSERT_NE(r.err.find("usage: "), std::string::npos) << r.err;
        std::string usage = r.err.substr(r.err.find("usage: ") + 7);
        usage = usage.substr(0, usage.find('\n'));
        // Unlike the verb loop, this usage must start a help line.
        EXPECT_NE(Handset({"phone", "--help"}).out.find("\n  " + usage), std::string::npos) << usage;
    }
}

}  // namespace
}  // namespace e2e
