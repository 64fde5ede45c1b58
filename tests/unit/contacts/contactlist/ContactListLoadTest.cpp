// The contact list while other programs change the folder under its reading: whatever is added, changed
// or deleted between two reads, each contact is listed once, and none is missing once the notifications
// of those changes have come.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "contacts/app/ContactsWindow.h"
#include "contacts/contactlist/ContactListPane.h"
#include "platform/Platform.h"
#include "unit/common/support/ContactReadHook.h"
#include "unit/common/support/TestContacts.h"
#include "unit/contacts/contactlist/PaneFixture.h"

namespace {

struct Notice {
    UINT message;
    DWORD oid;
};

class ContactListLoadTest : public PaneFixture {
  protected:
    void TearDown() override {
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
    }

    // Able, Baker, Cole, Dunn and Eddy, in this order.
    void Seed() {
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
        m_oids.clear();
        for (const char16_t* last : {u"Able", u"Baker", u"Cole", u"Dunn", u"Eddy"}) {
            Add(last);
        }
    }
    DWORD Add(const char16_t* last) {
        const DWORD oid = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Kim"}, {PIMPR_LAST_NAME, last}});
        m_oids[last] = oid;
        return oid;
    }

    // The last names of the rows, in the list's order.
    static std::vector<std::u16string> Rows(CContactListPane& pane) {
        std::vector<std::u16string> rows;
        for (int i = 0; i < pane.GetCount(); ++i) {
            const VekListItem* item = pane.GetItem(i);
            if (item->type == VLIT_OWNERDRAW) {
                const auto* summary = static_cast<const ContactSummary*>(item->data);
                rows.push_back(summary->LastName() != nullptr ? summary->LastName() : u"");
            }
        }
        return rows;
    }
    // The last names of the folder's contacts, in the list's (last-name) order.
    static std::vector<std::u16string> Folder() {
        std::vector<std::u16string> names;
        CVekPoom* poom = CVekPoom::GetInstance();
        for (int i = 1; i <= poom->GetCount(); ++i) {
            IContact* contact = poom->GetItem(i);
            BSTR last = nullptr;
            contact->GetText(PIMPR_LAST_NAME, &last);
            names.push_back(last != nullptr ? last : u"");
            SysFreeString(last);
            contact->Release();
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A contact another program adds as a sync does (AaAa, AaAb, ...: before those listed, so that every
    // one moves the others' indices), with the notice it is heard by.
    Notice Synced() {
        m_synced.push_back(u"Aa" + std::u16string(1, char16_t(u'A' + m_synced.size() / 26)) +
                           std::u16string(1, char16_t(u'a' + m_synced.size() % 26)));
        return {PIM_ITEM_CREATED_REMOTE, Add(m_synced.back().c_str())};
    }
    // A window the pane sets its timers on, as the main window is.
    static HWND MakeWindow() {
        static bool registered = false;
        if (!registered) {
            WNDCLASSW cls = {};
            cls.lpfnWndProc = DefWindowProcW;
            cls.lpszClassName = u"ContactListLoadTest";
            RegisterClassW(&cls);
            registered = true;
        }
        return CreateWindowExW(0, u"ContactListLoadTest", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    }

    std::map<std::u16string, DWORD> m_oids;
    std::deque<std::u16string> m_synced;
};

// Another program's change, made before the list's n-th read; the notices it leads to.
struct Change {
    int beforeRead;
    std::function<void(std::vector<Notice>*)> make;
};

struct LoadCase {
    const char* what;
    std::vector<Change> changes;
};

TEST_F(ContactListLoadTest, ChangesBetweenTheReadsLeaveEachContactListedOnce) {
    const auto add = [this](const char16_t* last) {
        return [this, last](std::vector<Notice>* notices) {
            notices->push_back({PIM_ITEM_CREATED_REMOTE, Add(last)});
        };
    };
    const auto remove = [this](const char16_t* last) {
        return [this, last](std::vector<Notice>* notices) {
            testdevice::DeleteTestContact(m_oids[last]);
            notices->push_back({PIM_ITEM_DELETED_REMOTE, m_oids[last]});
        };
    };
    const auto rename = [this](const char16_t* last, const char16_t* now) {
        return [this, last, now](std::vector<Notice>* notices) {
            testdevice::SetTestContactText(m_oids[last], PIMPR_LAST_NAME, now);
            notices->push_back({PIM_ITEM_CHANGED_REMOTE, m_oids[last]});
        };
    };
    const std::vector<LoadCase> cases = {
        {"a contact added before those read", {{2, add(u"Aaaa")}}},
        {"a contact added after those read", {{3, add(u"Zed")}}},
        {"a contact read is deleted", {{3, remove(u"Able")}}},
        {"a contact not yet read is deleted", {{2, remove(u"Dunn")}}},
        {"a contact read moves to the end", {{3, rename(u"Able", u"Zulu")}}},
        {"a contact not yet read moves to the start", {{2, rename(u"Eddy", u"Aaron")}}},
        {"one added and another deleted", {{2, add(u"Aaaa")}, {4, remove(u"Able")}}},
        {"added, then deleted while the list still reads", {{2, add(u"Aaaa")}, {5, remove(u"Aaaa")}}},
    };
    // The first load, and the reload a change of the sort field makes.
    for (const bool reload : {false, true}) {
        for (const LoadCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reload ? ", reloading" : ""));
            Seed();
            m_options.sortBy = 1;
            std::vector<Notice> notices;
            CContactListPane pane;
            {
                bool armed = !reload;
                testdevice::ContactReadHook hook([&](int read) {
                    for (const Change& change : c.changes) {
                        if (armed && change.beforeRead == read) {
                            change.make(&notices);
                        }
                    }
                });
                Create(pane);
                if (reload) {
                    armed = true;
                    hook.CountFromHere();
                    m_options.sortBy = 0;  // first names, all alike: then the last names still
                    pane.Reload();
                }
            }
            std::vector<std::u16string> rows = Rows(pane);
            EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end()) << "a contact listed twice";
            for (const Notice& notice : notices) {
                pane.OnPimNotify(notice.message, notice.oid, 0);
            }
            rows = Rows(pane);
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(rows, Folder());
            CVekPoom::Destroy();
        }
    }
}

TEST_F(ContactListLoadTest, NotificationsOfContactsTheListHoldsOrLacksLeaveEachListedOnce) {
    Seed();
    CContactListPane pane;
    Create(pane);
    // Told of a contact the reading found already.
    const ContactSummary* selected = pane.SelectedContact();
    ASSERT_NE(selected, nullptr);
    const DWORD first = selected->m_oid;
    pane.OnPimNotify(PIM_ITEM_CREATED_REMOTE, m_oids[u"Cole"], 0);
    selected = pane.SelectedContact();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->m_oid, first) << "another program's contact took the selection";
    EXPECT_EQ(Rows(pane), (std::vector<std::u16string>{u"Able", u"Baker", u"Cole", u"Dunn", u"Eddy"}));

