// Peoplebook's history where it used to go wrong: a message's screen left after its row was trimmed from a
// full list, replies and calls to a message (to the number it came from, or its contact's, never to a
// name), and a dial the phone refuses from the screens a row opens, which stay with the error beep.
#include <ostream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

const char kContactsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Contacts";
// The stored options (six int32 values): the history's range at "last 100"; call history off.
const char kLastHundred[] = "010000000100000000000000000000000200000000000000";
const char kWithoutCalls[] = "010000000100000000000000040000000000000000000000";
const char kMobile[] = "+447700900555";
const char kMessageBeep[] = "16";

class HistoryFaultsTest : public e2e::DeviceTest {
  protected:
    void Run(const std::vector<std::string>& args) {
        const e2e::HandsetResult r = Handset(args);
        ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
    }

    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            Handset({"key", key});
        }
    }

    // The history shown, its list holding the keys. Keys sent before the window shows go elsewhere.
    void StartHistory() {
        StartProgram("peoplebook", {"-h"});
        ASSERT_TRUE(WaitFor(
            [this] { return Handset({"windows"}).out.find("\tKest Contacts\t1\t") != std::string::npos; },
            30000));
        WaitStill();
        Handset({"key", "down"});
    }

    // Opens a screen (none for the history's own menu), its menu, and chooses from it.
    void Choose(const std::vector<std::string>& open, int screens, const std::vector<std::string>& items) {
        Keys(open);
        ASSERT_TRUE(WaitFor([&] { return Screens() == screens; })) << Screens() << " screens";
        WaitStill();
        ASSERT_TRUE(OpenMenu("softright")) << "no menu";
        Keys(items);
    }

    void HangUp(const std::string& kind) {
        if (kind == "call") {
            Run({"hangup"});
        }
    }

    bool BeepedSince(uint64_t from) {
        return WaitFor([&] {
            for (const e2e::JournalLine& line : ReadJournal(from)) {
                if (line.kind == "beep" && line.text == kMessageBeep) {
                    return true;
                }
            }
            return false;
        });
    }
};

// Range "last 100", full: a hundred newer messages that arrive while a row's message is open trim every
// row there was, the open one too. Back must not touch the freed row. Only the sanitizer build shows that
// fault: in the normal build the write into freed memory goes unseen and this test passes all the same.
TEST_F(HistoryFaultsTest, BackFromAMessageWhoseRowWasTrimmedMeanwhile) {
    Run({"reg", "set", kContactsKey, "ContactOptions", "--binary", kLastHundred});
    Run({"sms", "+14255550100", "old", "--ago", "3600", "--count", "100"});
    StartHistory();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no message";
    WaitStill();
    Run({"sms", "+14255550199", "new", "--count", "100"});
    // The server posts the notification before it answers, so it is ahead of the key.
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 0; }));
    WaitStill();
    // Still running, with the new messages on top: a reply goes to their sender.
    const uint64_t from = JournalEnd();
    ASSERT_TRUE(OpenMenu("softright")) << "Peoplebook did not survive";
    Handset({"key", "enter"});
    EXPECT_EQ(WaitLine(from, "launch", "tmail.exe "), "-service \"SMS\" -to \"+14255550199\"");
}

// Where a message came from: the contacts, the message and the number the store keeps beside its sender.
struct Origin {
    const char* name;
    std::vector<std::vector<std::string>> setUp;  // handset commands; "OID" stands for the contact added
    std::string number;                           // where replies and calls go
};

void PrintTo(const Origin& origin, std::ostream* out) {
    *out << origin.name;
}

class MessageOriginTest : public HistoryFaultsTest, public ::testing::WithParamInterface<Origin> {};

