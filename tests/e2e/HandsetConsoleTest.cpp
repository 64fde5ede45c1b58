// The handset command as a newcomer meets it: what it types is what arrives, what it cannot do it says,
// naming what was wrong.
#include <cstdlib>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace e2e {
namespace {

constexpr uint32_t kEmail = 0x3A56001F;

class HandsetConsoleTest : public DeviceTest {
  protected:
    std::vector<std::string> InitArgs() const override { return {"--display", "480x640"}; }
};

// Every printable character `handset type` takes reaches the program's field as itself: typed into the
// contact editor's E-mail row and stored.
TEST_F(HandsetConsoleTest, TypedCharactersArriveAsTheyStand) {
    ASSERT_EQ(Handset({"seed"}).code, 0);
    StartProgram("tp_contactedit");
    ASSERT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
    uint32_t oid = 0;
    ASSERT_TRUE(
        WaitFor([&] { return (oid = RegGetDword("HKCU\\Test\\ContactEdit", "Oid").value_or(0)) != 0; }));
    const std::string before = ContactProp(oid, kEmail);
    for (int row = 0; row < 6; ++row)
        ASSERT_EQ(Handset({"key", "down"}).code, 0);
    for (size_t i = 0; before != "<absent>" && i < before.size(); ++i)
        ASSERT_EQ(Handset({"key", "0x08"}).code, 0);
    std::string printable;
    for (char c = ' '; c <= '~'; ++c)
        printable += c;
    const std::string address = "ann.o'neil+1@mail-box.example.com " + printable;
    HandsetResult typed = Handset({"type", address});
    ASSERT_EQ(typed.code, 0) << typed.err;
    ASSERT_EQ(Handset({"key", "softleft"}).code, 0);
    ASSERT_TRUE(WaitFor([&] { return RegGetDword("HKCU\\Test\\ContactEdit", "Result").has_value(); }));
    EXPECT_EQ(ContactProp(oid, kEmail), address);

    HandsetResult control = Handset({"type", "a\tb"});
    EXPECT_EQ(control.code, 2) << "a character no key types is refused before anything is typed";
    EXPECT_NE(control.err.find("no key types"), std::string::npos) << control.err;
}

// Each verb the phone help calls a command of its own is one.
TEST_F(HandsetConsoleTest, EveryPhoneVerbIsACommandOfItsOwn) {
    const std::string help = Handset({"phone", "--help"}).out;
    ASSERT_NE(help.find("each also a command of its own"), std::string::npos) << help;
    struct Case {
        std::vector<std::string> command;
        int code;
    } cases[] = {
        {{"status"}, 0},         {{"camera", "cancel"}, 0},
        {{"pick", "cancel"}, 0}, {{"contact", "add", "first", "Yan", "last", "Zzz"}, 0},
        {{"contact"}, 1},  // the phone's own usage, not "unknown command"
    };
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

TEST_F(HandsetConsoleTest, AMissingRegistryKeyIsNamedAsTheKey) {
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
        EXPECT_EQ(r.code, 1) << c.key;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(RegGetDword("HKCU\\Software\\Present", "Here").value_or(0), 1u);
}

// A display that is named but cannot be opened is told apart from none at all, and named.
TEST_F(HandsetConsoleTest, TheViewerNamesTheDisplayItCouldNotOpen) {
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    ::setenv("DISPLAY", ":9731", 1);  // no X server listens there
    HandsetResult r = Handset({"view"});
    if (r.err.find("has no SDL2") != std::string::npos)
        GTEST_SKIP() << "this build has no viewer";
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("the display could not be opened (DISPLAY=:9731)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("is set"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace e2e
