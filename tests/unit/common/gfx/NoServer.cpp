// These tests draw on memory DCs only: keep the client library from finding or starting a server, so
// the display is the platform's default (240 x 320 at 16 bits).
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace {

const bool g_noServer = [] {
    ::setenv("HANDSET_BIN", "/nonexistent/handset", 1);
    const std::string device =
        testsupport::TempPath("handset-gfx-tests-no-device-" + std::to_string(::getpid()));
    ::setenv("HANDSET_DEVICE", device.c_str(), 1);
    return true;
}();

}  // namespace
