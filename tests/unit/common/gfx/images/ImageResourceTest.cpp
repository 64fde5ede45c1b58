// Skin images from the executable's own resources. The same tests run on a 16-bit and on a 32-bit test
// device (one executable each, see the Device*.cpp files).
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/gfx/VekSurface.h"
#include "platform/WinUser.h"

namespace {

enum : UINT {
    kOpaque = 301,
    kAlpha = 302,
    kCorrupt = 303,
    kWrongType = 304,  // the opaque picture, but not of type "GIF"
    kEmpty = 305,
    kMissing = 399,
};

HINSTANCE Self() {
    return GetModuleHandleW(nullptr);
}

HWND Window() {
    return GetDesktopWindow();
}

// A 16-bit display gives 16-bit pictures, a deeper one keeps them at 24 bits.
int PictureBits() {
    return GetDisplayBitsPerPixel() == 16 ? 16 : 24;
}

// The colour of the opaque picture's pixels, top row first (all of them exact at 16 bits).
const COLORREF kOpaquePixels[3][4] = {
    {RGB(248, 0, 0), RGB(0, 252, 0), RGB(0, 0, 248), RGB(248, 252, 248)},
    {RGB(0, 0, 0), RGB(64, 64, 64), RGB(128, 128, 128), RGB(200, 200, 200)},
    {RGB(248, 128, 0), RGB(0, 128, 248), RGB(128, 0, 248), RGB(16, 32, 48)},
};

void ExpectOpaquePicture(const CVekSurface& s) {
    ASSERT_EQ(s.Width(), 4);
    ASSERT_EQ(s.Height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(s.GetPixel(x, y), kOpaquePixels[y][x]) << x << "," << y;
        }
    }
}

TEST(LoadImageResource, OpaquePictureIsACompatibleBitmapUnlessPixelsAreKept) {
    CVekSurface plain, kept;
    ASSERT_EQ(plain.LoadImageResource(kOpaque, Window(), Self(), FALSE), S_OK);
    EXPECT_EQ(plain.m_pixels, nullptr) << "a compatible bitmap";
    EXPECT_EQ(plain.m_alpha, nullptr);
    ExpectOpaquePicture(plain);

    ASSERT_EQ(kept.LoadImageResource(kOpaque, Window(), Self(), TRUE), S_OK);
    EXPECT_NE(kept.m_pixels, nullptr);
    EXPECT_EQ(kept.BitsPerPixel(), PictureBits());
    EXPECT_EQ(kept.m_alpha, nullptr);
    ExpectOpaquePicture(kept);
}

TEST(LoadImageResource, AlphaPictureGetsAMaskAndItsTrueColours) {
    struct Pixel {
        int x, y;
        BYTE alpha;
        COLORREF colour;  // as stored at 16 bits; 24 bits may be up to one 16-bit step brighter
    } pixels[] = {
        {0, 0, 255, RGB(248, 0, 0)},     {1, 0, 0, RGB(0, 0, 0)},      // fully transparent black
        {2, 0, 200, RGB(248, 124, 0)},   {3, 0, 128, RGB(0, 0, 248)},  // partly transparent
        {0, 1, 255, RGB(248, 252, 248)}, {1, 1, 0, RGB(0, 0, 0)},      // fully transparent white
        {2, 1, 64, RGB(0, 252, 0)},      {3, 1, 255, RGB(8, 20, 24)},
    };
    for (BOOL keepPixels : {FALSE, TRUE}) {
        SCOPED_TRACE(keepPixels ? "keeping pixels" : "not keeping pixels");
        CVekSurface s;
        ASSERT_EQ(s.LoadImageResource(kAlpha, Window(), Self(), keepPixels), S_OK);
        ASSERT_EQ(s.Width(), 4);
        ASSERT_EQ(s.Height(), 2);
        EXPECT_NE(s.m_pixels, nullptr) << "a picture with alpha is always a DIB";
        EXPECT_EQ(s.BitsPerPixel(), PictureBits());
        ASSERT_NE(s.m_alpha, nullptr);
        for (const Pixel& p : pixels) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            // The platform's composing may round the partly transparent pixels by one unit.
            int alpha = s.GetAlpha(p.x, p.y);
            if (p.alpha == 0 || p.alpha == 255) {
                EXPECT_EQ(alpha, p.alpha);
            } else {
                EXPECT_LE(std::abs(alpha - p.alpha), 1) << alpha;
            }
            COLORREF c = s.GetPixel(p.x, p.y);
            EXPECT_LE(std::abs(int(GetRValue(c)) - int(GetRValue(p.colour))), 8) << std::hex << c;
            EXPECT_LE(std::abs(int(GetGValue(c)) - int(GetGValue(p.colour))), 4) << std::hex << c;
            EXPECT_LE(std::abs(int(GetBValue(c)) - int(GetBValue(p.colour))), 8) << std::hex << c;
        }
    }
}

TEST(LoadImageResource, FailuresAndTheirResults) {
    struct Case {
        UINT id;
        HWND window;
        HINSTANCE module;
        HRESULT result;  // S_FALSE here: any failure other than E_INVALIDARG and E_OUTOFMEMORY
    } cases[] = {
        {0, Window(), Self(), E_INVALIDARG},           {kOpaque, nullptr, Self(), E_INVALIDARG},
        {kOpaque, Window(), nullptr, E_INVALIDARG},    {kMissing, Window(), Self(), E_OUTOFMEMORY},
        {kWrongType, Window(), Self(), E_OUTOFMEMORY}, {kEmpty, Window(), Self(), E_OUTOFMEMORY},
        {kCorrupt, Window(), Self(), S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        CVekSurface s;
        HRESULT hr = s.LoadImageResource(c.id, c.window, c.module, TRUE);
        if (c.result == S_FALSE) {
            EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
            EXPECT_NE(hr, E_INVALIDARG);
            EXPECT_NE(hr, E_OUTOFMEMORY);
        } else {
            EXPECT_EQ(hr, c.result);
        }
        EXPECT_TRUE(s.IsEmpty());
    }
}

TEST(LoadImageResource, ReloadingReplacesThePicture) {
    CVekSurface s;
    ASSERT_EQ(s.LoadImageResource(kAlpha, Window(), Self(), TRUE), S_OK);
    ASSERT_NE(s.m_alpha, nullptr);
    ASSERT_EQ(s.LoadImageResource(kOpaque, Window(), Self(), TRUE), S_OK);
    EXPECT_EQ(s.m_alpha, nullptr);
    ExpectOpaquePicture(s);
}

TEST(CreateFromImage, NeedsAnImage) {
    CVekSurface s;
    EXPECT_EQ(s.CreateFromImage(Window(), TRUE, 2, 2, PixelFormat24bppRGB, nullptr), E_INVALIDARG);
    EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
