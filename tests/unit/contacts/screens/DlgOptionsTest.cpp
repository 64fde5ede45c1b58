// The Options screen's texts, the values its rows hold, and when its Ok asks for a soft reset.
#include <gtest/gtest.h>

#include <string>

#include "contacts/screens/DlgOptions.h"
#include "contacts/screens/SystemIntegration.h"
#include "platform/Platform.h"

namespace {

// Turns a wide text into a narrow string by casting each character to char, stopping at the
// terminator; a null pointer yields an empty string, so a value text that comes back null compares
// equal to "" in the cases below.
std::string Narrow(const WCHAR* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// Each option is tried with a value inside its list and one just past it. Sort by 3 is "Company
// name" but 4 shows nothing; colour scheme runs from 0 ("Green") to 5 ("Red") and 6 shows nothing;
// always show name gives nothing for 2 and for -1. Options 0 and 9 lie outside the option numbers
// and must get an empty label.
TEST(DlgOptionsTest, EachOptionShowsItsLabelAndValueTextsAndNothingOutsideItsList) {
    struct Case {
        int option;
        const char* label;
        int value;
        const char* text;
    };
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
        // The buffer starts as "x", so an option with no label must still write a terminator; a
        // call that left the buffer alone would read back "x" and fail the empty-label cases.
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
    // The values 2 to 6 are written one row at a time, so each field gets its own number: sortBy
    // 2, smsHistory 3, callHistory 4, historyRange 5, alwaysShowName 6. The check right after each
    // write catches a row that points at the wrong field.
    int value = 2;
    for (const auto& row : rows) {
        // The assertion stops the test before the next line dereferences a row that has no
        // storage.
        ASSERT_NE(options.GetOptionValue(row.option), nullptr);
        *options.GetOptionValue(row.option) = value;
        EXPECT_EQ(options.GetOptions().*row.field, value) << row.option;
        ++value;
    }
    // The record was set up with the slider bar at 1, and none of the writes above may have
    // changed it.
    EXPECT_EQ(options.GetOptions().showSliderBar, 1) << "no row holds the slider bar";
    *options.GetOptionValue(CDlgOptions::kOptionColorScheme) = 4;
    EXPECT_EQ(options.GetColorScheme(), 4);
    // Options 0 and 9 have no storage, which matches their empty labels in the test above.
    EXPECT_EQ(options.GetOptionValue(0), nullptr);
    EXPECT_EQ(options.GetOptionValue(9), nullptr);
}

}  // namespace

namespace {

// Ok asks for a soft reset only when the contacts application was really replaced or given back: a
// phone without the shell's key replaces nothing.
TEST(DlgOptionsTest, TheSoftResetMessageFollowsWhatTheReplacementChanged) {
    // A message is expected only when the replacement state really flips: on from off, or off from
    // on, with the shell's key present. For example, "switched on without the shell's key" asks
    // for on but replaces nothing, so no message.
    const struct {
        const char* what;
        bool shellKey;
        bool replacedBefore;
        int option;
        BOOL message;
    } cases[] = {
        {"switched on", true, false, 1, TRUE},
        {"switched off", true, true, 0, TRUE},
        {"kept on", true, true, 1, FALSE},
        {"switched on without the shell's key", false, false, 1, FALSE},
        {"kept off without the shell's key", false, false, 0, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (void)RegDeleteKeyW(HKEY_LOCAL_MACHINE, kContactsAppKeyPath);
        if (c.shellKey) {
            ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, u"1", u"poutlook.exe"),
                      S_OK);
        }
        CSystemIntegration integration;
        // A case that starts replaced goes through the real ReplaceContactsApp, and the assertion
        // below confirms that starting state before the dialog acts.
        if (c.replacedBefore) {
            EXPECT_TRUE(integration.ReplaceContactsApp());
        }
        ASSERT_EQ(integration.IsContactsAppReplaced(), c.replacedBefore);
        // The Today row is set to off in every case, so only the replacement row varies.
        CDlgOptions options;
        *options.GetOptionValue(CDlgOptions::kOptionReplaceContactsApp) = c.option;
        *options.GetOptionValue(CDlgOptions::kOptionTodayKey) = 0;
        EXPECT_EQ(options.ApplySystemIntegration(), c.message);
        // After Ok the application counts as replaced only where the key existed and the row asked
        // for on.
        EXPECT_EQ(integration.IsContactsAppReplaced(), c.shellKey && c.option == 1);
    }
    (void)RegDeleteKeyW(HKEY_LOCAL_MACHINE, kContactsAppKeyPath);
}

}  // namespace
