// A contact's picture through the contacts access: written from a file, read back decoded and fitted
// into a box on a background, on a test device whose display is 16 bits deep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "common/gfx/VekSurface.h"
#include "unit/common/data/picture/PictureContacts.h"
#include "unit/common/data/picture/PictureTestSupport.h"
#include "unit/common/support/TestDevice.h"

namespace {

// Namespace-scope initialisation installs the test device before any test in this file runs.
const bool kInstalled = testdevice::InstallTestDevice();

using picturetest::MakePng;
using picturetest::SolidPng;
using picturetest::WriteHostFile;

// What a colour reads back as from a 16-bit surface.
COLORREF At16(COLORREF c) {
    // Keeps the top 5 bits of red and blue and the top 6 of green. The background RGB(50, 50, 50)
    // therefore reads back as (48, 48, 48).
    return RGB(GetRValue(c) & 0xF8, GetGValue(c) & 0xFC, GetBValue(c) & 0xF8);
}

// Drops the alpha byte and takes red, green and blue from the next three bytes, high to low.
COLORREF FromArgb(uint32_t argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// The deleter sends every picture from GetPicture through DeleteContactPicture, even when an
// ASSERT leaves the test early.
struct SurfaceDeleter {
    void operator()(CVekSurface* s) const { DeleteContactPicture(s); }
};
using Picture = std::unique_ptr<CVekSurface, SurfaceDeleter>;

class ContactPictureTest : public ::testing::Test {
  protected:
    // Clearing OpenFileChoice makes the picker start with nothing chosen, which the cancel case
    // relies on. TearDown destroys the instance so the next test gets a fresh one.
    void SetUp() override {
        m_poom = CVekPoom::GetInstance();
        ASSERT_NE(m_poom, nullptr);
        ASSERT_TRUE(m_poom->IsLoggedOn());
        RegDeleteValueIn(u"OpenFileChoice");
    }
    void TearDown() override { CVekPoom::Destroy(); }

    // If the key cannot be opened, there is nothing to delete and the failure is ignored.
    static void RegDeleteValueIn(LPCWSTR name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Handset\\Shell", 0, 0, &key) == ERROR_SUCCESS) {
            (void)RegDeleteValueW(key, name);
            RegCloseKey(key);
        }
    }

    static DWORD AddContact(const char16_t* firstName) { return picturetest::AddContact(firstName); }
    static IPOutlookApp2* App() { return picturetest::App(); }

    // The bytes of the contact's picture property as the database holds them.
    static std::string StoredPicture(DWORD oid) {
        IPOutlookApp2* app = App();
        IItem* item = nullptr;
        // The placeholder texts make a missing item or stream visible in a failed comparison, and
        // keep it distinct from an empty picture, "".
        std::string bytes = "<no item>";
        if (SUCCEEDED(app->GetItemFromOidEx(oid, 0, &item)) && item) {
            IStream* stream = nullptr;
            bytes = "<no stream>";
            if (SUCCEEDED(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream)) && stream) {
                bytes.clear();
                char chunk[4096];
                ULONG read = 0;
                // Reads in 4096-byte chunks until Read fails or returns no bytes.
                while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
                    bytes.append(chunk, read);
                stream->Release();
            }
            item->Release();
        }
        app->Release();
        return bytes;
    }

    static std::u16string DeviceFile(const std::string& name, const std::string& bytes) {
        return picturetest::DeviceFile(name, bytes);
    }

    // SetPicture is expected to succeed even for bytes that are not an image. The undecodable
    // cases below depend on this: the bytes are stored and only GetPicture fails.
    DWORD ContactWithPicture(const std::string& png) {
        DWORD oid = AddContact(u"Pictured");
        std::u16string path = DeviceFile("picture.png", png);
        EXPECT_EQ(m_poom->SetPicture(oid, path.c_str()), S_OK);
        return oid;
    }

    CVekPoom* m_poom = nullptr;
};

