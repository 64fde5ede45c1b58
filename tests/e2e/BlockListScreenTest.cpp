// Ringrules' Vuzez Block List and Add Number screens on a device with Callwarden running: entries of each
// kind added by keys and taps, checked through the list file, the change counter, the journal (the calls
// the server rejects) and the screen; the refused catch-all prefix; the server's own additions kept; a
// button the pen slides off. Each screen is also written to $RINGRULES_SHOTS when that is set.
#include <sqlite3.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "DeviceFixture.h"
#include "RingrulesDisplays.h"
#include "support/ImmutableFiles.h"

namespace {

using e2e::AnyIn;
using e2e::Bright;
using e2e::Display;

const char kSettingsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel";
const int64_t kPhoneProperties[] = {0x3A1C001F, 0x3A08001F, 0x3A09001F};  // mobile, business, home

struct Entry {
    int kind = -1;
    std::string text;
    int oid = 0;
};

bool Face(uint32_t rgb) {
    const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r > 100 && std::abs(r - g) < 24 && std::abs(g - b) < 24;
}

// The places of both screens, as their layout computes them from the display.
struct Layout {
    explicit Layout(const Display& d)
        : width(d.width), height(d.height), icon(d.icon), small(d.icon / 2), margin(d.icon > 44 ? 10 : 5) {
        top = icon / 2 + margin + 1;
        bottom = height - icon * 3 / 4 - 1;
        left = margin;
        right = width - margin;
        row = icon * 3 / 4;
    }
    int RowY(int index) const { return top + row * index + row / 2; }
    // "+ New", "+ Contact" and "Remove".
    int ButtonY() const { return (bottom - icon + bottom - small / 8) / 2; }
    int ButtonX(int index) const {
        const int w = (right - small / 4 - left) / 3;
        const int m = right - left - small / 4 - 2 * w;
        const int xs[] = {left + w / 2, left + w + small / 8 + m / 2,
                          (left + w + small / 8 + m + small / 8 + right) / 2};
        return xs[index];
    }
    int ButtonLeft(int index) const {
        const int w = (right - small / 4 - left) / 3;
        const int m = right - left - small / 4 - 2 * w;
        const int xs[] = {left, left + w + small / 8, left + w + small / 8 + m + small / 8};
        return xs[index];
    }
    // Add Number: the digit pad under the panel.
    int PanelTop() const { return top + 3 * row + 1; }
    int DigitX(int digit) const {
        const int w = (right - 2 * (small / 4) - left) / 5;
        return left + small / 8 + (digit % 5) * (w + small / 8) + w / 2;
    }
    int DigitY(int digit) const {
        const int g = small / 8;
        return (digit < 5 ? PanelTop() + icon + g : PanelTop() + 2 * icon + 2 * g) + icon / 2;
    }

    int width, height, icon, small, margin;
    int top, bottom, left, right, row;
};

class BlockListFixture : public e2e::DeviceTest {
  protected:
    virtual const Display& Shown() const = 0;
    Layout Places() const { return Layout(Shown()); }

    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed"}).code, 0);
    }

    void StartCallwarden() { ASSERT_NE(StartCallwardenReady(), 0u); }
    void StartRingrules() {
        StartProgram("ringrules");
        ASSERT_NE(WaitWindow("CallClass", "Call Options"), 0u);
        const int x = (Shown().width - 5 * Shown().icon) / 2 + Shown().icon / 4;
        const int y = Shown().icon * 3 / 2;
        ASSERT_TRUE(WaitFor([&] { return AnyIn(Screen(), x - 3, y - 3, x + 4, y + 4, e2e::Green); }))
            << "the main screen never showed";
    }

    void Key(const std::string& name) { ASSERT_EQ(Handset({"key", name}).code, 0) << name; }
    void Tap(int x, int y) { ASSERT_EQ(Handset({"tap", std::to_string(x), std::to_string(y)}).code, 0); }

