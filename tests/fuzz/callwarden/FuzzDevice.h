// The fuzz targets' device: a temporary device directory with its server in the fuzzing process, so
// that a rule which reads the phone's state finds a registry.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "server/Server.h"
#include "tests/support/TempDir.h"

namespace fuzzdevice {

inline void Start() {
    static hs::server::Server server;
    const std::string dir = testsupport::MakeTempDir("hs-fuzz");
    std::ofstream(dir + "/device.conf") << "width=480\nheight=640\ndepth=16\nicon=64\ntz_bias=0\n";
    std::filesystem::create_directories(dir + "/windows");
    std::filesystem::create_directories(dir + "/run");
    chmod((dir + "/run").c_str(), 0700);
    setenv("HANDSET_DEVICE", dir.c_str(), 1);
    if (server.Open(dir)) {
        std::thread([] { server.Run(); }).detach();
    }
}

}  // namespace fuzzdevice