// fill 0 fits the whole picture in the box by taking the smaller scale; fill 1 covers the box by
// taking the larger one. 640x480 in 120x180 gives min(0.1875, 0.375), so 120x90, or 0.375, so
// 240x180. 48x64 in 96x96 scales by 1.5 to 72x96. 1x400 scales by 0.45 but stays 1 pixel wide.
TEST_F(ContactPictureTest, PicturesAreFittedIntoOrCoverTheirBox) {
    struct Case {
        int width, height, boxWidth, boxHeight, fill, outWidth, outHeight;
    } cases[] = {
        {640, 480, 120, 180, 0, 120, 90},   // landscape in a portrait box: as wide as the box
        {640, 480, 120, 180, 1, 240, 180},  // covering it: as high as the box
        {480, 640, 120, 180, 0, 120, 160},  //
        {48, 64, 96, 96, 0, 72, 96},        // smaller pictures grow to the box
        {100, 100, 48, 48, 1, 48, 48},      //
        {1, 400, 120, 180, 0, 1, 180},      // a sliver keeps one pixel across
    };
    for (const Case& c : cases) {
        DWORD oid = ContactWithPicture(SolidPng(c.width, c.height, 0x3060A0));
        Picture picture(m_poom->GetPicture(oid, c.boxWidth, c.boxHeight, RGB(255, 255, 255), c.fill));
        ASSERT_NE(picture, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(picture->Width(), c.outWidth) << c.width << "x" << c.height << " fill " << c.fill;
        EXPECT_EQ(picture->Height(), c.outHeight) << c.width << "x" << c.height << " fill " << c.fill;
        // Every result is 16 bits deep, matching the test device's display, whatever the source
        // picture is.
        EXPECT_EQ(picture->BitsPerPixel(), 16);
        EXPECT_NE(picture->m_pixels, nullptr);
    }
}

// Alpha 0xFF is opaque, 0x00 is fully transparent, and 0x80 is about half.
TEST_F(ContactPictureTest, PixelsLandOnTheBackgroundThroughTheirAlpha) {
    const uint32_t pixels[2][4] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF},
                                   {0xFF102030, 0xFFF0E0D0, 0x80FA0A82, 0xFF000000}};
    std::string png = MakePng(
        4, 2, [&](int x, int y) { return pixels[y][x]; }, true);
    const COLORREF background = RGB(50, 50, 50);
    DWORD oid = ContactWithPicture(png);
    Picture picture(m_poom->GetPicture(oid, 4, 2, background, 0));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), 4);
    ASSERT_EQ(picture->Height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The alpha in the top byte decides which expectation applies.
            uint32_t alpha = pixels[y][x] >> 24;
            COLORREF got = picture->GetPixel(x, y);
            if (alpha == 0xFF) {
                EXPECT_EQ(got, At16(FromArgb(pixels[y][x]))) << x << "," << y;
            } else if (alpha == 0) {
                EXPECT_EQ(got, At16(background)) << x << "," << y;
            } else {
                // Half way between the colour and the background, within the 16-bit steps.
                COLORREF c = FromArgb(pixels[y][x]);
                // For 0x80FA0A82, red is about (250 + 50) / 2 = 150. A margin of 9 covers the
                // 8-step red and blue and 4-step green of the 16-bit surface, plus 128/255 not
                // being exactly half.
                auto half = [](int a, int b) { return (a + b) / 2; };
                EXPECT_NEAR(GetRValue(got), half(GetRValue(c), 50), 9);
                EXPECT_NEAR(GetGValue(got), half(GetGValue(c), 50), 9);
                EXPECT_NEAR(GetBValue(got), half(GetBValue(c), 50), 9);
            }
        }
    }
}

