/*
 * Runs a single-threaded epoll loop over the listening socket, the wake descriptor and each
 * client's socket, with one-shot timers kept by steady time. A client that must go is first put on
 * m_doomed and only dropped between events, so code holding its Connection or an iterator never
 * sees it freed; Drop then tears down its windows, pending sends and service state. m_unread sums
 * the bytes all clients have buffered but not yet taken as frames, and accepting, the hello timer
 * and eviction keep connections within the descriptor limit. Open must succeed before Run.
 */
#include "ServerCore.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "PhoneService.h"
#include "ScreenComposer.h"
#include "WindowMessages.h"
#include "protocol/ClockRange.h"
#include "protocol/MessageRules.h"

namespace hs::server {

namespace {

// Event tags at the top of the 64-bit range, apart from client ids, which count up from
// m_nextClient and share the same data field.
constexpr uint64_t kListenTag = ~uint64_t(0);
constexpr uint64_t kWakeTag = ~uint64_t(1);
// Most bytes read from one greeted client per readiness event.
constexpr size_t kReadSlice = 256u << 10;
// Allocations of at least this size get a mapping of their own; see Open.
constexpr size_t kOwnMappingBytes = 128u << 10;

// Monotonic milliseconds for timers, unmoved by changes to the wall clock or the device clock
// offset.
int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ServerCore::~ServerCore() {
    // Services go first, while the connections and windows still exist; then reserve and surface
    // files are unlinked so the run directory keeps none of them.
    m_services.clear();
    for (auto& [id, conn] : m_clients) {
        if (!conn->reservedSurface.empty())
            ::unlink(conn->reservedSurface.c_str());
    }
    m_clients.clear();
    for (const WindowRecord* w : m_windows.InZOrder()) {
        if (!w->surfacePath.empty())
            ::unlink(w->surfacePath.c_str());
    }
    // The socket path is removed only when this server bound it, and the pid file is removed
    // before its lock is released.
    if (m_listen >= 0) {
        ::close(m_listen);
        ::unlink(proto::SocketPath(m_deviceDir).c_str());
    }
    if (m_epoll >= 0)
        ::close(m_epoll);
    if (m_lock >= 0) {
        ::unlink((m_runDir + "/server.pid").c_str());
        ::close(m_lock);
    }
}

bool ServerCore::Open(const std::string& deviceDir, int wakeFd, const ServerLimits& limits,
                      std::string* error) {
    m_limits = limits;
    // Clients' unfinished frames come and go by the megabyte. Each large buffer gets a mapping of its own,
    // so that its memory goes back to the system with its client: by default the allocator raises this
    // threshold after the first such buffer is freed and keeps the later ones in its heap for good.
    ::mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBytes));
    // A write to the journal or a database past the file-size limit fails with an answer, as on a full
    // store, rather than ending the server and every program with it.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit files{};
    // Falls back to 1024 when the limit cannot be read and caps it at 2^20. Example: a limit of
    // 1024 with 64 reserved allows 960 clients, of which one process may hold at most the smaller
    // of its own limit and 480.
    rlim_t descriptors = ::getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
    if (descriptors == RLIM_INFINITY || descriptors > (1u << 20))
        descriptors = 1u << 20;
    // With a limit no higher than the reserve plus one, a single client is still allowed.
    m_maxClients = descriptors > rlim_t(limits.reservedDescriptors) + 1
                       ? size_t(descriptors) - size_t(limits.reservedDescriptors)
                       : 1;
    m_maxPerProcess = std::max<size_t>(1, std::min(limits.maxConnectionsPerProcess, m_maxClients / 2));
    m_deviceDir = deviceDir;
    // "/a/b//" becomes "/a/b"; a lone "/" is kept.
    while (m_deviceDir.size() > 1 && m_deviceDir.back() == '/')
        m_deviceDir.pop_back();
    m_runDir = proto::RunDir(m_deviceDir);
    m_wake = wakeFd;
    struct stat st {};
    if (::stat(m_deviceDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = "no device directory at " + m_deviceDir;
        return false;
    }
    // An existing run directory is accepted, and chmod then narrows it to the owner whatever its
    // mode was.
    if (::mkdir(m_runDir.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = "cannot create " + m_runDir + ": " + std::strerror(errno);
        return false;
    }
    ::chmod(m_runDir.c_str(), 0700);

    // The lock on the pid file tells a live server from a stale socket left by a killed one.
    std::string pidPath = m_runDir + "/server.pid";
    m_lock = ::open(pidPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        *error = "cannot open " + pidPath + ": " + std::strerror(errno);
        return false;
    }
    // Non-blocking, so a second server fails at once and reports the pid the holder wrote; the
    // zero fill of buf keeps that text terminated.
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        char buf[32] = {};
        [[maybe_unused]] ssize_t n = ::pread(m_lock, buf, sizeof buf - 1, 0);
        *error =
            "a server already runs on " + m_deviceDir + " (pid " + std::string(buf, std::strlen(buf)) + ")";
        ::close(m_lock);
        m_lock = -1;
        return false;
    }
    std::string pid = std::to_string(::getpid());
    // Truncating first keeps a shorter pid from leaving digits of a longer earlier one.
    if (::ftruncate(m_lock, 0) != 0 || ::pwrite(m_lock, pid.data(), pid.size(), 0) < 0) {
        *error = "cannot write " + pidPath;
        return false;
    }

    m_config.Load(DeviceConfig::PathIn(m_deviceDir));
    if (!m_journal.Open(m_deviceDir + "/journal.log")) {
        *error = "cannot open the journal in " + m_deviceDir;
        return false;
    }
    if (!OpenSocket(error))
        return false;

    // A server without a registry still runs; the phone service is made only when the registry
    // also gave its store, which it needs.
    std::unique_ptr<Service> registry = MakeRegistryService(*this, &m_store);
    if (registry) {
        m_services.push_back(std::move(registry));
        if (m_store) {
            if (std::unique_ptr<Service> phone = MakePhoneService(*this, *m_store))
                m_services.push_back(std::move(phone));
        }
    } else {
        m_store = nullptr;
    }
    return true;
}

bool ServerCore::OpenSocket(std::string* error) {
    std::string path = proto::SocketPath(m_deviceDir);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path and its terminating zero must fit in sun_path.
    if (path.size() >= sizeof addr.sun_path) {
        *error = "device path too long for a socket: " + path;
        return false;
    }
    // Any socket file already here belongs to no live server, since the pid lock is held, so it is
    // removed before binding.
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The socket file is made owner-only right after bind and before listen lets anyone connect.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(m_listen, 64) != 0) {
        *error = "cannot listen on " + path + ": " + std::strerror(errno);
        return false;
    }
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenTag;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &ev);
    // The wake descriptor is watched only when a valid one was given.
    if (m_wake >= 0) {
        ev.data.u64 = kWakeTag;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev);
    }
    return true;
}

