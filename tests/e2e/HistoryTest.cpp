// Peoplebook's History page on a device whose call log and messages handset fills: calls and messages
// merged newest first within the options' filters, the missed-call count reset by a full load, rows that
// arrive while the page is shown (a message, one stamped before the newest row, an ended call, a call that
// ends after a later one, two messages of one time, a sent message at the minute tick), read marks set
// from elsewhere, what the menu does for a row, and a damaged message store: a wrong message count, a
// pim.db that is no database. Rows are read off
// the screen by their icon: an envelope or a handset, and the mark's colour. Each screen is also written
// to $PEOPLEBOOK_SHOTS when that is set.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

const char kContactsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Contacts";
const char kPhoneKey[] = "HKCU\\System\\State\\Vuzez";

// Where the history's rows lie on one display.
struct Layout {
    const char* name;
    const char* size;
    int listLeft, listTop;  // the list's top-left corner
    int icon;               // one icon cell (SM_CXSMICON)
    int rowHeight, selectedHeight;
    int menuFirstY;  // a point of the menu's first item
};
// clang-format off
const Layout kHiRes = {"HiRes480x640", "480x640", 12, 6, 32, 72, 104, 0};
const Layout kPortrait = {"Portrait240x320", "240x320", 6, 3, 16, 36, 52, 0};
const Layout kLandscape = {"Landscape320x240", "320x240", 58, 3, 16, 36, 52, 0};
// clang-format on