    bool BlockListShown() {
        const Layout p = Places();
        return Screens() == 1 && AnyIn(Screen(), p.ButtonLeft(0) + 2, p.ButtonY() - 2, p.ButtonLeft(0) + 6,
                                       p.ButtonY() + 2, Face);
    }
    void OpenBlockList() {
        Key("3");
        ASSERT_TRUE(WaitFor([&] { return BlockListShown(); })) << "the block list did not open";
    }
    // The number panel's light fill, left of the digits.
    bool AddNumberShown() {
        const Layout p = Places();
        const int x = p.left + p.small / 8 + 4, y = p.PanelTop() + p.icon / 2;
        return Screens() == 2 && Screen().Near(x, y, 0xC8C8C8, 16);
    }
    void OpenAddNumber() {
        Tap(Places().ButtonX(0), Places().ButtonY());
        ASSERT_TRUE(WaitFor([&] { return AddNumberShown(); })) << "Add Number did not open";
    }
    void TapDigits(const std::string& digits) {
        for (char c : digits)
            Tap(Places().DigitX(c - '0'), Places().DigitY(c - '0'));
    }
    // "Ok" on Add Number, back on the block list.
    void Confirm() {
        Key("softleft");
        ASSERT_TRUE(WaitFor([&] { return BlockListShown(); })) << "not back on the block list";
    }

    bool RowHasText(int index) {
        const Layout p = Places();
        const int top = p.top + p.row * index;
        return AnyIn(Screen(), p.left + 2, top + 2, p.right - 2, top + p.row - 2, Bright);
    }

    std::vector<Entry> FileEntries() {
        std::ifstream in(Device() + "/windows/kest_blocklist.dat", std::ios::binary);
        std::vector<Entry> entries;
        char record[520];
        while (in.read(record, sizeof(record))) {
            Entry entry;
            entry.kind = *reinterpret_cast<int32_t*>(record);
            for (int i = 4; i < 516 && (record[i] != 0 || record[i + 1] != 0); i += 2)
                entry.text += record[i];
            entry.oid = *reinterpret_cast<int32_t*>(record + 516);
            entries.push_back(entry);
        }
        return entries;
    }
    std::vector<std::string> FileTexts() {
        std::vector<std::string> texts;
        for (const Entry& entry : FileEntries())
            texts.push_back(entry.text);
        return texts;
    }
    bool WaitFileTexts(const std::vector<std::string>& texts) {
        return WaitFor([&] { return FileTexts() == texts; });
    }
    uint32_t Counter() { return RegGetDword(kSettingsKey, "Blocklistchanged").value_or(0); }

    // A call from the number: rejected at once by the server with End (its press comes before the
    // phone's rejection), no post-call window after it.
    void ExpectRejected(const std::string& number) {
        const uint64_t from = JournalEnd();
        ASSERT_EQ(Handset({"call", number}).code, 0);
        EXPECT_TRUE(WaitJournalFrom(from, "phone", "rejected")) << number;
        EXPECT_TRUE(InJournal(from, "key", "end down")) << number;
    }
    // A call from the number rings; the caller hangs up and the post-call window is put away.
    void ExpectRings(const std::string& number) {
        const uint64_t from = JournalEnd();
        ASSERT_EQ(Handset({"call", number}).code, 0);
        EXPECT_TRUE(WaitJournalFrom(from, "sound", "start ")) << number << " never rang";
        ASSERT_EQ(Handset({"hangup"}).code, 0);
        ASSERT_TRUE(WaitShown("ClassPostCall", true)) << "no post-call window";
        EXPECT_FALSE(InJournal(from, "phone", "rejected")) << number;
        Tap(Shown().width / 4, Shown().height - Shown().icon / 4);
        ASSERT_TRUE(WaitShown("ClassPostCall", false));
    }
    bool WaitCounter(uint32_t value) {
        return WaitFor([&] { return Counter() == value; });
    }

    // A phone number of a contact from the device's database.
    std::string ContactNumber(int oid) {
        sqlite3* db = nullptr;
        std::string number;
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            for (int64_t property : kPhoneProperties) {
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(db, "SELECT value FROM contact_props WHERE oid = ? AND prop = ?", -1,
                                       &st, nullptr) == SQLITE_OK) {
                    sqlite3_bind_int64(st, 1, oid);
                    sqlite3_bind_int64(st, 2, property);
                    if (sqlite3_step(st) == SQLITE_ROW && number.empty())
                        number = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                }
                sqlite3_finalize(st);
            }
        }
        sqlite3_close(db);
        return number;
    }

    void KeepShot(const std::string& step) {
        const char* dir = std::getenv("RINGRULES_SHOTS");
        if (dir != nullptr) {
            std::filesystem::create_directories(dir);
            Shot(std::string(dir) + "/" + Shown().name + "-" + step + ".png");
        }
    }
};

