// Callwarden's post-call window on a seeded device: what it shows after each kind of call, its status bar,
// its auto-hide, and its actions (SMS replies, call back, add to contacts, More Info, the block slider).
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

const char kSettingsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel";
const unsigned kMobileProperty = 0x3A1C001F;
const char kForeign[] = "+44 20 7946 0000";

// Places on the 240x320 screen.
const int kMoreInfoX = 190, kMoreInfoY = 89;
const int kFirstRowY = 147, kSecondRowY = 175;
const int kTrackY = 272, kTrackLeft = 8, kTrackRight = 232;
// A pull past the track's end stops at the screen's last column, where the pen stops.
const int kPastTheTrack = 239;
const int kIgnoreX = 212, kIgnoreY = 296;

// Splits a command line as the started program does.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size())
            break;
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || line[i] != ' ')) {
            size_t slashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++slashes;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                arg.append(slashes / 2, '\\');
                if (slashes % 2)
                    arg += '"';
                else
                    quoted = !quoted;
                ++i;
            } else {
                arg.append(slashes, '\\');
                if (i < line.size() && (quoted || line[i] != ' '))
                    arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

class PostCallTest : public e2e::DeviceTest {
  protected:
    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed"}).code, 0);
    }
    void StartCallwarden() { ASSERT_NE(StartCallwardenReady(), 0u); }

    std::map<std::string, std::vector<std::string>> Windows() {
        std::map<std::string, std::vector<std::string>> byClass;
        std::istringstream lines(Handset({"windows"}).out);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream columns(line);
            for (std::string field; std::getline(columns, field, '\t');)
                fields.push_back(field);
            if (fields.size() >= 7 && !byClass.count(fields[2]))
                byClass[fields[2]] = fields;
        }
        return byClass;
    }
    bool WaitPostCall(bool shown, int timeoutMs = 5000) {
        return WaitShown("ClassPostCall", shown, timeoutMs);
    }

    // The mobile number of the first seeded contact (in file-as order), optionally rewritten first.
    std::string ContactMobile(const std::string& replacement = "") {
        sqlite3* db = nullptr;
        std::string number;
        if (sqlite3_open((Device() + "/pim.db").c_str(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            return number;
        }
        sqlite3_stmt* st = nullptr;
        const char* sql =
            "SELECT c.oid, p.value FROM contacts c JOIN contact_props p ON p.oid = c.oid AND p.prop = ? "
            "ORDER BY c.file_as LIMIT 1";
        int64_t oid = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, kMobileProperty);
            if (sqlite3_step(st) == SQLITE_ROW) {
                oid = sqlite3_column_int64(st, 0);
                number = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            }
        }
        sqlite3_finalize(st);
        if (!replacement.empty() &&
            sqlite3_prepare_v2(db, "UPDATE contact_props SET value = ? WHERE oid = ? AND prop = ?", -1, &st,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, replacement.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, oid);
            sqlite3_bind_int64(st, 3, kMobileProperty);
            if (sqlite3_step(st) == SQLITE_DONE)
                number = replacement;
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return number;
    }
    const e2e::JournalLine* Last(const std::vector<e2e::JournalLine>& journal, const std::string& kind) {
        const e2e::JournalLine* found = nullptr;
        for (const e2e::JournalLine& j : journal)
            if (j.kind == kind)
                found = &j;
        return found;
    }

    // A missed call from a number, ended by the caller.
    void MissedCall(const std::string& number) {
        ASSERT_EQ(Handset({"call", number}).code, 0);
        ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
        ASSERT_EQ(Handset({"hangup"}).code, 0);
        ASSERT_TRUE(WaitPostCall(true));
    }
    void AnsweredCall(const std::string& number) {
        ASSERT_EQ(Handset({"call", number}).code, 0);
        ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
        ASSERT_EQ(Handset({"answer"}).code, 0);
        ASSERT_TRUE(WaitJournal("phone", "connected"));
        ASSERT_EQ(Handset({"hangup"}).code, 0);
        ASSERT_TRUE(WaitPostCall(true));
    }
    void Tap(int x, int y) { ASSERT_EQ(Handset({"tap", std::to_string(x), std::to_string(y)}).code, 0); }
    void Slide(int fromX, int toX) {
        std::string y = std::to_string(kTrackY);
        ASSERT_EQ(Handset({"drag", std::to_string(fromX), y, std::to_string(toX), y}).code, 0);
    }
    std::string BlockFile() {
        std::ifstream in(Device() + "/windows/kest_blocklist.dat", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string text;
        for (size_t i = 4; i + 1 < bytes.size() && i < 516 && bytes[i] != 0; i += 2)
            text += bytes[i];
        return text;
    }

    // Whether any pixel of a rectangle is near white.
    static bool HasWhite(const e2e::Image& image, int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (image.Near(x, y, 0xFFFFFF, 40))
                    return true;
        return false;
    }
    static bool SameArea(const e2e::Image& a, const e2e::Image& b, int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (a.Pixel(x, y) != b.Pixel(x, y))
                    return false;
        return true;
    }
};

TEST_F(PostCallTest, AfterEachKindOfCallTheWindowShowsFullScreenOnTopWithItsDuration) {
    StartCallwarden();
    std::string contact = ContactMobile();
    struct Kind {
        const char* what;
        bool duration;
    };
    for (Kind kind :
         {Kind{"answered", true}, Kind{"missed", false}, Kind{"rejected", false}, Kind{"outgoing", true}}) {
        std::string what = kind.what;
        const uint64_t from = JournalEnd();
        if (what == "answered") {
            AnsweredCall(contact);
        } else if (what == "missed") {
            MissedCall(contact);
        } else if (what == "rejected") {
            ASSERT_EQ(Handset({"call", contact}).code, 0);
            ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
            ASSERT_TRUE(WaitFor([&] { return Screen().width == 240; }, 2000));
            Tap(kIgnoreX, kIgnoreY);
            ASSERT_TRUE(WaitJournalFrom(from, "phone", "rejected"));
            ASSERT_TRUE(WaitPostCall(true));
        } else {
            ASSERT_EQ(Handset({"dial", contact}).code, 0);
            ASSERT_TRUE(WaitJournalFrom(from, "call", "dial"));
            ASSERT_EQ(Handset({"answer"}).code, 0);
            ASSERT_TRUE(WaitJournalFrom(from, "phone", "connected"));
            ASSERT_EQ(Handset({"hangup"}).code, 0);
            ASSERT_TRUE(WaitPostCall(true)) << what;
        }
        auto windows = Windows();
        ASSERT_TRUE(windows.count("ClassPostCall"));
        EXPECT_EQ(windows["ClassPostCall"][3], "PostCall");
        EXPECT_EQ(windows["ClassPostCall"][5], "1") << "topmost";
        EXPECT_EQ(windows["ClassPostCall"][6], "0,0 240x320");
        e2e::Image screen;
        // The caller's name stands beside the picture; the duration only after a connected call.
        EXPECT_TRUE(WaitFor(
            [&] {
                screen = Screen();
                return HasWhite(screen, 64, 43, 232, 59);
            },
            3000))
            << what;
        EXPECT_EQ(HasWhite(screen, 196, 18, 232, 32), kind.duration) << what;
        Shot(Device() + "/postcall-" + what + ".png");
        Tap(60, 310);  // Quit
        ASSERT_TRUE(WaitPostCall(false)) << what;
    }
}

TEST_F(PostCallTest, TheStatusBarFollowsThePhoneWhileShownAndTwentySecondsWithoutInputHideIt) {
    ASSERT_EQ(Handset({"battery", "100"}).code, 0);
    ASSERT_EQ(Handset({"signal", "100"}).code, 0);
    StartCallwarden();
    MissedCall(kForeign);
    e2e::Image before;
    ASSERT_TRUE(WaitFor([&] { return HasWhite(before = Screen(), 64, 43, 232, 59); }, 3000));

    ASSERT_EQ(Handset({"operator", "Zed Mobile Long Name"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return !SameArea(Screen(), before, 60, 0, 180, 13); }, 3000)) << "operator";
    ASSERT_EQ(Handset({"battery", "5"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return !SameArea(Screen(), before, 200, 0, 227, 13); }, 3000)) << "battery";
    ASSERT_EQ(Handset({"signal", "0"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return !SameArea(Screen(), before, 13, 0, 40, 13); }, 3000)) << "signal";

    // A tap restarts the 20 s; the window hides 20 s after it, in real time.
    Tap(120, 230);
    EXPECT_FALSE(WaitPostCall(false, 17000));
    EXPECT_TRUE(WaitPostCall(false, 8000));
}

TEST_F(PostCallTest, AnSmsReplyStartsTheMessagingProgramWithEachTextOneArgument) {
    // A stored mobile number with quotation marks and blanks that could otherwise add options.
    std::string mobile = ContactMobile();
    std::string tricky = mobile + " \"x\" -evil \\\"";
    ASSERT_EQ(ContactMobile(tricky), tricky);
    StartCallwarden();
    MissedCall(mobile);
    ASSERT_TRUE(OpenMenuBy({"tap", "120", std::to_string(kFirstRowY)})) << "no \"SMS Response\" menu";
    Tap(120, 204);  // the first reply
    ASSERT_TRUE(WaitJournal("launch", "tmail.exe"));
    std::vector<e2e::JournalLine> journal = ReadJournal();
    const e2e::JournalLine* launch = Last(journal, "launch");
    ASSERT_NE(launch, nullptr);
    std::vector<std::string> args = SplitCommandLine(launch->text);
    ASSERT_EQ(args.size(), 7u) << launch->text;
    EXPECT_EQ(args[0], "tmail.exe");
    EXPECT_EQ(args[1], "-service");
    EXPECT_EQ(args[2], "SMS");
    EXPECT_EQ(args[3], "-to");
    EXPECT_EQ(args[4], tricky);
    EXPECT_EQ(args[5], "-body");
    EXPECT_EQ(args[6], "I'm busy, I'll call you back.");
    EXPECT_TRUE(WaitPostCall(false)) << "it makes way for the message form";
}

TEST_F(PostCallTest, CallBackKeepsThePlusAndAddToContactsCreatesTheContact) {
    StartCallwarden();
    AnsweredCall(kForeign);
    Tap(120, kSecondRowY);  // "Call Back"
    EXPECT_TRUE(WaitJournal("call", "dial +442079460000"));
    EXPECT_TRUE(WaitPostCall(false));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "incomplete"));

    MissedCall(kForeign);
    Tap(120, kFirstRowY);  // "Add to Contacts"
    EXPECT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
    EXPECT_TRUE(WaitPostCall(false));
    EXPECT_TRUE(WaitFor([&] { return ContactsWithMobile(kForeign) == 1; })) << ContactsWithMobile(kForeign);
}

