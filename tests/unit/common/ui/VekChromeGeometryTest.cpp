// The chrome and screen geometry on the 480 x 640 display (64-pixel icons) of this executable.
#include "unit/common/ui/ChromeGeometry.h"
