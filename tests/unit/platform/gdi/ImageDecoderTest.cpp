// The decoder's costs: a picture is refused from its header when it is too large, a damaged JPEG stops at
// its first warning, and a picture is never held larger than the size it is decoded at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GdiTestSupport.h"
#include "ImageFiles.h"
#include "gdi/imaging/ImageDecoder.h"
#include "gdi/imaging/ImagingImage.h"

namespace {

using hs::gdi::DecodedImage;
using hs::gdi::DecodeImageAtSize;
using hs::gdi::LastDecodeCost;

std::vector<uint8_t> Gradient(int w, int h, bool alpha) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgba.insert(rgba.end(),
                        {uint8_t(x * 255 / std::max(1, w - 1)), uint8_t(y * 255 / std::max(1, h - 1)),
                         uint8_t((x * 7 + y * 3) % 256), uint8_t(alpha ? (x + y) % 256 : 255)});
        }
    }
    return rgba;
}

// A photograph's kind of picture: shading, edges and grain.
std::vector<uint8_t> Photo(int w, int h) {
    std::vector<uint8_t> rgb;
    uint32_t noise = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = int((noise >> 16) & 31) - 16;
            rgb.insert(rgb.end(), {uint8_t(std::clamp(x * 200 / w + 30 + grain, 0, 255)),
                                   uint8_t(std::clamp(y * 180 / h + 40 + grain, 0, 255)),
                                   uint8_t(std::clamp((x / 40 + y / 40) % 2 * 90 + 80 + grain, 0, 255))});
        }
    }
    return rgb;
}

std::vector<uint8_t> Rgb(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    return rgb;
}

std::vector<uint8_t> Fixture(const char* name) {
    return gditest::ReadFile(std::string(TEST_DATA_DIR) + "/malformed/" + name);
}

// A header that claims more than the bound is refused before a row is decoded or a buffer is made for one,
// whatever follows it; one at the bound decodes.
TEST(ImageDecoderTest, AHeaderBeyondTheBoundIsRefusedBeforeAnyRow) {
    std::vector<uint8_t> small = gditest::MakeJpeg(64, 64, Rgb(Gradient(64, 64, false)), false);
    std::vector<uint8_t> progressive =
        gditest::MakeJpeg(64, 64, Rgb(Gradient(64, 64, false)), false, 90, true);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    const Case refused[] = {
        {"truncated jpeg claiming 16384 x 4096", Fixture("lying_16384x4096.jpg")},
        {"whole jpeg claiming 8193 x 64", gditest::WithJpegSize(small, 8193, 64)},
        {"whole jpeg claiming 4097 x 4096", gditest::WithJpegSize(small, 4097, 4096)},
        {"blank png of 16384 x 4096", gditest::MakeBlankPng(16384, 4096, "gray")},
        {"blank png of 8193 x 1", gditest::MakeBlankPng(8193, 1, "gray")},
        {"blank png of 4096 x 4097", gditest::MakeBlankPng(4096, 4097, "gray")},
        {"interlaced png of 2048 x 1025", gditest::MakeBlankPng(2048, 1025, "gray", true)},
        {"progressive jpeg claiming 2048 x 1025", gditest::WithJpegSize(progressive, 2048, 1025)},
        {"progressive jpeg claiming 4096 x 4096", gditest::WithJpegSize(progressive, 4096, 4096)},
        {"png claiming 100000 x 100000", Fixture("huge.png")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        hs::gdi::ImageHeader header;
        EXPECT_EQ(hs::gdi::ReadImageHeader(c.bytes.data(), c.bytes.size(), &header), E_OUTOFMEMORY);
        DecodedImage out;
        EXPECT_EQ(DecodeImageAtSize(c.bytes.data(), c.bytes.size(), 60, 60, &out), E_OUTOFMEMORY);
        EXPECT_EQ(LastDecodeCost().rows, 0);
        EXPECT_EQ(LastDecodeCost().heldBytes, 0u);
        EXPECT_TRUE(out.rgba.empty());
    }
    const Case accepted[] = {
        {"blank png of 4096 x 4096", gditest::MakeBlankPng(4096, 4096, "gray")},
        {"blank png of 8192 x 2048", gditest::MakeBlankPng(8192, 2048, "gray")},
        {"interlaced png of 2048 x 1024", gditest::MakeBlankPng(2048, 1024, "gray", true)},
        {"progressive jpeg of 2048 x 1024",
         gditest::MakeJpeg(2048, 1024, std::vector<uint8_t>(size_t(2048) * 1024 * 3, 0), false, 90, true)},
        {"baseline jpeg of 4096 x 4096",
         gditest::MakeJpeg(4096, 4096, std::vector<uint8_t>(size_t(4096) * 4096 * 3, 0), false, 90)},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.name);
        DecodedImage out;
        ASSERT_EQ(DecodeImageAtSize(c.bytes.data(), c.bytes.size(), 60, 30, &out), S_OK);
        EXPECT_EQ(out.width, 60);
        EXPECT_EQ(out.height, 30);
        EXPECT_EQ(out.rgba[0], 0);
        EXPECT_EQ(out.rgba[3], 255);
    }
}

