// Reading a text whose length is not known through a reader that cuts at its buffer's size.
#include "common/data/ReadWholeText.h"

#include <gtest/gtest.h>

#include <string>

#include "common/data/VekString.h"

namespace {

TEST(ReadWholeTextTest, TheWholeTextArrivesWhateverItsLength) {
    for (size_t length : {0u, 1u, 254u, 255u, 256u, 511u, 512u, 5000u}) {
        const std::u16string source(length, u'c');
        int reads = 0;
        std::vector<WCHAR> text;
        ASSERT_TRUE(ReadWholeText(
            [&](LPWSTR buffer, int chars) {
                ++reads;
                CVekString().Copy(buffer, chars, source.c_str());
                return 1;
            },
            &text))
            << length;
        EXPECT_EQ(std::u16string(text.data()), source) << length;
        // Texts of 255 characters or more take further reads with more room.
        EXPECT_EQ(reads == 1, length < 255) << "a text that fits is read once: " << length;
    }
}

TEST(ReadWholeTextTest, AFailedReadGivesAnEmptyText) {
    // The vector starts with three x characters, which shows that a failed read replaces its
    // content with a single terminator.
    std::vector<WCHAR> text(3, u'x');
    EXPECT_FALSE(ReadWholeText([](LPWSTR, int) { return 0; }, &text));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0], 0);
    EXPECT_FALSE(ReadWholeText(BoundedTextReader(), &text));
}

}  // namespace
