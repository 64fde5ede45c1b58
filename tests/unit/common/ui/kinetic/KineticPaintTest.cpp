// Painting of the item list, pixel by pixel on a 16-bit surface with a synthetic strip whose frames
// are solid colours: check marks, separators, headers, the selection bar, arrows and scroll bar.
#include <vector>

#include "common/gfx/VekNineGrid.h"
#include "unit/common/gfx/SurfaceTestSupport.h"
#include "unit/common/ui/kinetic/KineticTestSupport.h"

namespace {

using kinetictest::KineticTest;

// The check column and the scroll column are each expected to be this wide, so later expectations
// use kFrame for both.
constexpr int kFrame = 12;  // the synthetic strip's frame size
// Default row height from the layout; row n starts at n * 48, so row 3 starts at 144.
constexpr int kRow = 48;
// Blue 128 has no low bits to lose in RGB565, so GetPixel returns it unchanged and any other value
// counts as ink.
constexpr COLORREF kBackground = RGB(0, 0, 128);
// Colours that RGB565 keeps exactly, one per frame.
constexpr COLORREF kFrameColours[8] = {RGB(248, 0, 0),   RGB(0, 252, 0),   RGB(0, 0, 248),
                                       RGB(248, 252, 0), RGB(0, 252, 248), RGB(248, 0, 248),
                                       RGB(128, 64, 0),  RGB(64, 128, 200)};
// Each component survives RGB565 exactly (200, 100 and 40 have zero low bits), so the bar's pixels
// compare equal.
constexpr COLORREF kSelectionColour = RGB(200, 100, 40);

// The list sits at (10, 20), 200 x 150, on a 240 x 200 surface.
constexpr int kX = 10;
constexpr int kY = 20;
constexpr int kW = 200;
// Twenty rows of 48 give 960 pixels of content in 150, so the scroll tests below have a maximum
// offset of 810.
constexpr int kH = 150;

// Builds a 96 x 12 strip of eight solid frames, frame n covering x n*12 to n*12+11. The
// expectations read frame 0 as the unchecked box, 1 as the check mark, 4 and 5 as the up arrow
// with and without content above, 2 and 3 as the down arrow with and without content below, 6 as
// the track and 7 as the thumb and header background.
void MakeStrip(CVekSurface* strip) {
    ASSERT_EQ(strip->CreateWithSize(nullptr, 8 * kFrame, kFrame, FALSE, TRUE, FALSE, 16), S_OK);
    for (int frame = 0; frame < 8; ++frame) {
        RECT rect = {frame * kFrame, 0, (frame + 1) * kFrame, kFrame};
        strip->FillRect(&rect, kFrameColours[frame]);
    }
    // The alpha channel is added after the fill, and only frame 1's first column is then made
    // transparent.
    ASSERT_EQ(strip->CreateAlpha(FALSE), S_OK);
    // The check mark's first column is transparent: frames are blended, not copied.
    for (int y = 0; y < kFrame; ++y) {
        // x = kFrame is the first column of frame 1, the check mark.
        strip->SetAlpha(kFrame, y, 0);
    }
}

// One owner-draw callback's arguments, with the rectangle stored by value so the record does not
// depend on the pointer the list passed.
struct DrawCall {
    RECT rect;
    VekListItem* item;
    BOOL selected;
    void* context;
};
// Global because the draw callback is a free function; SetUp clears it for each test.
std::vector<DrawCall> g_drawCalls;

// Matches the list's draw-item callback; the surface argument is ignored.
void RecordDraw(CVekSurface*, RECT* rect, VekListItem* item, BOOL selected, void* context) {
    g_drawCalls.push_back({*rect, item, selected, context});
}

// The owner-drawn items point at a local int, so the delete callback must not free anything.
void NoDelete(void*) {}

// A list that remembers where its selection bar went.
class BarList : public CVekKineticList {
  public:
    // Records the bar rectangle in list coordinates, then calls the base so the bar is still
    // painted and can be checked pixel by pixel.
    void DrawSelectedItem(CVekSurface* surface, RECT* rect, VekListItem* item) override {
        bars.push_back(*rect);
        CVekKineticList::DrawSelectedItem(surface, rect, item);
    }
    std::vector<RECT> bars;
};

class KineticPaintTest : public KineticTest {
  protected:
    // Each test starts from a 240 x 200 16-bit surface filled with the background and no recorded
    // draw calls.
    void SetUp() override {
        KineticTest::SetUp();
        gfxtest::MakeFilled(&target, 240, 200, 16, kBackground);
        g_drawCalls.clear();
    }

