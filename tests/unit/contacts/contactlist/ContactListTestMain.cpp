/*
 * Installs the test device once, during static initialization before main, so that every test in
 * the binary already runs against it.
 */
#include "unit/common/support/TestDevice.h"

namespace {
const bool kInstalled = testdevice::InstallTestDevice();
}  // namespace
