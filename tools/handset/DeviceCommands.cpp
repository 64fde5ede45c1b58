// init and server: making a device and running its server.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Command.h"
#include "DeviceClient.h"
#include "DeviceConfig.h"
#include "Server.h"
#include "protocol/DeviceFiles.h"

namespace handset {

namespace {

// What `init` leaves in a device it made: the only kind of directory `init --force` empties.
const char kMadeByInit[] = ".handset-device";

// Devices made before the marker are known by the whole layout init gives them.
bool MadeByInit(const std::string& dir) {
    // The marker file alone is enough.
    if (::access((dir + "/" + kMadeByInit).c_str(), F_OK) == 0)
        return true;
    // All four must exist and be directories; if any one is missing, the directory does not count
    // as made by init.
    for (const char* sub : {"/windows", "/My Documents", "/camera", "/run"}) {
        struct stat st {};
        if (::stat((dir + sub).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

// Set only while RunServer runs, so that the signal handler can reach the server.
hs::server::Server* g_server = nullptr;

void OnStopSignal(int) {
    if (g_server)
        g_server->Stop();
}

// EEXIST is accepted, and chmod then applies the full mode, because mkdir's mode is narrowed by
// the umask and an existing directory keeps its old mode.
void MakeDir(const std::string& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
        throw Failure("cannot create " + path + ": " + std::strerror(errno));
    }
    ::chmod(path.c_str(), mode);
}

// True when a connection succeeds or is refused with a reason; both mean a server is listening.
bool ServerAnswers(const std::string& deviceDir) {
    DeviceClient c;
    // A server that turns this connection away runs all the same.
    return c.Connect(deviceDir) || !c.Refusal().empty();
}

// Closes every descriptor from 3 up to the limit except keep. The limit is 65536 when sysconf
// fails (returns -1) or reports more.
void CloseInheritedFiles(int keep) {
    long max = ::sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536)
        max = 65536;
    for (int fd = 3; fd < max; ++fd) {
        if (fd != keep)
            ::close(fd);
    }
}

// Stdio of a detached server goes to run/server.log so that nothing holds the caller's terminal or pipes.
void DetachStdio(const std::string& logPath) {
    // stdin goes to /dev/null and stdout and stderr to the log; if either open fails, the affected
    // streams stay as they were.
    int null = ::open("/dev/null", O_RDONLY);
    int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (null >= 0)
        ::dup2(null, 0);
    if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
    }
    // A descriptor that landed on 0, 1 or 2 is now in use as that stream, so only higher ones are
    // closed.
    if (null > 2)
        ::close(null);
    if (log > 2)
        ::close(log);
}

// The handlers are installed before Run so that SIGTERM and SIGINT stop the server. g_server is
// cleared once Run returns; the handlers themselves stay installed.
int RunServer(hs::server::Server& server) {
    g_server = &server;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    server.Run();
    g_server = nullptr;
    return 0;
}

// Double fork: the first child starts a new session, forks the daemon and exits at once, so the
// caller's waitpid returns quickly and the daemon is not the caller's child. The daemon reports
// "ok" or Open's error through the pipe.
int ServerStart(Context& ctx) {
    ctx.RequireDevice();
    if (ServerAnswers(ctx.deviceDir)) {
        std::printf("server already running on %s\n", ctx.deviceDir.c_str());
        return 0;
    }
    // O_CLOEXEC keeps the pipe ends from passing through exec; the parent reads until every write
    // end has closed.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw Failure("cannot make a pipe");
    pid_t child = ::fork();
    if (child < 0)
        throw Failure("cannot fork");
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        pid_t daemon = ::fork();
        // If the second fork fails, the first child exits with 1 without writing, and the parent
        // sees an empty message.
        if (daemon != 0)
            ::_exit(daemon < 0 ? 1 : 0);
        // report[1] survives the sweep because the daemon still has to write to it.
        CloseInheritedFiles(report[1]);
        // The log lives in the run directory that init creates.
        DetachStdio(ctx.deviceDir + "/run/server.log");
        int rc = 1;
        {
            hs::server::Server server;
            // The result of Open is written once, before Run; closing report[1] straight after
            // gives the parent end of file while the server keeps running.
            std::string message = server.Open(ctx.deviceDir) ? "ok" : server.Error();
            [[maybe_unused]] ssize_t n = ::write(report[1], message.data(), message.size());
            ::close(report[1]);
            // Only "ok" runs the server; otherwise rc stays 1. The inner block destroys the server
            // before _exit, which skips atexit handlers and stdio flushing.
            if (message == "ok")
                rc = RunServer(server);
        }
        ::_exit(rc);
    }
    ::close(report[1]);
    // Reaps the short-lived first child; its exit status is not examined.
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string message;
    char buf[512];
    ssize_t n;
    // Reads until end of file, which comes once the daemon has closed its write end, because the
    // parent closed its own copy above.
    while ((n = ::read(report[0], buf, sizeof buf)) > 0)
        message.append(buf, size_t(n));
    ::close(report[0]);
    // An empty message means nothing was written, for example when the second fork failed.
    if (message != "ok")
        throw Failure(message.empty() ? "the server did not start" : message);
    // The first field of the kStatus reply is the server's pid.
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    proto::Reader r = c.Call(proto::MsgType::kStatus);
    std::printf("server started on %s (pid %u)\n", ctx.deviceDir.c_str(), r.U32());
    return 0;
}

int ServerStop(Context& ctx) {
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    c.Call(proto::MsgType::kShutdown);
    // Waits up to 10 s for the server to close the connection after kShutdown.
    c.WaitForClose(10000);
    // The socket goes last, once the server has cleaned up.
    std::string socket = proto::SocketPath(ctx.deviceDir);
    // Then waits up to 200 × 25 ms = 5 s for the socket file to disappear. "server stopped" is
    // printed even if the file is still there.
    for (int i = 0; i < 200 && ::access(socket.c_str(), F_OK) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::printf("server stopped\n");
    return 0;
}

int ServerStatus(Context& ctx) {
    ctx.RequireDevice();
    DeviceClient c;
    if (!c.Connect(ctx.deviceDir)) {
        if (!c.Refusal().empty())
            std::printf("server running on %s, but %s\n", ctx.deviceDir.c_str(), c.Refusal().c_str());
        else
            std::printf("server not running on %s\n", ctx.deviceDir.c_str());
        // Exit code 1 means not reachable, including when the server refused the connection.
        return 1;
    }
    proto::Reader r = c.Call(proto::MsgType::kStatus);
    uint32_t pid = r.U32();
    uint32_t clients = r.U32();
    uint32_t windows = r.U32();
    std::string dir = r.Str8();
    // This command is one of the clients; it does not count itself.
    std::printf("server running on %s: pid %u, %u clients, %u windows\n", dir.c_str(), pid,
                clients > 0 ? clients - 1 : 0, windows);
    return 0;
}

// Runs the server in this process without forking; the flush makes the startup line appear before
// Run blocks, even when stdout is a pipe.
int ServerRunForeground(Context& ctx) {
    ctx.RequireDevice();
    hs::server::Server server;
    if (!server.Open(ctx.deviceDir))
        throw Failure(server.Error());
    std::printf("server running on %s (pid %d)\n", ctx.deviceDir.c_str(), int(::getpid()));
    std::fflush(stdout);
    return RunServer(server);
}

}  // namespace

int CmdInit(Context& ctx) {
    // icon 0 means "choose from the display size" below.
    uint32_t width = 240, height = 320, depth = 16, icon = 0;
    if (auto display = ctx.TakeOption("--display")) {
        // Either 'x' or 'X' separates the parts: "480x640" gives width 480 and height 640.
        size_t x = display->find_first_of("xX");
        if (x == std::string::npos)
            throw UsageError("--display wants WxH, as in 480x640");
        width = uint32_t(ParseInt(display->substr(0, x), "display width", 16, 4096));
        height = uint32_t(ParseInt(display->substr(x + 1), "display height", 16, 4096));
    }
    if (auto d = ctx.TakeOption("--depth")) {
        depth = uint32_t(ParseInt(*d, "depth", 16, 32));
        // ParseInt only bounds depth to 16..32; this check narrows it to exactly 16, 24 or 32.
        if (depth != 16 && depth != 24 && depth != 32)
            throw UsageError("--depth is 16, 24 or 32");
    }
    if (auto i = ctx.TakeOption("--icon")) {
        icon = uint32_t(ParseInt(*i, "icon size", 32, 64));
        if (icon != 32 && icon != 64)
            throw UsageError("--icon is 32 or 64");
    }
    std::optional<std::string> ownNumber = ctx.TakeOption("--own-number");
    if (ownNumber && (ownNumber->empty() || ownNumber->size() > 63 ||
                      ownNumber->find_first_not_of("+0123456789 -()") != std::string::npos))
        throw UsageError(
            "--own-number is a phone number of up to 63 characters: digits, '+', spaces, '-', '(' and ')'");
    bool force = ctx.TakeFlag("--force");
    // Every option and flag is taken before this, so any leftover argument is rejected.
    ctx.ExpectNoMoreArgs();
    // For example, 480x640 has a smaller side of 480 and gets 64, while the default 240x320 gets
    // 32.
    if (icon == 0)
        icon = std::min(width, height) >= 480 ? 64 : 32;

    std::string conf = hs::server::DeviceConfig::PathIn(ctx.deviceDir);
    std::string marker = ctx.deviceDir + "/" + kMadeByInit;
    // A device is recognized by its device.conf; without --force an existing device is never
    // touched.
    bool exists = ::access(conf.c_str(), F_OK) == 0;
    if (exists && !force)
        throw Failure("a device exists at " + ctx.deviceDir + " (use --force to reset it)");
    // Only a directory that has the marker or the full init layout is ever emptied.
    if (exists && !MadeByInit(ctx.deviceDir)) {
        throw Failure(ctx.deviceDir + " holds a device.conf but was not made by handset init (no " +
                      kMadeByInit + "); --force resets only devices it made, so nothing was removed");
    }
    // Checked before anything is removed, so a running server keeps its files.
    if (exists && ServerAnswers(ctx.deviceDir)) {
        throw Failure("the device's server is running (handset server stop first)");
    }
    if (exists) {
        // Reset: everything the device held goes; only a directory this command made is ever emptied.
        std::error_code ec;
        // Removes each entry but keeps the directory itself; removal errors are collected in ec
        // and not reported.
        for (const auto& entry : std::filesystem::directory_iterator(ctx.deviceDir, ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
    } else if (::access(ctx.deviceDir.c_str(), F_OK) == 0) {
        std::error_code ec;
        // An existing directory that is not a device is used only if it is empty.
        if (!std::filesystem::is_empty(ctx.deviceDir, ec)) {
            throw Failure(ctx.deviceDir + " exists and is not a device; choose an empty or new directory");
        }
    }
    std::error_code ec;
    // Creates any missing parent directories; its error is ignored here because MakeDir reports
    // any failure that follows.
    std::filesystem::create_directories(ctx.deviceDir, ec);
    // Sets 0700 even on a directory that already existed.
    MakeDir(ctx.deviceDir, 0700);
    MakeDir(ctx.deviceDir + "/windows", 0700);
    MakeDir(ctx.deviceDir + "/My Documents", 0700);
    MakeDir(ctx.deviceDir + "/camera", 0700);
    MakeDir(proto::RunDir(ctx.deviceDir), 0700);
    hs::server::DeviceConfig config;
    config.width = width;
    config.height = height;
    config.depth = depth;
    config.iconSize = icon;
    if (ownNumber)
        config.ownNumber = *ownNumber;
    if (!config.Save(conf))
        throw Failure("cannot write " + conf);
    // The marker is what later lets init --force recognize and reset this directory.
    if (!proto::MakeOwnerOnlyFile(marker))
        throw Failure("cannot write " + marker);
    std::printf("device ready at %s (%ux%u, depth %u, icon %u)\n", ctx.deviceDir.c_str(), width, height,
                depth, icon);
    return 0;
}

int CmdServer(Context& ctx) {
    // The verb is the first positional argument; an option-looking argument here throws "unknown
    // option".
    std::string verb = ctx.TakeArg("start, stop, status or run");
    ctx.ExpectNoMoreArgs();
    if (verb == "start")
        return ServerStart(ctx);
    if (verb == "stop")
        return ServerStop(ctx);
    if (verb == "status")
        return ServerStatus(ctx);
    if (verb == "run")
        return ServerRunForeground(ctx);
    throw UsageError("unknown server command '" + verb + "'");
}

}  // namespace handset