TEST_F(PostCallTest, MoreInfoOpensTheDetailsAboveTheWindowAndBackReturnsToIt) {
    StartCallwarden();
    AnsweredCall(kForeign);
    Tap(kMoreInfoX, kMoreInfoY);
    ASSERT_TRUE(WaitShown("#32770", true));
    EXPECT_EQ(Windows()["#32770"][5], "1") << "above the topmost post-call window";
    e2e::Image details;
    EXPECT_TRUE(WaitFor([&] { return HasWhite(details = Screen(), 8, 110, 60, 125); }, 3000)) << "Type:";
    Shot(Device() + "/postcall-details.png");
    Tap(60, 310);  // Back
    EXPECT_TRUE(WaitShown("#32770", false));
    EXPECT_TRUE(WaitPostCall(true));
}

TEST_F(PostCallTest, TheSliderBlocksAndUnblocksTheCallerAndTheNextCallIsRejected) {
    StartCallwarden();
    MissedCall(kForeign);
    auto counter = [&] { return RegGetDword(kSettingsKey, "Blocklistchanged").value_or(0); };
    uint32_t start = counter();

    Slide(kTrackLeft + 10, kPastTheTrack);
    EXPECT_TRUE(WaitFor([&] { return BlockFile() == kForeign; }));
    EXPECT_TRUE(WaitFor([&] { return counter() == start + 1; }));
    Slide(kTrackRight - 10, 0);
    EXPECT_TRUE(WaitFor([&] { return BlockFile().empty(); }));
    EXPECT_TRUE(WaitFor([&] { return counter() == start + 2; }));
    Slide(kTrackLeft + 10, kPastTheTrack);
    EXPECT_TRUE(WaitFor([&] { return BlockFile() == kForeign; }));

    Tap(60, 310);
    ASSERT_TRUE(WaitPostCall(false));
    const uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"call", kForeign}).code, 0);
    EXPECT_TRUE(WaitJournalFrom(from, "phone", "rejected"));
    EXPECT_TRUE(InJournal(from, "key", "end down"));
    EXPECT_FALSE(WaitPostCall(true, 1000));
}

