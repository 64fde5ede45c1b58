/*
 * Glides the slider knob from its current offset to its rest position one clock-driven step at a
 * time, redrawing through the caller's callback after each step.
 */
#include "callwarden/GlideSliderKnob.h"

#include <platform/WinBase.h>

#include "callwarden/CheekGuardLayout.h"
#include "common/gfx/VekTransitions.h"

void GlideSliderKnob(const RECT& track, int* offset, int rest, DWORD pauseMs,
                     const std::function<void()>& drawFrame) {
    const int distance = rest > *offset ? rest - *offset : *offset - rest;
    const int step = rest > *offset ? 1 : -1;
    const double ms = SliderReturnMs(track, distance);
    DWORD start = GetTickCount();
    int covered = 0;
    while (covered < distance) {
        const int reached = AnimationProgress(&start, distance, ms);
        *offset += step * (reached - covered);
        covered = reached;
        drawFrame();
        if (pauseMs > 0 && covered < distance) {
            Sleep(pauseMs);
        }
    }
    *offset = rest;
}
