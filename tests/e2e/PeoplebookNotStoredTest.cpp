// Peoplebook on a device whose stores refuse writes (the contacts database or the registry made
// immutable while the program runs): every change it cannot store is told in a message box, the photo
// the camera took stays in its file, and the screens show what is stored. A kill while the New contact
// editor is up leaves no empty contact after the next start.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ContactListFixture.h"
#include "support/ImmutableFiles.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kPictureProp = 0x00FF0064;
constexpr uint32_t kRingtoneProp = 0x00A8001F;
const char* const kPersonal = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Personal";

class PeoplebookNotStoredTest : public ContactListTest {
  protected:
    void TearDown() override {
        m_refused.reset();
        ContactListTest::TearDown();
    }

    // From now on the contacts database (or the registry) takes no write.
    void RefuseWrites(const std::string& store) {
        m_refused = std::make_unique<testsupport::ImmutableFiles>(
            std::vector<std::string>{Device() + "/" + store, Device() + "/" + store + "-wal"});
        if (!m_refused->Ok())
            GTEST_SKIP() << m_refused->Reason();
    }
    void AllowWrites() { m_refused.reset(); }

    std::vector<uint64_t> ShownScreens() {
        std::vector<uint64_t> shown;
        for (const ListedWindow& w : ListWindows())
            if (w.cls == u"#32770" && w.title.empty() && w.visible)
                shown.push_back(w.hwnd);
        return shown;
    }
    // Waits for a screen other than the ones given to show: the message box.
    bool WaitNewScreen(const std::vector<uint64_t>& before) {
        return WaitFor([&] {
            for (uint64_t hwnd : ShownScreens())
                if (std::find(before.begin(), before.end(), hwnd) == before.end())
                    return true;
            return false;
        });
    }

    // The pixels inside a favourites cell of the 240 x 320 page (59-pixel pitch below a 38-pixel strip),
    // within the selection ring.
    static std::string Cell(const Image& image, int column, int row) {
        std::string bytes;
        for (int y = 38 + row * 59 + 12; y < 38 + row * 59 + 45; ++y)
            for (int x = column * 59 + 12; x < column * 59 + 45; ++x)
                bytes +=
                    std::to_string(image.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) + ",";
        return bytes;
    }

    int ContactCount() {
        sqlite3* db = nullptr;
        int n = -1;
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM contacts", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return n;
    }

    std::unique_ptr<testsupport::ImmutableFiles> m_refused;
};

// A photo the contacts cannot take is kept in the file the camera wrote, and the user is told.
TEST_F(PeoplebookNotStoredTest, APhotoTheContactsCannotTakeIsKeptAndTold) {
    Seed(0);
    const std::string oid = AddContact("Ann", "Adams", "5550101");
    Start();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    const std::vector<uint64_t> details = ShownScreens();
    ASSERT_EQ(Handset({"phone", "camera", "\\camera\\IMG_0002.png"}).code, 0);
    RefuseWrites("pim.db");
    const uint64_t from = JournalEnd();
    ASSERT_TRUE(OpenMenu("softright")) << "no menu";
    for (const char* key : {"down", "down", "down", "enter"})
        Handset({"key", key});
    const std::string taken = WaitLine(from, "phone", "camera ");
    ASSERT_FALSE(taken.empty()) << "the camera took no picture";
    EXPECT_TRUE(WaitNewScreen(details)) << "no message told that the picture was not stored";
    WaitStill();
    KeepShot("picture-not-stored");
    const std::string name = taken.substr(taken.rfind('\\') + 1);
    EXPECT_TRUE(fs::exists(Device() + "/My Documents/" + name)) << "the photo " << taken << " was deleted";
    EXPECT_EQ(ContactProp(static_cast<uint32_t>(std::stoul(oid)), kPictureProp), "<absent>");
    Handset({"key", "softleft"});
    EXPECT_TRUE(WaitScreens(1)) << "the message did not close onto the details";
}

// A tile dragged to another cell on a registry that refuses the save: the user is told, and the page
// shows the tiles where they are stored.
TEST_F(PeoplebookNotStoredTest, AMoveOfFavouritesThatCannotBeStoredIsToldAndUndone) {
    Seed(0);
    const std::string ann = AddContact("Ann", "Adams", "5550101");
    const std::string bob = AddContact("Bob", "Brown", "5550102");
    ASSERT_EQ(Handset({"reg", "set", kPersonal, "c" + Hex(ann), "--binary", Placement(ann, 0, 0)}).code, 0);
    ASSERT_EQ(Handset({"reg", "set", kPersonal, "c" + Hex(bob), "--binary", Placement(bob, 2, 0)}).code, 0);
    StartProgram("peoplebook", {"-f"});
    ASSERT_TRUE(WaitFor([this] { return MainVisible(); }, 30000));
    WaitStill();
    const Image before = Screen();
    ASSERT_TRUE(Cell(before, 0, 0) != Cell(before, 1, 0)) << "no tile in the first cell";
    RefuseWrites("registry.db");
    ASSERT_EQ(Handset({"drag", "27", "65", "86", "65", "--steps", "10", "--ms", "400"}).code, 0);
    EXPECT_TRUE(WaitNewScreen({})) << "no message told that the move was not stored";
    WaitStill();
    KeepShot("favourites-not-stored");
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitScreens(0));
    WaitStill();
    KeepShot("favourites-as-stored");
    const Image after = Screen();
    EXPECT_TRUE(Cell(after, 0, 0) == Cell(before, 0, 0)) << "the tile left the cell it is stored in";
    EXPECT_TRUE(Cell(after, 1, 0) == Cell(before, 1, 0)) << "the tile was left in the cell it was dropped on";
    AllowWrites();
    EXPECT_EQ(Handset({"reg", "get", kPersonal, "c" + Hex(ann)}).out.find(Placement(ann, 0, 0)) !=
                  std::string::npos,
              true);
}

