// The client's link against a real server running in a thread of this test.
#include "ipc/ServerLink.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "DeviceConfig.h"
#include "Server.h"
#include "support/TempDir.h"

namespace hs {
namespace {

// One test: the link is process-wide, so its whole life (connect, calls, events, loss) is one story.
TEST(ServerLinkTest, ConnectsCallsFromThreadsHearsEventsAndNoticesTheServerGoing) {
    // Writes a device config into a new temporary folder and opens a real server on it, running
    // Run on its own thread. HANDSET_DEVICE is set before the first ServerLink::Get so that the
    // link finds this folder.
    const std::string dir = testsupport::MakeTempDir("hs-link-test");
    ASSERT_FALSE(dir.empty());
    server::DeviceConfig config;
    config.width = 480;
    config.height = 640;
    config.iconSize = 64;
    config.Save(server::DeviceConfig::PathIn(dir));
    server::Server srv;
    ASSERT_TRUE(srv.Open(dir)) << srv.Error();
    std::thread serverThread([&] { srv.Run(); });
    ::setenv("HANDSET_DEVICE", dir.c_str(), 1);

    // Get returns the same process-wide link on every call, and its paths and display sizes come
    // from the config written above.
    ServerLink* link = ServerLink::Get();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(ServerLink::Get(), link);
    EXPECT_EQ(link->DeviceDir(), dir);
    EXPECT_EQ(link->RunDir(), dir + "/run");
    EXPECT_EQ(link->Display().width, 480u);
    EXPECT_EQ(link->Display().iconSize, 64u);
    EXPECT_NE(link->ClientId(), 0u);

    std::mutex mutex;
    std::vector<proto::MsgType> events;
    std::atomic<int> shutdowns{0};
    link->SetEventSink([&](proto::MsgType type, proto::Reader&) {
        std::lock_guard lock(mutex);
        events.push_back(type);
        if (type == proto::MsgType::kEventShutdown)
            ++shutdowns;
    });

    // Many threads at once; every reply reaches the thread that asked.
    std::vector<std::thread> callers;
    std::atomic<int> good{0};
    // 8 threads each make 50 kFindWindow calls, so 400 good replies are expected. A call counts
    // only if it succeeds with a reply of exactly 8 bytes.
    for (int t = 0; t < 8; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                proto::Writer w;
                w.U8(1).Str8("Class" + std::to_string(t)).U8(0).Str8("");
                std::vector<uint8_t> reply;
                if (link->Call(proto::MsgType::kFindWindow, w, &reply) && reply.size() == 8)
                    ++good;
            }
        });
    }
    for (auto& c : callers)
        c.join();
    EXPECT_EQ(good.load(), 400);

    // The call sets a clock offset of -60000 ms, and the link learns the new value through a later
    // event. The loop therefore polls ClockOffsetMs for up to 2 seconds.
    proto::Writer clock;
    clock.I64(-60000);
    ASSERT_TRUE(link->Call(proto::MsgType::kSetClock, clock, nullptr));
    for (int i = 0; i < 200 && link->ClockOffsetMs() != -60000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(link->ClockOffsetMs(), -60000);

    // Stopping the server must reach the sink as kEventShutdown. After it arrives, the extra 50 ms
    // give a duplicate time to show up before the count is checked, and calls must then fail.
    srv.Stop();
    serverThread.join();
    for (int i = 0; i < 500 && shutdowns.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(shutdowns.load(), 1) << "the sink hears of the end once";
    EXPECT_FALSE(link->Call(proto::MsgType::kStatus, proto::Writer(), nullptr));
    {
        std::lock_guard lock(mutex);
        EXPECT_NE(std::find(events.begin(), events.end(), proto::MsgType::kEventClock), events.end());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hs
