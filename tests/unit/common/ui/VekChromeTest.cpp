// The chrome's building and drawing, without a skin image (this executable carries no resources).
#include "common/ui/VekChrome.h"

#include <gtest/gtest.h>

#include "unit/common/gfx/SurfaceTestSupport.h"
#include "unit/common/ui/ChromeTestSupport.h"

using chrometest::On565;
using gfxtest::MakeFilled;

namespace {

// Its channels are multiples of 8 with green zero, so it comes back unchanged from a 16-bit
// surface and is compared without On565. Any pixel still equal to it was not painted.
const COLORREF kPaper = RGB(248, 0, 248);

// Draws into a screen-sized 16-bit surface filled with kPaper. m_chrome never gets SetWindow, yet
// DrawBackground still builds its background on first use, as the first drawing test checks.
class ChromeDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        m_width = GetSystemMetrics(SM_CXSCREEN);
        m_height = GetSystemMetrics(SM_CYSCREEN);
        m_client = RECT{0, 0, m_width, m_height};
        MakeFilled(&m_target, m_width, m_height, 16, kPaper);
    }
    int m_width = 0;
    int m_height = 0;
    RECT m_client{};
    CVekSurface m_target;
    CVekChrome m_chrome;
};

// A null window or instance makes SetWindow return E_INVALIDARG and leaves m_window null, so Build
// keeps refusing and the background stays empty.
TEST(ChromeSetUp, RefusesWithoutWindowOrInstance) {
    CVekChrome chrome;
    EXPECT_EQ(chrome.Build(), E_INVALIDARG);
    EXPECT_EQ(chrome.SetWindow(nullptr, GetModuleHandleW(nullptr)), E_INVALIDARG);
    EXPECT_EQ(chrome.SetWindow(GetDesktopWindow(), nullptr), E_INVALIDARG);
    EXPECT_EQ(chrome.m_window, nullptr);
    EXPECT_EQ(chrome.Build(), E_INVALIDARG);
    EXPECT_TRUE(chrome.m_background.IsEmpty());
}

TEST(ChromeSetUp, BuildMakesAllFourAndReleaseEmptiesThem) {
    CVekChrome chrome;
    // The desktop window and this module are enough for SetWindow to accept.
    ASSERT_EQ(chrome.SetWindow(GetDesktopWindow(), GetModuleHandleW(nullptr)), S_OK);
    // The module holds no skin image: the build still succeeds, with gradients only.
    ASSERT_EQ(chrome.Build(), S_OK);
    for (const CVekSurface* s :
         {&chrome.m_background, &chrome.m_strip, &chrome.m_titleBar, &chrome.m_softKeyBar}) {
        EXPECT_FALSE(s->IsEmpty());
        // All four surfaces span the screen's width.
        EXPECT_EQ(s->Width(), GetSystemMetrics(SM_CXSCREEN));
    }
    // Pixel (0, 0) of the background holds the gradient colour as a 16-bit surface stores it.
    EXPECT_EQ(chrome.m_background.GetPixel(0, 0), On565(RGB(102, 102, 102)));
    chrome.Release();
    for (const CVekSurface* s :
         {&chrome.m_background, &chrome.m_strip, &chrome.m_titleBar, &chrome.m_softKeyBar}) {
        EXPECT_TRUE(s->IsEmpty());
    }
    // Release also zeroes the right and bottom edges of the title, strip and soft-key rectangles.
    for (const RECT& r : {chrome.GetTitleRect(), chrome.GetStripRect(), chrome.GetSoftKeyRect()}) {
        EXPECT_EQ(r.right, 0);
        EXPECT_EQ(r.bottom, 0);
    }
    EXPECT_EQ(chrome.m_window, GetDesktopWindow()) << "Release keeps the window";
}

