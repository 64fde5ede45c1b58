// The user's place in the contact list while other programs change contacts: the selection stays on the
// user's contact, the rows on the screen stay where they are (rows above the view move the offset), a
// letter's glide ends on its letter, and the list never shows a blank band past its end. A change is put
// in its place by every key the list sorts by, and a sync costs comparisons by the contacts it brings,
// not by those listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "contacts/contactlist/ContactListPane.h"
#include "contacts/contactlist/ContactSortKeys.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"
#include "unit/contacts/contactlist/PaneFixture.h"

// The tests' link puts this in front of CVekString::CompareNoCase (see tests/CMakeLists.txt).
namespace {
unsigned long g_textComparisons = 0;
}  // namespace
extern "C" int __real__ZNK10CVekString13CompareNoCaseEPKDsS1_(const void* self, LPCWSTR a, LPCWSTR b);
extern "C" int __wrap__ZNK10CVekString13CompareNoCaseEPKDsS1_(const void* self, LPCWSTR a, LPCWSTR b) {
    ++g_textComparisons;
    return __real__ZNK10CVekString13CompareNoCaseEPKDsS1_(self, a, b);
}

namespace {

using Props = std::vector<std::pair<CEPROPID, const char16_t*>>;

class ContactListViewTest : public PaneFixture {
  public:
    void TearDown() override {
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
    }

    // Three contacts a letter, A0 A1 A2 B0 ... Z2, first name Kim.
    void SeedAlphabet() {
        for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
            for (char16_t i = u'0'; i < u'3'; ++i) {
                Add(std::u16string{letter, i});
            }
        }
    }
    DWORD Add(const std::u16string& last, const char16_t* first = u"Kim") {
        const DWORD oid =
            testdevice::AddTestContact({{PIMPR_FIRST_NAME, first}, {PIMPR_LAST_NAME, last.c_str()}});
        m_oids[last] = oid;
        return oid;
    }
    // The pane on the folder, laid out as on a 480x640 screen.
    void Open(CContactListPane& pane) {
        Create(pane);
        pane.CVekKineticList::SetRect(6, 3, 400, 554);
    }
    // Another program's change, and the notice it is heard by.
    void AddedElsewhere(CContactListPane& pane, const std::u16string& last) {
        pane.OnPimNotify(PIM_ITEM_CREATED_REMOTE, Add(last), 0);
    }
    void DeletedElsewhere(CContactListPane& pane, const std::u16string& last) {
        testdevice::DeleteTestContact(m_oids[last]);
        pane.OnPimNotify(PIM_ITEM_DELETED_REMOTE, m_oids[last], 0);
    }
    void RenamedElsewhere(CContactListPane& pane, const std::u16string& last, CEPROPID prop,
                          const char16_t* now) {
        testdevice::SetTestContactText(m_oids[last], prop, now);
        pane.OnPimNotify(PIM_ITEM_CHANGED_REMOTE, m_oids[last], 0);
    }

    static int RowOf(CContactListPane& pane, DWORD oid) {
        int index = -1;
        return pane.FindRowByOid(oid, &index) != nullptr ? index : -1;
    }
    // Where a contact's row is on the screen: its top in the list area.
    static int ScreenY(CContactListPane& pane, DWORD oid) {
        const int row = RowOf(pane, oid);
        return row < 0 ? -9999 : pane.GetItemTopByIndex(row) - pane.m_scrollOffset;
    }
    static DWORD SelectedOid(CContactListPane& pane) {
        const ContactSummary* selected = pane.SelectedContact();
        return selected != nullptr ? selected->m_oid : 0;
    }
    static std::u16string LastNameAt(CContactListPane& pane, int index) {
        const VekListItem* item = pane.GetItem(index);
        const auto* summary = item != nullptr ? static_cast<const ContactSummary*>(item->data) : nullptr;
        return summary != nullptr && summary->LastName() != nullptr ? summary->LastName() : u"";
    }
    static bool InOrder(CContactListPane& pane, int sortField) {
        CContactSortKeys::SetSortField(sortField);
        for (int i = 1; i < pane.GetCount(); ++i) {
            void* a = pane.GetItem(i - 1);
            void* b = pane.GetItem(i);
            if (CContactSortKeys::CompareItems(&a, &b) > 0) {
                return false;
            }
        }
        return true;
    }
    static void GlideToItsEnd(CContactListPane& pane) {
        for (int tick = 0; tick < 10000 && pane.m_scrollState == CVekKineticList::kAnimating; ++tick) {
            pane.OnTimer(IDT_LIST_SCROLL, 0);
        }
    }

    std::map<std::u16string, DWORD> m_oids;
};

struct ElsewhereCase {
    const char* what;
    std::function<void(ContactListViewTest*, CContactListPane&)> change;
};

