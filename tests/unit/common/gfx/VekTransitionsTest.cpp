/*
 * Exercises the transition code from the frame-step estimator and the elapsed-time progress
 * function, through the single-frame composers for slides and fades, up to whole slides and
 * cross-fades drawn into a surface's device context. The frame tests build small surfaces with
 * known pixels. Each calls ComposeSlideFrame or ComposeFadeFrame once and compares every pixel
 * against a position or blend formula worked out in the test. The whole-transition tests run a
 * real timed transition, check that it finishes within its duration plus a margin and that the
 * screen ends holding the exact new picture. A step callback writing into a shared log shows which
 * fade steps were reported.
 */
#include "common/gfx/VekTransitions.h"

#include <gtest/gtest.h>

#include <platform/WinUser.h>

#include <vector>

#include "SurfaceTestSupport.h"
#include "common/gfx/VekFrameStep.h"

using gfxtest::MakeFilled;
using gfxtest::Raw;
using gfxtest::SamePixels;
using gfxtest::SetRaw;

namespace {

// Pure blue and pure red at 248, a value a 16-bit surface's 5-bit channels hold exactly, so
// comparisons after a round trip through the surface hold.
const COLORREF kOld = RGB(0, 0, 248);
const COLORREF kNew = RGB(248, 0, 0);
// A transition of this length must be over well before its duration plus this margin, even under
// the sanitizers.
constexpr DWORD kMarginMs = 3000;

// A picture whose every column differs, so a misplaced column shows.
void MakeStriped(CVekSurface* s, int width, int height, int bits) {
    // Filling first creates the surface at the requested size and depth; the loop then gives
    // column x red 8 * (x % 31) and row y green 4 * y, so colours repeat only every 31 columns.
    MakeFilled(s, width, height, bits, RGB(0, 0, 0));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            s->SetPixel(x, y, RGB(8 * (x % 31), 4 * y, 200));
        }
    }
}

// ---- The estimator and the progress function ----

TEST(FrameStep, NothingMovesUntilTheTargetChangesTwice) {
    CVekFrameStep stepper;
    // Before any measurement there is no step, so the position stays at zero.
    EXPECT_EQ(stepper.NextPosition(), 0);
    stepper.Measure(0.0);
    EXPECT_EQ(stepper.NextPosition(), 0);
    stepper.Measure(4.0);  // the first measured target only sets the reference
    EXPECT_EQ(stepper.Step(), 0.0);
    EXPECT_EQ(stepper.NextPosition(), 0);
    stepper.Measure(4.0);
    EXPECT_EQ(stepper.NextPosition(), 0);
    stepper.Measure(12.0);  // 8 more, spread over the 4 frames measured so far
    EXPECT_DOUBLE_EQ(stepper.Step(), 2.0);
    // The position advances by twice the step per frame: once before the frame, once after it.
    EXPECT_EQ(stepper.NextPosition(), 2);
    stepper.Measure(12.0);
    // One more frame at step 2 adds 2 * 2 = 4, taking the position from 2 to 6.
    EXPECT_EQ(stepper.NextPosition(), 6);
    stepper.Measure(13.0);  // two frames since the last change
    EXPECT_DOUBLE_EQ(stepper.Step(), 0.5);
}

// A stalled tick followed by many quick frames: the large step from the slow frame must not keep
// being applied, or the position would shoot past the target.
TEST(FrameStep, FastFramesAfterASlowOneDoNotRunAheadOfTwiceTheTarget) {
    CVekFrameStep stepper;
    stepper.NextPosition();
    stepper.Measure(1.0);
    stepper.NextPosition();
    stepper.Measure(2.0);
    // One slow frame: 100 of progress measured over a single frame.
    stepper.NextPosition();
    stepper.Measure(102.0);
    ASSERT_DOUBLE_EQ(stepper.Step(), 100.0);
    // Hundreds of fast frames follow within the same tick: the slide must not end at once.
    for (int i = 0; i < 300; ++i) {
        // 204 is twice the measured target of 102; any position up to that bound is accepted.
        EXPECT_LE(stepper.NextPosition(), 204);
        stepper.Measure(102.0);
    }
}

