// `handset stop` against clients that do not simply go: it signals only processes that are still the
// program's clients, and says "stopped" only once their connections are gone.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DeviceFixture.h"

namespace e2e {
namespace {

using proto::MsgType;

// How a client of the program "zonefinder" takes SIGTERM.
enum class Manner {
    kStubborn,         // ignores it: only SIGKILL ends it
    kLeavesButLives,   // closes its connection and lives on: it is no longer the program's client
    kSharesItsSocket,  // dies, but a child of its own keeps the connection open
};

int g_connection = -1;

void LeaveTheDevice(int) {
    ::close(g_connection);
}

class StopTest : public DeviceTest {
  protected:
    void TearDown() override {
        for (pid_t pid : m_forked) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, WNOHANG);
        }
        DeviceTest::TearDown();
    }

    // A child process that says hello as "zonefinder"; returns once it is connected. *keeper is the
    // process that holds the connection when that is another.
    pid_t Client(Manner manner, pid_t* keeper = nullptr) {
        int ready[2];
        if (::pipe(ready) != 0)
            return -1;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            RawClient c(Device(), false);
            proto::Writer hello;
            hello.U32(uint32_t(::getpid())).Str8("zonefinder").Str8("");
            bool ok = !c.Call(MsgType::kHello, hello).empty();
            pid_t held = ::getpid();
            if (manner == Manner::kStubborn) {
                ::signal(SIGTERM, SIG_IGN);
            } else if (manner == Manner::kLeavesButLives) {
                g_connection = c.Fd();
                ::signal(SIGTERM, LeaveTheDevice);
            } else if ((held = ::fork()) == 0) {
                ::signal(SIGTERM, SIG_IGN);
                for (;;)
                    ::pause();
            }
            [[maybe_unused]] ssize_t n = ::write(ready[1], &held, sizeof held);
            n = ::write(ready[1], ok ? "1" : "0", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        pid_t held = 0;
        char ok = 0;
        bool told = ::read(ready[0], &held, sizeof held) == sizeof held && ::read(ready[0], &ok, 1) == 1;
        ::close(ready[0]);
        m_forked.push_back(pid);
        if (held != pid)
            m_forked.push_back(held);
        if (keeper)
            *keeper = held;
        return told && ok == '1' ? pid : -1;
    }

    static bool Alive(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

    // Whether the server still lists a connection from the process.
    bool Connected(pid_t pid) {
        RawClient c(Device());
        std::vector<uint8_t> reply = c.Call(MsgType::kListClients);
        proto::Reader r(reply);
        uint32_t count = r.U32();
        for (uint32_t i = 0; i < count && r.Ok(); ++i) {
            r.U32();
            uint32_t listed = r.U32();
            r.Str8();
            r.Str8();
            if (r.Ok() && listed == uint32_t(pid))
                return true;
        }
        return false;
    }

  private:
    std::vector<pid_t> m_forked;
};

TEST_F(StopTest, NeverSignalsAProcessThatIsNoLongerTheProgramsClient) {
    pid_t leaver = Client(Manner::kLeavesButLives);
    pid_t stubborn = Client(Manner::kStubborn);
    ASSERT_GT(leaver, 0);
    ASSERT_GT(stubborn, 0);
    HandsetResult r = Handset({"stop", "zonefinder"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("stopped zonefinder"), std::string::npos) << r.out;
    EXPECT_FALSE(Connected(stubborn)) << "what ignores SIGTERM is killed";
    EXPECT_FALSE(Connected(leaver));
    EXPECT_TRUE(Alive(leaver)) << "a process that left the device is no client to kill";
}

TEST_F(StopTest, SaysStoppedOnlyOnceTheClientsConnectionIsGone) {
    pid_t keeper = 0;
    pid_t client = Client(Manner::kSharesItsSocket, &keeper);
    ASSERT_GT(client, 0);
    ASSERT_NE(keeper, client);
    HandsetResult r = Handset({"stop", "zonefinder"});
    EXPECT_TRUE(Connected(client)) << "another process keeps the connection open";
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(r.out.find("stopped"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("still connected"), std::string::npos) << r.err;
    EXPECT_EQ(::kill(keeper, 0), 0) << "the process that holds the socket is not the one the server names";
}

}  // namespace
}  // namespace e2e
