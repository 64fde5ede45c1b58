// A program that cannot join its device (its hello refused, or the server full) leaves at once with a
// message that says why and a status of failure, instead of running on unseen by the device; handset
// says the same of a full server instead of taking it for gone.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace e2e {
namespace {

struct Ended {
    bool exited = false;  // within the time
    int status = -1;
    std::string err;
};

class JoinTest : public DeviceTest {
  protected:
    void TearDown() override {
        for (pid_t pid : m_children) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        m_held.clear();
        DeviceTest::TearDown();
    }

    // Runs a program of the device directly and waits for it to end, its standard error read meanwhile.
    Ended Run(const std::string& program, const std::vector<std::string>& args) {
        int err[2];
        if (::pipe(err) != 0)
            return {};
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("HANDSET_DEVICE", Device().c_str(), 1);
            ::setenv("HANDSET_BIN", (BinDir() + "/handset").c_str(), 1);
            ::dup2(err[1], 2);
            ::close(err[0]);
            std::vector<std::string> all{BinDir() + "/" + program};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(err[1]);
        Ended e;
        e.exited = WaitFor([&] { return ::waitpid(pid, &e.status, WNOHANG) == pid; });
        if (!e.exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        char buf[4096];
        for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;)
            e.err.append(buf, size_t(n));
        ::close(err[0]);
        return e;
    }

    // Replaces the device's server by one whose descriptor limit leaves room for 32 connections, and
    // fills them from this process and a helper.
    void FillASmallServer() {
        ASSERT_EQ(Handset({"server", "stop"}).code, 0);
        pid_t server = ::fork();
        if (server == 0) {
            rlimit low{64, 64};
            ::setrlimit(RLIMIT_NOFILE, &low);
            std::string handset = BinDir() + "/handset";
            ::execl(handset.c_str(), handset.c_str(), "--device", Device().c_str(), "server", "run",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        m_children.push_back(server);
        ASSERT_TRUE(WaitFor([&] { return RawClient(Device()).Connected(); }));
        int filled[2];
        ASSERT_EQ(::pipe(filled), 0);
        pid_t helper = ::fork();
        if (helper == 0) {
            std::vector<std::unique_ptr<RawClient>> theirs;
            do {
                theirs.push_back(std::make_unique<RawClient>(Device()));
            } while (theirs.back()->Connected());
            [[maybe_unused]] ssize_t n = ::write(filled[1], "1", 1);
            for (;;)
                ::pause();
        }
        m_children.insert(m_children.begin(), helper);
        char done = 0;
        ASSERT_EQ(::read(filled[0], &done, 1), 1);
        ::close(filled[0]);
        ::close(filled[1]);
        do {
            m_held.push_back(std::make_unique<RawClient>(Device()));
        } while (m_held.back()->Connected());
        m_held.pop_back();
    }

  private:
    std::vector<pid_t> m_children;  // helpers first, the server last
    std::vector<std::unique_ptr<RawClient>> m_held;
};

TEST_F(JoinTest, AProgramWhoseHelloIsRefusedLeavesSayingWhy) {
    // The command line goes in the hello, which the server takes only up to its limit.
    Ended e = Run("zonefinder", {std::string(70000, 'x')});
    ASSERT_TRUE(e.exited) << "it runs on without its device";
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) != 0) << e.status;
    EXPECT_NE(e.err.find("zonefinder: cannot join the device " + Device()), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("hello is too long"), std::string::npos) << e.err;
}

// handset start waits for the program: it says so once the program has joined, and when it ended first it
// fails with how it ended and what the program said.
TEST_F(JoinTest, HandsetStartSaysWhetherTheProgramJoinedOrEndedFirst) {
    HandsetResult joined = Handset({"start", "zonefinder"});
    EXPECT_EQ(joined.code, 0) << joined.err;
    EXPECT_NE(joined.out.find(" joined the device"), std::string::npos) << joined.out;
    EXPECT_NE(WaitWindow("#32770"), 0u);

    HandsetResult ended = Handset({"start", "zonefinder", std::string(70000, 'x')});
    EXPECT_EQ(ended.code, 1) << ended.out;
    EXPECT_NE(ended.err.find("ended with status 1 before it joined the device"), std::string::npos)
        << ended.err;
    EXPECT_NE(ended.err.find("zonefinder: cannot join the device " + Device()), std::string::npos)
        << ended.err;
    EXPECT_NE(ended.err.find("hello is too long"), std::string::npos) << ended.err;
}

TEST_F(JoinTest, AFullServerTurnsProgramsAndHandsetAwaySayingItIsFull) {
    FillASmallServer();
    Ended e = Run("zonefinder", {});
    ASSERT_TRUE(e.exited) << "it runs on without its device";
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) != 0) << e.status;
    EXPECT_NE(e.err.find("the device server is full"), std::string::npos) << e.err;
    HandsetResult windows = Handset({"windows"});
    EXPECT_EQ(windows.code, 1);
    EXPECT_NE(windows.err.find("the device server is full"), std::string::npos) << windows.err;
    EXPECT_EQ(windows.err.find("no server running"), std::string::npos) << windows.err;
}

}  // namespace
}  // namespace e2e