void ServerCore::Run() {
    epoll_event events[64];
    while (!m_stopping) {
        // The wait ends by the earliest timer; EINTR, as from a signal, just goes round again.
        int n = ::epoll_wait(m_epoll, events, 64, NextTimeoutMs());
        if (n < 0 && errno != EINTR)
            break;
        for (int i = 0; i < n && !m_stopping; ++i) {
            uint64_t tag = events[i].data.u64;
            if (tag == kListenTag) {
                Accept();
            } else if (tag == kWakeTag) {
                Shutdown();
            } else {
                auto id = static_cast<ClientId>(tag);
                auto it = m_clients.find(id);
                // A client dropped after an earlier event of this batch may still have events in
                // it.
                if (it == m_clients.end())
                    continue;
                // Output goes first; a client whose flush fails is doomed, and OnReadable then
                // serves none of its frames.
                if (events[i].events & EPOLLOUT) {
                    if (!it->second->Flush())
                        Doom(id);
                }
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                    OnReadable(id);
            }
            // Dropping after each event means a later event of the batch finds a doomed client
            // gone from the map.
            DropDoomed();
        }
        RunTimers();
        DropDoomed();
        // Sockets with output waiting ask to hear when they can take more.
        for (auto& [id, conn] : m_clients) {
            // epoll_ctl is called only when a connection's need of EPOLLOUT has changed since it
            // was last set.
            if (conn->WantsWrite() == conn->watchingWrite)
                continue;
            conn->watchingWrite = conn->WantsWrite();
            epoll_event ev{};
            ev.events = conn->watchingWrite ? uint32_t(EPOLLIN | EPOLLOUT) : uint32_t(EPOLLIN);
            ev.data.u64 = id;
            ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, conn->Fd(), &ev);
        }
    }
    // Let the last frames (kEventShutdown, the reply to kShutdown) reach their clients.
    for (auto& [id, conn] : m_clients)
        conn->Flush();
}

