#include <gtest/gtest.h>

#include <ostream>

#include <platform/WinBase.h>

#include "callwarden/CheekGuardLayout.h"
#include "callwarden/GlideSliderKnob.h"

namespace {

struct Glide {
    int from, rest;
    DWORD pauseMs;
};

void PrintTo(const Glide& g, std::ostream* out) {
    *out << g.from << " to " << g.rest << ", pause " << g.pauseMs;
}

class GlideSliderKnobTest : public ::testing::TestWithParam<Glide> {};

// The way covered when the clock has run elapsedMs of a glide over distance, as the glide measures it.
int CoveredAfter(DWORD elapsedMs, int distance, double ms) {
    const int covered = int(double(elapsedMs) / ms * double(distance));
    return covered < distance ? covered : distance;
}

// Every frame lies between the start and the rest, none steps back, and the knob ends at the rest. Each
// frame stands where the clock puts it: never further than the time since the glide began allows, and
// never behind what the time up to the frame before gave; a knob that jumps to rest at once is ahead.
TEST_P(GlideSliderKnobTest, EachFrameMovesTowardsTheRestAsTheClockGoesAndTheLastIsThere) {
    const Glide g = GetParam();
    const RECT track = {8, 280, 232, 312};
    const int distance = g.from < g.rest ? g.rest - g.from : g.from - g.rest;
    const double ms = SliderReturnMs(track, distance);
    const int low = g.from < g.rest ? g.from : g.rest;
    const int high = g.from < g.rest ? g.rest : g.from;
    int offset = g.from;
    int frames = 0;
    int last = g.from;
    DWORD firstTick = 0;
    DWORD previousTick = 0;
    const DWORD before = GetTickCount();
    // Checked as they come: a glide without pauses places a great many frames, and the first fault ends
    // the look.
    GlideSliderKnob(track, &offset, g.rest, g.pauseMs, [&] {
        const DWORD tick = GetTickCount();
        firstTick = frames == 0 ? tick : firstTick;
        const int covered = offset > g.from ? offset - g.from : g.from - offset;
        if (!HasFailure()) {
            EXPECT_GE(offset, low) << "frame " << frames;
            EXPECT_LE(offset, high) << "frame " << frames;
            EXPECT_TRUE(g.rest > g.from ? offset >= last : offset <= last)
                << "frame " << frames << " at " << offset << " after " << last;
            EXPECT_LE(covered, CoveredAfter(DWORD(tick - before), distance, ms))
                << "frame " << frames << " at " << offset << " is ahead of the clock, "
                << DWORD(tick - before) << " ms in";
            if (frames > 0) {
                EXPECT_GE(covered, CoveredAfter(DWORD(previousTick - firstTick), distance, ms))
                    << "frame " << frames << " at " << offset << " is behind the clock";
            }
        }
        previousTick = tick;
        last = offset;
        ++frames;
    });
    EXPECT_EQ(offset, g.rest);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(last, g.rest) << "the last frame is short of the rest";
}

INSTANTIATE_TEST_SUITE_P(Glides, GlideSliderKnobTest,
                         ::testing::Values(Glide{80, 0, 10}, Glide{80, 0, 0}, Glide{1, 0, 10},
                                           Glide{100, SliderTravel({8, 280, 232, 312}), 0},
                                           Glide{0, SliderTravel({8, 280, 232, 312}), 10}));

TEST(GlideSliderKnobRestTest, AKnobAlreadyAtRestDrawsNothing) {
    int offset = 0;
    int frames = 0;
    GlideSliderKnob({8, 280, 232, 312}, &offset, 0, 10, [&] { ++frames; });
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(frames, 0);
}

}  // namespace
