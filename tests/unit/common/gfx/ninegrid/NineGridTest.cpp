/*
 * Tests the nine-grid splitter and renderer on small sources whose pixels encode their own
 * coordinates. Split cuts a source around its halfway column and row into four corners, four
 * one-pixel edge strips and a single-pixel centre. Render or SetSize stretches these to a
 * requested size, and Draw puts the result on a target. The tests work out with SourceIndex where
 * each rendered pixel must come from and check it with FromSource. They also cover overlapping
 * corners, missing masks, transparent centres, the cache in SetSize, failure states and Release.
 */
#include "common/gfx/VekNineGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/common/gfx/SurfaceTestSupport.h"

using gfxtest::MakeFilled;
using gfxtest::Raw;
using gfxtest::SetRaw;

namespace {

// Every pixel of a source names its own coordinates (raw x * 256 + y) and so does its alpha
// (x * 16 + y + 1), so a copied pixel tells exactly where it came from.
unsigned SourceRaw(int x, int y) {
    // The raw value x * 256 + y keeps x and y apart for sources under 256 rows; the alpha adds 1,
    // so (0, 0) does not get alpha 0.
    return unsigned(x * 256 + y);
}
BYTE SourceAlpha(int x, int y) {
    return BYTE(x * 16 + y + 1);
}

void MakeSource(CVekSurface* source, int width, int height, bool withMask) {
    // A 16-bit surface, so each raw value fits in one pixel; the mask is added only when asked
    // for.
    ASSERT_EQ(source->CreateWithSize(nullptr, width, height, FALSE, TRUE, FALSE, 16), S_OK);
    if (withMask) {
        ASSERT_EQ(source->CreateAlpha(FALSE), S_OK);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SetRaw(source, x, y, SourceRaw(x, y));
            if (withMask) {
                source->SetAlpha(x, y, SourceAlpha(x, y));
            }
        }
    }
}

std::string At(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The rendered pixel (x, y) came from source pixel (sx, sy), colour and alpha.
::testing::AssertionResult FromSource(const CVekSurface& rendered, int x, int y, int sx, int sy) {
    // Decoding the raw value back into coordinates makes a failure name the pixel that was copied
    // instead.
    if (Raw(rendered, x, y) != SourceRaw(sx, sy)) {
        unsigned raw = Raw(rendered, x, y);
        return ::testing::AssertionFailure()
               << At(x, y) << " holds source " << At(raw / 256, raw % 256) << ", expected " << At(sx, sy);
    }
    // Alpha is compared only when the rendering has a mask.
    if (rendered.m_alpha != nullptr && rendered.GetAlpha(x, y) != SourceAlpha(sx, sy)) {
        return ::testing::AssertionFailure()
               << At(x, y) << " has the alpha of another pixel than " << At(sx, sy);
    }
    return ::testing::AssertionSuccess();
}

struct CutCase {
    int width;
    int height;
    int corner;   // d = (W - 1) / 2
    int cornerH;  // f = (H - 1) / 2
};

class NineGridCut : public ::testing::TestWithParam<CutCase> {};
INSTANTIATE_TEST_SUITE_P(Sizes, NineGridCut,
                         ::testing::Values(CutCase{9, 9, 4, 4}, CutCase{10, 10, 4, 4}, CutCase{20, 20, 9, 9},
                                           CutCase{40, 40, 19, 19}, CutCase{7, 12, 3, 5},
                                           CutCase{3, 3, 1, 1}));

TEST_P(NineGridCut, PiecesAreCutByHalvesWithTheirPixelsAndAlpha) {
    const CutCase c = GetParam();
    const int W = c.width, H = c.height, d = c.corner, f = c.cornerH;
    CVekSurface source;
    MakeSource(&source, W, H, true);
    CVekNineGrid grid;
    ASSERT_EQ(grid.Split(&source), S_OK);

    struct Piece {
        const char* name;
        const CVekSurface* surface;
        RECT from;
    };
    // Corners are d x f, the top and bottom strips are column d, the left and right strips are row
    // f, and the centre is pixel (d, f). For W = 9, d = 4, so the top-right corner takes columns
    // 5..8 and column 4 belongs only to the strips and the centre.
    const Piece pieces[] = {
        {"top-left", &grid.m_topLeft, {0, 0, d, f}},
        {"top", &grid.m_top, {d, 0, d + 1, f}},
        {"top-right", &grid.m_topRight, {W - d, 0, W, f}},
        {"right", &grid.m_right, {W - d, f, W, f + 1}},
        {"bottom-right", &grid.m_bottomRight, {W - d, H - f, W, H}},
        {"bottom", &grid.m_bottom, {d, H - f, d + 1, H}},
        {"bottom-left", &grid.m_bottomLeft, {0, H - f, d, H}},
        {"left", &grid.m_left, {0, f, d, f + 1}},
        {"centre", &grid.m_center, {d, f, d + 1, f + 1}},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.surface->Width(), p.from.right - p.from.left);
        ASSERT_EQ(p.surface->Height(), p.from.bottom - p.from.top);
        // Pieces come out at the display's depth, whatever the source's depth.
        EXPECT_EQ(p.surface->BitsPerPixel(), GetDisplayBitsPerPixel());
        ASSERT_NE(p.surface->m_alpha, nullptr);
        for (int y = 0; y < p.surface->Height(); ++y) {
            for (int x = 0; x < p.surface->Width(); ++x) {
                ASSERT_TRUE(FromSource(*p.surface, x, y, p.from.left + x, p.from.top + y));
            }
        }
    }
}