void ServerCore::Shutdown() {
    if (m_stopping)
        return;
    // The event is queued before m_stopping is set and sent by Run's last Flush; a second call
    // does nothing.
    Broadcast(proto::MsgType::kEventShutdown, proto::Writer());
    m_stopping = true;
}

void ServerCore::Accept() {
    // The listener is non-blocking, so the loop takes every waiting connection and ends when
    // accept has none or fails otherwise.
    for (;;) {
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: make room by a stranger that never said hello, else stop listening
            // until a client leaves (a level-triggered listener would otherwise spin).
            bool outOfDescriptors = errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
            if (!outOfDescriptors)
                return;
            // Listening resumes in Drop, once a client has gone and freed a descriptor.
            if (!EvictIdleStranger()) {
                PauseListening(true);
                return;
            }
            continue;
        }
        // At the limit the oldest stranger makes room for the newcomer. When every connection has said
        // hello, the newcomer hears that the server is full (a descriptor of the reserve serves for the
        // moment), not a silence it would take for a server gone.
        if (m_clients.size() >= m_maxClients && !EvictIdleStranger()) {
            RefuseUnaccepted(fd);
            continue;
        }
        ClientId id = m_nextClient++;
        m_clients.emplace(id, std::make_unique<Connection>(fd));
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = id;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
        // A client has helloTimeoutMs to greet; the timer looks the id up again, since the client
        // may have gone or greeted by then.
        After(m_limits.helloTimeoutMs, [this, id] {
            auto it = m_clients.find(id);
            if (it != m_clients.end() && !it->second->greeted)
                Doom(id);
        });
    }
}

// Writes straight to the socket, with no Connection, then closes it; the frame carries sequence
// number 0.
void ServerCore::RefuseUnaccepted(int fd) const {
    proto::Writer reason;
    reason.Str8("the device server is full (" + std::to_string(m_maxClients) + " connections)");
    proto::WriteFrame(fd, proto::MsgType::kRefused, 0, reason.Data());
    ::close(fd);
}

void ServerCore::Refuse(ClientId id, const std::string& reason) {
    proto::Writer w;
    w.Str8(reason);
    // The kRefused frame stays queued until Drop flushes it before the connection goes.
    Send(id, proto::MsgType::kRefused, 0, w);
    Doom(id);
}

// Doomed connections are not counted, so one on its way out holds no place for its process.
size_t ServerCore::GreetedFrom(uint32_t pid) const {
    size_t count = 0;
    for (auto& [id, conn] : m_clients)
        count += conn->greeted && conn->pid == pid &&
                 std::find(m_doomed.begin(), m_doomed.end(), id) == m_doomed.end();
    return count;
}

