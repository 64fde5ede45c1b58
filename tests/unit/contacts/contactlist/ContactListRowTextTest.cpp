// The text of a contact's row when the contact lacks the names the sort field shows: what it has instead.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/data/VekPoom.h"
#include "contacts/contactlist/ContactListPane.h"
#include "contacts/contactlist/ContactSortKeys.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"
#include "unit/contacts/contactlist/PaneFixture.h"

namespace {

using Texts = std::vector<std::pair<CEPROPID, const char16_t*>>;

// TearDown destroys CVekPoom and removes all test contacts, so no contact from one test is seen by
// the next.
class ContactListRowTextTest : public PaneFixture {
  protected:
    void TearDown() override {
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
    }
};

// Where a contact has two candidate texts, the expected row shows which one wins: the home number
// over the mobile number, and the company over a number; a contact with no texts at all gives an
// empty row.
TEST_F(ContactListRowTextTest, AContactWithoutNamesShowsWhatItHas) {
    struct Case {
        const char* what;
        Texts texts;
        std::u16string row;
    };
    const std::vector<Case> cases = {
        {"names", {{PIMPR_FIRST_NAME, u"Ann"}, {PIMPR_LAST_NAME, u"Lee"}}, u"Lee, Ann"},
        {"only a company", {{PIMPR_COMPANY_NAME, u"Acme"}}, u"Acme"},
        {"only a mobile number", {{PIMPR_MOBILE_TELEPHONE_NUMBER, u"2065550111"}}, u"2065550111"},
        {"only a work number", {{PIMPR_BUSINESS_TELEPHONE_NUMBER, u"2065550122"}}, u"2065550122"},
        {"only a pager", {{PIMPR_PAGER_NUMBER, u"2065550133"}}, u"2065550133"},
        {"only an e-mail address", {{PIMPR_EMAIL1_ADDRESS, u"kim@example.org"}}, u"kim@example.org"},
        {"only a second e-mail address", {{PIMPR_EMAIL2_ADDRESS, u"kay@example.org"}}, u"kay@example.org"},
        {"a mobile and a home number: the home one, as the second line of a selected row",
         {{PIMPR_MOBILE_TELEPHONE_NUMBER, u"2065550111"}, {PIMPR_HOME_TELEPHONE_NUMBER, u"2065550144"}},
         u"2065550144"},
        {"a company and a number: the company",
         {{PIMPR_COMPANY_NAME, u"Acme"}, {PIMPR_CAR_TELEPHONE_NUMBER, u"1"}},
         u"Acme"},
        {"nothing at all", {}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty database, so the added contact is the only one listed.
        testdevice::RemoveAllTestContacts();
        const CEOID added = testdevice::AddTestContact(c.texts);
        // CVekPoom is destroyed before the pane is created, so the pane does not reuse the
        // instance left over from the earlier case.
        CVekPoom::Destroy();
        CContactListPane pane;
        Create(pane);
        // The row index is not needed here, so nullptr is passed for it.
        const ContactSummary* row = pane.FindRowByOid(added, nullptr);
        ASSERT_NE(row, nullptr);
        WCHAR text[CContactSortKeys::kTextChars];
        // The buffer is of size kTextChars, and the same limit is passed to RowTextOf.
        pane.RowTextOf(row, text, CContactSortKeys::kTextChars);
        EXPECT_EQ(std::u16string(text), c.row);
        CVekPoom::Destroy();
    }
}

}  // namespace