// The source column (or row) a rendered column lands on, when the corners do not meet.
int SourceIndex(int i, int rendered, int source, int corner) {
    // There are three regions. The first corner maps one to one, and the last corner maps onto the
    // source's last corner columns. Everything between repeats the middle line at index corner.
    // For rendered 100, source 9, corner 4: i = 50 gives 4 and i = 97 gives 97 - 96 + 5 = 6.
    if (i < corner) {
        return i;
    }
    if (i >= rendered - corner) {
        return i - (rendered - corner) + (source - corner);
    }
    return corner;
}

struct RenderCase {
    int sourceW;
    int sourceH;
    int width;
    int height;
};

class NineGridRender : public ::testing::TestWithParam<RenderCase> {};
// Cases include rendering at the source's own size and heights smaller than the source (37 x 8
// from 10 x 10), where the corners just meet.
INSTANTIATE_TEST_SUITE_P(Sizes, NineGridRender,
                         ::testing::Values(RenderCase{9, 9, 100, 20}, RenderCase{9, 9, 9, 9},
                                           RenderCase{10, 10, 10, 10}, RenderCase{10, 10, 37, 8},
                                           RenderCase{20, 20, 240, 320}, RenderCase{7, 12, 11, 30}));

TEST_P(NineGridRender, CornersKeepTheirPixelsAndEdgesRepeatTheirLine) {
    const RenderCase c = GetParam();
    CVekSurface source;
    MakeSource(&source, c.sourceW, c.sourceH, true);
    CVekNineGrid grid;
    ASSERT_EQ(grid.Split(&source), S_OK);
    ASSERT_EQ(grid.Render(c.width, c.height), S_OK);
    ASSERT_EQ(grid.Width(), c.width);
    ASSERT_EQ(grid.Height(), c.height);
    ASSERT_NE(grid.m_rendered.m_alpha, nullptr);
    // The same halving as Split, so the corners are 4 x 4 for both the 9 and the 10 sources.
    const int d = (c.sourceW - 1) / 2, f = (c.sourceH - 1) / 2;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            ASSERT_TRUE(FromSource(grid.m_rendered, x, y, SourceIndex(x, c.width, c.sourceW, d),
                                   SourceIndex(y, c.height, c.sourceH, f)));
        }
    }
}

TEST(NineGridRenderTest, TenByTenSourceLosesItsColumnAndRowFive) {
    CVekSurface source;
    MakeSource(&source, 10, 10, true);
    CVekNineGrid grid;
    ASSERT_EQ(grid.Split(&source), S_OK);
    // With W = 10, d = 4 and the top-right corner starts at column 6, so source column 5 belongs
    // to no piece.
    EXPECT_EQ(grid.m_topRight.Width(), 4);
    ASSERT_EQ(grid.Render(10, 10), S_OK);
    // Rendered at its own size, the picture shows column 4 twice and row 4 twice.
    for (int i = 0; i < 10; ++i) {
        // Rendered column 5 falls in the middle region and repeats source column 4; in these
        // probes the index 5 on the other axis is replaced by 4.
        EXPECT_TRUE(FromSource(grid.m_rendered, 5, i == 5 ? 4 : i, 4, i == 5 ? 4 : i));
        EXPECT_TRUE(FromSource(grid.m_rendered, i == 5 ? 4 : i, 5, i == 5 ? 4 : i, 4));
    }
}

