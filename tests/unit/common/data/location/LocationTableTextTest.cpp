// The table's reading of texts in the resource's format, malformed ones included, and its helpers.
#include <gtest/gtest.h>

#include "common/data/LocationTable.h"
#include "unit/common/data/location/LocationTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace location_test {
namespace {

// Each line has fifteen comma-separated fields. The tests read the code (first), area number
// (second), country (fifth), region (sixth), capital (eleventh), language (thirteenth), population
// and year (last two).
const std::string kUk = "44,,00,0,United Kingdom,,0,0,50,23,London,British Pound (GBP),English,66460344,2018";
const std::string kGermany = "49,,00,0,Germany,,1,30,51,23,Berlin,Euro (EUR),German,82905782,2018";
const std::string kJapan = "81,,010,0,Japan,,9,20,60,30,Tokyo,Japanese Yen (JPY),Japanese,126529100,2018";
// 300 characters, used as a language field so that one line is longer than the 255 characters the
// LongLine case mentions.
const std::string kLongLanguage(300, 'x');

// One text with the area and country counts expected after loading it. When code is nonzero, it
// also names the entry Select must find and what that entry holds.
struct TextCase {
    const char* name;
    std::string text;
    int areas;
    int countries;
    // The entry looked at (code 0: none) and what it must hold.
    int code;
    BOOL isCountry;
    const char* country;
    std::string language;
    int population;
    int populationYear;
};

// Lets gtest print a case by its name in failure messages, rather than as a dump of the struct's
// bytes.
std::ostream& operator<<(std::ostream& out, const TextCase& c) {
    return out << c.name;
}

class LocationText : public ::testing::TestWithParam<TextCase> {};

// Every case expects LoadFromText to return 1, even for empty, blank or malformed texts. A bad
// line only shortens what is read; it never fails the load.
TEST_P(LocationText, ReadsTheLinesItShould) {
    const TextCase& c = GetParam();
    CLocationTable table;
    EXPECT_EQ(table.LoadFromText(c.text.data(), DWORD(c.text.size())), 1);
    EXPECT_EQ(table.GetAreaCount(), c.areas);
    EXPECT_EQ(table.GetCountryCount(), c.countries);
    // Cases such as Empty and ShortFirstLine check only the counts, because nothing was read to
    // select.
    if (c.code == 0) {
        return;
    }
    ASSERT_TRUE(table.Select(c.code, c.isCountry));
    const LocationEntry* e = table.GetSelected();
    EXPECT_EQ(U8(e->country), c.country);
    EXPECT_EQ(U8(e->language), c.language);
    EXPECT_EQ(e->population, c.population);
    EXPECT_EQ(e->populationYear, c.populationYear);
}

// In ShortLineEndsTheRead, Germany's line has fourteen fields, so reading stops there and Japan
// after it is never counted, leaving one country. NumbersReadLeadingDigits reads " 82905782
// people" as 82905782 and "about 2018" as 0. In AreaAndCountryLists, 212 has a region and counts
// only as an area. Bahamas has no region and is found as a country with Select(242, 0), giving 2
// areas and 3 countries. In AreaWithoutRegionOrCountry, the same kind of line is selected as 1242
// with isCountry 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, LocationText,
    ::testing::Values(
        TextCase{"CrLf", kUk + "\r\n" + kGermany + "\r\n", 0, 2, 49, 1, "Germany", "German", 82905782, 2018},
        TextCase{"LfOnly", kUk + "\n" + kGermany + "\n", 0, 2, 49, 1, "Germany", "German", 82905782, 2018},
        TextCase{"NoFinalLineEnd", kUk + "\r\n" + kGermany, 0, 2, 49, 1, "Germany", "German", 82905782, 2018},
        TextCase{"Empty", "", 0, 0, 0, 0, "", "", 0, 0},
        TextCase{"OnlyBlankLines", "\r\n\n  \r\n\t\r\n", 0, 0, 0, 0, "", "", 0, 0},
        TextCase{"BlankLinesBetween", kUk + "\r\n\r\n \r\n" + kGermany + "\r\n", 0, 2, 49, 1, "Germany",
                 "German", 82905782, 2018},
        TextCase{"ShortFirstLine", "44,,00\r\n" + kGermany + "\r\n", 0, 0, 0, 0, "", "", 0, 0},
        TextCase{
            "ShortLineEndsTheRead",
            kUk + "\r\n49,,00,0,Germany,,1,30,51,23,Berlin,Euro (EUR),German,82905782\r\n" + kJapan + "\r\n",
            0, 1, 44, 1, "United Kingdom", "English", 66460344, 2018},
        // A quote that never closes swallows the rest of the line: too few fields.
        TextCase{
            "UnterminatedQuote",
            kUk + "\r\n49,,00,0,\"Germany,,1,30,51,23,Berlin,Euro (EUR),German,82905782,2018\r\n" + kJapan, 0,
            1, 44, 1, "United Kingdom", "English", 66460344, 2018},
        TextCase{"QuoteUnterminatedAtLineEnd", kUk + "\r\n49,,00,0,\"", 0, 1, 0, 0, "", "", 0, 0},
        TextCase{"QuotedCommas",
                 "44,,00,0,\"United Kingdom, The\",,0,0,50,23,London,\"Pound, British\",English,1,2018", 0, 1,
                 44, 1, "United Kingdom, The", "English", 1, 2018},
        TextCase{"TextAfterClosingQuoteIgnored",
                 "49,,00,0,\"Germany\"de,,1,30,51,23,Berlin,Euro (EUR),German,82905782,2018", 0, 1, 49, 1,
                 "Germany", "German", 82905782, 2018},
        TextCase{"QuotedLastField", "49,,00,0,Germany,,1,30,51,23,Berlin,Euro (EUR),German,82905782,\"2018\"",
                 0, 1, 49, 1, "Germany", "German", 82905782, 2018},
        // The last field runs to the end of the line, commas and all.
        TextCase{"LastFieldKeepsCommas", kGermany + ",extra,fields\r\n", 0, 1, 49, 1, "Germany", "German",
                 82905782, 2018},
        TextCase{"NumbersReadLeadingDigits",
                 "49,,00,0,Germany,,1,30,51,23,Berlin,Euro (EUR),German, 82905782 people,about 2018", 0, 1,
                 49, 1, "Germany", "German", 82905782, 0},
        // Longer than the format's 255 characters: read whole, nothing cut or overrun.
        TextCase{
            "LongLine",
            "49,,00,0,Germany,,1,30,51,23,Berlin,Euro (EUR)," + kLongLanguage + ",82905782,2018\r\n" + kJapan,
            0, 2, 49, 1, "Germany", kLongLanguage, 82905782, 2018},
        TextCase{"AreaWithoutRegionOrCountry",
                 "1,242,011,1,,,-5,7,53,42,Nassau,Bahamian Dollar (BSD),English,5,2018", 1, 1, 1242, 1,
                 "(null)", "English", 5, 2018},
        TextCase{
            "AreaAndCountryLists",
            "1,,011,1,North America,,-5,6,47,30,,,,1,2018\r\n1,212,011,1,United States,New York,-5,6,47,30,,,"
            "English,,\r\n1,242,011,1,Bahamas,,-5,7,53,42,Nassau,,English,385640,2018\r\n" +
                kUk,
            2, 3, 242, 0, "Bahamas", "English", 385640, 2018}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// A null text is refused with 0 even though a nonzero length is given.
TEST(LocationTextLoad, NullTextIsRefused) {
    CLocationTable table;
    EXPECT_EQ(table.LoadFromText(nullptr, 10), 0);
}

// A second load replaces the entries instead of adding to them. The count stays 2, not 4, and the
// earlier selection is dropped, so GetSelected returns null.
TEST(LocationTextLoad, LoadingAgainReplacesTheEntries) {
    CLocationTable table;
    std::string text = kUk + "\r\n" + kGermany + "\r\n";
    ASSERT_EQ(table.LoadFromText(text.data(), DWORD(text.size())), 1);
    ASSERT_TRUE(table.Select(44, 1));
    ASSERT_EQ(table.LoadFromText(text.data(), DWORD(text.size())), 1);
    EXPECT_EQ(table.GetCountryCount(), 2);
    EXPECT_EQ(table.GetSelected(), nullptr);
}

// The length covers the UK line, its CRLF and the first 20 characters of Germany's line. Bytes
// past the given length are not read even though the string goes on.
TEST(LocationTextLoad, ReadsOnlyTheGivenBytes) {
    std::string text = kUk + "\r\n" + kGermany + "\r\n";
    CLocationTable table;
    // Cut inside Germany's line: that line is short and not read.
    ASSERT_EQ(table.LoadFromText(text.data(), DWORD(kUk.size() + 2 + 20)), 1);
    EXPECT_EQ(table.GetCountryCount(), 1);
}

TEST(LocationTextLoad, EntriesWithoutNamesSortFirstAndConsistently) {
    // Many entries, a third of them without a country name, so that the sort compares missing names
    // with each other and with present ones in every order.
    std::string text;
    // Only the present names go here. Once sorted, they give the expected order of entries 20 to
    // 59.
    std::vector<std::string> named;
    // i % 3 == 0 leaves 20 of the 60 lines without a name (i = 0, 3, …, 57). Because 37 and 100
    // share no factor, (i * 37) % 100 gives distinct names for i below 100.
    for (int i = 0; i < 60; ++i) {
        std::string name = i % 3 == 0 ? "" : "Country " + std::to_string((i * 37) % 100);
        if (!name.empty()) {
            named.push_back(name);
        }
        // The code 100 + i makes every line's code distinct. The empty name leaves the fifth field
        // empty, which the table keeps as a null country.
        text += std::to_string(100 + i) + ",,00,0," + name + ",,1,1,50,50,,,,1,2018\r\n";
    }
    CLocationTable table;
    ASSERT_EQ(table.LoadFromText(text.data(), DWORD(text.size())), 1);
    ASSERT_EQ(table.GetCountryCount(), 60);
    // std::sort compares bytes, and these ASCII names sort the same way as the ordinal comparison
    // tested below.
    std::sort(named.begin(), named.end());
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(table.GetCountryEntry(i)->country, nullptr) << i;
    }
    for (int i = 20; i < 60; ++i) {
        EXPECT_EQ(U8(table.GetCountryEntry(i)->country), named[size_t(i - 20)]) << i;
    }
}

struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int sign;
};

