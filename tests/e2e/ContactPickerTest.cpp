// The contact picker in a real program (tp_pieces): the list of contacts by name, the letter jump by
// typed characters, picking by tap and soft key, and the program-wide cache of the contacts program
// ("keep"): dropped when contacts change, and never cut by one screen's exclusions.
#include <map>

#include "PiecesFixture.h"

namespace e2e {
namespace {

class ContactPickerTest : public PiecesTest {
  protected:
    // Saves a contact through another program on the device; its identifier.
    uint32_t AddContacts(const std::vector<std::string>& lastFirst) {
        const uint32_t before = Report("Added");
        std::vector<std::string> args = {"add"};
        args.insert(args.end(), lastFirst.begin(), lastFirst.end());
        StartProgram("tp_pieces", args);
        EXPECT_TRUE(WaitFor([&] { return Report("Added") == before + lastFirst.size() / 2; }))
            << "the contacts were not added";
        return Report("AddedOid");
    }

    uint32_t Add(const std::string& last, const std::string& first) { return AddContacts({last, first}); }

    void Delete(uint32_t oid) {
        ASSERT_TRUE(RegSetDword(kReportKey, "Deleted", 0));
        StartProgram("tp_pieces", {"delete", std::to_string(oid)});
        ASSERT_TRUE(WaitFor([&] { return Report("Deleted") == oid; })) << "the contact was not deleted";
    }

    // Opens the picker and waits until it shows; what it lists.
    std::string Open() {
        const uint32_t closed = Report("Closed");
        EXPECT_TRUE(RegSetString(kReportKey, "Listed", "-"));
        EXPECT_EQ(Handset({"key", "3"}).code, 0);
        std::string listed;
        EXPECT_TRUE(WaitFor([&] {
            listed = RegGetString(kReportKey, "Listed").value_or("-");
            return listed != "-" && SoftKeyLabels(Screen()) == std::make_pair(true, true);
        })) << "the picker did not open";
        EXPECT_EQ(Report("Closed"), closed);
        return listed;
    }

    uint32_t Cancel() {
        const uint32_t closed = Report("Closed");
        EXPECT_EQ(Handset({"key", "softright"}).code, 0);
        return WaitClosed(closed);
    }

    // Types characters and waits until the picker has painted the selection they lead to.
    bool TypeAndSelect(const std::string& text, const std::string& expected) {
        EXPECT_EQ(Handset({"type", text}).code, 0);
        std::string selected;
        const bool reached = WaitFor([&] {
            selected = RegGetString(kReportKey, "Selected").value_or("");
            return selected == expected;
        });
        EXPECT_TRUE(reached) << "after '" << text << "': " << selected;
        return reached;
    }

