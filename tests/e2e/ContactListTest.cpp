// Peoplebook's contact list on a seeded device: the order, letter jumps by keys and by the A-Z strip
// with its bubble, contacts changed by another program, deletion from the menu, and the details
// screen's call, SMS and e-mail.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ContactListFixture.h"

namespace e2e {
namespace {

TEST_F(ContactListTest, LettersJumpAndTheSameLetterStepsThroughItsContacts) {
    Seed();
    Start();
    const std::vector<Row> j = UnderLetter('J');
    ASSERT_GE(j.size(), 3u);
    Type("j");
    ExpectSelected(Alike(j, 0));
    Type("j");
    ExpectSelected(Alike(j, 1));
    Type("J");
    ExpectSelected(Alike(j, 2));
    // On to the last of them, and once more back to the first, by a key and by the strip: never past
    // them to the next letter.
    const std::string toTheLast(j.size() - 1, 'j');
    if (j.size() > 3) {
        Type(toTheLast.substr(2));
    }
    ExpectSelected(Alike(j, j.size() - 1));
    {
        SCOPED_TRACE("the letter's key again after its last contact");
        Type("j");
        ExpectSelected(Alike(j, 0));
    }
    Type(toTheLast);
    ExpectSelected(Alike(j, j.size() - 1));
    {
        SCOPED_TRACE("the strip's letter again after its last contact");
        ASSERT_EQ(Handset({"tap", std::to_string(Display().x), std::to_string(LetterY('J'))}).code, 0);
        ExpectSelected(Alike(j, 0));
    }
    // No seeded last name starts with Q: the last contact before where Q would be.
    const std::vector<Row> p = UnderLetter('P');
    ASSERT_FALSE(p.empty());
    ASSERT_TRUE(UnderLetter('Q').empty());
    Type("q");
    ExpectSelected(Alike(p, p.size() - 1));
}

TEST_F(ContactListTest, AContactWithoutALastNameIsListedAfterTheLetters) {
    Seed(0);
    AddContact("Al", "Adams", "100");
    AddContact("Zed", "", "200");
    AddContact("Zoe", "Zane", "300");
    Start();
    KeepShot("three");
    Type("z");
    EXPECT_EQ(SelectedNumber(), "300");
    // From the last contact with a last name, down leads past the "..." header to the one without.
    Handset({"key", "down"});
    EXPECT_EQ(SelectedNumber(), "200");
}

// The lines of white text in the list's column (left of the strip, above the tab bar), top to bottom.
int TextLines(const Image& screen, const Strip& strip) {
    int lines = 0;
    bool inLine = false;
    for (uint32_t y = 0; y + 40 < screen.height; ++y) {
        bool white = false;
        for (uint32_t x = 10; x + 10 < static_cast<uint32_t>(strip.left) && !white; ++x) {
            white = screen.Near(x, y, 0xFFFFFF, 50);
        }
        lines += white && !inLine ? 1 : 0;
        inLine = white;
    }
    return lines;
}

// Contacts with only a company have no name to list them by: their rows under "..." show their file-as
// name, the company, where they were blank.
TEST_F(ContactListTest, ContactsWithOnlyACompanyAreListedByIt) {
    Seed(0);
    for (const char* company : {"Acme Sales", "Zed Corp"}) {
        ASSERT_EQ(Handset({"phone", "contact", "add", "company", company, "mobile", "555 0100"}).code, 0);
    }
    Start();
    KeepShot("companies");
    // The selected row's name and number, and the other row's name.
    EXPECT_TRUE(WaitFor([this] { return TextLines(Screen(), Display()) == 3; }))
        << TextLines(Screen(), Display());
}

// Contacts with neither names nor a company are listed by their number or address, each on one line: a
// selected one shows no second line that would repeat it.
TEST_F(ContactListTest, ContactsWithOnlyANumberOrAnAddressAreListedByIt) {
    Seed(0);
    for (const std::vector<std::string>& field : {std::vector<std::string>{"mobile", "555 0100"},
                                                  {"work", "555 0111"},
                                                  {"email", "kim@example.org"}}) {
        ASSERT_EQ(Handset({"phone", "contact", "add", field[0], field[1]}).code, 0);
    }
    Start();
    KeepShot("numbers");
    EXPECT_TRUE(WaitFor([this] { return TextLines(Screen(), Display()) == 3; }))
        << TextLines(Screen(), Display());
}

TEST_F(ContactListTest, TheStripShowsTheBubbleWhileDraggedAndJumpsOnRelease) {
    Seed();
    Start();
    const int y = LetterY('K');
    const e2e::Image before = Screen();
    ASSERT_EQ(Handset({"drag", std::to_string(Display().x), std::to_string(LetterY('B')),
                       std::to_string(Display().x), std::to_string(y), "--hold"})
                  .code,
              0);
    EXPECT_TRUE(WaitFor([&] { return BubblePixels(Screen(), before, y) > 150; }, 5000)) << "no bubble";
    KeepShot("bubble");
    ASSERT_EQ(Handset({"drag", std::to_string(Display().x), std::to_string(y), std::to_string(Display().x),
                       std::to_string(y), "--held", "--steps", "1"})
                  .code,
              0);
    EXPECT_TRUE(WaitFor([&] { return BubblePixels(Screen(), before, y) < 20; }, 5000)) << "the bubble stayed";
    const std::vector<Row> k = UnderLetter('K');
    ASSERT_FALSE(k.empty());
    ExpectSelected(Alike(k, 0));
}

TEST_F(ContactListTest, ContactsAddedChangedAndDeletedElsewhereAreFollowed) {
    Seed();
    Start();
    const std::string oid = AddContact("Quentin", "Quayle", "555 0101");
    Type("q");
    EXPECT_EQ(SelectedNumber(), "555 0101");
    ASSERT_EQ(Handset({"phone", "contact", "rename", oid, "Xavier", "Xylo"}).code, 0);
    Type("x");
    EXPECT_EQ(SelectedNumber(), "555 0101");
    ASSERT_EQ(Handset({"phone", "contact", "delete", oid}).code, 0);
    Type("x");
    const std::vector<Row> w = UnderLetter('W');
    ASSERT_FALSE(w.empty());
    ExpectSelected(Alike(w, w.size() - 1));
}

TEST_F(ContactListTest, DeleteFromTheMenuAsksAndRemovesTheRowAndItsTile) {
    Seed();
    const std::string oid = AddContact("Quentin", "Quayle", "555 0101");
    const std::string hex = Hex(oid);
    const std::string placement = Placement(oid, 1, 1);
    const std::string personal = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Personal";
    ASSERT_EQ(Handset({"reg", "set", personal, "c" + hex, "--binary", placement}).code, 0);
    // A favourites cell of the second row: the tile's own, or empty like its neighbour.
    auto cell = [](const e2e::Image& image, int column) {
        std::string bytes;
        for (int y = 38 + 59 + 5; y < 38 + 59 + 50; ++y) {
            for (int x = column * 59 + 5; x < column * 59 + 50; ++x) {
                bytes +=
                    std::to_string(image.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) + ",";
            }
        }
        return bytes;
    };
    Start();
    StartProgram("peoplebook", {"-f"});
    ASSERT_TRUE(WaitFor([&] {
        const e2e::Image shown = Screen();
        return cell(shown, 1) != cell(shown, 2);
    })) << "the tile was not shown";
    LaunchProgram("peoplebook", {"-c"});
    ASSERT_TRUE(WaitFor([&] { return ListShown(); }));
    auto deleteSelected = [&](const char* answer) {
        ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
        for (const char* key : {"down", "down", "enter"}) {
            Handset({"key", key});
        }
        ASSERT_TRUE(WaitFor([this] { return ScreenShown(); })) << "no question";
        KeepShot(std::string("delete-question-") + answer);
        Handset({"key", answer});
        ASSERT_TRUE(WaitFor([this] { return !ScreenShown(); }));
    };
    Type("q");
    deleteSelected("softright");
    // The details opened after No come from the same queue: a deletion would have come before them.
    EXPECT_EQ(SelectedNumber(), "555 0101");
    EXPECT_EQ(Contacts().size(), 321u) << "No deleted the contact";
    deleteSelected("softleft");
    EXPECT_TRUE(WaitFor([&] { return Contacts().size() == 320u; })) << "Yes kept the contact";
    // A later start names the page; a tap on the tab could fall in the menu's quiet time.
    LaunchProgram("peoplebook", {"-f"});
    EXPECT_TRUE(WaitFor([&] {
        const e2e::Image shown = Screen();
        return cell(shown, 1) == cell(shown, 2);
    })) << "the favourites tile stayed";
    KeepShot("favourites-after-delete");
    LaunchProgram("peoplebook", {"-c"});
    ASSERT_TRUE(WaitFor([&] { return ListShown(); }));
    Type("q");
    const std::vector<Row> p = UnderLetter('P');
    ExpectSelected(Alike(p, p.size() - 1));
}

TEST_F(ContactListTest, DetailsSendSmsAndMailWithQuotedArgumentsAndCall) {
    Seed(0);
    const std::string oid = AddContact("Ann", "Able", "+1 \"425\" 555");
    Start();
    KeepShot("list");
    const uint64_t from = JournalEnd();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    KeepShot("details");
    // Rows: Mobile, SMS, More Info.
    Handset({"key", "down"});
    Handset({"key", "enter"});
    EXPECT_EQ(WaitLine(from, "launch", "tmail.exe "), "-service \"SMS\" -to \"+1 \\\"425\\\" 555\"");
    EXPECT_TRUE(WaitFor([this] { return !ScreenShown(); })) << "the screen stayed after the SMS";
    const uint64_t call = JournalEnd();
    EXPECT_EQ(SelectedNumber(), "+1 \"425\" 555");
    EXPECT_NE(WaitLine(call, "call", "dial "), "");
}

// A picture from the camera, then one from a file, shows on the details screen and on the contact's
// favourites tile.
TEST_F(ContactListTest, PicturesFromTheCameraAndAFileShowOnTheDetailsAndTheTile) {
    Seed(0);
    const std::string oid = AddContact("Ann", "Able", "4255550142");
    const std::string hex = Hex(oid);
    const std::string placement = Placement(oid, 0, 0);
    ASSERT_EQ(Handset({"reg", "set", "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Personal", "c" + hex,
                       "--binary", placement})
                  .code,
              0);
    // The picture on the details screen and the first favourites cell, as text to compare.
    auto region = [](const e2e::Image& image, int left, int top, int right, int bottom) {
        std::string bytes;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                bytes +=
                    std::to_string(image.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) + ",";
            }
        }
        return bytes;
    };
    auto picture = [&](const e2e::Image& image) { return region(image, 10, 50, 90, 130); };
    auto tile = [&](const e2e::Image& image) { return region(image, 5, 43, 50, 88); };
    Start();
    StartProgram("peoplebook", {"-f"});
    WaitStill();
    const std::string defaultTile = tile(Screen());
    LaunchProgram("peoplebook", {"-c"});
    ASSERT_TRUE(WaitFor([&] { return ListShown(); }));
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    const std::string defaultPicture = picture(Screen());
    ASSERT_EQ(Handset({"phone", "camera", "\\camera\\IMG_0002.png"}).code, 0);
    ASSERT_TRUE(OpenMenu("softright")) << "no menu";
    for (const char* key : {"down", "down", "down", "enter"}) {
        Handset({"key", key});
    }
    EXPECT_TRUE(WaitFor([&] { return picture(Screen()) != defaultPicture; })) << "no camera picture";
    WaitStill();
    KeepShot("camera-picture");
    const std::string cameraPicture = picture(Screen());
    EXPECT_TRUE(WaitFor([&] { return ContactProp(std::stoul(oid), 0x00FF0064) != "<absent>"; }))
        << "the camera's picture was not stored";
    ASSERT_EQ(Handset({"phone", "pick", "\\camera\\IMG_0001.png"}).code, 0);
    ASSERT_TRUE(OpenMenu("softright")) << "no menu";
    for (const char* key : {"down", "enter"}) {
        Handset({"key", key});
    }
    EXPECT_TRUE(WaitFor([&] { return picture(Screen()) != cameraPicture && ScreenShown(); }))
        << "no picture from the file";
    WaitStill();
    KeepShot("file-picture");
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitFor([this] { return !ScreenShown(); }));
    StartProgram("peoplebook", {"-f"});
    EXPECT_TRUE(WaitFor([&] { return tile(Screen()) != defaultTile; }))
        << "the tile kept the default picture";
    WaitStill();
    KeepShot("tile-picture");
    // A tap on the tile opens the same contact's details.
    const uint64_t from = JournalEnd();
    WaitCloseGuard();
    Handset({"tap", "27", "65"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); })) << "the tile opened no details";
    WaitStill();
    KeepShot("tile-details");
    Handset({"key", "enter"});
    EXPECT_EQ(WaitLine(from, "call", "dial "), "4255550142");
    Handset({"hangup"});
}

