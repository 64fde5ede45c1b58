// The push button: its pen state machine against the messages it posts, its rendered face and where
// its caption lands.
#include "callsettings/VekButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/gfx/VekDraw.h"
#include "common/ui/VekWnd.h"
#include "unit/common/gfx/SurfaceTestSupport.h"

namespace {

// The message id the button posts to its owner; Make also gives it 7, which Posted requires as
// each message's wParam.
constexpr UINT kMessage = 1224;
// Four greys passed as SetColors' first four arguments, called c1 to c4 in the tests; being greys,
// ButtonShade can tell them from the key, black and white.
constexpr COLORREF kC1 = RGB(195, 195, 195);
constexpr COLORREF kC2 = RGB(92, 93, 92);
constexpr COLORREF kC3 = RGB(18, 19, 18);
constexpr COLORREF kC4 = RGB(138, 140, 138);
// Right and bottom are exclusive: the "right edge is outside" case takes no pen at x 100.
const RECT kRect{20, 40, 100, 70};  // 80 by 30
const POINT kInside{60, 55};
// Right of kRect but still inside the 200 by 200 owner.
const POINT kOutside{150, 55};

// A plain window whose queue receives the button's posted messages.
class OwnerWnd : public CVekWnd {};

// The default tolerance of 8 lets rounded gradient steps still match a colour.
bool NearColour(COLORREF a, COLORREF b, int tolerance = 8) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class VekButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_owner.Create(u"Owner", nullptr, nullptr, u"ClassButtonOwner", 0, 0, 200, 200, 0, 0));
        // Each test starts with a plain glossy button; its messages from creation are drained in
        // Make.
        Make(FALSE);
    }

    // The same m_button is created again for each pen case, with toggle as SetColors' last
    // argument. The closing Posted() empties the queue, so a case counts only its own messages.
    void Make(BOOL toggle) {
        m_button.SetColors(kC1, kC2, kC3, kC4, 0, 0, toggle);
        m_button.SetTextColors(RGB(255, 255, 255), RGB(0, 0, 0), FALSE);
        ASSERT_EQ(m_button.Create(kRect.left, kRect.top, kRect.right, kRect.bottom, u"Add",
                                  m_owner.GetWindow(), kMessage, 7, 0, CVekButton::kStyleGlossy, nullptr),
                  S_OK);
        Posted();
    }

    // The button's messages waiting for the owner, taken from the queue.
    int Posted() {
        int count = 0;
        MSG message{};
        // kMessage as both filter bounds with PM_REMOVE takes only the button's messages from the
        // owner's queue.
        while (PeekMessageW(&message, m_owner.GetWindow(), kMessage, kMessage, PM_REMOVE)) {
            EXPECT_EQ(message.wParam, 7u);
            EXPECT_EQ(message.lParam, 0);
            ++count;
        }
        return count;
    }

    OwnerWnd m_owner;
    CVekButton m_button;
};

struct PenStep {
    char event;  // d down, m move, u up
    POINT point;
    // What the handler must return: 1 when the button takes the pen event, 0 when it does not.
    LRESULT taken;
};

struct PenCase {
    const char* name;
    BOOL toggle;
    std::vector<PenStep> steps;
    int posted;
    BOOL pressedAfter;
};

