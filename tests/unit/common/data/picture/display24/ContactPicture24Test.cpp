// A contact's picture on a 24-bit display: the decoded picture is a 24-bit surface holding the
// picture's colours unchanged.
#include <gtest/gtest.h>

#include <string>

#include "common/data/VekPoom.h"
#include "common/gfx/VekSurface.h"
#include "unit/common/data/picture/PictureTestSupport.h"
#include "unit/common/support/TestDevice.h"

namespace {

// Installs the device before any test with a display depth of 24 bits.
const bool kInstalled = testdevice::InstallTestDevice("depth=24\n");

TEST(ContactPicture24Test, PicturesAreMadeAtTheDisplaysDepth) {
    CVekPoom* poom = CVekPoom::GetInstance();
    ASSERT_NE(poom, nullptr);
    // The contact is made here rather than through the helper because GetContactPicture takes the
    // contact object itself.
    IPOutlookApp2* app = nullptr;
    CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                     reinterpret_cast<void**>(&app));
    ASSERT_NE(app, nullptr);
    app->Logon(0);
    IFolder* folder = nullptr;
    app->GetDefaultFolder(olFolderContacts, &folder);
    IPOutlookItemCollection* items = nullptr;
    folder->get_Items(&items);
    IContact* contact = nullptr;
    items->Add(&contact);
    contact->put_FirstName(u"Deep");
    contact->Save();
    CEOID oid = 0;
    contact->get_Oid(&oid);

    // Low bits are set in several channels, such as 0x01, 0x03 and 0x0B, that RGB565 storage would
    // drop, so exact equality shows the depth was kept.
    const uint32_t colours[3] = {0x7F0103, 0x0A0B0C, 0xFDFEFF};
    std::string png = picturetest::MakePng(3, 1, [&](int x, int) { return colours[x]; });
    picturetest::WriteHostFile(testdevice::TestDevice::Dir() + "/deep.png", png);
    ASSERT_EQ(poom->SetPicture(oid, u"\\deep.png"), S_OK);
    // A 3 x 1 box matches the picture, so no scaling touches the pixels.
    CVekSurface* picture = poom->GetContactPicture(contact, 3, 1, RGB(50, 50, 50), 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->BitsPerPixel(), 24);
    for (int x = 0; x < 3; ++x) {
        uint32_t c = colours[x];
        // Splits 0xRRGGBB into a COLORREF; for example, 0x0A0B0C becomes RGB(10, 11, 12).
        EXPECT_EQ(picture->GetPixel(x, 0), RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF)) << x;
    }
    DeleteContactPicture(picture);
    contact->Release();
    items->Release();
    folder->Release();
    app->Release();
    CVekPoom::Destroy();
}

}  // namespace