    // A contact the list lacks, and the change of it is the first it hears.
    const DWORD fay = Add(u"Fay");
    testdevice::SetTestContactText(fay, PIMPR_FIRST_NAME, u"Lee");
    pane.OnPimNotify(PIM_ITEM_CHANGED_REMOTE, fay, 0);
    EXPECT_EQ(Rows(pane),
              (std::vector<std::u16string>{u"Able", u"Baker", u"Cole", u"Dunn", u"Eddy", u"Fay"}));
    selected = pane.SelectedContact();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->m_oid, first) << "the selection stays where it was";

    // A deletion of one it lacks lists the one the list missed besides.
    Add(u"Gill");
    const DWORD gone = Add(u"Hale");
    testdevice::DeleteTestContact(gone);
    pane.OnPimNotify(PIM_ITEM_DELETED_REMOTE, gone, 0);
    EXPECT_EQ(Rows(pane),
              (std::vector<std::u16string>{u"Able", u"Baker", u"Cole", u"Dunn", u"Eddy", u"Fay", u"Gill"}));
    // And the created notice of the one it found that way adds no second row.
    pane.OnPimNotify(PIM_ITEM_CREATED_REMOTE, m_oids[u"Gill"], 0);
    EXPECT_EQ(Rows(pane).size(), 7u);
}

// A sync adds a contact before every read the loading makes: the list holds the folder as its count found
// it, each contact once, after one reading of the identifiers and one read of each contact.
TEST_F(ContactListLoadTest, AFolderThatChangesBeforeEveryReadIsListedAsItsCountFoundIt) {
    Seed();
    std::vector<Notice> notices;
    int reads = 0;
    CContactListPane pane;
    {
        // A reading that lasts as long as the writes would never end: this writer stops after 40.
        testdevice::ContactReadHook hook([&](int read) {
            reads = read;
            if (read <= 40) {
                notices.push_back(Synced());
            }
        });
        Create(pane);
    }
    EXPECT_EQ(Rows(pane), (std::vector<std::u16string>{u"Able", u"Baker", u"Cole", u"Dunn", u"Eddy"}));
    EXPECT_LE(reads, 2 * 5) << "the reading went on as long as the folder changed";
    for (const Notice& notice : notices) {
        pane.OnPimNotify(notice.message, notice.oid, 0);
    }
    std::vector<std::u16string> rows = Rows(pane);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end())) << "a created contact is put in its place";
    EXPECT_EQ(rows, Folder());
}

