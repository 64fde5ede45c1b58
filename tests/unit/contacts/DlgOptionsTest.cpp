// The Options screen's texts and the values its rows hold.
#include <gtest/gtest.h>

#include <string>

#include "contacts/DlgOptions.h"

namespace {

// Copies each WCHAR into a char by truncation, stopping at the terminator; a null pointer gives an
// empty string.
std::string Narrow(const WCHAR* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

TEST(DlgOptionsTest, EachOptionShowsItsLabelAndValueTextsAndNothingOutsideItsList) {
    struct Case {
        int option;
        const char* label;
        int value;
        const char* text;
    };
    // A value past the end of an option's list, or a negative one, gives an empty text. Options 0
    // and 9 lie outside the known ones and also get an empty label.
    const Case cases[] = {
        {CDlgOptions::kOptionSortBy, "Sort contact list by:", 3, "Company name"},
        {CDlgOptions::kOptionSortBy, "Sort contact list by:", 4, ""},
        {CDlgOptions::kOptionSmsHistory, "Show SMS history:", 3, "Off"},
        {CDlgOptions::kOptionCallHistory, "Show call history:", 3, "Missed"},
        {CDlgOptions::kOptionCallHistory, "Show call history:", 5, ""},
        {CDlgOptions::kOptionColorScheme, "Color scheme:", 0, "Green"},
        {CDlgOptions::kOptionColorScheme, "Color scheme:", 5, "Red"},
        {CDlgOptions::kOptionColorScheme, "Color scheme:", 6, ""},
        {CDlgOptions::kOptionHistoryRange, "Show history:", 1, "Last month"},
        {CDlgOptions::kOptionReplaceContactsApp, "Replace default contacts app:", 1, "On"},
        {CDlgOptions::kOptionTodayKey, "Set today screen menu:", 0, "Off"},
        {CDlgOptions::kOptionAlwaysShowName, "Always show name:", 2, ""},
        {CDlgOptions::kOptionAlwaysShowName, "Always show name:", -1, ""},
        {0, "", 0, ""},
        {9, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Only the first character is set to 'x', so an empty result shows that GetOptionLabel
        // wrote a terminator rather than leaving the buffer as it was.
        WCHAR label[CDlgOptions::kLabelChars] = {u'x'};
        CDlgOptions::GetOptionLabel(c.option, label, CDlgOptions::kLabelChars);
        EXPECT_EQ(Narrow(label), c.label);
        EXPECT_EQ(Narrow(CDlgOptions::GetValueText(c.option, c.value)), c.text) << c.value;
    }
}

TEST(DlgOptionsTest, RowsChangeTheCopiesOfTheRecordAndTheScheme) {
    CDlgOptions options;
    options.GetOptions() = ContactOptions{1, 1, 0, 0, 0, 0};
    const struct {
        int option;
        int32_t ContactOptions::*field;
    } rows[] = {
        {CDlgOptions::kOptionSortBy, &ContactOptions::sortBy},
        {CDlgOptions::kOptionSmsHistory, &ContactOptions::smsHistory},
        {CDlgOptions::kOptionCallHistory, &ContactOptions::callHistory},
        {CDlgOptions::kOptionHistoryRange, &ContactOptions::historyRange},
        {CDlgOptions::kOptionAlwaysShowName, &ContactOptions::alwaysShowName},
    };
    int value = 2;
    // Each row's pointer writes straight into the record returned by GetOptions, and the five rows
    // receive the values 2 to 6 in turn.
    for (const auto& row : rows) {
        ASSERT_NE(options.GetOptionValue(row.option), nullptr);
        *options.GetOptionValue(row.option) = value;
        EXPECT_EQ(options.GetOptions().*row.field, value) << row.option;
        ++value;
    }
    EXPECT_EQ(options.GetOptions().showSliderBar, 1) << "no row holds the slider bar";
    *options.GetOptionValue(CDlgOptions::kOptionColorScheme) = 4;
    EXPECT_EQ(options.GetColorScheme(), 4);
    EXPECT_EQ(options.GetOptionValue(0), nullptr);
    EXPECT_EQ(options.GetOptionValue(9), nullptr);
}

}  // namespace
