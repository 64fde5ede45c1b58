// The panel on a 24-bit display with 32-pixel small icons: 2-pixel bevel pens, 24-bit surfaces.
#include "unit/common/support/TestDevice.h"
#include "unit/common/ui/panel/PanelTests.h"

namespace {
const bool kInstalled = testdevice::InstallTestDevice("depth=24\n");
}  // namespace