// The oldest connection that has not introduced itself makes room for a newcomer.
bool ServerCore::EvictIdleStranger() {
    for (auto& [id, conn] : m_clients) {
        if (!conn->greeted && std::find(m_doomed.begin(), m_doomed.end(), id) == m_doomed.end()) {
            // Dropped at once rather than doomed, so the slot is free before the newcomer is
            // added; returning right away keeps the loop from going on past the erase.
            Drop(id);
            return true;
        }
    }
    return false;
}

void ServerCore::PauseListening(bool paused) {
    // Does nothing when already in the asked state or when no socket was opened.
    if (paused == m_listenPaused || m_listen < 0)
        return;
    m_listenPaused = paused;
    if (paused) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listen, nullptr);
        return;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenTag;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &ev);
}

void ServerCore::OnReadable(ClientId id) {
    auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    Connection* conn = it->second.get();
    size_t before = conn->Buffered();
    // A slice at a time: one client streaming a large frame must not hold up the others' requests.
    size_t allowance = conn->greeted ? kReadSlice : m_limits.maxFrameBeforeHello + sizeof(proto::FrameHeader);
    Connection::ReadResult r = conn->ReadAvailable(allowance);
    // m_unread grows here by what was read and shrinks below by each frame taken, so it stays the
    // sum of all clients' buffered bytes.
    m_unread += conn->Buffered() - before;
    proto::FrameHeader header{};
    std::vector<uint8_t> payload;
    bool gone = false;
    for (;;) {
        // Dispatch may doom this client or stop the server, so each turn checks before taking
        // another frame.
        if (std::find(m_doomed.begin(), m_doomed.end(), id) != m_doomed.end() || m_stopping) {
            gone = true;
            break;
        }
        // A stranger does not get to make the server hold a large frame for it.
        uint32_t length = 0;
        // HeadLength reads the next frame's declared length before the frame is whole, so a long
        // hello is refused without waiting for its bytes.
        if (!conn->greeted && conn->HeadLength(&length) && length > m_limits.maxFrameBeforeHello) {
            Refuse(id, "its hello is too long (" + std::to_string(length) + " bytes; at most " +
                           std::to_string(m_limits.maxFrameBeforeHello) + ")");
            gone = true;
            break;
        }
        size_t held = conn->Buffered();
        proto::FrameBuffer::Result f = conn->Next(header, payload);
        m_unread -= held - conn->Buffered();
        if (f == proto::FrameBuffer::Result::kTooLong) {
            Doom(id);
            gone = true;
            break;
        }
        // A partial frame stays buffered until the next read.
        if (f == proto::FrameBuffer::Result::kNeedMore)
            break;
        if (!Dispatch(id, header, payload)) {
            Doom(id);
            gone = true;
            break;
        }
    }
    // A closed socket is handled only after its buffered frames were served, so requests sent just
    // before closing are still answered.
    if (!gone && r == Connection::ReadResult::kClosed)
        Doom(id);
    if (m_unread > m_limits.maxUnreadBytes)
        KeepUnreadWithinLimit();
}

// Past the limit, the client holding most unread bytes goes, until the rest fit.
void ServerCore::KeepUnreadWithinLimit() {
    // Example: a 10 MB limit with clients holding 8 MB and 3 MB: the 8 MB client goes and 3 MB
    // remain. Doomed clients are passed over, and it stops when no other client holds a byte.
    while (m_unread > m_limits.maxUnreadBytes) {
        ClientId largest = 0;
        size_t most = 0;
        for (auto& [cid, c] : m_clients) {
            if (c->Buffered() > most && std::find(m_doomed.begin(), m_doomed.end(), cid) == m_doomed.end()) {
                most = c->Buffered();
                largest = cid;
            }
        }
        if (largest == 0)
            return;
        // Drop rather than Doom, so m_unread falls before the loop tests it again.
        Drop(largest);
    }
}

void ServerCore::Doom(ClientId id) {
    // Each id goes in once, so it is dropped once.
    if (std::find(m_doomed.begin(), m_doomed.end(), id) == m_doomed.end())
        m_doomed.push_back(id);
}

