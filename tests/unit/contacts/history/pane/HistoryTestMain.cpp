// The history tests' device runs five hours west of UTC, where a message time taken for the wrong zone
// hides new messages.
#include "unit/common/support/TestDevice.h"

namespace {
const bool kInstalled = testdevice::InstallTestDevice("tz_bias=300\ntz_name=UTC-5\n");
}  // namespace
