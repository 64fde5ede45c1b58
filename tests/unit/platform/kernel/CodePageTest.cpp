/*
 * Checks MultiByteToWideChar and WideCharToMultiByte. A table gives byte strings with the UTF-16
 * text each must produce, and a second test covers terminator counting, default characters, buffer
 * sizes and the last error left by each failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/WideString.h"
#include "platform/WinBase.h"

namespace {

struct MultiByteCase {
    UINT codePage;
    std::string bytes;
    std::u16string text;
};

TEST(CodePage, MultiByteToWideChar) {
    const MultiByteCase cases[] = {
        {CP_ACP, "abc", u"abc"},
        {CP_ACP, "\x80\x85\x9f\xe9\xff", u"\u20ac\u2026\u0178\u00e9\u00ff"},
        {CP_ACP, "\x81\x8d", u"\u0081\u008d"},
        {CP_UTF8, "caf\xc3\xa9 \xe2\x82\xac", u"caf\u00e9 \u20ac"},
        {CP_UTF8, "\xf0\x9f\x98\x80", u"\xd83d\xde00"},
        {CP_UTF8, "a\xffz", u"a\ufffdz"},
        {CP_UTF8, "\xc0\xaf", u"\ufffd"},      // overlong form
        {CP_UTF8, "\xed\xa0\x80", u"\ufffd"},  // an encoded surrogate
        {CP_UTF8, "\xe2\x82", u"\ufffd"},      // cut short
    };
    for (const MultiByteCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The first call passes no buffer to learn the needed length, and the second passes
        // exactly that many units. In these cases each bad UTF-8 sequence becomes one U+FFFD, so
        // "a\xffz" gives three units.
        int needed = MultiByteToWideChar(c.codePage, 0, c.bytes.data(), int(c.bytes.size()), nullptr, 0);
        ASSERT_EQ(needed, int(c.text.size()));
        std::u16string out(size_t(needed), u'\0');
        EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.bytes.data(), int(c.bytes.size()), out.data(), needed),
                  needed);
        EXPECT_EQ(out, c.text);
    }
}

TEST(CodePage, WholeStringsSizesAndErrors) {
    WCHAR wide[8];
    // With length -1 the terminator is converted and counted, so "hi" gives 3. A buffer that is
    // too small, a length of 0 and code page 936 each return 0 and set a last error.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "hi", -1, wide, 8), 3);  // with the terminator
    EXPECT_EQ(std::u16string(wide), u"hi");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "hello", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "x", 0, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(936, 0, "x", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xff", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));

    char narrow[16];
    BOOL usedDefault = FALSE;
    // Characters with no byte in CP_ACP become the default character, "?" unless one is given, and
    // usedDefault reports the substitution. The count of 4 includes the terminator.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20acx\u0416", -1, narrow, 16, nullptr, &usedDefault), 4);
    EXPECT_EQ(std::string(narrow), "\x80x?");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u0416", 1, narrow, 16, "*", nullptr), 1);
    EXPECT_EQ(narrow[0], '*');
    // For CP_UTF8, the needed size counts é as 2 bytes and the lone surrogate as 3, giving 5.
    // Passing a default character with CP_UTF8 is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9\xd800", 2, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x", 1, narrow, 16, "?", nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
