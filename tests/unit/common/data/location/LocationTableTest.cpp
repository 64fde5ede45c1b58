// The dialling-code table over the fixture resource (tests/data/location/zonefinders-fixture.csv).
#include <gtest/gtest.h>

#include "common/data/LocationTable.h"
#include "unit/common/data/location/LocationTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace location_test {
namespace {

// Every test starts from a table freshly loaded from the program's resource; Load returning 1
// marks success.
class LocationTableFixture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table_.Load(), 1); }

    CLocationTable table_;
};

TEST_F(LocationTableFixture, LoadsEveryLineUpToTheFirstShortOne) {
    // 8 area lines; 9 country lines, North America's, and a country entry for each of the 2 areas
    // without a region. Spain's line is short: it and France after it are not read.
    EXPECT_EQ(table_.GetAreaCount(), 8);
    EXPECT_EQ(table_.GetCountryCount(), 12);
    // Codes 34 and 33 are absent as country entries because loading stops at the short line.
    EXPECT_FALSE(table_.Select(34, 1));
    EXPECT_FALSE(table_.Select(33, 1));
    // Leading blanks and the trailing blank and tab around Côte d'Ivoire's line are trimmed.
    ASSERT_TRUE(table_.Select(225, 1));
    EXPECT_EQ(table_.GetSelected()->populationYear, 2018);
}

// A second Load on a filled table still returns 1 but builds nothing anew: the first area entry
// keeps its address.
TEST_F(LocationTableFixture, LoadingAgainKeepsTheTable) {
    LocationEntry* first = table_.GetAreaEntry(0);
    EXPECT_EQ(table_.Load(), 1);
    EXPECT_EQ(table_.GetAreaCount(), 8);
    EXPECT_EQ(table_.GetCountryCount(), 12);
    EXPECT_EQ(table_.GetAreaEntry(0), first);
}

// Areas are ordered by region and countries by country name. Equal regions, such as the two
// Washington areas, are both kept.
TEST_F(LocationTableFixture, ListsAreSortedByRegionAndByCountry) {
    std::vector<std::string> regions, countries;
    for (int i = 0; i < table_.GetAreaCount(); ++i) {
        regions.push_back(U8(table_.GetAreaEntry(i)->region));
    }
    for (int i = 0; i < table_.GetCountryCount(); ++i) {
        countries.push_back(U8(table_.GetCountryEntry(i)->country));
    }
    EXPECT_EQ(regions, (std::vector<std::string>{"Bahamas", "Bermuda", "Hawaii", "New York",
                                                 "Northwest Territories/Nunavut/Yukon", "Ontario",
                                                 "Washington", "Washington"}));
    // Ordinal: "Côte" (U+00F4) after "Colombia".
    EXPECT_EQ(countries,
              (std::vector<std::string>{"Bahamas", "Bermuda", "Cabo Verde", "Colombia", "Côte d'Ivoire",
                                        "Germany", "Japan", "North America", "Nowhere Isles",
                                        "Republic of the Congo", "Russia", "United Kingdom"}));
}

// Valid indexes run from 0 to count minus 1, so the count itself is already outside the list.
TEST_F(LocationTableFixture, EntriesOutsideTheListsAreNull) {
    for (int index : {-1, table_.GetAreaCount(), 1000}) {
        EXPECT_EQ(table_.GetAreaEntry(index), nullptr) << index;
    }
    for (int index : {-1, table_.GetCountryCount(), 1000}) {
        EXPECT_EQ(table_.GetCountryEntry(index), nullptr) << index;
    }
}

// Expected field values for one entry. Where the entry has no text, the case expects "(null)" from
// U8.
struct EntryCase {
    int code;
    BOOL isCountry;
    const char* exitCode;
    const char* trunkCode;
    const char* region;
    const char* country;
    const char* capital;
    const char* currency;
    const char* language;
    int areaNumber;
    int countryCode;
    int utcOffset;
    int mapX;
    int mapY;
    int globeFrame;
    int population;
    int populationYear;
};