void ServerCore::DropDoomed() {
    // Pops from the back until empty, so ids added meanwhile are dropped too.
    while (!m_doomed.empty()) {
        ClientId id = m_doomed.back();
        m_doomed.pop_back();
        Drop(id);
    }
}

void ServerCore::Drop(ClientId id) {
    auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    // Out of the map before anything else, so nothing torn down below can send to it.
    std::unique_ptr<Connection> conn = std::move(it->second);
    m_clients.erase(it);
    m_unread -= conn->Buffered();
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, conn->Fd(), nullptr);
    // The last queued frames, such as kRefused, go out before the connection is destroyed.
    conn->Flush();
    // Only programs that greeted get an exit line, and the "handset" program none.
    if (conn->greeted && conn->program != "handset") {
        Journal("program", "exit " + conn->program + " " + std::to_string(conn->pid));
    }
    if (!conn->reservedSurface.empty())
        ::unlink(conn->reservedSurface.c_str());
    conn.reset();
    // A descriptor has just been freed, so a listener paused for want of one listens again.
    PauseListening(false);

    uint64_t foregroundBefore = m_windows.Foreground();
    std::vector<uint64_t> gone;
    for (uint64_t hwnd : m_windows.WindowsOf(id)) {
        // Destroying one window can take others of the list with it, so each is looked up first.
        if (!m_windows.Find(hwnd))
            continue;
        for (uint64_t g : m_windows.Destroy(hwnd, nullptr))
            gone.push_back(g);
    }
    WindowsDestroyed(gone);
    if (m_windows.Foreground() != foregroundBefore) {
        // The old foreground is named as deactivated only if it still exists.
        ApplyActivation({m_windows.Find(foregroundBefore) ? foregroundBefore : 0, m_windows.Foreground()});
    }

    for (auto p = m_pendingSends.begin(); p != m_pendingSends.end();) {
        // A sender waiting on this client is answered with an invalid-handle error; sends this
        // client made are forgotten.
        if (p->second.receiver == id) {
            AnswerSend(p->second, false, 0, {}, proto::kErrorInvalidWindowHandle);
            p = m_pendingSends.erase(p);
        } else if (p->second.sender == id) {
            p = m_pendingSends.erase(p);
        } else {
            ++p;
        }
    }
    for (auto& s : m_services)
        s->ClientGone(id);
}

void ServerCore::WindowsDestroyed(const std::vector<uint64_t>& gone) {
    for (uint64_t hwnd : gone) {
        m_input.WindowGone(hwnd);
        char name[64];
        // The same name CreateSurface gives, so the window's surface file goes with it.
        std::snprintf(name, sizeof name, "/surface-%llx", static_cast<unsigned long long>(hwnd));
        ::unlink((m_runDir + name).c_str());
        for (auto& s : m_services)
            s->WindowGone(hwnd);
    }
}

void ServerCore::Send(ClientId id, proto::MsgType type, uint32_t seq, const proto::Writer& payload) {
    auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    // A doomed client gets nothing more queued.
    if (std::find(m_doomed.begin(), m_doomed.end(), id) != m_doomed.end())
        return;
    // A frame over the limit would end the receiver's link: a reply says instead that it did not fit,
    // an event is not sent (those that carry what a client gave are measured before this).
    if (payload.Data().size() > proto::kMaxFrame) {
        // The reply keeps its seq, so the caller waiting on it still gets an answer.
        if (type == proto::MsgType::kReply && !it->second->Queue(proto::MsgType::kReplyTooLarge, seq, {}))
            Doom(id);
        return;
    }
    if (!it->second->Queue(type, seq, payload.Data()))
        Doom(id);
}

void ServerCore::Broadcast(proto::MsgType type, const proto::Writer& payload) {
    std::vector<ClientId> ids;
    for (auto& [id, conn] : m_clients) {
        if (conn->greeted)
            ids.push_back(id);
    }
    for (ClientId id : ids)
        Send(id, type, 0, payload);
}

