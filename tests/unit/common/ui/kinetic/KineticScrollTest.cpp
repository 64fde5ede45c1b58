// Scrolling, flicks, taps, press-and-hold, the scroll column and keys of the item list, on the hand
// clock; timers are ticked by calling the list's timer handler as the host would.
#include <cmath>
#include <vector>

#include "unit/common/ui/kinetic/KineticTestSupport.h"

namespace {

using kinetictest::KineticTest;
using kinetictest::RecordingList;

constexpr int kRow = 48;  // SM_CXICON 64 x 3 / 4

// A 480 x 480 list of 20 rows (960 pixels of content, maximum offset 480).
class KineticScrollTest : public KineticTest {
  protected:
    void SetUp() override {
        KineticTest::SetUp();
        Bind(&list, 0, 0, 0, 480, 480);
        AddItems(&list, 20);
        // Empties the record of commands so that later checks see only commands the test itself
        // causes.
        Commands();
    }
    void TearDown() override {
        // Items are removed before the base tear-down runs.
        list.RemoveAllItems();
        KineticTest::TearDown();
    }

    void Down(int x, int y) { list.OnLButtonDown(POINT{x, y}); }
    void Move(int x, int y) { list.OnMouseMove(POINT{x, y}); }
    LRESULT Up(int x, int y) { return list.OnLButtonUp(POINT{x, y}); }

    // A straight vertical stroke from y0 to y1 in 10 moves over ms milliseconds, not yet released.
    void Stroke(int x, int y0, int y1, DWORD ms) {
        // Each of the 10 moves advances the clock by ms / 10, so ms should be a multiple of 10 to
        // last exactly ms.
        Down(x, y0);
        for (int i = 1; i <= 10; ++i) {
            Advance(ms / 10);
            // Positions are linear in i: from 400 to 300 the pen sits at 390, 380 and so on up to
            // 300.
            Move(x, y0 + (y1 - y0) * i / 10);
        }
    }

    // Ticks the scroll timer as the host would.
    void Tick() { list.OnTimer(IDT_LIST_SCROLL); }

    RecordingList list;
};

TEST_F(KineticScrollTest, AnimatedScrollSpeedsUpKeepsItsPaceAndSlowsDown) {
    // FALSE asks for an animated scroll; the offset does not move until the first tick.
    list.ScrollTo(300, FALSE);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kAnimating);
    EXPECT_EQ(list.m_scrollOffset, 0);
    std::vector<int> offsets;
    for (int i = 0; i < 30 && list.m_scrollState == CVekKineticList::kAnimating; ++i) {
        // The scroll timer is the list's own, so OnTimer answers it with 0.
        EXPECT_EQ(list.OnTimer(IDT_LIST_SCROLL), 0);
        offsets.push_back(list.m_scrollOffset);
    }
    // The steps are 4, 5, 6, 8 and so on up to 24, stay at 24 for five ticks, then shrink to 1 and
    // land exactly on 300 after 22 ticks.
    const std::vector<int> expected = {4,   9,   15,  23,  32,  43,  57,  74,  94,  118, 142,
                                       166, 190, 214, 234, 251, 265, 276, 285, 293, 299, 300};
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
}

TEST_F(KineticScrollTest, AnimatedScrollBackUpEndsAtItsTarget) {
    list.ScrollTo(400, TRUE);
    list.ScrollTo(100, FALSE);
    // Scrolling back towards a smaller offset sets m_direction to 1.
    EXPECT_EQ(list.m_direction, 1);
    std::vector<int> offsets;
    for (int i = 0; i < 40 && list.m_scrollState == CVekKineticList::kAnimating; ++i) {
        Tick();
        offsets.push_back(list.m_scrollOffset);
    }
    ASSERT_FALSE(offsets.empty());
    // The first tick moves 4 pixels, as in the forward scroll.
    EXPECT_EQ(offsets.front(), 396);
    EXPECT_EQ(offsets.back(), 100);
    for (size_t i = 1; i < offsets.size(); ++i) {
        EXPECT_LT(offsets[i], offsets[i - 1]);
    }
}