// Gives each parameter a readable label that tells an area from a country with the same code, such
// as area 242 and country 242.
std::ostream& operator<<(std::ostream& out, const EntryCase& c) {
    return out << (c.isCountry ? "country " : "area ") << c.code;
}

// Each parameter runs on its own freshly loaded fixture table.
class LocationEntryFields : public LocationTableFixture, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(LocationEntryFields, HoldTheLinesFields) {
    const EntryCase& want = GetParam();
    ASSERT_TRUE(table_.Select(want.code, want.isCountry));
    const LocationEntry* e = table_.GetSelected();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(U8(e->exitCode), want.exitCode);
    EXPECT_EQ(U8(e->trunkCode), want.trunkCode);
    EXPECT_EQ(U8(e->region), want.region);
    EXPECT_EQ(U8(e->country), want.country);
    EXPECT_EQ(U8(e->capital), want.capital);
    EXPECT_EQ(U8(e->currency), want.currency);
    EXPECT_EQ(U8(e->language), want.language);
    EXPECT_EQ(e->areaNumber, want.areaNumber);
    EXPECT_EQ(e->countryCode, want.countryCode);
    EXPECT_EQ(e->utcOffset, want.utcOffset);
    EXPECT_EQ(e->mapX, want.mapX);
    EXPECT_EQ(e->mapY, want.mapY);
    EXPECT_EQ(e->globeFrame, want.globeFrame);
    EXPECT_EQ(e->population, want.population);
    EXPECT_EQ(e->populationYear, want.populationYear);
}

// The marker for a missing offset, which keeps Nowhere Isles apart from Cabo Verde's genuine -1.
constexpr int kNone = kLocationNoUtcOffset;

INSTANTIATE_TEST_SUITE_P(
    FixtureLines, LocationEntryFields,
    ::testing::Values(
        EntryCase{212, 0, "011", "1", "New York", "United States", "(null)", "US Dollar (USD)", "English",
                  212, 1, -5, 47, 30, 6, 0, 0},
        // A quoted population keeps its commas and reads as the number before the first one.
        EntryCase{867, 0, "011", "1", "Northwest Territories/Nunavut/Yukon", "Canada", "(null)",
                  "Canadian Dollar (CAD)", "English/French", 867, 1, -7, 51, 22, 10, 31, 2008},
        // An area without a region takes its country's name as region ...
        EntryCase{242, 0, "011", "1", "Bahamas", "Bahamas", "Nassau", "Bahamian Dollar (BSD)", "English", 242,
                  1, -5, 53, 42, 7, 385640, 2018},
        // ... and has a country entry of its own, 1000 + the area code, without region or area.
        EntryCase{1242, 1, "011", "1", "(null)", "Bahamas", "Nassau", "Bahamian Dollar (BSD)", "English", 0,
                  1242, -5, 53, 42, 7, 385640, 2018},
        EntryCase{1441, 1, "011", "1", "(null)", "Bermuda", "Hamilton", "Bermudian Dollar (BMD)", "English",
                  0, 1441, -4, 55, 38, 7, 63968, 2018},
        EntryCase{242, 1, "00", "(null)", "(null)", "Republic of the Congo", "Brazzaville",
                  "C, African CFA franc (XAF)", "French/Kongo/Kituba", 0, 242, 1, 53, 65, 30, 5244363, 2018},
        // The whole of North America is a country entry with code 1.
        EntryCase{1, 1, "011", "1", "(null)", "North America", "Washington D.C.", "(null)", "(null)", 0, 1,
                  -5, 47, 30, 6, 383790183, 2018},
        // Windows-1252: 0x80 is the euro sign, 0xE1 and 0xF4 are Latin-1 letters.
        EntryCase{49, 1, "00", "0", "(null)", "Germany", "Berlin", "Euro (€)", "German", 0, 49, 1, 51, 23, 30,
                  82905782, 2018},
        EntryCase{57, 1, "009", "0", "(null)", "Colombia", "Bogotá", "Colombian Peso (COP)", "Spanish", 0, 57,
                  -5, 52, 56, 5, 49648685, 2018},
        EntryCase{225, 1, "00", "(null)", "(null)", "Côte d'Ivoire", "Yamoussoukro",
                  "West African CFA franc (XOF)", "French", 0, 225, 0, 51, 52, 1, 25069229, 2018},
        // -1 is Cabo Verde's real offset, not "no value".
        EntryCase{238, 1, "0", "(null)", "(null)", "Cabo Verde", "Praia", "Cape Verdean Escudo (CVE)",
                  "Portuguese", 0, 238, -1, 50, 50, 2, 555987, 2018},
        // Every field but the code and the name empty: the defaults.
        EntryCase{999, 1, "(null)", "(null)", "(null)", "Nowhere Isles", "(null)", "(null)", "(null)", 0, 999,
                  kNone, -1, -1, 0, 0, 0}));

