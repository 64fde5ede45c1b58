// Peoplebook on a seeded device: one resident instance that later starts show and steer, the tab bar
// (taps, keys, a dragged highlight, Exit), and the favourites grid: tiles moved, swapped and removed,
// placements kept per page across a restart and a rotation, contacts changed by another program. Each
// screen is also written to $PEOPLEBOOK_SHOTS when that is set.
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "LargePicture.h"

namespace {

const char kPersonalKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Personal";
const char kBusinessKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Business";

// Seeded contacts: every tenth has a picture.
const uint32_t kWithPicture = 0x10001;     // contact 0
const uint32_t kWithoutPicture = 0x10004;  // contact 1
const uint32_t kSecondPicture = 0x1001F;   // contact 10
const uint32_t kBusinessContact = 0x10007;

struct Point {
    int x, y;
};

struct Box {
    int left, top, right, bottom;
};

// The layout of one display: the strip of tabs, the favourites grid and the slider strip.
struct Display {
    const char* name;
    const char* size;
    bool landscape;
    int tabLength;       // along the strip
    int stripTop;        // portrait: the tab strip's top; landscape: its right edge
    Box grid;            // the favourites grid in window coordinates
    int pitchX, pitchY;  // cell pitch
    int cellW, cellH;    // cell size
    Point personalSide;  // a point of the slider strip on the Personal half, beside the knob
    Point businessSide;  // the same on the Business half
    Point sliderProbe;   // a point of the slider strip's light background
    Point businessKnob;  // the knob's middle on the Business page
    Point personalEnd;   // the Personal end of the strip
};

// clang-format off
const Display kPortrait = {"Portrait240x320", "240x320", false, 60, 280, {0, 38, 240, 280}, 59, 59, 55, 55,
                           {10, 19}, {200, 19}, {5, 5}, {191, 19}, {20, 19}};
const Display kLandscape = {"Landscape320x240", "320x240", true, 60, 52, {52, 0, 282, 240}, 56, 59, 52, 55,
                            {300, 30}, {300, 210}, {319, 120}, {301, 190}, {301, 20}};
const Display kHiRes = {"HiRes480x640", "480x640", false, 120, 560, {0, 76, 480, 560}, 119, 120, 115, 116,
                        {20, 38}, {400, 38}, {10, 6}, {376, 38}, {40, 38}};
// clang-format on

std::string Hex(uint32_t v) {
    std::ostringstream out;
    out << std::uppercase << std::hex << v;
    return out.str();
}

// The 12 bytes of a stored placement, as hex: OID, column, row, little-endian.
std::string Placement(uint32_t oid, int32_t column, int32_t row) {
    std::string hex;
    for (uint32_t v : {oid, static_cast<uint32_t>(column), static_cast<uint32_t>(row)}) {
        for (int i = 0; i < 4; ++i) {
            static const char digits[] = "0123456789abcdef";
            const unsigned byte = (v >> (8 * i)) & 0xFF;
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
    }
    return hex;
}

int Brightness(uint32_t rgb) {
    return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
}

bool NearColour(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || -d > tolerance) {
            return false;
        }
    }
    return true;
}

enum class Cell { kEmpty, kPicture, kDefault };

const char* Name(Cell c) {
    return c == Cell::kEmpty ? "empty" : c == Cell::kPicture ? "picture" : "default picture";
}

class PeoplebookTest : public e2e::DeviceTest {
  protected:
    virtual const Display& Layout() const { return kPortrait; }
    std::vector<std::string> InitArgs() const override { return {"--display", Layout().size}; }