// Comparison is by code unit: "Zambia" sorts before "Åland" because 'Z' (0x5A) is below 'Å'
// (0xC5), and "japan" sorts after "Japan" because 'j' (0x6A) is above 'J' (0x4A). A null sorts
// before any text, and two nulls are equal.
TEST(LocationCompare, OrdersTextsOrdinallyAndMissingOnesFirst) {
    const CompareCase cases[] = {
        {u"Bahamas", u"Bermuda", -1}, {u"Bermuda", u"Bahamas", 1}, {u"Japan", u"Japan", 0},
        {u"Zambia", u"Åland", -1},    {u"japan", u"Japan", 1},     {nullptr, u"Japan", -1},
        {u"Japan", nullptr, 1},       {nullptr, nullptr, 0},
    };
    // Only the sign is checked, because a comparator may return any magnitude.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(U8(c.a) + " / " + U8(c.b));
        LocationEntry a{}, b{};
        // Setting both region and country lets one case check both comparators.
        a.region = a.country = const_cast<LPWSTR>(c.a);
        b.region = b.country = const_cast<LPWSTR>(c.b);
        // The comparators take the address of an entry pointer, as they would receive it when
        // sorting an array of entry pointers.
        const LocationEntry* pa = &a;
        const LocationEntry* pb = &b;
        EXPECT_EQ(sign(CompareByRegion(&pa, &pb)), c.sign);
        EXPECT_EQ(sign(CompareByCountry(&pa, &pb)), c.sign);
    }
}

