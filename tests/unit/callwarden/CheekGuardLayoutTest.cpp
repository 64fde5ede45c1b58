/*
 * Checks the rectangles ComputeCheekGuardLayout gives for a client area and two size arguments, in
 * portrait, in landscape and at doubled hi-res sizes. It also checks the slider helpers, which
 * size the knob, clamp its offset to the track, decide when a drag unlocks and time the knob's
 * glide back. Each layout test compares chosen rectangles edge by edge, and both slider tests use
 * the portrait track that spans the answer and ignore buttons.
 */
#include <gtest/gtest.h>

#include "callwarden/CheekGuardLayout.h"

namespace {

// True only when all four edges match exactly, with no tolerance.
bool Same(const RECT& a, LONG left, LONG top, LONG right, LONG bottom) {
    return a.left == left && a.top == top && a.right == right && a.bottom == bottom;
}

// On failure it prints the rectangle's expression text and its actual edges, so the log names the
// rectangle that differs.
#define EXPECT_RECT(r, l, t, rr, b)   \
    EXPECT_TRUE(Same(r, l, t, rr, b)) \
        << #r << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom

TEST(CheekGuardLayoutTest, PortraitLoResPutsGlobeAndPlaceUnderTheInfoPanel) {
    RECT client = {0, 0, 240, 320};
    CheekGuardLayout l = ComputeCheekGuardLayout(client, 16, 32);
    EXPECT_RECT(l.statusBar, 0, 0, 240, 13);
    EXPECT_RECT(l.picture, 8, 17, 104, 161);
    EXPECT_RECT(l.stateText, 112, 21, 232, 37);
    EXPECT_RECT(l.duration, 112, 37, 232, 53);
    EXPECT_RECT(l.infoPanel, 112, 61, 232, 109);
    EXPECT_RECT(l.name, 112, 61, 232, 85);
    EXPECT_RECT(l.number, 112, 85, 232, 109);
    EXPECT_RECT(l.globe, 124, 117, 220, 213);
    EXPECT_RECT(l.locationPanel, 112, 221, 232, 253);
    EXPECT_RECT(l.placeText, 112, 221, 232, 237);
    EXPECT_RECT(l.localTime, 112, 237, 232, 253);
    EXPECT_RECT(l.answer, 8, 280, 112, 312);
    EXPECT_RECT(l.ignore, 128, 280, 232, 312);
    EXPECT_RECT(l.sliderTrack, 8, 280, 232, 312);
}

TEST(CheekGuardLayoutTest, LandscapePutsTheGlobeRightAndThePlaceBelowThePicture) {
    RECT client = {0, 0, 320, 240};
    CheekGuardLayout l = ComputeCheekGuardLayout(client, 16, 32);
    EXPECT_RECT(l.globe, 216, 113, 312, 209);
    EXPECT_RECT(l.locationPanel, 8, 169, 208, 201);
    // The buttons start at 200, above the place panel's bottom of 201, so the track starts lower,
    // at 205.
    EXPECT_RECT(l.answer, 8, 200, 152, 232);
    EXPECT_RECT(l.ignore, 168, 200, 312, 232);
    // The track never climbs over the place panel.
    EXPECT_RECT(l.sliderTrack, 8, 205, 312, 232);
}

TEST(CheekGuardLayoutTest, HiResHasTheTallerStatusBarAndDoubledSizes) {
    RECT client = {0, 0, 480, 640};
    CheekGuardLayout l = ComputeCheekGuardLayout(client, 32, 64);
    // The status bar grows from 13 to 26, and the picture, info panel, globe and buttons are
    // exactly the portrait rectangles doubled.
    EXPECT_RECT(l.statusBar, 0, 0, 480, 26);
    EXPECT_RECT(l.picture, 16, 34, 208, 322);
    EXPECT_RECT(l.infoPanel, 224, 122, 464, 218);
    EXPECT_RECT(l.globe, 248, 234, 440, 426);
    EXPECT_RECT(l.answer, 16, 560, 224, 624);
    EXPECT_RECT(l.ignore, 256, 560, 464, 624);
}

TEST(CheekGuardSliderTest, TheKnobStaysOnTheTrackAndUnlocksNearItsEnd) {
    RECT track = {8, 280, 232, 312};  // 224 wide, 32 high: knob 64, travel 160
    EXPECT_EQ(SliderKnobWidth(track), 64);
    EXPECT_EQ(SliderTravel(track), 160);
    struct Case {
        int x, startX, offset;
    } cases[] = {{50, 20, 30}, {10, 20, 0}, {400, 20, 160}, {180, 20, 160}};
    for (const Case& c : cases) {
        EXPECT_EQ(SliderOffsetFor(track, c.x, c.startX), c.offset) << c.x;
    }
    // A quarter small icon (4 px) from the end still unlocks; further back it does not.
    EXPECT_TRUE(SliderUnlocks(track, 160, 16));
    // 157 is 3 px short of the 160 travel and unlocks; 156, 4 px short, does not.
    EXPECT_TRUE(SliderUnlocks(track, 157, 16));
    EXPECT_FALSE(SliderUnlocks(track, 156, 16));
    EXPECT_FALSE(SliderUnlocks(track, 0, 16));
}

TEST(CheekGuardSliderTest, TheKnobGlidesBackInTimeProportionalToItsOffset) {
    RECT track = {8, 280, 232, 312};
    // The three points lie on one line: 100 ms at rest plus 400 ms per 112 px, so 56 px takes 300
    // ms.
    EXPECT_DOUBLE_EQ(SliderReturnMs(track, 0), 100.0);
    EXPECT_DOUBLE_EQ(SliderReturnMs(track, 112), 500.0);
    EXPECT_DOUBLE_EQ(SliderReturnMs(track, 56), 300.0);
}

}  // namespace
