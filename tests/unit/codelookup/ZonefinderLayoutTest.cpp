/*
 * Checks the rectangles ZonefinderLayout::Compute gives to a portrait screen, a landscape screen
 * and a high-resolution portrait screen with doubled icon sizes. Each Screen row supplies the
 * client size, the icon sizes and hand-worked expected rectangles. The parameterized suite runs
 * both tests for every row. One test compares exact rectangles, and the other checks rules: key
 * height, key placement between the bar and the soft keys, non-overlapping rows, and result-line
 * spacing.
 */
#include "codelookup/ZonefinderLayout.h"

#include <gtest/gtest.h>

namespace {

struct Screen {
    const char* name;
    int width, height, smallIcon, icon;
    bool hiRes;
    // Expected rectangles worked out by hand from the layout's rules.
    RECT header, globe, entryPanel, entryText, clear, locate, bar, resultPanel, key0, key5, key9, line4;
    // True when all the digit keys share one row, as on the landscape screen.
    bool oneRow;
};

// On the high-resolution screen every value is twice the portrait one (header 16,16,464,64 against
// 8,8,232,32). Portrait keys are 240/5 = 48 wide in two rows, with a 4-pixel gap (218 to 222).
// Landscape keys are 320/10 = 32 wide in one row.
const Screen kScreens[] = {
    {"Portrait240x320",
     240,
     320,
     16,
     32,
     false,
     {8, 8, 232, 32},
     {132, 8, 232, 108},
     {8, 40, 232, 125},
     {24, 52, 116, 79},
     {12, 87, 76, 121},
     {80, 87, 144, 121},
     {8, 129, 232, 153},
     {8, 125, 232, 288},
     {0, 178, 48, 218},
     {0, 222, 48, 262},
     {192, 222, 240, 262},
     {16, 128, 224, 144},
     false},
    {"Landscape320x240",
     320,
     240,
     16,
     32,
     false,
     {8, 8, 312, 32},
     {212, 8, 312, 108},
     {8, 40, 312, 125},
     {24, 52, 196, 79},
     {12, 87, 116, 121},
     {120, 87, 224, 121},
     {8, 129, 312, 153},
     {8, 125, 312, 208},
     {0, 157, 32, 197},
     {160, 157, 192, 197},
     {288, 157, 320, 197},
     {16, 128, 304, 144},
     true},
    {"HiRes480x640",
     480,
     640,
     32,
     64,
     true,
     {16, 16, 464, 64},
     {264, 16, 464, 216},
     {16, 80, 464, 250},
     {48, 104, 232, 158},
     {24, 174, 152, 242},
     {160, 174, 288, 242},
     {16, 258, 464, 306},
     {16, 250, 464, 576},
     {0, 357, 96, 437},
     {0, 445, 96, 525},
     {384, 445, 480, 525},
     {32, 256, 448, 288},
     false},
};

void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// Uses strict comparisons, so rectangles that only share an edge do not count as overlapping.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class ZonefinderLayoutTest : public ::testing::TestWithParam<Screen> {};

TEST_P(ZonefinderLayoutTest, PlacesEveryElement) {
    const Screen& s = GetParam();
    ZonefinderLayout layout{};
    ZonefinderLayout::Compute(RECT{0, 0, s.width, s.height}, s.smallIcon, s.icon, s.hiRes, &layout);
    ExpectRect(layout.header, s.header, "header");
    ExpectRect(layout.globe, s.globe, "globe");
    ExpectRect(layout.entryPanel, s.entryPanel, "entry panel");
    ExpectRect(layout.entryText, s.entryText, "entry text");
    ExpectRect(layout.clear, s.clear, "Clear");
    ExpectRect(layout.locate, s.locate, "Locate");
    ExpectRect(layout.bar, s.bar, "bar");
    ExpectRect(layout.resultPanel, s.resultPanel, "result panel");
    ExpectRect(layout.keys[0], s.key0, "key 0");
    ExpectRect(layout.keys[5], s.key5, "key 5");
    ExpectRect(layout.keys[9], s.key9, "key 9");
    ExpectRect(layout.lines[4], s.line4, "line 4 (after the empty line)");
    // The soft keys take three quarters of an icon at the bottom and split the width in half. On
    // the portrait screen, 320 - 32*3/4 = 296.
    const int softTop = s.height - s.icon * 3 / 4;
    ExpectRect(layout.leftSoftKey, RECT{0, softTop, s.width / 2, s.height}, "left soft key");
    ExpectRect(layout.rightSoftKey, RECT{s.width / 2, softTop, s.width, s.height}, "right soft key");
}

TEST_P(ZonefinderLayoutTest, KeysFormRowsBetweenBarAndSoftKeys) {
    const Screen& s = GetParam();
    ZonefinderLayout layout{};
    ZonefinderLayout::Compute(RECT{0, 0, s.width, s.height}, s.smallIcon, s.icon, s.hiRes, &layout);
    for (int k = 0; k < ZonefinderLayout::kDigitKeys; ++k) {
        const RECT& key = layout.keys[k];
        // The key height is icon*5/4: 40 pixels for a 32-pixel icon and 80 for a 64-pixel icon.
        EXPECT_EQ(key.bottom - key.top, s.icon * 5 / 4) << k;
        EXPECT_GE(key.top, layout.bar.bottom) << k;
        EXPECT_LE(key.bottom, layout.leftSoftKey.top) << k;
        // A key's top matches key 0's when there is a single row or the key is among the first
        // five; otherwise it matches key 5's.
        EXPECT_EQ(key.top, (s.oneRow || k < 5) ? layout.keys[0].top : layout.keys[5].top) << k;
        for (int other = k + 1; other < ZonefinderLayout::kDigitKeys; ++other) {
            EXPECT_FALSE(Overlap(key, layout.keys[other])) << k << " and " << other;
        }
    }
    EXPECT_EQ(layout.keys[0].top == layout.keys[9].top, s.oneRow);
    for (int j = 1; j < ZonefinderLayout::kResultLines; ++j) {
        EXPECT_EQ(layout.lines[j].top, layout.lines[j - 1].bottom + (j == 4 ? s.smallIcon : 0)) << j;
    }
}

// The name generator uses the row's name, so each instance is labelled, for example,
// Portrait240x320.
INSTANTIATE_TEST_SUITE_P(Screens, ZonefinderLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return info.param.name; });

}  // namespace
