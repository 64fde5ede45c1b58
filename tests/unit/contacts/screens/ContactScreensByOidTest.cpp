// The contact screens read the contact they were opened for by its identifier: another program's
// deletion of a contact filed before it, landing between the opening and the screen's read, moves
// every index on, and the screen still shows its own contact.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/data/VekPoom.h"
#include "contacts/screens/DlgContactDetails.h"
#include "contacts/screens/DlgContactRingtone.h"
#include "contacts/screens/DlgMoreInfo.h"
#include "platform/Platform.h"
#include "unit/common/support/ContactReadHook.h"
#include "unit/common/support/EmptyFolderTest.h"
#include "unit/common/support/TestContacts.h"

namespace {

class ContactScreensByOidTest : public EmptyFolderTest {};

// Opens a screen for a contact and gives the last name it shows.
struct Screen {
    const char* what;
    std::u16string (*open)(DWORD oid);
};

std::u16string LastName(const ContactSummary& summary) {
    return summary.LastName() != nullptr ? summary.LastName() : u"(none)";
}

const Screen kScreens[] = {
    {"the details",
     [](DWORD oid) {
         auto screen = std::make_unique<CDlgContactDetails>();
         screen->SetContact(oid);
         screen->OnInitDialog(nullptr, 0, 0);
         return LastName(screen->GetSummary());
     }},
    {"More Info",
     [](DWORD oid) {
         CDlgMoreInfo screen(oid);
         screen.OnInitDialog(nullptr, 0, 0);
         return LastName(screen.GetSummary());
     }},
    {"the ring tone",
     [](DWORD oid) {
         CDlgContactRingtone screen(oid);
         screen.OnInitDialog(nullptr, 0, 0);
         return LastName(screen.GetSummary());
     }},
};

TEST_F(ContactScreensByOidTest, AScreenShowsItsContactWhenAnEarlierOneIsDeletedBeforeItReads) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.what);
        testdevice::RemoveAllTestContacts();
        const CEOID adams =
            testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Al"}, {PIMPR_LAST_NAME, u"Adams"}});
        const CEOID brown =
            testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Bob"}, {PIMPR_LAST_NAME, u"Brown"}});
        testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Cy"}, {PIMPR_LAST_NAME, u"Clark"}});
        CVekPoom::Destroy();
        testdevice::ContactReadHook hook([&](int read) {
            if (read == 1) {
                testdevice::DeleteTestContact(adams);
            }
        });
        // The opener hands the identifier over as a program's list or tile does.
        ASSERT_NE(CVekPoom::GetInstance()->IndexFromOid(brown), -1);
        hook.CountFromHere();
        EXPECT_EQ(screen.open(brown), u"Brown");
        CVekPoom::Destroy();
    }
}

}  // namespace
