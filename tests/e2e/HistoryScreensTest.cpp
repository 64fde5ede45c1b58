// Peoplebook's screens of the history on a device with a contact, its calls and messages both ways: the
// conversation opened from the contact's details, the message and the call details opened from it, what
// their menus call and message (the journal names the number dialled and the messaging program's
// command line), the message marked read in the store, and the three screens at every display size.
// Shots go to $PEOPLEBOOK_SHOTS.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

constexpr const char* kMobile = "+447700900123";
constexpr const char* kHome = "4255550100";

class HistoryScreensTest : public e2e::DeviceTest {
  protected:
    virtual std::string Size() const { return "240x320"; }
    std::vector<std::string> InitArgs() const override { return {"--display", Size()}; }

    void Phone(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"phone"};
        all.insert(all.end(), args.begin(), args.end());
        const auto result = Handset(all);
        ASSERT_EQ(result.code, 0) << result.err;
    }

    // Ann Able with a landline and a mobile; newest first: a message from her, one to her, a call from
    // someone else, her call of 1 h 2 min 3 s, a call to her landline that was never answered.
    void SeedAnn() {
        Phone({"contact", "add", "first", "Ann", "last", "Able", "home", kHome, "mobile", kMobile, "company",
               "Tailspin Toys"});
        Phone({"calllog", "outgoing", kHome, "--ago", "7200", "--unanswered"});
        Phone({"calllog", "incoming", kMobile, "--ago", "3800", "--seconds", "3723"});
        Phone({"calllog", "incoming", "5550999", "--ago", "300"});
        Phone({"sms", kMobile, "On my way, see you at the \"usual\" place", "--sent", "--ago", "200"});
        Phone({"sms", kMobile, "Running late, start without me please, I will be there in twenty minutes",
               "--ago", "100"});
    }

    void Start(const std::string& page = "-c") {
        StartProgram("peoplebook", {page});
        ASSERT_TRUE(WaitFor([this] { return WindowShown("ClassContacts", "Kest Contacts"); }, 30000));
        // The tab bar holds the keys at start; a key across the strip gives them to the list.
        Handset({"key", Size() == "320x240" ? "right-arrow" : "down"});
    }

    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            Handset({"key", key});
        }
    }

    void OpenMenu() { ASSERT_TRUE(DeviceTest::OpenMenu("softright")) << "no menu"; }

    // Back from a greyed menu item: the menu closes, then the screen.
    void BackTo(int screens) {
        Handset({"key", "softleft"});
        ASSERT_TRUE(WaitMenuClosed()) << "the menu stayed";
        WaitCloseGuard();
        Handset({"key", "softleft"});
        ASSERT_TRUE(WaitFor([&] { return Screens() == screens; })) << "still " << Screens() << " screens";
    }

    // From the contact list: the details, then their menu's "Conversation history".
    void OpenConversation() {
        Handset({"key", "enter"});
        ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no details";
        WaitStill();
        OpenMenu();
        Keys({"down", "down", "down", "down", "enter"});
        ASSERT_TRUE(WaitFor([this] { return Screens() == 2; })) << "no conversation";
        WaitStill();
    }

    // The read flag in the store of the received message.
    int ReceivedFlags() {
        int flags = -1;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT flags FROM sms WHERE subject LIKE 'Running late%'", -1, &st,
                               nullptr);
            if (sqlite3_step(st) == SQLITE_ROW) {
                flags = sqlite3_column_int(st, 0);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return flags;
    }

    // The header's name line on a 240 x 320 contact screen, as text to compare.
    static std::string NameLine(const e2e::Image& image) {
        std::string pixels;
        for (uint32_t y = 23; y < 43; ++y) {
            for (uint32_t x = 66; x < 230; ++x) {
                pixels += std::to_string(image.Pixel(x, y)) + ",";
            }
        }
        return pixels;
    }

    // Bright pixels in the lowest quarter of the open menu: an enabled last item is drawn white, a greyed
    // one grey.
    int BrightPixelsInTheMenusLastItem() {
        const std::vector<e2e::ScreenRect> menus = WindowsOf(u"ClassMenu");
        if (menus.empty()) {
            return -1;
        }
        const e2e::ScreenRect& menu = menus.front();
        const e2e::Image shown = Screen();
        int bright = 0;
        for (int y = menu.y + menu.cy * 3 / 4; y < menu.y + menu.cy; ++y) {
            for (int x = menu.x; x < menu.x + menu.cx; ++x) {
                bright += shown.Near(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0xFFFFFF, 40);
            }
        }
        return bright;
    }

    // The numbers dialled (or tried) from an index on, up to a call placed from outside as a marker:
    // what the screens dialled before it.
    std::vector<std::string> DialledBeforeMarker(uint64_t from) {
        Phone({"dial", "5550000"});
        std::vector<std::string> dialled;
        WaitFor([&] {
            dialled.clear();
            for (const auto& line : ReadJournal(from)) {
                if (line.kind == "call" && line.text == "dial 5550000") {
                    return true;
                }
                // The phone refuses a number without digits, but journals the try.
                for (const std::string prefix : {"dial ", "refused "}) {
                    if (line.kind == "call" && line.text.rfind(prefix, 0) == 0) {
                        dialled.push_back(line.text.substr(prefix.size()));
                    }
                }
            }
            return false;
        });
        Handset({"hangup"});
        return dialled;
    }

    void KeepShot(const std::string& name) {
        const char* dir = std::getenv("PEOPLEBOOK_SHOTS");
        if (dir != nullptr) {
            std::filesystem::create_directories(dir);
            Shot(std::string(dir) + "/history-" + Size() + "-" + name + ".png");
        }
    }
};