    // Strip (optional) before the layout: it sets the column width.
    void Prepare(DWORD style, bool strip) {
        // Binds the list with the given style at (10, 20), 200 x 150.
        Bind(&list, style, kX, kY, kW, kH);
        if (strip) {
            MakeStrip(&list.m_imageStrip);
            // SetRect runs again after the strip exists so the layout takes its frame width into
            // account.
            list.SetRect(kX, kY, kW, kH);
        }
    }

    void Paint() {
        RECT clip = {0, 0, 240, 200};
        // The same clip is passed for both rectangles; a successful draw is expected to return 1.
        EXPECT_EQ(list.Draw(&target, &clip, &clip), 1);
    }

    // The colour at list coordinates.
    COLORREF At(int x, int y) const { return target.GetPixel(kX + x, kY + y); }

    // The leftmost x of the list row band [top, bottom) whose colour is not the background.
    int FirstInk(int top, int bottom) const {
        // Scans column by column, so the first hit is the smallest x in the band; -1 means the
        // band is all background.
        for (int x = 0; x < kW; ++x) {
            for (int y = top; y < bottom; ++y) {
                if (At(x, y) != kBackground) {
                    return x;
                }
            }
        }
        return -1;
    }

    // True as soon as one pixel in the band equals the colour exactly.
    bool RowHas(int top, int bottom, COLORREF colour) const {
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (At(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    CVekSurface target;
    BarList list;
};

TEST_F(KineticPaintTest, EmptyListLeavesWhatTheHostPainted) {
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 240; ++x) {
            // The masks keep every component exact in RGB565, so a pixel-for-pixel comparison can
            // detect any change the list makes.
            target.SetPixel(x, y, RGB((x * 8) & 0xF8, (y * 4) & 0xFC, 64));
        }
    }
    CVekSurface before;
    gfxtest::MakeFilled(&before, 240, 200, 16, 0);
    before.Draw(0, 0, 240, 200, &target, 0, 0, VEK_DRAW_COPY, 255);
    // (Arrows would still show their end frames.)
    Prepare(VLS_SCROLLBAR | VLS_SELECTION, true);
    Paint();
    EXPECT_TRUE(gfxtest::SamePixels(target, before));
}

TEST_F(KineticPaintTest, ClipOutsideTheListPaintsNothing) {
    Prepare(0, true);
    AddItems(&list, 3, VLIF_CHECKED);
    // The clip covers surface rows 0 to 9 only, above the list at y 20.
    RECT clip = {0, 0, 240, 10};
    EXPECT_EQ(list.Draw(&target, &clip, &clip), 1);
    // (2, 20) lies inside the first row's check box (box top 18), which a checked item would paint
    // if the clip were ignored.
    EXPECT_EQ(At(2, 18 + 2), kBackground);
}

TEST_F(KineticPaintTest, CheckBoxesAreFramesCentredAtTheLeft) {
    Prepare(0, true);
    list.m_showSelection = FALSE;
    struct Row {
        DWORD flags;
        int frame;  // -1: no box
    };
    // A checked row shows frame 1, a current but unchecked row frame 0, and a row with neither
    // flag no box.
    const Row rows[] = {{VLIF_CHECKED, 1}, {VLIF_CURRENT, 0}, {VLIF_CHECKED | VLIF_CURRENT, 1}, {0, -1}};
    for (const Row& r : rows) {
        ASSERT_EQ(list.AddItem(u"i", 1, r.flags, 0), S_OK);
    }
    Paint();
    // The box is centred vertically in the 48-pixel row: (48 - 12) / 2 = 18.
    int boxTop = (kRow - kFrame) / 2;  // 18
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE(i);
        int top = int(i) * kRow;
        if (rows[i].frame < 0) {
            EXPECT_EQ(At(5, top + boxTop + 5), kBackground);
            continue;
        }
        COLORREF colour = kFrameColours[rows[i].frame];
        EXPECT_EQ(At(5, top + boxTop), colour);
        // The box's bottom-right pixel, at (11, top + 29), still has the frame colour.
        EXPECT_EQ(At(kFrame - 1, top + boxTop + kFrame - 1), colour);
        EXPECT_EQ(At(5, top + boxTop - 1), kBackground);
        EXPECT_EQ(At(5, top + boxTop + kFrame), kBackground);
        // The check mark's transparent column shows the background.
        EXPECT_EQ(At(0, top + boxTop + 3), rows[i].frame == 1 ? kBackground : colour);
    }
}

TEST_F(KineticPaintTest, CheckColumnMovesEveryTextRightByAFrame) {
    Prepare(0, true);
    list.m_showSelection = FALSE;
    ASSERT_EQ(list.AddItem(u"Mobile", 1, 0, 0), S_OK);
    Paint();
    int plain = FirstInk(0, kRow);
    // Without a check column the text starts at least SM_CXICON / 8 = 8 pixels in.
    EXPECT_GE(plain, 64 / 8);  // SM_CXICON / 8 without a check column
    // A current item gives the list a check column, which moves the first row's text as well
    // although that row has no flags.
    ASSERT_EQ(list.AddItem(u"Work", 2, VLIF_CURRENT, 0), S_OK);
    gfxtest::MakeFilled(&target, 240, 200, 16, kBackground);
    Paint();
    // The 8-pixel margin is replaced by the 12-pixel column, so the text moves by 12 - 8 = 4.
    EXPECT_EQ(FirstInk(0, kRow), plain - 64 / 8 + kFrame);
}

TEST_F(KineticPaintTest, TextColourFollowsFlagsAndSelection) {
    const COLORREF normal = RGB(248, 0, 0);
    const COLORREF selected = RGB(0, 252, 0);
    const COLORREF current = RGB(0, 0, 248);
    const COLORREF grey = RGB(120, 124, 120);  // RGB(125, 125, 125) in RGB565
    struct Row {
        DWORD flags;
        COLORREF colour;
    };
    // Row 0 is the selection.
    const Row rows[] = {{0, selected},
                        {0, normal},
                        {VLIF_CURRENT, current},
                        {VLIF_DISABLED, grey},
                        {VLIF_DISABLED | VLIF_CURRENT, grey}};
    Prepare(0, false);
    list.SetTextColors(normal, selected, current);
    // Five rows of 30 fit the 150-pixel height, so every row is on screen.
    list.SetRect(kX, kY, kW, 5 * 30);
    for (const Row& r : rows) {
        ASSERT_EQ(list.AddItem(u"WWW", 1, r.flags, 0), S_OK);
    }
    // Heights are set after the items are added; each row is then 30 pixels high.
    list.SetItemHeights(30, 30);
    Paint();
    const COLORREF all[] = {normal, selected, current, grey};
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE(i);
        int top = int(i) * 30;
        for (COLORREF c : all) {
            // Each row must contain its own colour and none of the other three, so a disabled
            // current row shows grey and never the current colour.
            EXPECT_EQ(RowHas(top, top + 30, c), c == rows[i].colour) << std::hex << c;
        }
    }
}