TEST(AnimationProgress, ElapsedOverDurationCappedAtTotal) {
    // Each case gives how long ago the animation began, the total and the duration in ms. The
    // expected value is ago / ms * total, truncated and capped at total: 300 / 900 * 10 = 3.33
    // gives 3, and 5000 ms into a 400 ms run gives 100. A duration of zero or below gives the
    // total at once.
    struct Case {
        DWORD ago;
        int total;
        double ms;
        int expected;
    } cases[] = {{200, 100, 400.0, 50}, {400, 100, 400.0, 100}, {5000, 100, 400.0, 100}, {0, 100, 400.0, 0},
                 {10, 7, 0.0, 7},       {10, 7, -5.0, 7},       {300, 10, 900.0, 3}};
    for (const Case& c : cases) {
        // Backdating the start by ago makes the elapsed time known without sleeping; the unsigned
        // subtraction stays correct across a tick-count wrap.
        DWORD start = GetTickCount() - c.ago;
        int got = AnimationProgress(&start, c.total, c.ms);
        // The clock may move by a tick during the call.
        EXPECT_GE(got, c.expected) << c.ago << " " << c.ms;
        // One extra unit is allowed only while the expected value is below total, because a capped
        // result cannot go higher.
        EXPECT_LE(got, c.expected + (c.expected < c.total ? 1 : 0)) << c.ago << " " << c.ms;
    }
}

// ---- Frames ----

struct SlideCase {
    // Whether the new picture enters from the left, and k, the number of columns it has moved in
    // so far.
    BOOL fromLeft;
    int k;
};

class SlideFrameTest : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideFrameTest, PushesTheOldScreenOut) {
    const SlideCase& c = GetParam();
    const int w = 12, h = 3;
    CVekSurface oldScreen, picture, work;
    MakeStriped(&oldScreen, w, h, 16);
    MakeFilled(&picture, w, h, 16, kNew);
    // Only row 0 is checked, and there each picture column gets its own red value, so a column
    // taken from the wrong x is caught.
    for (int x = 0; x < w; ++x) {
        picture.SetPixel(x, 0, RGB(8 * x, 252, 0));
    }
    MakeFilled(&work, w, h, 16, RGB(0, 0, 0));
    ComposeSlideFrame(&work, &oldScreen, &picture, c.k, c.fromLeft);
    // From the left, the picture's last k columns fill x < k and the old screen is shifted right
    // by k. From the right, the old screen is shifted left by k and the picture's first columns
    // follow it. For k = 5, w = 12 from the left, x = 0 shows picture column 7 and x = 5 shows old
    // column 0.
    for (int x = 0; x < w; ++x) {
        COLORREF expected;
        if (c.fromLeft) {
            expected = x < c.k ? picture.GetPixel(w - c.k + x, 0) : oldScreen.GetPixel(x - c.k, 0);
        } else {
            expected = x < w - c.k ? oldScreen.GetPixel(x + c.k, 0) : picture.GetPixel(x - (w - c.k), 0);
        }
        EXPECT_EQ(work.GetPixel(x, 0), expected) << "column " << x;
    }
}

// k = 0 and k = 12 are the two ends: the unchanged old screen and the complete picture.
INSTANTIATE_TEST_SUITE_P(Positions, SlideFrameTest,
                         ::testing::Values(SlideCase{TRUE, 0}, SlideCase{TRUE, 5}, SlideCase{TRUE, 12},
                                           SlideCase{FALSE, 0}, SlideCase{FALSE, 5}, SlideCase{FALSE, 12}));

class FadeFrameTest : public ::testing::TestWithParam<int> {};
// Both depths run because the blend works on raw fields: 5-6-5 at 16 bits and three bytes at 24.
INSTANTIATE_TEST_SUITE_P(Depths, FadeFrameTest, ::testing::Values(16, 24));