// More Info opens from its row and Back returns to the details with their rows still there.
TEST_F(ContactListTest, MoreInfoReturnsToTheDetailsWithTheirRows) {
    Seed(0);
    AddContact("Ann", "Able", "4255550142");
    Start();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    // Rows: Mobile, SMS, More Info.
    for (const char* key : {"down", "down", "enter"}) {
        Handset({"key", key});
    }
    ASSERT_TRUE(WaitFor([this] { return Screens() == 2; })) << "no More Info screen";
    WaitStill();
    KeepShot("more-info");
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; }));
    WaitStill();
    const uint64_t from = JournalEnd();
    for (const char* key : {"up", "up", "enter"}) {
        Handset({"key", key});
    }
    EXPECT_EQ(WaitLine(from, "call", "dial "), "4255550142") << "the details lost their rows";
    Handset({"hangup"});
}

// The Options screen's sort field reorders the list as soon as Ok is pressed, and is stored.
TEST_F(ContactListTest, TheSortFieldChosenInOptionsReordersTheListAtOnce) {
    Seed(0);
    AddContact("Zack", "Adams", "555 0001");
    AddContact("Amy", "Zimmer", "555 0002");
    Start();
    Type("z");
    EXPECT_EQ(SelectedNumber(), "555 0002") << "by last name, Z is Zimmer";
    // Menu: New, Edit, Delete, Options. Rows: Color scheme, the two shell switches, Always show name,
    // Sort contact list by; its chooser starts at "First name".
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    for (const char* key : {"down", "down", "down", "enter"}) {
        Handset({"key", key});
    }
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; })) << "no Options screen";
    WaitStill();
    for (const char* key : {"down", "down", "down", "down", "enter"}) {
        Handset({"key", key});
    }
    ASSERT_TRUE(WaitFor([this] { return MenuShown(); }));
    Handset({"key", "enter"});
    WaitStill();
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 0; }));
    std::string stored;
    EXPECT_TRUE(WaitFor([&] {
        stored =
            Handset({"reg", "get", "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Contacts", "ContactOptions"}).out;
        return stored.find("010000000000000000000000000000000000000000000000") != std::string::npos;
    })) << stored;
    Type("z");
    EXPECT_EQ(SelectedNumber(), "555 0001") << "by first name, Z is Zack";
}