TEST_F(KineticPaintTest, SeparatorFadesInAndOutAcrossItsQuarters) {
    Prepare(0, false);
    ASSERT_EQ(list.AddSeparator(), S_OK);
    Paint();
    const COLORREF grey = RGB(128, 128, 128);
    // The separator covers the top two pixel rows: background at both ends, solid grey from the
    // quarter to the three-quarter point, and a blend in between.
    for (int y : {0, 1}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(At(0, y), kBackground);
        EXPECT_EQ(At(kW - 1, y), kBackground);
        EXPECT_EQ(At(kW / 4, y), grey);
        EXPECT_EQ(At(kW / 2, y), grey);
        EXPECT_EQ(At(kW - kW / 4 - 1, y), grey);
        // x = 25 lies halfway through the left fade, so its colour is neither the background nor
        // grey, and it mirrors x = 174.
        COLORREF half = At(kW / 8, y);
        EXPECT_NE(half, kBackground);
        EXPECT_NE(half, grey);
        EXPECT_EQ(half, At(kW - 1 - kW / 8, y));  // symmetric
    }
    EXPECT_EQ(At(kW / 2, 2), kBackground);  // two pixels high on hi-res
}

TEST_F(KineticPaintTest, HeaderIsTheThumbFrameStretchedWithBlackText) {
    Prepare(0, true);
    ASSERT_EQ(list.AddHeader(u"Work"), S_OK);
    Paint();
    const COLORREF back = kFrameColours[7];
    for (int y = 0; y < kRow; y += 7) {
        // Text starts 16 pixels in, so the columns before it show only the stretched frame 7.
        for (int x = 0; x < 64 / 4; ++x) {  // text starts SM_CXICON / 4 in
            ASSERT_EQ(At(x, y), back) << x << "," << y;
        }
        EXPECT_EQ(At(kW - 1, y), back);
    }
    // Black somewhere in the row shows that the header text was drawn over the frame.
    EXPECT_TRUE(RowHas(0, kRow, RGB(0, 0, 0)));
    EXPECT_GE(FirstInk(0, kRow), 0);
}

