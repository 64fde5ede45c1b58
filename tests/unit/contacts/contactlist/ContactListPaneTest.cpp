// The contact list over a real contacts database: contacts changed by another program keep the user's
// selection on the contact it was on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "contacts/contactlist/ContactListPane.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"
#include "unit/contacts/contactlist/PaneFixture.h"

namespace {

// Each test adds its contacts through testdevice and keeps their oids in m_oids, so that TearDown
// can delete exactly those contacts.
class ContactListPaneTest : public PaneFixture {
  protected:
    // TearDown deletes every contact the test added, ignoring each result, and then destroys the
    // CVekPoom instance so that the next test starts without it.
    void TearDown() override {
        for (const auto& [name, oid] : m_oids) {
            (void)CVekPoom::GetInstance()->DeleteContact(oid);
        }
        CVekPoom::Destroy();
    }

    // A null last name adds a contact with only a first name, as Zed has below; the first name is
    // the key that Oid looks up later.
    void Add(const char16_t* first, const char16_t* last) {
        m_oids.emplace_back(first, last != nullptr ? testdevice::AddTestContact(
                                                         {{PIMPR_FIRST_NAME, first}, {PIMPR_LAST_NAME, last}})
                                                   : testdevice::AddTestContact({{PIMPR_FIRST_NAME, first}}));
    }
    // Searches linearly by first name and returns the first match's oid, or 0 when no contact with
    // that first name was added.
    DWORD Oid(const std::u16string& first) const {
        for (const auto& [name, oid] : m_oids) {
            if (name == first) {
                return oid;
            }
        }
        return 0;
    }
    // Another program's change to a text property of a contact, as the pane then hears of it.
    void Change(CContactListPane& pane, const std::u16string& first, CEPROPID prop, const char16_t* text) {
        // An ASSERT failure here only returns from Change, so the notice below is then never sent.
        IContact* contact = CVekPoom::GetInstance()->GetContact(Oid(first));
        ASSERT_NE(contact, nullptr);
        contact->PutText(prop, text);
        contact->Save();
        contact->Release();
        // The pane learns of the change only through this notice, which is sent after Save; the
        // notice carries the oid but not the property that changed.
        pane.OnPimNotify(PIM_ITEM_CHANGED_REMOTE, Oid(first), 0);
    }
    void Select(CContactListPane& pane, const std::u16string& first) {
        int index = -1;
        // FindRowByOid writes the row index into index; a null result means the contact has no
        // row, which fails the test.
        ASSERT_NE(pane.FindRowByOid(Oid(first), &index), nullptr);
        pane.SetSelection(index, FALSE);
    }
    static std::u16string Selected(CContactListPane& pane) {
        const ContactSummary* summary = pane.SelectedContact();
        // Returns "(none)" when nothing is selected or the selected contact has no first name, so
        // a lost selection shows up readably in the failure.
        return summary != nullptr && summary->FirstName() != nullptr ? summary->FirstName() : u"(none)";
    }

    // Pairs of first name and oid, kept in the order the contacts were added.
    std::vector<std::pair<std::u16string, DWORD>> m_oids;
};

TEST_F(ContactListPaneTest, AChangedContactLeavesTheSelectionOnTheContactItWasOn) {
    struct Case {
        const char* what;
        const char16_t* selected;
        const char16_t* changed;
        CEPROPID prop;
        const char16_t* text;
    };
    // In two cases the changed contact is the selected one, and in the other two it is another
    // contact.
    const Case cases[] = {
        {"another contact without a last name gets a number", u"Bo", u"Zed", PIMPR_MOBILE_TELEPHONE_NUMBER,
         u"4255550100"},
        {"the selected contact without a last name gets a number", u"Zed", u"Zed",
         PIMPR_MOBILE_TELEPHONE_NUMBER, u"4255550101"},
        {"another contact's last name moves it before the selection", u"Bo", u"Cy", PIMPR_LAST_NAME,
         u"Aaron"},
        {"the selected contact's last name moves it to the end", u"Bo", u"Bo", PIMPR_LAST_NAME, u"Young"},
    };
    // The contacts are added once for all cases, so each change stays in the database for later
    // cases: Cy is still "Aaron" when the last case renames Bo.
    Add(u"Al", u"Adams");
    Add(u"Bo", u"Brown");
    Add(u"Cy", u"Clark");
    Add(u"Zed", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pane is created for each case, so it loads the database as the earlier cases left
        // it.
        CContactListPane pane;
        Create(pane);
        Select(pane, c.selected);
        Change(pane, c.changed, c.prop, c.text);
        EXPECT_EQ(Selected(pane), c.selected);
    }
}

}  // namespace
