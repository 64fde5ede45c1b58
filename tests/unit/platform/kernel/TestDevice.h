// One temporary device directory for the kernel's tests: made on first use, named by HANDSET_DEVICE,
// removed at exit. Tests work in folders of their own inside it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace kerneltest {

inline const std::string& DeviceDir() {
    static const std::string dir = [] {
        std::string made = testsupport::MakeTempDir("kernel-test");
        std::filesystem::create_directories(made + "/windows");
        setenv("HANDSET_DEVICE", made.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(getenv("HANDSET_DEVICE"), ignored);
        });
        return made;
    }();
    return dir;
}

// Rewrites device.conf through a new file, so that readers see the change at once.
inline void WriteDeviceConf(const std::string& text) {
    std::string path = DeviceDir() + "/device.conf";
    {
        std::ofstream out(path + ".new");
        out << text;
    }
    std::rename((path + ".new").c_str(), path.c_str());
}

inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace kerneltest
