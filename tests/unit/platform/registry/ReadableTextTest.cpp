/*
 * Checks ReadTextSafely, which copies a terminated UTF-16 text into the output only when every
 * character up to the terminator can be read and the text fits the limit, leaving the output as it
 * was otherwise. The fixture maps two pages and makes the second inaccessible, so a text can be
 * placed to end exactly at unreadable memory.
 */
#include "registry/ReadableText.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace {

using hs::registry::ReadTextSafely;

// Two pages: the first readable, the second not.
class GuardedPages : public ::testing::Test {
  protected:
    void SetUp() override {
        m_page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        void* p = ::mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(p, MAP_FAILED);
        m_base = static_cast<char*>(p);
        ASSERT_EQ(::mprotect(m_base + m_page, m_page, PROT_NONE), 0);
    }
    void TearDown() override { ::munmap(m_base, 2 * m_page); }
    // Puts text (with its terminator when terminated) so that it ends exactly at the unreadable page.
    const char16_t* AtPageEnd(std::u16string_view text, bool terminated) {
        // "Incoming" with its terminator is 9 characters, 18 bytes, so it starts 18 bytes before
        // the guard page.
        size_t bytes = (text.size() + (terminated ? 1 : 0)) * 2;
        auto* p = reinterpret_cast<char16_t*>(m_base + m_page - bytes);
        std::memcpy(p, text.data(), text.size() * 2);
        if (terminated)
            p[text.size()] = 0;
        return p;
    }

    size_t m_page = 0;
    char* m_base = nullptr;
};

TEST_F(GuardedPages, ReadsATextThatEndsRightBeforeUnreadableMemory) {
    std::u16string text;
    ASSERT_TRUE(ReadTextSafely(AtPageEnd(u"Incoming", true), 4096, &text));
    EXPECT_EQ(text, u"Incoming");
    ASSERT_TRUE(ReadTextSafely(AtPageEnd(u"", true), 4096, &text));
    EXPECT_EQ(text, u"");
}

TEST_F(GuardedPages, RefusesWhatCannotBeReadWithoutFaulting) {
    std::u16string text = u"unchanged";
    // Refused: text that runs into the guard page with no terminator, a pointer into that page,
    // null, an odd address and a low one.
    EXPECT_FALSE(ReadTextSafely(AtPageEnd(u"no end", false), 4096, &text));
    EXPECT_FALSE(ReadTextSafely(reinterpret_cast<const char16_t*>(m_base + m_page), 4096, &text));
    EXPECT_FALSE(ReadTextSafely(nullptr, 4096, &text));
    EXPECT_FALSE(ReadTextSafely(reinterpret_cast<const char16_t*>(m_base + 1), 4096, &text));
    EXPECT_FALSE(ReadTextSafely(reinterpret_cast<const char16_t*>(uintptr_t(5)), 4096, &text));
    EXPECT_EQ(text, u"unchanged");
}

TEST_F(GuardedPages, RefusesATextLongerThanTheLimit) {
    std::u16string text;
    // The limit counts characters without the terminator: 4 allows "abcd" but not "abcde".
    EXPECT_TRUE(ReadTextSafely(AtPageEnd(u"abcd", true), 4, &text));
    EXPECT_FALSE(ReadTextSafely(AtPageEnd(u"abcde", true), 4, &text));
    // Across a page boundary within readable memory.
    ASSERT_EQ(::mprotect(m_base + m_page, m_page, PROT_READ | PROT_WRITE), 0);
    // With both pages readable, "abc" ends the first page and "def" with its terminator starts the
    // second, 14 bytes in all.
    auto* p = reinterpret_cast<char16_t*>(m_base + m_page - 6);
    std::memcpy(p, u"abcdef", 14);
    EXPECT_TRUE(ReadTextSafely(p, 4096, &text));
    EXPECT_EQ(text, u"abcdef");
}

}  // namespace