TEST_P(FadeFrameTest, BlendsBySteps) {
    const int bits = GetParam();
    CVekSurface oldPicture, newPicture, work;
    MakeFilled(&oldPicture, 4, 4, bits, RGB(0, 0, 0));
    MakeFilled(&newPicture, 4, 4, bits, RGB(0, 0, 0));
    // The work surface is 2 x 2, so each rectangle maps work (x, y) to picture (rect.left + x,
    // rect.top + y).
    MakeFilled(&work, 2, 2, bits, RGB(0, 0, 0));
    // Each field holds a different value, some high and some low, so an error in one field or a
    // swapped field shows.
    const unsigned oldRaw = bits == 16 ? ((2u << 11) | (60u << 5) | 31u) : 0x10F0FFu;
    const unsigned newRaw = bits == 16 ? ((30u << 11) | (4u << 5) | 1u) : 0xF01001u;
    // Work pixel (1, 1) reads old (0 + 1, 1 + 1) = (1, 2) and new (2 + 1, -1 + 1) = (3, 0), which
    // is why only these two pixels are set.
    SetRaw(&oldPicture, 1, 2, oldRaw);
    SetRaw(&newPicture, 3, 0, newRaw);
    RECT oldRect{0, 1, 2, 3};
    RECT newRect{2, -1, 4, 1};  // its top row lies above the picture
    for (int k : {0, 8, 32}) {
        RECT block = ComposeFadeFrame(&work, &oldPicture, oldRect, &newPicture, newRect, k);
        // Work row 0 maps to new-picture row -1, so the returned block covers only row 1.
        EXPECT_EQ(block.left, 0);
        EXPECT_EQ(block.top, 1) << "the row outside the new picture is not blended";
        EXPECT_EQ(block.right, 2);
        EXPECT_EQ(block.bottom, 2);
        unsigned expected = 0;
        if (bits == 16) {
            // Each field is weighted (32 - k) old to k new and shifted down by 5; at k = 8 the
            // 16-bit blue field gives (31 * 24 + 1 * 8) >> 5 = 23.
            auto field = [&](unsigned o, unsigned n) { return (o * (32 - k) + n * k) >> 5; };
            expected = field(oldRaw & 31, newRaw & 31) |
                       (field((oldRaw >> 5) & 63, (newRaw >> 5) & 63) << 5) |
                       (field(oldRaw >> 11, newRaw >> 11) << 11);
        } else {
            for (int byte = 0; byte < 3; ++byte) {
                unsigned o = (oldRaw >> (8 * byte)) & 255, n = (newRaw >> (8 * byte)) & 255;
                expected |= ((o * (32 - k) + n * k) >> 5) << (8 * byte);
            }
        }
        EXPECT_EQ(Raw(work, 1, 1), expected) << "step " << k;
    }
    EXPECT_EQ(Raw(work, 1, 1), newRaw) << "step 32 is the new picture";
}