// New opens the platform's editor on a new contact that the list then shows; Edit shows the selected
// contact's card.
TEST_F(ContactListTest, NewAndEditFromTheMenuOpenTheEditorAndTheCard) {
    Seed(0);
    const std::string oid = AddContact("Ann", "Able", "555 0101");
    Start();
    uint64_t from = JournalEnd();
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    Handset({"key", "enter"});
    ASSERT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
    Type("Zed");
    Handset({"key", "softleft"});
    // The contact is stored from New on; the editor writes the name when it closes.
    EXPECT_TRUE(WaitFor([this] {
        const std::vector<Row> rows = Contacts();
        return rows.size() == 2u &&
               std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.first == "Zed"; });
    }));
    EXPECT_NE(WaitLine(from, "phone", "contact editor "), "");
    ASSERT_TRUE(WaitFor([this] { return MainVisible() && ListShown(); }));

    Type("a");
    from = JournalEnd();
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    Handset({"key", "down"});
    Handset({"key", "enter"});
    EXPECT_EQ(WaitLine(from, "phone", "contact card "), oid);
    ASSERT_NE(WaitWindow("HandsetMessageBox"), 0u);
    Handset({"key", "enter"});
    EXPECT_TRUE(
        WaitFor([this] { return Handset({"windows"}).out.find("HandsetMessageBox") == std::string::npos; }));
}

