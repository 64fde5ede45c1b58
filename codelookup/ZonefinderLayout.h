// Where the lookup screen's elements go for one screen size: the header with the globe, the entry panel
// with the entry field and its two buttons, the "Search By:" bar, the ten digit keys (two rows of five,
// or one row of ten when the height is short), the nine result lines and the two soft keys.
#pragma once

#include <platform/WinTypes.h>

struct ZonefinderLayout {
    static constexpr int kDigitKeys = 10;
    static constexpr int kResultLines = 9;

    // In the screen's order of its rectangles.
    RECT header;
    RECT headerText;
    RECT globe;
    RECT entryText;
    RECT clear;
    RECT locate;
    RECT entryPanel;
    RECT resultPanel;
    RECT bar;
    RECT barLabel;
    RECT barValue;
    RECT keys[kDigitKeys];
    RECT lines[kResultLines];
    RECT leftSoftKey;
    RECT rightSoftKey;

    // smallIcon is SM_CXSMICON, icon SM_CXICON; hiRes picks the 200-pixel globe over the 100-pixel one.
    static void Compute(const RECT& client, int smallIcon, int icon, bool hiRes, ZonefinderLayout* out);
    // The side of one globe frame on the screen.
    static int GlobeSize(bool hiRes) { return hiRes ? 200 : 100; }
};
