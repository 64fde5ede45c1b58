// Scratch directories of the tests: made under the temporary directory the environment names (TMPDIR,
// else the system's), and removed by their owner once its tests passed. E2E_KEEP_FAILED=1 keeps the
// directory of a failed test to look at.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace testsupport {

// A new, empty directory PREFIX-XXXXXX under the temporary directory; "" when none could be made.
inline std::string MakeTempDir(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return "";
    }
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// A path under the temporary directory that nothing makes (for a device that must not exist).
inline std::string TempPath(const std::string& name) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    return error ? name : (base / name).string();
}

// Removes a scratch directory, unless what used it failed and E2E_KEEP_FAILED asks to keep it.
inline void RemoveTempDir(const std::string& dir, bool failed) {
    if (dir.empty()) {
        return;
    }
    if (failed && std::getenv("E2E_KEEP_FAILED") != nullptr) {
        std::fprintf(stderr, "kept: %s\n", dir.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace testsupport
