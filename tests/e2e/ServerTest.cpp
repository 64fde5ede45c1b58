// The device server and the handset command, end to end.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "DeviceFixture.h"
#include "protocol/ClockRange.h"
#include "protocol/MessageRules.h"

namespace e2e {
namespace {

using proto::MsgType;

// Gives the permission bits of a path (the 0777 part of st_mode), or 0 when stat fails, so a
// missing file shows up as a failed comparison rather than an error.
mode_t Mode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class ServerTest : public DeviceTest {};

// The order matters: stopping must remove the socket, after which both `windows` and a second
// `stop` fail with code 1; the closing `start` leaves the device running again.
TEST_F(ServerTest, StartStopAndStatus) {
    HandsetResult r = Handset({"server", "status"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("running"), std::string::npos);
    r = Handset({"server", "start"});
    EXPECT_EQ(r.code, 0) << "starting a running server is fine";
    EXPECT_NE(r.out.find("already running"), std::string::npos);
    EXPECT_EQ(Handset({"server", "run"}).code, 1) << "a second server on the device is refused";

    EXPECT_EQ(Handset({"server", "stop"}).code, 0);
    r = Handset({"server", "status"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("not running"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(proto::SocketPath(Device())));
    r = Handset({"windows"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no server running"), std::string::npos) << r.err;
    EXPECT_EQ(Handset({"server", "stop"}).code, 1);

    EXPECT_EQ(Handset({"server", "start"}).code, 0);
    EXPECT_EQ(Handset({"server", "status"}).code, 0);
}

TEST_F(ServerTest, AKilledServersSocketIsStaleAndANewServerStarts) {
    std::ifstream pidFile(Device() + "/run/server.pid");
    pid_t pid = 0;
    pidFile >> pid;
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // kill with signal 0 only asks whether the process still exists, so this waits until the
    // killed server is gone before looking at what it left behind.
    ASSERT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0; }));
    EXPECT_TRUE(std::filesystem::exists(proto::SocketPath(Device()))) << "the socket stays behind";
    EXPECT_EQ(Handset({"server", "status"}).code, 1);
    // The socket file is still there, yet `start` must tell that no server answers on it and start
    // a new one.
    HandsetResult r = Handset({"server", "start"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Handset({"server", "status"}).code, 0);
}

TEST_F(ServerTest, DeviceFilesAndTheSocketAreOwnerOnly) {
    RawClient c(Device());
    ASSERT_TRUE(c.Connected());
    proto::Writer j;
    // One journal entry is written first so that journal.log exists before its mode is checked.
    j.Str8("beep").Str8("0");
    c.Call(MsgType::kJournal, j);
    EXPECT_EQ(Mode(Device()), 0700u);
    EXPECT_EQ(Mode(Device() + "/run"), 0700u);
    EXPECT_EQ(Mode(proto::SocketPath(Device())), 0600u);
    EXPECT_EQ(Mode(Device() + "/device.conf"), 0600u);
    EXPECT_EQ(Mode(Device() + "/journal.log"), 0600u);
    EXPECT_EQ(Mode(Device() + "/run/server.pid"), 0600u);
    std::string surface;
    // The surface path is only known once a window is made; its file must have the same owner-only
    // mode as the other device files.
    c.CreateWindow(u"W", u"W", true, 0, 0, 10, 10, &surface);
    EXPECT_EQ(Mode(surface), 0600u);
    for (const char* dir : {"windows", "My Documents", "camera"}) {
        EXPECT_TRUE(std::filesystem::is_directory(Device() + "/" + dir)) << dir;
    }
}

struct Garbage {
    const char* name;
    std::vector<uint8_t> bytes;
};

class GarbageTest : public DeviceTest, public ::testing::WithParamInterface<Garbage> {};

// The good client connects and makes a window before the bad one writes anything, so the test can
// show that this client is still served after the bad sender has been dropped.
TEST_P(GarbageTest, DropsTheSenderWhileAnotherClientKeepsWorking) {
    RawClient good(Device());
    ASSERT_TRUE(good.Connected());
    uint64_t hwnd = good.CreateWindow(u"Good", u"Good", true, 0, 0, 240, 320);
    ASSERT_NE(hwnd, 0u);
    // Unlike the good client, this one is made with false as its second argument, and it only ever
    // writes the raw bytes below.
    RawClient bad(Device(), false);
    ASSERT_TRUE(bad.Connected());
    const std::vector<uint8_t>& bytes = GetParam().bytes;
    ASSERT_EQ(::write(bad.Fd(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    EXPECT_TRUE(bad.WaitClosed());
    HandsetResult r = Handset({"windows"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Good"), std::string::npos);
    proto::Writer post;
    // Posts message 0x0400 with wParam 1 and lParam 2 to the good client's own window; getting it
    // back proves the server still routes for that client.
    post.U64(hwnd).U32(0x0400).U64(1).I64(2);
    good.Call(MsgType::kPostMessage, post);
    EXPECT_TRUE(good.WaitDelivery(0x0400));
}

// Builds a frame header whose third field is 0 and copies it out byte for byte in the host's
// layout, as the server would read it off the socket.
std::vector<uint8_t> Header(uint32_t length, uint16_t type, uint32_t seq) {
    proto::FrameHeader h{length, type, 0, seq};
    std::vector<uint8_t> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

// The header is taken by value and the payload is appended to it, so callers can pass temporaries.
std::vector<uint8_t> WithPayload(std::vector<uint8_t> header, std::vector<uint8_t> payload) {
    header.insert(header.end(), payload.begin(), payload.end());
    return header;
}

// Each case breaks the protocol in a different way: 200 bytes of text that are no frame, a header
// whose length is 100 over kMaxFrame, a type the server does not know, and an 8-byte hello payload
// that the server must reject.
INSTANTIATE_TEST_SUITE_P(
    Frames, GarbageTest,
    ::testing::Values(Garbage{"Text", std::vector<uint8_t>(200, 'G')},
                      Garbage{"Oversized", Header(proto::kMaxFrame + 100, uint16_t(MsgType::kHello), 1)},
                      Garbage{"UnknownType", Header(0, 777, 1)},
                      Garbage{"TruncatedHello", WithPayload(Header(8, uint16_t(MsgType::kHello), 1),
                                                            {1, 0, 0, 0, 0xFF, 0xFF, 0, 0})}),
    [](const ::testing::TestParamInfo<Garbage>& info) { return std::string(info.param.name); });

struct BadArgs {
    std::vector<std::string> args;
    int code;
    const char* message;  // part of stderr
};

TEST_F(ServerTest, BadArgumentsGiveClearErrorsAndExitCodes) {
    // By these cases a malformed or missing argument exits with 2 and a well-formed request that
    // fails (device exists, unknown program, clock out of range) exits with 1.
    const BadArgs cases[] = {
        {{}, 2, "usage"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"tap"}, 2, "missing x"},
        {{"tap", "x", "1"}, 2, "bad x"},
        {{"tap", "1", "2", "3"}, 2, "unexpected argument"},
        {{"tap", "1", "2", "3", "x"}, 2, "bad y"},
        {{"drag", "1", "2", "3"}, 2, "missing y2"},
        {{"drag", "1", "2", "3", "4", "--steps", "0"}, 2, "bad steps"},
        {{"key", "nokey"}, 2, "unknown key"},
        {{"key", "talk", "--down", "--up"}, 2, "exclude"},
        {{"init", "--depth", "8"}, 2, "bad depth"},
        {{"init", "--display", "480"}, 2, "WxH"},
        {{"init"}, 1, "a device exists"},
        {{"reg", "get", "HKXX\\Software", "v"}, 2, "HKCU"},
        {{"reg", "frob", "HKCU\\Software"}, 2, "unknown reg command"},
        {{"reg", "set", "HKCU\\Software", "v"}, 2, "exactly one"},
        {{"reg", "set", "HKCU\\Software", "v", "--binary", "abc"}, 2, "even number"},
        {{"clock", "--set", "tomorrow"}, 2, "YYYY-MM-DD"},
        {{"clock", "--set", "2030-13-01 10:00"}, 2, "YYYY-MM-DD"},
        {{"clock", "--offset", "soon"}, 2, "bad offset"},
        {{"clock", "--offset", "4000000000000000"}, 1, "1601 to 9999"},
        {{"journal", "--from", "-1"}, 2, "bad index"},
        {{"journal", "--from"}, 2, "needs a value"},
        {{"server"}, 2, "missing"},
        {{"server", "bogus"}, 2, "unknown server command"},
        {{"windows", "extra"}, 2, "unexpected argument"},
        {{"wait-window", "--timeout", "x"}, 2, "bad timeout"},
        {{"start"}, 2, "missing program"},
        {{"start", "nosuchprogram"}, 1, "unknown program"},
        {{"start", "../bin/handset"}, 1, "unknown program"},
        // Beside the programs lie the tests and tools, which are no programs of the device.
        {{"start", "rescomp"}, 1, "unknown program"},
        {{"start", "unit_protocol"}, 1, "unknown program"},
        {{"start", "bench_all"}, 1, "unknown program"},
        {{"stop", "nosuchprogram"}, 1, "not running"},
        {{"wait-window", "--class", "NoSuchClass", "--timeout", "100"}, 1, "no such window"},
        {{"phone"}, 2, "missing phone verb"},
    };
    // The joined arguments end with a trailing space and only serve to name the failing case in
    // the messages.
    for (const BadArgs& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + " ";
        HandsetResult r = Handset(c.args);
        EXPECT_EQ(r.code, c.code) << joined << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << joined << "\n" << r.err;
    }
}

// Every command given `--help` must exit 0 and print its usage on stdout, not stderr.
TEST_F(ServerTest, EveryCommandHasHelp) {
    for (const char* command :
         {"init", "server", "start", "stop", "windows", "wait-window", "reg", "tap", "drag", "key", "shot",
          "rotate", "journal", "clock", "phone", "view", "call", "post", "send"}) {
        HandsetResult r = Handset({command, "--help"});
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_NE(r.out.find("usage: handset"), std::string::npos) << command;
    }
}

// An environment variable unset for a test and put back after it.
class UnsetEnv {
  public:
    // Records the current value, if any, before unsetting, so the destructor can put it back.
    explicit UnsetEnv(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) {
            m_value = value;
            m_present = true;
        }
        ::unsetenv(name);
    }
    // A variable that was absent at the start is not set again, so the environment ends as it
    // began.
    ~UnsetEnv() {
        if (m_present)
            ::setenv(m_name, m_value.c_str(), 1);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    std::string m_value;
    bool m_present = false;
};

// With no display and no driver asked for, SDL settles on a driver whose window nobody sees: the viewer
// says so and ends at once instead of running on unseen.
TEST_F(ServerTest, TheViewerWithoutADisplaySaysSoAtOnce) {
    // All four are unset together so that no display, compositor, runtime directory or forced
    // driver is left for SDL to find.
    const UnsetEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER"),
        runtime("XDG_RUNTIME_DIR");
    HandsetResult r = Handset({"view"});
    // A build without the viewer reports that and is skipped rather than failed.
    if (r.err.find("has no SDL2") != std::string::npos)
        GTEST_SKIP() << "this build has no viewer";
    EXPECT_EQ(r.code, 1) << "still running after a minute, or " << r.err;
    EXPECT_NE(r.err.find("handset view: no display to show the screen on"), std::string::npos) << r.err;
}

TEST_F(ServerTest, AMissingDeviceSaysSo) {
    std::string missing = Device() + "-missing";
    // `--device` comes before the command, and each of these commands must fail the same way on a
    // path where no device exists.
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"windows"},
                                               {"server", "start"},
                                               {"journal"},
                                               {"reg", "get", "HKCU\\Software", "v"},
                                               {"tap", "1", "1"}}) {
        std::vector<std::string> all{"--device", missing};
        all.insert(all.end(), args.begin(), args.end());
        HandsetResult r = Handset(all);
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_NE(r.err.find("no device at"), std::string::npos) << r.err;
    }
}

TEST_F(ServerTest, InitResetsOnlyWithForceAndOnlyAStoppedDevice) {
    // A file dropped into the device's windows folder shows whether a reset wipes the device.
    std::ofstream(Device() + "/windows/kest_blocklist.dat") << "x";
    // init refuses to reset while the server runs, even with --force.
    EXPECT_EQ(Handset({"init", "--force"}).code, 1) << "the server runs";
    ASSERT_EQ(Handset({"server", "stop"}).code, 0);
    HandsetResult r = Handset({"init", "--force", "--display", "480x640", "--depth", "32"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(Device() + "/windows/kest_blocklist.dat"));
    std::ifstream conf(Device() + "/device.conf");
    std::string text((std::istreambuf_iterator<char>(conf)), std::istreambuf_iterator<char>());
    // The reset takes the new display and depth, and icon=64 is written for the 480x640 display.
    EXPECT_NE(text.find("width=480\nheight=640\ndepth=32\nicon=64\n"), std::string::npos) << text;
    ASSERT_EQ(Handset({"server", "start"}).code, 0);

    std::string other = Device() + "-notadevice";
    std::filesystem::create_directories(other);
    std::ofstream(other + "/precious.txt") << "keep";
    // A folder without a device.conf is no device, so even --force must leave its files alone.
    EXPECT_EQ(Handset({"--device", other, "init", "--force"}).code, 1);
    EXPECT_TRUE(std::filesystem::exists(other + "/precious.txt"));

    // A folder that merely holds a device.conf of its own was not made by init and is left alone.
    std::ofstream(other + "/device.conf") << "# some other tool's settings\n";
    r = Handset({"--device", other, "init", "--force"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not made by handset init"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(other + "/precious.txt"));
    EXPECT_TRUE(std::filesystem::exists(other + "/device.conf"));
    std::filesystem::remove_all(other);

    // A device made before the marker existed is known by its layout.
    ASSERT_EQ(Handset({"server", "stop"}).code, 0);
    // Without the marker file, init must still recognise the device by its layout, reset it and
    // write the marker back.
    std::filesystem::remove(Device() + "/.handset-device");
    EXPECT_EQ(Handset({"init", "--force"}).code, 0);
    EXPECT_TRUE(std::filesystem::exists(Device() + "/.handset-device"));
    ASSERT_EQ(Handset({"server", "start"}).code, 0);
}

TEST_F(ServerTest, JournalKeepsOrderFiltersByIndexAndSurvivesARestart) {
    {
        RawClient c(Device());
        proto::Writer j;
        j.Str8("launch").Str8("tmail.exe -service \"SMS\"");
        c.Call(MsgType::kJournal, j);
        proto::Writer key;
        // Key 0x73 with 0 as its second field and then with 2 must show up in the journal as "end
        // down" and "end up".
        key.U32(0x73).U32(0).U8(1);
        c.Call(MsgType::kKeyEvent, key);
        proto::Writer up;
        up.U32(0x73).U32(2).U8(1);
        c.Call(MsgType::kKeyEvent, up);
    }
    std::vector<JournalLine> lines = ReadJournal();
    std::vector<std::string> seen;
    // Only launch and key lines are compared, because the journal may hold other lines before
    // these.
    for (const JournalLine& l : lines) {
        if (l.kind == "launch" || l.kind == "key")
            seen.push_back(l.kind + ":" + l.text);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"launch:tmail.exe -service \"SMS\"", "key:end down", "key:end up"}));
    // Indices start at 0 and match each line's position in the journal.
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].index, i);
    ASSERT_GE(lines.size(), 3u);
    // ReadJournal(n) returns the lines from index n onward: from the last index it gets one line,
    // and from one past the end it gets none.
    EXPECT_EQ(ReadJournal(lines.size() - 1).size(), 1u);
    EXPECT_TRUE(ReadJournal(lines.size()).empty());

    ASSERT_EQ(Handset({"server", "stop"}).code, 0);
    ASSERT_EQ(Handset({"server", "start"}).code, 0);
    std::vector<JournalLine> after = ReadJournal();
    // After a restart the earlier lines are still there, and a new entry takes the next index
    // instead of starting again at 0.
    ASSERT_GE(after.size(), lines.size());
    EXPECT_EQ(after[0].text, lines[0].text);
    RawClient c(Device());
    proto::Writer j;
    j.Str8("beep").Str8("after restart");
    c.Call(MsgType::kJournal, j);
    std::vector<JournalLine> last = ReadJournal();
    EXPECT_EQ(last.back().text, "after restart");
    EXPECT_EQ(last.back().index, last.size() - 1) << "indices continue";
}

TEST_F(ServerTest, ClockSetsDeviceTimeInItsTimeZoneAndPersists) {
    // The bias is appended while the server is stopped and takes effect at the next start.
    ASSERT_EQ(Handset({"server", "stop"}).code, 0);
    {
        std::ofstream conf(Device() + "/device.conf", std::ios::app);
        conf << "tz_bias=-60\n";  // one hour east of UTC
    }
    ASSERT_EQ(Handset({"server", "start"}).code, 0);
    HandsetResult r = Handset({"clock", "--set", "2030-06-15 12:30"});
    ASSERT_EQ(r.code, 0) << r.err;
    // rfind with position 0 tests whether the output begins with the given text, here the local
    // time that was set.
    EXPECT_EQ(r.out.rfind("2030-06-15 12:30:", 0), 0u) << r.out;

    RawClient c(Device());
    std::vector<uint8_t> hello;
    {
        proto::Writer w;
        w.U32(1).Str8("probe").Str8("");
        hello = c.Call(MsgType::kHello, w);
    }
    proto::Reader h(hello);
    // The device's offset from host time in milliseconds is the first 64-bit field after five
    // 32-bit fields of the hello reply.
    for (int i = 0; i < 5; ++i)
        h.U32();
    int64_t offset = h.I64();
    // A bias of -60 puts local time 60 minutes ahead of UTC, so 12:30 set locally is 11:30 UTC;
    // the 120000 ms tolerance allows two minutes between the set and this reading.
    int64_t deviceUtcMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count() +
                          offset;
    // 2030-06-15 11:30 UTC
    EXPECT_NEAR(double(deviceUtcMs), 1907753400000.0, 120000.0);

    ASSERT_EQ(Handset({"server", "stop"}).code, 0);
    ASSERT_EQ(Handset({"server", "start"}).code, 0);
    r = Handset({"clock"});
    // Only "12:3" is required after the restart, so some minutes may pass during the stop and
    // start.
    EXPECT_EQ(r.out.rfind("2030-06-15 12:3", 0), 0u) << r.out;
    // An offset of 0 puts the device back on host time.
    r = Handset({"clock", "--offset", "0"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("(offset 0 ms)"), std::string::npos);
}

// An offset accepted just before the platform's last date: once the time has run on past it, the device's
// clock stands at 9999-12-31 23:59:59 for the programs, the journal and handset alike.
TEST_F(ServerTest, TheDeviceClockStopsAtThePlatformsLastDate) {
    auto hostMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // Accepted only while the time it names still lies before the end: a slow start asks again.
    int64_t offset = 0;
    bool accepted = false;
    for (int attempt = 0; attempt < 20 && !accepted; ++attempt) {
        // The offset places the device 500 ms before kLatestDeviceMs; handset refuses an offset
        // whose time is already past that limit, so a slow run recomputes it, up to 20 times.
        offset = proto::kLatestDeviceMs - hostMs() - 500;
        accepted = Handset({"clock", "--offset", std::to_string(offset)}).code == 0;
    }
    ASSERT_TRUE(accepted);
    // Waits until the device time has run at least 100 ms past the limit, so any clock not held at
    // the limit would show a later time.
    ASSERT_TRUE(WaitFor([&] { return hostMs() + offset > proto::kLatestDeviceMs + 100; }));

    HandsetResult clock = Handset({"clock"});
    EXPECT_EQ(clock.out.rfind("9999-12-31 23:59:59.999", 0), 0u) << clock.out;
    StartProgram("tp_windows", {"clock"});
    // The program, the journal's timestamp and handset's clock must all show the last second, not
    // a later time.
    EXPECT_NE(WaitWindow("TpResult", "clock:9999-12-31 23:59:59"), 0u) << "the program's clock ran past it";
    ASSERT_TRUE(WaitJournal("program", "start tp_windows"));
    EXPECT_EQ(ReadJournal().back().time.rfind("9999-12-31 23:59:59", 0), 0u) << ReadJournal().back().time;
}

TEST_F(ServerTest, WindowsListsTopFirstAndWaitWindowFindsByClassOrTitle) {
    RawClient c(Device());
    // The first window is made with false and the second with true; the one made last must be
    // listed first.
    c.CreateWindow(u"ClassCallwarden", u"Callwarden", false, 0, 0, 240, 320);
    uint64_t top = c.CreateWindow(u"ClassContacts", u"Kest Contacts", true, 0, 0, 240, 320);
    HandsetResult r = Handset({"windows"});
    ASSERT_EQ(r.code, 0);
    size_t contacts = r.out.find("ClassContacts\tKest Contacts\t1\t0\t0,0 240x320");
    size_t callwarden = r.out.find("ClassCallwarden\tCallwarden\t0\t0");
    EXPECT_NE(contacts, std::string::npos) << r.out;
    EXPECT_LT(contacts, callwarden) << r.out;
    EXPECT_EQ(WaitWindow("ClassContacts"), top);
    EXPECT_EQ(WaitWindow("", "Kest Contacts"), top);
    // Both class and title must match the same window, so this pair finds nothing within 100 ms
    // and gives 0.
    EXPECT_EQ(WaitWindow("ClassContacts", "Callwarden", 100), 0u);
}

// Each listed window's FOREGROUND and FOCUS columns, by handle ("0x..").
std::map<std::string, std::string> Marks(const std::string& listing) {
    // Reads a `handset windows` listing. The header line is only checked for its last three
    // columns, and a row with any count of fields other than nine is reported and skipped. Each
    // handle maps to its foreground mark followed by its focus mark, so "10" means foreground
    // without the focus.
    std::map<std::string, std::string> marks;
    std::istringstream lines(listing);
    std::string line;
    std::getline(lines, line);
    EXPECT_TRUE(line.ends_with("\tRECT\tFOREGROUND\tFOCUS")) << line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        EXPECT_EQ(fields.size(), 9u) << line;
        if (fields.size() == 9)
            marks[fields[0]] = fields[7] + fields[8];
    }
    return marks;
}

// Lower-case hex with a 0x prefix, the form the listing uses for handles.
std::string Handle(uint64_t hwnd) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(hwnd));
    return buf;
}

// Titles and class names are bounded (one character over the bound is cut), yet more windows with the
// longest of both than one frame holds are listed whole: `handset windows` reads the list a page at a
// time.
TEST_F(ServerTest, WindowsListsEveryWindowWhateverItsTitle) {
    RawClient c(Device());
    // Names get one character over the bound, so each class and title should come back cut to
    // `longest`.
    const std::u16string longest(proto::kMaxTextBetweenPrograms - 1, u'w');
    std::vector<uint64_t> made;
    // Windows are added until their classes and titles together, at two bytes per character, would
    // fill more than kMaxFrame, so the listing cannot fit in one frame.
    while (made.size() * longest.size() * 2 * sizeof(char16_t) <= proto::kMaxFrame) {
        made.push_back(c.CreateWindow(longest + u"c", longest + u"t", false, 0, 0, 4, 4));
        ASSERT_NE(made.back(), 0u);
    }
    HandsetResult listed = Handset({"windows"});
    ASSERT_EQ(listed.code, 0) << listed.err;
    std::map<std::string, std::string> marks = Marks(listed.out);
    for (uint64_t hwnd : made)
        EXPECT_EQ(marks.count(Handle(hwnd)), 1u) << Handle(hwnd);
    // Columns: HWND PID CLASS TITLE ...
    const std::string cut(longest.begin(), longest.end());
    size_t bounded = 0;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        // Only rows of the windows made here are counted, found by parsing the hex handle in the
        // first column.
        if (fields.size() > 3 && fields[0].starts_with("0x") &&
            std::count(made.begin(), made.end(), std::stoull(fields[0], nullptr, 16))) {
            EXPECT_TRUE(fields[2] == cut) << "a class name of " << fields[2].size() << " characters";
            EXPECT_TRUE(fields[3] == cut) << "a title of " << fields[3].size() << " characters";
            ++bounded;
        }
    }
    // Every made window must show up as a row with both names cut.
    EXPECT_EQ(bounded, made.size());
}

TEST_F(ServerTest, WindowsMarksTheForegroundAndTheFocusWindow) {
    RawClient c(Device());
    uint64_t below = c.CreateWindow(u"ClassBelow", u"Below", true, 0, 0, 240, 320);
    proto::Writer child;
    // Makes an "Edit" child of the window `below` directly through the protocol, since the
    // client's CreateWindow is used here only for top-level windows; the new handle is the reply's
    // first field.
    child.Str(u"Edit").Str(u"").U32(0x50000000u).U32(0).U64(0).U64(below).I32(0).I32(0).I32(10).I32(10);
    uint64_t edit = proto::Reader(c.Call(MsgType::kCreateWindow, child)).U64();
    ASSERT_NE(edit, 0u);
    uint64_t top = c.CreateWindow(u"ClassTop", u"Top", true, 0, 0, 240, 320);
    proto::Writer focus;
    focus.U64(edit);
    c.Call(MsgType::kSetFocus, focus);

    std::map<std::string, std::string> marks = Marks(Handset({"windows"}).out);
    // The foreground mark goes with activation and the focus mark with the child, so the two can
    // sit on different windows.
    EXPECT_EQ(marks[Handle(top)], "10") << "the window shown last is the foreground";
    EXPECT_EQ(marks[Handle(below)], "00");
    EXPECT_EQ(marks[Handle(edit)], "01") << "the focus is the child's, inside a window in the background";

    proto::Writer front;
    front.U64(below);
    // Moving the foreground to `below` must swap the two top-level marks and leave the focus where
    // it was.
    c.Call(MsgType::kSetForeground, front);
    marks = Marks(Handset({"windows"}).out);
    EXPECT_EQ(marks[Handle(top)], "00");
    EXPECT_EQ(marks[Handle(below)], "10");
    EXPECT_EQ(marks[Handle(edit)], "01") << "activation never moves the focus";
}

TEST_F(ServerTest, TapsAndKeysReachTheWindowUnderThePenAndTheForeground) {
    RawClient c(Device());
    // The window stands at (20,40); a tap at (30,45) is at (10,5) within it, which lParam packs as
    // x in the low 16 bits and y in the high 16 bits.
    uint64_t hwnd = c.CreateWindow(u"Pad", u"Pad", true, 20, 40, 100, 100);
    EXPECT_EQ(Handset({"tap", "30", "45"}).code, 0);
    uint64_t got = 0, wParam = 0;
    int64_t lParam = 0;
    ASSERT_TRUE(c.WaitDelivery(0x0201, &got, &wParam, &lParam));
    EXPECT_EQ(got, hwnd);
    EXPECT_EQ(wParam, 1u);
    EXPECT_EQ(lParam, int64_t(10 | (5 << 16)));
    ASSERT_TRUE(c.WaitDelivery(0x0202, &got, &wParam, &lParam));

    // Two steps give two moves, and the last one lies at the end point (60,85), which is (40,45)
    // within the window.
    EXPECT_EQ(Handset({"drag", "30", "45", "60", "85", "--steps", "2", "--ms", "10"}).code, 0);
    ASSERT_TRUE(c.WaitDelivery(0x0201));
    ASSERT_TRUE(c.WaitDelivery(0x0200, nullptr, nullptr, &lParam));
    ASSERT_TRUE(c.WaitDelivery(0x0200, nullptr, nullptr, &lParam));
    EXPECT_EQ(lParam, int64_t(40 | (45 << 16)));
    ASSERT_TRUE(c.WaitDelivery(0x0202));

    // The key "5" arrives with wParam 0x35, its ASCII code; with --down only the press is sent and
    // no release follows.
    EXPECT_EQ(Handset({"key", "5"}).code, 0);
    ASSERT_TRUE(c.WaitDelivery(0x0100, &got, &wParam));
    EXPECT_EQ(wParam, 0x35u);
    ASSERT_TRUE(c.WaitDelivery(0x0101, &got, &wParam));
    EXPECT_EQ(Handset({"key", "0x41", "--down"}).code, 0);
    ASSERT_TRUE(c.WaitDelivery(0x0100, &got, &wParam));
    EXPECT_EQ(wParam, 0x41u);
}

TEST_F(ServerTest, RotateSwapsTheDisplayForEveryClient) {
    RawClient c(Device());
    // The display swaps width and height, each client gets the new size as width then height, and
    // a second rotate turns it back.
    HandsetResult r = Handset({"rotate"});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "320x240\n");
    std::vector<uint8_t> event;
    ASSERT_TRUE(c.WaitEvent(MsgType::kEventDisplay, &event));
    proto::Reader e(event);
    EXPECT_EQ(e.U32(), 320u);
    EXPECT_EQ(e.U32(), 240u);
    Image shot = Screen();
    EXPECT_EQ(shot.width, 320u);
    EXPECT_EQ(shot.height, 240u);
    EXPECT_EQ(Handset({"rotate"}).out, "240x320\n");
}

TEST_F(ServerTest, StartAndStopAProgramByName) {
    if (!std::filesystem::exists(BinDir() + "/callwarden"))
        GTEST_SKIP() << "callwarden is not built";
    HandsetResult r = Handset({"start", "callwarden"});
    ASSERT_EQ(r.code, 0) << r.err;
    // `start` prints the new program's process id, which must be a positive number.
    EXPECT_GT(std::strtol(r.out.c_str(), nullptr, 10), 0) << r.out;
    ASSERT_NE(WaitWindow("ClassCallwarden"), 0u);
    EXPECT_TRUE(WaitJournal("program", "start callwarden"));
    r = Handset({"stop", "callwarden"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Stopping the program must take its windows with it; stopping it again fails with 1 because
    // it no longer runs.
    EXPECT_EQ(WaitWindow("ClassCallwarden", "", 100), 0u) << "its windows went with it";
    EXPECT_EQ(Handset({"stop", "callwarden"}).code, 1);
}

// A window's surface holds pure red in the display's format; the shot shows it where the window is.
class ShotTest : public DeviceTest, public ::testing::WithParamInterface<int> {
  protected:
    // Each parameter builds a device with that colour depth.
    std::vector<std::string> InitArgs() const override { return {"--depth", std::to_string(GetParam())}; }
};

TEST_P(ShotTest, ShowsPaintedWindowsInZOrderOverBlack) {
    int depth = GetParam();
    RawClient c(Device());
    std::string surface;
    uint64_t hwnd = c.CreateWindow(u"Red", u"Red", true, 50, 60, 40, 30, &surface);
    ASSERT_FALSE(surface.empty());
    uint32_t side = 320;
    uint32_t bpp = uint32_t(depth) / 8;
    // Rounds each row up to a multiple of 4 bytes: a 963-byte row would take 964; with 320 pixels
    // every depth used here already lands on a multiple.
    uint32_t stride = (side * bpp + 3) & ~3u;
    int fd = ::open(surface.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The descriptor can be closed once mapped, since the mapping keeps the file open.
    auto* px = static_cast<uint8_t*>(::mmap(nullptr, size_t(stride) * side, PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    ASSERT_NE(px, MAP_FAILED);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = px + y * stride + x * bpp;
            // At 16 bits the value 0xF800 is stored low byte first and keeps only the top five red
            // bits set; at 24 and 32 bits the bytes go blue, green, red, so red is the third byte.
            if (depth == 16) {
                p[0] = 0x00;
                p[1] = 0xF8;
            } else {
                p[0] = 0;
                p[1] = 0;
                p[2] = 0xFF;
            }
        }
    }
    ::munmap(px, size_t(stride) * side);

    Image before = Screen();
    ASSERT_EQ(before.width, 240u);
    // The surface is not shown until the server is told it was painted.
    EXPECT_TRUE(before.Near(60, 70, 0x000000, 0)) << "not painted yet";
    proto::Writer painted;
    painted.U64(hwnd);
    c.Call(MsgType::kSurfacePainted, painted);
    Image after = Screen();
    // The window covers x 50 to 89 and y 60 to 89, so (89,89) is its last red pixel and (49,60),
    // (90,70) and (60,90) lie just outside it on black.
    EXPECT_TRUE(after.Near(50, 60, 0xFF0000, 0)) << std::hex << after.Pixel(50, 60);
    EXPECT_TRUE(after.Near(89, 89, 0xFF0000, 0));
    EXPECT_TRUE(after.Near(49, 60, 0x000000, 0));
    EXPECT_TRUE(after.Near(90, 70, 0x000000, 0));
    EXPECT_TRUE(after.Near(60, 90, 0x000000, 0));
}

INSTANTIATE_TEST_SUITE_P(Depths, ShotTest, ::testing::Values(16, 24, 32));

}  // namespace
}  // namespace e2e