    // The sample contacts, calls and messages.
    virtual std::vector<std::string> Seed() const { return {"seed"}; }

    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset(Seed()).code, 0);
    }

    void Place(const char* key, uint32_t oid, int column, int row) {
        ASSERT_EQ(Handset({"reg", "set", key, "c" + Hex(oid), "--binary", Placement(oid, column, row)}).code,
                  0);
    }

    // The stored placement of a contact on a page, as "column,row", or "" when the page has none.
    std::string Stored(const char* key, uint32_t oid) {
        const e2e::HandsetResult list = Handset({"reg", "list", key});
        std::istringstream lines(list.out);
        std::string type, name, data;
        while (lines >> type >> name >> data) {
            if (name == "c" + Hex(oid) && data.size() == 24) {
                auto field = [&](int at) {
                    uint32_t v = 0;
                    for (int i = 3; i >= 0; --i) {
                        v = v << 8 |
                            static_cast<uint32_t>(std::stoul(data.substr(at + 2 * i, 2), nullptr, 16));
                    }
                    return static_cast<int32_t>(v);
                };
                return std::to_string(field(8)) + "," + std::to_string(field(16));
            }
        }
        return "";
    }

    // The pane stores the placements after it moved the tiles: waits for a contact's to be the one given.
    bool WaitStored(const char* key, uint32_t oid, const std::string& want) {
        return WaitFor([&] { return Stored(key, oid) == want; });
    }

    // The main window's line of `handset windows`: visible flag, or -1 without a window.
    int MainWindowVisible() {
        std::istringstream lines(Handset({"windows"}).out);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("\tClassContacts\tKest Contacts\t") != std::string::npos) {
                return line.find("\tKest Contacts\t1\t") != std::string::npos ? 1 : 0;
            }
        }
        return -1;
    }

    // Whether a modal screen (the contact picker) is up.
    bool ScreenShown() { return Screens() > 0; }

    // The OIDs stored on a page.
    std::vector<std::string> StoredNames(const char* key) {
        std::istringstream lines(Handset({"reg", "list", key}).out);
        std::vector<std::string> names;
        std::string type, name, data;
        while (lines >> type >> name >> data) {
            names.push_back(name);
        }
        return names;
    }

    pid_t StartPeoplebook(const std::vector<std::string>& args) {
        const pid_t pid = StartProgram("peoplebook", args);
        EXPECT_NE(WaitWindow("ClassContacts", "Kest Contacts"), 0u);
        return pid;
    }

    // A later start: it must hand over and exit 0 at once.
    void StartAgain(const std::vector<std::string>& args) {
        const pid_t pid = LaunchProgram("peoplebook", args);
        int status = -1;
        ASSERT_TRUE(WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
            << "the second start did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    static bool Exited(pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) == pid;
    }

    // The tab the highlight sits on: the darkest sample just inside the strip.
    int HighlightedTab(const e2e::Image& screen) const {
        const Display& d = Layout();
        int best = -1;
        int darkest = 256;
        for (int t = 0; t < 4; ++t) {
            const uint32_t p = d.landscape ? screen.Pixel(d.stripTop - 6, t * d.tabLength + 8)
                                           : screen.Pixel(t * d.tabLength + 8, d.stripTop + 4);
            if (Brightness(p) < darkest) {
                darkest = Brightness(p);
                best = t;
            }
        }
        return best;
    }

    int HighlightedTab() { return HighlightedTab(Screen()); }

    bool FavouritesShown() {
        const Point p = Layout().sliderProbe;
        return Brightness(Screen().Pixel(p.x, p.y)) > 150;
    }

    Point CellCentre(int column, int row) const {
        const Display& d = Layout();
        return Point{d.grid.left + column * d.pitchX + 4 + d.cellW / 2,
                     d.grid.top + row * d.pitchY + 4 + d.cellH / 2};
    }

    Cell Look(const e2e::Image& screen, int column, int row) const {
        const Point c = CellCentre(column, row);
        if (Brightness(screen.Pixel(c.x, c.y)) > 235) {
            return Cell::kEmpty;  // the add mark's white centre
        }
        // The seeded portraits have a strongly coloured background; the default image is grey.
        const uint32_t corner = screen.Pixel(c.x - Layout().cellW / 2 + Layout().cellW / 7,
                                             c.y - Layout().cellH / 2 + Layout().cellH / 7);
        int high = 0;
        int low = 255;
        for (int shift : {0, 8, 16}) {
            const int v = static_cast<int>((corner >> shift) & 0xFF);
            high = v > high ? v : high;
            low = v < low ? v : low;
        }
        return high - low > 40 ? Cell::kPicture : Cell::kDefault;
    }

    Cell Look(int column, int row) { return Look(Screen(), column, row); }

    // A cell's pixels, to see that it was repainted.
    std::string CellPixels(const e2e::Image& image, int column, int row) const {
        const Point c = CellCentre(column, row);
        std::string bytes;
        for (int y = c.y - Layout().cellH / 2; y < c.y + Layout().cellH / 2; ++y) {
            for (int x = c.x - Layout().cellW / 2; x < c.x + Layout().cellW / 2; ++x) {
                bytes += std::to_string(image.Pixel(x, y)) + ",";
            }
        }
        return bytes;
    }

    bool WaitLook(int column, int row, Cell want) {
        return WaitFor([&] { return Look(column, row) == want; }, 5000);
    }

    void Tap(Point p) { ASSERT_EQ(Handset({"tap", std::to_string(p.x), std::to_string(p.y)}).code, 0); }
    // A tap on a tab once the tab bar takes taps again after the last slide.
    void TapTab(int tab) {
        WaitTabGuard();
        Tap(TabCentre(tab));
    }
    void Key(const std::string& name) { ASSERT_EQ(Handset({"key", name}).code, 0) << name; }
    // Slow enough that the favourites take it as a drag.
    void Drag(Point from, Point to, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"drag",
                                         std::to_string(from.x),
                                         std::to_string(from.y),
                                         std::to_string(to.x),
                                         std::to_string(to.y),
                                         "--steps",
                                         "8",
                                         "--ms",
                                         "500"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_EQ(Handset(args).code, 0);
    }
    Point TabCentre(int tab) const {
        const Display& d = Layout();
        const int along = tab * d.tabLength + d.tabLength / 2;
        return d.landscape ? Point{d.stripTop / 2, along} : Point{along, d.stripTop + 20};
    }

    void KeepShot(const std::string& step) {
        const char* dir = std::getenv("PEOPLEBOOK_SHOTS");
        if (dir != nullptr) {
            std::filesystem::create_directories(dir);
            Shot(std::string(dir) + "/" + Layout().name + "-" + step + ".png");
        }
    }

    // Three placed favourites on Personal and one on Business, then the program on its favourites.
    pid_t StartWithFavourites() {
        Place(kPersonalKey, kWithPicture, 0, 0);
        Place(kPersonalKey, kWithoutPicture, 1, 0);
        Place(kPersonalKey, kSecondPicture, 2, 1);
        Place(kBusinessKey, kBusinessContact, 3, 2);
        const pid_t pid = StartPeoplebook({"-f"});
        EXPECT_TRUE(WaitFor([this] { return FavouritesShown() && Look(0, 0) == Cell::kPicture; }))
            << "the favourites never showed";
        return pid;
    }
};