TEST_F(KineticScrollTest, ScrollTargetsStayWithinTheContent) {
    // The maximum offset is 960 - 480 = 480, and targets are clamped to 0..480.
    list.ScrollTo(5000, TRUE);
    EXPECT_EQ(list.m_scrollOffset, 480);
    list.ScrollTo(-20, TRUE);
    EXPECT_EQ(list.m_scrollOffset, 0);
    // ScrollBy moves opposite to its argument: -1000 asks for offset 1000, which clamps to 480,
    // and 30 from 480 gives 450.
    list.ScrollBy(-1000);
    EXPECT_EQ(list.m_scrollOffset, 480);
    list.ScrollBy(30);
    EXPECT_EQ(list.m_scrollOffset, 450);
    list.ScrollBy(1000);
    EXPECT_EQ(list.m_scrollOffset, 0);
}

TEST_F(KineticTest, AnimatedScrollOfAShortListEndsAtTheTop) {
    CVekKineticList list;
    Bind(&list, 0, 0, 0, 480, 480);
    // Three rows of 48 (144) fit in 480, so the maximum offset is 0 and the target of 200 clamps
    // to it.
    AddItems(&list, 3);
    list.ScrollTo(200, FALSE);
    for (int i = 0; i < 5 && list.m_scrollState == CVekKineticList::kAnimating; ++i) {
        list.OnTimer(IDT_LIST_SCROLL);
    }
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    EXPECT_EQ(list.m_scrollOffset, 0);
}

TEST_F(KineticScrollTest, FlickSpeedIsThePensLastSegmentTimesFiftyAndCapped) {
    struct Case {
        int from;
        int to;
        DWORD ms;
        double speed;
    };
    // With 10 moves the last segment spans ms / 10: 10 pixels in 5 ms is 2 pixels per ms, times 50
    // gives 100; pen movement up gives a negative speed; 30 pixels per ms would be 1500 and is
    // capped at 1000.
    const Case cases[] = {
        {400, 300, 50, -100.0},   // 100 pixels in 50 ms
        {100, 200, 50, 100.0},    // downward: the segment starts at the first move
        {400, 100, 10, -1000.0},  // 30 pixels per ms would be 1500
        {100, 400, 10, 1000.0},  {400, 200, 100, -100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " in " << c.ms);
        // Each case starts mid-content with no direction, so both signs of flick have room.
        list.ScrollTo(240, TRUE);
        list.m_direction = 0;
        Stroke(200, c.from, c.to, c.ms);
        EXPECT_EQ(list.m_scrollState, CVekKineticList::kDragging);
        EXPECT_EQ(Up(200, c.to), 1);
        EXPECT_EQ(list.m_scrollState, CVekKineticList::kFlicking);
        EXPECT_NEAR(list.m_flickSpeed, c.speed, 1e-9);
        // Stops the flick so the next case starts idle.
        list.StopFlick();
    }
}

TEST_F(KineticScrollTest, SlowStrokeEndsIdle) {
    list.ScrollTo(240, TRUE);
    Down(200, 300);
    Advance(100);
    // The last move covers 1 pixel after 10 seconds, far too slow to leave any flick speed.
    Move(200, 309);
    Advance(10000);
    Move(200, 310);
    Advance(10000);
    EXPECT_EQ(Up(200, 310), 1);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    EXPECT_EQ(list.m_flickSpeed, 0.0);
}

TEST_F(KineticScrollTest, FlickTicksLoseAThirtiethAndMoveOnWholePixelChanges) {
    list.ScrollTo(0, TRUE);
    list.m_scrollState = CVekKineticList::kFlicking;
    list.m_flickSpeed = -100.0;
    list.m_lastFlickStep = 0;
    double speed = -100.0;
    int offset = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.OnTimer(IDT_LIST_SCROLL), 0);
        // Each tick loses a thirtieth of the speed: -100 becomes -96.67, and the offset moves by
        // the truncated 96.
        speed -= speed / 30.0;
        offset -= int(speed);
        EXPECT_DOUBLE_EQ(list.m_flickSpeed, speed);
        EXPECT_EQ(list.m_scrollOffset, offset);
    }
    // A slow flick moves only when its whole-pixel step changes.
    list.ScrollTo(100, TRUE);
    list.m_scrollState = CVekKineticList::kFlicking;
    // -5.5 falls to -5.32, -5.14, -4.97, -4.80, -4.64 and -4.49; only the third tick changes the
    // whole-pixel step from -5 to -4, so there is exactly one move of 4.
    list.m_flickSpeed = -5.5;
    list.m_lastFlickStep = -5;
    Tick();  // 5.32: step still 5
    EXPECT_EQ(list.m_scrollOffset, 100);
    for (int i = 0; i < 5; ++i) {
        Tick();
    }
    EXPECT_EQ(list.m_lastFlickStep, -4);  // 4.97 from the third tick on
    EXPECT_EQ(list.m_scrollOffset, 104);
}