struct SelectCase {
    const char* name;
    int code;
    BOOL isCountry;
    bool found;
    const char* country;  // of the selected entry
    const char* region;
};

std::ostream& operator<<(std::ostream& out, const SelectCase& c) {
    return out << c.name;
}

class LocationSelect : public LocationTableFixture, public ::testing::WithParamInterface<SelectCase> {};

// The selection flag is expected to follow the request even on a miss. A miss leaves index -1 and
// no entry. A hit must be the entry at the selected index in the list the flag names.
TEST_P(LocationSelect, FindsTheFirstEntryWithTheCode) {
    const SelectCase& c = GetParam();
    EXPECT_EQ(bool(table_.Select(c.code, c.isCountry)), c.found);
    EXPECT_EQ(table_.IsSelectionCountry(), c.isCountry);
    const LocationEntry* e = table_.GetSelected();
    if (!c.found) {
        EXPECT_EQ(table_.GetSelectedIndex(), -1);
        EXPECT_EQ(e, nullptr);
        return;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e, c.isCountry ? table_.GetCountryEntry(table_.GetSelectedIndex())
                             : table_.GetAreaEntry(table_.GetSelectedIndex()));
    EXPECT_EQ(U8(e->country), c.country);
    EXPECT_EQ(U8(e->region), c.region);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LocationSelect,
    ::testing::Values(
        SelectCase{"Area212", 212, 0, true, "United States", "New York"},
        // A Caribbean country code given as an area code is its area.
        SelectCase{"Area1242", 1242, 0, true, "Bahamas", "Bahamas"},
        SelectCase{"Area1441", 1441, 0, true, "Bermuda", "Bermuda"},
        SelectCase{"Country1242", 1242, 1, true, "Bahamas", "(null)"},
        SelectCase{"Country242IsCongo", 242, 1, true, "Republic of the Congo", "(null)"},
        SelectCase{"Country44", 44, 1, true, "United Kingdom", "(null)"},
        // Area codes are not country codes and the other way round.
        SelectCase{"Area44", 44, 0, false, "", ""}, SelectCase{"Country212", 212, 1, false, "", ""},
        SelectCase{"Area1000", 1000, 0, false, "", ""}, SelectCase{"AreaMissing", 787, 0, false, "", ""},
        SelectCase{"CountryMissing", 33, 1, false, "", ""}, SelectCase{"Zero", 0, 0, false, "", ""}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

// After a successful Select, a failed one must not leave the old entry selected.
TEST_F(LocationTableFixture, AMissedSelectClearsThePreviousOne) {
    ASSERT_TRUE(table_.Select(44, 1));
    EXPECT_FALSE(table_.Select(33, 1));
    EXPECT_EQ(table_.GetSelected(), nullptr);
}

// With a null ownNumber the table keeps whatever home it had from loading.
struct ClassifyCase {
    const char* name;
    const char16_t* ownNumber;  // null: no home set
    const char16_t* digits;
    BOOL result;
    int code;
    BOOL isCountry;
};

std::ostream& operator<<(std::ostream& out, const ClassifyCase& c) {
    return out << c.name;
}

class LocationClassify : public LocationTableFixture, public ::testing::WithParamInterface<ClassifyCase> {
  protected:
    using Classifier = BOOL (CLocationTable::*)(LPCWSTR, int*, BOOL*) const;
    // The outputs start at -99 so each case shows what the classifier writes. Failing cases expect
    // 0 and 0, so outputs are written even on failure.
    void Check(Classifier classify) {
        const ClassifyCase& c = GetParam();
        if (c.ownNumber != nullptr) {
            table_.SetHome(c.ownNumber);
        }
        int code = -99;
        BOOL isCountry = -99;
        // Calling through a member pointer lets the same case table drive both Classify and
        // ClassifyInternational.
        EXPECT_EQ((table_.*classify)(c.digits, &code, &isCountry), c.result);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(isCountry, c.isCountry);
    }
};

TEST_P(LocationClassify, FindsTheNumbersCode) {
    Check(&CLocationTable::Classify);
}

// These homes give the UK as a country with exit code 00, and the Seattle area 425 with exit code
// 011, as LocationHome checks.
constexpr const char16_t* kHomeUk = u"441632960000";
constexpr const char16_t* kHomeSeattle = u"14255550100";

// Trace of UkDialsBahamas: the home's exit code 00 is dropped from "0012425551234". The remaining
// "1242..." is North American code 1 followed by 242, which is the Bahamas' country entry 1242. In
// UkSixDigitsBeginningWith1, the 1 is read as North America and the next three digits as area 234.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LocationClassify,
    ::testing::Values(
        ClassifyCase{"Empty", nullptr, u"", 0, 0, 0}, ClassifyCase{"Null", nullptr, nullptr, 0, 0, 0},
        // Abroad from a country whose exit code is 00.
        ClassifyCase{"UkDialsGermany", kHomeUk, u"0049301234567", 1, 49, 1},
        ClassifyCase{"UkDialsBahamas", kHomeUk, u"0012425551234", 1, 1242, 1},
        ClassifyCase{"UkDialsNewYork", kHomeUk, u"0012125551234", 1, 212, 0},
        // National numbers of 7 to 10 digits belong to a home country.
        ClassifyCase{"UkTenDigits", kHomeUk, u"2079460000", 1, 44, 1},
        ClassifyCase{"UkSevenDigits", kHomeUk, u"7946000", 1, 44, 1},
        ClassifyCase{"UkSixDigitsBeginningWith1", kHomeUk, u"123456", 1, 234, 0},
        ClassifyCase{"UkElevenDigitsUnknown", kHomeUk, u"02079460000", 0, 0, 0},
        // From a North American area the exit code is 011; national numbers are not the home's.
        ClassifyCase{"SeattleDialsJapan", kHomeSeattle, u"01181312345678", 1, 81, 1},
        ClassifyCase{"SeattleDialsNewYork", kHomeSeattle, u"12125551234", 1, 212, 0},
        ClassifyCase{"SeattleDialsBahamas", kHomeSeattle, u"12425551234", 1, 1242, 1},
        ClassifyCase{"SeattleDialsBermuda", kHomeSeattle, u"14415551234", 1, 1441, 1},
        ClassifyCase{"SeattleTenDigitsNoCountry", kHomeSeattle, u"2125551234", 0, 0, 0},
        ClassifyCase{"Russia", kHomeSeattle, u"79161234567", 1, 7, 1},
        ClassifyCase{"RussiaAfterExit", kHomeSeattle, u"01179161234567", 1, 7, 1},
        // Not more than ten digits: the exit code stays, and "01" reads as the number 1, North America.
        ClassifyCase{"ExitCodeKeptWhenShort", kHomeSeattle, u"0114420", 1, 1, 1},
        ClassifyCase{"CountryWithoutExit", kHomeSeattle, u"4420794600001", 1, 44, 1},
        ClassifyCase{"ThreeDigitCountry", kHomeSeattle, u"242222123456", 1, 242, 1},
        ClassifyCase{"FourDigitsCountry", kHomeSeattle, u"1242", 1, 1242, 1},
        // An area code needs its three digits.
        ClassifyCase{"OneAndTwoDigits", kHomeSeattle, u"121", 0, 0, 0},
        ClassifyCase{"One", kHomeSeattle, u"1", 0, 0, 0},
        // Only the digits of a formatted number count.
        ClassifyCase{"Formatted", kHomeSeattle, u"+44 (20) 7946-0000", 1, 44, 1},
        ClassifyCase{"FormattedHome", u"+1 (425) 555-0100", u"011 49 30 1234567", 1, 49, 1},
        ClassifyCase{"NoDigits", kHomeSeattle, u"+-() ", 0, 0, 0}),
    [](const ::testing::TestParamInfo<ClassifyCase>& info) { return std::string(info.param.name); });

// The digits after a '+' or an exit code begin with the country code, whatever the home is: a national
// length no longer makes them the home's, nor does a leading exit code of the home get dropped.
class LocationClassifyInternational : public LocationClassify {};

TEST_P(LocationClassifyInternational, FindsTheCountryCodeAtTheStart) {
    Check(&CLocationTable::ClassifyInternational);
}

// An empty home string goes to SetHome as well, which LocationHome expects to yield the default
// home of code 1.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LocationClassifyInternational,
    ::testing::Values(ClassifyCase{"UkHomeTenDigitsOfGermany", kHomeUk, u"4930123456", 1, 49, 1},
                      ClassifyCase{"UkHomeNewYork", kHomeUk, u"12125551234", 1, 212, 0},
                      ClassifyCase{"SeattleHomeBahamas", kHomeSeattle, u"12425551234", 1, 1242, 1},
                      ClassifyCase{"SeattleHomeRussia", kHomeSeattle, u"79161234567", 1, 7, 1},
                      ClassifyCase{"SeattleHomeCongo", kHomeSeattle, u"242222123456", 1, 242, 1},
                      ClassifyCase{"NoHomeUk", u"", u"442079460000", 1, 44, 1},
                      ClassifyCase{"NoDigits", kHomeSeattle, u"", 0, 0, 0}),
    [](const ::testing::TestParamInfo<ClassifyCase>& info) { return std::string(info.param.name); });