// A large picture made small never exists at its own size: rows come one at a time and are averaged as
// they come (a JPEG read at its nearest scale above four times the size asked for).
TEST(ImageDecoderTest, APictureIsHeldOnlyAtTheSizeItIsDecodedAt) {
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        int64_t rows;  // the decoder's rows for a 60 x 40 picture
    };
    const Case cases[] = {
        {"png 4096 x 4096", gditest::MakeBlankPng(4096, 4096, "rgba"), 4096},
        {"png 8192 x 2048", gditest::MakeBlankPng(8192, 2048, "gray"), 2048},
        {"jpeg 2048 x 1536",
         gditest::MakeJpeg(2048, 1536, std::vector<uint8_t>(2048u * 1536u * 3, 90), false), 1536 / 8},
        {"jpeg 320 x 240", gditest::MakeJpeg(320, 240, std::vector<uint8_t>(320u * 240u * 3, 90), false), 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage out;
        ASSERT_EQ(DecodeImageAtSize(c.bytes.data(), c.bytes.size(), 60, 40, &out), S_OK);
        EXPECT_EQ(out.width, 60);
        EXPECT_EQ(out.height, 40);
        EXPECT_EQ(LastDecodeCost().rows, c.rows);
        // A row of the source at most and the picture asked for, with their bookkeeping.
        EXPECT_LT(LastDecodeCost().heldBytes, 8192u * 4 * 3 + 60 * 40 * 4);
    }
}

// The same thumbnail as averaging the whole decoded picture gives: exactly for PNG; for JPEG, whose
// scaled decode averages in its own way, within a level on average and never a different picture.
TEST(ImageDecoderTest, ASmallerDecodeKeepsThePicturesLook) {
    const std::vector<uint8_t> rgba = Gradient(200, 150, true);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        double meanDifference;
        int worstDifference;
    };
    const Case cases[] = {
        {"rgba png", gditest::MakePng(200, 150, rgba, "rgba"), 0, 0},
        {"palette png", gditest::MakePng(200, 150, Gradient(200, 150, false), "palette"), 0, 0},
        {"grey png", gditest::MakePng(200, 150, rgba, "gray"), 0, 0},
        {"jpeg", gditest::MakeJpeg(640, 480, Photo(640, 480), false), 1.0, 24},
    };
    const std::pair<int, int> sizes[] = {{60, 45},   {17, 150},  {1, 1},    {99, 77},
                                         {200, 150}, {400, 300}, {700, 500}};
    for (const Case& c : cases) {
        DecodedImage whole;
        ASSERT_EQ(DecodeImageAtSize(c.bytes.data(), c.bytes.size(), 0, 0, &whole), S_OK);
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(c.name + " at " + std::to_string(w) + " x " + std::to_string(h));
            DecodedImage direct;
            ASSERT_EQ(DecodeImageAtSize(c.bytes.data(), c.bytes.size(), w, h, &direct), S_OK);
            const DecodedImage expected =
                hs::gdi::ResampleImage(whole, 0, 0, whole.width, whole.height, w, h);
            ASSERT_EQ(direct.rgba.size(), expected.rgba.size());
            int worst = 0;
            double total = 0;
            for (size_t i = 0; i < expected.rgba.size(); i += 4) {
                // A transparent pixel's colour is never seen.
                for (size_t k = expected.rgba[i + 3] == 0 ? 3 : 0; k < 4; ++k) {
                    const int difference = std::abs(int(direct.rgba[i + k]) - int(expected.rgba[i + k]));
                    worst = std::max(worst, difference);
                    total += difference;
                }
            }
            EXPECT_LE(total / double(expected.rgba.size()), c.meanDifference);
            EXPECT_LE(worst, c.worstDifference);
        }
    }
}

// libjpeg makes up the rest of a damaged stream with a warning; the decode ends at that warning, before
// the rows that would follow, and the picture is refused.
TEST(ImageDecoderTest, AJpegStopsAtItsFirstWarning) {
    std::vector<uint8_t> jpeg = gditest::MakeJpeg(2048, 2048, Rgb(Gradient(2048, 2048, false)), false);
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 20));
    std::vector<uint8_t> spoilt = jpeg;
    // A stray marker in the middle of the scan data.
    spoilt[spoilt.size() / 20] = 0xFF;
    spoilt[spoilt.size() / 20 + 1] = 0xD4;
    for (const auto* bytes : {&cut, &spoilt}) {
        for (int size : {60, 2048}) {
            SCOPED_TRACE(std::to_string(bytes->size()) + " bytes at " + std::to_string(size));
            DecodedImage out;
            EXPECT_EQ(DecodeImageAtSize(bytes->data(), bytes->size(), size, size, &out), E_FAIL);
            // The first twentieth of the file: far fewer than the rows of the picture.
            EXPECT_LT(LastDecodeCost().rows, size == 60 ? 256 / 4 : 2048 / 4);
        }
    }
}

}  // namespace
