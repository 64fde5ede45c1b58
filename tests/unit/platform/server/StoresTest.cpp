// The server's small stores: device.conf, the journal file, surface blits.
#include <sys/stat.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "DeviceConfig.h"
#include "Journal.h"
#include "ScreenComposer.h"
#include "support/SmallStore.h"
#include "support/TempDir.h"

namespace hs::server {
namespace {

class TempDir {
  public:
    TempDir() : m_path(testsupport::MakeTempDir("hs-server-test")) {}
    // Constructing it makes a fresh directory and destruction hands it to RemoveTempDir, along
    // with whether the running test has failed by then.
    ~TempDir() { testsupport::RemoveTempDir(m_path, ::testing::Test::HasFailure()); }
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};

// The text tests the parser's tolerance: spaces around '=', a trailing '#' comment, a depth that
// is no display depth, negative numbers, an unknown key and a line with no '=' at all.
TEST(DeviceConfigTest, ParsesKnownKeysKeepsUnknownOnesAndRejectsBadValues) {
    DeviceConfig c;
    c.Parse(
        "width=480\nheight = 640 # hi-res\ndepth=20\nicon=64\nclock_offset_ms=-5000\ntz_bias=-60\n"
        "tz_name=CET\nown_number=+4930123\nskin=blue\nbroken line\n");
    EXPECT_EQ(c.width, 480u);
    EXPECT_EQ(c.height, 640u);
    EXPECT_EQ(c.depth, 16u) << "20 is no display depth; the default stays";
    EXPECT_EQ(c.iconSize, 64u);
    EXPECT_EQ(c.clockOffsetMs, -5000);
    EXPECT_EQ(c.tzBias, -60);
    EXPECT_EQ(c.tzName, "CET");
    EXPECT_EQ(c.ownNumber, "+4930123");
    // Of the two lines no known key matches, skin=blue and the broken line, exactly one is kept.
    ASSERT_EQ(c.otherKeys.size(), 1u);

    DeviceConfig again;
    // Formatting the reparsed config must give the same text, so whatever otherKeys holds survives
    // a save and load.
    again.Parse(c.Format());
    EXPECT_EQ(again.Format(), c.Format());
}

// An offset saved by an older server may lie outside the platform's dates: it is read as none, so that
// the server does not overflow its clock again at every start.
TEST(DeviceConfigTest, ASavedClockOffsetOutsideThePlatformsDatesReadsAsNone) {
    // The first two texts are the int64 extremes. Magnitudes of 2e13 ms and beyond read as 0,
    // while one day (86400000 ms) and -5000 are kept, so the accepted range lies between these.
    const struct {
        const char* text;
        int64_t offset;
    } cases[] = {
        {"9223372036854775807", 0}, {"-9223372036854775808", 0}, {"4611686018427387903", 0},
        {"300000000000000", 0},     {"-20000000000000", 0},      {"-5000", -5000},
        {"86400000", 86400000},
    };
    for (const auto& c : cases) {
        DeviceConfig config;
        config.Parse(std::string("clock_offset_ms=") + c.text + "\n");
        EXPECT_EQ(config.clockOffsetMs, c.offset) << c.text;
    }
}

TEST(DeviceConfigTest, SaveIsOwnerOnlyAndLoadsBack) {
    TempDir dir;
    DeviceConfig c;
    c.width = 320;
    std::string path = DeviceConfig::PathIn(dir.Path());
    ASSERT_TRUE(c.Save(path));
    // Masking with perms::all compares only the nine permission bits: exactly 0600, nothing for
    // group or others.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    DeviceConfig loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.width, 320u);
    // A file that does not exist makes Load return false.
    EXPECT_FALSE(loaded.Load(dir.Path() + "/missing.conf"));
}

TEST(JournalTest, LinesRoundTripAwkwardText) {
    // Tabs, newlines and backslashes in a text must not change how the line splits into its four
    // tab-separated fields. Texts ending in a backslash test that an escape is not left dangling
    // at the end of a line.
    const char* texts[] = {"", "plain", "tab\there", "new\nline", "back\\slash\\n", "\\", "ends with \\"};
    for (const char* t : texts) {
        // The fields are index, deviceTimeMs, kind and text, the kind itself holding a tab.
        JournalEntry e{3, -12, "ki\tnd", t};
        JournalEntry back;
        ASSERT_TRUE(Journal::ParseLine(Journal::FormatLine(e), &back)) << t;
        EXPECT_EQ(back.index, 3u);
        EXPECT_EQ(back.deviceTimeMs, -12);
        EXPECT_EQ(back.kind, "ki\tnd");
        EXPECT_EQ(back.text, t);
    }
    JournalEntry e;
    // A line of three fields is refused, and so is one whose index is not a number.
    EXPECT_FALSE(Journal::ParseLine("1\t2\tonly three", &e));
    EXPECT_FALSE(Journal::ParseLine("x\t2\tk\tt", &e));
}

// Two entries, then what a server killed in mid-write leaves after them.
void WriteTwoEntriesAndATornTail(const std::string& path, const char* tail) {
    {
        // The journal closes at the end of this block, before the torn tail is appended with no
        // newline after it.
        Journal j;
        ASSERT_TRUE(j.Open(path));
        j.Append("key", "talk down", 100);
        j.Append("sound", "start RingToneKest", 200);
    }
    std::ofstream torn(path, std::ios::app);
    torn << tail;
}

TEST(JournalTest, ReopeningContinuesTheIndicesAndSkipsATornLine) {
    TempDir dir;
    std::string path = dir.Path() + "/journal.log";
    WriteTwoEntriesAndATornTail(path, "2\t30");
    Journal j;
    ASSERT_TRUE(j.Open(path));
    EXPECT_EQ(j.Size(), 2u);
    // The torn "2\t30" has only two fields and is not counted, so the next entry takes index 2
    // after 0 and 1.
    EXPECT_EQ(j.Append("beep", "0", 300).index, 2u);
    // From takes a first index and a most count: from 1 it gives entries 1 and 2. Past the end it
    // gives none, and a count of 1 gives one.
    auto entries = j.From(1, 10);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "start RingToneKest");
    EXPECT_EQ(j.From(5, 10).size(), 0u);
    EXPECT_EQ(j.From(0, 1).size(), 1u);
}

// The next server mends a torn tail, so that the entries it writes after it are read back by the one after
// that, their indices without a gap.
TEST(JournalTest, ATornTailIsMendedSoTheNextEntriesSurviveTheRestartAfter) {
    // The tails are lines cut after one, two, three and part of four fields, a lone backslash, and
    // text with no tab. Each lacks a newline, so an entry appended straight after it would share
    // its line.
    const char* tails[] = {"2", "2\t30", "2\t300\tkey", "2\t300\tkey\tta", "\\", "garbage without a tab"};
    for (const char* tail : tails) {
        TempDir dir;
        std::string path = dir.Path() + "/journal.log";
        WriteTwoEntriesAndATornTail(path, tail);
        {
            Journal j;
            ASSERT_TRUE(j.Open(path));
            EXPECT_EQ(j.Size(), 2u) << tail;
            j.Append("beep", "0", 300);
            j.Append("call", "dial 555", 400);
        }
        Journal j;
        ASSERT_TRUE(j.Open(path));
        std::vector<JournalEntry> all = j.From(0, 10);
        ASSERT_EQ(all.size(), 4u) << tail;
        // All four indices must run 0 to 3 without a gap, across both restarts.
        for (uint64_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i].index, i) << tail;
        EXPECT_EQ(all[2].text, "0") << tail;
        EXPECT_EQ(all[3].text, "dial 555") << tail;
    }
}

