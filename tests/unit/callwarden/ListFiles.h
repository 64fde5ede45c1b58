// Helpers of the list tests: the device's list files as host files.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "unit/common/support/TestDevice.h"

namespace listfiles {

// Maps a bare file name onto the host path the test device shows as its Windows folder. Every
// other helper here goes through it.
inline std::string DevicePath(const char* name) {
    return testdevice::TestDevice::WindowsFile(name);
}

// Overwrites any file of that name that is already on the device. A missing fixture makes
// copy_file throw.
inline void Install(const char* fixture, const char* name) {
    std::filesystem::copy_file(std::string(TEST_DATA_DIR) + "/callwarden/" + fixture, DevicePath(name),
                               std::filesystem::copy_options::overwrite_existing);
}

// A file that is already gone is not an error: the error code is dropped.
inline void Remove(const char* name) {
    std::error_code ignored;
    std::filesystem::remove(DevicePath(name), ignored);
}

inline bool Exists(const char* name) {
    return std::filesystem::exists(DevicePath(name));
}

inline long long Size(const char* name) {
    std::error_code error;
    auto size = std::filesystem::file_size(DevicePath(name), error);
    // Returns -1 when the size cannot be read, such as for a missing file, instead of throwing.
    return error ? -1 : static_cast<long long>(size);
}

}  // namespace listfiles
