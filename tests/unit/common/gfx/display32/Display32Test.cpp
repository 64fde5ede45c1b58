// Surfaces and transitions on a 32-bit display, which gives 24-bit surfaces.
#include <gtest/gtest.h>

#include "common/gfx/VekSurface.h"
#include "common/gfx/VekTransitions.h"
#include "unit/common/gfx/SurfaceTestSupport.h"
#include "unit/common/support/TestDevice.h"

using gfxtest::MakeFilled;
using gfxtest::SamePixels;

namespace {

// Installed during static initialization, before any test runs, so every test here sees a 32-bit
// display.
const bool kInstalled = testdevice::InstallTestDevice("depth=32\n");

const COLORREF kOld = RGB(10, 20, 30);
const COLORREF kNew = RGB(250, 130, 7);

TEST(Display32, DisplayDepthSurfacesAre24Bit) {
    EXPECT_EQ(GetDisplayBitsPerPixel(), 32);
    CVekSurface s;
    // Depth -1 asks for the display's depth, and the 32-bit display yields a 24-bit surface.
    ASSERT_EQ(s.CreateWithSize(nullptr, 3, 3, FALSE, TRUE, FALSE, -1), S_OK);
    EXPECT_EQ(s.BitsPerPixel(), 24);

    CVekSurface compatible;
    ASSERT_EQ(compatible.CreateWithSize(s.m_dc, 3, 3, FALSE, FALSE, FALSE, -1), S_OK);
    // The compatible surface is converted to a DIB before its depth is read.
    ASSERT_EQ(compatible.ConvertToDib(), S_OK);
    EXPECT_EQ(compatible.BitsPerPixel(), 24);
}

// KeepStep gets no context, so the last step goes through this global; -1 shows it was never
// called.
int g_lastStep = -1;
HRESULT KeepStep(CVekSurface*, RECT*, void*, int step, int) {
    g_lastStep = step;
    return S_OK;
}

TEST(Display32, CrossFadeBlendsAt24BitsAndEndsExact) {
    CVekSurface screen, oldPicture, newPicture;
    MakeFilled(&screen, 12, 6, 24, kOld);
    MakeFilled(&oldPicture, 12, 6, 24, kOld);
    MakeFilled(&newPicture, 12, 6, 24, kNew);
    RECT r{0, 0, 12, 6};
    ASSERT_EQ(CrossFade(screen.m_dc, &r, &oldPicture, &r, &newPicture, &r, 80.0, KeepStep, nullptr), S_OK);
    EXPECT_GE(g_lastStep, 0);
    EXPECT_LE(g_lastStep, 32);
    EXPECT_TRUE(SamePixels(screen, newPicture));
}

TEST(Display32, SixteenBitPictureFadesWithoutFramesAndEndsExact) {
    CVekSurface screen, oldPicture, newPicture;
    MakeFilled(&screen, 8, 4, 24, RGB(0, 0, 0));
    // 16-bit pictures on a 24-bit screen; the fade must still leave the screen equal to the new
    // picture.
    MakeFilled(&oldPicture, 8, 4, 16, RGB(0, 0, 248));
    MakeFilled(&newPicture, 8, 4, 16, RGB(248, 0, 0));
    RECT r{0, 0, 8, 4};
    ASSERT_EQ(CrossFade(screen.m_dc, &r, &oldPicture, &r, &newPicture, &r, 60.0, nullptr, nullptr), S_OK);
    EXPECT_TRUE(SamePixels(screen, newPicture));
}

TEST(Display32, SlideEndsWithThePicture) {
    CVekSurface screen, picture;
    MakeFilled(&screen, 20, 5, 24, kOld);
    MakeFilled(&picture, 20, 5, 24, kNew);
    // One distinct corner pixel, so a final frame placed one column off shows.
    picture.SetPixel(0, 0, RGB(1, 2, 3));
    ASSERT_EQ(SlideInFromRight(screen.m_dc, &picture, 80.0), S_OK);
    EXPECT_TRUE(SamePixels(screen, picture));
}

}  // namespace