TEST_F(PeoplebookTest, StartsHiddenAndLaterStartsShowThePageTheyName) {
    const pid_t first = StartPeoplebook({});
    // The window is made visible and hidden by the start's own show command before the loop runs.
    EXPECT_TRUE(WaitFor([this] { return MainWindowVisible() == 0; }))
        << "a start without arguments stays hidden";

    StartAgain({"-h"});
    ASSERT_TRUE(WaitFor([this] { return MainWindowVisible() == 1; }))
        << "the hand-over did not show the window";
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 2; })) << "-h did not show the history";
    KeepShot("history");

    StartAgain({"-c"});
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 1; })) << "-c did not show the contacts";
    // Text longer than 31 characters matches no switch: the favourites.
    StartAgain({"-hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh"});
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 0 && FavouritesShown(); }));

    StartAgain({"-q"});
    EXPECT_TRUE(WaitFor([&] { return Exited(first); })) << "-q did not end the first instance";
    EXPECT_EQ(MainWindowVisible(), -1);
}

TEST_F(PeoplebookTest, TabBarSwitchesPagesByTapKeysAndDragAndExitOnlyHides) {
    const pid_t pid = StartPeoplebook({"-f"});
    ASSERT_TRUE(WaitFor([this] { return FavouritesShown(); }));

    // Keys the page leaves (the favourites without a selected cell) move the keyboard selection along the
    // strip; Enter switches. The contact list and the history take the keys for their rows.
    Key("right-arrow");
    Key("enter");
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 1; })) << "right and Enter to Contacts";

    TapTab(2);
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 2 && !FavouritesShown(); })) << "tap on History";

    // The highlight dragged from the current tab into the middle of another slides on and switches.
    WaitTabGuard();
    Drag(TabCentre(2), Point{TabCentre(0).x - 10, TabCentre(0).y});
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 0 && FavouritesShown(); }))
        << "drag to Favorites";

    // A drag released far above the strip still ends: the window paints again afterwards.
    WaitTabGuard();
    Drag(TabCentre(0), Point{TabCentre(2).x, 100});
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 2; }))
        << "drag released above the strip: the highlight is on " << HighlightedTab();
    TapTab(0);
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 0 && FavouritesShown(); }))
        << "nothing paints after a drag released outside the strip";

    TapTab(3);
    EXPECT_TRUE(WaitFor([this] { return MainWindowVisible() == 0; })) << "Exit did not hide";
    EXPECT_FALSE(Exited(pid)) << "Exit ended the program";
    StartAgain({});
    EXPECT_TRUE(WaitFor([this] { return MainWindowVisible() == 1 && FavouritesShown(); }));
}

