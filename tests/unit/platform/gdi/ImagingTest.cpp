/*
 * Tests the COM shims (initialisation, class creation, BSTRs, memory streams) and the imaging
 * factory's decoder. For the decoder they cover reported info, drawing with scaling, clipping and
 * alpha onto gditest::Surface targets, thumbnails, refusal of corrupt or oversized files, and
 * decoding at the requested size. Images come from the ImageFiles helpers or from files under
 * TEST_DATA_DIR. The ImagingTest fixture brackets each test with CoInitializeEx and CoUninitialize
 * and holds one factory, and each test releases every IImage it gets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GdiTestSupport.h"
#include "ImageFiles.h"
#include "com/MemoryStream.h"
#include "gdi/imaging/ImageDecoder.h"

namespace {

// Pixels where x + y is even are (255,128,0) and the others (0,64,200), all with the given alpha.
// That is exactly two distinct colours, so the palette case gets two entries.
std::vector<uint8_t> Checker(int w, int h, uint8_t alpha) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool on = (x + y) % 2 == 0;
            rgba.insert(rgba.end(),
                        {uint8_t(on ? 255 : 0), uint8_t(on ? 128 : 64), uint8_t(on ? 0 : 200), alpha});
        }
    }
    return rgba;
}

TEST(Com, CreateInstanceNeedsInitialisationAndAKnownClass) {
    // The out pointer is preset to a non-null value so the test can see that the failed call
    // clears it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(
        CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
        CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // A second initialisation on the same thread reports S_FALSE but is still counted, hence the
    // two CoUninitialize calls at the end.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    // IID_IStream is passed as a class id here, and no class is registered under it.
    EXPECT_EQ(CoCreateInstance(IID_IStream, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    // Any non-null outer unknown asks for aggregation, which the factory refuses.
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, reinterpret_cast<IUnknown*>(&object),
                               CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
              CLASS_E_NOAGGREGATION);
    // The factory class exists but does not hand out IStream.
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IStream, &object),
              E_NOINTERFACE);
    ASSERT_EQ(
        CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
        S_OK);
    static_cast<IImagingFactory*>(object)->Release();
    CoUninitialize();
    CoUninitialize();
}

TEST(Com, BstrKeepsItsLength) {
    // SysStringLen counts UTF-16 units, 9 here. SysAllocStringLen copies only the first 3 units
    // and terminates them. Null is accepted by free and by length, and allocating from null gives
    // null.
    BSTR s = SysAllocString(u"Favorites");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 9u);
    EXPECT_EQ(std::u16string(s), u"Favorites");
    BSTR partial = SysAllocStringLen(u"abcdef", 3);
    EXPECT_EQ(std::u16string(partial), u"abc");
    SysFreeString(s);
    SysFreeString(partial);
    SysFreeString(nullptr);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(Com, MemoryStreamReadsWritesSeeksAndClones) {
    IStream* stream = hs::CreateMemoryStream("abcdef", 6);
    char buffer[8] = {};
    ULONG read = 0;
    // Reading 4 of 6 bytes succeeds; the next read gets only the remaining 2 and returns S_FALSE
    // for the short count.
    EXPECT_EQ(stream->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "abcd");
    EXPECT_EQ(stream->Read(buffer, 4, &read), S_FALSE);
    EXPECT_EQ(read, 2u);
    LARGE_INTEGER move{};
    ULARGE_INTEGER position{};
    // Seeking -2 from the end lands at 4. Writing XYZ there overwrites ef and grows the stream to
    // 7 bytes, abcdXYZ, which the clone also holds.
    move.QuadPart = -2;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 4u);
    EXPECT_EQ(stream->Write("XYZ", 3, nullptr), S_OK);
    IStream* clone = nullptr;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(hs::GetMemoryStreamBytes(clone, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdXYZ");
    move.QuadPart = -1;
    // A negative absolute position is refused, and the size reported by Stat stays 7.
    EXPECT_NE(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 7u);
    clone->Release();
    stream->Release();
}

// Each test gets COM initialised and a fresh factory. TearDown releases the factory only if SetUp
// created one, but always balances CoInitializeEx.
class ImagingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                   reinterpret_cast<void**>(&m_factory)),
                  S_OK);
    }
    void TearDown() override {
        if (m_factory != nullptr) {
            m_factory->Release();
        }
        CoUninitialize();
    }
    // Returns the image or null and, when result is given, the HRESULT, so corrupt-input tests can
    // check both.
    IImage* Load(const std::vector<uint8_t>& bytes, HRESULT* result = nullptr) {
        IImage* image = nullptr;
        HRESULT hr = m_factory->CreateImageFromBuffer(bytes.data(), UINT(bytes.size()),
                                                      BufferDisposalFlagNone, &image);
        if (result != nullptr) {
            *result = hr;
        }
        return image;
    }
    IImagingFactory* m_factory = nullptr;
};

TEST_F(ImagingTest, InfoReportsSizeAndAlphaByFormat) {
    struct FormatCase {
        const char* format;
        uint8_t alpha;
        bool hasAlpha;
    };
    // A palette with alpha 0 needs a transparent entry and so must report alpha; at 255 it is
    // fully opaque and must not. rgb and gray lose alpha in MakePng.
    const FormatCase cases[] = {
        {"rgba", 128, true},  {"rgb", 255, false},     {"gray", 255, false},
        {"palette", 0, true}, {"palette", 255, false},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.alpha));
        std::vector<uint8_t> png = gditest::MakePng(5, 3, Checker(5, 3, c.alpha), c.format);
        ASSERT_FALSE(png.empty());
        IImage* image = Load(png);
        ASSERT_NE(image, nullptr);
        ImageInfo info{};
        ASSERT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_EQ(info.Width, 5u);
        EXPECT_EQ(info.Height, 3u);
        EXPECT_EQ((info.PixelFormat & PixelFormatAlpha) != 0, c.hasAlpha);
        EXPECT_TRUE(IsEqualGUID(info.RawDataFormat, ImageFormatPNG));
        image->Release();
    }
}

TEST_F(ImagingTest, KeptImagesDecode) {
    const char* files[] = {"alpha.png", "palette.png", "gray.png"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = gditest::ReadFile(std::string(TEST_DATA_DIR) + "/images/" + file);
        ASSERT_FALSE(bytes.empty());
        IImage* image = Load(bytes);
        ASSERT_NE(image, nullptr);
        ImageInfo info{};
        image->GetImageInfo(&info);
        EXPECT_EQ(info.Width, 4u);
        EXPECT_EQ(info.Height, 4u);
        // Of the kept 4 x 4 files, only gray.png is expected to have no alpha.
        EXPECT_EQ((info.PixelFormat & PixelFormatAlpha) != 0, std::string(file) != "gray.png");
        image->Release();
    }
}

// The library derives alpha by drawing over black and over white: black - white + 255 is the alpha.
TEST_F(ImagingTest, DrawOverBlackAndWhiteGivesBackTheAlpha) {
    std::vector<uint8_t> rgba;
    const uint8_t alphas[8] = {0, 1, 64, 127, 128, 200, 254, 255};
    // Worked case for pixel 2, with green 66 and alpha 64: over black it gives about 66 x 64 / 255
    // = 17, over white about 17 + 191 = 208, and 17 - 208 + 255 = 64. Green is the channel read
    // because it differs per pixel.
    for (int i = 0; i < 8; ++i) {
        rgba.insert(rgba.end(), {uint8_t(255 - i * 30), uint8_t(i * 33), uint8_t(77), alphas[i]});
    }
    IImage* image = Load(gditest::MakePng(8, 1, rgba, "rgba"));
    ASSERT_NE(image, nullptr);
    gditest::Surface black(8, 1, 24), white(8, 1, 24);
    black.Fill(RGB(0, 0, 0));
    white.Fill(RGB(255, 255, 255));
    RECT r{0, 0, 8, 1};
    ASSERT_EQ(image->Draw(black.dc(), &r, nullptr), S_OK);
    ASSERT_EQ(image->Draw(white.dc(), &r, nullptr), S_OK);
    for (int x = 0; x < 8; ++x) {
        int b = black.At(x, 0)[1], w = white.At(x, 0)[1];
        EXPECT_EQ(b - w + 255, alphas[x]) << x;
        if (alphas[x] == 255) {
            // Fully opaque pixels must also keep their exact colour, compared with the raw value
            // red << 16 | green << 8 | blue.
            EXPECT_EQ(black.Raw(x, 0), uint32_t(rgba[size_t(x) * 4 + 2]) |
                                           (uint32_t(rgba[size_t(x) * 4 + 1]) << 8) |
                                           (uint32_t(rgba[size_t(x) * 4]) << 16));
        }
    }
    image->Release();
}

TEST_F(ImagingTest, DrawScalesClipsAndConvertsToTheTarget) {
    // The source has red and blue on top, green and white below. Scaled to 4 x 4 at 16 bits, each
    // source pixel covers a 2 x 2 block: (1,1) is red 0xF800, (2,1) blue 0x001F, (1,2) green
    // 0x07E0 and (3,3) white 0xFFFF.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255};
    IImage* image = Load(gditest::MakePng(2, 2, rgba, "rgba"));
    ASSERT_NE(image, nullptr);
    gditest::Surface s(4, 4, 16);
    s.Fill(RGB(0, 0, 0));
    RECT r{0, 0, 4, 4};
    ASSERT_EQ(image->Draw(s.dc(), &r, nullptr), S_OK);
    EXPECT_EQ(s.Raw(1, 1), 0xF800u);
    EXPECT_EQ(s.Raw(2, 1), 0x001Fu);
    EXPECT_EQ(s.Raw(1, 2), 0x07E0u);
    EXPECT_EQ(s.Raw(3, 3), 0xFFFFu);
    s.Fill(RGB(0, 0, 0));
    // A 2 x 2 target starting at -1,-1 puts only the bottom-right source pixel, white, onto the
    // surface at (0,0). (1,0) lies outside the rectangle and stays black.
    RECT off{-1, -1, 1, 1};
    ASSERT_EQ(image->Draw(s.dc(), &off, nullptr), S_OK);
    EXPECT_EQ(s.Raw(0, 0), 0xFFFFu);
    EXPECT_EQ(s.Raw(1, 0), 0u);
    image->Release();
}

TEST_F(ImagingTest, ThumbnailAveragesAndStreamsDecodeToo) {
    std::vector<uint8_t> rgba = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> png = gditest::MakePng(2, 2, rgba, "rgba");
    IStream* stream = hs::CreateMemoryStream(png.data(), png.size());
    IImage* image = nullptr;
    ASSERT_EQ(m_factory->CreateImageFromStream(stream, &image), S_OK);
    // The stream is released before the image is used, so the image must keep working without it.
    stream->Release();
    IImage* thumb = nullptr;
    // The four pixels are white, black and two transparent ones. Over black the expected green is
    // the white pixel's 255 spread over four pixels, 255 / 4 = 64, within 2.
    ASSERT_EQ(image->GetThumbnail(1, 1, &thumb), S_OK);
    ImageInfo info{};
    thumb->GetImageInfo(&info);
    EXPECT_EQ(info.Width, 1u);
    EXPECT_EQ(info.Height, 1u);
    gditest::Surface s(1, 1, 24);
    s.Fill(RGB(0, 0, 0));
    RECT r{0, 0, 1, 1};
    thumb->Draw(s.dc(), &r, nullptr);
    // Half the block is transparent: grey at half coverage over black.
    EXPECT_NEAR(s.At(0, 0)[1], 64, 2);
    thumb->Release();
    image->Release();
}

// An enlarged thumbnail is smooth: between a black and a white pixel it passes through greys that rise
// step by step, instead of two blocks; its ends keep the source's colours.
TEST_F(ImagingTest, AnEnlargedThumbnailIsSmooth) {
    std::vector<uint8_t> rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    IImage* image = Load(gditest::MakePng(2, 1, rgba, "rgba"));
    ASSERT_NE(image, nullptr);
    IImage* thumb = nullptr;
    ASSERT_EQ(image->GetThumbnail(8, 2, &thumb), S_OK);
    gditest::Surface s(8, 2, 24);
    // The red background has green 0. The two rows must match, and green must never fall from left
    // to right. Because previous starts at -1, levels also counts the first pixel, so at least
    // five distinct greys are required.
    s.Fill(RGB(255, 0, 0));
    RECT r{0, 0, 8, 2};
    ASSERT_EQ(thumb->Draw(s.dc(), &r, nullptr), S_OK);
    int previous = -1;
    int levels = 0;
    for (int x = 0; x < 8; ++x) {
        const int grey = s.At(x, 1)[1];
        EXPECT_EQ(s.At(x, 0)[1], grey) << x;
        EXPECT_GE(grey, previous) << x;
        levels += grey != previous;
        previous = grey;
    }
    EXPECT_EQ(s.At(0, 0)[1], 0);
    EXPECT_EQ(s.At(7, 0)[1], 255);
    EXPECT_GE(levels, 5) << "more than two blocks";
    thumb->Release();
    image->Release();
}

TEST_F(ImagingTest, JpegDecodes) {
    std::vector<uint8_t> rgb;
    // The solid colour is (200,100,50), and grey mode encodes its red byte 200. Both variants
    // should therefore draw byte 2 of the pixel, red, near 200, within 3 for JPEG loss.
    for (int i = 0; i < 16 * 8; ++i) {
        rgb.insert(rgb.end(), {200, 100, 50});
    }
    for (bool grey : {false, true}) {
        IImage* image = Load(gditest::MakeJpeg(16, 8, rgb, grey));
        ASSERT_NE(image, nullptr);
        ImageInfo info{};
        image->GetImageInfo(&info);
        EXPECT_EQ(info.Width, 16u);
        EXPECT_EQ(info.PixelFormat & PixelFormatAlpha, 0);
        EXPECT_TRUE(IsEqualGUID(info.RawDataFormat, ImageFormatJPEG));
        gditest::Surface s(16, 8, 24);
        RECT r{0, 0, 16, 8};
        image->Draw(s.dc(), &r, nullptr);
        EXPECT_NEAR(s.At(5, 5)[2], grey ? 200 : 200, 3);
        image->Release();
    }
}

TEST_F(ImagingTest, CorruptImagesFailAndDrawNothing) {
    std::vector<uint8_t> png = gditest::MakePng(6, 6, Checker(6, 6, 255), "rgba");
    std::vector<uint8_t> rgb(size_t(32 * 32 * 3), 90);
    std::vector<uint8_t> jpeg = gditest::MakeJpeg(32, 32, rgb, false);
    struct Corrupt {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Corrupt> cases;
    // Cutting at 8 keeps only the PNG signature. Cutting size - 13 drops the 12-byte IEND chunk
    // and one byte of the chunk before it.
    for (size_t cut : {size_t(8), size_t(20), size_t(40), png.size() / 2, png.size() - 13}) {
        cases.push_back({"png cut at " + std::to_string(cut),
                         std::vector<uint8_t>(png.begin(), png.begin() + long(cut))});
    }
    std::vector<uint8_t> badCrc = png;
    // Byte 40 lies past the 8-byte signature and the 25-byte IHDR chunk, so flipping it breaks the
    // chunk that follows.
    badCrc[40] ^= 0x55;
    cases.push_back({"png with a broken chunk", badCrc});
    cases.push_back(
        {"jpeg cut in half", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))});
    cases.push_back({"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 30)});
    cases.push_back({"not an image", std::vector<uint8_t>(64, 0x42)});
    for (const char* file : {"truncated.png", "badcrc.png", "huge.png", "truncated.jpg", "notanimage.png"}) {
        cases.push_back({file, gditest::ReadFile(std::string(TEST_DATA_DIR) + "/malformed/" + file)});
    }
    for (const Corrupt& c : cases) {
        SCOPED_TRACE(c.name);
        // This keeps a missing data file from passing as an empty input that merely failed.
        ASSERT_FALSE(c.bytes.empty());
        HRESULT hr = S_OK;
        IImage* image = Load(c.bytes, &hr);
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(image, nullptr);
    }
    IImage* image = nullptr;
    // A null buffer of size 0 is refused with E_INVALIDARG in particular.
    EXPECT_EQ(m_factory->CreateImageFromBuffer(nullptr, 0, BufferDisposalFlagNone, &image), E_INVALIDARG);
}

// A picture whose header claims more than the decoder takes is refused as too large when it is made,
// however little its file holds.
TEST_F(ImagingTest, ALyingPictureIsRefusedWhenItIsMade) {
    const std::vector<uint8_t> files[] = {
        gditest::ReadFile(std::string(TEST_DATA_DIR) + "/malformed/lying_16384x4096.jpg"),
        gditest::MakeBlankPng(16384, 4096, "gray"),
    };
    // Both files must fail with E_OUTOFMEMORY in particular, not a generic decode error, and leave
    // the out pointer null.
    for (const std::vector<uint8_t>& bytes : files) {
        ASSERT_FALSE(bytes.empty());
        HRESULT hr = S_OK;
        IImage* image = Load(bytes, &hr);
        EXPECT_EQ(hr, E_OUTOFMEMORY);
        EXPECT_EQ(image, nullptr);
    }
}

// The size a thumbnail or a draw asks for reaches the decoder: a large picture made small is decoded
// at that size, never whole, while its info still tells its own size.
TEST_F(ImagingTest, ThumbnailsAndSmallerDrawsDecodeAtTheirOwnSize) {
    IImage* image = Load(gditest::MakeBlankPng(4096, 4096, "rgba"));
    ASSERT_NE(image, nullptr);
    ImageInfo info{};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 4096u);
    // The full RGBA decode would take 4096 x 4096 x 4 = 67,108,864 bytes, so the limit is about
    // 671 KB. rows = 4096 shows that every source row was read for the 60 x 60 thumbnail and again
    // for the 32 x 32 draw.
    const size_t whole = size_t(4096) * 4096 * 4;
    IImage* thumb = nullptr;
    ASSERT_EQ(image->GetThumbnail(60, 60, &thumb), S_OK);
    EXPECT_EQ(hs::gdi::LastDecodeCost().rows, 4096);
    EXPECT_LT(hs::gdi::LastDecodeCost().heldBytes, whole / 100);
    thumb->Release();
    gditest::Surface s(32, 32, 24);
    RECT r{0, 0, 32, 32};
    ASSERT_EQ(image->Draw(s.dc(), &r, nullptr), S_OK);
    EXPECT_EQ(hs::gdi::LastDecodeCost().rows, 4096);
    EXPECT_LT(hs::gdi::LastDecodeCost().heldBytes, whole / 100);
    image->Release();
}

}  // namespace
