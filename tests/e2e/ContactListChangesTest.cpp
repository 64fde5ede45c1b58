// Peoplebook's contact list while contacts change under it: another program adding contacts as fast as it
// can, as a sync does, and a contact begun from the list's own menu and kept with Done or left with
// Cancel.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ContactListFixture.h"

namespace e2e {
namespace {

class ContactListChangesTest : public ContactListTest {
  protected:
    void TearDown() override {
        StopWriter();
        ContactListTest::TearDown();
    }

    // Another program adding contacts one after another as fast as it can: last names Aa0, Aa1, ... (the
    // first of the list), mobile numbers 770, 771, ...
    void StartWriter(int contacts) {
        const std::string loop =
            "i=0; while [ $i -lt " + std::to_string(contacts) + " ]; do \"" + BinDir() +
            "/handset\" --device \"" + Device() +
            "\" phone contact add first Sync last Aa$i mobile 77$i >/dev/null || exit 1; "
            "i=$((i+1)); done";
        m_writer = ::fork();
        if (m_writer == 0) {
            ::execl("/bin/sh", "sh", "-c", loop.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(m_writer, 0);
    }
    bool Writing() {
        int status = 0;
        if (m_writer <= 0 || ::waitpid(m_writer, &status, WNOHANG) == 0) {
            return m_writer > 0;
        }
        m_writer = -1;
        return false;
    }
    void WaitWriter() {
        int status = 0;
        if (m_writer > 0 && ::waitpid(m_writer, &status, 0) == m_writer) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a contact could not be added";
        }
        m_writer = -1;
    }
    void StopWriter() {
        if (m_writer > 0) {
            ::kill(m_writer, SIGTERM);
            int status = 0;
            ::waitpid(m_writer, &status, 0);
        }
        m_writer = -1;
    }

    std::string MainWindow() {
        for (const ListedWindow& w : ListWindows()) {
            if (w.title == "Kest Contacts") {
                char hwnd[24];
                std::snprintf(hwnd, sizeof hwnd, "0x%llx", static_cast<unsigned long long>(w.hwnd));
                return hwnd;
            }
        }
        return "";
    }

    // The rows of the screen above the tab bar (240x320): the list and its strip.
    static std::vector<uint8_t> ListRows(const Image& image) {
        const size_t row = static_cast<size_t>(image.width) * 3;
        const size_t rows = std::min<size_t>(image.height, 270);
        return std::vector<uint8_t>(image.rgb.begin(), image.rgb.begin() + static_cast<long>(rows * row));
    }

    // Whether the selection bar is on the screen (240x320): its left outline, a neutral grey, runs down
    // the column where rows have the background and headers their green.
    static bool SelectionBarShown(const Image& image) {
        int run = 0;
        int longest = 0;
        for (uint32_t y = 0; y < 270; ++y) {
            const uint32_t c = image.Pixel(14, y);
            const int r = int(c >> 16), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            const bool grey = std::abs(r - g) < 12 && std::abs(g - b) < 12 && r >= 0x78 && r <= 0xB8;
            run = grey ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest >= 20;
    }

    // A seeded device's list: the contacts under M, in the list's order.
    std::vector<Row> StartSeeded() {
        Seed();
        Start();
        return UnderLetter('M');
    }
    // The user's contact is selected and its row on the screen.
    void ExpectShownAndSelected(const Image& screen, const std::vector<std::string>& numbers) {
        EXPECT_TRUE(SelectionBarShown(screen)) << "the selection left the screen";
        ExpectSelected(numbers);
    }

    // The contact one of whose numbers this is.
    std::string OidWithNumber(const std::string& number) {
        std::string oid;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT oid FROM contact_props WHERE value = ?1", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, number.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                oid = std::to_string(sqlite3_column_int64(st, 0));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return oid;
    }

    // Text in the list's lowest rows, just above the tab bar (the screen's last eighth).
    static bool TextAtTheBottom(const Image& screen) {
        for (uint32_t y = screen.height * 7 / 8 - 14; y < screen.height * 7 / 8 - 4; ++y) {
            for (uint32_t x = 10; x < static_cast<uint32_t>(kPortrait.left) - 10; ++x) {
                const uint32_t p = screen.Pixel(x, y);
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 230) {
                    return true;
                }
            }
        }
        return false;
    }

    pid_t m_writer = -1;
};

// A sync into 5,000 contacts: while the writer runs, Peoplebook answers messages another program sends
// it, takes a key and paints the jump; once it has stopped, its contacts are listed in their places.
TEST_F(ContactListChangesTest, AContactSyncLeavesTheListAnsweringAndListsItsContacts) {
    Seed(5000);
    Start();
    const std::string window = MainWindow();
    ASSERT_NE(window, "");
    StartWriter(300);
    ASSERT_TRUE(WaitFor([this] { return ContactsWithMobile("771") == 1; })) << "the writer never wrote";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Handset({"send", window, "0"}).code, 0);
    }
    EXPECT_TRUE(Writing()) << "Peoplebook answered only once the writer had stopped";
    const Image before = Screen();
    Type("m");
    EXPECT_TRUE(WaitFor([&] { return ListRows(Screen()) != ListRows(before); })) << "the key was not painted";
    EXPECT_TRUE(Writing()) << "Peoplebook took the key only once the writer had stopped";