TEST(NineGridRenderTest, SmallerThanTwoCornersLetsTheLaterCornersWin) {
    // 9 x 9 source: 4 x 4 corners. At 6 x 6 the corners overlap by two columns and two rows; they are
    // drawn top-left, top-right, bottom-right, bottom-left.
    CVekSurface source;
    MakeSource(&source, 9, 9, true);
    CVekNineGrid grid;
    ASSERT_EQ(grid.Split(&source), S_OK);
    ASSERT_EQ(grid.Render(6, 6), S_OK);
    struct Probe {
        int x, y, sx, sy;
    };
    // At width 6 the top-right corner covers x 2..5 and reads source x 5..8, so (2, 0) comes from
    // (5, 0); the bottom corners likewise start at row 2 and read rows 5..8.
    const Probe probes[] = {
        {0, 0, 0, 0},  // top-left alone
        {2, 0, 5, 0},  // top-right over top-left
        {5, 1, 8, 1},  // top-right alone
        {4, 3, 7, 6},  // bottom-right over top-right
        {2, 2, 2, 5},  // bottom-left over all three
        {0, 5, 0, 8},  // bottom-left alone
        {5, 5, 8, 8},  // bottom-right alone
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(FromSource(grid.m_rendered, p.x, p.y, p.sx, p.sy));
    }
}

TEST(NineGridRenderTest, CentreFillsAndPiecesWithoutAMaskGiveAPictureWithoutOne) {
    CVekSurface source;
    // Without a mask neither the pieces nor the rendering have alpha, so FromSource compares
    // colour only.
    MakeSource(&source, 5, 5, false);
    CVekNineGrid grid;
    ASSERT_EQ(grid.Split(&source), S_OK);
    EXPECT_EQ(grid.m_center.m_alpha, nullptr);
    ASSERT_EQ(grid.Render(30, 12), S_OK);
    EXPECT_EQ(grid.m_rendered.m_alpha, nullptr);
    // (15, 6) lies in the middle and repeats the centre pixel (2, 2); (29, 11) is the last corner
    // pixel: 29 - 28 + 3 = 4 on each axis.
    EXPECT_TRUE(FromSource(grid.m_rendered, 15, 6, 2, 2));
    EXPECT_TRUE(FromSource(grid.m_rendered, 29, 11, 4, 4));
}

TEST(NineGridRenderTest, TransparentCentreAlphaFillsTheMiddle) {
    CVekSurface source;
    MakeFilled(&source, 5, 5, 16, RGB(80, 80, 80));
    ASSERT_EQ(source.CreateAlpha(FALSE), S_OK);
    // Only the centre pixel (2, 2) is transparent, so every rendered pixel inside the two-pixel
    // border gets alpha 0.
    ASSERT_EQ(source.SetAlpha(2, 2, 0), S_OK);
    CVekNineGrid grid;
    ASSERT_EQ(grid.Split(&source), S_OK);
    ASSERT_EQ(grid.Render(50, 40), S_OK);
    EXPECT_EQ(grid.m_rendered.GetAlpha(0, 0), 255);
    EXPECT_EQ(grid.m_rendered.GetAlpha(25, 0), 255);  // top edge
    EXPECT_EQ(grid.m_rendered.GetAlpha(25, 20), 0);   // centre
    EXPECT_EQ(grid.m_rendered.GetAlpha(1, 20), 255);  // left edge
    EXPECT_EQ(grid.m_rendered.GetAlpha(2, 20), 0);    // left edge is 2 wide
    // At width 50 the right border is columns 48 and 49, so column 47 is still centre.
    EXPECT_EQ(grid.m_rendered.GetAlpha(47, 20), 0);
    EXPECT_EQ(grid.m_rendered.GetAlpha(48, 39), 255);
}

TEST(NineGridState, SetSizeRendersOnlyWhenTheSizeChanges) {
    CVekSurface source;
    MakeSource(&source, 9, 9, true);
    CVekNineGrid grid;
    ASSERT_EQ(grid.Split(&source), S_OK);
    ASSERT_EQ(grid.SetSize(40, 30), S_OK);
    // A mark on the rendering survives a second SetSize of the same size: nothing was rendered again.
    SetRaw(&grid.m_rendered, 20, 15, 0x1234);
    // Comparing the bitmap handle as well shows that the rendering was not recreated.
    HBITMAP first = grid.m_rendered.m_bitmap;
    ASSERT_EQ(grid.SetSize(40, 30), S_OK);
    EXPECT_EQ(grid.m_rendered.m_bitmap, first);
    EXPECT_EQ(Raw(grid.m_rendered, 20, 15), 0x1234u);
    // One pixel wider forces a new rendering, which replaces the mark with the middle pixel (4,
    // 4).
    ASSERT_EQ(grid.SetSize(41, 30), S_OK);
    EXPECT_EQ(grid.Width(), 41);
    EXPECT_TRUE(FromSource(grid.m_rendered, 20, 15, 4, 4));
}

