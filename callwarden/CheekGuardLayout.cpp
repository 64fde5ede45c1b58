/*
 * Computes every rectangle of the incoming-call screen from the client rectangle and the two icon
 * metrics, and turns pen positions on the slider track into knob offsets. The rectangles are
 * stacked downward from the status bar. The picture, panels and buttons use absolute x positions
 * from the margin, not client.left. The slider helpers all use the same knob width of twice the
 * track height. So the drag, unlock and glide-back results agree with the knob image that the
 * screen code sizes to 2h by h.
 */
#include "callwarden/CheekGuardLayout.h"

namespace {

RECT Rect(LONG left, LONG top, LONG right, LONG bottom) {
    RECT r = {left, top, right, bottom};
    return r;
}

}  // namespace

// Worked example: with smallIcon 16, q is 4 and m is 8. The status bar is 13 pixels tall, or 26
// when icon is above 44.
CheekGuardLayout ComputeCheekGuardLayout(const RECT& client, int smallIcon, int icon) {
    const int s = smallIcon;
    const int c = icon;
    const int q = s / 4;
    const int m = 2 * q;
    const bool hiRes = c > 44;
    const LONG L = client.left;
    const LONG T = client.top;
    const LONG R = client.right;
    const LONG B = client.bottom;
    const LONG S = T + (hiRes ? 26 : 13);

    CheekGuardLayout l = {};
    l.statusBar = Rect(L, T, R, S);
    l.picture = Rect(m, S + q, m + 6 * s, S + q + 9 * s);
    l.stateText = Rect(l.picture.right + m, S + m, R - m, S + m + s);
    l.duration = Rect(l.stateText.left, l.stateText.bottom, R - m, l.stateText.bottom + s);
    // The info panel ends 4.5 small icons below the top of the duration line, for example 72
    // pixels with s 16, so its height is what remains after the margin m.
    l.infoPanel = Rect(l.stateText.left, l.duration.bottom + m, R - m, l.duration.top + 9 * s / 2);
    LONG middle = (l.infoPanel.top + l.infoPanel.bottom) / 2;
    l.name = Rect(l.infoPanel.left, l.infoPanel.top, l.infoPanel.right, middle);
    l.number = Rect(l.infoPanel.left, middle, l.infoPanel.right, l.infoPanel.bottom);

    const bool portrait = (R - L) < (B - T);
    // Portrait centres the globe under the info panel and puts the location panel below the globe.
    // Landscape puts the globe at the right and the location panel under the picture, ending m
    // left of the globe.
    if (portrait) {
        LONG left = l.infoPanel.left + (l.infoPanel.right - l.infoPanel.left - 3 * c) / 2;
        LONG top = l.infoPanel.bottom + m;
        l.globe = Rect(left, top, left + 3 * c, top + 3 * c);
        LONG panelTop = l.globe.bottom + m;
        l.locationPanel = Rect(l.infoPanel.left, panelTop, R - m, panelTop + 2 * s);
    } else {
        LONG top = l.infoPanel.bottom + q;
        l.globe = Rect(R - m - 3 * c, top, R - m, top + 3 * c);
        LONG panelTop = l.picture.bottom + m;
        l.locationPanel = Rect(m, panelTop, l.globe.left - m, panelTop + 2 * s);
    }
    // The location panel is 2s tall: the place fills its upper s and the local time its lower s.
    l.placeText =
        Rect(l.locationPanel.left, l.locationPanel.top, l.locationPanel.right, l.locationPanel.bottom - s);
    l.localTime =
        Rect(l.locationPanel.left, l.locationPanel.top + s, l.locationPanel.right, l.locationPanel.bottom);

    const LONG buttonTop = B - m - 2 * s;
    l.answer = Rect(m, buttonTop, (R - L) / 2 - m, B - m);
    l.ignore = Rect((R - L) / 2 + m, buttonTop, R - m, B - m);
    // The track shares the buttons' row, but it is pushed below the location panel plus q. On a
    // short client it therefore gets shorter, since its bottom stays at B - m.
    LONG trackTop = buttonTop;
    if (trackTop < l.locationPanel.bottom + q) {
        trackTop = l.locationPanel.bottom + q;
    }
    l.sliderTrack = Rect(m, trackTop, R - m, B - m);
    return l;
}

int SliderKnobWidth(const RECT& track) {
    return 2 * (track.bottom - track.top);
}

int SliderTravel(const RECT& track) {
    int travel = (track.right - track.left) - SliderKnobWidth(track);
    // Clamped to 0 when the track is narrower than the knob, so offsets never go negative.
    return travel > 0 ? travel : 0;
}

// Example: a track 200 wide and 30 high has a 60-wide knob and 140 of travel. A drag from x 50 to
// x 250 gives 200, which is held to 140; a drag to the left gives 0.
int SliderOffsetFor(const RECT& track, int x, int startX) {
    int offset = x - startX;
    if (offset < 0) {
        offset = 0;
    }
    int travel = SliderTravel(track);
    return offset > travel ? travel : offset;
}

bool SliderUnlocks(const RECT& track, int offset, int smallIcon) {
    // Example: a track from 8 to 232, 30 high, with smallIcon 16. The knob's right edge must pass
    // 228, so offset 164 (8 + 164 + 60 = 232) unlocks and offset 150 does not.
    int knobRight = track.left + offset + SliderKnobWidth(track);
    return knobRight > track.right - smallIcon / 4;
}

// Time grows linearly with the offset: 400 ms per half track, plus 100 ms. Example: a track 200
// wide has a half of 100, so offset 50 gives 300 ms and offset 0 gives 100 ms. A track with no
// width also gets 100 ms.
double SliderReturnMs(const RECT& track, int offset) {
    double half = (track.right - track.left) / 2.0;
    if (half <= 0.0) {
        return 100.0;
    }
    return offset * 400.0 / half + 100.0;
}