// Replies and calls go to the number the message came from (a contact's name is never one), else to one
// of its contact's numbers: from the history's menu, the message and the conversation opened from it. The
// calls placed stay out of the list, so that the message stays the first row.
TEST_P(MessageOriginTest, RepliesAndCallsGoWhereTheMessageCameFrom) {
    Run({"reg", "set", kContactsKey, "ContactOptions", "--binary", kWithoutCalls});
    std::string oid;
    for (std::vector<std::string> command : GetParam().setUp) {
        for (std::string& arg : command) {
            arg = arg == "OID" ? oid : arg;
        }
        const e2e::HandsetResult r = Handset(command);
        ASSERT_EQ(r.code, 0) << command[0] << ": " << r.err;
        if (command.size() > 2 && command[1] == "contact" && command[2] == "add") {
            oid = r.out.substr(0, r.out.find_first_of("\r\n"));
        }
    }
    StartHistory();
    struct Case {
        const char* what;
        std::vector<std::string> open;  // from the history to the screen
        int screens;
        std::vector<std::string> items;  // in its menu
        const char* kind;
        const char* prefix;
        std::string expected;
    };
    const std::string& number = GetParam().number;
    const std::string reply = "-service \"SMS\" -to \"" + number + "\"";
    const Case cases[] = {
        {"the history's SMS Reply", {}, 0, {"enter"}, "launch", "tmail.exe ", reply},
        {"the history's Call", {}, 0, {"down", "enter"}, "call", "dial ", number},
        {"the message's SMS Reply", {"enter"}, 1, {"enter"}, "launch", "tmail.exe ", reply},
        {"the message's Call", {"enter"}, 1, {"down", "enter"}, "call", "dial ", number},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t from = JournalEnd();
        Choose(c.open, c.screens, c.items);
        EXPECT_EQ(WaitLine(from, c.kind, c.prefix), c.expected);
        ASSERT_TRUE(WaitFor([this] { return Screens() == 0; })) << "the screen stayed";
        HangUp(c.kind);
    }
    // The conversation opened from the message, from the history's menu.
    for (const Case& c :
         {Case{"the conversation's SMS Reply", {}, 0, {"enter"}, "launch", "tmail.exe ", reply},
          Case{"the conversation's Call", {}, 0, {"down", "enter"}, "call", "dial ", number}}) {
        SCOPED_TRACE(c.what);
        Choose({}, 0, {"down", "down", "down", "enter"});
        const uint64_t from = JournalEnd();
        Choose({}, 1, c.items);
        EXPECT_EQ(WaitLine(from, c.kind, c.prefix), c.expected);
        ASSERT_TRUE(WaitFor([this] { return Screens() == 0; })) << "the conversation stayed";
        HangUp(c.kind);
    }
}

const Origin kOrigins[] = {
    {"HerMobile",
     {{"phone", "contact", "add", "first", "Nomo", "last", "Bile", "mobile", "+15550005555"},
      {"sms", "+15550005555", "Call me when you land", "--read"}},
     "+15550005555"},
    {"HerWorkNumber",
     {{"phone", "contact", "add", "first", "Nomo", "last", "Bile", "work", "+15550006666"},
      {"sms", "+15550006666", "Call me when you land", "--read"}},
     "+15550006666"},
    {"ANumberSheNoLongerHas",
     {{"phone", "contact", "add", "first", "Nomo", "last", "Bile", "mobile", "+15550005555"},
      {"sms", "+15550005555", "Call me when you land", "--read"},
      {"phone", "contact", "set", "OID", "mobile", "+15550007777"}},
     "+15550005555"},
    {"NoContact", {{"sms", "+15550008888", "Call me when you land", "--read"}}, "+15550008888"},
    {"NoNumberKeptHerWorkNumber",
     {{"phone", "contact", "add", "first", "Nomo", "last", "Bile", "work", "+15550006666"},
      {"sms", "+15550006666", "Call me when you land", "--read", "--no-number"}},
     "+15550006666"},
    {"HerNameAsTheAddressHerMobileBeforeHerHome",
     {{"phone", "contact", "add", "first", "Betty", "last", "Andersen", "home", "4255550111", "mobile",
       kMobile},
      {"sms", "Andersen, Betty", "Call me when you land", "--read"}},
     kMobile},
};

INSTANTIATE_TEST_SUITE_P(Origins, MessageOriginTest, ::testing::ValuesIn(kOrigins),
                         [](const ::testing::TestParamInfo<Origin>& info) { return info.param.name; });