TEST_F(KineticScrollTest, FlickEndsOnItsOwnAtAHundredthOfAPixel) {
    list.ScrollTo(240, TRUE);
    list.m_scrollState = CVekKineticList::kFlicking;
    list.m_flickSpeed = 2.0;
    int ticks = 0;
    // The cap stops the loop if the flick never ends.
    while (list.m_scrollState == CVekKineticList::kFlicking && ticks < 1000) {
        Tick();
        ++ticks;
    }
    // 2.0 x (29/30)^n falls to 0.01 after 157 ticks; the next one stops.
    EXPECT_EQ(ticks, 158);
    EXPECT_EQ(list.m_flickSpeed, 0.0);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    EXPECT_EQ(list.m_scrollOffset, 239);  // one move: the step became 1, later 0
}

TEST_F(KineticScrollTest, FlickPastTheEndStopsAtTheMaximumAndThenIdles) {
    list.ScrollTo(470, TRUE);
    list.m_scrollState = CVekKineticList::kFlicking;
    list.m_flickSpeed = -100.0;
    Tick();
    // 470 + 96 would pass 480, so the offset clamps at the maximum and the speed drops to zero.
    EXPECT_EQ(list.m_scrollOffset, 480);
    EXPECT_EQ(list.m_flickSpeed, 0.0);
    // Clamping does not end the flick by itself; the next tick finds zero speed and goes idle.
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kFlicking);
    Tick();
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    // And at the top.
    list.ScrollTo(10, TRUE);
    list.m_scrollState = CVekKineticList::kFlicking;
    list.m_flickSpeed = 100.0;
    Tick();
    // 10 - 96 clamps to the top in the same way.
    EXPECT_EQ(list.m_scrollOffset, 0);
    EXPECT_EQ(list.m_flickSpeed, 0.0);
}

TEST_F(KineticScrollTest, TapsAreShortAndStill) {
    struct Case {
        int dx;
        int dy;
        DWORD ms;
        bool tap;
    };
    // The tap slack is SM_CXICON x 3 / 12 = 16 pixels.
    const Case cases[] = {
        {0, 3, 200, true},  {0, 3, 800, false},  {0, 0, 699, true},   {0, 0, 700, false},
        {15, 0, 100, true}, {16, 0, 100, false}, {0, -15, 100, true}, {0, 16, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " after " << c.ms);
        // The selection is reset each case so a tap shows up as a change to the tapped row.
        list.m_selection = 0;
        list.tapped.clear();
        Down(100, 130);  // row 2
        Advance(c.ms);
        Up(100 + c.dx, 130 + c.dy);
        // The tapped row follows the release point: 130 and 145 lie in row 2 (96 to 143).
        int row = (130 + c.dy) / kRow;
        if (c.tap) {
            EXPECT_EQ(list.m_selection, row);
            ASSERT_EQ(list.tapped.size(), 1u);
            EXPECT_EQ(list.tapped[0], list.GetItem(row));
            // The reported point is the pen-down point, not the release.
            EXPECT_EQ(list.tapPoints[0].y, 130);
            // Commands carry 100 plus the row for the items these tests add.
            EXPECT_EQ(Commands(), (std::vector<WPARAM>{WPARAM(100 + row)}));
        } else {
            EXPECT_EQ(list.m_selection, 0);
            EXPECT_TRUE(list.tapped.empty());
            EXPECT_TRUE(Commands().empty());
        }
    }
}

