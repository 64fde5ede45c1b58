// Drawing: DCs, bitmaps, DIB sections, blits, brushes, pens, shapes, fonts and text.
#pragma once

#include "platform/WinTypes.h"