class BlockListScreenTest : public BlockListFixture, public ::testing::WithParamInterface<Display> {
  protected:
    const Display& Shown() const override { return GetParam(); }
    std::vector<std::string> InitArgs() const override { return {"--display", GetParam().size}; }
};

TEST_P(BlockListScreenTest, EachKindOfEntryIsListedBlocksItsCallerAndRemovingOneLetsItRing) {
    StartCallwarden();
    StartRingrules();
    OpenBlockList();
    KeepShot("block-list-empty");
    EXPECT_FALSE(RowHasText(1));
    const uint32_t counter = Counter();

    // A full number typed on the keyboard.
    OpenAddNumber();
    KeepShot("add-number");
    ASSERT_EQ(Handset({"type", "4255550100"}).code, 0);
    Confirm();
    ASSERT_TRUE(WaitFileTexts({"(425) 555-0100"}));
    EXPECT_TRUE(WaitCounter((counter + 1) & 15)) << Counter();

    // A prefix on the digit pad, its row chosen by keys.
    OpenAddNumber();
    Key("down");
    Key("enter");
    TapDigits("206");
    KeepShot("add-number-prefix");
    Confirm();
    ASSERT_TRUE(WaitFileTexts({"(425) 555-0100", "#'s beginning with: 206"}));

    // An area code on the digit pad, its row tapped.
    OpenAddNumber();
    Tap(Shown().width / 2, Places().RowY(2));
    TapDigits("1312");
    KeepShot("add-number-area-code");
    Confirm();
    ASSERT_TRUE(WaitFileTexts({"#'s beginning with: 206", "(425) 555-0100", "#'s with area code: (312)"}));

    // A contact through the picker: the first one.
    Tap(Places().ButtonX(1), Places().ButtonY());
    ASSERT_TRUE(WaitScreens(2)) << "the picker did not open";
    WaitStill();
    Key("softleft");
    std::vector<Entry> entries;
    ASSERT_TRUE(WaitFor([&] {
        entries = FileEntries();
        return entries.size() == 4 && entries.back().kind == 0 && !entries.back().text.empty();
    })) << entries.size()
        << " entries, the last not a contact";
    const Entry contact = entries.back();
    EXPECT_TRUE(WaitCounter((counter + 4) & 15)) << Counter();
    ASSERT_TRUE(WaitFor([&] { return BlockListShown() && RowHasText(3) && !RowHasText(4); })) << "four rows";
    KeepShot("block-list-four");

    ExpectRejected("+1 425 555 0100");
    ExpectRejected("206-555-0123");
    ExpectRejected("13125550000");
    const std::string contactNumber = ContactNumber(contact.oid);
    ASSERT_FALSE(contactNumber.empty()) << contact.text << " has no number";
    ExpectRejected(contactNumber);

    // Rows by text: "#'s beginning ...", "#'s with area ...", "(425) 555-0100", then the contact.
    Tap(Shown().width / 2, Places().RowY(2));
    Tap(Places().ButtonX(2), Places().ButtonY());
    ASSERT_TRUE(WaitFor([&] {
        entries = FileEntries();
        return entries.size() == 3 && std::none_of(entries.begin(), entries.end(), [](const Entry& entry) {
                   return entry.text == "(425) 555-0100";
               });
    })) << "the selected row was not the one removed";
    EXPECT_TRUE(WaitCounter((counter + 5) & 15)) << Counter();
    EXPECT_TRUE(WaitFor([&] { return RowHasText(2) && !RowHasText(3); }));
    ExpectRings("4255550100");
}

INSTANTIATE_TEST_SUITE_P(Displays, BlockListScreenTest, ::testing::ValuesIn(e2e::kDisplays),
                         [](const ::testing::TestParamInfo<Display>& info) { return info.param.name; });

class BlockListPortraitTest : public BlockListFixture {
  protected:
    const Display& Shown() const override { return e2e::kDisplays[0]; }
};

