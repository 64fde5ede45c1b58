/*
 * Drives a simulated handset for end-to-end tests. DeviceTest::SetUp makes a scratch device,
 * initialises it and starts its server with the handset command-line tool. Handset runs that tool
 * as a child and collects its output, and the programs under test are forked with the device in
 * their environment and recorded so TearDown can stop them. RawClient speaks the framed protocol
 * over the device's Unix socket, holding frames that arrive during a wait so a later wait can find
 * them. The screen is read by shooting a PNG and decoding it into an Image, and the menu helpers
 * remember when a menu was last seen closing so later presses wait out the device's guard.
 */
#include "DeviceFixture.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/TempDir.h"

namespace e2e {

namespace {

// Whether a child has ended, leaving it to be waited for by whoever wants its status.
bool Ended(pid_t pid) {
    siginfo_t info{};
    // With WNOHANG, waitid leaves si_pid zero while the child still runs, so a match means it has
    // exited. WNOWAIT leaves the child unreaped for a later waitpid, and a failing waitid, as for
    // a child already reaped, also counts as ended.
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

// Polls every 10 ms: 3000 ms gives up to 301 looks, and 0 gives exactly one. True once the child
// is reaped here or waitpid fails, false when the time runs out.
bool WaitChild(pid_t pid, int timeoutMs, int* status) {
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        pid_t r = ::waitpid(pid, status, WNOHANG);
        // An error counts as done, so a child already reaped by its own waitpid elsewhere does not
        // hold TearDown for the full timeout.
        if (r == pid || r < 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// After a menu closes, the menu refuses to open again for 500 ms, and for 1000 ms a screen ignores the
// pen and Peoplebook's main window its menu key: the longest, with a margin for the program's clock.
constexpr int kMenuCloseGuardMs = 1000 + 100;
// Peoplebook's tab bar: 300 ms without releases after a slide, and a margin.
constexpr int kTabGuardMs = 300 + 100;
// How long a program has to answer one message sent to see whether it is ready, before it is asked again.
constexpr int kAnswerMs = 2000;
// How long a press has to open a menu before the fixture takes it as eaten.
constexpr int kMenuOpensMs = 5000;

// Class names are ASCII.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

}  // namespace

uint32_t Image::Pixel(uint32_t x, uint32_t y) const {
    // Outside the image reads as black rather than touching memory past the buffer.
    if (x >= width || y >= height)
        return 0;
    // Rows are packed at 3 bytes a pixel: (2,1) in a width-4 image starts at (1*4+2)*3 = 18, and
    // the result is 0xRRGGBB.
    const uint8_t* p = rgb.data() + (size_t(y) * width + x) * 3;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

bool Image::Near(uint32_t x, uint32_t y, uint32_t rgbValue, int tolerance) const {
    if (x >= width || y >= height)
        return false;
    uint32_t v = Pixel(x, y);
    // Each channel must lie within the tolerance on its own: 0xF80000 against 0xF00808 at
    // tolerance 8 differs by 8, 8 and 8, and passes.
    for (int shift : {16, 8, 0}) {
        int a = int((v >> shift) & 0xFF), b = int((rgbValue >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

RawClient::RawClient(const std::string& deviceDir, bool hello) {
    std::string path = proto::SocketPath(deviceDir);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The terminating NUL copied on the next line needs a byte too, hence >=.
    if (path.size() >= sizeof addr.sun_path)
        return;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed connect closes the socket and leaves m_fd at -1, after which Call and ReadOne
    // return nothing.
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (hello) {
        proto::Writer w;
        // The hello carries this process's pid, "e2e" and an empty string. Only a non-empty reply
        // counts as accepted; its content is not checked.
        w.U32(uint32_t(::getpid())).Str8("e2e").Str8("");
        if (Call(proto::MsgType::kHello, w).empty()) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
}

RawClient::~RawClient() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawClient::ReadOne(proto::FrameHeader* h, std::vector<uint8_t>* payload, int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    // False on an unconnected client, a poll timeout or a poll error. Otherwise the outcome is
    // whatever ReadFrame reports for one frame.
    if (m_fd < 0 || ::poll(&p, 1, timeoutMs) <= 0)
        return false;
    return proto::ReadFrame(m_fd, *h, *payload);
}

std::vector<uint8_t> RawClient::Call(proto::MsgType type, const proto::Writer& w, int timeoutMs) {
    // The sequence number is used up even when the write fails, so a later reply can never match
    // an abandoned call.
    uint32_t seq = m_seq++;
    if (m_fd < 0 || !proto::WriteFrame(m_fd, type, seq, w.Data()))
        return {};
    proto::FrameHeader h{};
    std::vector<uint8_t> payload;
    // The timeout applies to each frame read, so a steady stream of other frames can stretch the
    // whole wait beyond timeoutMs.
    while (ReadOne(&h, &payload, timeoutMs)) {
        if (h.type == uint16_t(proto::MsgType::kReply) && h.seq == seq)
            return payload;
        // Events and late replies to earlier timed-out calls are kept for WaitEvent rather than
        // dropped.
        m_held.emplace_back(h, payload);
    }
    // An empty vector stands for failure, and it cannot be told apart from a reply whose payload
    // is empty.
    return {};
}

bool RawClient::WaitEvent(proto::MsgType type, std::vector<uint8_t>* out, int timeoutMs) {
    // Held frames are searched first, oldest first, so an event that arrived during a Call is not
    // missed.
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (it->first.type == uint16_t(type)) {
            if (out)
                *out = it->second;
            m_held.erase(it);
            return true;
        }
    }
    proto::FrameHeader h{};
    std::vector<uint8_t> payload;
    while (ReadOne(&h, &payload, timeoutMs)) {
        if (h.type == uint16_t(type)) {
            if (out)
                *out = payload;
            return true;
        }
        m_held.emplace_back(h, payload);
    }
    return false;
}

bool RawClient::WaitDelivery(uint32_t msg, uint64_t* hwnd, uint64_t* wParam, int64_t* lParam, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool found = false;
    std::vector<uint8_t> payload;
    while (!found && std::chrono::steady_clock::now() < deadline) {
        int left = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        // Clamping to at least 1 ms keeps a deadline already passed from reaching poll as a
        // negative timeout, which would mean waiting forever.
        if (!WaitEvent(proto::MsgType::kEventDeliver, &payload, std::max(left, 1)))
            break;
        // A delivery payload is window handle, message, wParam and lParam, in that order.
        // Deliveries of other messages are consumed here, not held.
        proto::Reader r(payload);
        uint64_t h = r.U64();
        uint32_t m = r.U32();
        uint64_t wp = r.U64();
        int64_t lp = r.I64();
        if (m == msg) {
            if (hwnd)
                *hwnd = h;
            if (wParam)
                *wParam = wp;
            if (lParam)
                *lParam = lp;
            found = true;
        }
    }
    return found;
}

bool RawClient::WaitClosed(int timeoutMs) {
    proto::FrameHeader h{};
    std::vector<uint8_t> payload;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{m_fd, POLLIN, 0};
        // Frames that read cleanly are dropped. Only a readable socket whose frame read fails
        // counts as closed, and an unconnected client just runs out the time.
        if (::poll(&p, 1, 50) > 0 && !proto::ReadFrame(m_fd, h, payload))
            return true;
    }
    return false;
}

uint64_t RawClient::CreateWindow(const std::u16string& cls, const std::u16string& title, bool visible, int x,
                                 int y, int cx, int cy, std::string* surfacePath) {
    proto::Writer w;
    // Class, title, a style word that is nonzero only when visible, a zero word, two zero 64-bit
    // values, then position and size.
    w.Str(cls).Str(title).U32(visible ? 0x10000000u : 0u).U32(0).U64(0).U64(0).I32(x).I32(y).I32(cx).I32(cy);
    std::vector<uint8_t> reply = Call(proto::MsgType::kCreateWindow, w);
    proto::Reader r(reply);
    uint64_t hwnd = r.U64();
    std::string path = r.Str8();
    if (surfacePath)
        *surfacePath = path;
    // surfacePath gets whatever was read even when the reply ran short, but the handle is 0 in
    // that case.
    return r.Ok() ? hwnd : 0;
}

std::string DeviceTest::BinDir() {
    const char* env = std::getenv("HANDSET_BIN_DIR");
    // A set, non-empty HANDSET_BIN_DIR overrides the directory built in.
    return env && *env ? env : HANDSET_BIN_DIR;
}

void DeviceTest::SetUp() {
    const std::string scratch = testsupport::MakeTempDir("handset-e2e");
    ASSERT_FALSE(scratch.empty()) << "no scratch directory under the temporary directory";
    // The device sits one level below the scratch directory, so TearDown can remove the whole
    // parent, shots included.
    m_device = scratch + "/device";
    std::vector<std::string> init{"init"};
    for (const std::string& a : InitArgs())
        init.push_back(a);
    HandsetResult r = Handset(init);
    // A failed init returns before the server is started, but m_device is already set, so TearDown
    // still stops the server and removes the directory.
    ASSERT_EQ(r.code, 0) << r.err;
    r = Handset({"server", "start"});
    ASSERT_EQ(r.code, 0) << r.err;
}

void DeviceTest::TearDown() {
    // Every program is signalled before any is waited for, so they stop in parallel rather than
    // one 3 s wait after another.
    for (pid_t pid : m_programs)
        ::kill(pid, SIGTERM);
    for (pid_t pid : m_programs) {
        int status = 0;
        if (!WaitChild(pid, 3000, &status)) {
            ::kill(pid, SIGKILL);
            WaitChild(pid, 3000, &status);
        }
    }
    m_programs.clear();
    // An empty m_device means SetUp stopped before choosing a device, leaving nothing to stop or
    // remove.
    if (m_device.empty())
        return;
    Handset({"server", "stop"});
    // E2E_KEEP_FAILED=1 keeps a failed test's device (screenshots, journal, registry) to look at.
    testsupport::RemoveTempDir(std::filesystem::path(m_device).parent_path().string(), HasFailure());
}

HandsetResult DeviceTest::Handset(const std::vector<std::string>& args) {
    HandsetResult result;
    int out[2], err[2];
    // O_CLOEXEC keeps other children from inheriting the pipe ends. A stray write end would keep
    // end-of-file from ever arriving; dup2 onto 1 and 2 clears the flag for the tool itself.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    std::string bin = BinDir() + "/handset";
    std::vector<std::string> all{bin, "--device", m_device};
    all.insert(all.end(), args.begin(), args.end());
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        // execv needs a null-terminated argv. If the tool cannot be started, the child exits 127.
        argv.push_back(nullptr);
        ::execv(bin.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Both pipes are drained together, so a child filling one of them never blocks while the other
    // is being read.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int open = 2;
    char buf[4096];
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        // A quiet 100 ms or an interrupted poll just loops until the 60 s deadline.
        if (::poll(fds, 2, 100) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is read too, so end-of-file is seen and that pipe is closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            // A read error ends that stream just like end-of-file.
            if (n <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buf, size_t(n));
            }
        }
    }
    for (auto& f : fds) {
        if (f.fd >= 0)
            ::close(f.fd);
    }
    int status = 0;
    // If a pipe was still open at the deadline, the child gets one look and is then killed. A
    // child that closed both pipes gets up to another 60 s to exit.
    if (!WaitChild(pid, open > 0 ? 0 : 60000, &status)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        // A killed child returns with no exit code set.
        return result;
    }
    // A child ended by a signal reports -1.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

pid_t DeviceTest::StartProgram(const std::string& name, const std::vector<std::string>& args) {
    const pid_t pid = LaunchProgram(name, args);
    // Only a program that is still running yet never answered is a failure. One that exits early
    // is left for the test to judge by its status.
    if (pid > 0 && !WaitProgramReady(pid) && !Ended(pid))
        ADD_FAILURE() << name << " made no window that answered within " << kProgramReadyMs << " ms";
    return pid;
}

// Looks again every 20 ms. On each look, only the program's first listed window is asked.
bool DeviceTest::WaitProgramReady(pid_t pid, int timeoutMs) {
    bool answered = false;
    WaitFor(
        [&] {
            if (Ended(pid))
                return true;
            for (const ListedWindow& w : ListWindows()) {
                if (w.pid != uint32_t(pid))
                    continue;
                // A window gone before it answered, or an answer that did not come in the time, leaves
                // the next look to ask again.
                RawClient client(Device());
                // Message 0 with zero wParam and lParam and no extra bytes, sent on a fresh
                // connection each time.
                proto::Writer send;
                send.U64(w.hwnd).U32(0).U64(0).I64(0).Bytes(nullptr, 0);
                const std::vector<uint8_t> answer =
                    client.Call(proto::MsgType::kSendMessage, send, kAnswerMs);
                proto::Reader reply(answer);
                // The result value is skipped: only the flag after it says the window answered.
                reply.I64();
                answered = reply.U8() != 0 && reply.Ok();
                // Ending the look when the program has exited keeps a dead program from using up
                // the whole timeout. answered stays false in that case.
                return answered || Ended(pid);
            }
            return false;
        },
        timeoutMs);
    return answered;
}

pid_t DeviceTest::LaunchProgram(const std::string& name, const std::vector<std::string>& args) {
    std::string path = BinDir() + "/" + name;
    pid_t pid = ::fork();
    // The environment is set only in the child, so the test process keeps its own.
    if (pid == 0) {
        ::setenv("HANDSET_DEVICE", m_device.c_str(), 1);
        ::setenv("HANDSET_BIN", (BinDir() + "/handset").c_str(), 1);
        std::vector<std::string> all{path};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    // Only a real child is recorded, so TearDown never signals -1, which would reach every process
    // the test may signal.
    if (pid > 0)
        m_programs.push_back(pid);
    return pid;
}

bool DeviceTest::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // pred runs once before the deadline check, so even a timeout of 0 gets one look. At 100 ms it
    // gets about six looks.
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<JournalLine> DeviceTest::ReadJournal(uint64_t fromIndex) {
    std::vector<JournalLine> lines;
    HandsetResult r = Handset({"journal", "--from", std::to_string(fromIndex)});
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        // A line reads index, time, kind, then the text. The text keeps any further tabs, and
        // lines with fewer than three tabs are skipped.
        size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1), t3 = line.find('\t', t2 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos || t3 == std::string::npos)
            continue;
        JournalLine j;
        j.index = std::strtoull(line.c_str(), nullptr, 10);
        j.time = line.substr(t1 + 1, t2 - t1 - 1);
        j.kind = line.substr(t2 + 1, t3 - t2 - 1);
        j.text = line.substr(t3 + 1);
        lines.push_back(j);
    }
    return lines;
}

bool DeviceTest::WaitJournal(const std::string& kind, const std::string& textPart, int timeoutMs) {
    return WaitFor(
        [&] {
            // Rereads the journal from its default start on every look, so a match from before the
            // call counts too.
            for (const JournalLine& j : ReadJournal()) {
                if (j.kind == kind && j.text.find(textPart) != std::string::npos)
                    return true;
            }
            return false;
        },
        timeoutMs);
}

bool DeviceTest::WaitJournalFrom(uint64_t from, const std::string& kind, const std::string& textPart,
                                 int timeoutMs) {
    return WaitFor([&] { return InJournal(from, kind, textPart); }, timeoutMs);
}

// One look from `from` onward, matching the kind exactly and the text anywhere.
bool DeviceTest::InJournal(uint64_t from, const std::string& kind, const std::string& textPart) {
    for (const JournalLine& j : ReadJournal(from)) {
        if (j.kind == kind && j.text.find(textPart) != std::string::npos)
            return true;
    }
    return false;
}

uint64_t DeviceTest::StartCallwardenReady() {
    StartProgram("callwarden");
    // 0 when no window came; a failure is recorded but the test goes on.
    const uint64_t main = WaitWindow("ClassCallwarden", "Callwarden", 0);
    EXPECT_NE(main, 0u) << "Callwarden's window never came";
    return main;
}

uint64_t DeviceTest::WaitWindow(const std::string& cls, const std::string& title, int timeoutMs) {
    std::vector<std::string> args{"wait-window", "--timeout", std::to_string(timeoutMs)};
    // An empty class or title is left off, so the tool matches any.
    if (!cls.empty())
        args.insert(args.end(), {"--class", cls});
    if (!title.empty())
        args.insert(args.end(), {"--title", title});
    HandsetResult r = Handset(args);
    // The tool prints the handle in hex; a non-zero exit becomes 0.
    return r.code == 0 ? std::strtoull(r.out.c_str(), nullptr, 16) : 0;
}

std::optional<uint32_t> DeviceTest::RegGetDword(const std::string& key, const std::string& name) {
    HandsetResult r = Handset({"reg", "get", key, name});
    if (r.code != 0)
        return std::nullopt;
    // A non-zero exit, such as for an absent value, is nullopt. "3735928559" from the tool parses
    // to 0xDEADBEEF, and text that is not a number parses to 0.
    return uint32_t(std::strtoul(r.out.c_str(), nullptr, 10));
}

std::optional<std::string> DeviceTest::RegGetString(const std::string& key, const std::string& name) {
    HandsetResult r = Handset({"reg", "get", key, name});
    if (r.code != 0)
        return std::nullopt;
    // Only one trailing newline is stripped: "a\n\n" becomes "a\n".
    if (!r.out.empty() && r.out.back() == '\n')
        r.out.pop_back();
    return r.out;
}

bool DeviceTest::WaitRegDword(const std::string& key, const std::string& name, std::optional<uint32_t> want,
                              int timeoutMs) {
    // A want of nullopt waits for the value to be absent.
    return WaitFor([&] { return RegGetDword(key, name) == want; }, timeoutMs);
}

bool DeviceTest::WaitRegString(const std::string& key, const std::string& name,
                               std::optional<std::string> want, int timeoutMs) {
    return WaitFor([&] { return RegGetString(key, name) == want; }, timeoutMs);
}

bool DeviceTest::RegSetDword(const std::string& key, const std::string& name, uint32_t value) {
    return Handset({"reg", "set", key, name, "--dword", std::to_string(value)}).code == 0;
}

bool DeviceTest::RegSetString(const std::string& key, const std::string& name, const std::string& value) {
    return Handset({"reg", "set", key, name, "--string", value}).code == 0;
}

std::string DeviceTest::ContactProp(uint32_t oid, uint32_t prop) {
    std::string out = "<absent>";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((m_device + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // Scalar properties come before streams, and the first row wins. With no row, a NULL value
        // or no database, the result is "<absent>".
        sqlite3_prepare_v2(db,
                           "SELECT value FROM contact_props WHERE oid = ?1 AND prop = ?2 UNION ALL "
                           "SELECT value FROM contact_streams WHERE oid = ?1 AND prop = ?2",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, oid);
        sqlite3_bind_int64(st, 2, prop);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    // Closing even after a failed open releases the handle sqlite3_open_v2 may still have
    // returned.
    sqlite3_close(db);
    return out;
}

int DeviceTest::ContactsWithMobile(const std::string& number) {
    constexpr uint32_t kMobileProperty = 0x3A1C001F;
    sqlite3* db = nullptr;
    // -1 when the database cannot be opened or the query cannot be prepared, so it is never
    // mistaken for a count of zero.
    int n = -1;
    if (sqlite3_open_v2((m_device + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM contact_props WHERE prop = ? AND value = ?", -1, &st,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, kMobileProperty);
            // SQLITE_TRANSIENT makes SQLite copy the number's text rather than keep the caller's
            // pointer.
            sqlite3_bind_text(st, 2, number.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

bool DeviceTest::Shot(const std::string& path) {
    return Handset({"shot", path}).code == 0;
}

Image DeviceTest::ReadPng(const std::string& path) {
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    // Any PNG is converted to 8-bit RGB, matching the 3-byte layout Pixel reads. A row stride of 0
    // means packed rows.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        // On any failure rgb stays empty, which the callers treat as having no shot.
        return image;
    }
    image.width = png.width;
    image.height = png.height;
    image.rgb = std::move(pixels);
    return image;
}

std::vector<DeviceTest::ListedWindow> DeviceTest::ListWindows(uint64_t* foreground) {
    std::vector<ListedWindow> found;
    RawClient client(Device());
    // A fresh connection serves each call.
    std::vector<uint8_t> reply = client.Call(proto::MsgType::kListWindows);
    proto::Reader r(reply);
    uint32_t count = r.U32();
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        ListedWindow w;
        w.hwnd = r.U64();
        w.cls = r.Str();
        w.title = proto::Utf16ToUtf8(r.Str());
        w.visible = r.U8() != 0;
        // The topmost flag, the two 64-bit values after the pid, and anything else not named are
        // read only to keep the reader in step.
        r.U8();  // topmost
        w.rect.x = r.I32();
        w.rect.y = r.I32();
        w.rect.cx = r.I32();
        w.rect.cy = r.I32();
        w.pid = r.U32();
        r.U64();
        r.U64();
        // A window cut short by a short reply is dropped, along with everything after it.
        if (r.Ok())
            found.push_back(w);
    }
    // The foreground handle follows the list; it is reported as 0 if the reply ran short.
    uint64_t shown = r.U64();
    if (foreground != nullptr)
        *foreground = r.Ok() ? shown : 0;
    return found;
}

bool DeviceTest::WindowShown(const std::string& cls, const std::string& title) {
    // The first window matching the class, and the title when one is given, decides. A hidden
    // match returns false even when a later match is shown.
    for (const ListedWindow& w : ListWindows())
        if (proto::Utf16ToUtf8(w.cls) == cls && (title.empty() || w.title == title))
            return w.visible;
    return false;
}

bool DeviceTest::WaitShown(const std::string& cls, bool shown, int timeoutMs) {
    return WaitFor([&] { return WindowShown(cls) == shown; }, timeoutMs);
}

std::vector<ScreenRect> DeviceTest::WindowsOf(const std::u16string& cls) {
    std::vector<ScreenRect> found;
    for (const ListedWindow& w : ListWindows())
        if (w.cls == cls)
            found.push_back(w.rect);
    return found;
}

std::string DeviceTest::TopWindowClass() {
    // The first visible window in the order the server lists them; "" when none is visible.
    for (const ListedWindow& w : ListWindows())
        if (w.visible)
            return Narrow(w.cls);
    return "";
}

std::string DeviceTest::ForegroundWindowClass() {
    uint64_t foreground = 0;
    // "" when there is no foreground window or it is not in the list.
    for (const ListedWindow& w : ListWindows(&foreground))
        if (w.hwnd == foreground)
            return Narrow(w.cls);
    return "";
}

void DeviceTest::AnsweredByForeground() {
    uint64_t foreground = 0;
    ListWindows(&foreground);
    if (foreground != 0) {
        char hwnd[24];
        std::snprintf(hwnd, sizeof hwnd, "0x%llx", static_cast<unsigned long long>(foreground));
        // The tool sends message 0 to the foreground window by its hex handle, and
        // StillAcrossAnAnswer shoots again only after the tool returns.
        Handset({"send", hwnd, "0"});
    }
}

namespace {

// Whether two screens of one size agree in the rows from top to bottom.
bool SameRows(const Image& a, const Image& b, uint32_t top, uint32_t bottom) {
    // Screens of different sizes, or an empty shot, never count as the same.
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return false;
    // bottom is clamped to the height, so UINT32_MAX on a 320-row screen compares rows 0 to 319,
    // and an empty range counts as the same.
    bottom = std::min(bottom, a.height);
    if (top >= bottom)
        return true;
    const size_t row = static_cast<size_t>(a.width) * 3;
    return std::equal(a.rgb.begin() + top * row, a.rgb.begin() + bottom * row, b.rgb.begin() + top * row);
}

}  // namespace

bool DeviceTest::StillAcrossAnAnswer(const Image& screen, uint32_t top, uint32_t bottom) {
    AnsweredByForeground();
    return SameRows(Screen(), screen, top, bottom);
}

void DeviceTest::WaitStill(std::source_location where) {
    WaitStillRows(0, UINT32_MAX, where);
}

void DeviceTest::WaitStillRows(uint32_t top, uint32_t bottom, std::source_location where) {
    Image last = Screen();
    const bool still = WaitFor([&] {
        Image now = Screen();
        // The screen must match the previous shot in these rows, and still match after the
        // foreground window has answered a message.
        const bool same = SameRows(now, last, top, bottom) && StillAcrossAnAnswer(now, top, bottom);
        last = std::move(now);
        return same;
    });
    if (!still)
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "the screen did not come to rest within 10 s";
}

bool DeviceTest::WaitStillFrom(const Image& before, int timeoutMs) {
    Image last;
    return WaitFor(
        [&] {
            Image now = Screen();
            const bool same = !last.rgb.empty() && now.rgb == last.rgb && StillAcrossAnAnswer(now);
            // A shot equal to `before` resets the comparison. With `before` A, shots A, B, B
            // succeed on the third look, provided B also survives the answer.
            last = now.rgb != before.rgb ? std::move(now) : Image();
            return same;
        },
        timeoutMs);
}

std::string DeviceTest::WaitLine(uint64_t from, const std::string& kind, const std::string& prefix) {
    std::string found;
    WaitFor([&] {
        for (const auto& line : ReadJournal(from)) {
            // The prefix must start the line. On a timeout the result is "", which looks the same
            // as a match with nothing after its prefix.
            if (line.kind == kind && line.text.rfind(prefix, 0) == 0) {
                found = line.text.substr(prefix.size());
                return true;
            }
        }
        return false;
    });
    return found;
}

int DeviceTest::Screens() {
    int count = 0;
    for (const ListedWindow& w : ListWindows())
        count += w.cls == u"#32770" && w.title.empty() && w.visible;
    return count;
}

bool DeviceTest::WaitScreens(int count, int timeoutMs) {
    return WaitFor([&] { return Screens() == count; }, timeoutMs);
}

Image DeviceTest::Screen() {
    // Each shot gets a new numbered file, so earlier shots stay in the device for a kept failed
    // test.
    std::string path = m_device + "/shot-" + std::to_string(m_shots++) + ".png";
    if (!Shot(path))
        return {};
    return ReadPng(path);
}

uint64_t DeviceTest::JournalEnd() {
    const auto lines = ReadJournal();
    // The index after the last line, or 0 for an empty journal; as a `from`, it limits later looks
    // to lines written after this point.
    return lines.empty() ? 0 : lines.back().index + 1;
}

bool DeviceTest::MenuShown() {
    // Looks for a window line in the tool's listing with class ClassMenu, title Menu and 1 in the
    // column after.
    const bool shown = Handset({"windows"}).out.find("\tClassMenu\tMenu\t1\t") != std::string::npos;
    if (shown) {
        m_menuOpenSeen = true;
    } else if (m_menuOpenSeen) {
        // The close happened at or before this look: timing from here waits at least as long as the rule.
        m_menuOpenSeen = false;
        m_menuClosedSeen = std::chrono::steady_clock::now();
    }
    return shown;
}

void DeviceTest::WaitCloseGuard() {
    MenuShown();
    // An open menu has no close to wait out yet.
    if (m_menuOpenSeen)
        return;
    // A close seen 300 ms ago means sleeping another 800 ms. A time already past returns at once.
    std::this_thread::sleep_until(m_menuClosedSeen + std::chrono::milliseconds(kMenuCloseGuardMs));
}

bool DeviceTest::OpenMenu(const std::string& key) {
    return OpenMenuBy({"key", key});
}

bool DeviceTest::OpenMenuBy(const std::vector<std::string>& input) {
    // A menu already open must close first, since pressing again would close it rather than open a
    // new one.
    if (MenuShown() && !WaitMenuClosed())
        return false;
    // Three presses, each after the guard and each given 5 s, so an eaten press is retried: about
    // 18 s at worst.
    for (int press = 0; press < 3; ++press) {
        WaitCloseGuard();
        // A menu that came late to the last press: pressing again would close it.
        if (MenuShown())
            return true;
        Handset(input);
        if (WaitFor([this] { return MenuShown(); }, kMenuOpensMs))
            return true;
    }
    return false;
}

void DeviceTest::WaitTabGuard() {
    Image last = Screen();
    auto stillSince = std::chrono::steady_clock::now();
    WaitFor([&] {
        Image now = Screen();
        const auto at = std::chrono::steady_clock::now();
        // Any change restarts the clock, so this returns once the screen has held still for 400
        // ms, or when WaitFor gives up.
        if (now.rgb != last.rgb) {
            last = std::move(now);
            stillSince = at;
            return false;
        }
        return at - stillSince >= std::chrono::milliseconds(kTabGuardMs);
    });
}

bool DeviceTest::WaitMenuClosed(int timeoutMs) {
    return WaitFor([this] { return !MenuShown(); }, timeoutMs);
}

}  // namespace e2e
