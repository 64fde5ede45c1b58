/*
 * Checks the text that the zone finder's facts produce from a location entry. It covers the
 * twelve-hour local time, numbers with comma separators cut to fit their buffer, and the result
 * lines that Build fills in. For each line it checks whether it is shown, whether it is a title
 * and whether it is drawn with its '&' kept. The Place helper owns writable copies of the strings,
 * so the entry's text pointers stay valid while Build reads them. Each table-driven test walks its
 * cases and tags any failure with the input that caused it.
 */
#include "codelookup/ZonefinderFacts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Converts a possibly null WCHAR string into a u16string so EXPECT_EQ can compare it; null becomes
// an empty string.
std::u16string Text(const WCHAR* s) {
    return s != nullptr ? std::u16string(s) : std::u16string();
}

// The cases cover the midnight and noon turns: hour 0 reads as 12am, hour 12 as 12pm and hour 23
// as 11pm. Minutes are padded to two digits (14:05 gives 2:05pm) but hours are not.
TEST(ZonefinderFactsTest, LocalTimeInTwelveHourForm) {
    const struct {
        WORD hour, minute;
        const char16_t* expected;
    } cases[] = {
        {0, 0, u"Local Time: 12:00am"},   {0, 30, u"Local Time: 12:30am"}, {1, 0, u"Local Time: 1:00am"},
        {11, 59, u"Local Time: 11:59am"}, {12, 0, u"Local Time: 12:00pm"}, {14, 5, u"Local Time: 2:05pm"},
        {23, 7, u"Local Time: 11:07pm"},
    };
    for (const auto& c : cases) {
        // Zeroed so that only the hour and minute carry values into FormatLocalTime.
        SYSTEMTIME time = {};
        time.wHour = c.hour;
        time.wMinute = c.minute;
        WCHAR text[64];
        FormatLocalTime(text, 64, time);
        EXPECT_EQ(Text(text), c.expected) << c.hour << ":" << c.minute;
    }
}

// The cases cover no separator, one and two separators, and a negative number whose sign comes
// before the first group.
TEST(ZonefinderFactsTest, ThousandsSeparators) {
    const struct {
        int number;
        const char16_t* expected;
    } cases[] = {
        {0, u"0"},
        {999, u"999"},
        {1000, u"1,000"},
        {100000, u"100,000"},
        {385640, u"385,640"},
        {1234567, u"1,234,567"},
        {66460344, u"66,460,344"},
        {-1234, u"-1,234"},
    };
    for (const auto& c : cases) {
        WCHAR text[32];
        FormatThousands(text, 32, c.number);
        EXPECT_EQ(Text(text), c.expected) << c.number;
    }
    // A four-character buffer holds three characters plus the terminator, so "1,234,567" is cut to
    // "1,2".
    WCHAR small[4];
    FormatThousands(small, 4, 1234567);
    EXPECT_EQ(Text(small), u"1,2") << "cut to the buffer and terminated";
}

// A place built from writable copies of its texts (null for an empty one).
class Place {
  public:
    // entry{} value-initializes the entry, so every field a test leaves unset starts out empty.
    Place() : entry{} {}
    // Stores a copy in the next free slot of texts and returns a pointer into it, valid while the
    // Place lives. A null input stores nothing and returns null, which leaves the field empty.
    LPWSTR Keep(const char16_t* s) {
        if (s == nullptr) {
            return nullptr;
        }
        texts[count] = s;
        return texts[count++].data();
    }
    LocationEntry entry;
    std::u16string texts[8];
    int count = 0;
};

TEST(ZonefinderFactsTest, LinesOfACountry) {
    Place p;
    p.entry.country = p.Keep(u"United Kingdom");
    p.entry.capital = p.Keep(u"London");
    p.entry.currency = p.Keep(u"British Pound (GBP)");
    p.entry.language = p.Keep(u"English");
    p.entry.exitCode = p.Keep(u"00");
    p.entry.trunkCode = p.Keep(u"0");
    p.entry.countryCode = 44;
    p.entry.population = 66460344;
    p.entry.populationYear = 2018;
    SYSTEMTIME time = {};
    time.wHour = 14;
    time.wMinute = 5;
    ZonefinderFacts facts;
    facts.Build(p.entry, TRUE, time);
    const char16_t* expected[ZonefinderFacts::kLines] = {
        u"Country Code: 44",
        u"United Kingdom",
        nullptr,
        u"Local Time: 2:05pm",
        u"Language: English",
        u"Capital: London",
        u"Currency: British Pound (GBP)",
        u"Population: 66,460,344 (2018)",
        u"Exit Code: 00  Trunk Code: 0",
    };
    for (int j = 0; j < ZonefinderFacts::kLines; ++j) {
        // shown is compared as a truth value, so any nonzero flag counts as shown.
        EXPECT_EQ(facts.lines[j].shown != 0, expected[j] != nullptr) << j;
        if (expected[j] != nullptr) {
            EXPECT_EQ(Text(facts.lines[j].text), expected[j]) << j;
        }
    }
    // The code line and the country line are titles; the time line is not.
    EXPECT_TRUE(facts.lines[0].title);
    EXPECT_TRUE(facts.lines[1].title);
    EXPECT_FALSE(facts.lines[3].title);
}