// The e-mail row starts the messaging program with the address as one quoted argument, whatever it holds.
TEST_F(ContactListTest, TheEmailRowStartsMailWithTheAddressQuoted) {
    Seed(0);
    auto added = Handset({"phone", "contact", "add", "first", "Ann", "last", "Able", "mobile", "555 0101",
                          "email", "a\"b@example.com\" -to \"evil@example.com"});
    ASSERT_EQ(added.code, 0) << added.err;
    Start();
    const uint64_t from = JournalEnd();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    // Rows: Mobile, SMS, E-mail, More Info.
    for (const char* key : {"down", "down", "enter"}) {
        Handset({"key", key});
    }
    EXPECT_EQ(WaitLine(from, "launch", "tmail.exe "),
              "-service \"ActiveSync\" -to \"a\\\"b@example.com\\\" -to \\\"evil@example.com\"");
}

class ContactListDisplayTest : public ContactListTest, public ::testing::WithParamInterface<Strip> {
  protected:
    const Strip& Display() const override { return GetParam(); }
};

TEST_P(ContactListDisplayTest, ListBubbleAndDetailsAtEverySize) {
    Seed();
    Start();
    KeepShot("list");
    const int y = LetterY('M');
    const e2e::Image before = Screen();
    Handset({"drag", std::to_string(Display().x), std::to_string(LetterY('C')), std::to_string(Display().x),
             std::to_string(y), "--hold"});
    EXPECT_TRUE(WaitFor([&] { return BubblePixels(Screen(), before, y) > 150; }, 5000)) << "no bubble";
    KeepShot("bubble");
    Handset({"drag", std::to_string(Display().x), std::to_string(y), std::to_string(Display().x),
             std::to_string(y), "--held", "--steps", "1"});
    // The release is handled once the bubble is gone; only then is the selection the jump's.
    EXPECT_TRUE(WaitFor([&] { return BubblePixels(Screen(), before, y) < 20; }, 5000)) << "the bubble stayed";
    const std::vector<Row> m = UnderLetter('M');
    ASSERT_FALSE(m.empty());
    ExpectSelected(Alike(m, 0));
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    KeepShot("details");
}