void ServerCore::Deliver(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, bool isInput) {
    const WindowRecord* w = m_windows.Find(hwnd);
    // A window without a client gets nothing.
    if (!w || !w->client)
        return;
    proto::Writer out;
    // Payload order: hwnd, msg, wParam, lParam, then one byte for whether it came from input.
    out.U64(w->hwnd).U32(msg).U64(wParam).I64(lParam).U8(isInput ? 1 : 0);
    Send(w->client, proto::MsgType::kEventDeliver, 0, out);
}

void ServerCore::ApplyActivation(const ActivationChange& change) {
    if (change.deactivated && m_windows.Find(change.deactivated)) {
        // Each side learns of the other through lParam; a side that no longer exists is skipped.
        Deliver(change.deactivated, wm::kActivate, wm::kWaInactive, int64_t(change.activated), false);
    }
    if (change.activated && m_windows.Find(change.activated)) {
        Deliver(change.activated, wm::kActivate, wm::kWaActive, int64_t(change.deactivated), false);
    }
}

void ServerCore::RouteKey(uint32_t vk, bool up) {
    bool swallowed = false;
    // KeyPressed is evaluated before the ||, so every service sees the key even after one has
    // swallowed it.
    for (auto& s : m_services)
        swallowed = s->KeyPressed(vk, up) || swallowed;
    if (swallowed)
        return;
    for (const Delivery& d : m_input.Key(vk, up))
        Deliver(d.hwnd, d.msg, d.wParam, d.lParam, true);
}

void ServerCore::ReserveSurface(ClientId id) {
    Connection* conn = m_clients.at(id).get();
    // The handset gets no reserve, and a program holds at most one.
    if (conn->program == "handset" || !conn->reservedSurface.empty())
        return;
    // Where the store has no room now, the program has none in reserve until a window of its own goes.
    const std::string path = m_runDir + "/reserve-" + std::to_string(id);
    std::string error;
    // A failure leaves reservedSurface empty and the program without a reserve.
    if (ScreenComposer::CreateSurfaceFile(path, SurfaceFormatNow(), &error))
        conn->reservedSurface = path;
}

std::string ServerCore::TakeReservedSurface(ClientId id, uint64_t hwnd) {
    Connection* conn = m_clients.at(id).get();
    if (conn->reservedSurface.empty())
        return {};
    char name[64];
    std::snprintf(name, sizeof name, "/surface-%llx", static_cast<unsigned long long>(hwnd));
    const std::string path = m_runDir + name;
    // The reserve lies in the same run directory, so rename puts its taken blocks under the
    // window's name without copying; an empty result means none could be handed over.
    if (::rename(conn->reservedSurface.c_str(), path.c_str()) != 0)
        return {};
    conn->reservedSurface.clear();
    return path;
}

proto::SurfaceFormat ServerCore::SurfaceFormatNow() const {
    return proto::WindowSurfaceFormat(m_config.width, m_config.height, m_config.depth);
}

void ServerCore::SaveConfig() {
    // Reread first so that keys written by others since the start (time zone, own number) survive.
    DeviceConfig onDisk;
    onDisk.Load(DeviceConfig::PathIn(m_deviceDir));
    // Only width, height and the clock offset come from memory; every other key keeps what the
    // file holds.
    onDisk.width = m_config.width;
    onDisk.height = m_config.height;
    onDisk.clockOffsetMs = m_config.clockOffsetMs;
    onDisk.Save(DeviceConfig::PathIn(m_deviceDir));
}

void ServerCore::RunTimers() {
    int64_t now = SteadyMs();
    while (!m_timers.empty() && m_timers.begin()->first <= now && !m_stopping) {
        // Moved out and erased before the call, so the timer may add timers without disturbing
        // this loop.
        std::function<void()> fn = std::move(m_timers.begin()->second);
        m_timers.erase(m_timers.begin());
        fn();
    }
}

