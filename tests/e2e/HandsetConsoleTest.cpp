// The handset command as a newcomer meets it: what it types is what arrives, what it cannot do it says,
// naming what was wrong.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace e2e {
namespace {

// The contact property both e-mail tests read back through ContactProp. The typed-characters test
// compares it with the address it typed; the seed test compares it with the address it gave.
constexpr uint32_t kEmail = 0x3A56001F;

// Every test here runs on a 480x640 display, so the valid tap and drag points are x 0..479 and y
// 0..639.
class HandsetConsoleTest : public DeviceTest {
  protected:
    // The "outside the 480x640 screen" messages and the boundary cases in the tap and error tests
    // hold only for this size.
    std::vector<std::string> InitArgs() const override { return {"--display", "480x640"}; }
};

// Every printable character `handset type` takes reaches the program's field as itself: typed into the
// contact editor's E-mail row and stored.
TEST_F(HandsetConsoleTest, TypedCharactersArriveAsTheyStand) {
    ASSERT_EQ(Handset({"seed"}).code, 0);
    StartProgram("tp_contactedit");
    ASSERT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
    uint32_t oid = 0;
    // Polls until the editor has published the contact's oid in the registry. The lambda writes
    // oid by reference, so the loop ends holding the nonzero value.
    ASSERT_TRUE(
        WaitFor([&] { return (oid = RegGetDword("HKCU\\Test\\ContactEdit", "Oid").value_or(0)) != 0; }));
    // The old e-mail, or "<absent>" when the contact has none, which makes the clearing loop below
    // run zero times.
    const std::string before = ContactProp(oid, kEmail);
    // Six presses of down move focus from the first row to the E-mail row.
    for (int row = 0; row < 6; ++row)
        ASSERT_EQ(Handset({"key", "down"}).code, 0);
    // One backspace key per character of the old value empties the field before typing. A
    // three-character value gets three backspaces.
    for (size_t i = 0; before != "<absent>" && i < before.size(); ++i)
        ASSERT_EQ(Handset({"key", "0x08"}).code, 0);
    std::string printable;
    // Every printable ASCII character from space through '~', 95 in all.
    for (char c = ' '; c <= '~'; ++c)
        printable += c;
    const std::string address = "ann.o'neil+1@mail-box.example.com " + printable;
    HandsetResult typed = Handset({"type", address});
    ASSERT_EQ(typed.code, 0) << typed.err;
    ASSERT_EQ(Handset({"key", "softleft"}).code, 0);
    // The Result value appearing is the sign that the editor has finished saving; its content is
    // not checked.
    ASSERT_TRUE(WaitFor([&] { return RegGetDword("HKCU\\Test\\ContactEdit", "Result").has_value(); }));
    EXPECT_EQ(ContactProp(oid, kEmail), address);

    // A tab has no key that types it, so the whole command is refused with usage code 2. The
    // message must say so.
    HandsetResult control = Handset({"type", "a\tb"});
    EXPECT_EQ(control.code, 2) << "a character no key types is refused before anything is typed";
    EXPECT_NE(control.err.find("no key types"), std::string::npos) << control.err;
}

// Each verb the phone help calls a command of its own is one.
TEST_F(HandsetConsoleTest, EveryPhoneVerbIsACommandOfItsOwn) {
    // The phone help must announce that its verbs also stand alone, or the rest of this test
    // proves nothing.
    const std::string help = Handset({"phone", "--help"}).out;
    ASSERT_NE(help.find("each also a command of its own"), std::string::npos) << help;
    struct Case {
        std::vector<std::string> command;
        int code;
    } cases[] = {
        {{"status"}, 0},         {{"camera", "cancel"}, 0},
        {{"pick", "cancel"}, 0}, {{"contact", "add", "first", "Yan", "last", "Zzz"}, 0},
        {{"contact"}, 2},  // the phone's own usage, not "unknown command"
    };
    // Each command must give the same exit code whether run alone or prefixed with "phone". Alone,
    // it must never fall through to "unknown command".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0]);
        HandsetResult alone = Handset(c.command);
        EXPECT_EQ(alone.code, c.code) << alone.err;
        EXPECT_EQ(alone.err.find("unknown command"), std::string::npos) << alone.err;
        std::vector<std::string> asVerb = c.command;
        asVerb.insert(asVerb.begin(), "phone");
        EXPECT_EQ(Handset(asVerb).code, c.code);
    }
    EXPECT_NE(Handset({"--help"}).out.find("contact"), std::string::npos) << "the usage lists them";
}