// Ringrules started after the slider blocked a caller reads the file the post-call window wrote.
TEST_F(PostCallTest, ACallerTheSliderBlockedIsListedByRingrulesStartedAfterwards) {
    StartCallwarden();
    MissedCall(kForeign);
    Slide(kTrackLeft + 10, kPastTheTrack);
    ASSERT_TRUE(WaitFor([&] { return BlockFile() == kForeign; }));
    Tap(60, 310);
    ASSERT_TRUE(WaitPostCall(false));

    StartProgram("ringrules");
    ASSERT_NE(WaitWindow("CallClass", "Call Options"), 0u);
    // The start of a row's text at the list's left edge (content from y 22, rows 24 high), where the
    // centred "No entries found" does not reach.
    auto rowText = [&](int row) { return HasWhite(Screen(), 7, 22 + 24 * row + 2, 40, 22 + 24 * row + 22); };
    // The light upper half of the grey "+ New" button.
    auto blockListShown = [&] {
        const uint32_t rgb = Screen().Pixel(9, 270);
        return (rgb >> 16) > 130 && ((rgb >> 8) & 0xFF) > 130;
    };
    // Its main screen shows with the first row selected (green), then '3' opens the block list.
    ASSERT_TRUE(WaitFor([&] {
        const uint32_t rgb = Screen().Pixel(48, 48);
        return ((rgb >> 8) & 0xFF) > (rgb >> 16) + 25;
    }));
    ASSERT_EQ(Handset({"key", "3"}).code, 0);
    ASSERT_TRUE(WaitFor(blockListShown)) << "the block list did not open";
    EXPECT_TRUE(WaitFor([&] { return rowText(0); })) << "the blocked caller is not listed";
    EXPECT_FALSE(rowText(1));
    Shot(Device() + "/postcall-ringrules-block-list.png");
}

