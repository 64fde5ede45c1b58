// The picture loader on a test device: answers come from the message loop and look as the contacts access
// makes them; a picture is decoded once at its size and kept until it changes, and a kept one shows
// without its bytes being read; what waits for the worker stays bounded; a picture's bytes are held once
// when read; a cancelled request is never answered; a contact without a picture, or with one that does
// not decode, is answered with none.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/data/VekPictureLoader.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekSurface.h"
#include "unit/common/data/picture/HeapPeak.h"
#include "unit/common/data/picture/PictureContacts.h"
#include "unit/common/data/picture/PictureTestSupport.h"
#include "unit/common/support/TestDevice.h"

namespace {

// Runs while statics are initialised, so the test device exists before any test; the value only
// forces the call.
const bool kInstalled = testdevice::InstallTestDevice();

// One OnPictureReady call: the ticket it answered and the picture, which is null for a contact
// answered with none.
struct Answer {
    DWORD ticket;
    CVekSurface* picture;
};

class Answers : public IVekPictureClient {
  public:
    // Frees every delivered picture. A picture reached through Of must therefore not be freed by
    // the test.
    ~Answers() {
        for (const Answer& answer : got) {
            DeleteContactPicture(answer.picture);
        }
    }
    // Answers are kept in arrival order; Of returns the first one with a matching ticket.
    void OnPictureReady(DWORD ticket, CVekSurface* picture) override { got.push_back({ticket, picture}); }
    // The answer of a ticket, or null when none came.
    const Answer* Of(DWORD ticket) const {
        for (const Answer& answer : got) {
            if (answer.ticket == ticket) {
                return &answer;
            }
        }
        return nullptr;
    }
    std::vector<Answer> got;
};

// Handles messages until the loader has answered every request; false after a minute.
bool PumpUntilAnswered(const CVekPictureLoader& loader) {
    // Answers arrive through window messages, so every pending one is dispatched before a 2 ms
    // sleep. The result says whether the loader went idle, not merely whether the minute ran out.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    MSG message = {};
    while (loader.Busy() && std::chrono::steady_clock::now() < bound) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !loader.Busy();
}

// Row-major through the surface's DC, so two lists are equal only for equal sizes with every pixel
// the same.
std::vector<COLORREF> Pixels(const CVekSurface* surface) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < surface->Height(); ++y) {
        for (int x = 0; x < surface->Width(); ++x) {
            pixels.push_back(GetPixel(surface->m_dc, x, y));
        }
    }
    return pixels;
}

// Red follows x, green follows y, and blue is fixed at 0x40, so a misplaced or rescaled pixel
// changes colour. For example, x = 32 of width 64 gives red 32 * 255 / 64 = 127.
std::string Gradient(int width, int height) {
    return picturetest::MakePng(width, height, [width, height](int x, int y) {
        return uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | 0x40u;
    });
}

class PictureLoaderTest : public ::testing::Test {
  protected:
    // Each test gets the contacts access fresh and stops at once if it is missing or not logged
    // on; TearDown destroys it again.
    void SetUp() override {
        m_poom = CVekPoom::GetInstance();
        ASSERT_NE(m_poom, nullptr);
        ASSERT_TRUE(m_poom->IsLoggedOn());
    }
    void TearDown() override { CVekPoom::Destroy(); }

    // Every call overwrites the same device file before SetPicture is given its path.
    void GivePicture(DWORD oid, const std::string& bytes) {
        const std::u16string path = picturetest::DeviceFile("loaded.png", bytes);
        ASSERT_EQ(m_poom->SetPicture(oid, path.c_str()), S_OK);
    }
    DWORD ContactWithPicture(const std::string& bytes) {
        const DWORD oid = picturetest::AddContact(u"Loaded");
        GivePicture(oid, bytes);
        return oid;
    }

    CVekPoom* m_poom = nullptr;
    // A new loader for each test, so pictures kept by one test are not seen by the next.
    CVekPictureLoader m_loader;
};

TEST_F(PictureLoaderTest, AnAnswerComesFromTheMessageLoopAsTheContactsAccessMakesIt) {
    struct Case {
        int width, height, boxWidth, boxHeight;
        COLORREF background;
        int fill;
    } cases[] = {
        {64, 48, 57, 57, RGB(0, 0, 0), 1},          // a favourites tile: covers its cell
        {48, 64, 96, 144, RGB(50, 50, 50), 0},      // the incoming-call screen: fits its box
        {300, 200, 40, 40, RGB(255, 255, 255), 0},  // shrunk, with the background above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const DWORD oid = ContactWithPicture(Gradient(c.width, c.height));
        Answers answers;
        // A queued request returns a nonzero ticket, and its answer must not arrive before the
        // message loop runs.
        const DWORD ticket = m_loader.Request(&answers, oid, c.boxWidth, c.boxHeight, c.background, c.fill);
        EXPECT_NE(ticket, 0u);
        EXPECT_TRUE(answers.got.empty()) << "answered inside the request";
        ASSERT_TRUE(PumpUntilAnswered(m_loader));
        const Answer* answer = answers.Of(ticket);
        ASSERT_NE(answer, nullptr);
        ASSERT_NE(answer->picture, nullptr);
        // The same arguments passed straight to the contacts access give the reference; the
        // loader's answer must match its size and every pixel.
        CVekSurface* direct = m_poom->GetPicture(oid, c.boxWidth, c.boxHeight, c.background, c.fill);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(answer->picture->Width(), direct->Width());
        EXPECT_EQ(answer->picture->Height(), direct->Height());
        EXPECT_EQ(Pixels(answer->picture), Pixels(direct));
        DeleteContactPicture(direct);
    }
}