TEST_F(KineticTest, TapOnAHeaderActivatesNothing) {
    RecordingList list;
    Bind(&list, 0, 0, 0, 480, 480);
    ASSERT_EQ(list.AddItem(u"One", 1, 0, 0), S_OK);
    ASSERT_EQ(list.AddHeader(u"Head"), S_OK);
    ASSERT_EQ(list.AddItem(u"Grey", 3, VLIF_DISABLED, 0), S_OK);
    // y 60 hits the header in row 1 and y 110 the disabled item in row 2.
    for (int y : {60, 110}) {
        list.OnLButtonDown(POINT{50, y});
        Advance(50);
        list.OnLButtonUp(POINT{50, y});
    }
    EXPECT_EQ(list.m_selection, 0);
    EXPECT_TRUE(list.tapped.empty());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KineticScrollTest, HoldingSelectsWithoutActivatingAndSwallowsThePenUp) {
    Down(100, 200);  // row 4
    Advance(600);
    // The hold timer selects row 4 (200 / 48) and reports the item, yet OnTimer answers -1.
    EXPECT_EQ(list.OnTimer(IDT_LIST_HOLD), -1);
    EXPECT_EQ(list.m_selection, 4);
    ASSERT_EQ(list.tapped.size(), 1u);
    EXPECT_EQ(list.tapped[0], list.GetItem(4));
    Advance(50);
    // After a hold the pen-up returns 0 and sends no command.
    EXPECT_EQ(Up(100, 200), 0);
    EXPECT_EQ(list.tapped.size(), 1u);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KineticScrollTest, DragSlackKeepsTheHoldUntilSixPixels) {
    list.ScrollTo(100, TRUE);
    Down(100, 200);
    Move(100, 204);
    // A 4-pixel move already scrolls the content, but stays below the 6-pixel drag threshold, so
    // the hold still fires.
    EXPECT_EQ(list.m_scrollOffset, 96);  // the content follows from the first pixel
    EXPECT_NE(list.m_scrollState, CVekKineticList::kDragging);
    list.OnTimer(IDT_LIST_HOLD);
    EXPECT_EQ(list.tapped.size(), 1u);

    list.tapped.clear();
    list.ScrollTo(100, TRUE);
    Down(100, 200);
    Move(100, 206);
    EXPECT_EQ(list.m_scrollOffset, 94);
    // Six pixels make it a drag, and the hold timer then does nothing.
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kDragging);
    list.OnTimer(IDT_LIST_HOLD);
    EXPECT_TRUE(list.tapped.empty());
    Up(100, 206);
}