TEST_F(HistoryScreensTest, TheMessageOpensReadAndItsReplyGoesToTheMobile) {
    SeedAnn();
    Start();
    OpenConversation();
    ASSERT_EQ(ReceivedFlags() & 1, 0);
    const std::string conversationName = NameLine(Screen());
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 3; })) << "no message";
    EXPECT_TRUE(WaitFor([this] { return (ReceivedFlags() & 1) == 1; })) << "not marked read in the store";
    WaitStill();
    // Her message is headed by her name, as the conversation is, not by her landline.
    EXPECT_EQ(NameLine(Screen()), conversationName);
    KeepShot("message");
    const uint64_t from = JournalEnd();
    OpenMenu();
    Handset({"key", "enter"});  // SMS Reply
    EXPECT_EQ(WaitLine(from, "launch", "tmail.exe "), "-service \"SMS\" -to \"+447700900123\"");
    EXPECT_TRUE(WaitFor([this] { return Screens() == 2; })) << "the message stayed after the reply";
}

TEST_F(HistoryScreensTest, TheConversationRepliesOnTheMobileAndCallsTheFirstNumber) {
    SeedAnn();
    Start();
    OpenConversation();
    // Newest first: her message, the message to her, her call, the call to her landline.
    uint64_t from = JournalEnd();
    OpenMenu();
    Handset({"key", "enter"});  // SMS Reply on her message
    EXPECT_EQ(WaitLine(from, "launch", "tmail.exe "), "-service \"SMS\" -to \"+447700900123\"")
        << "a landline before the mobile took the SMS";
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "the conversation stayed after the reply";
    WaitStill();
    OpenMenu();
    Keys({"down", "down", "down", "down", "enter"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 2; }));
    WaitStill();
    from = JournalEnd();
    OpenMenu();
    Keys({"down", "enter"});  // Call
    EXPECT_EQ(WaitLine(from, "call", "dial "), kHome);
    Handset({"hangup"});
}

TEST_F(HistoryScreensTest, HerCallsDetailsCallBackWithThePlus) {
    SeedAnn();
    Start();
    OpenConversation();
    Keys({"down", "down", "enter"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 3; })) << "no call details";
    WaitStill();
    KeepShot("call-details");
    const uint64_t from = JournalEnd();
    OpenMenu();
    Handset({"key", "enter"});  // Call (she is a contact: nothing to add)
    EXPECT_EQ(WaitLine(from, "call", "dial "), kMobile);
    EXPECT_TRUE(WaitFor([this] { return Screens() == 2; })) << "the details stayed after the call";
    Handset({"hangup"});
    // Back on the conversation, the call's row is still the one selected.
    WaitStill();
    Handset({"key", "enter"});
    EXPECT_TRUE(WaitFor([this] { return Screens() == 3; }));
    WaitStill();
    const uint64_t again = JournalEnd();
    OpenMenu();
    Handset({"key", "enter"});
    EXPECT_EQ(WaitLine(again, "call", "dial "), kMobile);
    Handset({"hangup"});
}