// Null output pointers are accepted, and the result is still reported.
TEST_F(LocationTableFixture, ClassifyAcceptsMissingOutputs) {
    EXPECT_EQ(table_.Classify(u"4420794600001", nullptr, nullptr), 1);
}

struct HomeCase {
    const char* name;
    const char16_t* ownNumber;
    int homeCode;
    BOOL homeIsCountry;
    const char* exitCode;
};

std::ostream& operator<<(std::ostream& out, const HomeCase& c) {
    return out << c.name;
}

class LocationHome : public LocationTableFixture, public ::testing::WithParamInterface<HomeCase> {};

// Setting Japan first means every case must overwrite the code, the flag and the exit code. The
// two Cabo Verde numbers differ only in length: ten digits fall back to the default home, while
// thirteen read as country 238 with exit code "0".
TEST_P(LocationHome, TakesCodeAndExitCodeFromTheOwnNumber) {
    const HomeCase& c = GetParam();
    // A home set before must leave nothing behind.
    table_.SetHome(u"81312345678");
    table_.SetHome(c.ownNumber);
    EXPECT_EQ(table_.GetHomeCode(), c.homeCode);
    EXPECT_EQ(table_.GetHomeIsCountry(), c.homeIsCountry);
    EXPECT_EQ(U8(table_.GetHomeExitCode()), c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(OwnNumbers, LocationHome,
                         ::testing::Values(HomeCase{"SeattleArea", u"14255550100", 425, 0, "011"},
                                           HomeCase{"Formatted", u"+1 (425) 555-0100", 425, 0, "011"},
                                           HomeCase{"UnitedKingdom", u"441632960000", 44, 1, "00"},
                                           HomeCase{"Japan", u"81312345678", 81, 1, "010"},
                                           HomeCase{"CaboVerde", u"2382601234", 1, 1, "011"},
                                           HomeCase{"CaboVerdeInternational", u"2382601234567", 238, 1, "0"},
                                           // Ten digits read as the default home, the whole of North America.
                                           HomeCase{"TenDigits", u"4255550100", 1, 1, "011"},
                                           HomeCase{"Empty", u"", 1, 1, "011"},
                                           HomeCase{"Null", nullptr, 1, 1, "011"},
                                           HomeCase{"AreaWithoutEntry", u"17875550100", 787, 0, ""},
                                           HomeCase{"Area391WithoutEntry", u"13915550100", 391, 0, "011"},
                                           HomeCase{"CountryWithoutExitCode", u"9991234567890", 999, 1, ""}),
                         [](const ::testing::TestParamInfo<HomeCase>& info) {
                             return std::string(info.param.name);
                         });

// The stored own number keeps at most kLocationOwnNumberChars minus 1 characters, leaving one for
// the terminator. The home is still read from the kept prefix "1425", giving area 425.
TEST_F(LocationTableFixture, OwnNumberIsCutToItsBuffer) {
    std::u16string longNumber = u"1425" + std::u16string(200, u'5');
    table_.SetHome(longNumber.c_str());
    EXPECT_EQ(std::u16string(table_.GetOwnNumber()), longNumber.substr(0, kLocationOwnNumberChars - 1));
    EXPECT_EQ(table_.GetHomeCode(), 425);
}

// Besides recording the home, SetHome selects its entry, here the country entry 44.
TEST_F(LocationTableFixture, SetHomeSelectsTheHome) {
    table_.SetHome(kHomeUk);
    ASSERT_NE(table_.GetSelected(), nullptr);
    EXPECT_EQ(U8(table_.GetSelected()->country), "United Kingdom");
}

struct TimeCase {
    const char* name;
    int code;
    BOOL isCountry;
    WORD utcHour;
    WORD utcMinute;
    BOOL daylight;
    WORD hour;
};

std::ostream& operator<<(std::ostream& out, const TimeCase& c) {
    return out << c.name;
}

class LocationTime : public LocationTableFixture, public ::testing::WithParamInterface<TimeCase> {};

// Only the hour is shifted, and it wraps within 0 to 23 without touching the date. For
// JapanEvening, 20 plus 9 is 29, which wraps to 5 on the same day. For ColombiaNight, 2 minus 5 is
// -3, which gives 21. A daylight flag adds one more hour, so UK 23:30 becomes 0.
TEST_P(LocationTime, ShiftsTheHourByThePlacesOffset) {
    const TimeCase& c = GetParam();
    ASSERT_TRUE(table_.Select(c.code, c.isCountry));
    SYSTEMTIME utc = Utc(c.utcHour, c.utcMinute);
    SYSTEMTIME at{};
    table_.LocalTimeFrom(utc, c.daylight, &at);
    EXPECT_EQ(at.wHour, c.hour);
    // Minutes, seconds and the date stay those of UTC.
    EXPECT_EQ(at.wMinute, utc.wMinute);
    EXPECT_EQ(at.wSecond, utc.wSecond);
    EXPECT_EQ(at.wYear, utc.wYear);
    EXPECT_EQ(at.wMonth, utc.wMonth);
    EXPECT_EQ(at.wDay, utc.wDay);
}

INSTANTIATE_TEST_SUITE_P(Offsets, LocationTime,
                         ::testing::Values(TimeCase{"JapanEvening", 81, 1, 20, 30, 0, 5},
                                           TimeCase{"ColombiaNight", 57, 1, 2, 10, 0, 21},
                                           TimeCase{"JapanMidnightIsZero", 81, 1, 15, 0, 0, 0},
                                           TimeCase{"UnitedKingdomNoon", 44, 1, 12, 0, 0, 12},
                                           TimeCase{"DaylightAddsAnHour", 44, 1, 23, 30, 1, 0},
                                           TimeCase{"DaylightWestOfUtc", 57, 1, 4, 0, 1, 0},
                                           TimeCase{"CaboVerdeMinusOne", 238, 1, 0, 15, 0, 23},
                                           TimeCase{"HawaiiArea", 808, 0, 9, 45, 0, 23},
                                           TimeCase{"BahamasCountry", 1242, 1, 5, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<TimeCase>& info) {
                             return std::string(info.param.name);
                         });

// The area entry at the same index has a different offset. Getting 5 (20 plus 9) therefore proves
// the country list was read.
TEST_F(LocationTableFixture, CountryTimeComesFromTheCountryEntry) {
    ASSERT_TRUE(table_.Select(81, 1));
    const LocationEntry* sameIndexArea = table_.GetAreaEntry(table_.GetSelectedIndex());
    ASSERT_NE(sameIndexArea, nullptr);
    ASSERT_NE(sameIndexArea->utcOffset, 9);
    SYSTEMTIME at{};
    table_.LocalTimeFrom(Utc(20, 30), 0, &at);
    EXPECT_EQ(at.wHour, 5);
}

// With nothing selected even the daylight flag changes nothing. Nowhere Isles has no offset and
// leaves the hour at 20 too.
TEST_F(LocationTableFixture, WithoutPlaceOrOffsetTheTimeIsUnchanged) {
    SYSTEMTIME utc = Utc(20, 30);
    SYSTEMTIME at{};
    table_.LocalTimeFrom(utc, 1, &at);
    EXPECT_EQ(at.wHour, 20);
    ASSERT_TRUE(table_.Select(999, 1));
    table_.LocalTimeFrom(utc, 0, &at);
    EXPECT_EQ(at.wHour, 20);
}

// For example, 20:30 gives 20 * 60 + 30 = 1230.
int MinutesOfDay(const SYSTEMTIME& t) {
    return t.wHour * 60 + t.wMinute;
}

// Now, read around the call so that a minute turning over in between is noticed and retried.
template <typename Read>
bool ReadStable(Read read, SYSTEMTIME* result, SYSTEMTIME* reference, void (*now)(LPSYSTEMTIME)) {
    // Up to five tries. It fails only if the minute turned over across every read.
    for (int attempt = 0; attempt < 5; ++attempt) {
        SYSTEMTIME before{}, after{};
        now(&before);
        read(result);
        now(&after);
        if (MinutesOfDay(before) == MinutesOfDay(after)) {
            *reference = before;
            return true;
        }
    }
    return false;
}

TEST_F(LocationTableFixture, LocalTimeAtUsesTheClock) {
    // In UTC and in a zone five hours east of it: a place's time comes from UTC, never from the device's
    // own local time.
    const std::string device = std::getenv("HANDSET_DEVICE");
    // Removes the device directory when the test ends, whichever assertion stops it.
    struct Removed {
        const std::string& dir;
        ~Removed() { std::filesystem::remove_all(dir); }
    } removed{device};
    for (const char* zone : {"", "tz_bias=-300\n"}) {
        SCOPED_TRACE(zone[0] != 0 ? "UTC+5" : "UTC");
        std::filesystem::create_directories(device);
        // An empty file gives the device UTC, and the tz_bias line gives the other zone.
        std::ofstream(device + "/device.conf") << zone;
        SYSTEMTIME at{}, reference{};
        auto read = [&](SYSTEMTIME* out) { table_.LocalTimeAt(out); };
        // Nothing selected: the device's local time.
        table_.Clear();
        ASSERT_EQ(table_.Load(), 1);
        ASSERT_TRUE(ReadStable(read, &at, &reference, GetLocalTime));
        EXPECT_EQ(MinutesOfDay(at), MinutesOfDay(reference));
        // A place without offset: the device's local time too.
        ASSERT_TRUE(table_.Select(999, 1));
        ASSERT_TRUE(ReadStable(read, &at, &reference, GetLocalTime));
        EXPECT_EQ(MinutesOfDay(at), MinutesOfDay(reference));
        // Japan: UTC + 9 (the platform's zone has no daylight time).
        ASSERT_TRUE(table_.Select(81, 1));
        ASSERT_TRUE(ReadStable(read, &at, &reference, GetSystemTime));
        // The hour wraps past midnight, e.g. a UTC reference of 18 gives (18 + 9) % 24 = 3.
        EXPECT_EQ(at.wHour, (reference.wHour + 9) % 24);
        EXPECT_EQ(at.wMinute, reference.wMinute);
    }
}

// Clearing the country list also drops an area selection. Clearing the area list resets the
// selected index to -1. A full Clear empties both lists, and the table can load again afterwards.
TEST_F(LocationTableFixture, ClearEmptiesTheListsAndTheSelection) {
    ASSERT_TRUE(table_.Select(212, 0));
    table_.ClearCountryList();
    EXPECT_EQ(table_.GetCountryCount(), 0);
    EXPECT_EQ(table_.GetAreaCount(), 8);
    EXPECT_EQ(table_.GetSelected(), nullptr);
    ASSERT_TRUE(table_.Select(212, 0));
    table_.ClearAreaList();
    EXPECT_EQ(table_.GetAreaCount(), 0);
    EXPECT_EQ(table_.GetSelectedIndex(), -1);
    ASSERT_EQ(table_.Load(), 1);
    table_.Clear();
    EXPECT_EQ(table_.GetAreaCount(), 0);
    EXPECT_EQ(table_.GetCountryCount(), 0);
    // A cleared table loads again.
    ASSERT_EQ(table_.Load(), 1);
    EXPECT_EQ(table_.GetAreaCount(), 8);
    EXPECT_EQ(table_.GetCountryCount(), 12);
}

TEST(LocationTableResource, MissingResourceLeavesTheTableEmpty) {
    CLocationTable table;
    // Only the program's own module has resources.
    table.SetInstance(reinterpret_cast<HINSTANCE>(uintptr_t(0x5150)));
    EXPECT_EQ(table.Load(), 0);
    EXPECT_EQ(table.GetAreaCount(), 0);
    EXPECT_EQ(table.GetCountryCount(), 0);
    int code = -1;
    BOOL isCountry = -1;
    // With empty lists every lookup fails and the exit code stays empty. LocalTimeAt falls back to
    // the device's local time.
    EXPECT_EQ(table.Classify(u"4420794600001", &code, &isCountry), 0);
    EXPECT_FALSE(table.Select(44, 1));
    table.SetHome(u"441632960000");
    EXPECT_EQ(U8(table.GetHomeExitCode()), "");
    SYSTEMTIME at{}, reference{};
    auto read = [&](SYSTEMTIME* out) { table.LocalTimeAt(out); };
    ASSERT_TRUE(ReadStable(read, &at, &reference, GetLocalTime));
    EXPECT_EQ(MinutesOfDay(at), MinutesOfDay(reference));
}

// Before any SetHome the home code is 1 with an empty exit code. By contrast, SetHome with an
// empty number yields exit code "011".
TEST(LocationTableResource, BeforeAnyHomeTheHomeIsCodeOne) {
    CLocationTable table;
    EXPECT_EQ(table.GetHomeCode(), 1);
    EXPECT_EQ(table.GetSelectedIndex(), -1);
    EXPECT_EQ(table.GetSelected(), nullptr);
    EXPECT_EQ(U8(table.GetHomeExitCode()), "");
}

}  // namespace
}  // namespace location_test
