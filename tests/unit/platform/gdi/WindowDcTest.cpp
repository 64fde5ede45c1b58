#include <gtest/gtest.h>

#include <vector>

#include "gdi/WindowSurface.h"
#include "platform/WinGdi.h"

namespace {

// A window's DC draws in client coordinates at the window's origin inside its surface, and only
// inside its visible client area and the paint box.
TEST(WindowDc, DrawsAtTheOriginInsideTheClip) {
    std::vector<uint16_t> pixels(16 * 16, 0);
    hs::SurfaceView view;
    view.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    view.width = 16;
    view.height = 16;
    view.stride = 32;
    view.depth = 16;
    view.originX = 4;
    view.originY = 2;
    view.clip = RECT{0, 0, 8, 8};
    HDC dc = hs::CreateWindowDC(nullptr, view);
    ASSERT_NE(dc, nullptr);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 8);
    RECT all{-10, -10, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 4 && x < 12 && y >= 2 && y < 10;
            ASSERT_EQ(pixels[size_t(y * 16 + x)], inside ? 0xFFFF : 0) << x << "," << y;
        }
    }
    hs::SetWindowDCClip(dc, RECT{2, 2, 4, 4});
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(pixels[size_t(4 * 16 + 6)], 0);
    EXPECT_EQ(pixels[size_t(5 * 16 + 7)], 0);
    EXPECT_EQ(pixels[size_t(6 * 16 + 8)], 0xFFFF);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 5), CLR_INVALID);  // outside the paint box
    EXPECT_FALSE(DeleteDC(dc));                  // released with ReleaseDC, not deleted
    hs::ReleaseWindowDC(dc);
    EXPECT_EQ(GetClipBox(dc, &box), ERROR);
}

}  // namespace
