// A real server on a temporary device (a 16x12 display at depth 16), in a thread of the test, spoken to
// by raw clients; and what such tests read of its screen.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceConfig.h"
#include "Server.h"
#include "TestClient.h"
#include "protocol/Surface.h"
#include "support/TempDir.h"

namespace hs::server::test {

class ServerCoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = testsupport::MakeTempDir("hs-core-test");
        ASSERT_FALSE(m_dir.empty());
        DeviceConfig config;
        config.width = 16;
        config.height = 12;
        config.depth = 16;
        config.Save(DeviceConfig::PathIn(m_dir));
        ASSERT_TRUE(m_server.Open(m_dir)) << m_server.Error();
        m_thread = std::thread([this] { m_server.Run(); });
    }
    void TearDown() override {
        m_server.Stop();
        m_thread.join();
        testsupport::RemoveTempDir(m_dir, HasFailure());
    }

    std::string m_dir;
    Server m_server;
    std::thread m_thread;
};

// One window of a kListWindows answer: its handle, class and title (the rest is read past).
struct ListedWindow {
    uint64_t hwnd = 0;
    std::u16string cls;
    std::u16string title;
};
inline ListedWindow ReadListedWindow(proto::Reader& r) {
    ListedWindow w;
    w.hwnd = r.U64();
    w.cls = r.Str();
    w.title = r.Str();
    r.U8();
    r.U8();
    for (int k = 0; k < 4; ++k)
        r.I32();
    r.U32();
    r.U64();
    r.U64();
    return w;
}

// Fills a window's surface (of the fixture's 16x12 display at depth 16) with one colour.
inline bool FillSurface(const std::string& surface, uint16_t colour) {
    proto::SurfaceFormat sf = proto::WindowSurfaceFormat(16, 12, 16);
    int fd = ::open(surface.c_str(), O_RDWR);
    if (fd < 0)
        return false;
    auto* px = static_cast<uint16_t*>(::mmap(nullptr, sf.Bytes(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    if (px == MAP_FAILED)
        return false;
    for (uint32_t i = 0; i < sf.Bytes() / 2; ++i)
        px[i] = colour;
    ::munmap(px, sf.Bytes());
    return true;
}

// A pixel of the screen the server composes.
inline uint16_t ScreenPixel(TestClient& c, int x, int y) {
    std::vector<uint8_t> reply = c.Call(proto::MsgType::kComposeScreen);
    proto::Reader r(reply);
    std::string path = r.Str8();
    uint32_t w = r.U32(), h = r.U32(), depth = r.U32(), stride = r.U32();
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 12u);
    EXPECT_EQ(depth, 16u);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), size_t(stride) * h);
    uint16_t v = 0;
    if (bytes.size() >= size_t(y * stride + x * 2 + 2))
        std::memcpy(&v, bytes.data() + y * stride + x * 2, 2);
    return v;
}

}  // namespace hs::server::test
