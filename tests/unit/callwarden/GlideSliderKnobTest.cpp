#include <gtest/gtest.h>

#include <ostream>
#include <vector>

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

// Every frame lies between the start and the rest, none steps back, and the knob ends at the rest.
TEST_P(GlideSliderKnobTest, EachFrameMovesTowardsTheRestAndTheLastIsThere) {
    const Glide g = GetParam();
    const RECT track = {8, 280, 232, 312};
    int offset = g.from;
    std::vector<int> frames;
    GlideSliderKnob(track, &offset, g.rest, g.pauseMs, [&] { frames.push_back(offset); });
    EXPECT_EQ(offset, g.rest);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), g.rest);
    const int low = g.from < g.rest ? g.from : g.rest;
    const int high = g.from < g.rest ? g.rest : g.from;
    int last = g.from;
    for (int at : frames) {
        EXPECT_GE(at, low);
        EXPECT_LE(at, high);
        EXPECT_TRUE(g.rest > g.from ? at >= last : at <= last) << at << " after " << last;
        last = at;
    }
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