TEST(JournalTest, OverlongFieldsAreCutWithAMarkAlsoWhenAnOlderServerWroteThem) {
    TempDir dir;
    std::string path = dir.Path() + "/journal.log";
    std::string digits(100000, '7');
    // These are kMaxField - 1 bytes of 'a' then a two-byte character, kMaxField + 1 bytes in all.
    std::string wide = std::string(Journal::kMaxField - 1, 'a') + "\xC3\xA9";  // é across the cut
    {
        std::ofstream old(path);
        old << Journal::FormatLine({0, 5, "phone", "incoming " + digits}) << "\n";
    }
    Journal j;
    ASSERT_TRUE(j.Open(path));
    j.Append("phone", digits, 6);
    j.Append("phone", wide, 7);
    j.Append("phone", std::string(Journal::kMaxField, 'b'), 8);
    std::vector<JournalEntry> all = j.From(0, 10);
    ASSERT_EQ(all.size(), 4u);
    // Worked figures: the old text is 9 + 100000 = 100009 bytes, and cutting 95913 leaves 4096, so
    // kMaxField is 4096 here. The plain digits lose 100000 - 4096 = 95904. For the wide text,
    // cutting at kMaxField would split the character, so both its bytes go.
    EXPECT_EQ(all[0].text, "incoming " + std::string(Journal::kMaxField - 9, '7') + "...[cut 95913 bytes]");
    EXPECT_EQ(all[1].text, std::string(Journal::kMaxField, '7') + "...[cut 95904 bytes]");
    EXPECT_EQ(all[2].text, std::string(Journal::kMaxField - 1, 'a') + "...[cut 2 bytes]")
        << "a character is never split";
    EXPECT_EQ(all[3].text, std::string(Journal::kMaxField, 'b')) << "a field at the limit stays whole";
}