    WaitWriter();
    ASSERT_EQ(Contacts().size(), 5300u);
    // Aa0 is the first of A, Aa1 the next (then Aa10, ...): each in its place, once. The selection stayed
    // where the key put it, and a letter steps on from a selection under it: M first.
    Type("m");
    Type("a");
    EXPECT_EQ(SelectedNumber(), "770");
    Type("a");
    EXPECT_EQ(SelectedNumber(), "771");
}

// The user has the first M selected at the top of the list; another program adds a contact above it and
// then one just below it. The rows down to the user's contact stay as they were, and Enter opens it.
TEST_F(ContactListChangesTest, AnotherProgramsContactLeavesTheUsersSelectionWhereItIs) {
    const std::vector<Row> m = StartSeeded();
    ASSERT_FALSE(m.empty());
    Type("m");
    WaitStill();
    const Image place = Screen();

    AddContact("Zed", "Aaron", "5550125");
    // Told after the first: once it shows, the first has been heard.
    AddContact(m[0].first + "z", m[0].last, "5550126");
    ASSERT_TRUE(WaitFor([&] { return ListRows(Screen()) != ListRows(place); })) << "the list never changed";
    WaitStill();
    KeepShot("added-elsewhere");
    const Image after = Screen();
    // The selected row, two lines at the top of the list.
    const size_t selectedRow = static_cast<size_t>(after.width) * 3 * 36;
    EXPECT_TRUE(
        std::equal(place.rgb.begin(), place.rgb.begin() + static_cast<long>(selectedRow), after.rgb.begin()))
        << "the user's row moved";
    ExpectShownAndSelected(after, Alike(m, 0));
}

// A tap on M of the strip while a sync adds contacts at the top of the list: the list glides to M and
// stays on it, the first M selected on the screen, as the writer goes on and once it has stopped.
TEST_F(ContactListChangesTest, ALetterTappedDuringASyncStaysOnItsLetter) {
    const std::vector<Row> m = StartSeeded();
    ASSERT_FALSE(m.empty());
    StartWriter(60);
    ASSERT_TRUE(WaitFor([this] { return ContactsWithMobile("771") == 1; })) << "the writer never wrote";
    ASSERT_EQ(Handset({"tap", std::to_string(Display().x), std::to_string(LetterY('M'))}).code, 0);
    WaitWriter();
    WaitStill();
    KeepShot("letter-during-sync");
    ExpectShownAndSelected(Screen(), Alike(m, 0));
}

// Scrolled to the end of the list, the selected last contact is deleted by another program four times:
// the selection moves up to the new last one, and the list's end stays at the bottom of the screen.
TEST_F(ContactListChangesTest, DeletingTheLastContactsAtTheEndLeavesNoBlankBand) {
    ASSERT_FALSE(StartSeeded().empty());
    Type("z");
    // Far more than the rows after Z: the selection stops on the last.
    for (int i = 0; i < 80; ++i) {
        Handset({"key", "down"});
    }
    WaitStill();
    ASSERT_TRUE(TextAtTheBottom(Screen())) << "the list does not reach the bottom at its end";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string oid = OidWithNumber(SelectedNumber());
        ASSERT_NE(oid, "");
        const Image before = Screen();
        ASSERT_EQ(Handset({"phone", "contact", "delete", oid}).code, 0);
        ASSERT_TRUE(WaitFor([&] { return ListRows(Screen()) != ListRows(before); })) << "the row stayed";
        WaitStill();
        KeepShot("end-deleted-" + std::to_string(i));
        EXPECT_TRUE(TextAtTheBottom(Screen())) << "a blank band at the end of the list";
    }
}

// New contact from the menu: after Done the list shows the new contact, selected, wherever it sorts;
// after Cancel the list is where the user had it, on the contact that was selected.
TEST_F(ContactListChangesTest, ANewContactIsShownAfterDoneAndCancelKeepsTheUsersPlace) {
    const std::vector<Row> m = StartSeeded();
    ASSERT_FALSE(m.empty());
    Type("m");
    WaitStill();
    const Image place = Screen();

    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    Handset({"key", "enter"});  // New contact
    ASSERT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
    Handset({"key", "softright"});
    ASSERT_TRUE(WaitFor([this] { return Contacts().size() == 320u && MainVisible(); }));
    WaitStill();
    KeepShot("new-contact-cancelled");
    EXPECT_TRUE(ListRows(Screen()) == ListRows(place)) << "the list moved";
    ExpectSelected(Alike(m, 0));

    // Zzz sorts near the end of the list, far below M.
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    Handset({"key", "enter"});
    ASSERT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
    Type("Yan");
    Handset({"key", "down"});
    Type("Zzz");
    Handset({"key", "down"});
    Handset({"key", "down"});
    Type("5550199");
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitFor([this] { return ContactsWithMobile("5550199") == 1 && MainVisible(); }));
    WaitStill();
    KeepShot("new-contact-done");
    const Image done = Screen();
    EXPECT_TRUE(ListRows(done) != ListRows(place)) << "the list stayed where it was";
    ExpectShownAndSelected(done, {"5550199"});
}

}  // namespace
}  // namespace e2e
