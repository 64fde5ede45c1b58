// The contact picker while it is open over a real contacts folder: a created, changed or deleted
// contact is followed in the list it shows, the selection stays on its contact, and the kept cache is
// dropped only when the screen closes, also when the age rule or a reset comes meanwhile.
#include <gtest/gtest.h>

#include <platform/Pim.h>

#include <map>
#include <string>
#include <vector>

#include "common/data/ContactSummary.h"
#include "common/data/VekPoom.h"
#include "common/ui/DlgSelectContact.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"
#include "unit/common/ui/PickerFolderFixture.h"

namespace {

// Each test starts with the keep-list mode on and five contacts named Kim, with their identifiers
// stored by last name.
class DlgSelectContactFollowTest : public PickerFolderFixture {
  protected:
    void SetUp() override {
        PickerFolderFixture::SetUp();
        CDlgSelectContact::SetKeepList(TRUE);
        for (const char16_t* last : {u"Adams", u"Baker", u"Clark", u"Young", u"Zane"}) {
            m_oids[last] = Add(u"Kim", last);
        }
    }
    void TearDown() override {
        // The keep-list mode is turned off before the base fixture empties the folder.
        CDlgSelectContact::SetKeepList(FALSE);
        PickerFolderFixture::TearDown();
    }

    // Shows "(none)" when the selection index names no row.
    static std::u16string Selected() {
        CVekKineticList* list = CDlgSelectContact::GetList();
        const VekListItem* item = list->GetItem(list->m_selection);
        return item != nullptr ? item->text : u"(none)";
    }
    // Every matching row is selected in turn. ASSERT_EQ then fails the test if no row had that
    // text.
    static void Select(const std::u16string& text) {
        CVekKineticList* list = CDlgSelectContact::GetList();
        for (int i = 0; i < list->GetCount(); ++i) {
            if (text == list->GetItem(i)->text) {
                list->SetSelection(i, TRUE);
            }
        }
        ASSERT_EQ(Selected(), text);
    }

