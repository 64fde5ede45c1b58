// These tests draw on memory DCs only: keep the client library from finding or starting a server.
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "support/TempDir.h"

namespace {

const bool g_noServer = [] {
    ::setenv("HANDSET_BIN", "/nonexistent/handset", 1);
    const std::string device =
        testsupport::TempPath("handset-gdi-tests-no-device-" + std::to_string(::getpid()));
    ::setenv("HANDSET_DEVICE", device.c_str(), 1);
    return true;
}();

}  // namespace
