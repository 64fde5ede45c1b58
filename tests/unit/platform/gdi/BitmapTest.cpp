/*
 * Checks the platform's bitmap objects with no device server behind them: how a DIB section lays
 * out its rows at each depth, what CreateDIBSection refuses, how compatible bitmaps behave, the
 * rules for selecting and deleting objects, and what the default display reports. Most tests build
 * their surface with gditest::Surface and read pixel bytes straight from its memory.
 */
#include <gtest/gtest.h>

#include "GdiTestSupport.h"

namespace {

// A depth and width with the row size the DIB must report: width times bytes per pixel, rounded up
// to four bytes. So 3 pixels at 16 bits give 6 bytes, padded to 8, and 5 pixels at 24 bits give 15
// bytes, padded to 16.
struct DibCase {
    int depth;
    int width;
    int expectedStride;
};

class DibSectionTest : public ::testing::TestWithParam<DibCase> {};

TEST_P(DibSectionTest, RowsArePaddedAndBottomUpForPositiveHeight) {
    const DibCase& c = GetParam();
    gditest::Surface s(c.width, 3, c.depth);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(s.bitmap(), sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, c.width);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmWidthBytes, c.expectedStride);
    EXPECT_EQ(bm.bmBitsPixel, c.depth);
    ASSERT_NE(bm.bmBits, nullptr);
    // Picture row 0 is the last row in memory.
    SetPixel(s.dc(), 0, 0, RGB(255, 255, 255));
    // With a positive height the rows are stored bottom-up, so in this three-row surface pixel (0,
    // 0) lands at byte 2 * stride. Byte 0 is the start of picture row 2 and keeps the zero the
    // fresh section holds.
    auto* bits = static_cast<uint8_t*>(bm.bmBits);
    EXPECT_NE(bits[2 * c.expectedStride], 0);
    EXPECT_EQ(bits[0], 0);
}

// A negative height asks for top-down rows, yet bmHeight still reports 3, and pixel (0, 0) is the
// first byte in memory.
TEST_P(DibSectionTest, NegativeHeightIsTopDown) {
    const DibCase& c = GetParam();
    gditest::Surface s(c.width, 3, c.depth, true);
    BITMAP bm{};
    GetObjectW(s.bitmap(), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmHeight, 3);
    SetPixel(s.dc(), 0, 0, RGB(255, 255, 255));
    EXPECT_NE(static_cast<uint8_t*>(bm.bmBits)[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, DibSectionTest,
                         ::testing::Values(DibCase{16, 3, 8}, DibCase{16, 4, 8}, DibCase{24, 3, 12},
                                           DibCase{24, 5, 16}, DibCase{32, 3, 12}));

TEST(DibSection, RejectsUnknownMasksAndDepths) {
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    // First a 16-bit bit-field header whose masks are not RGB565 is refused, then the same header
    // at 8 bits with BI_RGB, then 24 bits with a width of zero.
    info.header = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 16, BI_BITFIELDS, 0, 0, 0, 3, 3};
    info.masks[0] = 0x00FF;
    info.masks[1] = 0xFF00;
    info.masks[2] = 0;
    // The bits pointer starts non-null, so the check shows that a refused call writes null back
    // through it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0),
        nullptr);
    EXPECT_EQ(bits, nullptr);
    info.header.biCompression = BI_RGB;
    info.header.biBitCount = 8;
    EXPECT_EQ(
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0),
        nullptr);
    info.header.biBitCount = 24;
    info.header.biWidth = 0;
    EXPECT_EQ(
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0),
        nullptr);
}

TEST(DibSection, DibSectionDescriptionKeepsHeaderAndMasks) {
    gditest::Surface s(5, 2, 16);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(s.bitmap(), sizeof(ds), &ds), int(sizeof(ds)));
    EXPECT_EQ(ds.dsBmih.biCompression, DWORD(BI_BITFIELDS));
    EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
    EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
    EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
}

TEST(CompatibleBitmap, HasNoPixelPointerButDraws) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmBits, nullptr);
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmBitsPixel, 16);  // the display depth without a server
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_NE(old, nullptr);
    // A compatible bitmap takes the display's 16 bits, so SetPixel returns the colour actually
    // stored. Green 255 keeps six bits, 63, which reads back as 63 << 2 = 252.
    EXPECT_EQ(SetPixel(dc, 2, 3, RGB(0, 255, 0)), RGB(0, 252, 0));
    EXPECT_EQ(GetPixel(dc, 2, 3), RGB(0, 252, 0));
    EXPECT_EQ(SelectObject(dc, old), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(Objects, SelectReturnsPreviousAndStaleHandlesAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    EXPECT_FALSE(DeleteObject(brush));
    // Deleting a stock object reports success but leaves the object in place, as the next two
    // calls show.
    EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));
    EXPECT_NE(GetStockObject(NULL_BRUSH), nullptr);
    EXPECT_NE(GetStockObject(NULL_PEN), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(Objects, ObjectDeletedWhileSelectedLivesUntilDeselected) {
    gditest::Surface s(4, 4, 16);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(s.dc(), pen);
    EXPECT_TRUE(DeleteObject(pen));
    // Still usable by the DC that holds it.
    POINT line[2] = {{0, 1}, {4, 1}};
    Polyline(s.dc(), line, 2);
    // The deleted pen still drew red, which is 0xF800 in RGB565. Only once it is deselected does
    // its handle stop naming an object.
    EXPECT_EQ(s.Raw(3, 1), 0xF800u);
    SelectObject(s.dc(), old);
    EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(Objects, BitmapLivesInOneDcAtATime) {
    gditest::Surface s(4, 4, 24);
    HDC other = CreateCompatibleDC(nullptr);
    // The section is still selected into the surface's own DC, so a second DC cannot take it and
    // the call returns null.
    EXPECT_EQ(SelectObject(other, s.bitmap()), nullptr);
    DeleteDC(other);
}

TEST(DeviceCaps, AnswerWithoutServerFromTheDefaultDisplay) {
    gditest::Surface s(4, 4, 24);
    // A DC holding a DIB section reports that section's depth. A plain memory DC reports the
    // default display: 16 bits, 240 by 320 pixels, 96 dots per inch.
    EXPECT_EQ(GetDeviceCaps(s.dc(), BITSPIXEL), 24);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 240);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 320);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    DeleteDC(dc);
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmBitsPerPel, 16u);
    EXPECT_EQ(mode.dmPelsWidth, 240u);
    EXPECT_EQ(mode.dmPelsHeight, 320u);
    EXPECT_FALSE(EnumDisplaySettingsW(nullptr, 5, &mode));
}

}  // namespace