TEST(NineGridState, FailuresLeaveItEmpty) {
    CVekNineGrid grid;
    EXPECT_FALSE(grid.IsLoaded());
    // Before a successful Split there is nothing to render or size.
    EXPECT_EQ(grid.Render(10, 10), E_INVALIDARG);
    EXPECT_EQ(grid.SetSize(10, 10), E_INVALIDARG);
    EXPECT_EQ(grid.Split(nullptr), E_INVALIDARG);
    CVekSurface empty;
    EXPECT_EQ(grid.Split(&empty), E_INVALIDARG);

    // A 2-pixel-wide source has empty corners: the very first piece cannot be made.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{2, 2}, {1, 9}, {9, 2}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        CVekSurface tiny;
        MakeSource(&tiny, w, h, true);
        // For 9 x 2, f = (2 - 1) / 2 = 0 gives zero-height corners, just as d = 0 does for widths
        // 1 and 2.
        EXPECT_EQ(grid.Split(&tiny), E_OUTOFMEMORY);
        EXPECT_FALSE(grid.IsLoaded());
        EXPECT_EQ(grid.Render(10, 10), E_INVALIDARG);
    }

    // An image the module does not hold: the load's failure, and nothing kept from before.
    CVekSurface source;
    MakeSource(&source, 9, 9, true);
    ASSERT_EQ(grid.Split(&source), S_OK);
    ASSERT_EQ(grid.Render(20, 20), S_OK);
    // A failed Load also discards the pieces and the rendering from the earlier Split and Render.
    EXPECT_TRUE(FAILED(grid.Load(nullptr, GetModuleHandleW(nullptr), 4242)));
    EXPECT_FALSE(grid.IsLoaded());
    EXPECT_TRUE(grid.m_rendered.IsEmpty());
}

TEST(NineGridState, ReleaseEmptiesEverything) {
    CVekSurface source;
    MakeSource(&source, 9, 9, true);
    CVekNineGrid grid;
    ASSERT_EQ(grid.Split(&source), S_OK);
    ASSERT_EQ(grid.Render(20, 20), S_OK);
    // Release clears the rendering as well as all nine pieces.
    ASSERT_EQ(grid.Release(), S_OK);
    for (const CVekSurface* s :
         {&grid.m_rendered, &grid.m_topLeft, &grid.m_top, &grid.m_topRight, &grid.m_right,
          &grid.m_bottomRight, &grid.m_bottom, &grid.m_bottomLeft, &grid.m_left, &grid.m_center}) {
        EXPECT_TRUE(s->IsEmpty());
    }
}

TEST(NineGridDraw, BlendsTheFrameAndLeavesATransparentCentre) {
    // An opaque frame (grey) around a transparent centre, as the skin images are.
    CVekSurface source;
    MakeFilled(&source, 5, 5, 16, RGB(128, 128, 128));
    ASSERT_EQ(source.CreateAlpha(FALSE), S_OK);
    ASSERT_EQ(source.SetAlpha(2, 2, 0), S_OK);
    CVekNineGrid grid;
    ASSERT_EQ(grid.Split(&source), S_OK);
    // Sized to 12 x 8 and drawn at (3, 2), the picture covers target x 3..14 and y 2..9; its
    // border is two pixels wide, so (9, 6) lies in the centre.
    ASSERT_EQ(grid.SetSize(12, 8), S_OK);

    CVekSurface target;
    MakeFilled(&target, 20, 12, 16, RGB(248, 0, 0));
    ASSERT_EQ(grid.Draw(&target, 3, 2, VEK_DRAW_BLEND), S_OK);
    EXPECT_EQ(target.GetPixel(2, 2), RGB(248, 0, 0));       // left of the picture
    EXPECT_EQ(target.GetPixel(3, 2), RGB(128, 128, 128));   // its top-left corner
    EXPECT_EQ(target.GetPixel(9, 6), RGB(248, 0, 0));       // its centre lets the target through
    EXPECT_EQ(target.GetPixel(14, 9), RGB(128, 128, 128));  // its bottom-right corner
    EXPECT_EQ(target.GetPixel(15, 9), RGB(248, 0, 0));
    // Blending leaves the target without a mask.
    EXPECT_EQ(target.m_alpha, nullptr);

    CVekSurface copy;
    MakeFilled(&copy, 20, 12, 16, RGB(248, 0, 0));
    // Copying with the mask takes colour and alpha as they are, so the transparent centre's grey
    // still replaces the red.
    ASSERT_EQ(grid.Draw(&copy, 0, 0, VEK_DRAW_COPY_MASK), S_OK);
    EXPECT_EQ(copy.GetPixel(6, 4), RGB(128, 128, 128));  // copied: the centre's colour, alpha 0
    EXPECT_EQ(copy.GetAlpha(6, 4), 0);
    EXPECT_EQ(grid.Draw(nullptr, 0, 0, VEK_DRAW_COPY), E_INVALIDARG);
}

}  // namespace