// After a slide the tab bar takes no release for 300 ms: a second tap that arrives while the highlight
// still slides is dropped (on the tab it slid to it would open the main menu), one after the guard counts.
TEST_F(PeoplebookTest, TheTabBarIgnoresATapRightAfterASlideAndTakesOneAfterIt) {
    StartPeoplebook({"-f"});
    ASSERT_TRUE(WaitFor([this] { return FavouritesShown(); }));
    WaitTabGuard();
    const Point history = TabCentre(2);
    const std::string x = std::to_string(history.x), y = std::to_string(history.y);
    ASSERT_EQ(Handset({"tap", x, y, x, y}).code, 0);
    ASSERT_TRUE(WaitFor([this] { return HighlightedTab() == 2 && !FavouritesShown(); })) << "tap on History";
    WaitTabGuard();
    EXPECT_FALSE(MenuShown()) << "the tap inside the guard opened the main menu";
    Tap(history);
    EXPECT_TRUE(WaitFor([this] { return MenuShown(); })) << "the tap after the guard was not taken";
    KeepShot("main-menu");
    Key("softleft");
    EXPECT_TRUE(WaitMenuClosed());
}

TEST_F(PeoplebookTest, TilesMoveSwapAndGoAndEveryPageKeepsItsPlacements) {
    StartWithFavourites();
    KeepShot("favourites");

    // Move to an empty cell.
    Drag(CellCentre(0, 0), CellCentre(3, 3));
    ASSERT_TRUE(WaitLook(3, 3, Cell::kPicture)) << "the dragged tile did not land";
    EXPECT_EQ(Look(0, 0), Cell::kEmpty);
    EXPECT_TRUE(WaitStored(kPersonalKey, kWithPicture, "3,3")) << Stored(kPersonalKey, kWithPicture);

    // Swap with another tile.
    Drag(CellCentre(3, 3), CellCentre(1, 0));
    ASSERT_TRUE(WaitLook(1, 0, Cell::kPicture));
    EXPECT_EQ(Look(3, 3), Cell::kDefault);
    EXPECT_TRUE(WaitStored(kPersonalKey, kWithPicture, "1,0")) << Stored(kPersonalKey, kWithPicture);
    EXPECT_TRUE(WaitStored(kPersonalKey, kWithoutPicture, "3,3")) << Stored(kPersonalKey, kWithoutPicture);

    // The tile drag's feedback: the lifted image follows the pen while the pen stays down.
    Drag(CellCentre(2, 1), CellCentre(1, 2), {"--hold"});
    const e2e::Image held = Screen();
    KeepShot("dragging");
    EXPECT_EQ(Look(held, 1, 2), Cell::kPicture) << "no drag image under the pen";
    Drag(CellCentre(1, 2), CellCentre(1, 2), {"--held"});
    ASSERT_TRUE(WaitLook(1, 2, Cell::kPicture));
    EXPECT_EQ(Look(2, 1), Cell::kEmpty);

    // Remove from the menu: the drop selected the tile's cell; the soft key opens the menu on it.
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    KeepShot("menu");
    Key("enter");
    ASSERT_TRUE(WaitLook(1, 2, Cell::kEmpty)) << "Remove contact did not remove the tile";
    EXPECT_TRUE(WaitStored(kPersonalKey, kSecondPicture, "")) << Stored(kPersonalKey, kSecondPicture);

    // Business keeps its own placements; both pages survive a restart.
    EXPECT_EQ(Stored(kBusinessKey, kBusinessContact), "3,2");
    StartAgain({"-q"});
    ASSERT_TRUE(WaitFor([this] { return MainWindowVisible() == -1; }));
    StartPeoplebook({"-f"});
    ASSERT_TRUE(WaitLook(1, 0, Cell::kPicture)) << "the placements were not kept across a restart";
    EXPECT_EQ(Look(3, 3), Cell::kDefault);
    EXPECT_EQ(Look(1, 2), Cell::kEmpty);
    Tap(Layout().businessSide);
    EXPECT_TRUE(WaitFor([this] { return Look(3, 2) == Cell::kDefault && Look(1, 0) == Cell::kEmpty; }))
        << "the Business page did not show its favourite";
    KeepShot("business");
    Tap(Layout().personalSide);
    EXPECT_TRUE(WaitLook(1, 0, Cell::kPicture)) << "back to Personal";
}