    // The centre of a row of the list (rows are three quarters of an icon high).
    std::vector<std::string> TapRow(int row) {
        const PiecesDisplay& d = Display();
        const int rowHeight = d.icon * 3 / 4;
        const int y = d.TitleBottom() + d.icon / 8 + rowHeight * row + rowHeight / 2;
        return {"tap", std::to_string(d.width / 3), std::to_string(y)};
    }
};

TEST_P(ContactPickerTest, ListsByNameJumpsByLetterAndPicksByTapOrSoftKey) {
    std::map<std::string, uint32_t> oid;
    for (auto [last, first] : std::vector<std::pair<std::string, std::string>>{
             {"Taylor", "Tom"}, {"Smith", "Sam"}, {"Adams", "Amy"}, {"Stone", "Sue"}})
        oid[last] = Add(last, first);
    StartHome();
    EXPECT_EQ(Open(), "Adams, Amy;Smith, Sam;Stone, Sue;Taylor, Tom;");
    EXPECT_TRUE(WaitRegString(kReportKey, "Selected", "Adams, Amy"))
        << RegGetString(kReportKey, "Selected").value_or("<absent>");
    // s, S, s: Smith, Stone, and back to Smith; an upper-case letter jumps as its lower case does.
    TypeAndSelect("s", "Smith, Sam");
    TypeAndSelect("S", "Stone, Sue");
    TypeAndSelect("s", "Smith, Sam");
    TypeAndSelect("z", "Taylor, Tom");
    TypeAndSelect("b", "Adams, Amy");
    TypeAndSelect("St", "Taylor, Tom");
    uint32_t closed = Report("Closed");
    ASSERT_EQ(Handset({"key", "softleft"}).code, 0);
    EXPECT_EQ(WaitClosed(closed), 1u);
    EXPECT_EQ(Report("Picked"), oid["Taylor"]);

    Open();
    closed = Report("Closed");
    ASSERT_EQ(Handset(TapRow(2)).code, 0);
    EXPECT_EQ(WaitClosed(closed), 1u) << "a tap on a row picks it";
    EXPECT_EQ(Report("Picked"), oid["Stone"]);

    Open();
    TypeAndSelect("s", "Smith, Sam");
    EXPECT_EQ(Cancel(), 2u);
    EXPECT_EQ(Report("Picked"), 0xFFFFFFFFu) << "a cancelled picker chose nothing";

    Open();
    closed = Report("Closed");
    ASSERT_EQ(Handset({"key", "down"}).code, 0);
    TypeAndSelect("", "Smith, Sam");
    ASSERT_EQ(Handset({"key", "enter"}).code, 0);
    EXPECT_EQ(WaitClosed(closed), 1u);
    EXPECT_EQ(Report("Picked"), oid["Smith"]);
}

TEST_P(ContactPickerTest, TypedCharactersArriveAsTheyStand) {
    StartHome();
    ASSERT_EQ(Handset({"type", "Sa Z*#"}).code, 0);
    Sync();
    EXPECT_EQ(RegGetString(kReportKey, "Typed").value_or(""), "Sa Z*#");
    EXPECT_NE(Handset({"type", "a\tb"}).code, 0) << "a character no key types is refused";
}

TEST_P(ContactPickerTest, WithoutContactsItSaysSoAndOkChoosesNothing) {
    const PiecesDisplay& d = Display();
    StartHome();
    EXPECT_EQ(Open(), "");
    const Image shot = Screen();
    const int middle = (d.TitleBottom() + d.BarTop()) / 2;
    EXPECT_GT(WhitePixels(shot, d.width / 4, middle - d.icon / 2, d.width * 3 / 4, middle + d.icon / 2), 0)
        << "\"No profiles found\" is missing";
    const uint32_t closed = Report("Closed");
    ASSERT_EQ(Handset({"tap", std::to_string(d.width / 4), std::to_string(d.BarMiddle())}).code, 0);
    EXPECT_EQ(WaitClosed(closed), 1u);
    EXPECT_EQ(Report("Picked"), 0xFFFFFFFFu);
}

TEST_P(ContactPickerTest, TwentyContactsHaveNoArrowsAndTwentyOneHave) {
    std::vector<std::string> names;
    for (char c = 'A'; c < 'A' + 20; ++c) {
        names.push_back(std::string("Name") + c);
        names.push_back("First");
    }
    AddContacts(names);
    StartHome();
    Open();
    EXPECT_EQ(Report("ListedCount"), 20u);
    EXPECT_EQ(Report("ListStyle"), 12u);
    Cancel();
    Add("Zed", "Last");
    Open();
    EXPECT_EQ(Report("ListedCount"), 21u);
    EXPECT_EQ(Report("ListStyle"), 15u);
}

// The contacts program keeps the list: a deletion and an addition leave the count as it was, yet the
// next picker lists the new contact and not the deleted one.
TEST_P(ContactPickerTest, AKeptListFollowsADeletionAndAnAdditionOfTheSameCount) {
    Add("Adams", "Amy");
    const uint32_t smith = Add("Smith", "Sam");
    StartHome({"keep"});
    EXPECT_EQ(Open(), "Adams, Amy;Smith, Sam;");
    Cancel();
    Delete(smith);
    Add("Stark", "Sid");
    EXPECT_EQ(Open(), "Adams, Amy;Stark, Sid;");
    Cancel();
    // Unchanged contacts: the kept list serves again.
    EXPECT_EQ(Open(), "Adams, Amy;Stark, Sid;");
}

// One screen's exclusions leave the kept list whole for the next screen.
TEST_P(ContactPickerTest, ExclusionsLeaveOutContactsForOneScreenOnly) {
    const uint32_t adams = Add("Adams", "Amy");
    Add("Smith", "Sam");
    StartHome({"keep"});
    ASSERT_TRUE(RegSetDword(kReportKey, "Exclude", adams));
    EXPECT_EQ(Open(), "Smith, Sam;");
    Cancel();
    ASSERT_TRUE(RegSetDword(kReportKey, "Exclude", 0));
    EXPECT_EQ(Open(), "Adams, Amy;Smith, Sam;");
    Cancel();
    ASSERT_TRUE(RegSetDword(kReportKey, "Exclude", adams));
    EXPECT_EQ(Open(), "Smith, Sam;");
}

INSTANTIATE_TEST_SUITE_P(Displays, ContactPickerTest, ::testing::ValuesIn(kPiecesDisplays),
                         PiecesDisplayName);

}  // namespace
}  // namespace e2e
