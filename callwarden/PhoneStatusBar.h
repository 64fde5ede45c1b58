// The phone's status bar as the call server's windows draw it: the operator's name centred, rounded
// caps at both ends, the signal strength on the left and the battery on the right (ten-frame strips).
#pragma once

#include <platform/WinGdi.h>

#include "common/gfx/VekSurface.h"

void DrawPhoneStatusBar(CVekSurface* surface, const RECT& bar, LPCWSTR operatorName, HFONT font,
                        const CVekSurface& caps, const CVekSurface& signal, int signalLevel,
                        const CVekSurface& battery, int batteryLevel);
// The battery's and the signal's frame (0-9) from the phone; false when it cannot be read.
bool ReadBatteryLevel(int* level);
bool ReadSignalLevel(int* level);
