// The entry texts that the three number kinds make from typed digits, and the digits that are refused.
#include "callsettings/BlockNumberFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Formatter = BOOL (*)(LPCWSTR, LPWSTR, int);

// One table row: the formatter under test, the typed digits, the BOOL it must return and the exact
// text it must leave in the output. The name doubles as the test's name and as its printed form.
struct FormatCase {
    const char* name;
    Formatter format;
    const char16_t* digits;
    BOOL made;
    const char16_t* text;
};

// Lets gtest print a failing parameter as its case name instead of as raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class BlockNumberFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BlockNumberFormatTest, Formats) {
    const FormatCase& c = GetParam();
    // The buffer starts non-empty, so a refused case that expects "" shows that the formatter
    // cleared the output rather than leaving it alone.
    WCHAR out[kBlockTextChars] = u"(untouched)";
    // The call gets the whole buffer size, so the text it writes, terminator included, must fit in
    // kBlockTextChars characters.
    EXPECT_EQ(c.format(c.digits, out, kBlockTextChars), c.made);
    EXPECT_EQ(std::u16string(out), std::u16string(c.text));
}

// The last argument makes each case's name its test name, so names must stay unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BlockNumberFormatTest,
    ::testing::Values(
        FormatCase{"full_seven", FormatFullNumber, u"5550100", 1, u"555-0100"},
        FormatCase{"full_ten", FormatFullNumber, u"4255550100", 1, u"(425) 555-0100"},
        FormatCase{"full_eleven", FormatFullNumber, u"14255550100", 1, u"+1 (425) 555-0100"},
        FormatCase{"full_eleven_without_one", FormatFullNumber, u"24255550100", 0, u""},
        FormatCase{"full_eight", FormatFullNumber, u"42555501", 0, u""},
        FormatCase{"full_none", FormatFullNumber, u"", 0, u""},
        FormatCase{"full_separators_dropped", FormatFullNumber, u"(425) 555-0100", 1, u"(425) 555-0100"},
        FormatCase{"prefix_three", FormatNumberPrefix, u"425", 1, u"#'s beginning with: 425"},
        FormatCase{"prefix_four", FormatNumberPrefix, u"4255", 1, u"#'s beginning with: (425) 5"},
        FormatCase{"prefix_seven", FormatNumberPrefix, u"4255550", 1, u"#'s beginning with: (425) 5550"},
        FormatCase{"prefix_ten", FormatNumberPrefix, u"4255550100", 1, u"#'s beginning with: (425) 555-0100"},
        FormatCase{"prefix_one_three", FormatNumberPrefix, u"1425", 1, u"#'s beginning with: +1 (425"},
        FormatCase{"prefix_one_seven", FormatNumberPrefix, u"14255550", 1,
                   u"#'s beginning with: +1 (425) 555-0"},
        FormatCase{"prefix_one_four", FormatNumberPrefix, u"14255", 1, u"#'s beginning with: +1 (425) 5"},
        FormatCase{"prefix_lone_one", FormatNumberPrefix, u"1", 1, u"#'s beginning with: +1"},
        FormatCase{"prefix_none", FormatNumberPrefix, u"", 1, u"#'s beginning with: "},
        FormatCase{"prefix_twelve", FormatNumberPrefix, u"142555501001", 0, u""},
        FormatCase{"area_three", FormatAreaDigits, u"425", 1, u"#'s with area code: (425)"},
        FormatCase{"area_full_number", FormatAreaDigits, u"14255550100", 1, u"#'s with area code: (425)"},
        FormatCase{"area_one_three", FormatAreaDigits, u"1425", 1, u"#'s with area code: (425)"},
        FormatCase{"area_one_two", FormatAreaDigits, u"142", 1, u"#'s with area code: (42)"},
        FormatCase{"area_two", FormatAreaDigits, u"42", 0, u""},
        FormatCase{"area_four", FormatAreaDigits, u"4255", 1, u"#'s with area code: (425)"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// Only the first 64 characters are looked at, and nothing is written past the output's end.
TEST(BlockNumberFormat, LongInputAndShortOutputStayInBounds) {
    // 60 spaces and then ten digits: if only the first 64 characters are read, the formatter sees
    // just "4255". That is four digits, which the full-number kind refuses, as the eight-digit
    // case shows it refuses any count but 7, 10 or 11.
    std::u16string padded(60, u' ');
    padded += u"4255550100";
    WCHAR out[kBlockTextChars] = {};
    EXPECT_EQ(FormatFullNumber(padded.c_str(), out, kBlockTextChars), 0) << "digits past 64 are ignored";

    // No terminator is written here, so the expected string can only come from the formatter.
    // Eight slots hold the first seven characters of the prefix text plus its terminator, and the
    // call still returns 1.
    WCHAR small[8];
    std::fill(std::begin(small), std::end(small), u'x');
    EXPECT_EQ(FormatNumberPrefix(u"4255550100", small, 8), 1);
    EXPECT_EQ(std::u16string(small), u"#'s beg");
}

}  // namespace
