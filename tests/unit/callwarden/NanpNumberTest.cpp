/*
 * Checks FormatNanpNumber, which rewrites the text in place. Ten digits, or eleven starting with
 * 1, return 1 with the area code and become "+1 (425) 555-0100" style. Anything else is cut down
 * to its digits, returns 0 and leaves the area code at -1. A last case shows that a buffer too
 * small for the formatted text leaves the digits as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "callwarden/NanpNumber.h"

namespace {

struct NanpCase {
    const char16_t* input;
    int result;
    const char16_t* text;
    int areaCode;
};

class NanpNumberTest : public ::testing::TestWithParam<NanpCase> {};

TEST_P(NanpNumberTest, FormatsTenAndElevenDigitNumbersAndReducesTheRest) {
    const NanpCase& c = GetParam();
    WCHAR text[64] = {};
    // Copies at most 63 characters, so the zeroed last element keeps the buffer terminated.
    std::u16string(c.input).copy(text, 63);
    int areaCode = -1;
    EXPECT_EQ(FormatNanpNumber(text, 64, &areaCode), c.result);
    EXPECT_EQ(std::u16string(text), std::u16string(c.text));
    EXPECT_EQ(areaCode, c.areaCode);
}

INSTANTIATE_TEST_SUITE_P(Numbers, NanpNumberTest,
                         ::testing::Values(NanpCase{u"4255550100", 1, u"+1 (425) 555-0100", 425},
                                           NanpCase{u"14255550100", 1, u"+1 (425) 555-0100", 425},
                                           NanpCase{u"+1 (206) 555-0133", 1, u"+1 (206) 555-0133", 206},
                                           NanpCase{u"24255550100", 0, u"24255550100", -1},
                                           NanpCase{u"+44 20 7946 0000", 0, u"442079460000", -1},
                                           NanpCase{u"555-0100", 0, u"5550100", -1},
                                           NanpCase{u"Unknown", 0, u"", -1}, NanpCase{u"", 0, u"", -1}));

// Twelve characters hold the ten digits. They cannot hold the seventeen characters of "+1 (425)
// 555-0100" plus the terminator.
TEST(NanpNumberLimits, ABufferTooSmallForTheFormattedTextKeepsTheDigits) {
    WCHAR text[12] = u"4255550100";
    int areaCode = -1;
    EXPECT_EQ(FormatNanpNumber(text, 12, &areaCode), 0);
    EXPECT_EQ(std::u16string(text), u"4255550100");
    EXPECT_EQ(areaCode, -1);
}

}  // namespace