// Notices keep coming while the list loads and after: each is followed by the read of its one contact,
// and the contacts no notice told of are listed once the burst has stopped, not at each notice.
TEST_F(ContactListLoadTest, NoticesThatKeepComingAreFollowedAndTheMissingListedOnceTheyStop) {
    Seed();
    const HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    std::deque<Notice> queued;
    int reads = 0;
    bool writing = true;
    CContactListPane pane;
    testdevice::ContactReadHook hook([&](int) {
        ++reads;
        if (writing && m_synced.size() < 200) {
            queued.push_back(Synced());
        }
    });
    pane.Create(window, nullptr, &m_back, &m_paneBuffer, nullptr, &m_options, nullptr);
    // One the writer added whose notice never came.
    const Notice lost = Synced();

    reads = 0;
    int delivered = 0;
    for (; delivered < 40 && !queued.empty(); ++delivered) {
        const Notice notice = queued.front();
        queued.pop_front();
        pane.OnPimNotify(notice.message, notice.oid, 0);
    }
    EXPECT_EQ(delivered, 40) << "the writer stopped";
    EXPECT_LE(reads, delivered) << "a notice walked the folder";
    writing = false;
    while (!queued.empty()) {
        pane.OnPimNotify(queued.front().message, queued.front().oid, 0);
        queued.pop_front();
    }
    int index = -1;
    EXPECT_EQ(pane.FindRowByOid(lost.oid, &index), nullptr)
        << "looked for the missing before the burst ended";

    pane.OnTimer(kTimerListMissingContacts, 0);
    std::vector<std::u16string> rows = Rows(pane);
    EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end()) << "a contact listed twice";
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_EQ(rows, Folder());
    EXPECT_NE(pane.FindRowByOid(lost.oid, &index), nullptr);
    DestroyWindow(window);
}

// The list's look for missing contacts comes as a timer of the main window, which hands it to the list
// whatever page is shown: a contact a reading missed is listed while the user is on another page.
TEST_F(ContactListLoadTest, TheMainWindowHandsTheListItsTimerOnEveryPage) {
    for (int page : {0, 1, 2}) {
        SCOPED_TRACE(page);
        Seed();
        CContactsWindow window(page);
        CContactListPane& pane = window.GetContactsPane();
        Create(pane);
        const DWORD missed = Add(u"Fay");
        window.OnTimer(nullptr, kTimerListMissingContacts, 0);
        int index = -1;
        EXPECT_NE(pane.FindRowByOid(missed, &index), nullptr) << "the missed contact is not listed";
        EXPECT_EQ(Rows(pane), Folder());
        CVekPoom::Destroy();
    }
}

// Another program deletes contacts under the user's selection: a contact deleted elsewhere in the list
// leaves the selection on its contact; the selected one deleted gives way to a neighbour.
TEST_F(ContactListLoadTest, ADeletionElsewhereLeavesTheSelectionOnItsContact) {
    Seed();
    CContactListPane pane;
    Create(pane);
    int dunn = -1;
    ASSERT_NE(pane.FindRowByOid(m_oids[u"Dunn"], &dunn), nullptr);
    ASSERT_EQ(pane.SetSelection(dunn, TRUE), S_OK);
    for (const char16_t* gone : {u"Baker", u"Eddy", u"Able"}) {
        SCOPED_TRACE(std::string(gone, gone + std::char_traits<char16_t>::length(gone)));
        testdevice::DeleteTestContact(m_oids[gone]);
        pane.OnPimNotify(PIM_ITEM_DELETED_REMOTE, m_oids[gone], 0);
        const ContactSummary* selected = pane.SelectedContact();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->m_oid, m_oids[u"Dunn"]);
    }
    testdevice::DeleteTestContact(m_oids[u"Dunn"]);
    pane.OnPimNotify(PIM_ITEM_DELETED_REMOTE, m_oids[u"Dunn"], 0);
    const ContactSummary* selected = pane.SelectedContact();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->m_oid, m_oids[u"Cole"]) << "the one contact left";
    EXPECT_EQ(Rows(pane), (std::vector<std::u16string>{u"Cole"}));
}

}  // namespace