TEST(FadeFrame, RectanglesPastThePicturesAreClipped) {
    CVekSurface small, large, work;
    MakeFilled(&small, 3, 3, 16, kOld);
    MakeFilled(&large, 8, 8, 16, kNew);
    MakeFilled(&work, 8, 8, 16, RGB(0, 0, 0));
    RECT all{0, 0, 8, 8};
    // Work (x, y) reads small (x - 2, y + 1). Its columns 0..2 land on work x 2..4 and its rows
    // 0..2 on work y -1..1, giving the block {2, 0, 5, 2}.
    RECT shifted{-2, 1, 6, 9};
    RECT block = ComposeFadeFrame(&work, &large, all, &small, shifted, 32);
    EXPECT_EQ(block.left, 2);
    EXPECT_EQ(block.top, 0);
    EXPECT_EQ(block.right, 5);
    EXPECT_EQ(block.bottom, 2);
    // At k = 32 the block holds the small picture's colour, while pixels outside the block keep
    // the work surface's black.
    EXPECT_EQ(work.GetPixel(2, 0), kOld);
    EXPECT_EQ(work.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(work.GetPixel(2, 2), RGB(0, 0, 0));

    CVekSurface deep;
    MakeFilled(&deep, 8, 8, 24, kNew);
    block = ComposeFadeFrame(&work, &large, all, &deep, all, 16);
    EXPECT_EQ(block.right, 0) << "mixed depths blend nothing";
}

// ---- Whole transitions ----

TEST(Transitions, InvalidArgumentsDrawNothing) {
    CVekSurface screen, picture, empty, compatible;
    MakeFilled(&screen, 6, 4, 16, kOld);
    MakeFilled(&picture, 6, 4, 16, kNew);
    ASSERT_EQ(compatible.CreateWithSize(nullptr, 6, 4, FALSE, FALSE, FALSE, 16), S_OK);
    RECT r{0, 0, 6, 4};
    RECT inverted{4, 0, 2, 4};
    // Each call breaks one argument: a duration of zero or below, a null device context, an empty
    // or null picture, an old picture made by CreateWithSize with the flags above, or a rectangle
    // whose left exceeds its right.
    EXPECT_EQ(SlideInFromLeft(screen.m_dc, &picture, 0.0), E_INVALIDARG);
    EXPECT_EQ(SlideInFromRight(screen.m_dc, &picture, -10.0), E_INVALIDARG);
    EXPECT_EQ(SlideInFromLeft(nullptr, &picture, 100.0), E_INVALIDARG);
    EXPECT_EQ(SlideInFromRight(screen.m_dc, &empty, 100.0), E_INVALIDARG);
    EXPECT_EQ(SlideInFromRight(screen.m_dc, nullptr, 100.0), E_INVALIDARG);
    EXPECT_EQ(CrossFade(screen.m_dc, &r, &screen, &r, &picture, &r, 0.0, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(CrossFade(nullptr, &r, &screen, &r, &picture, &r, 10.0, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(CrossFade(screen.m_dc, &r, &compatible, &r, &picture, &r, 10.0, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(CrossFade(screen.m_dc, &r, &screen, &r, &empty, &r, 10.0, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(CrossFade(screen.m_dc, &inverted, &screen, &r, &picture, &r, 10.0, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(CrossFade(screen.m_dc, &r, &screen, &inverted, &picture, &r, 10.0, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(CrossFade(screen.m_dc, &r, &screen, &r, &picture, &inverted, 10.0, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(CrossFadeScreen(screen.m_dc, &picture, -1.0, nullptr, nullptr), E_INVALIDARG);
    // No rejected call may have drawn anything: the screen still holds kOld everywhere.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(screen.GetPixel(x, y), kOld);
        }
    }
}

struct WholeCase {
    const char* name;
    int bits;  // of the picture; the screen is at the display's depth
    bool fromLeft;
};

class SlideTest : public ::testing::TestWithParam<WholeCase> {};

TEST_P(SlideTest, EndsOnTimeWithTheExactPicture) {
    const WholeCase& c = GetParam();
    CVekSurface screen, picture;
    // The picture covers 48 of the screen's 64 columns, so the screen past the picture's width can
    // be checked.
    MakeFilled(&screen, 64, 20, 16, kOld);
    MakeStriped(&picture, 48, 20, c.bits);
    const double ms = 150.0;
    DWORD start = GetTickCount();
    HRESULT hr =
        c.fromLeft ? SlideInFromLeft(screen.m_dc, &picture, ms) : SlideInFromRight(screen.m_dc, &picture, ms);
    DWORD took = GetTickCount() - start;
    ASSERT_EQ(hr, S_OK);
    // The transition is finished when the call returns, so the time taken covers every frame.
    EXPECT_LT(took, DWORD(ms) + kMarginMs);
    EXPECT_TRUE(SamePixels(screen, picture));
    EXPECT_EQ(screen.GetPixel(48, 0), kOld) << "beyond the picture the screen is untouched";
}

INSTANTIATE_TEST_SUITE_P(Slides, SlideTest,
                         ::testing::Values(WholeCase{"left16", 16, true}, WholeCase{"right16", 16, false},
                                           WholeCase{"left24", 24, true}, WholeCase{"right24", 24, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Filled by RecordStep through the context pointer: every step seen, and whether every call
// reported 32 steps and the expected picture.
struct FadeLog {
    std::vector<int> steps;
    bool allOf32 = true;
    CVekSurface* picture = nullptr;
    bool samePicture = true;
};

// Has the signature of the step callback that CrossFade and CrossFadeScreen take; here context
// points at a FadeLog.
HRESULT RecordStep(CVekSurface* picture, RECT* /*rect*/, void* context, int step, int steps) {
    auto* log = static_cast<FadeLog*>(context);
    log->steps.push_back(step);
    log->allOf32 = log->allOf32 && steps == 32;
    log->samePicture = log->samePicture && picture == log->picture;
    return S_OK;
}

TEST(Transitions, CrossFadeCallsTheStepAndEndsOnTheNewPicture) {
    CVekSurface screen, oldPicture, newPicture;
    MakeFilled(&screen, 30, 10, 16, RGB(0, 0, 0));
    MakeFilled(&oldPicture, 20, 8, 16, kOld);
    MakeStriped(&newPicture, 20, 8, 16);
    // The 20 x 8 pictures are placed at (5, 1) on the 30 x 10 screen, so the pixels just left of
    // and above that area must stay black.
    RECT dest{5, 1, 25, 9};
    RECT rect{0, 0, 20, 8};
    FadeLog log;
    log.picture = &newPicture;
    const double ms = 150.0;
    DWORD start = GetTickCount();
    ASSERT_EQ(CrossFade(screen.m_dc, &dest, &oldPicture, &rect, &newPicture, &rect, ms, RecordStep, &log),
              S_OK);
    EXPECT_LT(GetTickCount() - start, DWORD(ms) + kMarginMs);
    ASSERT_FALSE(log.steps.empty());
    EXPECT_TRUE(log.allOf32);
    EXPECT_TRUE(log.samePicture);
    // Steps begin at 0 and never decrease. The last one reported need not be 32, but the screen
    // must still end on the new picture.
    EXPECT_EQ(log.steps.front(), 0);
    for (size_t i = 1; i < log.steps.size(); ++i) {
        EXPECT_LE(log.steps[i - 1], log.steps[i]);
    }
    EXPECT_LE(log.steps.back(), 32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(screen.GetPixel(5 + x, 1 + y), newPicture.GetPixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(screen.GetPixel(4, 1), RGB(0, 0, 0));
    EXPECT_EQ(screen.GetPixel(5, 0), RGB(0, 0, 0));
}

TEST(Transitions, CrossFadeOfRectanglesPastThePictures) {
    CVekSurface screen, oldPicture, newPicture;
    MakeFilled(&screen, 16, 16, 16, RGB(0, 0, 0));
    MakeFilled(&oldPicture, 4, 4, 16, kOld);
    MakeFilled(&newPicture, 6, 6, 16, kNew);
    RECT dest{0, 0, 16, 16};
    // Both rectangles reach past their small pictures: oldRect starts inside the 4 x 4 old picture
    // and newRect starts three columns left of the 6 x 6 new one.
    RECT oldRect{2, 2, 18, 18};
    RECT newRect{-3, 0, 13, 16};
    ASSERT_EQ(
        CrossFade(screen.m_dc, &dest, &oldPicture, &oldRect, &newPicture, &newRect, 60.0, nullptr, nullptr),
        S_OK);
    // The final copy places the new picture's (-3, 0) at the destination's corner.
    EXPECT_EQ(screen.GetPixel(3, 0), kNew);
    // (8, 5) reads new (5, 5), the last pixel of the 6 x 6 picture.
    EXPECT_EQ(screen.GetPixel(8, 5), kNew);
}

TEST(Transitions, CrossFadeScreenFadesTheWholeDisplay) {
    // CrossFadeScreen takes no rectangle, so the test surfaces are sized to the display's metrics.
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    CVekSurface screen, picture;
    MakeFilled(&screen, cx, cy, 16, kOld);
    MakeStriped(&picture, cx, cy, 16);
    FadeLog log;
    log.picture = &picture;
    ASSERT_EQ(CrossFadeScreen(screen.m_dc, &picture, 120.0, RecordStep, &log), S_OK);
    EXPECT_FALSE(log.steps.empty());
    EXPECT_TRUE(SamePixels(screen, picture));
}

}  // namespace
