// The contact picker's fill over a real contacts folder: each named contact once, as one version of the
// folder held it, however other programs change the folder between its reads (the settings program
// hears no notifications to mend it later; a count that differs makes the next opening read again), and
// each name on one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "common/ui/DlgSelectContact.h"
#include "platform/Platform.h"
#include "unit/common/support/ContactReadHook.h"
#include "unit/common/support/TestContacts.h"
#include "unit/common/ui/PickerFolderFixture.h"

namespace {

class DlgSelectContactFillTest : public PickerFolderFixture {};

TEST_F(DlgSelectContactFillTest, ChangesBetweenTheReadsLeaveEachContactListedOnce) {
    struct Case {
        const char* what;
        int beforeRead;
        void (*change)(CEOID first);  // given the first contact's identifier
        std::vector<std::u16string> listed;
        std::vector<std::u16string> reopened;  // what the next opening lists
    };
    const Case cases[] = {
        {"a contact added before those read",
         2,
         [](CEOID) { Add(u"Race", u"Aaaa"); },
         {u"Able, Kim", u"Baker, Kim", u"Cole, Kim", u"Dunn, Kim"},
         {u"Aaaa, Race", u"Able, Kim", u"Baker, Kim", u"Cole, Kim", u"Dunn, Kim"}},
        {"a contact read is deleted",
         3,
         [](CEOID first) { testdevice::DeleteTestContact(first); },
         {u"Baker, Kim", u"Cole, Kim", u"Dunn, Kim"},
         {u"Baker, Kim", u"Cole, Kim", u"Dunn, Kim"}},
        {"a contact read moves to the end",
         3,
         [](CEOID first) { testdevice::SetTestContactText(first, PIMPR_LAST_NAME, u"Zulu"); },
         {u"Baker, Kim", u"Cole, Kim", u"Dunn, Kim", u"Zulu, Kim"},
         {u"Baker, Kim", u"Cole, Kim", u"Dunn, Kim", u"Zulu, Kim"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testdevice::RemoveAllTestContacts();
        const CEOID first = Add(u"Kim", u"Able");
        for (const char16_t* last : {u"Baker", u"Cole", u"Dunn"}) {
            Add(u"Kim", last);
        }
        CVekPoom::Destroy();
        CDlgSelectContact::ResetCache();
        CDlgSelectContact picker(nullptr, nullptr);
        {
            testdevice::ContactReadHook hook([&](int read) {
                if (read == c.beforeRead) {
                    c.change(first);
                }
            });
            picker.FillList();
        }
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(CDlgSelectContact::GetCachedCount(), 4)
            << "the count of the version the list was read from";
        // An opening reads again when the folder's count is no longer the cached one.
        if (CVekPoom::GetInstance()->GetCount() != CDlgSelectContact::GetCachedCount()) {
            picker.FillList();
        }
        EXPECT_EQ(Listed(), c.reopened);
        CVekPoom::Destroy();
    }
}

TEST_F(DlgSelectContactFillTest, LineBreaksInANameAreListedAsBlanks) {
    Add(u"Ann\nMarie", u"Lee\r\nSmith");
    Add(u"Bo", u"Cy\rDee");
    CDlgSelectContact picker(nullptr, nullptr);
    picker.FillList();
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"Cy Dee, Bo", u"Lee Smith, Ann Marie"}));
}

}  // namespace