TEST_F(PeoplebookTest, PlacementsSurviveARotation) {
    StartWithFavourites();
    ASSERT_EQ(Handset({"rotate"}).code, 0);
    // 320 x 240: the same 4 x 4 cells, now beside the tab strip.
    const Display& d = kLandscape;
    auto centre = [&](int c, int r) {
        return Point{d.grid.left + c * d.pitchX + 4 + d.cellW / 2,
                     d.grid.top + r * d.pitchY + 4 + d.cellH / 2};
    };
    auto face = [&](Point p) { return NearColour(Screen().Pixel(p.x, p.y), 0xE0D0C0, 40); };
    EXPECT_TRUE(WaitFor([&] { return face(centre(0, 0)) && face(centre(2, 1)); }))
        << "the tiles did not follow the rotation";
    KeepShot("rotated");
    EXPECT_TRUE(WaitStored(kPersonalKey, kWithPicture, "0,0")) << Stored(kPersonalKey, kWithPicture);
    EXPECT_TRUE(WaitStored(kPersonalKey, kSecondPicture, "2,1")) << Stored(kPersonalKey, kSecondPicture);
    // The Business page was read again with the rotation too.
    Tap(kLandscape.businessSide);
    const Point business = centre(3, 2);
    EXPECT_TRUE(WaitFor([&] {
        const e2e::Image screen = Screen();
        return !face(centre(0, 0)) && Brightness(screen.Pixel(business.x, business.y)) < 235 &&
               Brightness(screen.Pixel(business.x, business.y)) > 60;
    })) << "the Business favourite is not in its cell after the rotation";
    EXPECT_EQ(Stored(kBusinessKey, kBusinessContact), "3,2");
}

TEST_F(PeoplebookTest, ContactsChangedByAnotherProgramRepaintOrLeaveTheirTiles) {
    StartWithFavourites();
    ASSERT_EQ(Look(1, 0), Cell::kDefault);
    auto region = [&](const e2e::Image& image) { return CellPixels(image, 1, 0); };
    const std::string before = region(Screen());
    ASSERT_EQ(
        Handset({"phone", "contact", "rename", std::to_string(kWithoutPicture), "Wilhelmina", "Q"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return region(Screen()) != before; }, 5000))
        << "the renamed tile was not repainted";
    KeepShot("renamed");

    ASSERT_EQ(Handset({"phone", "contact", "delete", std::to_string(kWithPicture)}).code, 0);
    EXPECT_TRUE(WaitLook(0, 0, Cell::kEmpty)) << "the deleted contact's tile stayed";
    EXPECT_EQ(Look(2, 1), Cell::kPicture);
}