TEST_F(PictureLoaderTest, APictureIsDecodedOnceAtItsSizeAndKeptUntilItChanges) {
    const DWORD oid = ContactWithPicture(picturetest::SolidPng(80, 80, 0xF80000));
    Answers answers;
    m_loader.Request(&answers, oid, 60, 60, RGB(0, 0, 0), 1);
    ASSERT_TRUE(PumpUntilAnswered(m_loader));
    EXPECT_EQ(m_loader.KeptCount(), 1u);

    CVekSurface* kept = nullptr;
    // With the out-argument given and a picture kept, Request queues nothing, returns 0 and hands
    // back the kept surface. The test then frees that surface itself because Answers never saw it.
    EXPECT_EQ(m_loader.Request(&answers, oid, 60, 60, RGB(0, 0, 0), 1, &kept), 0u) << "decoded again";
    ASSERT_NE(kept, nullptr);
    // SolidPng colours are 0xRRGGBB, so 0xF80000 reads back as RGB(248, 0, 0).
    EXPECT_EQ(GetPixel(kept->m_dc, 30, 30), RGB(248, 0, 0));
    DeleteContactPicture(kept);

    // Another size is another picture.
    EXPECT_NE(m_loader.Request(&answers, oid, 30, 30, RGB(0, 0, 0), 1, &kept), 0u);
    EXPECT_EQ(kept, nullptr);
    ASSERT_TRUE(PumpUntilAnswered(m_loader));
    EXPECT_EQ(m_loader.KeptCount(), 2u);

    // A changed picture is never answered with the one kept before, though its size is the same.
    ASSERT_EQ(picturetest::SolidPng(80, 80, 0x0000F8).size(), picturetest::SolidPng(80, 80, 0xF80000).size());
    GivePicture(oid, picturetest::SolidPng(80, 80, 0x0000F8));
    const DWORD ticket = m_loader.Request(&answers, oid, 60, 60, RGB(0, 0, 0), 1, &kept);
    EXPECT_NE(ticket, 0u);
    EXPECT_EQ(kept, nullptr);
    ASSERT_TRUE(PumpUntilAnswered(m_loader));
    const Answer* answer = answers.Of(ticket);
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(answer->picture, nullptr);
    EXPECT_EQ(GetPixel(answer->picture->m_dc, 30, 30), RGB(0, 0, 248));
}

TEST_F(PictureLoaderTest, AKeptPictureShowsWithoutItsBytesBeingRead) {
    const std::string picture = Gradient(600, 400);
    const DWORD oid = ContactWithPicture(picture);
    Answers answers;
    m_loader.Request(&answers, oid, 96, 144, RGB(50, 50, 50), 0);
    ASSERT_TRUE(PumpUntilAnswered(m_loader));

    CVekSurface* kept = nullptr;
    // Measured only around the kept request. A 600 x 400 stored PNG holds at least 720,000 bytes
    // of pixels, so the rise must stay below about 180,000.
    HeapPeak peak;
    EXPECT_EQ(m_loader.Request(&answers, oid, 96, 144, RGB(50, 50, 50), 0, &kept), 0u);
    EXPECT_LT(peak.Rise(), picture.size() / 4) << "the kept picture's bytes were read to find it";
    EXPECT_NE(kept, nullptr);
    DeleteContactPicture(kept);
}

TEST_F(PictureLoaderTest, WhatWaitsForTheWorkerStaysBoundedAlsoForAScreenWaitingForItsPicture) {
    // Camera-sized pictures beside small ones; the screen's request comes while one is being decoded.
    const std::string large = Gradient(900, 700);
    std::vector<DWORD> larges, smalls;
    for (int i = 0; i < 3; ++i) {
        larges.push_back(ContactWithPicture(large));
        smalls.push_back(ContactWithPicture(Gradient(40 + i, 40)));
    }
    Answers answers;
    // Six requests alternate large and small contacts, all for 57 x 57 tiles.
    for (size_t i = 0; i < larges.size(); ++i) {
        m_loader.Request(&answers, larges[i], 57, 57, RGB(0, 0, 0), 1);
        m_loader.Request(&answers, smalls[i], 57, 57, RGB(0, 0, 0), 1);
    }
    size_t most = 0;
    uint64_t mostBytes = 0;
    // Records the highest number of requests and bytes waiting for the worker after each step.
    const auto note = [&] {
        most = std::max(most, m_loader.InFlight());
        mostBytes = std::max(mostBytes, m_loader.BytesInFlight());
    };
    // Step is driven by hand here instead of pumping messages, so the screen's request lands after
    // exactly one step.
    m_loader.Step();
    note();
    CVekSurface* kept = nullptr;
    const DWORD screen =
        m_loader.Request(&answers, ContactWithPicture(large), 96, 144, RGB(50, 50, 50), 0, &kept);
    EXPECT_NE(screen, 0u);
    note();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_loader.Busy() && std::chrono::steady_clock::now() < bound) {
        m_loader.Step();
        note();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(m_loader.Busy());
    // At most two requests may wait for the worker at any moment.
    EXPECT_LE(most, 2u);
    // The bound is one large file plus 1 MiB (1u << 20 = 1,048,576 bytes) of slack.
    EXPECT_LE(mostBytes, large.size() + (1u << 20)) << "two camera pictures waited for the worker at once";
    ASSERT_NE(answers.Of(screen), nullptr);
    EXPECT_NE(answers.Of(screen)->picture, nullptr);
}

