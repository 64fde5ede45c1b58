// The server against hostile and runaway clients: what it believes of them, and what they may make it
// hold. A real server on a temporary device, in a thread of the test or, where the descriptor limit is
// lowered, in a child process.
#include <fcntl.h>
#include <linux/sockios.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "DeviceConfig.h"
#include "Server.h"
#include "TestClient.h"
#include "support/TempDir.h"

namespace hs::server {
namespace {

using proto::MsgType;
using test::TestClient;

std::string MakeDevice() {
    const std::string dir = testsupport::MakeTempDir("hs-limits-test");
    DeviceConfig config;
    config.width = 16;
    config.height = 12;
    config.Save(DeviceConfig::PathIn(dir));
    return dir;
}

// A server in a child process, with its own descriptor limit where one is given; returns once it listens.
pid_t ForkServer(const std::string& dir, const ServerLimits& limits = {}, rlim_t descriptors = 0) {
    pid_t child = ::fork();
    if (child == 0) {
        if (descriptors > 0) {
            rlimit low{descriptors, descriptors};
            ::setrlimit(RLIMIT_NOFILE, &low);
        }
        Server s;
        if (!s.Open(dir, limits))
            ::_exit(3);
        s.Run();
        ::_exit(0);
    }
    std::string socket = proto::SocketPath(dir);
    for (int i = 0; child > 0 && i < 500 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return child;
}

// A connection that sends what it is told and nothing else.
int Stranger(const std::string& dir) {
    std::string path = proto::SocketPath(dir);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// The first part of a frame that never ends.
bool StartFrame(int fd, uint32_t declared, size_t sent, MsgType type = MsgType::kJournal) {
    proto::FrameHeader h{declared, uint16_t(type), 0, 7};
    std::vector<uint8_t> body(sent, 'x');
    return SendAll(fd, &h, sizeof h) && SendAll(fd, body.data(), body.size());
}

// Whether done() comes true within the time, looking every few milliseconds.
template <class Done>
bool Within(int timeoutMs, Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool ClosedWithin(int fd, int timeoutMs) {
    return Within(timeoutMs, [fd] {
        char c;
        ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    });
}

// Whether the other end has read all that was sent on fd: the kernel counts what it still queues.
bool TakenWithin(int fd, int timeoutMs) {
    return Within(timeoutMs, [fd] {
        int queued = -1;
        return ::ioctl(fd, SIOCOUTQ, &queued) == 0 && queued == 0;
    });
}

std::vector<uint32_t> ClientPids(TestClient& c) {
    std::vector<uint8_t> reply = c.Call(MsgType::kListClients);
    proto::Reader r(reply);
    std::vector<uint32_t> pids(r.U32());
    for (uint32_t& pid : pids) {
        r.U32();
        pid = r.U32();
        r.Str8();
        r.Str8();
    }
    return r.Ok() ? pids : std::vector<uint32_t>{};
}

class ServerLimitsTest : public ::testing::Test {
  protected:
    void Start(const ServerLimits& limits) {
        m_dir = MakeDevice();
        ASSERT_TRUE(m_server.Open(m_dir, limits)) << m_server.Error();
        m_thread = std::thread([this] { m_server.Run(); });
    }
    void TearDown() override {
        for (int fd : m_fds)
            ::close(fd);
        if (m_thread.joinable()) {
            m_server.Stop();
            m_thread.join();
        }
        std::filesystem::remove_all(m_dir);
    }
    int Keep(int fd) {
        m_fds.push_back(fd);
        return fd;
    }

    std::string m_dir;
    Server m_server;
    std::thread m_thread;
    std::vector<int> m_fds;
};

TEST_F(ServerLimitsTest, AClientsPidComesFromTheSocketNotFromItsHello) {
    Start({});
    for (uint32_t claimed : {0xFFFFFFFFu, 0u, 1u, uint32_t(::getpid()) + 1}) {
        TestClient c(m_dir, false);
        proto::Writer hello;
        hello.U32(claimed).Str8("liar").Str8("");
        ASSERT_FALSE(c.Call(MsgType::kHello, hello).empty());
        EXPECT_EQ(ClientPids(c), std::vector<uint32_t>{uint32_t(::getpid())}) << claimed;
        proto::Writer info;
        info.U64(c.CreateWindow(u"Liar", true));
        std::vector<uint8_t> reply = c.Call(MsgType::kWindowInfo, info);
        proto::Reader r(reply);
        r.U8();
        r.Str();
        r.Str();
        r.U8();
        r.U8();
        for (int i = 0; i < 4; ++i)
            r.I32();
        EXPECT_EQ(r.U32(), uint32_t(::getpid())) << "the window's process, claimed " << claimed;
    }
}

TEST_F(ServerLimitsTest, AStrangersLargeFrameIsRefusedAtItsHeader) {
    Start({});
    ServerLimits limits;
    int large = Keep(Stranger(m_dir));
    ASSERT_TRUE(StartFrame(large, limits.maxFrameBeforeHello + 1, 1000, MsgType::kHello));
    int small = Keep(Stranger(m_dir));
    ASSERT_TRUE(StartFrame(small, limits.maxFrameBeforeHello, 1000, MsgType::kHello));
    EXPECT_TRUE(ClosedWithin(large, 5000));
    EXPECT_FALSE(ClosedWithin(small, 200)) << "a hello within the limit may take its time";
}

TEST_F(ServerLimitsTest, StrangersAreClosedAfterTheHelloTimeout) {
    ServerLimits limits;
    limits.helloTimeoutMs = 200;
    Start(limits);
    TestClient friendly(m_dir);
    ASSERT_TRUE(friendly.Connected());
    int silent = Keep(Stranger(m_dir));
    int small = Keep(Stranger(m_dir));
    ASSERT_TRUE(StartFrame(small, 1000, 100, MsgType::kHello));
    EXPECT_TRUE(ClosedWithin(silent, 5000)) << "no hello within the timeout";
    EXPECT_TRUE(ClosedWithin(small, 5000)) << "an unfinished hello is no hello";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(friendly.Call(MsgType::kStatus).empty()) << "an introduced client stays, however idle";
}

TEST_F(ServerLimitsTest, UnreadBytesOverAllClientsStayWithinTheLimit) {
    ServerLimits limits;
    limits.maxUnreadBytes = 4u << 20;
    Start(limits);
    TestClient good(m_dir);
    std::vector<std::unique_ptr<TestClient>> heavy;
    for (int i = 0; i < 10; ++i) {
        heavy.push_back(std::make_unique<TestClient>(m_dir));
        ASSERT_FALSE(heavy.back()->HelloReply().empty());
        // Each is allowed its frame, but not all of them together.
        StartFrame(heavy.back()->Fd(), proto::kMaxFrame, 1u << 20);
        ASSERT_FALSE(good.Call(MsgType::kStatus).empty());
    }
    int open = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        open = 0;
        for (auto& h : heavy)
            open += !ClosedWithin(h->Fd(), 10);
    } while (open > 4 && std::chrono::steady_clock::now() < deadline);
    EXPECT_LE(open, 4) << "at most 4 MiB of unfinished frames are held";
    EXPECT_GE(open, 2) << "the limit is over all clients; each may still hold a frame";
    EXPECT_FALSE(good.Call(MsgType::kListWindows).empty());
}

// The reason the server gave a connection it turned away, in place of the hello's reply.
std::string Refusal(TestClient& c) {
    test::Frame f;
    if (!c.WaitEvent(MsgType::kRefused, &f))
        return "";
    return proto::Reader(f.payload).Str8();
}

// Connections that say hello until the server refuses one; the refused one is the last.
std::vector<std::unique_ptr<TestClient>> GreetUntilRefused(const std::string& dir, size_t most) {
    std::vector<std::unique_ptr<TestClient>> clients;
    do {
        clients.push_back(std::make_unique<TestClient>(dir));
    } while (!clients.back()->HelloReply().empty() && clients.size() < most);
    return clients;
}

// Whether a new process gets its hello answered, trying a while for connections that are going.
bool AnotherProcessJoins(const std::string& dir) {
    pid_t other = ::fork();
    if (other == 0) {
        for (int i = 0; i < 100; ++i) {
            TestClient c(dir);
            if (!c.HelloReply().empty())
                ::_exit(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::_exit(1);
    }
    int status = -1;
    ::waitpid(other, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ServerLimitsTest, OneProcessCannotTakeSoManyConnectionsThatTheOthersAreLockedOut) {
    Start({});
    std::vector<std::unique_ptr<TestClient>> mine = GreetUntilRefused(m_dir, 1000);
    ASSERT_TRUE(mine.back()->HelloReply().empty()) << "one process took " << mine.size() << " connections";
    EXPECT_LE(mine.size() - 1, ServerLimits().maxConnectionsPerProcess);
    EXPECT_NE(Refusal(*mine.back()).find("too many connections from process " + std::to_string(::getpid())),
              std::string::npos);
    EXPECT_FALSE(mine.front()->Call(MsgType::kListWindows).empty()) << "those it holds are served";
    EXPECT_TRUE(AnotherProcessJoins(m_dir)) << "another process is let in";
}

// In a child whose descriptor limit allows 32 connections: two processes that fill them leave a newcomer
// a refusal that says why, not a silence in which it takes the server for gone.
TEST(ServerFullTest, AFullServerTellsNewcomersSoAndServesThoseIn) {
    std::string dir = MakeDevice();
    pid_t server = ForkServer(dir, {}, 64);
    ASSERT_GT(server, 0);
    int filled[2];
    ASSERT_EQ(::pipe(filled), 0);
    pid_t helper = ::fork();
    if (helper == 0) {
        std::vector<std::unique_ptr<TestClient>> theirs = GreetUntilRefused(dir, 100);
        [[maybe_unused]] ssize_t n = ::write(filled[1], "1", 1);
        for (;;)
            ::pause();
    }
    char done = 0;
    ASSERT_EQ(::read(filled[0], &done, 1), 1);
    std::vector<std::unique_ptr<TestClient>> mine = GreetUntilRefused(dir, 100);
    std::string refusal = Refusal(*mine.back());
    EXPECT_NE(refusal.find("the device server is full"), std::string::npos) << refusal;
    EXPECT_GT(mine.size(), 1u) << "the helper left room for this process";
    EXPECT_FALSE(mine.front()->Call(MsgType::kListWindows).empty()) << "those in are still served";
    ::kill(helper, SIGKILL);
    ::waitpid(helper, nullptr, 0);
    EXPECT_TRUE(AnotherProcessJoins(dir)) << "room again once the helper's connections have gone";
    ::close(filled[0]);
    ::close(filled[1]);
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    std::filesystem::remove_all(dir);
}

long StatusKb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

// In a child server: rounds of clients that say hello and leave unfinished frames, the last of each round
// staying to the end with a little of its frame. What the server holds for them stays within its cap in
// resident memory as well as in bytes, and what it held for those that went goes back to the system, also
// from beneath what it holds for those that stay. Hence the last one's first piece is sent only once the
// server has taken the others' and made their buffers: were its buffer made first, as it is whenever the
// server happens to read its socket first, a heap would put it beneath theirs and give theirs back by
// shrinking from its top, which would hide a heap that keeps what it freed.
TEST(ServerMemoryTest, UnfinishedFramesTakeNoMoreResidentMemoryThanTheirCapAndGoWithTheirClients) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory in quarantine";
#endif
    std::string dir = MakeDevice();
    ServerLimits limits;
    limits.maxUnreadBytes = 16u << 20;
    pid_t server = ForkServer(dir, limits);
    ASSERT_GT(server, 0);
    struct Stop {
        pid_t pid;
        ~Stop() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } stop{server};
    TestClient probe(dir);
    ASSERT_FALSE(probe.HelloReply().empty());
    const long idleKb = StatusKb(server, "VmRSS:");
    auto clients = [&probe] {
        std::vector<uint8_t> reply = probe.Call(MsgType::kStatus);
        proto::Reader r(reply);
        r.U32();
        return r.U32();
    };
    std::vector<std::unique_ptr<TestClient>> staying;
    for (int round = 0; round < 4; ++round) {
        {
            // 59 frames of 1 MiB each arrive side by side, a piece of each in turn: 59 MiB for a 16 MiB cap.
            // The last to start gets its first piece only, after the others' first pieces and before the
            // cap drops any: it holds the least, so the cap leaves it.
            std::vector<std::unique_ptr<TestClient>> heavy;
            for (int i = 0; i < 60; ++i) {
                heavy.push_back(std::make_unique<TestClient>(dir));
                StartFrame(heavy.back()->Fd(), proto::kMaxFrame, 0);
            }
            std::unique_ptr<TestClient> last = std::move(heavy.back());
            heavy.pop_back();
            const std::vector<uint8_t> piece(64u << 10, 'x');
            auto sendPiece = [&piece](TestClient& c) {
                return ::send(c.Fd(), piece.data(), piece.size(), MSG_NOSIGNAL) == ssize_t(piece.size());
            };
            for (auto& h : heavy)
                ASSERT_TRUE(sendPiece(*h));
            for (auto& h : heavy)
                ASSERT_TRUE(TakenWithin(h->Fd(), 10000)) << "round " << round;
            ASSERT_TRUE(sendPiece(*last));
            ASSERT_TRUE(TakenWithin(last->Fd(), 10000)) << "round " << round;
            for (int k = 1; k < 16; ++k) {
                for (auto& h : heavy)
                    sendPiece(*h);  // those the cap dropped refuse the rest
            }
            staying.push_back(std::move(last));
        }
        const uint32_t left = uint32_t(1 + staying.size());
        for (int i = 0; i < 500 && clients() != left; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(clients(), left) << "round " << round << ": the others are gone, the last one stays";
    }
    const long peakKb = StatusKb(server, "VmHWM:") - idleKb;
    const long keptKb = StatusKb(server, "VmRSS:") - idleKb;
    EXPECT_LT(peakKb, (16 + 8) * 1024) << "at most the 16 MiB cap of unfinished frames, and a little";
    EXPECT_LT(keptKb, 4 * 1024) << "the memory of the clients that went is given back";
    std::filesystem::remove_all(dir);
}

// In a child whose descriptor limit is low: a flood of idle connections must neither make the server
// spin nor keep it from accepting a client that introduces itself.
TEST(ServerDescriptorTest, AFloodOfIdleConnectionsNeitherSpinsNorLocksOutAClient) {
    std::string dir = MakeDevice();
    pid_t child = ForkServer(dir, {}, 64);
    ASSERT_GT(child, 0);
    std::vector<int> fds;
    for (int i = 0; i < 150; ++i) {
        int fd = Stranger(dir);
        if (fd >= 0)
            fds.push_back(fd);
    }
    // How long the server's threads were runnable (running, or waiting for a processor), in ms. A
    // spinning server is runnable all the time whether the machine gives it a processor or not; one that
    // waits is runnable only while it works, which a loaded machine stretches but cannot make the whole.
    // -1 when no thread's figures can be read, or the kernel keeps none (all zero, though the server has
    // taken 150 connections): every reading would then be 0 and pass whatever the server does.
    auto runnableMs = [child]() -> long long {
        long long ns = 0;
        bool read = false;
        std::error_code error;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/task", error)) {
            std::ifstream stat(task.path() / "schedstat");
            long long running = 0, waiting = 0;
            if (stat >> running >> waiting) {
                ns += running + waiting;
                read = true;
            }
        }
        return read && ns > 0 ? ns / 1000000 : -1;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    const long long before = runnableMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const long long after = runnableMs();
    const long long window =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    const bool measured = before >= 0 && after >= 0;
    if (measured) {
        EXPECT_LT(after - before, window / 2) << "the server spins with its descriptors used up: runnable "
                                              << after - before << " ms of " << window;
    }
    {
        TestClient c(dir);
        EXPECT_FALSE(c.HelloReply().empty()) << "a client that says hello is served";
        EXPECT_FALSE(c.Call(MsgType::kListWindows, proto::Writer()).empty());
    }
    for (int fd : fds)
        ::close(fd);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::filesystem::remove_all(dir);
    if (!measured)
        GTEST_SKIP() << "whether the server spins is not known: /proc/" << child
                     << "/task/*/schedstat cannot be read or holds no figures on this kernel";
}

}  // namespace
}  // namespace hs::server
