// The contact screens read the contact they were opened for by its identifier: another program's
// deletion of a contact filed before it, landing between the opening and the screen's read, moves
// every index on, and the screen still shows its own contact.
#include <gtest/gtest.h>

#include <functional>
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

// Makes a screen for a contact, as its opener hands the identifier over, and gives what opens it and tells
// the last name it shows.
struct Screen {
    const char* what;
    std::function<std::function<std::u16string()>(DWORD oid)> give;
};

std::u16string LastName(const ContactSummary& summary) {
    return summary.LastName() != nullptr ? summary.LastName() : u"(none)";
}

// The screen's opening: the dialog's start, and the name it then shows.
template <typename Dialog>
std::function<std::u16string()> Opening(std::shared_ptr<Dialog> screen) {
    return [screen] {
        screen->OnInitDialog(nullptr, 0, 0);
        return LastName(screen->GetSummary());
    };
}

const Screen kScreens[] = {
    {"the details",
     [](DWORD oid) {
         auto screen = std::make_shared<CDlgContactDetails>();
         screen->SetContact(oid);
         return Opening(screen);
     }},
    {"More Info", [](DWORD oid) { return Opening(std::make_shared<CDlgMoreInfo>(oid)); }},
    {"the ring tone", [](DWORD oid) { return Opening(std::make_shared<CDlgContactRingtone>(oid)); }},
};

// The deletion lands as the screen reads its contact, or between the screen being given its contact and
// its opening (where an index looked up when it was given would name the next contact by then).
TEST_F(ContactScreensByOidTest, AScreenShowsItsContactWhenAnEarlierOneIsDeletedBeforeItReads) {
    for (const bool whenGiven : {false, true}) {
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(screen.what) +
                         (whenGiven ? ", deleted once given" : ", deleted as it reads"));
            testdevice::RemoveAllTestContacts();
            const CEOID adams =
                testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Al"}, {PIMPR_LAST_NAME, u"Adams"}});
            const CEOID brown =
                testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Bob"}, {PIMPR_LAST_NAME, u"Brown"}});
            testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Cy"}, {PIMPR_LAST_NAME, u"Clark"}});
            CVekPoom::Destroy();
            testdevice::ContactReadHook hook([&](int read) {
                if (read == 1 && !whenGiven) {
                    testdevice::DeleteTestContact(adams);
                }
            });
            // The opener hands the identifier over as a program's list or tile does.
            ASSERT_NE(CVekPoom::GetInstance()->IndexFromOid(brown), -1);
            hook.CountFromHere();
            const std::function<std::u16string()> open = screen.give(brown);
            if (whenGiven) {
                testdevice::DeleteTestContact(adams);
            }
            EXPECT_EQ(open(), u"Brown");
            CVekPoom::Destroy();
        }
    }
}

}  // namespace