TEST_F(PeoplebookTest, ATapOnAnEmptyCellPicksAContactAndTheOtherPageStillOffersIt) {
    StartPeoplebook({"-f"});
    ASSERT_TRUE(WaitFor([this] { return FavouritesShown(); }));
    Tap(CellCentre(2, 3));
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); })) << "no contact picker";
    KeepShot("picker");
    Key("softleft");  // Ok: the first contact of the list
    ASSERT_TRUE(WaitFor([this] { return !ScreenShown() && StoredNames(kPersonalKey).size() == 1; }));
    const std::string chosen = StoredNames(kPersonalKey)[0];
    EXPECT_TRUE(WaitLook(2, 3, Cell::kDefault) || Look(2, 3) == Cell::kPicture)
        << "no tile in the tapped cell";
    const uint32_t chosenOid = static_cast<uint32_t>(std::stoul(chosen.substr(1), nullptr, 16));
    EXPECT_TRUE(WaitStored(kPersonalKey, chosenOid, "2,3")) << Stored(kPersonalKey, chosenOid);

    // The same contact is offered again on the Business page: the picker's list is the whole folder there.
    Tap(Layout().businessSide);
    ASSERT_TRUE(WaitFor([this] { return Look(2, 3) == Cell::kEmpty; }));
    Tap(CellCentre(0, 0));
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); })) << "no contact picker on Business";
    Key("softleft");
    ASSERT_TRUE(WaitFor([this] { return !ScreenShown() && StoredNames(kBusinessKey).size() == 1; }));
    EXPECT_EQ(StoredNames(kBusinessKey)[0], chosen)
        << "the contact placed on Personal was missing on Business";

    // On its own page it is left out: the next pick on Personal is another contact.
    Tap(Layout().personalSide);
    ASSERT_TRUE(WaitFor([this] { return Look(2, 3) != Cell::kEmpty; }));
    Tap(CellCentre(0, 0));
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    Key("softleft");
    ASSERT_TRUE(WaitFor([this] { return !ScreenShown() && StoredNames(kPersonalKey).size() == 2; }))
        << "a contact already on the page was offered again";
}

TEST_F(PeoplebookTest, AContactAddedFromOutsideIsOfferedAndItsChangedNameRepaintsItsTile) {
    StartPeoplebook({"-f"});
    ASSERT_TRUE(WaitFor([this] { return FavouritesShown(); }));
    // Filed first of all, so the picker's first row is this contact.
    const e2e::HandsetResult added = Handset({"phone", "contact", "add", "first", "Aaron", "last", "Aaberg"});
    ASSERT_EQ(added.code, 0) << added.err;
    const uint32_t oid = static_cast<uint32_t>(std::stoul(added.out));
    Tap(CellCentre(1, 1));
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); })) << "no contact picker";
    KeepShot("picker-with-added");
    Key("softleft");
    ASSERT_TRUE(WaitFor([this] { return !ScreenShown() && StoredNames(kPersonalKey).size() == 1; }));
    EXPECT_EQ(StoredNames(kPersonalKey)[0], "c" + Hex(oid)) << "the added contact was not offered first";
    ASSERT_TRUE(WaitLook(1, 1, Cell::kDefault));

    auto region = [&](const e2e::Image& image) { return CellPixels(image, 1, 1); };
    const std::string before = region(Screen());
    ASSERT_EQ(Handset({"phone", "contact", "set", std::to_string(oid), "first", "Maximilian"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return region(Screen()) != before; }, 5000))
        << "the changed name kept its tile";
    KeepShot("changed-from-outside");

    ASSERT_EQ(Handset({"phone", "contact", "delete", std::to_string(oid)}).code, 0);
    EXPECT_TRUE(WaitLook(1, 1, Cell::kEmpty)) << "the deleted contact's tile stayed";
}