TEST_F(VekButtonTest, PenStrokesAndTheMessagesTheyPost) {
    // A plain button posts once for a press and release inside its rectangle. Leaving the
    // rectangle drops the press, so coming back in does not bring it back. A toggle stays pressed
    // after its up, and a second press that moves outside ends unpressed with two messages in all.
    const std::vector<PenCase> cases = {
        {"tap", FALSE, {{'d', kInside, 1}, {'u', kInside, 1}}, 1, FALSE},
        {"drag inside", FALSE, {{'d', kInside, 1}, {'m', {30, 45}, 1}, {'u', {30, 45}, 1}}, 1, FALSE},
        {"out and back in",
         FALSE,
         {{'d', kInside, 1}, {'m', kOutside, 1}, {'m', kInside, 0}, {'u', kInside, 0}},
         0,
         FALSE},
        {"left without a move", FALSE, {{'d', kInside, 1}, {'u', kOutside, 0}}, 0, FALSE},
        {"down outside, up inside",
         FALSE,
         {{'d', kOutside, 0}, {'m', kInside, 0}, {'u', kInside, 0}},
         0,
         FALSE},
        {"right edge is outside",
         FALSE,
         {{'d', {kRect.right, 55}, 0}, {'u', {kRect.right, 55}, 0}},
         0,
         FALSE},
        {"toggle on", TRUE, {{'d', kInside, 1}, {'u', kInside, 0}}, 1, TRUE},
        {"toggle on and off",
         TRUE,
         {{'d', kInside, 1}, {'u', kInside, 0}, {'d', kInside, 1}, {'m', kOutside, 0}},
         2,
         FALSE},
    };
    for (const PenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.toggle);
        for (const PenStep& s : c.steps) {
            // Dispatches on the event letter; anything but 'd' or 'm' is treated as an up.
            const LRESULT taken = s.event == 'd'   ? m_button.OnLButtonDown(s.point)
                                  : s.event == 'm' ? m_button.OnMouseMove(s.point)
                                                   : m_button.OnLButtonUp(s.point);
            EXPECT_EQ(taken, s.taken) << s.event << " at " << s.point.x << "," << s.point.y;
        }
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_EQ(m_button.IsPressed(), c.pressedAfter);
    }
}

TEST_F(VekButtonTest, ADisabledButtonTakesNoPenAndDisablingDropsAPress) {
    m_button.SetDisabled(TRUE);
    EXPECT_EQ(m_button.OnLButtonDown(kInside), 0);
    EXPECT_FALSE(m_button.IsPressed());
    m_button.SetDisabled(FALSE);
    ASSERT_EQ(m_button.OnLButtonDown(kInside), 1);
    // Disabling while pressed drops the press, so the later up inside returns 0 and posts nothing.
    m_button.SetDisabled(TRUE);
    EXPECT_FALSE(m_button.IsPressed()) << "a press the button cannot release any more";
    m_button.SetDisabled(FALSE);
    EXPECT_EQ(m_button.OnLButtonUp(kInside), 0);
    EXPECT_EQ(Posted(), 0);
}

TEST_F(VekButtonTest, TheGlossyFaceHoldsTheNormalAndThePressedHalf) {
    // The face is two 80 by 30 halves side by side: normal at x 0 to 79, pressed at 80 to 159.
    const CVekSurface& face = m_button.GetFace();
    ASSERT_FALSE(face.IsEmpty());
    EXPECT_EQ(face.Width(), 160);
    EXPECT_EQ(face.Height(), 30);
    // c2 lightened by 15%: 92 + 163 * 0.15 = 116, 93 + 162 * 0.15 = 117.
    const COLORREF light = RGB(116, 117, 116);
    struct Probe {
        int x, y;
        COLORREF colour;
        int tolerance = 8;  // the gradient's end rows lie a step inside its colours
    };
    // Each half's corners are c3. The normal half runs from c1 at the top to the lightened c2 in
    // the middle, then c2 below. The pressed half turns the upper gradient over and leaves c1
    // below. Its bottom row at 28 is VEK_COLOR_KEY.
    const Probe probes[] = {
        {0, 0, kC3},    {79, 29, kC3},  {1, 1, kC1, 14},          {1, 14, light, 14}, {40, 15, kC2},
        {78, 28, kC2},  {80, 0, kC3},   {159, 29, kC3},           {81, 1, light, 14}, {81, 14, kC1, 14},
        {120, 15, kC1}, {120, 27, kC1}, {120, 28, VEK_COLOR_KEY},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(NearColour(face.GetPixel(p.x, p.y), p.colour, p.tolerance))
            << p.x << "," << p.y << ": " << std::hex << face.GetPixel(p.x, p.y);
    }
}

