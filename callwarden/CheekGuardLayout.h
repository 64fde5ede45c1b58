// Where everything of the incoming-call screen lies, from the client rectangle and the icon sizes.
#pragma once

#include <platform/WinTypes.h>

struct CheekGuardLayout {
    RECT statusBar;
    RECT picture;
    RECT stateText;
    RECT duration;
    RECT infoPanel;
    RECT name;
    RECT number;
    RECT globe;
    RECT locationPanel;
    RECT placeText;
    RECT localTime;
    RECT answer;
    RECT ignore;
    RECT sliderTrack;
};

// smallIcon is SM_CXSMICON, icon SM_CXICON; the display is hi-res when icon > 44. Portrait when the
// client is narrower than it is high.
CheekGuardLayout ComputeCheekGuardLayout(const RECT& client, int smallIcon, int icon);

// The knob of the slider is twice as wide as the track is high; it travels the rest of the track.
int SliderKnobWidth(const RECT& track);
int SliderTravel(const RECT& track);
// The knob's offset for a pen at x after a drag that began at startX, kept on the track.
int SliderOffsetFor(const RECT& track, int x, int startX);
// Released with its right edge beyond the track's right edge less a quarter small icon: unlocked.
bool SliderUnlocks(const RECT& track, int offset, int smallIcon);
// Milliseconds the knob takes to glide back to the start from an offset.
double SliderReturnMs(const RECT& track, int offset);