TEST_F(ChromeDraw, BackgroundCopiesTheClipBoxShiftedDown) {
    const RECT clip{10, 40, 60, 70};
    const int offset = 16;
    // offset moves the background down: a target pixel (x, y) inside the clip equals background
    // pixel (x, y - offset). For example, (10, 40) takes background (10, 24).
    ASSERT_EQ(m_chrome.DrawBackground(&m_target, &clip, &m_client, offset), S_OK);
    ASSERT_FALSE(m_chrome.m_background.IsEmpty()) << "built on first use";
    // Samples every 7th column and every 3rd row to keep the full-screen check short.
    for (int y = 0; y < m_height; y += 3) {
        for (int x = 0; x < m_width; x += 7) {
            const bool inClip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            const COLORREF expected = inClip ? m_chrome.m_background.GetPixel(x, y - offset) : kPaper;
            ASSERT_EQ(m_target.GetPixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
}

// While the client width stays the same, the built background is reused, as the green pixel
// planted at (0, 0) shows. A client rect with width and height swapped has another width and
// forces a rebuild, which brings back the gradient colour.
TEST_F(ChromeDraw, BackgroundIsBuiltAgainWhenTheClientWidthDiffers) {
    const RECT clip{0, 0, 4, 4};
    ASSERT_EQ(m_chrome.DrawBackground(&m_target, &clip, &m_client, 0), S_OK);
    m_chrome.m_background.SetPixel(0, 0, RGB(0, 248, 0));
    ASSERT_EQ(m_chrome.DrawBackground(&m_target, &clip, &m_client, 0), S_OK);
    EXPECT_EQ(m_target.GetPixel(0, 0), RGB(0, 248, 0)) << "same width: the built background is reused";

    const RECT rotated{0, 0, m_height, m_width};
    ASSERT_EQ(m_chrome.DrawBackground(&m_target, &clip, &rotated, 0), S_OK);
    EXPECT_EQ(m_target.GetPixel(0, 0), On565(RGB(102, 102, 102))) << "another width: built again";
}

TEST_F(ChromeDraw, BarsAreCopiedWholeOnlyWhenTheClipMeetsThem) {
    const int title = CVekChrome::GetTitleHeight();
    const int bar = CVekChrome::GetBarHeight();
    struct Case {
        const char* what;
        RECT clip;
        bool title;
        bool keys;
    };
    // Clip rectangles exclude their right and bottom edges. A clip whose top equals the title
    // height, or whose bottom equals the soft-key bar's top, only touches the bar and does not
    // draw it. A one-pixel clip such as {5, title - 1, 6, title} does draw it.
    const Case cases[] = {
        {"whole screen", {0, 0, m_width, m_height}, true, true},
        {"one pixel of the title bar", {5, title - 1, 6, title}, true, false},
        {"touching the title bar from below", {0, title, m_width, title + 10}, false, false},
        {"one pixel of the soft-key bar",
         {m_width - 1, m_height - bar, m_width, m_height - bar + 1},
         false,
         true},
        {"touching the soft-key bar from above", {0, 100, m_width, m_height - bar}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVekSurface target;
        MakeFilled(&target, m_width, m_height, 16, kPaper);
        ASSERT_EQ(m_chrome.DrawTitleBar(&target, &c.clip, &m_client), S_OK);
        ASSERT_EQ(m_chrome.DrawBottomBar(&target, &c.clip, &m_client), S_OK);
        // Whole bars: even pixels outside the clip are painted.
        EXPECT_EQ(target.GetPixel(m_width - 1, 0), c.title ? On565(RGB(237, 245, 248)) : kPaper);
        EXPECT_EQ(target.GetPixel(0, m_height - bar), c.keys ? On565(RGB(152, 152, 152)) : kPaper);
        // The row just below the title bar and the row just above the soft-key bar lie outside
        // both bars and must keep the paper in every case.
        EXPECT_EQ(target.GetPixel(0, title), kPaper);
        EXPECT_EQ(target.GetPixel(0, m_height - bar - 1), kPaper);
    }
}

// Without a skin the strip is built but drawn fully transparent, so even the rows above the margin
// keep the paper.
TEST_F(ChromeDraw, StripWithoutSkinIsTransparent) {
    const RECT clip{0, 0, m_width, m_height};
    ASSERT_EQ(m_chrome.DrawStrip(&m_target, &clip, &m_client), S_OK);
    EXPECT_FALSE(m_chrome.m_strip.IsEmpty());
    EXPECT_EQ(m_target.GetPixel(0, 0), kPaper);
    EXPECT_EQ(m_target.GetPixel(m_width / 2, CVekChrome::GetMargin() - 1), kPaper);
}

// A null or empty target, a null clip or a null client rect is refused with E_INVALIDARG.
TEST_F(ChromeDraw, RefusesMissingArguments) {
    const RECT clip{0, 0, 1, 1};
    CVekSurface empty;
    EXPECT_EQ(m_chrome.DrawBackground(nullptr, &clip, &m_client, 0), E_INVALIDARG);
    EXPECT_EQ(m_chrome.DrawBackground(&empty, &clip, &m_client, 0), E_INVALIDARG);
    EXPECT_EQ(m_chrome.DrawTitleBar(&m_target, nullptr, &m_client), E_INVALIDARG);
    EXPECT_EQ(m_chrome.DrawBottomBar(&m_target, &clip, nullptr), E_INVALIDARG);
    EXPECT_EQ(m_chrome.DrawStrip(nullptr, &clip, &m_client), E_INVALIDARG);
}

}  // namespace