TEST_F(KineticScrollTest, PenDownStopsAFastFlickAndIsNoTap) {
    struct Case {
        double speed;
        bool stops;  // the pen-down selects, and the pen-up is no tap
    };
    // A flick of speed magnitude 4 or more is stopped and the pen-down selects row 3 without
    // activating it; a slower flick is stopped too, but the stroke then counts as a tap.
    const Case cases[] = {{10.0, true}, {-10.0, true}, {4.0, true}, {3.9, false}, {2.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        list.ScrollTo(0, TRUE);
        list.m_selection = 0;
        list.tapped.clear();
        list.m_scrollState = CVekKineticList::kFlicking;
        list.m_flickSpeed = c.speed;
        Down(100, 150);  // row 3
        // Either way the pen-down ends the flick.
        EXPECT_EQ(list.m_flickSpeed, 0.0);
        EXPECT_EQ(list.m_selection, c.stops ? 3 : 0);
        Advance(50);
        EXPECT_EQ(Up(100, 150), 1);
        EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
        if (c.stops) {
            EXPECT_TRUE(Commands().empty());
            EXPECT_TRUE(list.tapped.empty());
        } else {
            // The slow case ends as an ordinary tap on row 3, command 103.
            EXPECT_EQ(Commands(), (std::vector<WPARAM>{103}));
            EXPECT_EQ(list.m_selection, 3);
        }
    }
}

TEST_F(KineticScrollTest, PenDownDuringAnAnimatedScrollStopsItWhereItIs) {
    list.ScrollTo(300, FALSE);
    for (int i = 0; i < 5; ++i) {
        Tick();
    }
    int offset = list.m_scrollOffset;
    Down(100, 100);
    Advance(30);
    // The pen-up is not answered as the list's, yet it leaves the list idle at the offset reached
    // so far.
    EXPECT_EQ(Up(100, 100), 0);  // the pen-up ends the scroll
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    EXPECT_EQ(list.m_scrollOffset, offset);
}

TEST_F(KineticScrollTest, DragReleasedOutsideTheListEndsTheDrag) {
    // The host hands the pen-up on wherever it lands; a release over the soft keys below the list
    // must end the drag and be answered as the list's, so that the host fires no soft key.
    list.ScrollTo(240, TRUE);
    Stroke(100, 300, 420, 60);
    ASSERT_EQ(list.m_scrollState, CVekKineticList::kDragging);
    Advance(10);
    // y 600 lies below the 480-pixel list, yet the release still counts as the list's.
    EXPECT_EQ(Up(100, 600), 1);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    EXPECT_EQ(list.m_flickSpeed, 0.0);
    // The release also clears the pen target, which is why the stray move that follows is ignored.
    EXPECT_EQ(list.m_penTarget, CVekKineticList::kPenNone);
    int offset = list.m_scrollOffset;
    Move(100, 200);  // a stray move after the pen-up scrolls nothing
    EXPECT_EQ(list.m_scrollOffset, offset);

    // The next stroke cancels its press-and-hold as soon as it becomes a drag.
    Down(100, 200);
    // 10 then 60 pixels of movement turn the stroke into a drag, so the hold timer has nothing to
    // do.
    Move(100, 210);
    Move(100, 260);
    list.OnTimer(IDT_LIST_HOLD);
    EXPECT_TRUE(list.tapped.empty());
    Up(100, 260);
    // The drag leaves a flick running; it is stopped before tear-down.
    list.StopFlick();
}

TEST_F(KineticScrollTest, LeftoverDraggingStateDoesNotKeepTheHoldAlive) {
    // As after a pen-up that never reached the list.
    list.m_scrollState = CVekKineticList::kDragging;
    Down(100, 200);
    Move(100, 230);
    list.OnTimer(IDT_LIST_HOLD);
    EXPECT_TRUE(list.tapped.empty());
    Up(100, 230);
}

TEST_F(KineticScrollTest, PenOutsideTheClientRectangleIsNotTheLists) {
    list.m_scrollState = CVekKineticList::kFlicking;
    list.m_flickSpeed = 50.0;
    // y 500 lies below the list, so the pen-down returns 0, yet it still stops the flick.
    EXPECT_EQ(list.OnLButtonDown(POINT{100, 500}), 0);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    EXPECT_EQ(list.m_flickSpeed, 0.0);
    EXPECT_EQ(list.OnMouseMove(POINT{100, 510}), 0);
    EXPECT_EQ(list.OnLButtonUp(POINT{100, 510}), 0);
}

TEST_F(KineticScrollTest, OtherTimersAreLeftToTheHost) {
    // An unknown timer id is answered with -1, leaving it to the host.
    EXPECT_EQ(list.OnTimer(1), -1);
    EXPECT_EQ(list.OnTimer(IDT_LIST_SCROLL), 0);  // a stale tick while idle
}

// A list with a scroll column: 20 rows in 480 x 240, column 16 wide at x 464; arrows 16 high.
class KineticColumnTest : public KineticScrollTest {
  protected:
    void SetUp() override {
        // Calls the base set-up directly so the list is bound once, with column styles and 240
        // high, instead of the 480-pixel list.
        KineticTest::SetUp();
        Bind(&list, VLS_ARROWS | VLS_SCROLLBAR, 0, 0, 480, 240);
        AddItems(&list, 20);
    }
};

TEST_F(KineticColumnTest, ArrowsPageByHalfTheListAnimated) {
    // x 470 lies in the column from 464; y 230 lies in the down arrow, 224 to 240.
    Down(470, 230);
    EXPECT_EQ(list.m_penTarget, CVekKineticList::kPenDownArrow);
    EXPECT_EQ(Up(470, 230), 1);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kAnimating);
    // A down arrow pages by half the list height, 120, animated.
    EXPECT_EQ(list.m_scrollToTarget, 120);
    list.ScrollTo(700, TRUE);  // maximum 960 - 240 = 720
    Down(470, 230);
    Up(470, 230);
    // 700 + 120 clamps to the maximum of 720.
    EXPECT_EQ(list.m_scrollToTarget, 720);
    list.ScrollTo(50, TRUE);
    Down(470, 5);
    EXPECT_EQ(list.m_penTarget, CVekKineticList::kPenUpArrow);
    Up(470, 5);
    // 50 - 120 clamps to 0, and the upward page sets m_direction to 1.
    EXPECT_EQ(list.m_scrollToTarget, 0);
    EXPECT_EQ(list.m_direction, 1);
    // Sliding off the arrow before the pen-up pages nothing.
    list.ScrollTo(50, TRUE);
    Down(470, 5);
    // The release at y 100 is off the up arrow, so nothing pages, but the pen-up is still the
    // list's.
    EXPECT_EQ(Up(470, 100), 1);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    EXPECT_EQ(list.m_scrollOffset, 50);
}