// A message whose sender is a name, with no number kept beside it and no contact of that name, has
// nowhere to be answered or called: each is refused with the error beep, the screen staying open. Quotes
// in the name never reach a command line.
TEST_F(HistoryFaultsTest, AMessageWithoutANumberIsNeitherAnsweredNorCalled) {
    Run({"reg", "set", kContactsKey, "ContactOptions", "--binary", kWithoutCalls});
    Run({"sms", "Bob \"the builder\"", "reply to me", "--read"});
    StartHistory();
    struct Case {
        const char* what;
        std::vector<std::string> open;  // from the history to the screen: keys, or the history's menu items
        bool fromMenu;
        int screens;
        std::vector<std::string> items;  // in the screen's menu
        bool leave;                      // back to the history afterwards
    };
    const Case cases[] = {
        {"the history's SMS Reply", {}, false, 0, {"enter"}, false},
        {"the history's Call", {}, false, 0, {"down", "enter"}, false},
        {"the message's SMS Reply", {"enter"}, false, 1, {"enter"}, false},
        {"the message's Call", {}, false, 1, {"down", "enter"}, true},
        {"the conversation's SMS Reply", {"down", "down", "down", "enter"}, true, 1, {"enter"}, false},
        {"the conversation's Call", {}, false, 1, {"down", "enter"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t from = JournalEnd();
        if (c.fromMenu) {
            Choose({}, 0, c.open);
        }
        Choose(c.fromMenu ? std::vector<std::string>{} : c.open, c.screens, c.items);
        EXPECT_TRUE(BeepedSince(from)) << "no error beep";
        EXPECT_TRUE(WaitMenuClosed());
        EXPECT_FALSE(InJournal(from, "launch", "tmail.exe")) << "a name was messaged";
        EXPECT_FALSE(InJournal(from, "call", "")) << "a name was dialled";
        ASSERT_EQ(Screens(), c.screens) << "the screen closed as if done";
        WaitCloseGuard();
        if (c.leave) {
            Handset({"key", "softleft"});
            ASSERT_TRUE(WaitFor([this] { return Screens() == 0; }));
            WaitStill();
        }
    }
}

// With the radio off every dial is refused: the screen stays for another choice and the error beep sounds.
TEST_F(HistoryFaultsTest, ARefusedDialLeavesTheScreenOpenWithTheErrorBeep) {
    Run({"calllog", "incoming", "4255550122", "--ago", "600", "--name", "Carr, Cal"});
    Run({"sms", "4255550133", "are you there?", "--read", "--ago", "300"});
    StartHistory();
    Run({"radio", "off"});
    struct Case {
        const char* what;
        std::vector<std::string> open;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"the message's Call", {"enter"}, {"down", "enter"}},
        {"the call details' Call", {"down", "enter"}, {"enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t from = JournalEnd();
        Choose(c.open, 1, c.items);
        EXPECT_FALSE(WaitLine(from, "call", "refused ").empty()) << "no dial tried";
        EXPECT_TRUE(BeepedSince(from)) << "no error beep";
        EXPECT_TRUE(WaitMenuClosed());
        ASSERT_EQ(Screens(), 1) << "the screen closed as if done";
        WaitCloseGuard();
        Handset({"key", "softleft"});
        ASSERT_TRUE(WaitFor([this] { return Screens() == 0; }));
        WaitStill();
        Keys({"up", "up"});
    }
    // The conversation's Call.
    const uint64_t from = JournalEnd();
    Choose({}, 0, {"down", "down", "down", "enter"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no conversation";
    WaitStill();
    ASSERT_TRUE(OpenMenu("softright"));
    Keys({"down", "enter"});
    EXPECT_FALSE(WaitLine(from, "call", "refused ").empty()) << "no dial tried";
    EXPECT_TRUE(BeepedSince(from)) << "no error beep";
    EXPECT_TRUE(WaitMenuClosed());
    EXPECT_EQ(Screens(), 1) << "the conversation closed as if done";
}

}  // namespace
