// The screen base without a real dialog: layout, soft keys, keys and the composition of a paint onto a
// memory DC that stands in for the window's.
#include "common/ui/VekDlg.h"

#include "common/gfx/VekDraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/common/gfx/SurfaceTestSupport.h"
#include "unit/common/ui/ChromeTestSupport.h"

using chrometest::On565;
using gfxtest::MakeFilled;

namespace {

const COLORREF kPaper = RGB(248, 0, 248);
// The colour the recording content fills its content rectangle with, used to find where content
// lands on the display.
const COLORREF kContent = RGB(0, 0, 248);

// Records the new slots and paints its content blue.
class RecordingScreen : public CVekDlg {
  public:
    // Calls the protected Dispatch with no window, so a raw message is routed as the window
    // procedure would route it.
    LRESULT Route(UINT message, WPARAM wParam, LPARAM lParam) {
        return Dispatch(nullptr, message, wParam, lParam);
    }
    // Sets the protected flag that makes the next Draw slide the picture in.
    void SetSlideInPending() { m_slideInPending = TRUE; }
    BOOL SlideInPending() const { return m_slideInPending; }

    // Each slot records its name. The suffix marks a call that was not handed m_backBuffer, so the
    // expected call lists also prove each slot draws into the back buffer.
    void DrawTitle(CVekSurface* surface, RECT*, RECT*) override { Record("title", surface); }
    void DrawBottomBar(CVekSurface* surface, RECT*, RECT*) override { Record("bar", surface); }
    // Draw reads the return value: with 1 it copies the back buffer to the display, and with 0 it
    // skips the copy, as ContentThatPaintsTheDisplayItselfSkipsTheCopy shows.
    int DrawContent(CVekSurface* surface, RECT*, RECT*) override {
        Record("content", surface);
        FillSolidRect(surface->m_dc, &m_contentRect, kContent);
        return contentResult;
    }
    void OnLeftSoftKey() override { calls.push_back("left"); }
    void OnRightSoftKey() override { calls.push_back("right"); }

    std::vector<std::string> calls;
    int contentResult = 1;

  private:
    void Record(const char* slot, CVekSurface* surface) {
        // m_backBuffer is the pointer Init stored, so a plain pointer comparison tells the back
        // buffer from any other surface.
        calls.push_back(surface == m_backBuffer ? slot : std::string(slot) + " on another surface");
    }
};

// Lays the screen out at full-screen size over a paper-filled 16-bit surface whose DC is given to
// Draw in place of a window's.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_width = GetSystemMetrics(SM_CXSCREEN);
        m_height = GetSystemMetrics(SM_CYSCREEN);
        m_client = RECT{0, 0, m_width, m_height};
        MakeFilled(&m_display, m_width, m_height, 16, kPaper);
        // Init with a title and a soft-key bar; it returns 1 here and 0 when the back buffer or
        // chrome is null.
        ASSERT_EQ(m_screen.Init(&m_backBuffer, &m_chrome, TRUE, TRUE), 1);
        m_screen.LayOut(m_client);
    }
    // A paint limited to a clip rectangle, as BeginPaint limits it to the update region.
    LRESULT Paint(const RECT* clip = nullptr) {
        // Removes the previous call's clip first, so each paint starts from the whole surface.
        SelectClipRgn(m_display.m_dc, nullptr);
        if (clip != nullptr) {
            IntersectClipRect(m_display.m_dc, clip->left, clip->top, clip->right, clip->bottom);
        }
        // The window handle is null; Draw gets the display DC and the full client rect.
        return m_screen.Draw(nullptr, m_display.m_dc, &m_client);
    }
    int m_width = 0;
    int m_height = 0;
    RECT m_client{};
    CVekSurface m_display;
    CVekSurface m_backBuffer;
    CVekChrome m_chrome;
    RecordingScreen m_screen;
};

// A refused Init leaves the chrome unset, and DoModal with a null instance returns 0 and leaves no
// window. A screen never initialised draws nothing and returns 0, yet still answers OnEraseBkgnd
// with 1.
TEST(ScreenSetUp, InitAndDoModalRefuseWithoutBackBufferChromeOrInstance) {
    CVekSurface backBuffer;
    CVekChrome chrome;
    CVekDlg screen;
    EXPECT_EQ(screen.GetBackBuffer(), nullptr);
    EXPECT_EQ(screen.GetChrome(), nullptr);
    EXPECT_EQ(screen.DoModal(nullptr, GetModuleHandleW(nullptr), FALSE), 0);
    EXPECT_EQ(screen.Init(nullptr, &chrome, TRUE, TRUE), 0);
    EXPECT_EQ(screen.Init(&backBuffer, nullptr, TRUE, TRUE), 0);
    EXPECT_EQ(screen.GetChrome(), nullptr);
    EXPECT_EQ(screen.Init(&backBuffer, &chrome, FALSE, TRUE), 1);
    EXPECT_EQ(screen.GetBackBuffer(), &backBuffer);
    EXPECT_EQ(screen.DoModal(nullptr, nullptr, TRUE), 0);
    EXPECT_EQ(screen.GetWindow(), nullptr);

    RECT client{0, 0, 100, 100};
    CVekSurface display;
    MakeFilled(&display, 100, 100, 16, kPaper);
    CVekDlg bare;
    EXPECT_EQ(bare.Draw(nullptr, display.m_dc, &client), 0);
    EXPECT_EQ(display.GetPixel(50, 50), kPaper);
    EXPECT_EQ(bare.OnEraseBkgnd(nullptr, 0, 0), 1);
}