// Sixteen favourites with camera-sized pictures: the page shows at once with the silhouettes and takes
// keys while the pictures are decoded; each picture then comes to its own tile.
TEST_F(PeoplebookTest, LargePicturesComeAfterThePageAndNeverHoldItsInput) {
    for (int i = 0; i < 16; ++i) {
        // Seeded contacts step by 3; each gets a picture of its own colour, so each is decoded.
        const uint32_t oid = kWithPicture + 3 * uint32_t(i);
        const std::string name = "large" + std::to_string(i) + ".png";
        std::ofstream(Device() + "/" + name, std::ios::binary)
            << e2e::LargeSolidPng(4096, 0xC00030u | uint32_t(i * 8) << 8);
        const pid_t setter = StartProgram("tp_contactpic", {"picture", "0x" + Hex(oid), "\\" + name});
        int status = -1;
        ASSERT_TRUE(WaitFor([&] { return ::waitpid(setter, &status, WNOHANG) == setter; }, 30000));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
        Place(kPersonalKey, oid, i % 4, i / 4);
    }
    StartPeoplebook({"-f"});
    ASSERT_TRUE(WaitFor([this] { return FavouritesShown(); }));
    KeepShot("large-pictures-first");
    EXPECT_EQ(Look(3, 3), Cell::kDefault) << "the last tile's picture was decoded before the page showed";
    // The tab bar takes its keys while the pictures are decoded.
    Key("right-arrow");
    Key("enter");
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 1; })) << "right and Enter to Contacts";
    TapTab(0);
    ASSERT_TRUE(WaitFor([this] { return HighlightedTab() == 0 && FavouritesShown(); }));
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(WaitFor([&] { return Look(i % 4, i / 4) == Cell::kPicture; }, 60000))
            << "tile " << i << " never showed its picture";
    }
    KeepShot("large-pictures-in");
}

TEST_F(PeoplebookTest, TakePictureOfContactPutsTheCameraPictureOnTheTile) {
    StartWithFavourites();
    ASSERT_EQ(Look(1, 0), Cell::kDefault);
    // The tap selects the tile and opens its details; Back leaves it selected for the menu.
    Tap(CellCentre(1, 0));
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); })) << "the tile opened no details";
    Key("softleft");
    ASSERT_TRUE(WaitFor([this] { return !ScreenShown(); }));
    ASSERT_TRUE(OpenMenu("softleft")) << "no menu";
    for (int i = 0; i < 3; ++i) {
        Key("down");  // Remove, Set picture, Set ringtone, Take picture
    }
    Key("enter");
    EXPECT_TRUE(WaitLook(1, 0, Cell::kPicture)) << "the camera's picture did not reach the tile";
    EXPECT_TRUE(std::filesystem::is_empty(Device() + "/My Documents")) << "the taken picture was left behind";
}

// The painting at three display sizes: pictures, the default image with names, the add marks, the
// slider and the tab strip.
class PeoplebookDisplayTest : public PeoplebookTest, public ::testing::WithParamInterface<Display> {
  protected:
    const Display& Layout() const override { return GetParam(); }
};

void PrintTo(const Display& display, std::ostream* out) {
    *out << display.name;
}

TEST_P(PeoplebookDisplayTest, TilesPaintPicturesDefaultImageAndEmptyCells) {
    StartWithFavourites();
    const e2e::Image screen = Screen();
    KeepShot("tiles");
    EXPECT_EQ(Look(screen, 0, 0), Cell::kPicture) << Name(Look(screen, 0, 0));
    EXPECT_EQ(Look(screen, 2, 1), Cell::kPicture);
    EXPECT_EQ(Look(screen, 1, 0), Cell::kDefault);
    EXPECT_EQ(Look(screen, 3, 3), Cell::kEmpty);
    EXPECT_EQ(HighlightedTab(screen), 0);
    Tap(Layout().businessSide);
    EXPECT_TRUE(WaitFor([this] { return Look(3, 2) == Cell::kDefault && Look(0, 0) == Cell::kEmpty; }));
    KeepShot("business");
    // The knob dragged past the middle snaps to Personal.
    Drag(Layout().businessKnob, Layout().personalEnd);
    EXPECT_TRUE(WaitFor([this] { return Look(0, 0) == Cell::kPicture && Look(3, 2) == Cell::kEmpty; }))
        << "the dragged knob did not switch back to Personal";
}