TEST_F(KineticColumnTest, TrackJumpsAndTheThumbDrags) {
    // Track from y 16 to 224 (208 pixels) over a total of 960.
    Down(470, 16 + 52);
    EXPECT_EQ(list.m_penTarget, CVekKineticList::kPenScrollBar);
    // A press on the track jumps to (y - 16) * 960 / 208: y 68 gives 52 * 960 / 208 = 240.
    EXPECT_EQ(list.m_scrollOffset, 52 * 960 / 208);
    Move(470, 16 + 26);
    EXPECT_EQ(list.m_scrollOffset, 26 * 960 / 208);
    // Above the track the offset clamps to 0.
    Move(470, 0);
    EXPECT_EQ(list.m_scrollOffset, 0);
    // y 239 maps to 223 * 960 / 208 = 1029, which clamps to the maximum of 720 rather than 960.
    Move(470, 239);
    EXPECT_EQ(list.m_scrollOffset, 720);
    EXPECT_EQ(Up(470, 600), 1);  // released over whatever lies below: still the list's
}

// Keys over a list of 20 rows, 240 high (five rows visible).
class KineticKeyTest : public KineticScrollTest {
  protected:
    void SetUp() override {
        // Calls the base set-up directly, binding a 240-high list so five rows are visible.
        KineticTest::SetUp();
        Bind(&list, 0, 0, 0, 480, 240);
        AddItems(&list, 20);
    }
    // Re-initialises the same list with a new style between cases.
    void Restyle(DWORD style) { list.Initialize(Host(), Host(), nullptr, style, TRUE); }
};

TEST_F(KineticKeyTest, ArrowKeysMoveAndWrapOnlyWhenAsked) {
    struct Case {
        DWORD style;
        int start;
        UINT key;
        int expected;
    };
    // Without VLS_WRAP the selection holds at rows 0 and 19; with it, up from 0 and down from 19
    // wrap round. A letter key changes nothing.
    const Case cases[] = {
        {0, 0, VK_DOWN, 1},   {0, 5, VK_UP, 4},         {0, 0, VK_UP, 0},
        {0, 19, VK_DOWN, 19}, {VLS_WRAP, 0, VK_UP, 19}, {VLS_WRAP, 19, VK_DOWN, 0},
        {0, 3, 'A', 3},       {0, 0, VK_RIGHT, 4},      {0, 2, VK_LEFT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " from " << c.start << " key " << c.key);
        Restyle(c.style);
        list.m_selection = c.start;
        // Every key in the table, the letter included, is answered with 1.
        EXPECT_EQ(list.OnKeyDown(c.key), 1);
        EXPECT_EQ(list.m_selection, c.expected);
    }
}