// Two values on one cell, as a kill between the two writes of a swap leaves them: both favourites show.
TEST_F(PeoplebookNotStoredTest, TwoFavouritesStoredOnOneCellBothShow) {
    Seed(0);
    const std::string ann = AddContact("Ann", "Adams", "5550101");
    const std::string bob = AddContact("Bob", "Brown", "5550102");
    for (const std::string& oid : {ann, bob})
        ASSERT_EQ(Handset({"reg", "set", kPersonal, "c" + Hex(oid), "--binary", Placement(oid, 0, 0)}).code,
                  0);
    StartProgram("peoplebook", {"-f"});
    ASSERT_TRUE(WaitFor([this] { return MainVisible(); }, 30000));
    WaitStill();
    KeepShot("favourites-two-on-one-cell");
    const Image page = Screen();
    const std::string empty = Cell(page, 3, 3);
    EXPECT_TRUE(Cell(page, 0, 0) != empty);
    EXPECT_TRUE(Cell(page, 1, 0) != empty) << "a stored favourite shows nowhere";
}

// A ring tone the contact cannot take is told, and the screen opens again on the tone the contact has.
TEST_F(PeoplebookNotStoredTest, ARingToneThatCannotBeStoredIsToldAndTheOldOneStays) {
    Seed(0);
    auto added = Handset({"phone", "contact", "add", "first", "Ann", "last", "Adams", "mobile", "5550101",
                          "ringtone", "\\windows\\Ring Bells.wav"});
    ASSERT_EQ(added.code, 0) << added.err;
    std::string oid = added.out;
    oid.erase(std::remove_if(oid.begin(), oid.end(), [](char c) { return !std::isdigit(c); }), oid.end());
    Start();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    OpenRingtones();
    const std::vector<uint64_t> screens = ShownScreens();
    RefuseWrites("pim.db");
    Handset({"key", "down"});  // Ring Chime, after the Ring Bells the screen opened on
    WaitStill();
    Handset({"key", "softleft"});
    EXPECT_TRUE(WaitNewScreen(screens)) << "no message told that the ring tone was not stored";
    WaitStill();
    KeepShot("ringtone-not-stored");
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitScreens(1));
    EXPECT_EQ(ContactProp(static_cast<uint32_t>(std::stoul(oid)), kRingtoneProp),
              "\\windows\\Ring Bells.wav");
}

// A new contact on a store that refuses it: no editor takes what could not be stored, the user is told,
// and no empty contact is left.
TEST_F(PeoplebookNotStoredTest, ANewContactTheStoreRefusesIsToldAndLeavesNoRow) {
    Seed(0);
    AddContact("Ann", "Adams", "5550101");
    Start();
    RefuseWrites("pim.db");
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    Handset({"key", "enter"});  // New contact
    EXPECT_TRUE(WaitNewScreen({})) << "no message told that the contact was not stored";
    EXPECT_FALSE(WindowShown("HandsetContactEditor")) << "the editor took what could not be stored";
    KeepShot("contact-not-stored");
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitScreens(0));
    AllowWrites();
    EXPECT_EQ(ContactCount(), 1);
}

// Killed while the New contact editor is up: the empty contact saved for the editor is gone once the
// program has started again, and a contact the user filled in is kept.
TEST_F(PeoplebookNotStoredTest, AKillWhileTheNewContactEditorIsUpLeavesNoEmptyContact) {
    Seed(0);
    AddContact("Ann", "Adams", "5550101");
    const pid_t first = StartProgram("peoplebook", {"-c"});
    ASSERT_TRUE(WaitFor([this] { return MainVisible(); }, 30000));
    WaitStill();
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    Handset({"key", "enter"});  // New contact
    ASSERT_NE(WaitWindow("HandsetContactEditor", "Edit Contact"), 0u);
    ASSERT_EQ(ContactCount(), 2) << "no contact was saved for the editor";
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_TRUE(WaitFor(
        [this] { return Handset({"windows"}).out.find("HandsetContactEditor") == std::string::npos; }));
    ASSERT_EQ(ContactCount(), 2);
    Start();
    EXPECT_TRUE(WaitFor([this] { return ContactCount() == 1; })) << "the empty contact stayed";
}

}  // namespace
}  // namespace e2e
