// The table needs no server: keep the client library from finding or starting one, so the clock and
// time zone are the host's with the platform's defaults.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace {

const bool g_noDevice = [] {
    ::setenv("HANDSET_BIN", "/nonexistent/handset", 1);
    const std::string device =
        testsupport::TempPath("handset-location-tests-no-device-" + std::to_string(::getpid()));
    ::setenv("HANDSET_DEVICE", device.c_str(), 1);
    return true;
}();

}  // namespace