TEST_F(HistoryScreensTest, AWithheldCallHasNothingToCallBackFromItsDetailsOrItsConversation) {
    Phone({"calllog", "missed", "--withheld", "--ago", "60"});
    Start("-h");
    Handset({"key", "down"});
    const uint64_t from = JournalEnd();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no call details";
    WaitStill();
    KeepShot("withheld-details");
    OpenMenu();
    Handset({"key", "enter"});  // Call, greyed
    BackTo(0);
    // The history's menu for a call without a number: Compose SMS, Conversation history ...
    OpenMenu();
    Keys({"down", "enter"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no conversation";
    WaitStill();
    KeepShot("withheld-conversation");
    // SMS Reply, then Call, both greyed.
    OpenMenu();
    Handset({"key", "enter"});
    Keys({"down", "enter"});
    BackTo(0);
    EXPECT_EQ(DialledBeforeMarker(from), std::vector<std::string>{});
    for (const auto& line : ReadJournal(from)) {
        EXPECT_NE(line.kind, "launch") << line.text;
    }
}

TEST_F(HistoryScreensTest, AStrangersCallIsCalledBackWithThePlusAndOfferedToTheContacts) {
    Phone({"calllog", "incoming", "+442071234567", "--ago", "60", "--seconds", "3600"});
    Start("-h");
    Handset({"key", "down"});
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no call details";
    WaitStill();
    KeepShot("stranger-details");
    const uint64_t from = JournalEnd();
    OpenMenu();
    Keys({"down", "enter"});  // Add to contacts, Call
    EXPECT_EQ(WaitLine(from, "call", "dial "), "+442071234567");
    EXPECT_TRUE(WaitFor([this] { return Screens() == 0; })) << "the details stayed after the call";
    Handset({"hangup"});
}

TEST_F(HistoryScreensTest, ContactDetailsOpenFromTheHistorysScreensButNotOverTheDetailsBeneath) {
    SeedAnn();
    Start("-h");
    Keys({"down", "up"});
    // Her message is the newest row; the history's menu: SMS Reply, Call, Compose SMS, Conversation history.
    OpenMenu();
    Keys({"down", "down", "down", "enter"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no conversation";
    WaitStill();
    OpenMenu();
    const int enabled = BrightPixelsInTheMenusLastItem();
    KeepShot("conversation-menu");
    Keys({"down", "down", "enter"});  // Contact details
    ASSERT_TRUE(WaitFor([this] { return Screens() == 2; })) << "no contact details";
    WaitStill();
    const uint64_t from = JournalEnd();
    Handset({"key", "enter"});  // her first row: the mobile
    EXPECT_EQ(WaitLine(from, "call", "dial "), kMobile);
    EXPECT_TRUE(WaitFor([this] { return Screens() == 0; }))
        << "the call left the details and the conversation";
    Handset({"hangup"});

    // From the contact list the details lie beneath the conversation: they are not opened a second time.
    StartProgram("peoplebook", {"-c"});
    ASSERT_TRUE(WaitFor([this] { return Screen().Near(Size() == "240x320" ? 230 : 0, 1, 0xB4B4B4, 12); }));
    OpenConversation();
    OpenMenu();
    const int greyed = BrightPixelsInTheMenusLastItem();
    KeepShot("conversation-menu-over-details");
    EXPECT_GT(enabled, 2 * greyed) << "enabled " << enabled << ", greyed " << greyed;
    BackTo(1);
    // The details beneath still act on their own rows.
    const uint64_t again = JournalEnd();
    Handset({"key", "enter"});
    EXPECT_EQ(WaitLine(again, "call", "dial "), kMobile);
    Handset({"hangup"});
}

class HistoryScreensDisplayTest : public HistoryScreensTest,
                                  public ::testing::WithParamInterface<const char*> {
  protected:
    std::string Size() const override { return GetParam(); }

    // Near-white pixels (text, not the skin) in a rectangle of the screen.
    static int Text(const e2e::Image& shot, int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const uint32_t p = shot.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                count += (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
            }
        }
        return count;
    }

    // The parts of a contact screen where its layout puts them on this display: the name line and the
    // lines under it beside the picture, the rows (or the message) below the header, both soft keys.
    void ExpectContactScreen(const std::string& what) {
        SCOPED_TRACE(what + " at " + Size());
        const e2e::Image shot = Screen();
        const int width = static_cast<int>(shot.width), height = static_cast<int>(shot.height);
        ASSERT_EQ(Size(), std::to_string(width) + "x" + std::to_string(height));
        const int i = std::min(width, height) >= 480 ? 64 : 32, s = i / 2, margin = i > 44 ? 10 : 5;
        const int contentTop = i / 2 + margin + 1, contentBottom = height - i * 3 / 4 - 1;
        const int headerLeft = margin + s / 16, headerTop = contentTop + s / 16;
        const int headerRight = width - margin - s / 16;
        const int headerHeight = s / 4 * 2 + i * 3 / 2 + s / 4, headerBottom = headerTop + headerHeight;
        const int pad = (headerHeight - i * 3 / 2) / 2;
        const int nameLeft = headerLeft + pad + i * 3 / 2 + pad, nameBottom = headerTop + headerHeight / 3;
        const int listTop = headerBottom + s / 4;
        EXPECT_GT(Text(shot, nameLeft, headerTop, headerRight - s / 4, nameBottom), 20) << "no name line";
        EXPECT_GT(Text(shot, nameLeft, nameBottom, headerRight, headerBottom), 20)
            << "nothing under the name";
        EXPECT_EQ(Text(shot, headerLeft, headerBottom + 1, headerRight, listTop), 0) << "text in the gap";
        EXPECT_GT(Text(shot, headerLeft, listTop, headerRight, listTop + i), 20)
            << "no rows below the header";
        EXPECT_GT(Text(shot, 0, contentBottom + 2, width / 2, height), 10) << "no Back";
        EXPECT_GT(Text(shot, width / 2, contentBottom + 2, width, height), 10) << "no Menu";
    }
};

TEST_P(HistoryScreensDisplayTest, TheConversationTheMessageAndTheCallDetailsAtEverySize) {
    SeedAnn();
    Start();
    OpenConversation();
    KeepShot("conversation");
    ExpectContactScreen("conversation");
    for (const std::vector<std::string>& row :
         {std::vector<std::string>{"enter"}, std::vector<std::string>{"down", "down", "enter"}}) {
        Keys(row);
        ASSERT_TRUE(WaitFor([this] { return Screens() == 3; }));
        WaitStill();
        const std::string what = row.size() == 1 ? "message" : "call-details";
        KeepShot(what);
        ExpectContactScreen(what);
        Handset({"key", "softleft"});
        ASSERT_TRUE(WaitFor([this] { return Screens() == 2; }));
        WaitStill();
    }
}

// The screens of a contact stack over the call's details: whichever the user goes through, back on the
// call's details its rows are there again, as they were.
TEST_F(HistoryScreensTest, TheCallsDetailsShowTheirRowsAgainAfterTheScreensOpenedOverThem) {
    struct Path {
        const char* what;
        std::vector<std::string> open;  // from the contact's details
        bool fromMenu;
        std::string back;  // the key that leaves the screen opened from the details
    };
    const Path paths[] = {
        {"More Info", {"down", "down", "down", "enter"}, false, "softleft"},
        {"the ring-tone screen", {"down", "down", "enter"}, true, "softright"},
    };
    Phone({"contact", "add", "first", "Ann", "last", "Able", "home", kHome, "mobile", kMobile});
    Phone({"calllog", "incoming", kMobile, "--ago", "3800", "--seconds", "3723"});
    Start("-h");
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        Handset({"key", "enter"});
        ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no call details";
        WaitStill();
        const e2e::Image before = Screen();
        OpenMenu();
        Keys({"down", "enter"});  // Call, Contact details
        ASSERT_TRUE(WaitFor([this] { return Screens() == 2; })) << "no contact details";
        WaitStill();
        if (path.fromMenu) {
            OpenMenu();
        }
        Keys(path.open);
        ASSERT_TRUE(WaitFor([this] { return Screens() == 3; }));
        WaitStill();
        Handset({"key", path.back});
        ASSERT_TRUE(WaitFor([this] { return Screens() == 2; }));
        WaitStill();
        Handset({"key", "softleft"});
        ASSERT_TRUE(WaitFor([this] { return Screens() == 1; }));
        WaitStill();
        const e2e::Image after = Screen();
        KeepShot("call-details-again");
        int changed = 0;
        for (uint32_t y = 0; y < before.height; ++y) {
            for (uint32_t x = 0; x < before.width; ++x) {
                changed += after.Pixel(x, y) != before.Pixel(x, y);
            }
        }
        EXPECT_EQ(changed, 0) << "the call's details are not shown as they were";
        Handset({"key", "softleft"});
        ASSERT_TRUE(WaitFor([this] { return Screens() == 0; }));
        WaitStill();
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, HistoryScreensDisplayTest,
                         ::testing::Values("240x320", "480x640", "320x240"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "240x320"   ? "Portrait"
                                    : std::string(info.param) == "480x640" ? "HiRes"
                                                                           : "Landscape";
                         });

}  // namespace