// Each case must yield null rather than a partial surface.
TEST_F(ContactPictureTest, AContactWithoutADecodablePictureHasNone) {
    DWORD plain = AddContact(u"Plain");
    DWORD empty = ContactWithPicture("");
    DWORD garbage = ContactWithPicture("\x89PNG\r\n\x1a\n this is no picture at all");
    std::string zeroWide = SolidPng(3, 3, 0x123456);
    zeroWide[16 + 3] = 0;  // IHDR width 0 (the CRC no longer matches either)
    DWORD broken = ContactWithPicture(zeroWide);
    // The file is read whole into a string. If it were missing, the string would be empty and this
    // case would repeat the empty one.
    std::ifstream lyingFile(std::string(TEST_DATA_DIR) + "/malformed/lying_16384x4096.jpg", std::ios::binary);
    DWORD lying = ContactWithPicture(std::string(std::istreambuf_iterator<char>(lyingFile), {}));
    DWORD good = ContactWithPicture(SolidPng(8, 8, 0x204080));
    struct Case {
        const char* what;
        DWORD oid;
        int boxWidth, boxHeight;
    } cases[] = {
        {"no picture property", plain, 48, 48},       {"a picture of 0 bytes", empty, 48, 48},
        {"bytes that are no image", garbage, 48, 48}, {"a broken header", broken, 48, 48},
        {"no such contact", 0x7FFFFFF, 48, 48},       {"a box without width", good, 0, 48},
        {"a box without height", good, 48, 0},        {"a header claiming 16384 x 4096", lying, 48, 48},
    };
    for (const Case& c : cases) {
        Picture picture(m_poom->GetPicture(c.oid, c.boxWidth, c.boxHeight, 0, 0));
        EXPECT_EQ(picture, nullptr) << c.what;
    }
    // The same good picture decodes in a 48x48 box, so the nulls above come from each case's own
    // cause.
    Picture fine(m_poom->GetPicture(good, 48, 48, 0, 0));
    EXPECT_NE(fine, nullptr);
}

// 20x10 fitted into 10x10 halves to 10x5, and pixel (4, 2) lies inside it. A null contact or a
// zero-width box gives null.
TEST_F(ContactPictureTest, TheContactObjectLeadsToItsPicture) {
    DWORD oid = ContactWithPicture(SolidPng(20, 10, 0xF08000));
    IContact* contact = m_poom->GetContact(oid);
    ASSERT_NE(contact, nullptr);
    Picture picture(m_poom->GetContactPicture(contact, 10, 10, RGB(255, 255, 255), 0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 10);
    EXPECT_EQ(picture->Height(), 5);
    EXPECT_EQ(picture->GetPixel(4, 2), At16(RGB(0xF0, 0x80, 0x00)));
    EXPECT_EQ(m_poom->GetContactPicture(contact, 0, 10, 0, 0), nullptr);
    EXPECT_EQ(m_poom->GetContactPicture(nullptr, 10, 10, 0, 0), nullptr);

    // The summary holds the picture fitted into its box and frees it with itself.
    ContactSummary summary;
    // The summary fits the same picture into 40x40 by doubling it to 40x20. It owns the surface,
    // so no Picture wrapper is used here.
    EXPECT_EQ(m_poom->FillSummary(contact, &summary, 1, 40, 40, RGB(255, 255, 255)), 1);
    ASSERT_NE(summary.m_picture, nullptr);
    EXPECT_EQ(summary.m_picture->Width(), 40);
    EXPECT_EQ(summary.m_picture->Height(), 20);
    contact->Release();
}

// Failed writes must leave the stored bytes as they were. A later good write must replace them
// completely, leaving nothing of the longer first picture behind.
TEST_F(ContactPictureTest, WritingAPictureReportsWhatHappened) {
    DWORD oid = AddContact(u"Writer");
    std::string first = SolidPng(4, 4, 0x010203);
    std::u16string firstPath = DeviceFile("first.png", first);
    ASSERT_EQ(m_poom->SetPicture(oid, firstPath.c_str()), S_OK);
    ASSERT_EQ(StoredPicture(oid), first);

    // Both paths are rooted on the device, and the second one climbs above the device root with
    // "..".
    std::u16string missing = u"\\no such picture.png";
    std::u16string outside = u"\\..\\..\\etc\\passwd";
    struct Case {
        const char* what;
        DWORD oid;
        const char16_t* path;
        HRESULT result;
    } cases[] = {
        {"a file that cannot be opened", oid, missing.c_str(), E_INVALIDARG},
        {"a path leaving the device", oid, outside.c_str(), E_INVALIDARG},
        {"no path", oid, nullptr, E_INVALIDARG},
        {"no such contact", 0x7FFFFFF, firstPath.c_str(), E_INVALIDARG},
    };
    for (const Case& c : cases) {
        HRESULT hr = m_poom->SetPicture(c.oid, c.path);
        EXPECT_EQ(hr, c.result) << c.what;
        // Besides the exact code, the result must count as a failure under FAILED.
        EXPECT_TRUE(FAILED(hr)) << c.what << ": a failure must not read as success";
        EXPECT_EQ(StoredPicture(oid), first) << c.what << ": the contact keeps its picture";
    }

    std::string second = SolidPng(6, 2, 0x0A0B0C);
    std::u16string secondPath = DeviceFile("second.png", second);
    EXPECT_EQ(m_poom->SetPicture(oid, secondPath.c_str()), S_OK);
    EXPECT_EQ(StoredPicture(oid), second) << "a shorter picture replaces the longer one whole";
}

// A stream that fails where a test asks it to, and records what reached it.
class ScriptedStream final : public IStream {
  public:
    // SetSize returns setSizeResult and records the size only on success. Write returns
    // writeResult, and on success takes at most writeLimit bytes, which it adds to written. Commit
    // calls are counted in commits.
    HRESULT setSizeResult = S_OK;
    HRESULT writeResult = S_OK;
    ULONG writeLimit = ~0u;  // at most this many bytes are taken per Write
    std::string written;
    int commits = 0;
    ULONGLONG size = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The reference counts are fixed and nothing is ever deleted, because each stream lives on the
    // test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Reports zero bytes read, since these tests only write to the stream.
    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG* read) override {
        if (read)
            *read = 0;
        return S_OK;
    }
    // With writeLimit below bytes, Write returns S_OK but reports fewer bytes done, which is a
    // short write.
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG bytes, ULONG* done) override {
        ULONG n = bytes < writeLimit ? bytes : writeLimit;
        if (SUCCEEDED(writeResult))
            written.append(static_cast<const char*>(buffer), n);
        if (done)
            *done = SUCCEEDED(writeResult) ? n : 0;
        return writeResult;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) override {
        if (SUCCEEDED(setSizeResult))
            size = newSize.QuadPart;
        return setSizeResult;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
        ++commits;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};