TEST_F(KineticPaintTest, HeaderWithoutStripDrawsNothing) {
    Prepare(0, false);
    ASSERT_EQ(list.AddHeader(u"Work"), S_OK);
    Paint();
    // Without a strip the header paints neither background nor text, so the whole row stays
    // background.
    EXPECT_EQ(FirstInk(0, kRow), -1);
}

TEST_F(KineticPaintTest, SelectionBarStopsShortOfTheScrollColumn) {
    struct Case {
        DWORD style;
        int barRight;  // in list coordinates
    };
    // With a column the list area is 200 - 12 wide and the bar ends SM_CXICON / 8 before it.
    const Case cases[] = {{0, kW}, {VLS_SCROLLBAR, kW - kFrame - 8}, {VLS_ARROWS, kW - kFrame - 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Each case starts from a fresh surface and bar record and rebinds the list with its own
        // style.
        gfxtest::MakeFilled(&target, 240, 200, 16, kBackground);
        list.bars.clear();
        Prepare(c.style, true);
        CVekSurface source;
        // A plain 9 x 9 source gives a nine-grid that fills the bar with a single colour.
        gfxtest::MakeFilled(&source, 9, 9, 16, kSelectionColour);
        list.m_selectionBar = new CVekNineGrid();
        ASSERT_EQ(list.m_selectionBar->Split(&source), S_OK);
        list.m_selectionImageId = 1;  // loaded already
        AddItems(&list, 3);
        // TRUE makes the selection visible; the bar is expected on row 1, from y 48 to 96.
        ASSERT_EQ(list.SetSelection(1, TRUE), S_OK);
        Paint();
        ASSERT_EQ(list.bars.size(), 1u);
        EXPECT_EQ(list.bars[0].left, 0);
        EXPECT_EQ(list.bars[0].top, kRow);
        EXPECT_EQ(list.bars[0].right, c.barRight);
        EXPECT_EQ(list.bars[0].bottom, 2 * kRow);
        // The bar's first and last pixel rows are checked at its left and right edges, and one
        // pixel past its right end when it stops short.
        for (int y : {kRow, 2 * kRow - 1}) {
            EXPECT_EQ(At(0, y), kSelectionColour);
            EXPECT_EQ(At(c.barRight - 1, y), kSelectionColour);
            if (c.barRight < kW) {
                EXPECT_EQ(At(c.barRight, y), kBackground);
            }
        }
        EXPECT_EQ(At(0, kRow - 1), kBackground);
        EXPECT_EQ(At(0, 2 * kRow), kBackground);
        // Items are removed and the selection image reset so the next case starts from an empty
        // list.
        list.RemoveAllItems();
        list.SetSelectionImage(0);
    }
}

TEST_F(KineticPaintTest, HiddenSelectionDrawsNoBar) {
    Prepare(0, false);
    AddItems(&list, 3);
    // FALSE hides the selection, so DrawSelectedItem is never called.
    ASSERT_EQ(list.SetSelection(1, FALSE), S_OK);
    Paint();
    EXPECT_TRUE(list.bars.empty());
}

TEST_F(KineticPaintTest, ArrowsShowWhetherMoreContentLiesBeyond) {
    struct Case {
        int offset;
        int up;
        int down;
    };
    // 20 rows: 960 pixels in 150, maximum offset 810.
    const Case cases[] = {{0, 5, 2}, {100, 4, 2}, {810, 4, 3}};
    Prepare(VLS_ARROWS, true);
    AddItems(&list, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        list.ScrollTo(c.offset, TRUE);
        Paint();
        // Without VLS_SCROLLBAR only the arrows use the 12-pixel column at x 188.
        int column = kW - kFrame;
        EXPECT_EQ(At(column + 3, 3), kFrameColours[c.up]);
        EXPECT_EQ(At(column + 3, kH - 3), kFrameColours[c.down]);
        EXPECT_EQ(At(column + 3, kH / 2), kBackground);  // no scroll bar
    }
}

TEST_F(KineticPaintTest, ScrollBarTilesTheTrackAndPlacesTheThumb) {
    struct Case {
        int offset;
        int thumbTop;  // list coordinates
    };
    // Track from 12 to 138: 126 pixels, thumb travel 114 over offsets 0..810.
    const Case cases[] = {{0, 12}, {405, 12 + 57}, {810, 12 + 114}};
    Prepare(VLS_SCROLLBAR, true);
    AddItems(&list, 20);
    int column = kW - kFrame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        gfxtest::MakeFilled(&target, 240, 200, 16, kBackground);
        list.ScrollTo(c.offset, TRUE);
        Paint();
        // m_thumbRect is kept in surface coordinates, hence the kX and kY added.
        EXPECT_EQ(list.m_thumbRect.top, kY + c.thumbTop);
        EXPECT_EQ(list.m_thumbRect.bottom, kY + c.thumbTop + kFrame);
        EXPECT_EQ(list.m_thumbRect.left, kX + column);
        // Down the column: thumb rows show frame 7, the rest of the track from 12 to 138 shows
        // frame 6, and the arrow areas stay background.
        for (int y = 0; y < kH; ++y) {
            COLORREF expected = kBackground;  // arrows are not drawn without VLS_ARROWS
            if (y >= c.thumbTop && y < c.thumbTop + kFrame) {
                expected = kFrameColours[7];
            } else if (y >= kFrame && y < kH - kFrame) {
                expected = kFrameColours[6];
            }
            ASSERT_EQ(At(column + 4, y), expected) << "y " << y;
        }
    }
}