    std::map<std::u16string, CEOID> m_oids;
};

TEST_F(DlgSelectContactFollowTest, AnOpenPickerFollowsEachChangeAndKeepsItsSelection) {
    struct Case {
        const char* what;
        const char16_t* selected;
        // Changes the folder; the notification the program then hears and for which contact.
        UINT (*change)(std::map<std::u16string, CEOID>& oids, CEOID* oid);
        std::vector<std::u16string> listed;
        const char16_t* selectedAfter;
    };
    const Case cases[] = {
        {"a contact created after the selection",
         u"Zane, Kim",
         [](std::map<std::u16string, CEOID>&, CEOID* oid) {
             *oid = Add(u"Yan", u"Zzz");
             // The change function returns the message, and the test passes it on itself after the
             // change, as the program would hear it.
             return UINT(PIM_ITEM_CREATED_REMOTE);
         },
         {u"Adams, Kim", u"Baker, Kim", u"Clark, Kim", u"Young, Kim", u"Zane, Kim", u"Zzz, Yan"},
         u"Zane, Kim"},
        {"a contact created before the selection",
         u"Clark, Kim",
         [](std::map<std::u16string, CEOID>&, CEOID* oid) {
             *oid = Add(u"Ann", u"Aab");
             return UINT(PIM_ITEM_CREATED_LOCAL);
         },
         {u"Aab, Ann", u"Adams, Kim", u"Baker, Kim", u"Clark, Kim", u"Young, Kim", u"Zane, Kim"},
         u"Clark, Kim"},
        {"the selected contact renamed to the top",
         u"Young, Kim",
         [](std::map<std::u16string, CEOID>& oids, CEOID* oid) {
             *oid = oids[u"Young"];
             testdevice::SetTestContactText(*oid, PIMPR_LAST_NAME, u"Able");
             return UINT(PIM_ITEM_CHANGED_REMOTE);
         },
         {u"Able, Kim", u"Adams, Kim", u"Baker, Kim", u"Clark, Kim", u"Zane, Kim"},
         u"Able, Kim"},
        {"another contact renamed across the selection",
         u"Clark, Kim",
         [](std::map<std::u16string, CEOID>& oids, CEOID* oid) {
             *oid = oids[u"Adams"];
             testdevice::SetTestContactText(*oid, PIMPR_LAST_NAME, u"Yates");
             return UINT(PIM_ITEM_CHANGED_LOCAL);
         },
         {u"Baker, Kim", u"Clark, Kim", u"Yates, Kim", u"Young, Kim", u"Zane, Kim"},
         u"Clark, Kim"},
        {"a contact that loses its names is no longer listed",
         u"Zane, Kim",
         [](std::map<std::u16string, CEOID>& oids, CEOID* oid) {
             *oid = oids[u"Baker"];
             // With both name fields cleared the contact has no name left, so it drops out of the
             // list.
             testdevice::SetTestContactText(*oid, PIMPR_LAST_NAME, nullptr);
             testdevice::SetTestContactText(*oid, PIMPR_FIRST_NAME, nullptr);
             return UINT(PIM_ITEM_CHANGED_REMOTE);
         },
         {u"Adams, Kim", u"Clark, Kim", u"Young, Kim", u"Zane, Kim"},
         u"Zane, Kim"},
        {"a contact deleted before the selection",
         u"Clark, Kim",
         [](std::map<std::u16string, CEOID>& oids, CEOID* oid) {
             *oid = oids[u"Baker"];
             testdevice::DeleteTestContact(*oid);
             return UINT(PIM_ITEM_DELETED_REMOTE);
         },
         {u"Adams, Kim", u"Clark, Kim", u"Young, Kim", u"Zane, Kim"},
         u"Clark, Kim"},
        {"the selected contact deleted: the next is selected",
         u"Young, Kim",
         [](std::map<std::u16string, CEOID>& oids, CEOID* oid) {
             *oid = oids[u"Young"];
             testdevice::DeleteTestContact(*oid);
             // Deleting the selected Young leaves the selection on the next row, Zane.
             return UINT(PIM_ITEM_DELETED_LOCAL);
         },
         {u"Adams, Kim", u"Baker, Kim", u"Clark, Kim", u"Zane, Kim"},
         u"Zane, Kim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder: the base fixture empties it, and SetUp adds the five
        // contacts again and overwrites their stored identifiers.
        TearDown();
        SetUp();
        CDlgSelectContact picker(nullptr, nullptr);
        // Opening the dialog with no window still fills the picker's list.
        picker.OnInitDialog(nullptr, 0, 0);
        Select(c.selected);
        CEOID oid = 0;
        const UINT message = c.change(m_oids, &oid);
        CDlgSelectContact::OnContactNotification(message, oid);
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(Selected(), c.selectedAfter);
    }
}

// Rows that come or go above the selection move the list with them: the selected row keeps its place on
// screen; and a list that shrinks is scrolled back within its end.
TEST_F(DlgSelectContactFollowTest, TheSelectedRowKeepsItsPlaceOnScreen) {
    // This adds 22 contacts, MidC to MidX. They sort between Clark and Young, so the list has 27
    // rows.
    for (char16_t letter = u'C'; letter <= u'X'; ++letter) {
        const std::u16string last = std::u16string(u"Mid") + letter;
        m_oids[last] = Add(u"Kim", last.c_str());
    }
    CDlgSelectContact picker(nullptr, nullptr);
    picker.OnInitDialog(nullptr, 0, 0);
    CVekKineticList* list = CDlgSelectContact::GetList();
    // The list is made eight rows tall, using the height of the first row.
    list->SetRect(0, 0, 200, list->GetItemHeight(0, list->GetItem(0)) * 8);
    Select(u"MidP, Kim");
    // Scrolls so that three row heights lie above the selected row, making it the fourth row on
    // screen.
    list->m_scrollOffset = list->GetItemTopByIndex(list->m_selection) - 3 * list->GetItem(0)->height;
    // Measures the selected row's top relative to the visible area.
    auto place = [&] { return list->GetItemTopByIndex(list->m_selection) - list->m_scrollOffset; };
    const int before = place();
    // Aaa sorts first, so this row comes above the selection and the scroll offset must grow by
    // one row.
    const CEOID first = Add(u"Ann", u"Aaa");
    CDlgSelectContact::OnContactNotification(PIM_ITEM_CREATED_REMOTE, first);
    EXPECT_EQ(place(), before) << "after a row came above it";
    testdevice::DeleteTestContact(m_oids[u"Adams"]);
    CDlgSelectContact::OnContactNotification(PIM_ITEM_DELETED_REMOTE, m_oids[u"Adams"]);
    EXPECT_EQ(place(), before) << "after a row above it went";
    EXPECT_EQ(Selected(), u"MidP, Kim");

    // Scrolled to the end, away from the selection: a row that goes leaves no gap below the last one.
    Select(u"Baker, Kim");
    // Scrolls to the end. Deleting Zane, the last row, lowers the maximum offset, and the offset
    // must follow it down.
    list->m_scrollOffset = list->GetMaxOffset();
    testdevice::DeleteTestContact(m_oids[u"Zane"]);
    CDlgSelectContact::OnContactNotification(PIM_ITEM_DELETED_REMOTE, m_oids[u"Zane"]);
    EXPECT_EQ(list->m_scrollOffset, list->GetMaxOffset());
}

// A favourites page's contacts stay out of the open picker when they change.
TEST_F(DlgSelectContactFollowTest, AnExcludedContactThatChangesStaysOut) {
    // Only the identifier of the excluded contact is set.
    ContactSummary excluded;
    excluded.m_oid = m_oids[u"Baker"];
    CVekVector exclusions;
    exclusions.Add(&excluded);
    CDlgSelectContact::SetExclusionReader(nullptr);
    CDlgSelectContact picker(nullptr, &exclusions);
    picker.OnInitDialog(nullptr, 0, 0);
    // The new last name still sorts among the listed contacts, so only the exclusion keeps it out.
    testdevice::SetTestContactText(excluded.m_oid, PIMPR_LAST_NAME, u"Bakerman");
    CDlgSelectContact::OnContactNotification(PIM_ITEM_CHANGED_REMOTE, excluded.m_oid);
    EXPECT_EQ(Listed(),
              (std::vector<std::u16string>{u"Adams, Kim", u"Clark, Kim", u"Young, Kim", u"Zane, Kim"}));
}

// The list an open picker shows is never emptied under it; the cache goes when it closes, and the next
// opening reads the folder again.
TEST_F(DlgSelectContactFollowTest, TheCacheIsDroppedWhenTheOpenPickerClosesNeverUnderIt) {
    struct Case {
        const char* what;
        void (*drop)();
    };
    const Case cases[] = {
        {"a contact notification",
         [] { CDlgSelectContact::OnContactNotification(PIM_ITEM_CHANGED_REMOTE, 1); }},
        {"the age rule",
         [] {
             // Passes a time twice the age limit past now, so the cache counts as older than the
             // limit.
             CDlgSelectContact::DropIfOlderThanLimit(GetTickCount() + 2 * CDlgSelectContact::kCacheAgeMs);
         }},
        {"a reset", [] { CDlgSelectContact::ResetCache(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a cache, so the opening below reads the folder.
        CDlgSelectContact::ResetCache();
        {
            CDlgSelectContact picker(nullptr, nullptr);
            picker.OnInitDialog(nullptr, 0, 0);
            // These are the five contacts from SetUp.
            ASSERT_EQ(CDlgSelectContact::GetList()->GetCount(), 5);
            c.drop();
            EXPECT_EQ(CDlgSelectContact::GetList()->GetCount(), 5) << "the open picker's list was emptied";
            // While the picker is open, the cache it fills is kept.
            EXPECT_NE(CDlgSelectContact::GetCachedCount(), 0);
        }
        // The picker was destroyed at the end of the block, and that is when the drop takes
        // effect.
        EXPECT_EQ(CDlgSelectContact::GetCachedCount(), 0) << "the cache outlived the picker";
        EXPECT_EQ(CDlgSelectContact::GetList()->GetCount(), 0);
        {
            // Without a drop the kept list serves the next opening.
            CDlgSelectContact picker(nullptr, nullptr);
            picker.OnInitDialog(nullptr, 0, 0);
        }
        // This opening had no drop while it was open, so on closing it leaves the five-row list in
        // the cache.
        EXPECT_EQ(CDlgSelectContact::GetCachedCount(), 5) << "a picker closed without a change kept no list";
    }
}

}  // namespace
