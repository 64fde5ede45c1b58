// The chrome and screen geometry on a 240 x 320 display with 32-pixel icons (not hi-res).
#include "unit/common/support/TestDevice.h"
#include "unit/common/ui/ChromeGeometry.h"

namespace {
const bool kInstalled = testdevice::InstallTestDevice("width=240\nheight=320\nicon=32\n");
}  // namespace
