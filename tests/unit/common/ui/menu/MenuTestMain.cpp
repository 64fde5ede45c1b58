// The menu tests make real windows: they need the device server, run inside the test process.
#include "unit/common/support/TestDevice.h"

namespace {
const bool kInstalled = testdevice::InstallTestDevice();
}  // namespace
