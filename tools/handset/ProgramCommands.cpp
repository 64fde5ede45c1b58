// start, stop, windows and wait-window: the programs and their windows.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Command.h"
#include "DeviceClient.h"
#include "ProcessHandle.h"
#include "protocol/DevicePrograms.h"

namespace handset {

namespace {

std::string SelfPath() {
    char buf[PATH_MAX];
    // One byte is left spare and the string is built from the returned length, since readlink does
    // not terminate the buffer; on failure the result is empty.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// One program connected to the device's server, as ListClients reads it.
struct ClientEntry {
    uint32_t pid;
    uint64_t startTicks;  // 0 when the server could not tell
    std::string program;
};

// The answer first lists every client, each as an unused number, the pid, the program and another
// unused string, and only then gives one start time per client in the same order. The start times
// are therefore read after the loop and matched by position, and a record cut short is dropped.
std::vector<ClientEntry> ListClients(DeviceClient& c) {
    proto::Reader r = c.Call(proto::MsgType::kListClients);
    std::vector<ClientEntry> out;
    uint32_t count = r.U32();
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        r.U32();
        ClientEntry e{};
        e.pid = r.U32();
        e.program = r.Str8();
        r.Str8();
        if (r.Ok())
            out.push_back(e);
    }
    for (ClientEntry& e : out)
        e.startTicks = r.U64();
    return out;
}

std::string Hex(uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

// How long `start` waits for a program to join its device or end.
constexpr int kJoinTimeoutMs = 30000;

// What a program wrote to its log from an offset on, without the last newline.
std::string LogFrom(const std::string& path, uintmax_t offset) {
    std::ifstream in(path, std::ios::binary);
    // Seeking to the size recorded before the program started shows only what this run wrote;
    // every trailing newline is removed, not just one.
    in.seekg(std::streamoff(offset));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

}  // namespace

// Checks the name, starts the program in its own session with its output appended to its log, then
// waits on a pipe until the program joins the device, ends, or runs past kJoinTimeoutMs.
int CmdStart(Context& ctx) {
    std::string program = ctx.TakeArg("program name");
    ctx.RequireDevice();
    std::string self = SelfPath();
    std::filesystem::path binDir = std::filesystem::path(self).parent_path();
    // Only the device's own programs: the tests, tools and benchmarks beside them are not.
    if (!proto::IsDeviceProgram(program) || program.find('/') != std::string::npos) {
        throw Failure("unknown program '" + program +
                      "' (the device runs peoplebook, callwarden, ringrules, "
                      "zonefinder, today and the tests' tp_ programs)");
    }
    // Names with a slash were refused above, so this path stays in the directory this command runs
    // from.
    std::string path = (binDir / program).string();
    struct stat st {};
    // The file must exist, be a regular file and be executable by this user.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0) {
        throw Failure("unknown program '" + program + "' (not in " + binDir.string() + ")");
    }
    // A program starts the device's server when none runs: the user hears of it.
    bool serverRan = false;
    {
        DeviceClient probe;
        // Both a connection and a refusal that gives a reason mean a server answered.
        serverRan = probe.Connect(ctx.deviceDir) || !probe.Refusal().empty();
    }
    std::string log = ctx.deviceDir + "/run/" + program + ".log";
    std::error_code ignored;
    // The log's size is taken before the start, so a failure can show only this run's lines.
    const uintmax_t logStart = std::filesystem::exists(log) ? std::filesystem::file_size(log, ignored) : 0;
    int joined[2];
    // Both ends close on exec; the child clears the flag on the write end alone, so the program
    // inherits just that end.
    if (::pipe2(joined, O_CLOEXEC) != 0)
        throw Failure("cannot make a pipe");
    pid_t pid = ::fork();
    if (pid < 0)
        throw Failure("cannot fork");
    // The child gets its own session; its environment carries the device directory, this command's
    // path and the pipe's descriptor number; /dev/null becomes its input and the log takes its
    // output and errors.
    if (pid == 0) {
        ::setsid();
        ::setenv("HANDSET_DEVICE", ctx.deviceDir.c_str(), 1);
        ::setenv("HANDSET_BIN", self.c_str(), 1);
        ::setenv(proto::kJoinedFdVariable, std::to_string(joined[1]).c_str(), 1);
        ::fcntl(joined[1], F_SETFD, 0);
        int null = ::open("/dev/null", O_RDONLY);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (null >= 0)
            ::dup2(null, 0);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // Every other descriptor up to 1023 is closed, so the program keeps nothing of this
        // command's open.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != joined[1])
                ::close(fd);
        }
        std::vector<char*> argv;
        // The program's path is its argv[0], followed by the arguments left on the command line.
        argv.push_back(const_cast<char*>(path.c_str()));
        for (std::string& a : ctx.args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(joined[1]);
    // One byte once the program has joined its device; the end of the pipe, without it, once it has ended
    // (or given up before joining).
    pollfd told{joined[0], POLLIN, 0};
    int ready;
    // A poll cut short by a signal is retried, each time with the full timeout again.
    while ((ready = ::poll(&told, 1, kJoinTimeoutMs)) < 0 && errno == EINTR) {
    }
    char byte = 0;
    // n is 1 once the byte came, 0 at end of file (the program ended, or closed the pipe, without
    // writing it), and -1 after a timeout.
    ssize_t n = ready > 0 ? ::read(joined[0], &byte, 1) : -1;
    ::close(joined[0]);
    // On a timeout the program is left running.
    if (ready == 0) {
        throw Failure(program + " (pid " + std::to_string(pid) + ") has not joined the device within " +
                      std::to_string(kJoinTimeoutMs / 1000) + " s; it runs on");
    }
    if (n == 1) {
        std::printf("%d joined the device%s\n", int(pid),
                    serverRan ? "" : " (its server was stopped: the program started it)");
        return 0;
    }
    int status = 0;
    // The child is reaped so that its end can be reported: exit(1) reads "with status 1", a kill
    // by SIGSEGV reads "by signal 11".
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::string said = LogFrom(log, logStart);
    std::string how = WIFEXITED(status) ? "with status " + std::to_string(WEXITSTATUS(status))
                                        : "by signal " + std::to_string(WTERMSIG(status));
    throw Failure(program + " (pid " + std::to_string(pid) + ") ended " + how +
                  " before it joined the device" + (said.empty() ? "" : ":\n" + said));
}

// Sends SIGTERM to each listed process of the program and waits for them to leave the server's
// list. It then sends SIGKILL to those still listed and waits again, and fails if any is still
// listed after that.
int CmdStop(Context& ctx) {
    std::string program = ctx.TakeArg("program name");
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    std::vector<ProcessHandle> targets;
    for (const ClientEntry& e : ListClients(c)) {
        // Never 0 or below (a process group, or every process), nor init, nor this command.
        auto pid = pid_t(e.pid);
        // Only clients of the named program count, and each handle checks the start time as it is
        // made, so a pid taken over by another process is not signalled.
        if (e.program == program && pid > 1 && pid != ::getpid())
            targets.emplace_back(e.pid, e.startTicks);
    }
    if (targets.empty())
        throw Failure(program + " is not running");
    // Asks the server afresh on every call, and both pid and start time must match, so a new
    // process on a reused pid is not taken for the target.
    auto connected = [&](const ProcessHandle& p) {
        for (const ClientEntry& e : ListClients(c)) {
            if (p.Is(e.pid, e.startTicks))
                return true;
        }
        return false;
    };
    auto anyConnected = [&] {
        for (const ProcessHandle& p : targets) {
            if (connected(p))
                return true;
        }
        return false;
    };
    // At most 100 checks 50 ms apart, about 5 s plus the time the checks take, ending as soon as
    // no target is listed.
    auto waitGone = [&] {
        for (int i = 0; i < 100 && anyConnected(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    for (ProcessHandle& p : targets)
        p.Signal(SIGTERM);
    waitGone();
    // A program that ignores SIGTERM gets SIGKILL; one that has left the device, or has gone, gets nothing.
    for (ProcessHandle& p : targets) {
        // Because of the && order, a process that has already gone is not looked up again.
        if (!p.Exited() && connected(p))
            p.Signal(SIGKILL);
    }
    waitGone();
    for (const ProcessHandle& p : targets) {
        if (connected(p)) {
            throw Failure(program + " (pid " + std::to_string(p.Pid()) + ") is still connected" +
                          (p.Exited() ? ": its process has gone, another keeps its connection open" : ""));
        }
    }
    std::printf("stopped %s\n", program.c_str());
    return 0;
}

// Prints one line per window with its handle, pid, class, title, visibility, topmost flag and
// rectangle, and marks the foreground and focus windows in the last two columns.
int CmdWindows(Context& ctx) {
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    struct Line {
        uint64_t hwnd;
        std::string text;
    };
    std::vector<Line> lines;
    uint64_t foreground = 0;
    uint64_t focus = 0;
    // In pages, each of bounded size, until the server's total is reached (a server without pages gives
    // no total: its one answer is the whole list).
    for (;;) {
        proto::Writer from;
        // A page starts at the number of windows read so far: after a first page of 100, the next
        // asks from 100.
        from.U32(uint32_t(lines.size()));
        proto::Reader r = c.Call(proto::MsgType::kListWindows, from);
        uint32_t count = r.U32();
        for (uint32_t i = 0; i < count && r.Ok(); ++i) {
            uint64_t hwnd = r.U64();
            std::string cls = r.Str8();
            std::string title = r.Str8();
            int visible = r.U8();
            int topmost = r.U8();
            // Each entry also carries two numbers that this command skips.
            int x = r.I32(), y = r.I32(), cx = r.I32(), cy = r.I32();
            uint32_t pid = r.U32();
            r.U64();
            r.U64();
            // An entry cut short ends the page, and the entries before it are kept.
            if (!r.Ok())
                break;
            char buf[64];
            std::snprintf(buf, sizeof buf, "\t%d\t%d\t%d,%d %dx%d", visible, topmost, x, y, cx, cy);
            lines.push_back({hwnd, Hex(hwnd) + "\t" + std::to_string(pid) + "\t" + cls + "\t" + title + buf});
        }
        // The two marks come after the list: from a server without them both read as 0.
        foreground = r.U64();
        focus = r.U64();
        if (!r.Ok())
            foreground = focus = 0;
        uint32_t total = r.U32();
        // Stops when no total came, when a page was empty, or once every window is in; with a
        // total of 250 in pages of 100, that takes three calls. The foreground and focus marks
        // kept are those of the last page.
        if (!r.Ok() || count == 0 || lines.size() >= total)
            break;
    }
    std::printf("HWND\tPID\tCLASS\tTITLE\tVISIBLE\tTOPMOST\tRECT\tFOREGROUND\tFOCUS\n");
    for (const Line& l : lines) {
        std::printf("%s\t%d\t%d\n", l.text.c_str(), l.hwnd == foreground ? 1 : 0, l.hwnd == focus ? 1 : 0);
    }
    return 0;
}

// Waits for a window matching the given class and title and prints its handle. One deadline, 10 s
// by default and 0 to 3600000 ms, covers both connecting and searching.
int CmdWaitWindow(Context& ctx) {
    auto cls = ctx.TakeOption("--class");
    auto title = ctx.TakeOption("--title");
    int64_t timeout = 10000;
    if (auto t = ctx.TakeOption("--timeout"))
        timeout = ParseInt(*t, "timeout", 0, 3600000);
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    // A program just started may still be starting the server itself.
    DeviceClient c;
    while (!c.Connect(ctx.deviceDir)) {
        // A refusal with a reason means a server answered and said no, and waiting would not
        // change that.
        if (!c.Refusal().empty())
            throw Failure(c.Refusal() + " (" + ctx.deviceDir + ")");
        if (std::chrono::steady_clock::now() >= deadline) {
            throw Failure("no server running on " + ctx.deviceDir + " (try: handset server start)");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    proto::Writer w;
    // Each filter is sent as a presence flag plus a string, so a missing filter differs from an
    // empty one; the request is built once and sent on each try.
    w.U8(cls.has_value()).Str8(cls.value_or("")).U8(title.has_value()).Str8(title.value_or(""));
    for (;;) {
        // A handle of 0 means no match yet; even with --timeout 0, one search is made before
        // giving up.
        uint64_t hwnd = c.Call(proto::MsgType::kFindWindow, w).U64();
        if (hwnd) {
            std::printf("%s\n", Hex(hwnd).c_str());
            return 0;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    throw Failure("no such window within " + std::to_string(timeout) + " ms");
}

}  // namespace handset