TEST_F(PostCallTest, AContactWithoutPersonalNamesIsBlockedUnderTheNameTheCallShowed) {
    std::string mobile = ContactMobile();  // the first seeded contact is a company
    StartCallwarden();
    MissedCall(mobile);
    Slide(kTrackLeft + 10, kPastTheTrack);
    EXPECT_TRUE(WaitFor([&] { return !BlockFile().empty(); })) << "blocked";
    Tap(60, 310);
    ASSERT_TRUE(WaitPostCall(false));
    const uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"call", mobile}).code, 0);
    EXPECT_TRUE(WaitJournalFrom(from, "phone", "rejected"));
}

TEST_F(PostCallTest, WithThePostCallScreenSwitchedOffNothingShowsAfterACall) {
    ASSERT_TRUE(RegSetDword(kSettingsKey, "GeneralOptions", 0xD));
    StartCallwarden();
    ASSERT_EQ(Handset({"call", kForeign}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "connected"));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "ended"));
    EXPECT_FALSE(WaitPostCall(true, 1500));
    ASSERT_EQ(Handset({"call", kForeign}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "incoming"));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_FALSE(WaitPostCall(true, 1500));
}

struct Display {
    const char* size;
    const char* rect;
};

class PostCallDisplayTest : public PostCallTest, public ::testing::WithParamInterface<Display> {
  protected:
    std::vector<std::string> InitArgs() const override { return {"--display", GetParam().size}; }
};

TEST_P(PostCallDisplayTest, TheWindowFillsTheScreenWithItsStatusBarAndButtons) {
    StartCallwarden();
    MissedCall(kForeign);
    EXPECT_EQ(Windows()["ClassPostCall"][6], GetParam().rect);
    e2e::Image screen;
    ASSERT_TRUE(
        WaitFor([&] { return (screen = Screen()).width > 0 && HasWhite(screen, 0, 0, 60, 40); }, 3000));
    EXPECT_TRUE(screen.Near(screen.width / 2, 1, 0x000000, 24) ||
                screen.Near(screen.width / 2 + 40, 1, 0, 24))
        << "the status bar is black";
    std::filesystem::path out =
        std::filesystem::path(Device()) / (std::string("postcall-") + GetParam().size + ".png");
    EXPECT_TRUE(Shot(out.string()));
}

INSTANTIATE_TEST_SUITE_P(Displays, PostCallDisplayTest,
                         ::testing::Values(Display{"240x320", "0,0 240x320"},
                                           Display{"480x640", "0,0 480x640"},
                                           Display{"320x240", "0,0 320x240"}),
                         [](const ::testing::TestParamInfo<Display>& info) {
                             return std::string(info.param.size).substr(0, 3) == "240"
                                        ? std::string("Portrait")
                                    : std::string(info.param.size).substr(0, 3) == "480"
                                        ? std::string("HiRes")
                                        : std::string("Landscape");
                         });

