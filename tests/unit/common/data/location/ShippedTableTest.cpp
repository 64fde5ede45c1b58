// The dialling-code table the programs ship, read through the resource as they read it.
#include <gtest/gtest.h>

#include "common/data/LocationTable.h"
#include "unit/common/data/location/LocationTestSupport.h"

#include <string>

namespace location_test {
namespace {

// The home number is country code 1 with area 425. HomeExitCodes shows that its exit code is 011.
constexpr const char16_t* kHomeSeattle = u"14255550100";

class ShippedTable : public ::testing::Test {
  protected:
    // Each test starts from the table loaded through the resource. A failed load stops the test
    // here, in SetUp.
    void SetUp() override { ASSERT_EQ(table_.Load(), 1); }

    CLocationTable table_;
};

TEST_F(ShippedTable, ReadsEveryLine) {
    // Regenerating the table changes these, with the counts of its own test: 441 areas, 27 of them
    // without a region; 205 countries and North America.
    EXPECT_EQ(table_.GetAreaCount(), 441);
    // The count is 205 countries, plus North America, plus the 27 areas without a region, which
    // also appear in the country list.
    EXPECT_EQ(table_.GetCountryCount(), 205 + 1 + 27);
}

// ownNumber becomes the home before dialled is classified. hourAtNoonUtc is 12 plus utcOffset,
// wrapped into the day: New York at -5 gives 7, and Tokyo at 9 gives 21.
struct Lookup {
    const char* name;
    const char16_t* ownNumber;
    const char16_t* dialled;
    int code;
    BOOL isCountry;
    const char* country;
    const char* region;
    const char* capital;
    int utcOffset;
    WORD hourAtNoonUtc;
};

std::ostream& operator<<(std::ostream& out, const Lookup& c) {
    return out << c.name;
}

class ShippedLookup : public ShippedTable, public ::testing::WithParamInterface<Lookup> {};

// The code and flag that Classify writes are passed straight to Select, so the two calls must
// agree on how an entry is named.
TEST_P(ShippedLookup, PlacesTheNumber) {
    const Lookup& c = GetParam();
    table_.SetHome(c.ownNumber);
    int code = 0;
    BOOL isCountry = 0;
    ASSERT_TRUE(table_.Classify(c.dialled, &code, &isCountry));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(isCountry, c.isCountry);
    ASSERT_TRUE(table_.Select(code, isCountry));
    const LocationEntry* e = table_.GetSelected();
    EXPECT_EQ(U8(e->country), c.country);
    EXPECT_EQ(U8(e->region), c.region);
    EXPECT_EQ(U8(e->capital), c.capital);
    EXPECT_EQ(e->utcOffset, c.utcOffset);
    SYSTEMTIME at{};
    // Utc gives a fixed December day at 12:00. The expected hours are 12 plus each case's listed
    // offset, for example Seattle at -8 gives 4.
    table_.LocalTimeFrom(Utc(12, 0), 0, &at);
    EXPECT_EQ(at.wHour, c.hourAtNoonUtc);
}

// Numbers in North America dialled from Seattle without an exit code give their area with
// isCountry 0. Caribbean codes such as 242, 787 and 876 instead give country entries numbered
// 1242, 1787 and 1876. Morocco's 212 with isCountry 1 and New York's 212 with isCountry 0 are told
// apart only by the flag. The London and Sydney cases show national numbers placed in the home's
// own country.
INSTANTIATE_TEST_SUITE_P(
    RealNumbers, ShippedLookup,
    ::testing::Values(
        Lookup{"NewYork", kHomeSeattle, u"12125550100", 212, 0, "United States", "New York", "(null)", -5, 7},
        Lookup{"Seattle", kHomeSeattle, u"12065550100", 206, 0, "United States", "Washington", "(null)", -8,
               4},
        Lookup{"Toronto", kHomeSeattle, u"14165550100", 416, 0, "Canada", "Ontario", "(null)", -5, 7},
        Lookup{"Honolulu", kHomeSeattle, u"18085550100", 808, 0, "United States", "Hawaii", "(null)", -10, 2},
        Lookup{"Anchorage", kHomeSeattle, u"19075550100", 907, 0, "United States", "Alaska", "(null)", -9, 3},
        Lookup{"UnitedKingdom", kHomeSeattle, u"011442079460000", 44, 1, "United Kingdom", "(null)", "London",
               0, 12},
        Lookup{"Bahamas", kHomeSeattle, u"12425550100", 1242, 1, "Bahamas", "(null)", "Nassau", -5, 7},
        Lookup{"PuertoRico", kHomeSeattle, u"17875550100", 1787, 1, "Puerto Rico", "(null)", "San Juan", -4,
               8},
        Lookup{"Jamaica", kHomeSeattle, u"18765550100", 1876, 1, "Jamaica", "(null)", "Kingston", -5, 7},
        Lookup{"Japan", kHomeSeattle, u"0118131234567", 81, 1, "Japan", "(null)", "Tokyo", 9, 21},
        Lookup{"Russia", kHomeSeattle, u"0117495123456", 7, 1, "Russia", "(null)", "Moscow", 3, 15},
        Lookup{"India", kHomeSeattle, u"0119111234567", 91, 1, "India", "(null)", "New Delhi", 5, 17},
        Lookup{"Morocco", kHomeSeattle, u"011212522123456", 212, 1, "Morocco", "(null)", "Rabat", 1, 13},
        // From London: exit code 00, and national numbers are British.
        Lookup{"LondonToBerlin", u"442079460000", u"0049301234567", 49, 1, "Germany", "(null)", "Berlin", 1,
               13},
        Lookup{"LondonToNewYork", u"442079460000", u"0012125550100", 212, 0, "United States", "New York",
               "(null)", -5, 7},
        Lookup{"LondonNational", u"442079460000", u"2079460000", 44, 1, "United Kingdom", "(null)", "London",
               0, 12},
        // From Sydney the exit code is 0011.
        Lookup{"SydneyToTokyo", u"61212345678", u"00118131234567", 81, 1, "Japan", "(null)", "Tokyo", 9, 21},
        Lookup{"SydneyNational", u"61212345678", u"0212345678", 61, 1, "Australia", "(null)", "Canberra", 10,
               22}),
    [](const ::testing::TestParamInfo<Lookup>& info) { return std::string(info.param.name); });

// Selecting 1242 as an area finds area number 242, and its region field holds the name Bahamas.
TEST_F(ShippedTable, CaribbeanAreaCodesFindTheirArea) {
    ASSERT_TRUE(table_.Select(1242, 0));
    EXPECT_EQ(table_.GetSelected()->areaNumber, 242);
    EXPECT_EQ(U8(table_.GetSelected()->region), "Bahamas");
}

// The exit code follows the home's country code: 1 gives 011, 44 gives 00, 61 gives 0011 and 7
// gives 810.
TEST_F(ShippedTable, HomeExitCodes) {
    const struct {
        const char16_t* ownNumber;
        const char* exitCode;
    } cases[] = {
        {kHomeSeattle, "011"}, {u"442079460000", "00"}, {u"61212345678", "0011"}, {u"74951234567", "810"}};
    for (const auto& c : cases) {
        table_.SetHome(c.ownNumber);
        EXPECT_EQ(U8(table_.GetHomeExitCode()), c.exitCode) << U8(c.ownNumber);
    }
}

// Country codes are prefix-free: every country's code dialled abroad leads back to that country, and
// every North American area code to its area (or, for the Caribbean, to its country entry).
TEST_F(ShippedTable, EveryCodeClassifiesBackToItself) {
    // With a North American home, numbers abroad are written with the 011 exit code.
    table_.SetHome(kHomeSeattle);
    for (int i = 0; i < table_.GetCountryCount(); ++i) {
        const LocationEntry* e = table_.GetCountryEntry(i);
        // Entries with country code 1 are reached through area codes instead, which the second
        // loop checks.
        if (e->countryCode == 1) {
            continue;
        }
        std::u16string number = u"011";
        // std::to_string yields ASCII digits, so each one is widened to a char16_t.
        for (char ch : std::to_string(e->countryCode)) {
            number += char16_t(ch);
        }
        // A fixed subscriber tail means the result depends only on the code in front of it.
        number += u"5550100";
        int code = 0;
        BOOL isCountry = 0;
        EXPECT_TRUE(table_.Classify(number.c_str(), &code, &isCountry)) << U8(e->country);
        EXPECT_EQ(code, e->countryCode) << U8(e->country);
        EXPECT_EQ(isCountry, 1) << U8(e->country);
    }
    for (int i = 0; i < table_.GetAreaCount(); ++i) {
        const LocationEntry* e = table_.GetAreaEntry(i);
        std::u16string number = u"1";
        for (char ch : std::to_string(e->areaNumber)) {
            number += char16_t(ch);
        }
        number += u"5550100";
        int code = 0;
        BOOL isCountry = 0;
        ASSERT_TRUE(table_.Classify(number.c_str(), &code, &isCountry));
        // isCountry 1 marks the areas that are reported as country entries. Their code is
        // kLocationDialledThroughOne plus the area number, while other areas come back as the bare
        // number, for example 212 with flag 0.
        bool caribbean = isCountry == 1;
        EXPECT_EQ(code, caribbean ? kLocationDialledThroughOne + e->areaNumber : e->areaNumber)
            << e->areaNumber;
        ASSERT_TRUE(table_.Select(code, isCountry));
        // Either way, Select must land on an entry with the same country as the area entry.
        EXPECT_EQ(U8(table_.GetSelected()->country), U8(e->country)) << e->areaNumber;
    }
}

}  // namespace
}  // namespace location_test