// The user has M1 selected in the middle of the screen; another program changes contacts above, in and
// below the view. The selection stays on M1, and M1 and the row over it stay where they were.
TEST_F(ContactListViewTest, AnotherProgramsChangesLeaveTheSelectionAndTheRowsOnTheScreenInPlace) {
    const std::vector<ElsewhereCase> cases = {
        {"a contact added above the view", [](auto* t, auto& p) { t->AddedElsewhere(p, u"Aa"); }},
        {"a contact added below the view", [](auto* t, auto& p) { t->AddedElsewhere(p, u"Zz"); }},
        {"a contact added in the view, below the selection",
         [](auto* t, auto& p) { t->AddedElsewhere(p, u"M2a"); }},
        {"a contact with a section of its own above the view",
         [](auto* t, auto& p) { t->AddedElsewhere(p, u"1st"); }},
        {"a sync of forty above the view",
         [](auto* t, auto& p) {
             for (int i = 0; i < 40; ++i) {
                 t->AddedElsewhere(p, u"Ab" + std::u16string(1, char16_t(u'A' + i)));
             }
         }},
        {"a contact deleted above the view", [](auto* t, auto& p) { t->DeletedElsewhere(p, u"B1"); }},
        {"the contact the view's top cuts through deleted",
         [](auto* t, auto& p) { t->DeletedElsewhere(p, LastNameAt(p, p.HitTest(0))); }},
        {"a contact deleted below the view", [](auto* t, auto& p) { t->DeletedElsewhere(p, u"Y0"); }},
        {"a contact above renamed to below",
         [](auto* t, auto& p) { t->RenamedElsewhere(p, u"C0", PIMPR_LAST_NAME, u"Zulu"); }},
        {"a contact below renamed to above",
         [](auto* t, auto& p) { t->RenamedElsewhere(p, u"X2", PIMPR_LAST_NAME, u"Aardvark"); }},
    };
    for (const ElsewhereCase& c : cases) {
        SCOPED_TRACE(c.what);
        testdevice::RemoveAllTestContacts();
        CVekPoom::Destroy();
        SeedAlphabet();
        CContactListPane pane;
        Open(pane);
        const DWORD m1 = m_oids[u"M1"];
        ASSERT_EQ(pane.SetSelection(RowOf(pane, m1), TRUE), S_OK);
        // The view's top cuts through a contact's row.
        pane.ScrollTo(pane.GetItemTopByIndex(RowOf(pane, m1)) - 200, TRUE);
        while (LastNameAt(pane, pane.HitTest(0)).empty() || pane.HitTest(0) != pane.HitTest(4)) {
            pane.ScrollTo(pane.m_scrollOffset + 4, TRUE);
        }
        const int m1Y = ScreenY(pane, m1);
        const DWORD above = m_oids[u"M0"];
        const int aboveY = ScreenY(pane, above);
        ASSERT_GT(aboveY, 0);

        c.change(this, pane);
        EXPECT_EQ(SelectedOid(pane), m1) << "the selection left the user's contact";
        EXPECT_EQ(ScreenY(pane, m1), m1Y) << "the selected row moved on the screen";
        EXPECT_EQ(ScreenY(pane, above), aboveY) << "the row over it moved on the screen";
        EXPECT_TRUE(InOrder(pane, 1));
        CVekPoom::Destroy();
    }
}

// A tap on M of the strip glides to M; a sync adds contacts above while it goes, and the glide ends on M,
// which stays at the top of the screen as the sync goes on.
TEST_F(ContactListViewTest, ALettersGlideEndsOnItsLetterWhileASyncAddsAbove) {
    SeedAlphabet();
    CContactListPane pane;
    Open(pane);
    const DWORD m0 = m_oids[u"M0"];
    ASSERT_EQ(pane.JumpToLetter(u'M'), 1);
    ASSERT_EQ(pane.m_scrollState, CVekKineticList::kAnimating);
    for (int i = 0; i < 30; ++i) {
        AddedElsewhere(pane, u"Ab" + std::u16string(1, char16_t(u'A' + i)));
        for (int tick = 0; tick < 2; ++tick) {
            pane.OnTimer(IDT_LIST_SCROLL, 0);
        }
    }
    GlideToItsEnd(pane);
    EXPECT_EQ(SelectedOid(pane), m0);
    EXPECT_EQ(ScreenY(pane, m0), 0) << "the glide ended off its letter";
    for (int i = 0; i < 10; ++i) {
        AddedElsewhere(pane, u"Ac" + std::u16string(1, char16_t(u'A' + i)));
    }
    EXPECT_EQ(SelectedOid(pane), m0);
    EXPECT_EQ(ScreenY(pane, m0), 0) << "the rows drifted after the glide";
}

// Scrolled to the end, the selected last contact is deleted again and again: the selection moves up and
// the list's end stays at the bottom of the screen.
TEST_F(ContactListViewTest, DeletingTheLastContactsAtTheEndLeavesNoBlankBand) {
    SeedAlphabet();
    CContactListPane pane;
    Open(pane);
    for (const char16_t* last : {u"Z2", u"Z1", u"Z0", u"Y2"}) {
        SCOPED_TRACE(std::string(last, last + 2));
        ASSERT_EQ(pane.SetSelection(RowOf(pane, m_oids[last]), TRUE), S_OK);
        pane.ScrollTo(pane.GetMaxOffset(), TRUE);
        DeletedElsewhere(pane, last);
        GlideToItsEnd(pane);
        ASSERT_NE(pane.SelectedContact(), nullptr);
        EXPECT_EQ(pane.GetTotalHeight() - pane.m_scrollOffset, pane.GetListHeight()) << "a blank band";
        EXPECT_LE(pane.m_scrollOffset, pane.GetMaxOffset());
    }
    EXPECT_EQ(SelectedOid(pane), m_oids[u"Y1"]);
}