// The stored options: six int32 values; the history's three in the middle.
std::string Options(int sms, int calls, int range) {
    const int values[] = {1, 1, sms, calls, range, 0};
    std::string hex;
    for (int v : values) {
        for (int i = 0; i < 4; ++i) {
            static const char digits[] = "0123456789abcdef";
            const unsigned byte = (static_cast<unsigned>(v) >> (8 * i)) & 0xFF;
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
    }
    return hex;
}

class HistoryTest : public e2e::DeviceTest {
  protected:
    virtual const Layout& Display() const { return kHiRes; }
    std::vector<std::string> InitArgs() const override { return {"--display", Display().size}; }

    void Run(const std::vector<std::string>& args) {
        const e2e::HandsetResult r = Handset(args);
        ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
    }

    // Stops the program and waits for its window to go, so that the next start is a first one.
    void StopPeoplebook() {
        Run({"stop", "peoplebook"});
        ASSERT_TRUE(WaitFor([this] { return WindowsOf(u"ClassContacts").empty(); }));
    }

    void StartHistory(const std::vector<std::string>& args = {"-h"}) {
        StartProgram("peoplebook", args);
        ASSERT_NE(WaitWindow("ClassContacts", "Kest Contacts"), 0u);
    }

    // The top of a row of the list (row 0 selected, as after every load).
    int RowTop(int row) const {
        const Layout& d = Display();
        return d.listTop + (row == 0 ? 0 : d.selectedHeight + (row - 1) * d.rowHeight);
    }

    // A row's icon: 'r' received and 's' sent message, 'i' incoming, 'o' outgoing and 'm' missed call;
    // '-' where no icon is.
    char Kind(const e2e::Image& screen, int row) const {
        const Layout& d = Display();
        const int top = RowTop(row);
        int light = 0, red = 0, green = 0, blue = 0;
        for (int y = top; y < top + d.icon; ++y) {
            for (int x = d.listLeft; x < d.listLeft + d.icon; ++x) {
                const uint32_t p = screen.Pixel(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                light += r > 200 && g > 200 && b > 200 ? 1 : 0;
                red += r > 170 && g < 100 && b < 100 ? 1 : 0;
                green += g > 140 && r < g - 40 && b < g - 40 ? 1 : 0;
                blue += b > 140 && r < b - 40 ? 1 : 0;
            }
        }
        const int area = d.icon * d.icon;
        if (red > area / 50) {
            return 'm';
        }
        if (green <= area / 100 && blue <= area / 100) {
            return '-';
        }
        const bool envelope = light > area / 5;
        if (green > blue) {
            return envelope ? 'r' : 'i';
        }
        return envelope ? 's' : 'o';
    }
    std::string Kinds(const e2e::Image& screen, int rows) const {
        std::string kinds;
        for (int row = 0; row < rows; ++row) {
            kinds += Kind(screen, row);
        }
        return kinds;
    }
    std::string Kinds(int rows) { return Kinds(Screen(), rows); }

    // Whether the name line of a row is drawn in the unread colour (yellow).
    bool Unread(const e2e::Image& screen, int row) const {
        const Layout& d = Display();
        const int top = RowTop(row);
        int yellow = 0;
        for (int y = top; y < top + d.icon; ++y) {
            for (int x = d.listLeft + d.icon; x < d.listLeft + 6 * d.icon; ++x) {
                const uint32_t p = screen.Pixel(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                yellow += r > 200 && g > 200 && b < 80 ? 1 : 0;
            }
        }
        return yellow > d.icon / 2;
    }

    bool ShowsKinds(const std::string& kinds) {
        return WaitFor([&] { return Kinds(static_cast<int>(kinds.size())) == kinds; });
    }

    std::optional<uint32_t> MissedCount() { return RegGetDword(kPhoneKey, "Missed Call Count"); }

    void KeepShot(const std::string& what) {
        const char* dir = std::getenv("PEOPLEBOOK_SHOTS");
        if (dir == nullptr || *dir == 0) {
            return;
        }
        std::filesystem::create_directories(dir);
        Shot(std::string(dir) + "/history-" + Display().name + "-" + what + ".png");
    }
};

TEST_F(HistoryTest, CallsAndMessagesMergeNewestFirstAndAFullLoadResetsTheMissedCount) {
    Run({"calllog", "outgoing", "+14255550101", "--ago", "400"});
    Run({"sms", "+14255550102", "sent text", "--sent", "--ago", "300"});
    Run({"sms", "+14255550103", "received text", "--read", "--ago", "200"});
    Run({"calllog", "missed", "+14255550104", "--ago", "100"});
    Run({"calllog", "incoming", "+14255550105", "--ago", "50"});
    ASSERT_EQ(MissedCount(), 1u);
    StartHistory();
    EXPECT_TRUE(ShowsKinds("imrso-")) << Kinds(6);
    KeepShot("merged");
    EXPECT_TRUE(WaitFor([this] { return MissedCount() == 0u; })) << "the full load did not reset the count";
}

TEST_F(HistoryTest, TheOptionsFilterTheRowsAndOffCallsKeepTheMissedCount) {
    Run({"calllog", "outgoing", "+14255550101", "--ago", "400"});
    Run({"sms", "+14255550103", "received", "--ago", "300"});
    Run({"calllog", "missed", "+14255550104", "--ago", "200"});
    Run({"sms", "+14255550102", "in the outbox", "--outbox", "--ago", "100"});
    struct Case {
        int sms, calls;
        const char* kinds;
        uint32_t missedAfter;
    };
    const Case cases[] = {
        {3, 3, "m-", 0},   // messages off, missed calls only
        {1, 2, "ro-", 0},  // received messages and outgoing calls
        {2, 4, "s-", 1},   // sent messages only, calls off: the count stays
        {3, 4, "--", 1},   // nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds);
        ASSERT_TRUE(RegSetDword(kPhoneKey, "Missed Call Count", 1));
        Run({"reg", "set", kContactsKey, "ContactOptions", "--binary", Options(c.sms, c.calls, 0)});
        StartHistory();
        EXPECT_TRUE(ShowsKinds(c.kinds)) << Kinds(static_cast<int>(std::string(c.kinds).size()));
        EXPECT_TRUE(WaitFor([&] { return MissedCount() == c.missedAfter; })) << *MissedCount();
        StopPeoplebook();
    }
}

TEST_F(HistoryTest, SwitchingToThePageAloneLeavesTheMissedCount) {
    Run({"calllog", "missed", "+14255550104", "--ago", "100"});
    StartHistory({"-f"});
    ASSERT_TRUE(WaitFor([this] { return Kinds(1) != "m"; }));
    Run({"start", "peoplebook", "-h"});
    EXPECT_TRUE(ShowsKinds("m-"));
    EXPECT_EQ(MissedCount(), 1u);
}

TEST_F(HistoryTest, RowsArriveWhileThePageIsShown) {
    Run({"calllog", "incoming", "+14255550105", "--ago", "600"});
    StartHistory();
    ASSERT_TRUE(ShowsKinds("i-"));

    // A message: at the top, unread.
    Run({"sms", "+14255550103", "hello"});
    EXPECT_TRUE(ShowsKinds("ri-"));
    e2e::Image screen = Screen();
    EXPECT_TRUE(Unread(screen, 0));
    KeepShot("new-message");

    // A message stamped before the newest row: where its time puts it, unread too.
    Run({"sms", "+14255550104", "late", "--ago", "300"});
    EXPECT_TRUE(ShowsKinds("rri-")) << Kinds(4);
    EXPECT_TRUE(Unread(Screen(), 1));

    // A call that ends.
    Run({"call", "+14255550106"});
    Run({"answer"});
    Run({"hangup"});
    EXPECT_TRUE(ShowsKinds("irri-")) << Kinds(5);

    // Two messages of one time, in one notification.
    Run({"sms", "+14255550107", "twin", "--count", "2"});
    EXPECT_TRUE(ShowsKinds("rrirri-")) << Kinds(7);

    // A sent message shows at the next minute tick. Seven rows fill the page.
    Run({"sms", "+14255550108", "on its way", "--sent"});
    Run({"clock", "--offset", "61000"});
    EXPECT_TRUE(ShowsKinds("srrirri")) << Kinds(7);

    // Read elsewhere: the marks go.
    screen = Screen();
    for (int row : {1, 2, 4, 5}) {
        EXPECT_TRUE(Unread(screen, row)) << row;
    }
    Run({"sms-read"});
    EXPECT_TRUE(WaitFor([this] {
        const e2e::Image now = Screen();
        return !Unread(now, 1) && !Unread(now, 2) && !Unread(now, 4) && !Unread(now, 5);
    }));
    KeepShot("read-elsewhere");
}

// A call that comes during another and is missed shows at once; the first call, answered before it,
// ends later. Logged when it ends, it starts before the newest row and still shows, below the missed one.
TEST_F(HistoryTest, ACallThatEndsAfterALaterOneStillShows) {
    Run({"sms", "+14255550103", "before the calls", "--read", "--ago", "600"});
    StartHistory();
    ASSERT_TRUE(ShowsKinds("r-"));
    Run({"call", "+14255550106"});
    Run({"answer"});
    Run({"call", "+14255550107"});
    Run({"hangup", "+14255550107"});
    EXPECT_TRUE(ShowsKinds("mr-")) << Kinds(3);
    Run({"hangup", "+14255550106"});
    EXPECT_TRUE(ShowsKinds("mir-")) << Kinds(4);
    KeepShot("late-call");
    // The earlier call stands second: the menu of the row below the newest (Add to Contacts, Call ...)
    // calls its number. The first key gives the list the keys, the second moves down.
    Run({"key", "down"});
    Run({"key", "down"});
    const uint64_t from = JournalEnd();
    ASSERT_TRUE(OpenMenu("softright")) << "no menu";
    Run({"key", "down"});
    Run({"key", "enter"});
    EXPECT_EQ(WaitLine(from, "call", "dial "), "+14255550106");
}

TEST_F(HistoryTest, AWithheldCallerHasNothingToCallBack) {
    Run({"call", "--withheld"});
    Run({"hangup"});
    StartHistory();
    ASSERT_TRUE(ShowsKinds("m-"));
    // The menu's first item is Compose SMS: there is no Call item.
    const uint64_t before = JournalEnd();
    ASSERT_TRUE(OpenMenu("softright")) << "no menu";
    Run({"key", "enter"});
    EXPECT_TRUE(WaitJournalFrom(before, "launch", "tmail.exe -service \"SMS\" -to \"\""));
    for (const e2e::JournalLine& line : ReadJournal(before)) {
        EXPECT_EQ(line.text.find("dial"), std::string::npos) << line.text;
    }
}

TEST_F(HistoryTest, TheMenuCallsTheRowsNumber) {
    Run({"calllog", "incoming", "+14255550105", "--ago", "600", "--name", "Adams, Ann"});
    StartHistory();
    ASSERT_TRUE(ShowsKinds("i-"));
    const uint64_t from = JournalEnd();
    ASSERT_TRUE(OpenMenu("softright")) << "no menu";
    Run({"key", "enter"});
    EXPECT_TRUE(WaitJournalFrom(from, "call", "dial +14255550105"));
}

// "Add to Contacts" on a stranger's call opens the editor on a new contact that holds the number. What
// the user did not enter does not make a contact: Cancel, with or without typing, leaves none; Done
// keeps it.
TEST_F(HistoryTest, AddToContactsKeepsTheCallersContactOnlyWhenTheEditorIsDone) {
    const std::string number = "+14255550177";
    Run({"calllog", "incoming", number, "--ago", "600"});
    StartHistory();
    ASSERT_TRUE(ShowsKinds("i-"));
    struct Close {
        const char* what;
        std::vector<std::vector<std::string>> inputs;
        int kept;
    };
    const Close closes[] = {
        {"Cancel", {{"key", "softright"}}, 0},
        {"Back", {{"key", "back"}}, 0},
        {"typed, then Cancel", {{"type", "Zed"}, {"key", "softright"}}, 0},
        {"Done", {{"key", "softleft"}}, 1},
    };
    for (const Close& close : closes) {
        SCOPED_TRACE(close.what);
        ASSERT_TRUE(OpenMenu("softright")) << "no menu";
        Run({"key", "enter"});  // Add to Contacts
        ASSERT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
        ASSERT_EQ(ContactsWithMobile(number), 1) << "the editor opens a saved contact";
        for (const auto& input : close.inputs) {
            Run(input);
        }
        ASSERT_TRUE(WaitFor([this] { return WindowsOf(u"HandsetContactEditor").empty(); }));
        EXPECT_TRUE(WaitFor([&] { return ContactsWithMobile(number) == close.kept; }))
            << ContactsWithMobile(number) << " contacts hold the number";
        ASSERT_TRUE(WaitShown("ClassContacts", true));
    }
}

// A damaged store's folder count, as a program or a damaged file may leave it: Peoplebook shows its window
// and every message all the same, at start and when a message arrives.
struct DamagedCount {
    const char* name;
    const char* count;
};

void PrintTo(const DamagedCount& damage, std::ostream* out) {
    *out << damage.name;
}

class HistoryDamagedCountTest : public HistoryTest, public ::testing::WithParamInterface<DamagedCount> {
  protected:
    void DamageInboxCount() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((Device() + "/pim.db").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        const std::string sql =
            std::string("UPDATE sms_counts SET count = ") + GetParam().count + " WHERE folder = 0";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

TEST_P(HistoryDamagedCountTest, StartsWithEveryMessage) {
    Run({"sms", "+14255550103", "held", "--count", "5"});
    DamageInboxCount();
    StartHistory();
    EXPECT_TRUE(ShowsKinds("rrrrr-")) << Kinds(6);
}

TEST_P(HistoryDamagedCountTest, TakesAMessageThatArrivesAfterTheDamage) {
    Run({"sms", "+14255550103", "held", "--count", "5"});
    StartHistory();
    ASSERT_TRUE(ShowsKinds("rrrrr-")) << Kinds(6);
    DamageInboxCount();
    Run({"sms", "+14255550104", "after the damage"});
    EXPECT_TRUE(ShowsKinds("rrrrrr-")) << Kinds(7);
}

INSTANTIATE_TEST_SUITE_P(Counts, HistoryDamagedCountTest,
                         ::testing::Values(DamagedCount{"MinusOne", "-1"}, DamagedCount{"MinusFive", "-5"},
                                           DamagedCount{"TwoTo31", "2147483648"},
                                           DamagedCount{"TwoTo63", "9223372036854775808"},
                                           DamagedCount{"BelowTheRows", "2"}, DamagedCount{"Zero", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pim.db that is no database: where an empty history says "no entries", it also says why.
TEST_F(HistoryTest, ADamagedStoreIsNamedWhereTheRowsWouldBe) {
    const Layout& d = Display();
    // The light pixels of the text below the top of the list, over the first three lines.
    auto text = [&](const e2e::Image& screen) {
        int light = 0;
        for (uint32_t y = d.listTop; y < static_cast<uint32_t>(d.listTop + 3 * d.icon); ++y) {
            for (uint32_t x = 0; x < screen.width; ++x) {
                light += screen.Near(x, y, 0xFFFFFF, 40) ? 1 : 0;
            }
        }
        return light;
    };
    StartHistory();
    int noEntries = 0;
    ASSERT_TRUE(WaitFor([&] { return (noEntries = text(Screen())) > 10; })) << "no \"no entries\"";
    StopPeoplebook();
    Run({"server", "stop"});
    for (const char* file : {"pim.db-wal", "pim.db-shm"}) {
        std::filesystem::remove(Device() + "/" + file);
    }
    std::ofstream(Device() + "/pim.db", std::ios::binary | std::ios::trunc) << std::string(4096, 'Z');
    Run({"server", "start"});
    StartHistory();
    EXPECT_TRUE(WaitFor([&] { return text(Screen()) > 3 * noEntries; })) << "only \"no entries\"";
    KeepShot("damaged-store");
}

// The page at each display, with rows and empty.
class HistoryDisplayTest : public HistoryTest, public ::testing::WithParamInterface<const Layout*> {
  protected:
    const Layout& Display() const override { return *GetParam(); }
};

TEST_P(HistoryDisplayTest, ShowsItsRowsAndNoEntriesWhenEmpty) {
    StartHistory();
    // "no entries" in the list's text colour at the top of the list.
    EXPECT_TRUE(WaitFor([this] {
        const e2e::Image screen = Screen();
        int light = 0;
        for (uint32_t y = Display().listTop; y < static_cast<uint32_t>(Display().listTop + Display().icon);
             ++y) {
            for (uint32_t x = 0; x < screen.width; ++x) {
                light += screen.Near(x, y, 0xFFFFFF, 40) ? 1 : 0;
            }
        }
        return light > 10;
    })) << "no \"no entries\"";
    KeepShot("empty");
    StopPeoplebook();
    Run({"calllog", "outgoing", "+14255550101", "--ago", "400", "--name", "Adams, Ann", "--name-type", "m"});
    Run({"sms", "+14255550102", "Sent a rather long message that does not fit one line of the row", "--sent",
         "--ago", "300"});
    Run({"calllog", "missed", "--withheld", "--ago", "200"});
    Run({"sms", "+14255550103",
         "A received message that the selected row shows over two lines of text, "
         "cut short with dots when it is longer than they hold"});
    StartHistory();
    EXPECT_TRUE(ShowsKinds("rmso")) << Kinds(4);
    KeepShot("rows");
}

INSTANTIATE_TEST_SUITE_P(Displays, HistoryDisplayTest, ::testing::Values(&kHiRes, &kPortrait, &kLandscape),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
