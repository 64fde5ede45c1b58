/*
 * Installs a 32-bit test device while the executable starts, so the image tests built into the
 * same executable run against a deeper display.
 */
#include "unit/common/support/TestDevice.h"

namespace {
const bool kInstalled = testdevice::InstallTestDevice("depth=32\n");
}  // namespace
