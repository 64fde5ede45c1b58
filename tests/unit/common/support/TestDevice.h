// A device of the unit tests: a temporary device directory with its server running inside the test
// process, so that the platform's registry, files and windows work as on a handset. Install it once
// per test executable with InstallTestDevice (the first ServerLink use connects to it).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "server/Server.h"
#include "support/TempDir.h"

namespace testdevice {

class TestDevice : public ::testing::Environment {
  public:
    explicit TestDevice(std::string extraConfig = "") : m_extraConfig(std::move(extraConfig)) {}

    void SetUp() override {
        m_dir = testsupport::MakeTempDir("hs-unit");
        ASSERT_FALSE(m_dir.empty());
        std::ofstream conf(m_dir + "/device.conf");
        conf << "width=480\nheight=640\ndepth=16\nicon=64\nclock_offset_ms=0\ntz_bias=0\ntz_name=UTC\n"
             << "own_number=+14255550100\n"
             << m_extraConfig;
        conf.close();
        for (const char* folder : {"windows", "My Documents", "camera"}) {
            std::filesystem::create_directories(m_dir + "/" + folder);
        }
        std::filesystem::create_directories(m_dir + "/run");
        chmod((m_dir + "/run").c_str(), 0700);
        setenv("HANDSET_DEVICE", m_dir.c_str(), 1);
        ASSERT_TRUE(m_server.Open(m_dir)) << m_server.Error();
        m_thread = std::thread([this] { m_server.Run(); });
        s_dir = m_dir;
    }

    void TearDown() override {
        m_server.Stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
        testsupport::RemoveTempDir(m_dir, ::testing::UnitTest::GetInstance()->Failed());
    }

    // The device directory of the running test device.
    static const std::string& Dir() { return s_dir; }
    // The host path of a file in the device's \windows folder.
    static std::string WindowsFile(const std::string& name) { return s_dir + "/windows/" + name; }

  private:
    std::string m_extraConfig;
    std::string m_dir;
    hs::server::Server m_server;
    std::thread m_thread;
    static inline std::string s_dir;
};

inline bool InstallTestDevice(std::string extraConfig = "") {
    ::testing::AddGlobalTestEnvironment(new TestDevice(std::move(extraConfig)));
    return true;
}

}  // namespace testdevice
