// The platform's contact editor driven as a user would: keys typed into the focused field, then Done
// or Cancel, checked against the device's pim.db.
#include <fstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

constexpr uint32_t kFirstName = 0x3A06001F;
constexpr uint32_t kLastName = 0x3A11001F;
constexpr uint32_t kCompany = 0x3A16001F;
constexpr uint32_t kHome = 0x3A09001F;

class ContactEditorTest : public e2e::DeviceTest {
  protected:
    void Seed() {
        auto seed = Handset({"seed"});
        ASSERT_EQ(seed.code, 0) << seed.err;
    }

    // Starts the editor on the first contact and returns its oid once the window is up.
    uint32_t OpenEditor() {
        StartProgram("tp_contactedit");
        EXPECT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
        uint32_t oid = RegGetDword(kOut, "Oid").value_or(0);
        EXPECT_NE(oid, 0u);
        return oid;
    }

    void Keys(std::initializer_list<const char*> names) {
        for (const char* name : names)
            ASSERT_EQ(Handset({"key", name}).code, 0) << name;
    }

    std::optional<uint32_t> Result() {
        std::optional<uint32_t> r;
        WaitFor([&] { return (r = RegGetDword(kOut, "Result")).has_value(); });
        return r;
    }

    static constexpr const char* kOut = "HKCU\\Test\\ContactEdit";
    // The keys the viewer sends for the host's Backspace and Space.
    static constexpr const char* kBackspace = "0x08";
    static constexpr const char* kSpace = "0x20";
};

TEST_F(ContactEditorTest, DoneSavesTypedAndDeletedCharactersAndNotifies) {
    Seed();
    StartProgram("tp_pimwatch");
    ASSERT_TRUE(WaitFor([&] { return RegGetDword("HKCU\\Test\\PimWatch", "Ready").value_or(0) == 1; }));
    uint32_t oid = OpenEditor();
    std::string first = ContactProp(oid, kFirstName);
    std::string last = ContactProp(oid, kLastName);
    std::string company = ContactProp(oid, kCompany);
    ASSERT_NE(company, "<absent>");
    // First name: one character typed, then taken back, then two more with a space between; Last name:
    // replaced by "q".
    Keys({"x", kBackspace, "a", kSpace, "b"});
    Keys({"down"});
    for (size_t i = 0; last != "<absent>" && i < last.size(); ++i)
        Keys({kBackspace});
    Keys({"q"});
    // Company: emptied, which removes the property.
    Keys({"down"});
    for (size_t i = 0; company != "<absent>" && i < company.size(); ++i)
        Keys({kBackspace});

    // Full screen: the caption bar at the top, the soft-key bar at the bottom.
    EXPECT_TRUE(WaitFor([&] {
        const e2e::Image screen = Screen();
        return screen.Near(1, 1, 0x1C3C78) && screen.Near(screen.width - 2, screen.height - 2, 0x1C3C78);
    })) << "the editor does not fill the screen";
    Keys({"softleft"});
    ASSERT_EQ(Result().value_or(1), 0u);  // S_OK
    EXPECT_EQ(ContactProp(oid, kFirstName), (first == "<absent>" ? "" : first) + "a b");
    EXPECT_EQ(ContactProp(oid, kLastName), "q");
    EXPECT_EQ(ContactProp(oid, kCompany), "<absent>");
    std::string changed = std::to_string(0x8107) + ":" + std::to_string(oid) + ";";
    EXPECT_TRUE(WaitFor([&] { return RegGetString("HKCU\\Test\\PimWatch", "Log").value_or("") == changed; }));
    EXPECT_TRUE(
        WaitFor([&] { return Handset({"windows"}).out.find("HandsetContactEditor") == std::string::npos; }));
}