// Whether a pixel is one of the button's greys: none of the key, black or white, and no colour.
bool ButtonShade(COLORREF p) {
    const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
    // With the margin of 8, a shade must lie between 10 and 203 in every channel.
    const int darkest = 18 - 8, lightest = 195 + 8;  // c3 and c1, with a margin
    return std::abs(r - g) <= 8 && std::abs(g - b) <= 8 && std::min({r, g, b}) >= darkest &&
           std::max({r, g, b}) <= lightest;
}

// The middle of each half of the face (half its width and height) is painted all over in the button's
// greys, and the pressed half looks pressed: its middle differs from the normal one, except in the
// styles whose middles are the same in both (10 draws both halves alike, 11 the same inner pane).
TEST_F(VekButtonTest, EveryStyleFillsTheMiddleOfBothHalves) {
    // Styles 0 to 12 are each built at 80 by 30 with the same four colours.
    for (int style = 0; style <= 12; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        CVekButton button;
        button.SetColors(kC1, kC2, kC3, kC4, 0, 0, FALSE);
        ASSERT_EQ(button.Create(0, 0, 80, 30, u"Go", m_owner.GetWindow(), kMessage, 0, 0, style, nullptr),
                  S_OK);
        const CVekSurface& face = button.GetFace();
        ASSERT_EQ(face.Width(), 160);
        std::vector<COLORREF> middles[2];
        for (int half = 0; half < 2; ++half) {
            // Rows 7 to 21 and columns 20 to 59 of each half: 15 rows of 40 pixels.
            for (int y = 30 / 4; y < 30 * 3 / 4; ++y) {
                for (int x = half * 80 + 80 / 4; x < half * 80 + 80 * 3 / 4; ++x) {
                    middles[half].push_back(face.GetPixel(x, y));
                }
            }
            // gtest streams the message only on failure, so *off is read only when a pixel outside
            // the greys was found.
            const auto off = std::find_if_not(middles[half].begin(), middles[half].end(), ButtonShade);
            EXPECT_TRUE(off == middles[half].end())
                << (half == 0 ? "normal" : "pressed") << " half: " << std::hex << *off;
        }
        // Only styles 10 and 11 are expected to have identical middles.
        const bool alike = style == 10 || style == 11;
        EXPECT_EQ(middles[0] == middles[1], alike)
            << (alike ? "the halves differ" : "the pressed half looks unpressed");
    }
}

// Glass: an outer gradient from the fourth colour down to the third (turned over when pressed) and,
// two pixels inside it, a pane from the first colour down to the second in both halves.
TEST_F(VekButtonTest, TheGlassFaceTurnsItsOuterGradientOverWhenPressed) {
    CVekButton button;
    button.SetColors(kC1, kC2, kC3, kC4, 0, 0, FALSE);
    ASSERT_EQ(button.Create(0, 0, 80, 30, u"Go", m_owner.GetWindow(), kMessage, 0, 0, 11, nullptr), S_OK);
    const CVekSurface& face = button.GetFace();
    const struct {
        int x, y;
        COLORREF colour;
    } probes[] = {
        {40, 0, kC4}, {40, 28, kC3}, {120, 0, kC3}, {120, 28, kC4},  // outer, normal and pressed
        {40, 2, kC1}, {40, 26, kC2}, {120, 2, kC1}, {120, 26, kC2},  // the pane
    };
    for (const auto& p : probes) {
        // The wider tolerance of 24 allows for probes two rows inside the gradients' ends.
        EXPECT_TRUE(NearColour(face.GetPixel(p.x, p.y), p.colour, 24))
            << p.x << "," << p.y << ": " << std::hex << face.GetPixel(p.x, p.y);
    }
}

