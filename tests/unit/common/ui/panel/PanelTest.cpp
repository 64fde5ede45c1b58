// The panel on a 16-bit display with 16-pixel small icons: 1-pixel bevel pens.
#include "unit/common/support/TestDevice.h"
#include "unit/common/ui/panel/PanelTests.h"

namespace {
const bool kInstalled = testdevice::InstallTestDevice("width=240\nheight=320\nicon=32\n");
}  // namespace
