// The About screen's text.
#include "common/ui/DlgAbout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AboutScreen, TheContentNamesTheProductAndItsVersion) {
    WCHAR text[256] = {};
    CDlgAbout::GetContentText(text, 256);
    std::u16string content(text);
    // rfind at position 0 only tests whether the content starts with these lines; the text after
    // them is left free.
    EXPECT_EQ(content.rfind(u"Contacts Ostrel\n1.3.0\n\n", 0), 0u);
}

}  // namespace