TEST_F(PictureLoaderTest, APicturesBytesAreHeldOnceWhenRead) {
    const std::string picture = Gradient(900, 700);
    const DWORD oid = ContactWithPicture(picture);
    std::vector<uint8_t> bytes;
    HeapPeak peak;
    // A 900 x 700 stored PNG holds at least 1,890,000 bytes of pixels. Its bytes may be held once
    // plus a quarter more while read, not twice.
    ASSERT_TRUE(m_poom->ReadPictureBytes(oid, &bytes));
    EXPECT_EQ(bytes.size(), picture.size());
    EXPECT_LT(peak.Rise(), picture.size() + picture.size() / 4) << "held more than once while read";
}

TEST_F(PictureLoaderTest, ACancelledRequestIsNeverAnswered) {
    const DWORD first = ContactWithPicture(picturetest::SolidPng(40, 40, 0x00F800));
    const DWORD second = ContactWithPicture(picturetest::SolidPng(40, 40, 0xF8F800));
    Answers one;
    Answers other;
    // Only this answer, for the first contact at 20 x 20, is expected.
    const DWORD kept = m_loader.Request(&one, first, 20, 20, RGB(0, 0, 0), 1);
    const DWORD dropped = m_loader.Request(&one, second, 20, 20, RGB(0, 0, 0), 1);
    m_loader.Request(&other, first, 24, 24, RGB(0, 0, 0), 1);
    m_loader.Request(&other, second, 24, 24, RGB(0, 0, 0), 1);
    // One request is cancelled by its ticket; every request of the other client is cancelled at
    // once.
    m_loader.Cancel(dropped);
    m_loader.CancelAll(&other);
    ASSERT_TRUE(PumpUntilAnswered(m_loader));
    ASSERT_EQ(one.got.size(), 1u);
    EXPECT_EQ(one.got[0].ticket, kept);
    EXPECT_TRUE(other.got.empty());

    // One cancelled once its bytes went to be decoded is not answered either; the decoded picture is kept.
    const size_t keptBefore = m_loader.KeptCount();
    // A new size, so nothing is kept and the request is queued; one Step passes its bytes on
    // before the cancel.
    const DWORD late = m_loader.Request(&one, second, 28, 28, RGB(0, 0, 0), 1);
    m_loader.Step();
    m_loader.Cancel(late);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits, stepping, until the decoded picture is kept despite the cancel; the minute bounds a
    // hang.
    while (m_loader.KeptCount() == keptBefore && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_loader.Step();
    }
    EXPECT_EQ(m_loader.KeptCount(), keptBefore + 1);
    EXPECT_EQ(one.Of(late), nullptr);
}

TEST_F(PictureLoaderTest, NoPictureOrOneThatDoesNotDecodeIsAnsweredWithNone) {
    // Three ways to get no picture: none set, bytes that are not a PNG, and a box of width 0.
    const DWORD plain = picturetest::AddContact(u"Plain");
    const DWORD broken = ContactWithPicture("not a picture at all");
    const DWORD pictured = ContactWithPicture(picturetest::SolidPng(40, 40, 0x00F800));
    Answers answers;
    const DWORD tickets[] = {
        m_loader.Request(&answers, plain, 20, 20, RGB(0, 0, 0), 1),
        m_loader.Request(&answers, broken, 20, 20, RGB(0, 0, 0), 1),
        m_loader.Request(&answers, pictured, 0, 20, RGB(0, 0, 0), 1),
    };
    ASSERT_TRUE(PumpUntilAnswered(m_loader));
    for (DWORD ticket : tickets) {
        const Answer* answer = answers.Of(ticket);
        ASSERT_NE(answer, nullptr) << ticket;
        EXPECT_EQ(answer->picture, nullptr) << ticket;
    }
    // Preset to a non-null value so the test can see Request write null back for a contact known
    // to have no picture.
    CVekSurface* kept = reinterpret_cast<CVekSurface*>(1);
    EXPECT_EQ(m_loader.Request(&answers, plain, 20, 20, RGB(0, 0, 0), 1, &kept), 0u);
    EXPECT_EQ(kept, nullptr);
}

}  // namespace