// The 3000-byte file is committed only when every byte went through. A short write returns
// STG_E_MEDIUMFULL, and a refused write or a failed SetSize returns the stream's own error, all
// without a commit. With setSizeAsked 0, SetSize is not called.
TEST_F(ContactPictureTest, CopyingAFileCommitsOnlyWhatWasWrittenWhole) {
    std::string bytes(3000, 'p');
    std::u16string path = DeviceFile("copy.bin", bytes);
    struct Case {
        const char* what;
        HRESULT setSize, write;
        ULONG writeLimit;
        int setSizeAsked;
        HRESULT result;
        int commits;
    } cases[] = {
        {"everything goes well", S_OK, S_OK, ~0u, 1, S_OK, 1},
        {"without setting the size", S_OK, S_OK, ~0u, 0, S_OK, 1},
        {"the stream takes part of the block", S_OK, S_OK, 1000, 1, STG_E_MEDIUMFULL, 0},
        {"the stream refuses the write", S_OK, STG_E_ACCESSDENIED, ~0u, 1, STG_E_ACCESSDENIED, 0},
        {"the stream cannot grow", STG_E_MEDIUMFULL, S_OK, ~0u, 1, STG_E_MEDIUMFULL, 0},
    };
    for (const Case& c : cases) {
        ScriptedStream stream;
        stream.setSizeResult = c.setSize;
        stream.writeResult = c.write;
        stream.writeLimit = c.writeLimit;
        EXPECT_EQ(m_poom->CopyFileToStream(path.c_str(), &stream, c.setSizeAsked), c.result) << c.what;
        EXPECT_EQ(stream.commits, c.commits) << c.what;
        // The stream size is 3000 only when it was asked for and SetSize succeeded; otherwise it
        // stays 0.
        EXPECT_EQ(stream.size, c.setSizeAsked && SUCCEEDED(c.setSize) ? 3000u : 0u) << c.what;
        if (c.result == S_OK) {
            EXPECT_EQ(stream.written, bytes) << c.what;
        }
    }
    ScriptedStream stream;
    // A missing file, a null path and a null stream each give E_INVALIDARG, and none of them
    // commits.
    EXPECT_EQ(m_poom->CopyFileToStream(u"\\missing.bin", &stream, 1), E_INVALIDARG);
    EXPECT_EQ(m_poom->CopyFileToStream(nullptr, &stream, 1), E_INVALIDARG);
    EXPECT_EQ(m_poom->CopyFileToStream(path.c_str(), nullptr, 1), E_INVALIDARG);
    EXPECT_EQ(stream.commits, 0);
}

