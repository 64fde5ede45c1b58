// The slider knob's glide once the pen lets go short of an end: from where it was left to where it rests,
// over the time the track's length gives, drawn frame by frame inside the call.
#pragma once

#include <functional>

#include <platform/WinTypes.h>

// Moves *offset to rest by the progress the clock gives, calls drawFrame after each move and waits
// pauseMs between frames (0: none); *offset ends exactly at rest.
void GlideSliderKnob(const RECT& track, int* offset, int rest, DWORD pauseMs,
                     const std::function<void()>& drawFrame);