// Points outside the screen fail with code 1, not the usage code 2. The corner points 0 0 and 479
// 639 must succeed, so both edges are inclusive.
TEST_F(HandsetConsoleTest, ATapOutsideTheScreenIsRefused) {
    struct Case {
        std::vector<std::string> points;
        int code;
    } cases[] = {
        {{"700", "60"}, 1}, {{"60", "640"}, 1},
        {{"-1", "10"}, 1},  {{"10", "10", "480", "10"}, 1},  // a later point outside refuses the whole call
        {{"0", "0"}, 0},    {{"479", "639"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points[0] + " " + c.points[1]);
        std::vector<std::string> args = c.points;
        args.insert(args.begin(), "tap");
        HandsetResult r = Handset(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code != 0) {
            EXPECT_NE(r.err.find("outside the 480x640 screen"), std::string::npos) << r.err;
        }
    }
}

// An error names the command as it was typed, the argument at fault and what would be taken; a usage
// error exits with 2 whichever part of handset finds it, and nothing is done.
TEST_F(HandsetConsoleTest, ErrorsNameTheArgumentAtFaultAndWhatWouldBeTaken) {
    struct Case {
        std::vector<std::string> command;
        int code;
        const char* says;
    } cases[] = {
        {{"status", "extra"}, 2, "handset status: status takes no arguments, not 'extra'\nusage: status"},
        {{"phone", "status", "extra"}, 2, "handset phone status: status takes no arguments"},
        {{"sms"}, 2, "handset sms: missing ADDRESS\nusage: sms ADDRESS TEXT"},
        {{"signal", "200"}, 2, "handset signal: bad strength '200' (0 to 100)\nusage: signal 0-100"},
        {{"hangup", "--call"}, 2, "handset hangup: --call needs an ID"},
        {{"sms", "2065550111", "hi", "--at", "2026-02-30 10:00"},
         2,
         "handset sms: bad --at '2026-02-30 10:00' (\"YYYY-MM-DD HH:MM[:SS]\", a day the calendar has)"},
        {{"calllog", "missed", "2065550111", "--at", "2027-02-29 10:00"}, 2, "bad --at '2027-02-29 10:00'"},
        {{"clock", "--set", "2026-02-30 10:00"},
         2,
         "handset clock: --set '2026-02-30 10:00': the calendar has no such day"},
        {{"clock", "--set", "2026-04-31 10:00"}, 2, "the calendar has no such day"},
        {{"drag", "10", "10", "480", "10"}, 1, "the point 480 10 is outside the 480x640 screen"},
        {{"drag", "-1", "10", "10", "10"}, 1, "the point -1 10 is outside the 480x640 screen"},
        {{"type", "ab\xC3\xA9"}, 2, "handset type: no key types '\xC3\xA9' (U+00E9) at character 3"},
        {{"view", "--bogus"}, 2, "usage: handset view [--scale N]"},
        {{"seed", "--contacts"}, 2, "handset seed: --contacts needs a value"},
        {{"contact", "set", "x", "first", "A"},
         2,
         "handset contact: bad OID 'x' (a contact's OID, in decimal)"},
        {{"contact", "add", "nickname", "x"}, 2, "unknown FIELD 'nickname' (first middle last"},
        {{"contact", "add", "first"}, 2, "FIELD first needs a VALUE\nusage: contact add [FIELD VALUE]..."},
        {{"sms", "2065550122", "leap", "--at", "2028-02-29 10:00"}, 0, ""},
    };
    // The journal position is taken before any case runs, so the InJournal checks below see only
    // what these commands wrote.
    const uint64_t from = JournalEnd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0] + " " + (c.command.size() > 1 ? c.command[1] : ""));
        HandsetResult r = Handset(c.command);
        EXPECT_EQ(r.code, c.code) << r.err;
        // The final case expects an empty string. find("") is always 0, so that case checks only
        // its exit code.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Of the messages, only the one on a day the calendar has arrived.
    EXPECT_TRUE(InJournal(from, "phone", "sms from 2065550122"));
    EXPECT_FALSE(InJournal(from, "phone", "sms from 2065550111")) << "a refused date was stored";
    EXPECT_FALSE(InJournal(from, "phone", "call log")) << "a refused date was logged";

    const std::string help = Handset({"view", "--help"}).out;
    const size_t held = help.find("Held down");
    ASSERT_NE(held, std::string::npos) << help;
    // Only the help text between "Held down" and "repeat at" is searched. If "repeat at" is
    // missing, the length passed to substr is huge, so the search runs to the end of the text.
    EXPECT_NE(help.substr(held, help.find("repeat at") - held).find("punctuation"), std::string::npos)
        << "the punctuation keys repeat too:\n"
        << help;
}