TEST_F(VekButtonTest, BandedFaceWithEqualColoursLightensTheFirstByThreeQuarters) {
    CVekButton button;
    // c1 equals c2 here, so the face cannot run from one to the other; the test expects c1
    // lightened by three quarters at the top instead.
    button.SetColors(kC2, kC2, kC3, kC4, 0, 0, FALSE);
    ASSERT_EQ(button.Create(0, 0, 80, 30, u"Go", m_owner.GetWindow(), kMessage, 0, 0, 6, nullptr), S_OK);
    // 92 + 163 x 0.75 = 214, 93 + 162 x 0.75 = 214: the top of the upper band.
    EXPECT_TRUE(NearColour(button.GetFace().GetPixel(40, 2), RGB(214, 214, 214), 16))
        << std::hex << button.GetFace().GetPixel(40, 2);
    EXPECT_TRUE(NearColour(button.GetFace().GetPixel(0, 0), kC3)) << "the frame";
    EXPECT_TRUE(NearColour(button.GetFace().GetPixel(1, 1), kC4)) << "the face colour inside the frame";
}

TEST_F(VekButtonTest, CreateAndDrawRefuseWhatTheyCannotUse) {
    CVekButton button;
    // A caption must be non-empty; both empty and null are refused.
    EXPECT_EQ(button.SetCaption(u""), E_INVALIDARG);
    EXPECT_EQ(button.SetCaption(nullptr), E_INVALIDARG);
    // A null owner makes Create fail and leaves no face, yet the rectangle is kept, as the down at
    // 10,10 returning 1 shows.
    EXPECT_EQ(button.Create(0, 0, 80, 30, u"Stop", nullptr, kMessage, 0, 0, 9, nullptr), E_INVALIDARG);
    EXPECT_TRUE(button.GetFace().IsEmpty());
    EXPECT_EQ(button.OnLButtonDown(POINT{10, 10}), 1) << "the rectangle is kept";
    // Drawing with no target is refused.
    EXPECT_EQ(button.Draw(nullptr, nullptr), E_INVALIDARG);
}

// The top row of the caption's white text on a target drawn by the button.
int CaptionTop(CVekButton& button, HFONT font) {
    // Draws on a blue 120 by 100 target and scans only kRect row by row, returning the first row
    // with a near-white pixel, or -1 when there is none.
    CVekSurface target;
    gfxtest::MakeFilled(&target, 120, 100, 16, RGB(0, 0, 255));
    EXPECT_EQ(button.Draw(font, target.m_dc), S_OK);
    for (int y = kRect.top; y < kRect.bottom; ++y) {
        for (int x = kRect.left; x < kRect.right; ++x) {
            if (NearColour(target.GetPixel(x, y), RGB(255, 255, 255), 24)) {
                return y;
            }
        }
    }
    return -1;
}

TEST_F(VekButtonTest, ThePressedCaptionSitsASixteenthOfTheSmallIconLower) {
    HFONT font = MakeFont(16, 700, TRUE, u"Tahoma", 0, 0, 0);
    const int up = CaptionTop(m_button, font);
    ASSERT_GT(up, kRect.top);
    ASSERT_EQ(m_button.OnLButtonDown(kInside), 1);
    const int down = CaptionTop(m_button, font);
    // For a small icon 16 wide, the pressed caption sits 1 row lower; for 32 wide, 2 rows.
    EXPECT_EQ(down - up, GetSystemMetrics(SM_CXSMICON) / 16);
    DeleteObject(font);
}

TEST_F(VekButtonTest, ASharedFaceIsDrawnWithoutAnOwnOne) {
    CVekButton second;
    // Given m_button as the last argument, second draws from m_button's face. Its own face stays
    // empty, yet it still paints c2 in its middle and c3 at its corner, even without a font.
    ASSERT_EQ(second.Create(kRect.left, kRect.top, kRect.right, kRect.bottom, u"Edit", m_owner.GetWindow(),
                            kMessage, 0, 0, 9, &m_button),
              S_OK);
    EXPECT_TRUE(second.GetFace().IsEmpty());
    CVekSurface target;
    gfxtest::MakeFilled(&target, 120, 100, 16, RGB(0, 0, 255));
    ASSERT_EQ(second.Draw(nullptr, target.m_dc), S_OK);
    EXPECT_TRUE(NearColour(target.GetPixel(kRect.left + 40, kRect.top + 20), kC2));
    EXPECT_TRUE(NearColour(target.GetPixel(kRect.left, kRect.top), kC3));
}

}  // namespace