INSTANTIATE_TEST_SUITE_P(Displays, ContactListDisplayTest, ::testing::Values(kPortrait, kHiRes, kLandscape),
                         [](const ::testing::TestParamInfo<Strip>& info) {
                             return std::string(info.param.size == std::string("240x320")   ? "Portrait"
                                                : info.param.size == std::string("480x640") ? "HiRes"
                                                                                            : "Landscape");
                         });

TEST_F(ContactListTest, FiveThousandContactsLoadAndJump) {
    Seed(5000);
    const auto start = std::chrono::steady_clock::now();
    Start();
    const auto shown = std::chrono::steady_clock::now();
    std::printf(
        "5000 contacts: main window shown after %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(shown - start).count()));
    EXPECT_EQ(Contacts().size(), 5000u);
    const std::vector<Row> y = UnderLetter('Y');
    ASSERT_FALSE(y.empty());
    Type("y");
    ExpectSelected(Alike(y, 0));
}

// The post-call window's "Add to Contacts" writes through the contacts database; the running list
// hears of it as a change made elsewhere and lists the caller without a restart.
TEST_F(ContactListTest, ACallerAddedFromThePostCallWindowIsListedAtOnce) {
    const std::string caller = "+44 20 7946 0000";
    Seed(0);
    AddContact("Al", "Adams", "100");
    Start();
    ASSERT_NE(StartCallwardenReady(), 0u);
    ASSERT_EQ(Handset({"call", caller}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassPostCall", true));
    Handset({"tap", "120", "147"});  // "Add to Contacts", the first row of a missed call
    ASSERT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
    Handset({"key", "softleft"});  // Done keeps the contact saved before it was edited
    ASSERT_TRUE(
        WaitFor([&] { return Handset({"windows"}).out.find("HandsetContactEditor") == std::string::npos; }));
    ASSERT_TRUE(WaitFor([this] { return MainVisible() && ListShown(); }));
    KeepShot("added-after-call");
    // The caller has no last name: the row after the letters, below Al Adams.
    Type("a");
    Handset({"key", "down"});
    EXPECT_EQ(SelectedNumber(), caller);
}

// A contact begun from the list's menu and left in the editor with Cancel, nothing entered, is not kept
// (no more than one that holds only a caller's number, see HistoryTest).
TEST_F(ContactListTest, ANewContactLeftEmptyWithCancelIsNotKept) {
    Seed(0);
    AddContact("Al", "Adams", "4255550142");
    Start();
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    Handset({"key", "enter"});  // New contact
    ASSERT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
    ASSERT_EQ(Contacts().size(), 2u) << "the editor opens a saved contact";
    Handset({"key", "softright"});
    EXPECT_TRUE(WaitFor([this] { return Contacts().size() == 1; })) << "the empty contact stayed";
}

}  // namespace
}  // namespace e2e