// seed replaces what a device holds, and so only when asked on a device with contacts.
TEST_F(HandsetConsoleTest, SeedReplacesContactsOnlyWithForce) {
    ASSERT_NE(Handset({"seed", "--help"}).out.find("replaces the device's contacts"), std::string::npos);
    HandsetResult added =
        Handset({"phone", "contact", "add", "first", "Own", "last", "Contact", "email", "own@example.com"});
    ASSERT_EQ(added.code, 0) << added.err;
    // The add command's output must begin with the new contact's decimal oid, since stoul parses
    // it directly.
    const uint32_t oid = static_cast<uint32_t>(std::stoul(added.out));
    HandsetResult refused = Handset({"seed"});
    // A device holding contacts refuses a plain seed with code 1, not a usage error, and names the
    // count and the --force option.
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(
        refused.err.find("handset seed: the device holds 1 contact(s); seed replaces its contacts, call "
                         "log and messages: give --force to replace them"),
        std::string::npos)
        << refused.err;
    // The refusal must leave the device untouched, so the contact keeps its e-mail.
    EXPECT_EQ(ContactProp(oid, kEmail), "own@example.com") << "a refused seed changed the contacts";
    HandsetResult forced = Handset({"seed", "--force", "--contacts", "5"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    // rfind with position 0 returns 0 only when the output starts with this text.
    EXPECT_EQ(forced.out.rfind("seeded 5 contacts, ", 0), 0u) << forced.out;
    EXPECT_NE(ContactProp(oid, kEmail), "own@example.com") << "--force kept the contact";
}

// A refused retitle names the rule that refused it, not another.
TEST_F(HandsetConsoleTest, ARefusedRetitleNamesTheTitleRule) {
    StartProgram("ringrules");
    const uint64_t main = WaitWindow("CallClass", "Call Options");
    ASSERT_NE(main, 0u);
    char hwnd[32];
    // The window handle goes to send as a hex string, for example 0x1a2b.
    std::snprintf(hwnd, sizeof hwnd, "0x%llx", static_cast<unsigned long long>(main));
    // The retitle, carrying text, is sent to another program's top-level window and must be
    // refused under the title rule.
    HandsetResult r = Handset({"send", hwnd, "0x000C", "0", "0", "--text", "Renamed"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("refused: a top-level window's title is its own program's alone"), std::string::npos)
        << r.err;
    // The title refusal must not borrow the life-cycle wording that the 0x0002 send below expects.
    EXPECT_EQ(r.err.find("life-cycle"), std::string::npos) << r.err;
    HandsetResult destroy = Handset({"send", hwnd, "0x0002"});
    EXPECT_NE(destroy.err.find("life-cycle messages come only from its own program"), std::string::npos)
        << destroy.err;
}

// start says when the program it started started the stopped server too.
TEST_F(HandsetConsoleTest, StartSaysItsProgramStartedTheStoppedServer) {
    // With the server stopped, the first start must report that the program brought the server up.
    ASSERT_EQ(Handset({"server", "stop"}).code, 0);
    HandsetResult r = Handset({"start", "today"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("joined the device (its server was stopped: the program started it)"),
              std::string::npos)
        << r.out;
    // The second start finds the server running, so the note must not appear again.
    HandsetResult again = Handset({"start", "today"});
    EXPECT_EQ(again.out.find("server was stopped"), std::string::npos) << again.out;
}

TEST_F(HandsetConsoleTest, AMissingRegistryKeyIsNamedAsTheKey) {
    // Present must exist so that the two cases tell a missing key from a missing value under an
    // existing key.
    ASSERT_TRUE(RegSetDword("HKCU\\Software\\Present", "Here", 1));
    struct Case {
        std::string key;
        std::string name;
        std::string says;
    } cases[] = {
        {"HKCU\\Software\\Absent\\Deeper", "Value", "key 'HKCU\\Software\\Absent\\Deeper' not found"},
        {"HKCU\\Software\\Present", "Gone", "value 'Gone' of key 'HKCU\\Software\\Present' not found"},
    };
    for (const Case& c : cases) {
        HandsetResult r = Handset({"reg", "get", c.key, c.name});
        // Both a missing key and a missing value fail with code 1, each message naming what is
        // absent.
        EXPECT_EQ(r.code, 1) << c.key;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The failed lookups leave the existing value as it was.
    EXPECT_EQ(RegGetDword("HKCU\\Software\\Present", "Here").value_or(0), 1u);
}

// A display that is named but cannot be opened is told apart from none at all, and named.
TEST_F(HandsetConsoleTest, TheViewerNamesTheDisplayItCouldNotOpen) {
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    ::setenv("DISPLAY", ":9731", 1);  // no X server listens there
    // No Wayland display and no SDL driver are set, and DISPLAY names a display that is not there,
    // so the viewer must fail to open it.
    HandsetResult r = Handset({"view"});
    // Builds without SDL2 say so and have no viewer to test, so the test is skipped.
    if (r.err.find("has no SDL2") != std::string::npos)
        GTEST_SKIP() << "this build has no viewer";
    EXPECT_EQ(r.code, 1) << r.err;
    // The message names the display it tried, DISPLAY=:9731, and must not use the "is set"
    // wording.
    EXPECT_NE(r.err.find("the display could not be opened (DISPLAY=:9731)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("is set"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace e2e
