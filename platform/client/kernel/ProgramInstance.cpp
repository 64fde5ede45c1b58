/*
 * Gives the program's own module a handle and a name. The handle is the address of a static
 * object, so it is distinct from any other object's address and stable. The name is the running
 * executable's file name, read once from /proc/self/exe, or "program" when that fails.
 */
#include "kernel/ProgramInstance.h"

#include <unistd.h>

#include <climits>

namespace hs {

namespace {
struct ProgramModule {
    int unused;
} g_programModule;
}  // namespace

HINSTANCE ProgramInstance() {
    return reinterpret_cast<HINSTANCE>(&g_programModule);
}

const std::string& ProgramName() {
    static const std::string name = [] {
        char path[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0) {
            return std::string("program");
        }
        std::string full(path, size_t(n));
        size_t slash = full.rfind('/');
        return slash == std::string::npos ? full : full.substr(slash + 1);
    }();
    return name;
}

}  // namespace hs