TEST_F(KineticKeyTest, PageKeysGoJustBeyondTheVisibleRows) {
    // The page keys select the row just past the visible area: 100 + 240 = 340 for right, 100 - 1
    // = 99 for left.
    list.ScrollTo(100, TRUE);  // rows 2 (partly) to 7 visible
    list.m_selection = 4;
    list.OnKeyDown(VK_RIGHT);
    EXPECT_EQ(list.m_selection, 7);  // content y 340 lies in row 7
    list.ScrollTo(100, TRUE);
    list.OnKeyDown(VK_LEFT);
    EXPECT_EQ(list.m_selection, 2);  // content y 99
    list.ScrollTo(720, TRUE);
    list.OnKeyDown(VK_RIGHT);
    // From the maximum offset, y 960 lies past the content, so the last row is taken.
    EXPECT_EQ(list.m_selection, 19);
}

TEST_F(KineticKeyTest, ReturnActivatesTheSelection) {
    list.m_selection = 6;
    EXPECT_EQ(list.OnKeyDown(VK_RETURN), 1);
    // Return sends the selected item's command, 100 + 6.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{106}));
}

TEST_F(KineticKeyTest, WrappingListWithNothingSelectableIgnoresTheArrows) {
    list.RemoveAllItems();
    Restyle(VLS_WRAP);
    ASSERT_EQ(list.AddHeader(u"Head"), S_OK);
    // The only rows are two headers and a disabled item, so no key finds a row to select.
    ASSERT_EQ(list.AddItem(u"Grey", 1, VLIF_DISABLED, 0), S_OK);
    ASSERT_EQ(list.AddHeader(u"Tail"), S_OK);
    for (int start : {0, 2}) {
        for (UINT key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
            list.m_selection = start;
            EXPECT_EQ(list.OnKeyDown(key), 1);
            EXPECT_EQ(list.m_selection, start);
        }
    }
}

TEST_F(KineticKeyTest, HiddenSelectionTakesIndexZeroAndScrollsNothing) {
    list.ScrollTo(300, TRUE);
    // FALSE hides the selection of row 9.
    ASSERT_EQ(list.SetSelection(9, FALSE), S_OK);
    EXPECT_EQ(list.OnKeyDown(VK_DOWN), 1);
    // The first key after a hidden selection selects index 0 instead of moving from 9, and scrolls
    // nothing.
    EXPECT_EQ(list.m_selection, 0);
    EXPECT_EQ(list.m_scrollOffset, 300);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
}

TEST_F(KineticKeyTest, KeyRepeatJumpsWithoutAnimation) {
    list.m_selection = 4;
    Advance(1000);
    // Row 5 occupies 240 to 288, below the view 0 to 240; the target puts its top half a list
    // height down: 240 - 120 = 120.
    list.OnKeyDown(VK_DOWN);  // row 5 lies below the view: scroll to 240 - 120
    EXPECT_EQ(list.m_selection, 5);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kAnimating);
    EXPECT_EQ(list.m_scrollToTarget, 120);
    Advance(100);
    list.m_selection = 9;
    // Only 100 ms after the last key, so the list jumps instead of animating: row 10 at 480 gives
    // 480 - 120 = 360.
    list.OnKeyDown(VK_DOWN);  // repeated within 300 ms
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    EXPECT_EQ(list.m_scrollOffset, 10 * kRow - 120);
    Advance(301);
    // The view now covers 360 to 600, so row 9 at 432 needs no scroll.
    list.OnKeyDown(VK_UP);  // row 9 at 432 is visible: nothing to scroll
    EXPECT_EQ(list.m_selection, 9);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    list.m_selection = 2;
    Advance(301);
    // Row 1 at 48 lies above the view 0 to 240 is false here: the view still starts at 360, so the
    // target is max(48 - 120, 0) = 0, animated because 301 ms have passed.
    list.OnKeyDown(VK_UP);  // row 1 at 48 above the view: max(48 - 120, 0)
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kAnimating);
    EXPECT_EQ(list.m_scrollToTarget, 0);
}

TEST_F(KineticKeyTest, SelectionNearTheEndScrollsToItsTop) {
    list.m_selection = 17;
    Advance(1000);
    list.OnKeyDown(VK_DOWN);  // row 18 at 864; 960 - 120 < 864: target 864, limited to 720
    EXPECT_EQ(list.m_scrollToTarget, 720);
}

}  // namespace