TEST(ZonefinderFactsTest, OptionalLinesFollowTheirFields) {
    const struct {
        const char* name;
        const char16_t* country;
        const char16_t* region;
        BOOL isCountry;
        int population;
        const char16_t* exitCode;
        const char16_t* trunkCode;
        bool regionShown;
        const char16_t* line0;
        const char16_t* line8;  // null: not shown
    } cases[] = {
        {"RegionDiffers", u"United States", u"Washington", FALSE, 0, u"011", u"1", true, u"Area Code: 206",
         u"Exit Code: 011  Trunk Code: 1"},
        {"RegionEqualsCountry", u"Bahamas", u"Bahamas", FALSE, 385640, u"011", nullptr, false,
         u"Area Code: 206", u"Exit Code: 011"},
        {"CountryListHidesRegion", u"Bahamas", u"Nassau", TRUE, 0, nullptr, u"1", false,
         u"Country Code: 1242", nullptr},
        {"NoCountryName", nullptr, u"Guam", FALSE, 999, nullptr, nullptr, true, u"Area Code: 206", nullptr},
    };
    for (const auto& c : cases) {
        Place p;
        p.entry.country = p.Keep(c.country);
        p.entry.region = p.Keep(c.region);
        p.entry.exitCode = p.Keep(c.exitCode);
        p.entry.trunkCode = p.Keep(c.trunkCode);
        p.entry.areaNumber = 206;
        p.entry.countryCode = 1242;
        p.entry.population = c.population;
        p.entry.populationYear = 2018;
        ZonefinderFacts facts;
        // A zeroed SYSTEMTIME stands for midnight; the time line is not checked here.
        facts.Build(p.entry, c.isCountry, SYSTEMTIME{});
        EXPECT_EQ(Text(facts.lines[0].text), c.line0) << c.name;
        EXPECT_EQ(facts.lines[1].shown != 0, c.country != nullptr) << c.name;
        EXPECT_EQ(facts.lines[2].shown != 0, c.regionShown) << c.name;
        // The population line appears only for a nonzero population, and a value under 1,000 gets
        // no separator.
        EXPECT_EQ(facts.lines[7].shown != 0, c.population != 0) << c.name;
        if (c.population == 999) {
            EXPECT_EQ(Text(facts.lines[7].text), u"Population: 999 (2018)") << c.name;
        }
        EXPECT_EQ(facts.lines[8].shown != 0, c.line8 != nullptr) << c.name;
        if (c.line8 != nullptr) {
            EXPECT_EQ(Text(facts.lines[8].text), c.line8) << c.name;
        }
        EXPECT_FALSE(facts.lines[4].shown) << c.name << ": no language";
    }
}

// Both name lines are flagged noPrefix, and the text is kept unchanged, '&' included.
TEST(ZonefinderFactsTest, NamesKeepTheirAmpersand) {
    Place p;
    p.entry.country = p.Keep(u"Trinidad & Tobago");
    p.entry.region = p.Keep(u"Turks & Caicos");
    ZonefinderFacts facts;
    facts.Build(p.entry, FALSE, SYSTEMTIME{});
    EXPECT_TRUE(facts.lines[1].noPrefix);
    EXPECT_TRUE(facts.lines[2].noPrefix);
    EXPECT_EQ(Text(facts.lines[1].text), u"Trinidad & Tobago");
}

// Every line that carries a text of the table keeps its '&' too.
TEST(ZonefinderFactsTest, EveryLineWithATextOfTheTableIsDrawnWithoutPrefixes) {
    Place p;
    p.entry.country = p.Keep(u"Bosnia & Herzegovina");
    p.entry.language = p.Keep(u"Bosnian & Croatian");
    p.entry.capital = p.Keep(u"Sarajevo & Co");
    p.entry.currency = p.Keep(u"Mark & Fening");
    p.entry.exitCode = p.Keep(u"00");
    p.entry.trunkCode = p.Keep(u"0");
    p.entry.population = 3500000;
    ZonefinderFacts facts;
    facts.Build(p.entry, TRUE, SYSTEMTIME{});
    // These are the lines built from the entry's texts plus the population line; each must be
    // shown and flagged noPrefix.
    for (int line : {1, 4, 5, 6, 7, 8}) {
        EXPECT_TRUE(facts.lines[line].shown) << line;
        EXPECT_TRUE(facts.lines[line].noPrefix) << line;
    }
    EXPECT_EQ(Text(facts.lines[4].text), u"Language: Bosnian & Croatian");
}

}  // namespace