int ServerCore::NextTimeoutMs() const {
    if (m_timers.empty())
        return -1;
    int64_t wait = m_timers.begin()->first - SteadyMs();
    // -1 when no timer waits without end; a timer due in 250 ms gives 250, one already due 0, one
    // in two minutes 60000, after which the wait is worked out again.
    return wait < 0 ? 0 : wait > 60000 ? 60000 : int(wait);
}

bool ServerCore::PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam) {
    // What a program posts (or has posted for it) can neither point into it nor play the window manager.
    if (!proto::MayPostBetweenPrograms(msg))
        return false;
    // The desktop is not a window of the table: the post is journaled and passed to the today
    // window.
    if (hwnd == proto::kDesktopWindow) {
        PostToDesktop(msg, wParam, lParam);
        return true;
    }
    if (!m_windows.Find(hwnd))
        return false;
    Deliver(hwnd, msg, wParam, lParam, false);
    return true;
}

bool ServerCore::PostToWindowOf(ClientId client, uint64_t hwnd, uint32_t msg, uint64_t wParam,
                                int64_t lParam) {
    const WindowRecord* w = m_windows.Find(hwnd);
    // Only a window of that client may be posted to this way.
    return w && w->client == client && PostToWindow(hwnd, msg, wParam, lParam);
}

void ServerCore::PostToDesktop(uint32_t msg, uint64_t wParam, int64_t lParam) {
    char text[64];
    // msg 0x400, wParam 1 and lParam -1 give "0x400 1 -1".
    std::snprintf(text, sizeof text, "0x%X %llu %lld", unsigned(msg), static_cast<unsigned long long>(wParam),
                  static_cast<long long>(lParam));
    Journal("desktop", text);
    // Matched by class only; with no such window nothing is delivered.
    if (uint64_t today = m_windows.FindWindow(true, proto::kTodayClass, false, {}))
        Deliver(today, msg, wParam, lParam, false);
}

uint64_t ServerCore::FindWindow(std::u16string_view cls, std::u16string_view title) {
    // An empty class or title is not matched on.
    return m_windows.FindWindow(!cls.empty(), cls, !title.empty(), title);
}

void ServerCore::SetWindowVisible(uint64_t hwnd, bool visible) {
    ActivationChange change;
    m_windows.Show(hwnd, visible ? 5 : 0, &change);
    ApplyActivation(change);
}

void ServerCore::InjectKey(uint32_t vk, bool up) {
    RouteKey(vk, up);
}

void ServerCore::Journal(std::string_view kind, std::string_view text) {
    m_journal.Append(kind, text, NowMs());
}

int64_t ServerCore::NowMs() const {
    // Journal times are in device time: the host clock shifted by the configured offset.
    return proto::DeviceTimeMs(proto::HostNowMs(), m_config.clockOffsetMs);
}

void ServerCore::After(int64_t delayMs, std::function<void()> fn) {
    // A negative delay runs at the next RunTimers.
    m_timers.emplace(SteadyMs() + (delayMs < 0 ? 0 : delayMs), std::move(fn));
}

uint64_t ServerCore::CreateServerWindow(std::u16string_view cls, std::u16string_view title) {
    WindowRecord r;
    // Owned by the server's own process and as large as the screen.
    r.pid = static_cast<uint32_t>(::getpid());
    r.cls = cls;
    r.title = title;
    r.rect = {0, 0, int32_t(m_config.width), int32_t(m_config.height)};
    return m_windows.Create(std::move(r), nullptr);
}

void ServerCore::BringToFront(uint64_t hwnd) {
    ActivationChange change;
    // Shown with the command SetWindowVisible uses for visible, and activation messages follow.
    m_windows.Show(hwnd, 5, &change);
    ApplyActivation(change);
}

}  // namespace hs::server
