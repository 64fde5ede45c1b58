// The test device of the data tests runs one hour east of UTC.
#include "unit/common/support/TestDevice.h"

namespace {
const bool kInstalled = testdevice::InstallTestDevice("tz_bias=-60\ntz_name=UTC+1\n");
}  // namespace