// Without a digit beyond a leading 1 a prefix would block every caller: refused with a message and a
// beep, and the screen stays for the digits.
TEST_F(BlockListPortraitTest, APrefixWithoutDigitsIsRefusedWithAMessageAndABeep) {
    StartCallwarden();
    StartRingrules();
    OpenBlockList();
    const uint32_t counter = Counter();
    OpenAddNumber();
    Key("down");
    Key("enter");
    for (const char* digits : {"", "1"}) {
        TapDigits(digits);
        const uint64_t from = JournalEnd();
        Key("softleft");
        EXPECT_TRUE(WaitScreens(3)) << "no message for \"" << digits << "\"";
        EXPECT_TRUE(WaitJournalFrom(from, "beep", "16"));
        KeepShot("add-number-refused");
        Key("softleft");
        ASSERT_TRUE(WaitFor([&] { return AddNumberShown(); }));
    }
    TapDigits("2");
    Confirm();
    EXPECT_TRUE(WaitFileTexts({"#'s beginning with: +12"}));
    // The server reloads the list on the counter, before the calls that come after it.
    EXPECT_TRUE(WaitCounter((counter + 1) & 15)) << Counter();
    ExpectRejected("12065550100");
    ExpectRings("3125550100");
}

// The post-call window blocks a caller while Ringrules shows the list; Ringrules' next change keeps it.
TEST_F(BlockListPortraitTest, AnEntryTheServerAddsMeanwhileIsKeptByTheNextChange) {
    StartCallwarden();
    StartRingrules();
    OpenBlockList();
    ASSERT_EQ(Handset({"call", "+44 20 7946 0000"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassPostCall", true));
    ASSERT_EQ(Handset({"drag", "18", "272", "239", "272"}).code, 0);  // to the screen's edge
    ASSERT_TRUE(WaitFileTexts({"+44 20 7946 0000"}));
    Tap(60, 310);
    ASSERT_TRUE(WaitShown("ClassPostCall", false));

    OpenAddNumber();
    ASSERT_EQ(Handset({"type", "5550100"}).code, 0);
    Confirm();
    EXPECT_TRUE(WaitFileTexts({"+44 20 7946 0000", "555-0100"}));
    EXPECT_TRUE(WaitFor([&] { return RowHasText(1) && !RowHasText(2); })) << "both rows";
    ExpectRejected("+44 20 7946 0000");
}

// A block the post-call slider cannot save is told in words, not only with a beep.
TEST_F(BlockListPortraitTest, APostCallBlockThatCannotBeSavedIsTold) {
    StartCallwarden();
    ASSERT_EQ(Handset({"call", "+44 20 7946 0000"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassPostCall", true));
    {
        // A folder that takes no new name: the list is written beside its file first.
        testsupport::ImmutableFiles readOnly({Device() + "/windows"});
        if (!readOnly.Ok())
            GTEST_SKIP() << "the device's file system keeps no immutable flag";
        const uint64_t from = JournalEnd();
        ASSERT_EQ(Handset({"drag", "18", "272", "239", "272"}).code, 0);
        EXPECT_TRUE(WaitJournalFrom(from, "beep", "16"));
        EXPECT_NE(WaitWindow("#32770"), 0u) << "no message";
        KeepShot("post-call-not-blocked");
        Key("softleft");
    }
    EXPECT_TRUE(FileTexts().empty());
    ExpectRings("+44 20 7946 0000");
}

// The same contact a second time: one beep, no second entry or row; "Back" returns to the main screen.
TEST_F(BlockListPortraitTest, BlockingTheSameContactTwiceBeepsOnceAndAddsNothing) {
    StartCallwarden();
    StartRingrules();
    OpenBlockList();
    const uint64_t first = JournalEnd();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint64_t from = JournalEnd();
        Tap(Places().ButtonX(1), Places().ButtonY());
        ASSERT_TRUE(WaitScreens(2)) << "the picker did not open";
        Key("softleft");
        ASSERT_TRUE(WaitScreens(1));
        ASSERT_TRUE(WaitFor([&] { return FileEntries().size() == 1; }));
        if (attempt == 1) {
            EXPECT_TRUE(WaitJournalFrom(from, "beep", "16")) << "no beep for the second time";
        }
    }
    // Once the second's beep is there, the first's would be too.
    int beeps = 0;
    for (const e2e::JournalLine& j : ReadJournal(first))
        beeps += j.kind == "beep";
    EXPECT_EQ(beeps, 1) << "the first time beeped";
    EXPECT_EQ(Counter(), 1u);
    EXPECT_TRUE(WaitFor([&] { return RowHasText(0) && !RowHasText(1); }));
    Key("softleft");
    EXPECT_TRUE(WaitFor([&] { return Screens() == 0; })) << "Back";
}

// A press the pen slides off is let go at once and posts nothing when the pen comes up elsewhere.
TEST_F(BlockListPortraitTest, AButtonThePenSlidesOffIsLetGo) {
    StartCallwarden();
    StartRingrules();
    OpenBlockList();
    const Layout p = Places();
    const e2e::Image before = Screen();
    const std::string x = std::to_string(p.ButtonX(0)), y = std::to_string(p.ButtonY());
    ASSERT_EQ(Handset({"drag", "--hold", x, y, x, std::to_string(p.RowY(2))}).code, 0);
    // The face as it was before the press: pressed, it is drawn from the other half of its picture.
    auto sameFace = [&](const e2e::Image& now) {
        for (int yy = p.bottom - p.icon + 2; yy < p.bottom - p.small / 8 - 2; ++yy)
            for (int xx = p.ButtonLeft(0) + 2; xx < p.ButtonLeft(1) - 4; ++xx)
                if (now.Pixel(xx, yy) != before.Pixel(xx, yy))
                    return false;
        return true;
    };
    EXPECT_TRUE(WaitFor([&] { return sameFace(Screen()); }, 3000)) << "the button stays pressed";
    ASSERT_EQ(Handset({"drag", "--held", x, std::to_string(p.RowY(2)), x, std::to_string(p.RowY(3))}).code,
              0);
    EXPECT_FALSE(WaitFor([&] { return Screens() == 2; }, 1000)) << "Add Number opened";
}

// Block-list records as the file holds them.
void WriteEntries(const std::string& path, const std::vector<std::string>& texts) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& text : texts) {
        char record[520] = {};
        record[0] = 1;  // a full number
        for (size_t i = 0; i < text.size() && i < 255; ++i)
            record[4 + 2 * i] = text[i];
        out.write(record, sizeof(record));
    }
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pixels of the number panel inside its frame.
std::vector<uint32_t> PanelPixels(const e2e::Image& screen, const Layout& p) {
    const int g = p.small / 8;
    std::vector<uint32_t> pixels;
    for (int y = p.PanelTop() + g + 2; y < p.PanelTop() + p.icon - g - 2; ++y)
        for (int x = p.left + g + 2; x < p.right - 5 * p.icon / 2 - g - 2; ++x)
            pixels.push_back(screen.Pixel(x, y));
    return pixels;
}

// After every edit key the number panel shows the digits the screen holds, and "Ok" stores what it
// showed: a digit adds one, "Clear" empties the panel, and Backspace, which this screen does not take,
// changes nothing.
TEST_F(BlockListPortraitTest, TheNumberPanelShowsTheHeldDigitsAfterEveryEditKey) {
    StartRingrules();
    OpenBlockList();
    const Layout p = Places();
    auto panel = [&] { return PanelPixels(Screen(), p); };

    // The panel with the number typed in one go, on a screen of its own.
    OpenAddNumber();
    const std::vector<uint32_t> empty = panel();
    ASSERT_EQ(Handset({"type", "5550100"}).code, 0);
    ASSERT_TRUE(WaitFor([&] { return panel() != empty; })) << "no digits shown";
    WaitStill();
    const std::vector<uint32_t> typed = panel();
    Key("softright");
    ASSERT_TRUE(WaitFor([&] { return BlockListShown(); }));

    OpenAddNumber();
    ASSERT_TRUE(WaitFor([&] { return panel() == empty; })) << "a new screen shows digits";
    struct Step {
        const char* key;  // "clear" taps the button
        bool changes;
    };
    const Step steps[] = {{"5", true},     {"5", true}, {"0x08", false}, {"clear", true},
                          {"5", true},     {"5", true}, {"5", true},     {"0", true},
                          {"0x08", false}, {"1", true}, {"0", true},     {"0", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        const std::vector<uint32_t> before = panel();
        const bool clear = std::string(step.key) == "clear";
        if (clear)
            Tap((p.right - 5 * p.icon / 2 + p.right) / 2, p.PanelTop() + p.icon / 2);
        else
            Key(step.key);
        if (step.changes) {
            EXPECT_TRUE(WaitFor([&] { return panel() != before; })) << "the panel did not follow";
        }
        WaitStill();
        if (!step.changes) {
            EXPECT_TRUE(panel() == before) << "the panel changed";
        }
        if (clear) {
            EXPECT_TRUE(panel() == empty) << "Clear left digits on the panel";
        }
    }
    EXPECT_TRUE(panel() == typed) << "the panel differs from the same number typed in one go";
    Confirm();
    EXPECT_TRUE(WaitFileTexts({"555-0100"}));
}

// The device's \windows folder on a small store of its own, filled to the last block: a list that must
// grow into a new block cannot be written. Skipped where the tests may not mount one.
class BlockListOnAFullStoreTest : public BlockListPortraitTest {
  protected:
    void SetUp() override {
        BlockListPortraitTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::string windows = Device() + "/windows";
        const std::string kept = Device() + "/windows-kept";
        std::filesystem::rename(windows, kept);
        std::filesystem::create_directory(windows);
        if (::mount("tmpfs", windows.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0700") != 0) {
            const std::error_code error(errno, std::generic_category());
            std::filesystem::remove(windows);
            std::filesystem::rename(kept, windows);
            GTEST_SKIP() << "no store of its own for \\windows: mount tmpfs: " << error.message();
        }
        m_mounted = windows;
        std::filesystem::copy(kept, windows, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(kept);
    }
    void TearDown() override {
        if (!m_mounted.empty())
            ::umount2(m_mounted.c_str(), MNT_DETACH);
        BlockListPortraitTest::TearDown();
    }
    // Writes a filler until the store takes no more.
    void FillStore() {
        std::ofstream filler(m_mounted + "/filler", std::ios::binary);
        const std::string block(64 * 1024, 'f');
        while (filler.write(block.data(), block.size()))
            filler.flush();
        std::ofstream(m_mounted + "/byte") << "x";
    }

    std::string m_mounted;
};

// Removing an entry the full store cannot save: the row stays, the user is told with an error beep, the
// file is as it was and its caller is still rejected.
TEST_F(BlockListOnAFullStoreTest, ARemoveThatCannotBeSavedKeepsTheRowAndTheBlockAndSaysSo) {
    const std::string file = Device() + "/windows/kest_blocklist.dat";
    WriteEntries(file, {"(425) 555-0100", "(206) 555-0123"});
    StartCallwarden();
    StartRingrules();
    OpenBlockList();
    ASSERT_TRUE(WaitFor([&] { return RowHasText(1) && !RowHasText(2); })) << "two rows";
    const std::string before = Contents(file);
    const uint32_t counter = Counter();
    FillStore();

    const uint64_t from = JournalEnd();
    Tap(Places().ButtonX(2), Places().ButtonY());
    ASSERT_TRUE(WaitScreens(2)) << "no message";
    EXPECT_TRUE(WaitJournalFrom(from, "beep", "16"));
    WaitStill();
    KeepShot("block-list-not-saved");
    EXPECT_TRUE(Contents(file) == before) << "the file changed";
    Key("softleft");
    ASSERT_TRUE(WaitFor([&] { return BlockListShown(); })) << "not back on the block list";
    EXPECT_TRUE(WaitFor([&] { return RowHasText(1) && !RowHasText(2); })) << "the row went";
    EXPECT_EQ(Counter(), counter);
    ExpectRejected("4255550100");
    ExpectRejected("2065550123");
}

// A folder with something in it where the list is written first cannot be replaced: the screen names it
// and keeps the row; once the folder is gone the same Remove goes through.
TEST_F(BlockListPortraitTest, AFolderWhereTheListIsWrittenIsNamedAndTheRowStays) {
    const std::string file = Device() + "/windows/kest_blocklist.dat";
    WriteEntries(file, {"(425) 555-0100", "(206) 555-0123"});
    std::filesystem::create_directory(file + ".new");
    std::ofstream(file + ".new/kept") << "kept";
    StartRingrules();
    OpenBlockList();
    ASSERT_TRUE(WaitFor([&] { return RowHasText(1) && !RowHasText(2); })) << "two rows";
    Tap(Places().ButtonX(2), Places().ButtonY());
    ASSERT_TRUE(WaitScreens(2)) << "no message";
    WaitStill();
    KeepShot("block-list-folder-in-the-way");
    Key("softleft");
    ASSERT_TRUE(WaitFor([&] { return BlockListShown(); })) << "not back on the block list";
    EXPECT_TRUE(WaitFor([&] { return RowHasText(1) && !RowHasText(2); })) << "the row went";
    EXPECT_EQ(FileTexts().size(), 2u);
    EXPECT_EQ(Contents(file + ".new/kept"), "kept");

    std::filesystem::remove_all(file + ".new");
    Tap(Places().ButtonX(2), Places().ButtonY());
    EXPECT_TRUE(WaitFor([&] { return FileTexts().size() == 1; })) << "the Remove after it";
    EXPECT_TRUE(WaitFor([&] { return RowHasText(0) && !RowHasText(1); }));
}

// A number added while the registry refuses writes cannot tell Callwarden of the new list: the user is
// told, the file keeps the list Callwarden holds, no row shows, and a call from the number rings.
TEST_F(BlockListPortraitTest, AnAddWhoseChangeCannotBeAnnouncedIsToldAndLeavesTheListAsItWas) {
    const std::string file = Device() + "/windows/kest_blocklist.dat";
    WriteEntries(file, {"(206) 555-0123"});
    StartCallwarden();
    StartRingrules();
    OpenBlockList();
    ASSERT_TRUE(WaitFor([&] { return RowHasText(0) && !RowHasText(1); })) << "one row";
    const std::string before = Contents(file);
    const uint32_t counter = Counter();
    OpenAddNumber();
    ASSERT_EQ(Handset({"type", "4255550177"}).code, 0);
    {
        const std::string registry = Device() + "/registry.db";
        testsupport::ImmutableFiles readOnly({registry, registry + "-wal", registry + "-shm"});
        if (!readOnly.Ok())
            GTEST_SKIP() << "the device's file system keeps no immutable flag";
        const uint64_t from = JournalEnd();
        Key("softleft");
        ASSERT_TRUE(WaitJournalFrom(from, "beep", "16")) << "no error beep";
        ASSERT_TRUE(WaitScreens(2)) << "no message";
        WaitStill();
        KeepShot("block-list-not-announced");
        EXPECT_TRUE(Contents(file) == before) << "the file holds a list Callwarden was never told of";
        Key("softleft");
        ASSERT_TRUE(WaitFor([&] { return BlockListShown(); })) << "not back on the block list";
        EXPECT_TRUE(WaitFor([&] { return RowHasText(0) && !RowHasText(1); }))
            << "a row for what is not stored";
    }
    EXPECT_EQ(Counter(), counter);
    ExpectRings("4255550177");
    ExpectRejected("2065550123");
}

// A list that holds all it may says so at "+ New", before any digit is typed, and the file stays.
TEST_F(BlockListPortraitTest, AFullListSaysSoAtNewBeforeAnyDigitIsTyped) {
    std::vector<std::string> texts;
    for (int i = 0; i < 1024; ++i) {
        char text[16];
        std::snprintf(text, sizeof(text), "555-%04d", i);
        texts.push_back(text);
    }
    const std::string file = Device() + "/windows/kest_blocklist.dat";
    WriteEntries(file, texts);
    StartRingrules();
    OpenBlockList();
    const uint64_t from = JournalEnd();
    Tap(Places().ButtonX(0), Places().ButtonY());
    ASSERT_TRUE(WaitScreens(2)) << "no message";
    EXPECT_TRUE(WaitJournalFrom(from, "beep", "16"));
    EXPECT_FALSE(AddNumberShown()) << "Add Number opened on a full list";
    WaitStill();
    KeepShot("block-list-full");
    Key("softleft");
    ASSERT_TRUE(WaitFor([&] { return BlockListShown(); })) << "not back on the block list";
    EXPECT_EQ(FileTexts().size(), 1024u);
}

}  // namespace
