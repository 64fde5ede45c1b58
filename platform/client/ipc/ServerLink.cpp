/*
 * Connects the process to a device server over a Unix socket, starting the server when none is
 * listening, and greets it to learn the client id, display, clock offset and run directory. After
 * the greeting, a detached listener thread reads frames. It matches replies by sequence number to
 * the Call waiting for them through m_pending and a condition variable. Other frames are events
 * that update the cached display or clock and go to the event sink, or to a backlog until a sink
 * is set. ServerLink::Get makes one such link per process under a mutex and keeps the failure text
 * for Failure. When the connection ends, pending calls fail and a shutdown event is handed on if
 * the server sent none.
 */
#include "ipc/ServerLink.h"
#include "kernel/LinkAccess.h"
#include "protocol/DevicePrograms.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace hs {

namespace {

// The path is taken from HANDSET_DEVICE, else ./device, then made absolute. weakly_canonical
// resolves whatever prefix exists. If that fails the normalised absolute path is used, and if
// making it absolute fails the raw path is used.
std::string DeviceFromEnvironment() {
    const char* env = std::getenv("HANDSET_DEVICE");
    std::filesystem::path p = env && *env ? env : "./device";
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(p, ec);
    if (ec)
        return p.string();
    std::filesystem::path canon = std::filesystem::weakly_canonical(abs, ec);
    return (ec ? abs.lexically_normal() : canon).string();
}

std::string SelfPath() {
    char buf[PATH_MAX];
    // readlink does not add a terminating NUL, so the string is built from the returned length. On
    // failure the result is an empty string.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// /proc/self/cmdline is NUL-separated. For example, "prog\0-a\0b\0" becomes "-a b".
std::string CommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Everything after the program itself, arguments separated by spaces.
    size_t first = all.find('\0');
    if (first == std::string::npos)
        return {};
    std::string args = all.substr(first + 1);
    while (!args.empty() && args.back() == '\0')
        args.pop_back();
    for (char& c : args) {
        if (c == '\0')
            c = ' ';
    }
    return args;
}

int ConnectTo(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path must hold the path and its NUL, so a path that is too long fails rather than being
    // truncated.
    if (path.size() >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // SOCK_CLOEXEC keeps the socket out of any program this process starts.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string HandsetBinary() {
    if (const char* env = std::getenv("HANDSET_BIN"); env && *env) {
        // Either the handset executable itself or the folder that holds it.
        struct stat st {};
        if (::stat(env, &st) == 0 && S_ISDIR(st.st_mode))
            return std::string(env) + "/handset";
        return env;
    }
    std::filesystem::path self = SelfPath();
    return (self.parent_path() / "handset").string();
}

// Runs `handset server start --device DIR` and waits for it: it returns once the server listens.
bool StartServer(const std::string& deviceDir) {
    std::string bin = HandsetBinary();
    if (::access(bin.c_str(), X_OK) != 0)
        return false;
    pid_t pid = ::fork();
    if (pid < 0)
        return false;
    // In the child, stdin and stdout go to /dev/null and stderr is left alone. Exit code 127
    // reports a failed exec.
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
        }
        const char* argv[] = {bin.c_str(), "server", "start", "--device", deviceDir.c_str(), nullptr};
        ::execv(bin.c_str(), const_cast<char**>(argv));
        ::_exit(127);
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it. Only a normal exit with status 0 counts as
    // started.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The pipe `handset start` waits on (proto::kJoinedFdVariable): taken at once, so that nothing this
// program starts inherits it, and told once whether the program joined.
class JoinedNotice {
  public:
    // The variable is removed even when its value is bad. A value with trailing characters, one
    // naming fd 0 to 2, or one out of range is ignored. The fd is set to close-on-exec so that the
    // server started later does not inherit it.
    JoinedNotice() {
        const char* value = std::getenv(proto::kJoinedFdVariable);
        if (!value)
            return;
        char* end = nullptr;
        long fd = std::strtol(value, &end, 10);
        ::unsetenv(proto::kJoinedFdVariable);
        if (*end || fd < 3 || fd > INT_MAX || ::fcntl(int(fd), F_SETFD, FD_CLOEXEC) != 0)
            return;
        m_fd = int(fd);
    }
    // "j" is written only on success; closing the pipe either way ends the wait. Setting m_fd to
    // -1 makes any later Tell a no-op.
    void Tell(bool joined) {
        if (m_fd < 0)
            return;
        if (joined) {
            [[maybe_unused]] ssize_t n = ::write(m_fd, "j", 1);
        }
        ::close(m_fd);
        m_fd = -1;
    }

  private:
    int m_fd = -1;
};

JoinedNotice& Joined() {
    static JoinedNotice notice;
    return notice;
}

class Link final : public ServerLink {
  public:
    ~Link() override {
        // Only a link that never got going is deleted; a live one lives as long as the process.
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool Connect() {
        Joined();  // before the server is started, which would inherit the pipe
        bool joined = ConnectAndGreet();
        Joined().Tell(joined);
        return joined;
    }

    const std::string& Why() const { return m_failure; }

    // The pending entry is registered before the frame is written, so the listener always finds a
    // reply's waiter. The entry is erased on every path. The call fails if the link dies first or
    // the server answers kReplyTooLarge.
    bool Call(proto::MsgType type, const proto::Writer& request, std::vector<uint8_t>* reply) override {
        auto pending = std::make_shared<Pending>();
        uint32_t seq;
        {
            std::lock_guard lock(m_mutex);
            if (m_dead)
                return false;
            seq = NextSeq();
            m_pending[seq] = pending;
        }
        if (!Write(type, seq, request)) {
            std::lock_guard lock(m_mutex);
            m_pending.erase(seq);
            return false;
        }
        std::unique_lock lock(m_mutex);
        m_replied.wait(lock, [&] { return pending->done || m_dead; });
        m_pending.erase(seq);
        if (!pending->done || !pending->fits)
            return false;
        if (reply)
            *reply = std::move(pending->payload);
        return true;
    }

    // Sequence 0 is never handed out by NextSeq, so no reply is ever matched to a Send.
    bool Send(proto::MsgType type, const proto::Writer& request) override {
        {
            std::lock_guard lock(m_mutex);
            if (m_dead)
                return false;
        }
        return Write(type, 0, request);
    }

    // The recursive mutex lets a sink call SetEventSink from inside itself. The backlog is swapped
    // out before delivery, so events that arrive meanwhile wait on the mutex and follow in order.
    // Setting an empty sink makes later events queue again.
    void SetEventSink(EventSink sink) override {
        std::lock_guard lock(m_sinkMutex);
        m_sink = std::move(sink);
        if (!m_sink)
            return;
        // Events that came before anyone listened are handed over first, in order.
        std::vector<std::pair<proto::MsgType, std::vector<uint8_t>>> backlog;
        backlog.swap(m_backlog);
        for (auto& [type, payload] : backlog) {
            proto::Reader r(payload);
            m_sink(type, r);
        }
    }

    uint32_t ClientId() const override { return m_clientId; }
    DisplayInfo Display() const override {
        std::lock_guard lock(m_mutex);
        return m_display;
    }
    int64_t ClockOffsetMs() const override { return m_clockOffset.load(); }
    bool Gone() const override {
        std::lock_guard lock(m_mutex);
        return m_dead;
    }
    const std::string& DeviceDir() const override { return m_deviceDir; }
    const std::string& RunDir() const override { return m_runDir; }

  private:
    bool ConnectAndGreet() {
        m_deviceDir = DeviceFromEnvironment();
        std::string socket = proto::SocketPath(m_deviceDir);
        m_fd = ConnectTo(socket);
        if (m_fd < 0) {
            if (!StartServer(m_deviceDir)) {
                m_failure = "no device server runs there, and none could be started";
                return false;
            }
            // The connection is retried up to 100 times at 50 ms intervals, about five seconds in
            // all.
            for (int i = 0; i < 100 && m_fd < 0; ++i) {
                m_fd = ConnectTo(socket);
                if (m_fd < 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (m_fd < 0) {
                m_failure = "its device server does not take connections";
                return false;
            }
        }
        return Hello();
    }

    struct Pending {
        bool done = false;
        bool fits = true;  // false: the server's answer would not fit a frame
        std::vector<uint8_t> payload;
    };

    // 0 is skipped on wrap-around because it marks a Send.
    uint32_t NextSeq() {
        if (++m_seq == 0)
            ++m_seq;
        return m_seq;
    }

    bool Write(proto::MsgType type, uint32_t seq, const proto::Writer& request) {
        // Whole frames are written under this mutex, so frames from different threads never
        // interleave on the socket.
        std::lock_guard lock(m_writeMutex);
        return proto::WriteFrame(m_fd, type, seq, request.Data());
    }

    bool Hello() {
        std::string self = SelfPath();
        proto::Writer w;
        // The hello carries the process id, the executable's file name and the arguments.
        w.U32(uint32_t(::getpid())).Str8(std::filesystem::path(self).filename().string()).Str8(CommandLine());
        std::vector<uint8_t> payload;
        std::string refusal;
        if (!proto::SayHello(m_fd, w, &payload, &refusal)) {
            m_failure = refusal.empty() ? "its device server closed the connection" : refusal;
            return false;
        }
        proto::Reader r(payload);
        // The fields must be read in exactly the order the server writes them. Reader.Ok checks
        // them all at once below.
        m_clientId = r.U32();
        m_display.width = r.U32();
        m_display.height = r.U32();
        m_display.depth = r.U32();
        m_display.iconSize = r.U32();
        m_clockOffset = r.I64();
        m_runDir = r.Str8();
        if (!r.Ok()) {
            m_failure = "its device server answered its hello with nonsense";
            return false;
        }
        m_seq = 1;
        // The listener uses this object, which is why a live Link is never deleted.
        m_listener = std::thread([this] { Listen(); });
        m_listener.detach();
        return true;
    }

    void Listen() {
        proto::FrameHeader h{};
        std::vector<uint8_t> payload;
        bool shutdownSeen = false;
        while (proto::ReadFrame(m_fd, h, payload)) {
            auto type = static_cast<proto::MsgType>(h.type);
            if (type == proto::MsgType::kReply || type == proto::MsgType::kReplyTooLarge) {
                std::lock_guard lock(m_mutex);
                auto it = m_pending.find(h.seq);
                if (it != m_pending.end()) {
                    it->second->done = true;
                    it->second->fits = type == proto::MsgType::kReply;
                    it->second->payload = std::move(payload);
                    // The moved-from vector is reset so that the next read starts from a known
                    // empty state.
                    payload = {};
                }
                // All waiters are woken, and each checks only its own pending entry.
                m_replied.notify_all();
                continue;
            }
            // The cached values are updated before the sink runs, so a sink reading Display or
            // ClockOffsetMs sees the new values.
            Remember(type, payload);
            if (type == proto::MsgType::kEventShutdown)
                shutdownSeen = true;
            Hand(type, payload);
        }
        {
            std::lock_guard lock(m_mutex);
            m_dead = true;
        }
        m_replied.notify_all();
        // A server that vanished without a shutdown event still produces one for the sink.
        if (!shutdownSeen)
            Hand(proto::MsgType::kEventShutdown, {});
    }

    // The link keeps its own copy of the display and the clock offset current.
    void Remember(proto::MsgType type, const std::vector<uint8_t>& payload) {
        proto::Reader r(payload);
        if (type == proto::MsgType::kEventClock) {
            int64_t offset = r.I64();
            if (r.Ok())
                m_clockOffset = offset;
        } else if (type == proto::MsgType::kEventDisplay) {
            DisplayInfo d;
            d.width = r.U32();
            d.height = r.U32();
            d.depth = r.U32();
            d.iconSize = r.U32();
            if (r.Ok()) {
                std::lock_guard lock(m_mutex);
                m_display = d;
            }
        }
    }

    void Hand(proto::MsgType type, const std::vector<uint8_t>& payload) {
        std::lock_guard lock(m_sinkMutex);
        if (!m_sink) {
            m_backlog.emplace_back(type, payload);
            return;
        }
        // Calling a copy means that a sink replacing m_sink does not destroy the function while it
        // is running.
        EventSink sink = m_sink;  // the sink may replace itself while it runs
        proto::Reader r(payload);
        sink(type, r);
    }

    int m_fd = -1;
    std::string m_failure;
    std::string m_deviceDir;
    std::string m_runDir;
    uint32_t m_clientId = 0;
    DisplayInfo m_display;
    std::atomic<int64_t> m_clockOffset{0};

    mutable std::mutex m_mutex;  // pending calls, display, m_dead
    std::condition_variable m_replied;
    std::map<uint32_t, std::shared_ptr<Pending>> m_pending;
    uint32_t m_seq = 0;
    bool m_dead = false;

    std::mutex m_writeMutex;
    std::recursive_mutex m_sinkMutex;  // a sink may set another sink from inside
    EventSink m_sink;
    std::vector<std::pair<proto::MsgType, std::vector<uint8_t>>> m_backlog;
    std::thread m_listener;
};

}  // namespace

namespace {
std::mutex g_linkMutex;
// The store with release order in Get pairs with the load with acquire order in
// ConnectedServerLink, so a reader without the lock sees a fully connected link.
std::atomic<Link*> g_link{nullptr};
std::string g_failure;  // under g_linkMutex
}  // namespace

// This returns null until Get has succeeded, and it never tries to connect.
ServerLink* ConnectedServerLink() {
    return g_link.load(std::memory_order_acquire);
}

// A failure is not cached: while no link exists, each call tries to connect again and replaces the
// failure text.
ServerLink* ServerLink::Get() {
    std::lock_guard lock(g_linkMutex);
    Link* link = g_link.load(std::memory_order_relaxed);
    if (!link) {
        // Never destroyed: the listener thread may still run while the process exits.
        auto* candidate = new Link();
        if (candidate->Connect()) {
            link = candidate;
            g_link.store(link, std::memory_order_release);
        } else {
            g_failure = candidate->DeviceDir() + ": " + candidate->Why();
            delete candidate;
        }
    }
    return link;
}

std::string ServerLink::Failure() {
    std::lock_guard lock(g_linkMutex);
    return g_failure;
}

}  // namespace hs