// The picker's answer comes from OpenFileChoice in the registry, which SetUp cleared, so the first
// pick is cancelled.
TEST_F(ContactPictureTest, APickedFileBecomesThePictureAndACancelChangesNothing) {
    DWORD oid = AddContact(u"Picker");
    std::string chosen = SolidPng(5, 5, 0x405060);
    std::u16string chosenPath = DeviceFile("chosen.png", chosen);

    // Nothing chosen: the picker cancels, which is a failure and no file.
    WCHAR path[CVekPoom::kPicturePathChars] = u"stale";
    HRESULT cancelled = PickPictureFile(path);
    EXPECT_TRUE(FAILED(cancelled));
    EXPECT_EQ(cancelled, HRESULT_FROM_WIN32(ERROR_CANCELLED));
    // After the cancel nothing is stored, and the picture property reads as empty.
    EXPECT_EQ(m_poom->SetPictureFromFile(oid), 0);
    EXPECT_EQ(StoredPicture(oid), "");

    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, u"Software\\Handset\\Shell", u"OpenFileChoice",
                                chosenPath.c_str()),
              S_OK);
    EXPECT_EQ(PickPictureFile(path), S_OK);
    EXPECT_EQ(std::u16string(path), chosenPath);
    EXPECT_EQ(m_poom->SetPictureFromFile(oid), 1);
    EXPECT_EQ(StoredPicture(oid), chosen);

    // A chosen file that has gone since: the contact keeps its picture.
    ASSERT_EQ(
        RegistrySetString(HKEY_CURRENT_USER, u"Software\\Handset\\Shell", u"OpenFileChoice", u"\\gone.png"),
        S_OK);
    EXPECT_EQ(m_poom->SetPictureFromFile(oid), 0);
    EXPECT_EQ(StoredPicture(oid), chosen);
    // An unknown contact gives 0, and PickPictureFile with no buffer gives E_OUTOFMEMORY.
    EXPECT_EQ(m_poom->SetPictureFromFile(0x7FFFFFF), 0);
    EXPECT_EQ(PickPictureFile(nullptr), E_OUTOFMEMORY);
}

// The picture is stored as a copy, so the captured file can be deleted afterwards. 30x40 fitted
// into 60x60 scales by 1.5 to 45x60.
TEST_F(ContactPictureTest, ACameraPictureIsCopiedInAndItsFileCanGo) {
    DWORD oid = AddContact(u"Camera");
    std::string shot = SolidPng(30, 40, 0x806040);
    // The shot is written under the test device's camera folder, and the capture then reports it
    // in szFile.
    WriteHostFile(testdevice::TestDevice::Dir() + "/camera/IMG_0001.png", shot);
    SHCAMERACAPTURE capture = {};
    capture.cbSize = sizeof capture;
    capture.StillQuality = CAMERACAPTURE_STILLQUALITY_HIGH;
    capture.VideoTypes = CAMERACAPTURE_VIDEOTYPE_STANDARD;
    capture.Mode = CAMERACAPTURE_MODE_STILL;
    ASSERT_EQ(SHCameraCapture(&capture), S_OK);
    ASSERT_NE(capture.szFile[0], 0);
    EXPECT_EQ(m_poom->SetPicture(oid, capture.szFile), S_OK);
    EXPECT_TRUE(DeleteFileW(capture.szFile));
    EXPECT_EQ(StoredPicture(oid), shot);
    Picture picture(m_poom->GetPicture(oid, 60, 60, RGB(255, 255, 255), 0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 45);
    EXPECT_EQ(picture->Height(), 60);
}

}  // namespace