TEST_F(ContactEditorTest, ATapFocusesARowAndEnterIsDone) {
    Seed();
    uint32_t oid = OpenEditor();
    std::string home = ContactProp(oid, kHome);
    std::string first = ContactProp(oid, kFirstName);
    // The rows sit below a caption of 5/8 icon and are 3/4 icon high: the sixth row is Home.
    uint32_t icon = 32;
    std::ifstream conf(Device() + "/device.conf");
    for (std::string line; std::getline(conf, line);)
        if (line.rfind("icon=", 0) == 0)
            icon = uint32_t(std::stoul(line.substr(5)));
    int y = int(icon * 5 / 8 + 5 * icon * 3 / 4 + icon * 3 / 8);
    ASSERT_EQ(Handset({"tap", "120", std::to_string(y)}).code, 0);
    Keys({"5", "enter"});
    ASSERT_EQ(Result().value_or(1), 0u);
    EXPECT_EQ(ContactProp(oid, kHome), (home == "<absent>" ? "" : home) + "5");
    EXPECT_EQ(ContactProp(oid, kFirstName), first);
}

TEST_F(ContactEditorTest, CancelAndEscapeChangeNothing) {
    Seed();
    // The phone's Back key is Escape: it cancels rather than deleting.
    for (const char* key : {"softright", "back"}) {
        SCOPED_TRACE(key);
        Handset({"reg", "delete", kOut, "Result"});
        uint32_t oid = OpenEditor();
        std::string first = ContactProp(oid, kFirstName);
        std::string company = ContactProp(oid, kCompany);
        Keys({"z", "down", "down", "z"});
        Keys({key});
        ASSERT_EQ(Result().value_or(0), 1u);  // S_FALSE
        EXPECT_EQ(ContactProp(oid, kFirstName), first);
        EXPECT_EQ(ContactProp(oid, kCompany), company);
    }
}

TEST_F(ContactEditorTest, AServerShutdownEndsTheEditorWithoutSaving) {
    Seed();
    uint32_t oid = OpenEditor();
    std::string first = ContactProp(oid, kFirstName);
    Keys({"z"});
    ASSERT_EQ(Handset({"server", "stop"}).code, 0);
    std::string result;
    EXPECT_TRUE(WaitFor([&] {
        std::ifstream out(Device() + "/contactedit.out");
        // The whole line: the program may be writing it still.
        return std::getline(out, result) && result.size() == 8;
    }));
    EXPECT_EQ(result, "00000001");  // S_FALSE
    EXPECT_EQ(ContactProp(oid, kFirstName), first);
}

// After every typed character and Backspace the focused field shows the text it holds, a text longer
// than its row included (its end, where typing goes, stays in sight), and Done stores what was shown:
// each state is compared with the row as the same text first showed it.
TEST_F(ContactEditorTest, TheFocusedFieldShowsTheHeldTextAfterEveryKey) {
    Seed();
    const uint32_t oid = OpenEditor();
    std::string first = ContactProp(oid, kFirstName);
    if (first == "<absent>")
        first.clear();
    uint32_t icon = 32;
    std::ifstream conf(Device() + "/device.conf");
    for (std::string line; std::getline(conf, line);)
        if (line.rfind("icon=", 0) == 0)
            icon = uint32_t(std::stoul(line.substr(5)));
    const uint32_t top = icon * 5 / 8, height = icon * 3 / 4;
    auto row = [&] {
        const e2e::Image screen = Screen();
        std::vector<uint32_t> pixels;
        for (uint32_t y = top + 1; y + 2 < top + height; ++y)
            for (uint32_t x = 1; x + 1 < screen.width; ++x)
                pixels.push_back(screen.Pixel(x, y));
        return pixels;
    };
    ASSERT_TRUE(WaitFor([&] { return !row().empty(); }));
    WaitStill();
    // Far more than the row holds, one character at a time.
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::vector<uint32_t>> shown = {row()};
    for (char c : typed) {
        SCOPED_TRACE(std::string(1, c));
        Keys({std::string(1, c).c_str()});
        EXPECT_TRUE(WaitFor([&] { return row() != shown.back(); })) << "the row did not follow";
        WaitStill();
        shown.push_back(row());
    }
    for (size_t held = typed.size(); held-- > typed.size() - 6;) {
        SCOPED_TRACE(held);
        Keys({kBackspace});
        EXPECT_TRUE(WaitFor([&] { return row() == shown[held]; })) << "the row shows another text";
    }
    Keys({"softleft"});
    ASSERT_EQ(Result().value_or(1), 0u);
    EXPECT_EQ(ContactProp(oid, kFirstName), first + typed.substr(0, typed.size() - 6));
}

}  // namespace
