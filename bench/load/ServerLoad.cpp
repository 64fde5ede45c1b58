// bench_server_load: the device server under hostile load, timed as whole runs. For each load a fresh
// server runs in a child process (descriptor limit 4096, or the usual default of 1024 where a load is
// to reach it); the tool reports the server's peak memory (VmHWM), its CPU over the load, and the
// latency of `handset windows` run meanwhile. With --rounds it reports instead what the server keeps after
// rounds of greeted clients that leave unfinished frames behind: its resident memory (VmRSS) once each
// round's clients have gone, and its peak (VmHWM).
//   bench_server_load [--handset PATH] [--seconds N]
//   bench_server_load --rounds [N]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DeviceConfig.h"
#include "Server.h"
#include "protocol/Protocol.h"
#include "support/TempDir.h"

// The environment handed to posix_spawn in HandsetWindowsMs.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One load: its label for the table, the descriptor limit the server runs under, and the function
// that opens its connections.
struct Load {
    const char* name;
    rlim_t serverDescriptors;
    // Opens the load's connections; the thread it may return runs until stop is set.
    std::function<std::thread(const std::string& dir, std::vector<int>& fds, std::atomic<bool>& stop)> start;
};

// Returns a connected socket or -1. The 2 s send timeout stops a blocking send from hanging when
// the server stops reading.
int Connect(const std::string& dir) {
    std::string path = proto::SocketPath(dir);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval wait{2, 0};
    if (fd >= 0)
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Sends kHello with sequence number 1 and waits for any one frame back; its type and content are
// not checked. The 2 s receive timeout stays set on the socket, so later reads on it also give up
// after 2 s.
bool Hello(int fd) {
    proto::Writer w;
    w.U32(uint32_t(::getpid())).Str8("load").Str8("");
    proto::FrameHeader h{};
    std::vector<uint8_t> reply;
    timeval wait{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return proto::WriteFrame(fd, proto::MsgType::kHello, 1, w.Data()) && proto::ReadFrame(fd, h, reply);
}

// Lifts this process's soft descriptor limit to 8192 or the hard limit, whichever is lower, so the
// tool can hold 1100 client sockets beside its own; failures are ignored.
void RaiseDescriptorLimit() {
    rlimit r{};
    ::getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = std::min<rlim_t>(r.rlim_max, 8192);
    ::setrlimit(RLIMIT_NOFILE, &r);
}

// The child sets its own limit, capped by the hard limit, before the server opens, so the server
// alone is held to it. The child runs the server until it is killed and never returns here.
pid_t StartServer(const std::string& dir, rlim_t descriptors) {
    pid_t pid = ::fork();
    if (pid == 0) {
        rlimit r{};
        ::getrlimit(RLIMIT_NOFILE, &r);
        r.rlim_cur = std::min<rlim_t>(r.rlim_max, descriptors);
        ::setrlimit(RLIMIT_NOFILE, &r);
        hs::server::Server server;
        if (!server.Open(dir)) {
            std::fprintf(stderr, "server: %s\n", server.Error().c_str());
            ::_exit(1);
        }
        server.Run();
        ::_exit(0);
    }
    // Polls up to 500 × 10 ms = 5 s for the socket file; the pid is returned even if the file
    // never appears.
    std::string socket = proto::SocketPath(dir);
    for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pid;
}

// Returns the value of the first /proc status line starting with key (e.g. "VmRSS:"), in kB, or -1
// when there is none.
long ProcStatusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
    }
    return -1;
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold spaces or ')', so parsing starts after the
    // last ')' and the space that follows it.
    size_t paren = all.rfind(')');
    if (paren == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    std::string f;
    // Splits on single spaces; the final field ends with a newline rather than a space and is not
    // kept, which the two fields read here do not need.
    for (char c : all.substr(paren + 2)) {
        if (c == ' ') {
            fields.push_back(f);
            f.clear();
        } else {
            f += c;
        }
    }
    // Fields from the state on: utime and stime are the 12th and 13th.
    if (fields.size() < 13)
        return 0;
    // utime + stime in clock ticks, divided by ticks per second; 0 when the file cannot be read or
    // parsed.
    return double(std::stoll(fields[11]) + std::stoll(fields[12])) / double(::sysconf(_SC_CLK_TCK));
}

// `handset --device DIR windows`, timed; a negative time when it fails or takes over 10 s.
double HandsetWindowsMs(const std::string& handset, const std::string& dir) {
    // posix_spawn takes non-const char*, so the strings are kept in args for as long as the spawn
    // needs them.
    std::vector<std::string> args{handset, "--device", dir, "windows"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to /dev/null so the listing does not mix with the table.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the figure covers a whole new client: process start,
    // connect, request and exit.
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, handset.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        return -1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Polls every 200 µs rather than blocking, so a hung child can be killed at 10 s and reaped.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - start > std::chrono::seconds(10)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // A nonzero exit or a death by signal also counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// Opens up to count connections, greeted if hello is set, and adds each to fds for the caller to
// close. The first connect or hello that fails ends the loop, so fds may hold fewer.
void IdleConnections(const std::string& dir, std::vector<int>& fds, bool hello, int count) {
    for (int i = 0; i < count; ++i) {
        int fd = Connect(dir);
        if (fd < 0)
            break;
        if (hello && !Hello(fd)) {
            ::close(fd);
            break;
        }
        fds.push_back(fd);
    }
}

// Each client starts a frame of the largest size and keeps sending it without ever finishing.
std::thread UnfinishedFrames(const std::string& dir, std::vector<int>& fds, bool hello, int count,
                             std::atomic<bool>& stop) {
    // The header is sent while the socket still blocks; then the socket is made non-blocking for
    // the body.
    std::vector<int> mine;
    for (int i = 0; i < count; ++i) {
        int fd = Connect(dir);
        if (fd < 0)
            break;
        if (hello)
            Hello(fd);
        // The header announces a kMaxFrame-byte kJournal frame. The Hello result is not checked,
        // so a client the server did not answer still sends.
        proto::FrameHeader h{proto::kMaxFrame, uint16_t(proto::MsgType::kJournal), 0, 9};
        ::send(fd, &h, sizeof h, MSG_NOSIGNAL);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        fds.push_back(fd);
        mine.push_back(fd);
    }
    // The thread copies the descriptor list but holds stop by reference, so stop must outlive it;
    // Run joins the thread before returning.
    return std::thread([mine, &stop] {
        std::vector<size_t> sent(mine.size(), 0);
        std::vector<uint8_t> chunk(65536, 'x');
        // One byte short of the announced size, so no frame is ever completed.
        const size_t most = proto::kMaxFrame - 1;
        while (!stop) {
            bool any = false;
            for (size_t i = 0; i < mine.size(); ++i) {
                if (sent[i] >= most)
                    continue;
                // Each send is non-blocking and sends at most 64 KiB; the last one is cut to the
                // most − sent bytes that remain.
                ssize_t n = ::send(mine[i], chunk.data(), std::min(chunk.size(), most - sent[i]),
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    sent[i] += size_t(n);
                    any = true;
                } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    sent[i] = most;  // dropped by the server
                }
            }
            // When no socket made progress, the loop sleeps 1 ms instead of spinning.
            if (!any)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

// One kListWindows round trip on a connection that has said hello, in ms; negative on failure.
double ListWindowsMs(int fd, uint32_t seq) {
    // Frames with other sequence numbers are skipped; each read is bounded by the receive timeout
    // that Hello set.
    auto start = Clock::now();
    proto::FrameHeader h{};
    std::vector<uint8_t> reply;
    if (!proto::WriteFrame(fd, proto::MsgType::kListWindows, seq, {}))
        return -1;
    do {
        if (!proto::ReadFrame(fd, h, reply))
            return -1;
    } while (h.seq != seq);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Run's results: the server's peak in kB, its CPU as a percentage of one core, the median and
// worst times of handset windows and of list requests, the failures, and the load's connections
// made and still open at the end.
struct Figures {
    long peakKb = 0;
    double cpuPercent = 0;
    double medianMs = 0, worstMs = 0;
    double listMedianMs = 0, listWorstMs = 0;
    int failed = 0;
    size_t connectionsOpened = 0;
    size_t connectionsOpenAtEnd = 0;
};

// Counts the sockets the server still holds: a non-blocking peek that would block means an open
// connection with nothing to read. End of file, unread data and other errors are not counted.
size_t StillOpen(const std::vector<int>& fds) {
    size_t open = 0;
    for (int fd : fds) {
        char c;
        ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        open += n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return open;
}

// Each load gets its own directory with a default configuration and a fresh server, which is
// killed at the end, so loads do not affect each other.
Figures Run(const Load& load, const std::string& handset, double seconds) {
    std::string dir = testsupport::MakeTempDir("hs-load");
    hs::server::DeviceConfig config;
    config.Save(hs::server::DeviceConfig::PathIn(dir));
    pid_t server = StartServer(dir, load.serverDescriptors);
    std::vector<int> fds;
    std::atomic<bool> stop{false};
    // CPU is sampled before the load starts, so opening its connections counts toward the CPU
    // figure.
    double cpuBefore = CpuSeconds(server);
    auto start = Clock::now();
    std::thread sender = load.start(dir, fds, stop);
    Figures f;
    // start opens its connections before it returns, so this counts them; the thread it may return
    // only sends.
    f.connectionsOpened = fds.size();
    std::vector<double> times, lists;
    // The steady connection is opened after the load, so it shows whether a greeted client still
    // gets answers while the load holds the server.
    int steady = Connect(dir);
    bool steadyOk = steady >= 0 && Hello(steady);
    // Hello used 1, so requests start at 2.
    uint32_t seq = 2;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        double ms = HandsetWindowsMs(handset, dir);
        if (ms < 0)
            ++f.failed;
        else
            times.push_back(ms);
        // Up to 10 list round trips per pass. After the first failure the steady connection is not
        // used again, and only the handset runs go on.
        for (int i = 0; i < 10 && steadyOk; ++i) {
            double list = ListWindowsMs(steady, seq++);
            steadyOk = list >= 0;
            if (steadyOk)
                lists.push_back(list);
            else
                ++f.failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (steady >= 0)
        ::close(steady);
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // CPU as a percentage of one core: e.g. 0.5 s of CPU over a 5 s run gives 10.
    f.cpuPercent = 100.0 * (CpuSeconds(server) - cpuBefore) / elapsed;
    f.peakKb = ProcStatusKb(server, "VmHWM:");
    // Sampled before stop is set, while the sender still runs.
    f.connectionsOpenAtEnd = StillOpen(fds);
    stop = true;
    if (sender.joinable())
        sender.join();
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        // The middle element after sorting; for an even count it is the upper of the two middle
        // values, e.g. index 3 of 6.
        f.medianMs = times[times.size() / 2];
        f.worstMs = times.back();
    }
    std::sort(lists.begin(), lists.end());
    if (!lists.empty()) {
        f.listMedianMs = lists[lists.size() / 2];
        f.listWorstMs = lists.back();
    }
    for (int fd : fds)
        ::close(fd);
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    std::filesystem::remove_all(dir);
    return f;
}

// Whether the server lists no client but the one asking.
bool OnlyOneClient(const std::string& dir) {
    // Opens its own greeted connection and asks for kStatus; the result is true only when the
    // second U32 of the reply is 1, counting the asking client itself.
    int fd = Connect(dir);
    if (fd < 0 || !Hello(fd)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    proto::FrameHeader h{};
    std::vector<uint8_t> reply;
    bool one = proto::WriteFrame(fd, proto::MsgType::kStatus, 2, {}) && proto::ReadFrame(fd, h, reply);
    proto::Reader r(reply);
    // The first U32 is skipped.
    r.U32();
    one = one && r.U32() == 1;
    ::close(fd);
    return one;
}

// Each round: 300 clients in 6 processes (one process may hold only so many) say hello, start a 16 MiB
// frame and send 2 MiB of it, then their processes end.
int Rounds(int rounds) {
    constexpr int kProcesses = 6, kEach = 50;
    // 2u << 20 = 2,097,152 bytes, that is 32 chunks of 64 KiB per client.
    constexpr size_t kSent = 2u << 20;
    std::string dir = testsupport::MakeTempDir("hs-rounds");
    hs::server::DeviceConfig config;
    config.Save(hs::server::DeviceConfig::PathIn(dir));
    // The idle figure is read before any round, as a baseline.
    pid_t server = StartServer(dir, 4096);
    std::printf("server idle: resident %.1f MB\n", ProcStatusKb(server, "VmRSS:") / 1024.0);
    for (int round = 1; round <= rounds; ++round) {
        std::vector<pid_t> workers;
        for (int p = 0; p < kProcesses; ++p) {
            pid_t pid = ::fork();
            // Each worker greets its clients, announces a kMaxFrame kJournal frame on each and
            // sends 2 MiB of body with blocking sends. _exit then closes every socket, leaving the
            // server with frames that never complete.
            if (pid == 0) {
                std::vector<int> fds;
                for (int i = 0; i < kEach; ++i) {
                    int fd = Connect(dir);
                    // A failed connect or hello ends this worker's clients early; the ones already
                    // open still send.
                    if (fd < 0 || !Hello(fd))
                        break;
                    proto::FrameHeader h{proto::kMaxFrame, uint16_t(proto::MsgType::kJournal), 0, 9};
                    ::send(fd, &h, sizeof h, MSG_NOSIGNAL);
                    fds.push_back(fd);
                }
                std::vector<uint8_t> chunk(65536, 'x');
                // The chunks go round-robin, one 64 KiB chunk to each client per pass; a send that
                // blocks for more than 2 s gives up on that chunk.
                for (size_t sent = 0; sent < kSent; sent += chunk.size()) {
                    for (int fd : fds)
                        ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                }
                ::_exit(0);
            }
            workers.push_back(pid);
        }
        for (pid_t pid : workers)
            ::waitpid(pid, nullptr, 0);
        // Waits up to 1000 × 10 ms = 10 s for the server to drop the departed clients before
        // memory is read; the figures print even if it never does.
        for (int i = 0; i < 1000 && !OnlyOneClient(dir); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::printf("after round %d (%d clients gone): resident %.1f MB, peak %.1f MB\n", round,
                    kProcesses * kEach, ProcStatusKb(server, "VmRSS:") / 1024.0,
                    ProcStatusKb(server, "VmHWM:") / 1024.0);
        // Flushed so each round's line appears as it ends even when stdout is a pipe.
        std::fflush(stdout);
    }
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string handset = std::string(HANDSET_BIN_DIR) + "/handset";
    double seconds = 5;
    // Options are read as pairs from argv[1]; an unknown name is skipped along with its value, and
    // --seconds accepts fractions.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--handset") == 0)
            handset = argv[i + 1];
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
    }
    // Raised before any fork, so the server children inherit the higher limit before lowering
    // their own.
    RaiseDescriptorLimit();
    ::signal(SIGPIPE, SIG_IGN);
    // --rounds must come first; its count defaults to 8 and is at least 1, and the other options
    // are then ignored.
    if (argc >= 2 && std::strcmp(argv[1], "--rounds") == 0)
        return Rounds(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 8);
    // The load run at limit 1024 opens 1100 connections, more than its limit allows; every other
    // load runs at 4096.
    std::vector<Load> loads = {
        {"no load", 4096,
         [](const std::string&, std::vector<int>&, std::atomic<bool>&) { return std::thread(); }},
        {"1000 idle connections, no hello", 4096,
         [](const std::string& dir, std::vector<int>& fds, std::atomic<bool>&) {
             IdleConnections(dir, fds, false, 1000);
             return std::thread();
         }},
        {"1100 idle connections, no hello, limit 1024", 1024,
         [](const std::string& dir, std::vector<int>& fds, std::atomic<bool>&) {
             IdleConnections(dir, fds, false, 1100);
             return std::thread();
         }},
        {"1000 idle connections after hello", 4096,
         [](const std::string& dir, std::vector<int>& fds, std::atomic<bool>&) {
             IdleConnections(dir, fds, true, 1000);
             return std::thread();
         }},
        {"100 unfinished 16 MiB frames, no hello", 4096,
         [](const std::string& dir, std::vector<int>& fds, std::atomic<bool>& stop) {
             return UnfinishedFrames(dir, fds, false, 100, stop);
         }},
        {"100 unfinished 16 MiB frames after hello", 4096,
         [](const std::string& dir, std::vector<int>& fds, std::atomic<bool>& stop) {
             return UnfinishedFrames(dir, fds, true, 100, stop);
         }},
    };
    // windows: `handset windows` as a whole (a new process and connection); list: one request on a
    // connection opened before the load.
    std::printf("%-42s %8s %6s %12s %12s %10s %10s %6s %10s\n", "load", "peak MB", "CPU %", "windows med",
                "windows max", "list med", "list max", "failed", "open/made");
    // Each load runs to completion before the next starts, and its line is flushed at once.
    for (const Load& load : loads) {
        Figures f = Run(load, handset, seconds);
        std::printf("%-42s %8.1f %6.1f %9.1f ms %9.1f ms %7.2f ms %7.2f ms %6d %5zu/%zu\n", load.name,
                    f.peakKb / 1024.0, f.cpuPercent, f.medianMs, f.worstMs, f.listMedianMs, f.listWorstMs,
                    f.failed, f.connectionsOpenAtEnd, f.connectionsOpened);
        std::fflush(stdout);
    }
    return 0;
}