// StripNonDigits compacts the text in place. It returns 1 for any non-empty text, even "abc",
// which ends up empty, and 0 for an empty text or null.
TEST(LocationStripNonDigits, KeepsOnlyDigitsInPlace) {
    struct Case {
        const char16_t* in;
        BOOL result;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"+1 (425) 555-0100", 1, u"14255550100"},
        {u"0049 30 1234567", 1, u"0049301234567"},
        {u"123", 1, u"123"},
        {u"abc", 1, u""},
        // Digits of other scripts are not dialled digits.
        {u"\u0661\u0662 12", 1, u"12"},
        {u"", 0, u""},
    };
    for (const Case& c : cases) {
        // The literal is copied into a writable buffer, because the function rewrites the text it
        // is given.
        std::u16string text = c.in;
        EXPECT_EQ(StripNonDigits(text.data()), c.result) << U8(c.in);
        EXPECT_EQ(U8(text.c_str()), U8(c.out)) << U8(c.in);
    }
    EXPECT_EQ(StripNonDigits(nullptr), 0);
}

TEST(LocationFreeEntry, FreesTheTextsAndNullsThem) {
    // The texts are made with the string helper's Duplicate, so FreeLocationEntry has real
    // allocations to release.
    CVekString* string = CVekString::Instance();
    LocationEntry e{};
    e.exitCode = string->Duplicate(u"00");
    e.country = string->Duplicate(u"Germany");
    e.language = string->Duplicate(u"German");
    e.countryCode = 49;
    // The texts are freed and set to null, while number fields such as countryCode keep their
    // values. A null entry is accepted as well.
    FreeLocationEntry(&e);
    EXPECT_EQ(e.exitCode, nullptr);
    EXPECT_EQ(e.country, nullptr);
    EXPECT_EQ(e.language, nullptr);
    EXPECT_EQ(e.countryCode, 49);
    FreeLocationEntry(nullptr);
}

}  // namespace
}  // namespace location_test
