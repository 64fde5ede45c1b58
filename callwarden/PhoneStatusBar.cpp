/*
 * Draws the phone status bar into a surface and turns the battery percentage and signal strength
 * into frame indices 0-9 for ten-frame image strips. Drawing centres the operator name, puts one
 * half of the caps image at each end and picks one frame of each strip by its level.
 */
#include "callwarden/PhoneStatusBar.h"

#include <platform/ShellServices.h>
#include <platform/WinBase.h>

#include "callwarden/CallerState.h"
#include "common/gfx/VekDraw.h"

void DrawPhoneStatusBar(CVekSurface* surface, const RECT& bar, LPCWSTR operatorName, HFONT font,
                        const CVekSurface& caps, const CVekSurface& signal, int signalLevel,
                        const CVekSurface& battery, int batteryLevel) {
    // The bar is first filled grey one pixel taller and then black, which leaves a grey line under
    // it.
    RECT edge = bar;
    edge.bottom += 1;
    surface->FillRect(&edge, RGB(129, 129, 129));
    surface->FillRect(&bar, RGB(0, 0, 0));
    RECT text = bar;
    DrawTextEllipsis(surface->m_dc, operatorName, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                     font, RGB(255, 255, 255), TRANSPARENT);
    const int h = bar.bottom - bar.top;
    if (!caps.IsEmpty()) {
        // The caps image holds the left and right halves side by side, and each half is centred in
        // an h-wide square at its end.
        const int half = caps.Width() / 2;
        const int capH = caps.Height();
        const int y = bar.top + (h - capH) / 2;
        surface->Draw(bar.left + (h - half) / 2, y, half, capH, &caps, 0, 0, VEK_DRAW_BLEND, 255);
        surface->Draw(bar.right - h + (h - half) / 2, y, half, capH, &caps, half, 0, VEK_DRAW_BLEND, 255);
    }
    auto frame = [&](const CVekSurface& strip, int index, int x) {
        // A missing strip or a level outside 0-9 draws nothing.
        if (strip.IsEmpty() || index < 0 || index > 9) {
            return;
        }
        const int w = strip.Width() / 10;
        const int y = bar.top + (h - strip.Height()) / 2;
        surface->Draw(x, y, w, strip.Height(), &strip, index * w, 0, VEK_DRAW_BLEND, 255);
    };
    frame(signal, signalLevel, bar.left + h);
    if (batteryLevel >= 0 && batteryLevel <= 9) {
        // The battery strip runs from full to empty, so level 9 picks frame 0.
        frame(battery, 9 - batteryLevel, bar.right - h - battery.Width() / 10);
    }
}

bool ReadBatteryLevel(int* level) {
    SYSTEM_POWER_STATUS_EX2 status = {};
    if (GetSystemPowerStatusEx2(&status, sizeof(status), TRUE) == 0) {
        return false;
    }
    // For example, 73 percent gives frame 7, and 100 would give 10, which is capped at 9.
    int frame = status.BatteryLifePercent / 10;
    *level = frame > 9 ? 9 : frame;
    return true;
}

bool ReadSignalLevel(int* level) {
    DWORD raw = 0;
    if (!GetSignalStrength(&raw)) {
        return false;
    }
    DWORD frame = raw / 10;
    *level = frame > 9 ? 9 : static_cast<int>(frame);
    return true;
}
