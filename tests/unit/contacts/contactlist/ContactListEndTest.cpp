// What ends the contact list, for every sort field: after the load and after each change another program
// makes (a contact added, one moved to another letter, the last one of a letter deleted), the last row
// is a contact, never a header, and every contact lies under the header of its own section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "contacts/contactlist/ContactListPane.h"
#include "contacts/contactlist/ContactSortKeys.h"
#include "unit/common/support/EmptyFolderTest.h"
#include "unit/common/support/TestContacts.h"
#include "unit/contacts/contactlist/PaneFixture.h"

namespace {

// The property that holds the sort field's value: first name, last name, e-mail, company.
const CEPROPID kSortProps[] = {PIMPR_FIRST_NAME, PIMPR_LAST_NAME, PIMPR_EMAIL1_ADDRESS, PIMPR_COMPANY_NAME};

class ContactListEndTest : public PaneFixture {
  protected:
    void SetUp() override {
        PaneFixture::SetUp();
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
    }
    void TearDown() override {
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
    }

    // A contact whose value in the sort field is the one given; its names fill the other parts.
    DWORD Add(int sortField, const char16_t* value) {
        std::vector<std::pair<CEPROPID, const char16_t*>> texts = {{kSortProps[sortField], value}};
        if (sortField != 0) {
            texts.push_back({PIMPR_FIRST_NAME, u"Kim"});
        }
        if (sortField != 1) {
            texts.push_back({PIMPR_LAST_NAME, u"Adams"});
        }
        return testdevice::AddTestContact(texts);
    }

    // The rows as "[header]" and the contacts' values in the sort field.
    static std::string Rows(CContactListPane& pane, int sortField) {
        std::string rows;
        for (int i = 0; i < pane.GetCount(); ++i) {
            const VekListItem* item = pane.GetItem(i);
            std::u16string text;
            if (item->type == VLIT_HEADER) {
                text = u"[" + std::u16string(item->text) + u"]";
            } else {
                const auto* summary = static_cast<const ContactSummary*>(item->data);
                const int positions[] = {CST_FIRSTNAME, CST_LASTNAME, CST_EMAIL1, CST_COMPANY};
                LPCWSTR value = summary->Text(positions[sortField]);
                text = value != nullptr ? value : u"-";
            }
            rows += std::string(text.begin(), text.end()) + " ";
        }
        return rows;
    }

    // The last row is a contact, and each contact's section header is the nearest header above it.
    static void ExpectWellEnded(CContactListPane& pane, int sortField, const char* after) {
        SCOPED_TRACE(after);
        const int last = pane.GetCount() - 1;
        ASSERT_GE(last, 0);
        EXPECT_EQ(pane.GetItem(last)->type, DWORD(VLIT_OWNERDRAW)) << Rows(pane, sortField);
        CVekString* strings = CVekString::Instance();
        LPCWSTR above = nullptr;
        for (int i = 0; i <= last; ++i) {
            const VekListItem* item = pane.GetItem(i);
            if (item->type == VLIT_HEADER) {
                above = item->text;
                continue;
            }
            WCHAR header[CContactSortKeys::kTextChars];
            CContactSortKeys::HeaderText(static_cast<const ContactSummary*>(item->data), sortField, header,
                                         CContactSortKeys::kTextChars);
            const LPCWSTR expected = header[0] != 0 ? header : kTrailingHeader;
            EXPECT_TRUE(above != nullptr && strings->CompareNoCase(above, expected) == 0)
                << "row " << i << " lies outside its section: " << Rows(pane, sortField);
        }
    }
};

// For each field, the values a contact takes: a section of one one-letter value, and letters that the
// changes empty; the company field's sections are whole names.
TEST_F(ContactListEndTest, TheLastRowIsAContactAfterTheLoadAndEachChangeForEverySortField) {
    for (int sortField = 0; sortField < 4; ++sortField) {
        SCOPED_TRACE("sort field " + std::to_string(sortField));
        TearDown();
        SetUp();
        m_options.sortBy = sortField;
        Add(sortField, u"Baker");
        const DWORD adams = Add(sortField, u"Adams");
        const DWORD y = Add(sortField, u"Y");
        {
            CContactListPane pane;
            Create(pane);
            ExpectWellEnded(pane, sortField, "the load, the last section a one-letter value");

            const DWORD zulu = Add(sortField, u"Zulu");
            pane.OnPimNotify(PIM_ITEM_CREATED_REMOTE, zulu, 0);
            ExpectWellEnded(pane, sortField, "a contact added under a new last letter");

            // The header that goes takes the selection nowhere.
            int index = -1;
            ASSERT_NE(pane.FindRowByOid(adams, &index), nullptr);
            pane.SetSelection(index, TRUE);
            testdevice::SetTestContactText(zulu, kSortProps[sortField], u"Carter");
            pane.OnPimNotify(PIM_ITEM_CHANGED_REMOTE, zulu, 0);
            ExpectWellEnded(pane, sortField, "the only contact of the last letter moved to another");
            ASSERT_NE(pane.SelectedContact(), nullptr);
            EXPECT_EQ(pane.SelectedContact()->m_oid, adams) << "the selection left its contact";

            testdevice::DeleteTestContact(y);
            pane.OnPimNotify(PIM_ITEM_DELETED_REMOTE, y, 0);
            ExpectWellEnded(pane, sortField, "the only contact of the last letter deleted");

            testdevice::SetTestContactText(zulu, kSortProps[sortField], nullptr);
            pane.OnPimNotify(PIM_ITEM_CHANGED_LOCAL, zulu, 0);
            ExpectWellEnded(pane, sortField, "a contact that lost its value in the sort field");

            testdevice::DeleteTestContact(zulu);
            pane.OnPimNotify(PIM_ITEM_DELETED_LOCAL, zulu, 0);
            ExpectWellEnded(pane, sortField, "the last contact without a value deleted");

            const DWORD none = Add(sortField, nullptr);
            pane.OnPimNotify(PIM_ITEM_CREATED_LOCAL, none, 0);
            ExpectWellEnded(pane, sortField, "a contact without a value added");
        }
        {
            // A reload, as after a change of the sort field in the options.
            CContactListPane pane;
            Create(pane);
            ExpectWellEnded(pane, sortField, "the load of the changed folder");
        }
    }
}

}  // namespace