TEST(JournalTest, DisplayEscapesControlCharactersSoDataCannotForgeALine) {
    const struct {
        std::string field, shown;
    } cases[] = {
        {"+1555\n99\t1700000000000\tkey\tforged", "+1555\\n99\\t1700000000000\\tkey\\tforged"},
        {"cr\rbell\aesc\x1b[2Jdel\x7f", "cr\\rbell\\x07esc\\x1B[2Jdel\\x7F"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"csi\xC2\x9B"
         "31m",
         "csi\\u009B31m"},
        {"\\windows\\Ring Classic.wav \xC3\xA9", "\\windows\\Ring Classic.wav \xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Journal::ForDisplay(c.field), c.shown) << c.shown;
}

TEST(ScreenComposerTest, BlitClipsToTheScreenOnEverySide) {
    proto::SurfaceFormat screen{8, 8, 16};
    proto::SurfaceFormat surface{8, 8, 16};
    std::vector<uint8_t> src(surface.Bytes());
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // Each source pixel's low byte holds its number y*8+x+1 (1 to 64). The screen starts
            // zeroed, so 0 marks a screen pixel the blit left untouched.
            src[y * surface.Stride() + x * 2] = uint8_t(y * 8 + x + 1);
        }
    }
    struct Case {
        WindowRect rect;
        int sx, sy;    // a screen pixel
        int expected;  // the source pixel number it must hold, 0: untouched
    } cases[] = {
        {{0, 0, 8, 8}, 3, 4, 4 * 8 + 3 + 1},
        {{-2, -3, 8, 8}, 0, 0, 3 * 8 + 2 + 1},
        {{5, 6, 8, 8}, 7, 7, 1 * 8 + 2 + 1},
        {{5, 6, 8, 8}, 4, 7, 0},
        {{2, 2, 3, 3}, 5, 2, 0},
        {{2, 2, 3, 3}, 4, 4, 2 * 8 + 2 + 1},
        {{20, 0, 8, 8}, 0, 0, 0},
        {{0, 0, 100, 100}, 7, 7, 7 * 8 + 7 + 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dst(screen.Bytes());
        ScreenComposer::Blit(dst.data(), screen, src.data(), surface, c.rect);
        EXPECT_EQ(dst[c.sy * screen.Stride() + c.sx * 2], c.expected)
            << c.rect.x << "," << c.rect.y << " " << c.rect.cx << "x" << c.rect.cy << " at " << c.sx << ","
            << c.sy;
    }
}

// A surface holds its blocks from the start: a page first written through a mapping on a full store
// would end the program drawing into it.
TEST(ScreenComposerTest, SurfaceFilesAreOwnerOnlySizedAndHoldTheirBlocks) {
    TempDir dir;
    // Given 240, 320, 24, the format's width is checked to be 320.
    proto::SurfaceFormat f = proto::WindowSurfaceFormat(240, 320, 24);
    std::string error;
    std::string path = ScreenComposer::CreateSurface(dir.Path(), 0x10002, f, &error);
    ASSERT_FALSE(path.empty()) << error;
    EXPECT_EQ(std::filesystem::file_size(path), f.Bytes());
    EXPECT_EQ(f.width, 320u);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // st_blocks counts 512-byte units, so at least the file size in blocks means the whole file is
    // allocated.
    EXPECT_GE(uint64_t(st.st_blocks) * 512, f.Bytes()) << "the surface is a sparse file";

    // The directory "gone" does not exist, so no path comes back, and the error is filled in.
    EXPECT_TRUE(ScreenComposer::CreateSurface(dir.Path() + "/gone", 0x10004, f, &error).empty());
    EXPECT_FALSE(error.empty()) << "a surface not made says why";
}

// Where the store has no room for them, neither a surface nor the screen is made, and the server goes on.
TEST(ScreenComposerTest, OnAFullStoreNeitherASurfaceNorTheScreenIsMade) {
    TempDir dir;
    // The store is 64 KiB, while a 240 by 320 surface at two bytes per pixel needs 153600 bytes.
    // Where no such store can be mounted, the test is skipped.
    testsupport::SmallStore store(dir.Path(), 64u << 10);
    if (!store.Mounted())
        GTEST_SKIP() << store.Reason();
    const proto::SurfaceFormat surface = proto::WindowSurfaceFormat(240, 320, 16);
    std::string error;
    EXPECT_TRUE(ScreenComposer::CreateSurface(dir.Path(), 0x10002, surface, &error).empty());
    EXPECT_NE(error.find("space"), std::string::npos) << error;
    // The file name carries the surface id in hex.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/surface-10002")) << "a surface not made is not left";
    // A screen of the same size cannot fit either, so Compose returns false.
    EXPECT_FALSE(ScreenComposer::Compose(dir.Path() + "/screen", {240, 320, 16}, {}, surface));
}

}  // namespace
}  // namespace hs::server
