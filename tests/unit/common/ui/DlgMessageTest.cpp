// The message box without a modal run: what Show does when the screen cannot run, and its text copy.
#include "common/ui/DlgMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DlgMessageTest, ShowWithoutBackBufferAndChromeAnswersNeitherOkNorYesAndKeepsACopyOfTheText) {
    CDlgMessage box;
    std::u16string text = u"Saved";
    EXPECT_EQ(box.Show(text.c_str(), nullptr, reinterpret_cast<HINSTANCE>(1), TRUE), 0);
    text[0] = u'X';
    ASSERT_NE(box.GetText(), nullptr);
    EXPECT_EQ(std::u16string(box.GetText()), u"Saved") << "the box holds its own copy";
    EXPECT_EQ(box.Show(u"Deleted", nullptr, reinterpret_cast<HINSTANCE>(1), FALSE), 0);
    EXPECT_EQ(std::u16string(box.GetText()), u"Deleted");
    EXPECT_EQ(box.Show(nullptr, nullptr, nullptr, FALSE), 0);
    EXPECT_EQ(std::u16string(box.GetText()), u"") << "no text shows an empty box";
}

}  // namespace