TEST_F(KineticPaintTest, NoScrollBarWhenTheContentFits) {
    Prepare(VLS_SCROLLBAR, true);
    AddItems(&list, 3);
    // Three rows of 50 fill the 150 pixels exactly, so nothing can scroll.
    list.SetItemHeights(50, 50);  // exactly the list height
    Paint();
    for (int y = 0; y < kH; y += 5) {
        EXPECT_EQ(At(kW - 4, y), kBackground);
    }
    // With no scroll bar the thumb rectangle is left zero high.
    EXPECT_EQ(list.m_thumbRect.bottom - list.m_thumbRect.top, 0);
}

TEST_F(KineticPaintTest, OwnerDrawnItemsGetTheirRectangleFlagAndContext) {
    Prepare(0, true);
    int context = 0;
    int a = 0;
    list.SetDeleteItemCallback(NoDelete);
    list.SetDrawItemCallback(RecordDraw, &context);
    for (int i = 0; i < 8; ++i) {
        // Only item 6 is checked, but that is enough to give every row the check column.
        ASSERT_EQ(list.AddOwnerDrawItem(&a, 1, i == 6 ? VLIF_CHECKED : 0, 0), S_OK);
    }
    // Offsets 100 to 250 show rows 2 (96 to 144) to 5 (240 to 288), so four items are drawn.
    list.ScrollTo(100, TRUE);  // content 100..250: rows 2 to 5
    ASSERT_EQ(list.SetSelection(3, TRUE), S_OK);
    Paint();
    ASSERT_EQ(g_drawCalls.size(), 4u);
    for (size_t i = 0; i < g_drawCalls.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawCall& call = g_drawCalls[i];
        int row = 2 + int(i);
        EXPECT_EQ(call.item, list.GetItem(row));
        EXPECT_EQ(call.selected, row == 3);
        EXPECT_EQ(call.context, &context);
        EXPECT_EQ(call.rect.left, kFrame);  // the list has a check column
        // Rectangles are in list coordinates and may start above the list: row 2 gives 96 - 100 =
        // -4.
        EXPECT_EQ(call.rect.top, row * kRow - 100);
        // Style 0 has no scroll column, so every item rectangle reaches the list's right edge.
        EXPECT_EQ(call.rect.right, kW);
        EXPECT_EQ(call.rect.bottom, row * kRow - 100 + kRow);
    }
    // Without a context nothing is drawn.
    g_drawCalls.clear();
    // With a null context the callback is not called at all.
    list.SetDrawItemCallback(RecordDraw, nullptr);
    Paint();
    EXPECT_TRUE(g_drawCalls.empty());
    // The items are removed while the no-op delete callback is still set and before the local they
    // point at goes away.
    list.RemoveAllItems();
}

}  // namespace