struct SecondKeyCase {
    int sortField;
    Props shared;      // what the three contacts have alike: the sort field's value
    CEPROPID renamed;  // the second key, renamed on the first of them
};

// Three contacts alike in the sort field, told apart by the next key; another program renames the first's
// next key to sort last: its row moves after the other two.
TEST_F(ContactListViewTest, AChangeOfASecondKeyPutsTheRowInItsPlace) {
    const std::vector<SecondKeyCase> cases = {
        {0, {{PIMPR_FIRST_NAME, u"Betty"}}, PIMPR_LAST_NAME},
        {1, {{PIMPR_LAST_NAME, u"Andersen"}}, PIMPR_FIRST_NAME},
        {2, {{PIMPR_EMAIL1_ADDRESS, u"desk@example.com"}}, PIMPR_LAST_NAME},
        {3, {{PIMPR_COMPANY_NAME, u"Acme"}}, PIMPR_LAST_NAME},
    };
    for (const SecondKeyCase& c : cases) {
        SCOPED_TRACE(c.sortField);
        testdevice::RemoveAllTestContacts();
        CVekPoom::Destroy();
        std::vector<DWORD> oids;
        for (const char16_t* name : {u"Ann", u"Carl", u"Dora"}) {
            Props props = c.shared;
            // The other name, where it is not the renamed key, is the same for all.
            props.push_back({c.renamed, name});
            if (c.renamed != PIMPR_FIRST_NAME && c.shared[0].first != PIMPR_FIRST_NAME) {
                props.push_back({PIMPR_FIRST_NAME, u"Kim"});
            }
            oids.push_back(testdevice::AddTestContact(props));
        }
        m_options.sortBy = c.sortField;
        CContactListPane pane;
        Open(pane);
        ASSERT_LT(RowOf(pane, oids[0]), RowOf(pane, oids[1]));
        testdevice::SetTestContactText(oids[0], c.renamed, u"Zyx");
        pane.OnPimNotify(PIM_ITEM_CHANGED_REMOTE, oids[0], 0);
        EXPECT_GT(RowOf(pane, oids[0]), RowOf(pane, oids[2])) << "the row kept its old place";
        EXPECT_TRUE(InOrder(pane, c.sortField));
        CVekPoom::Destroy();
    }
}

// A sync of k contacts into n listed: each is put in its place by a search, not by sorting the n again.
TEST_F(ContactListViewTest, ASyncComparesRowsByTheContactsItBrings) {
    constexpr int kListed = 400;
    constexpr int kSynced = 40;
    for (int i = 0; i < kListed; ++i) {
        Add(std::u16string{char16_t(u'B' + i % 24), char16_t(u'a' + i / 24 % 26), char16_t(u'a' + i % 26)});
    }
    CContactListPane pane;
    Open(pane);
    g_textComparisons = 0;
    for (int i = 0; i < kSynced; ++i) {
        AddedElsewhere(pane, u"Aa" + std::u16string{char16_t(u'a' + i / 26), char16_t(u'a' + i % 26)});
    }
    // Three key parts for each step of a search through the list.
    const double bound = 3.0 * kSynced * std::ceil(std::log2(double(pane.GetCount()))) * 2;
    EXPECT_LE(double(g_textComparisons), bound) << "rows compared during the sync";
    EXPECT_TRUE(InOrder(pane, 1));
}

// Loading contacts of as many sections as contacts (every contact its own company): the headers are found
// without comparing each contact's header with every header listed.
TEST_F(ContactListViewTest, LoadingComparesTextsByTheSortAlone) {
    constexpr int kContacts = 1000;
    for (int i = 0; i < kContacts; ++i) {
        const std::u16string company =
            u"Firm " + std::u16string{char16_t(u'a' + i / 676 % 26), char16_t(u'a' + i / 26 % 26),
                                      char16_t(u'a' + i % 26)};
        testdevice::AddTestContact({{PIMPR_LAST_NAME, u"Kay"}, {PIMPR_COMPANY_NAME, company.c_str()}});
    }
    m_options.sortBy = 3;
    g_textComparisons = 0;
    CContactListPane pane;
    Open(pane);
    const double items = 2.0 * kContacts;
    // The sort's comparisons of three key parts, and no more than as many again.
    const double bound = 2 * 3.0 * items * std::ceil(std::log2(items));
    EXPECT_LE(double(g_textComparisons), bound) << "texts compared while loading";
    EXPECT_EQ(pane.GetCount(), 2 * kContacts);
}

}  // namespace