INSTANTIATE_TEST_SUITE_P(Displays, PeoplebookDisplayTest, ::testing::Values(kPortrait, kLandscape, kHiRes),
                         [](const ::testing::TestParamInfo<Display>& info) { return info.param.name; });

// Shown on the favourites, then a later start with "-c" or "-h": the tab bar follows the page shown, so
// Enter opens the highlighted row rather than sliding back to the favourites.
TEST_F(PeoplebookTest, AfterALaterStartEnterOpensTheRowOfThePageShown) {
    const struct {
        const char* page;
        int tab;
    } pages[] = {{"-c", 1}, {"-h", 2}};
    StartPeoplebook({"-f"});
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        StartAgain({"-f"});
        ASSERT_TRUE(WaitFor([this] { return HighlightedTab() == 0 && FavouritesShown(); }));
        StartAgain({page.page});
        ASSERT_TRUE(WaitFor([&] { return HighlightedTab() == page.tab; }));
        WaitStill();
        Key("enter");
        EXPECT_TRUE(WaitFor([this] { return ScreenShown(); })) << "Enter opened nothing";
        Key("softleft");
        ASSERT_TRUE(WaitFor([this] { return !ScreenShown(); }));
        WaitStill();
        EXPECT_EQ(HighlightedTab(), page.tab);
    }
}

// A stroke begun on the favourites ends there wherever the pen is lifted: released over the tab bar it
// switches no tab, the dragged tile stays in its cell, and the next tap on a tile opens it.
TEST_F(PeoplebookTest, AStrokeBegunOnTheFavouritesEndsThereWhenLiftedOverTheTabBar) {
    StartWithFavourites();
    const struct {
        const char* what;
        Point from;
        bool business;  // the page shown afterwards
    } strokes[] = {
        {"a tile dragged", CellCentre(0, 0), false},
        {"a press on an empty cell", CellCentre(3, 3), false},
        {"the knob dragged past the middle", Layout().personalEnd, true},
    };
    for (const auto& stroke : strokes) {
        SCOPED_TRACE(stroke.what);
        Drag(stroke.from, TabCentre(2));
        WaitStill();
        EXPECT_EQ(HighlightedTab(), 0);
        EXPECT_FALSE(ScreenShown()) << "the stroke opened a screen";
        const Point tile = stroke.business ? CellCentre(3, 2) : CellCentre(0, 0);
        EXPECT_TRUE(WaitFor([&] {
            return FavouritesShown() &&
                   (stroke.business ? Look(3, 2) == Cell::kDefault && Look(0, 0) == Cell::kEmpty
                                    : Look(0, 0) == Cell::kPicture);
        })) << "not the page expected, or the tile left its cell";
        EXPECT_EQ(Stored(kPersonalKey, kWithPicture), "0,0");
        Tap(tile);
        EXPECT_TRUE(WaitFor([this] { return ScreenShown(); })) << "the next tap on a tile opened nothing";
        Key("softleft");
        ASSERT_TRUE(WaitFor([this] { return !ScreenShown(); }));
        WaitStill();
    }
}

// A later start that comes while the first is still starting (here: loading many contacts) is not lost
// to the first start's own hiding of its window.
class PeoplebookSlowStartTest : public PeoplebookTest {
  protected:
    std::vector<std::string> Seed() const override { return {"seed", "--contacts", "5000"}; }
};

TEST_F(PeoplebookSlowStartTest, ALaterStartDuringTheFirstStartShowsThePageItNames) {
    StartPeoplebook({});
    StartAgain({"-h"});
    EXPECT_TRUE(WaitFor([this] { return MainWindowVisible() == 1; }))
        << "the hand-over did not show the window";
    EXPECT_TRUE(WaitFor([this] { return HighlightedTab() == 2; })) << "-h did not show the history";
}

}  // namespace
