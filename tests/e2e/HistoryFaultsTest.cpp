// Peoplebook's history where it used to go wrong: a message's screen left after its row was trimmed from a
// full list, replies and calls to a contact's message (whose address is her file-as name), and a dial the
// phone refuses from the screens a row opens, which stay with the error beep.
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
// row there was, the open one too. Back must not touch the freed row (the sanitizer build catches that).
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

// The calls placed stay out of the list, so that her message stays the first row.
TEST_F(HistoryFaultsTest, RepliesAndCallsToAContactsMessageGoToHerMobile) {
    Run({"reg", "set", kContactsKey, "ContactOptions", "--binary", kWithoutCalls});
    Run({"phone", "contact", "add", "first", "Betty", "last", "Andersen", "home", "4255550111", "mobile",
         kMobile});
    Run({"sms", "Andersen, Betty", "Call me when you land", "--read"});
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
    const std::string reply = std::string("-service \"SMS\" -to \"") + kMobile + "\"";
    const Case cases[] = {
        {"the history's SMS Reply", {}, 0, {"enter"}, "launch", "tmail.exe ", reply},
        {"the history's Call", {}, 0, {"down", "enter"}, "call", "dial ", kMobile},
        {"the message's SMS Reply", {"enter"}, 1, {"enter"}, "launch", "tmail.exe ", reply},
        {"the message's Call", {"enter"}, 1, {"down", "enter"}, "call", "dial ", kMobile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t from = JournalEnd();
        Choose(c.open, c.screens, c.items);
        EXPECT_EQ(WaitLine(from, c.kind, c.prefix), c.expected);
        ASSERT_TRUE(WaitFor([this] { return Screens() == 0; })) << "the screen stayed";
        HangUp(c.kind);
    }
    // The conversation opened from her message, from the history's menu.
    for (const Case& c :
         {Case{"the conversation's SMS Reply", {}, 0, {"enter"}, "launch", "tmail.exe ", reply},
          Case{"the conversation's Call", {}, 0, {"down", "enter"}, "call", "dial ", kMobile}}) {
        SCOPED_TRACE(c.what);
        Choose({}, 0, {"down", "down", "down", "enter"});
        const uint64_t from = JournalEnd();
        Choose({}, 1, c.items);
        EXPECT_EQ(WaitLine(from, c.kind, c.prefix), c.expected);
        ASSERT_TRUE(WaitFor([this] { return Screens() == 0; })) << "the conversation stayed";
        HangUp(c.kind);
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