// More Info belongs to the window it was opened from: when a blocked call hides that window, its details
// go too, and nothing brings the earlier call's window back.
TEST_F(PostCallTest, HidingTheWindowClosesItsDetails) {
    const std::string blocked = "2065550177";
    StartCallwarden();
    MissedCall(blocked);
    Slide(kTrackLeft + 10, kPastTheTrack);
    ASSERT_TRUE(WaitFor([&] { return !BlockFile().empty(); }));
    Tap(60, 310);  // Quit
    ASSERT_TRUE(WaitPostCall(false));

    AnsweredCall(kForeign);
    Tap(kMoreInfoX, kMoreInfoY);
    ASSERT_TRUE(WaitShown("#32770", true));
    ASSERT_EQ(Handset({"call", blocked}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "rejected"));
    EXPECT_TRUE(WaitPostCall(false));
    EXPECT_TRUE(WaitShown("#32770", false)) << "the details outlived their window";
    ASSERT_EQ(Handset({"key", "softleft"}).code, 0);
    Tap(60, 310);  // where Back was
    EXPECT_FALSE(WaitPostCall(true, 1500)) << "the earlier call's window came back";
}

// A caller number longer than the window keeps is cut, and its cut digits would still make a number:
// Call Back refuses it with the error beep, as a block or an SMS that cannot be done is refused, the
// window stays, nothing is dialled, and the server goes on.
TEST_F(PostCallTest, CallBackToANumberTooLongToKeepIsRefused) {
    std::string longNumber = kForeign;
    while (longNumber.size() < 80)
        longNumber += std::string(" / ") + kForeign;
    StartCallwarden();
    AnsweredCall(longNumber);
    const uint64_t window = WaitWindow("ClassPostCall", "PostCall");
    const uint64_t from = JournalEnd();
    Tap(120, kSecondRowY);  // "Call Back"
    EXPECT_TRUE(WaitJournalFrom(from, "beep", "16"));
    // Answered only once the tap's handling is over.
    ASSERT_EQ(Handset({"send", std::to_string(window), "0"}).code, 0);
    EXPECT_TRUE(WindowShown("ClassPostCall", "PostCall")) << "the window hid as if it had dialled";
    for (const e2e::JournalLine& j : ReadJournal(from))
        EXPECT_NE(j.kind, "call") << j.text;
    Tap(60, 310);  // Quit
    ASSERT_TRUE(WaitPostCall(false));
    MissedCall(kForeign);  // the server still answers the phone
}

// After a call from a withheld number the options list is not shown, and no key reaches it: Enter opens
// no contact editor and makes no contact "Unknown".
TEST_F(PostCallTest, EnterAfterAWithheldCallDoesNothing) {
    StartCallwarden();
    ASSERT_EQ(Handset({"call", "--withheld"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitPostCall(true));
    const uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"key", "enter"}).code, 0);
    Tap(60, 310);  // Quit, after the key
    EXPECT_TRUE(WaitPostCall(false));
    EXPECT_TRUE(WindowsOf(u"HandsetContactEditor").empty());
    for (const e2e::JournalLine& j : ReadJournal(from))
        EXPECT_EQ(j.text.find("contact editor"), std::string::npos) << j.text;
    EXPECT_EQ(ContactsWithMobile("Unknown"), 0);
}

// A caller's name longer than the screens read at once (256 characters and more) shows its start on the
// incoming-call screen and after the call, not "Unknown": both screens shorten it, so it looks as a name
// with the same start that is only too wide does.
TEST_F(PostCallTest, ANameOfManyHundredCharactersShowsItsStartOnBothScreens) {
    StartCallwarden();
    const std::string longName = "Wilhelmina " + std::string(300, 'W');
    struct Areas {
        e2e::Image guard;
        e2e::Image after;
    };
    auto shown = [&](const std::string& name) {
        Areas areas;
        EXPECT_EQ(Handset({"call", "2065550177", "--name", name}).code, 0);
        EXPECT_TRUE(WaitShown("ClassCheekGuard", true));
        WaitStill();
        areas.guard = Screen();
        EXPECT_EQ(Handset({"hangup"}).code, 0);
        EXPECT_TRUE(WaitPostCall(true));
        WaitStill();
        areas.after = Screen();
        Tap(60, 310);  // Quit
        EXPECT_TRUE(WaitPostCall(false));
        return areas;
    };
    const Areas cut = shown(longName);
    const Areas wide = shown(longName.substr(0, 40));
    // The name's places on the 240x320 screen: the guard's beside the picture, the window's in its panel.
    ASSERT_TRUE(HasWhite(wide.guard, 112, 61, 232, 85)) << "no name drawn on the incoming-call screen";
    ASSERT_TRUE(HasWhite(wide.after, 72, 43, 232, 59)) << "no name drawn after the call";
    EXPECT_TRUE(SameArea(cut.guard, wide.guard, 112, 61, 232, 85)) << "the incoming-call screen";
    EXPECT_TRUE(SameArea(cut.after, wide.after, 72, 43, 232, 59)) << "the post-call window";
}

}  // namespace
