// The texts that tell of a list change not saved say why in words and name the list's file.
#include <gtest/gtest.h>

#include <string>

#include "callsettings/NotStoredText.h"
#include "platform/WideString.h"

namespace {

// Formats into a zeroed buffer of kNotStoredChars for a fixed path; building the u16string stops
// at the first NUL.
std::u16string Text(DWORD error) {
    WCHAR text[kNotStoredChars] = {};
    FormatNotSavedText(error, u"\\windows\\kest_blocklist.dat", text, kNotStoredChars);
    return text;
}

TEST(NotStoredTextTest, EachFailureIsSaidInWordsWithTheFileName) {
    const struct {
        DWORD error;
        std::u16string words;
    } cases[] = {
        {ERROR_DISK_FULL, u"the device's store is full"},
        {ERROR_ACCESS_DENIED, u"is read-only"},
        {ERROR_WRITE_FAULT, u"the device's store refused to write"},
        {ERROR_SHARING_VIOLATION, u"in use by another program"},
        {ERROR_BADDB, u"the device's settings could not be written"},
        {ERROR_INVALID_FUNCTION, u"could not be written"},
    };
    // Every code must give the fixed opening at position 0 (rfind from 0 tests only a prefix), its
    // own words and the file's name. It must never contain "error" or an opening parenthesis.
    // ERROR_INVALID_FUNCTION expects only the general "could not be written".
    for (const auto& c : cases) {
        const std::u16string text = Text(c.error);
        EXPECT_EQ(text.rfind(u"The change was not saved: ", 0), 0u) << c.error;
        EXPECT_NE(text.find(c.words), std::u16string::npos) << c.error;
        EXPECT_NE(text.find(u"kest_blocklist.dat"), std::u16string::npos) << c.error;
        EXPECT_EQ(text.find(u"error"), std::u16string::npos) << c.error;
        EXPECT_EQ(text.find(std::u16string(u"(")), std::u16string::npos) << c.error;
    }
}

}  // namespace