// Only the release of VK_F1 or VK_F2 calls a soft key and returns 1. Key-downs, other keys and
// 0x10070 return -1 and call nothing. The low word of 0x10070 equals VK_F1, so the whole wParam is
// compared.
TEST_F(ScreenTest, SoftKeysAnswerTheReleaseOfF1AndF2Only) {
    struct Case {
        UINT message;
        WPARAM key;
        LRESULT result;
        const char* call;
    };
    const Case cases[] = {
        {WM_KEYUP, VK_F1, 1, "left"},       {WM_KEYUP, VK_F2, 1, "right"},
        {WM_KEYDOWN, VK_F1, -1, nullptr},   {WM_KEYDOWN, VK_F2, -1, nullptr},
        {WM_KEYUP, VK_RETURN, -1, nullptr}, {WM_KEYUP, 0x72, -1, nullptr},
        {WM_KEYUP, 0x10070, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("message " + std::to_string(c.message) + " key " + std::to_string(c.key));
        m_screen.calls.clear();
        EXPECT_EQ(c.message == WM_KEYUP ? m_screen.OnKeyUp(nullptr, c.key, 0)
                                        : m_screen.OnKeyDown(nullptr, c.key, 0),
                  c.result);
        EXPECT_EQ(m_screen.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

// A tap counts when its y lies from the bar's top to the last row. An x below width / 2 is the
// left key, an x from width / 2 to width - 1 is the right key, and x equal to width misses. On a
// 480-wide screen, 239 is left and 240 is right.
TEST_F(ScreenTest, TapsOnTheSoftKeyBarSplitAtHalfTheScreen) {
    const int top = m_height - CVekChrome::GetBarHeight();
    struct Case {
        int x;
        int y;
        const char* call;
    };
    const Case cases[] = {
        {0, top, "left"},
        {m_width / 2 - 1, m_height - 1, "left"},
        {m_width / 2, top, "right"},  // exactly half way is the right key
        {m_width - 1, m_height - 1, "right"},
        {m_width / 2, top - 1, nullptr},  // just above the bar
        {10, 100, nullptr},
        {m_width, m_height - 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        m_screen.calls.clear();
        // The coordinates are packed into lParam as a real WM_LBUTTONUP carries them.
        LRESULT result = m_screen.Route(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(m_screen.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        if (c.call != nullptr) {
            EXPECT_EQ(result, 1);
        }
    }
    // Without a soft-key bar the bar does not react.
    ASSERT_EQ(m_screen.Init(&m_backBuffer, &m_chrome, TRUE, FALSE), 1);
    m_screen.calls.clear();
    POINT inside{5, m_height - 2};
    EXPECT_EQ(m_screen.OnLButtonUp(nullptr, &inside), -1);
    EXPECT_TRUE(m_screen.calls.empty());
}

TEST_F(ScreenTest, PaintComposesChromeAndContentInTheBackBufferAndCopiesIt) {
    const int icon = GetSystemMetrics(SM_CXICON);
    const int title = CVekChrome::GetTitleHeight();
    const int margin = CVekChrome::GetMargin();
    const int bar = CVekChrome::GetBarHeight();
    EXPECT_EQ(Paint(), 1);
    // One paint calls the slots in the order title, bar, content, then copies the whole back
    // buffer, so the display equals it pixel for pixel.
    EXPECT_EQ(m_screen.calls, (std::vector<std::string>{"title", "bar", "content"}));
    ASSERT_EQ(m_backBuffer.Width(), m_width) << "the back buffer is made at the client size";
    ASSERT_EQ(m_backBuffer.Height(), m_height);
    EXPECT_TRUE(gfxtest::SamePixels(m_display, m_backBuffer));

    EXPECT_EQ(m_display.GetPixel(0, 0), On565(RGB(237, 245, 248)));  // title bar
    // Below the title bar lies the background's first row: it was drawn shifted by the title height.
    EXPECT_EQ(m_display.GetPixel(0, title), m_chrome.m_background.GetPixel(0, 0));
    EXPECT_EQ(m_display.GetPixel(1, title + margin - 1), m_chrome.m_background.GetPixel(1, margin - 1));
    EXPECT_EQ(m_display.GetPixel(margin, title + margin + 1), kContent);
    EXPECT_EQ(m_display.GetPixel(margin - 1, m_height / 2),
              m_chrome.m_background.GetPixel(margin - 1, m_height / 2 - title));
    EXPECT_EQ(m_display.GetPixel(0, m_height - bar), On565(RGB(152, 152, 152)));  // soft-key bar
    // icon * 3 / 32 is 6 rows into the soft-key bar for a 64-pixel icon.
    EXPECT_EQ(m_display.GetPixel(m_width / 2, m_height - bar + icon * 3 / 32), On565(RGB(150, 152, 151)));
}

// Even without a title the title slot is called, but the background is drawn unshifted from row 0.
// Without a soft-key bar there is no bar call, and the background reaches the last row.
TEST_F(ScreenTest, WithoutTitleTheStripAndAnUnshiftedBackgroundShow) {
    ASSERT_EQ(m_screen.Init(&m_backBuffer, &m_chrome, FALSE, FALSE), 1);
    EXPECT_EQ(Paint(), 1);
    EXPECT_EQ(m_screen.calls, (std::vector<std::string>{"title", "content"}));
    EXPECT_EQ(m_display.GetPixel(0, 0), m_chrome.m_background.GetPixel(0, 0));
    EXPECT_EQ(m_display.GetPixel(0, 0), On565(RGB(102, 102, 102)));
    // No soft-key bar: the background reaches the bottom.
    EXPECT_EQ(m_display.GetPixel(0, m_height - 1), m_chrome.m_background.GetPixel(0, m_height - 1));
}

// Draw calls only the slots whose areas the clip meets and copies only inside the clip. The gap
// between the content's bottom and the bar meets no slot, yet its pixels are still copied from the
// back buffer.
TEST_F(ScreenTest, APaintTouchesOnlyWhatItsClipMeets) {
    const int bar = CVekChrome::GetBarHeight();
    struct Case {
        const char* what;
        RECT clip;
        std::vector<std::string> calls;
    };
    const RECT content = m_screen.GetContentRect();
    const Case cases[] = {
        {"inside the content", {50, 100, 60, 110}, {"content"}},
        {"the title bar only", {0, 0, 30, 5}, {"title"}},
        {"the soft-key bar only", {0, m_height - bar, m_width, m_height}, {"bar"}},
        {"the gap above the soft-key bar", {0, content.bottom, m_width, m_height - bar}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFilled(&m_display, m_width, m_height, 16, kPaper);
        m_screen.calls.clear();
        EXPECT_EQ(Paint(&c.clip), 1);
        EXPECT_EQ(m_screen.calls, c.calls);
        EXPECT_NE(m_display.GetPixel(c.clip.left, c.clip.top), kPaper);
        EXPECT_EQ(m_display.GetPixel(c.clip.right, c.clip.bottom), kPaper)
            << "outside the clip nothing is copied";
        // The clip's right and bottom edges and the pixel above-left of its corner lie outside it,
        // so these pixels must keep the paper.
        EXPECT_EQ(m_display.GetPixel(c.clip.left - 1, c.clip.top - 1), kPaper);
    }
}

// With 0 from the content, Draw copies nothing, so even the title bar's area keeps the paper.
TEST_F(ScreenTest, ContentThatPaintsTheDisplayItselfSkipsTheCopy) {
    m_screen.contentResult = 0;
    EXPECT_EQ(Paint(), 1);
    EXPECT_EQ(m_display.GetPixel(0, 0), kPaper);
    EXPECT_EQ(m_display.GetPixel(m_width / 2, m_height / 2), kPaper);
}

TEST_F(ScreenTest, OnlyThePendingPaintSlidesAndItEndsOnTheExactPicture) {
    m_screen.SetSlideInPending();
    const DWORD start = GetTickCount();
    EXPECT_EQ(Paint(), 1);
    const DWORD took = GetTickCount() - start;
    // Time-driven, not a single frame; the transitions' frame-step estimator runs at twice the measured
    // pace, so a 900 ms slide is over in about half of it.
    EXPECT_GE(took, 300u);
    // The slide runs once and clears the flag, and its last frame leaves the display equal to the
    // back buffer.
    EXPECT_FALSE(m_screen.SlideInPending());
    EXPECT_TRUE(gfxtest::SamePixels(m_display, m_backBuffer));

    const DWORD again = GetTickCount();
    EXPECT_EQ(Paint(), 1);
    EXPECT_LT(GetTickCount() - again, 300u) << "later paints copy";
}

// OnSize drops a back buffer whose width differs from the client's, here a rotated one. It keeps a
// buffer of the right width even at a height of 10, and the next Draw remakes it at the client
// height.
TEST_F(ScreenTest, SizeDropsABackBufferOfAnotherWidthAndLaysOut) {
    ASSERT_EQ(m_backBuffer.CreateWithSize(nullptr, m_height, m_width, FALSE, TRUE, FALSE, -1), S_OK);
    EXPECT_EQ(m_screen.OnSize(nullptr, 0, 0), 1);
    EXPECT_TRUE(m_backBuffer.IsEmpty()) << "a rotated back buffer is dropped";

    ASSERT_EQ(m_backBuffer.CreateWithSize(nullptr, m_width, 10, FALSE, TRUE, FALSE, -1), S_OK);
    m_screen.OnSize(nullptr, 0, 0);
    EXPECT_FALSE(m_backBuffer.IsEmpty());
    // The next paint makes it again at the client size.
    EXPECT_EQ(Paint(), 1);
    EXPECT_EQ(m_backBuffer.Height(), m_height);
}

}  // namespace
