/*
 * Checks the wide C string routines and their Win32 counterparts on char16_t text. It covers
 * length, copying and concatenation, ordinal and case-blind comparison, search and tokenizing. It
 * also covers character classes and case mapping beyond ASCII, and reading and printing numbers
 * with 32-bit longs. Comparison results are reduced to their sign, except lstrcmpW and lstrcmpiW,
 * which are expected to return exactly -1, 0 or 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/WideString.h"

namespace {

TEST(WideString, LengthCopyAndConcatenation) {
    WCHAR buffer[16];
    EXPECT_EQ(wcslen(u""), 0u);
    EXPECT_EQ(wcslen(u"abc"), 3u);
    // wcsnlen stops at its limit when the string is longer.
    EXPECT_EQ(wcsnlen(u"abcdef", 4), 4u);
    wcscpy(buffer, u"ab");
    wcscat(buffer, u"cd");
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    // At most 2 characters are appended, followed by a terminator.
    wcsncat(buffer, u"efgh", 2);
    EXPECT_EQ(std::u16string(buffer), u"abcdef");

    // wcsncpy pads with zeros and leaves a full copy unterminated.
    WCHAR padded[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // Copies "ab", then fills indexes 2 to 4 with zeros up to the size of 5; index 5 lies beyond
    // the size and keeps its 'x'.
    wcsncpy(padded, u"ab", 5);
    EXPECT_EQ(padded[1], u'b');
    EXPECT_EQ(padded[2], 0);
    EXPECT_EQ(padded[4], 0);
    EXPECT_EQ(padded[5], u'x');
    // With a size of 3 and a longer source, exactly "abc" is copied and no terminator is written.
    wcsncpy(padded, u"abcdefg", 3);
    EXPECT_EQ(padded[2], u'c');
    EXPECT_EQ(padded[3], 0);  // from the earlier padding, not written now

    // The copy is heap memory released with free.
    WCHAR* copy = _wcsdup(u"dup");
    EXPECT_EQ(std::u16string(copy), u"dup");
    free(copy);

    // lstrcpynW's size includes the terminator, so 4 keeps three characters; it returns the
    // buffer.
    EXPECT_EQ(std::u16string(lstrcpynW(buffer, u"abcdef", 4)), u"abc");
    // A null string counts as length 0.
    EXPECT_EQ(lstrlenW(nullptr), 0);
}

struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int ordinal;  // sign of wcscmp
    int noCase;   // sign of _wcsicmp
};

// Reduces a comparison result to -1, 0 or 1, since only the sign of wcscmp and _wcsicmp is
// checked.
int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

TEST(WideString, ComparisonsOrdinalAndWithoutCase) {
    // Ordinal order compares code units, so "ABC" sorts before "abc", "Zebra" before "apple", and
    // 0xFFFF after "a". Without case, the accented Latin-1 pair and the Cyrillic pair compare
    // equal, so case folding reaches past ASCII. "{" stays after "z" in both orders.
    const CompareCase cases[] = {
        {u"", u"", 0, 0},
        {u"a", u"", 1, 1},
        {u"abc", u"abd", -1, -1},
        {u"ABC", u"abc", -1, 0},
        {u"Zebra", u"apple", -1, 1},
        {u"\u00c9t\u00e9", u"\u00e9T\u00c9", -1, 0},
        {u"\u0416", u"\u0436", -1, 0},
        {u"{", u"z", 1, 1},
        {u"ab", u"abc", -1, -1},
        {u"\uffff", u"a", 1, 1},
    };
    for (const CompareCase& c : cases) {
        // The trace names a case by the length of its first string.
        SCOPED_TRACE(std::u16string(c.a).size());
        EXPECT_EQ(Sign(wcscmp(c.a, c.b)), c.ordinal);
        EXPECT_EQ(Sign(_wcsicmp(c.a, c.b)), c.noCase);
        EXPECT_EQ(lstrcmpW(c.a, c.b), c.ordinal);
        EXPECT_EQ(lstrcmpiW(c.a, c.b), c.noCase);
    }
    EXPECT_EQ(wcsncmp(u"abcx", u"abcy", 3), 0);
    EXPECT_EQ(_wcsnicmp(u"ABcx", u"abCy", 3), 0);
    // Within the size of 3, the shorter "ab" ends first and sorts lower.
    EXPECT_LT(_wcsnicmp(u"ab", u"abc", 3), 0);
    // A null string sorts before any other, and two nulls are equal.
    EXPECT_EQ(lstrcmpW(nullptr, u"x"), -1);
    EXPECT_EQ(lstrcmpW(nullptr, nullptr), 0);
}

TEST(WideString, Search) {
    // The two backslashes sit at indexes 0 and 8, "a.wav" starts at 9, and the terminator is at
    // 14.
    const WCHAR* s = u"\\windows\\a.wav";
    EXPECT_EQ(wcschr(s, u'w') - s, 1);
    EXPECT_EQ(wcsrchr(s, u'\\') - s, 8);
    EXPECT_EQ(wcschr(s, 0) - s, 14);  // the terminator is part of the string
    EXPECT_EQ(wcschr(s, u'z'), nullptr);
    EXPECT_EQ(wcsstr(s, u"a.w") - s, 9);
    // An empty needle matches at the start.
    EXPECT_EQ(wcsstr(s, u""), s);
    EXPECT_EQ(wcsstr(s, u"wavx"), nullptr);
    // The leading backslash is already one of the set.
    EXPECT_EQ(wcspbrk(s, u".\\") - s, 0);
    // Three leading digits belong to the set; in the next call, the comma at index 3 is the first
    // character from ",;".
    EXPECT_EQ(wcsspn(u"123abc", u"0123456789"), 3u);
    EXPECT_EQ(wcscspn(u"abc,def", u",;"), 3u);
}

TEST(WideString, TokenizersKeepTheirPlace) {
    WCHAR text[] = u",,a,bc;;d,";
    std::u16string tokens;
    // Runs of delimiters, at the start, middle or end, give no empty tokens; the two-argument form
    // keeps its place between calls.
    for (WCHAR* t = wcstok(text, u",;"); t; t = wcstok(nullptr, u",;")) {
        tokens += std::u16string(t) + u"|";
    }
    EXPECT_EQ(tokens, u"a|bc|d|");
    // Once the text is used up, further calls keep returning null.
    EXPECT_EQ(wcstok(nullptr, u","), nullptr);

    WCHAR other[] = u"x y";
    // The three-argument form keeps its place in context instead of the shared state the
    // two-argument form uses.
    WCHAR* context = nullptr;
    EXPECT_EQ(std::u16string(wcstok(other, u" ", &context)), u"x");
    EXPECT_EQ(std::u16string(wcstok(nullptr, u" ", &context)), u"y");
    EXPECT_EQ(wcstok(nullptr, u" ", &context), nullptr);
}

struct CharCase {
    WCHAR c;
    WCHAR upper;
    WCHAR lower;
    bool alpha;
    bool digit;
    bool space;
};

TEST(WideString, CharacterClassesAndCase) {
    // Cases reach past ASCII: 0x00FF uppercases to 0x0178, outside the 8-bit range, and 0x00DF and
    // 0x4E2D keep their case yet count as letters. 0x00A0 is not counted as space, 0x00F7 is not a
    // letter, and 0x0660 is not a digit.
    const CharCase cases[] = {
        {u'a', u'A', u'a', true, false, false},        {u'Z', u'Z', u'z', true, false, false},
        {u'5', u'5', u'5', false, true, false},        {u' ', u' ', u' ', false, false, true},
        {u'\t', u'\t', u'\t', false, false, true},     {u'\v', u'\v', u'\v', false, false, true},
        {0x00A0, 0x00A0, 0x00A0, false, false, false}, {0x00E9, 0x00C9, 0x00E9, true, false, false},
        {0x00FF, 0x0178, 0x00FF, true, false, false},  {0x00DF, 0x00DF, 0x00DF, true, false, false},
        {0x00F7, 0x00F7, 0x00F7, false, false, false}, {0x0101, 0x0100, 0x0101, true, false, false},
        {0x03C9, 0x03A9, 0x03C9, true, false, false},  {0x0451, 0x0401, 0x0451, true, false, false},
        {0x4E2D, 0x4E2D, 0x4E2D, true, false, false},  {0x0660, 0x0660, 0x0660, false, false, false},
        {u'_', u'_', u'_', false, false, false},
    };
    for (const CharCase& c : cases) {
        // The trace names the character by its code.
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(towupper(c.c), c.upper);
        EXPECT_EQ(towlower(c.c), c.lower);
        EXPECT_EQ(iswalpha(c.c) != 0, c.alpha);
        EXPECT_EQ(iswctype(c.c, _ALPHA) != 0, c.alpha);
        EXPECT_EQ(iswdigit(c.c) != 0, c.digit);
        EXPECT_EQ(iswspace(c.c) != 0, c.space);
    }
    EXPECT_TRUE(iswupper(u'Q'));
    EXPECT_FALSE(iswupper(u'q'));
    // 0x00DF counts as lower case even though towupper leaves it unchanged.
    EXPECT_TRUE(iswlower(0x00DF));
    EXPECT_TRUE(iswctype(u'F', _HEX));

    WCHAR text[] = u"abc-XYZ \u00e9\u0436";
    // Both convert in place and return their argument, so the same text goes to upper case and
    // back.
    EXPECT_EQ(std::u16string(_wcsupr(text)), u"ABC-XYZ \u00c9\u0416");
    EXPECT_EQ(std::u16string(_wcslwr(text)), u"abc-xyz \u00e9\u0436");
    // A pointer value whose high word is zero is taken as one character, and the converted
    // character comes back in the return value.
    EXPECT_EQ(uintptr_t(CharUpperW(reinterpret_cast<LPWSTR>(uintptr_t(u'q')))), uintptr_t(u'Q'));
}

struct NumberCase {
    const char16_t* text;
    LONG value;       // _wtol
    LONG base0;       // wcstol(text, &end, 0)
    size_t consumed;  // by wcstol base 0
};

TEST(WideString, NumbersReadLikeTheCLibraryWith32BitLongs) {
    // _wtol reads decimal only, so "0x1F" gives 0 and "010" gives 10. wcstol with base 0 honours
    // the prefix, giving 31 and 8, and for "0x" it uses only the 0. Out-of-range values clamp to
    // the 32-bit limits yet consume all their digits. Leading spaces count as consumed, and a text
    // with no number leaves end at its start.
    const NumberCase cases[] = {
        {u"12ab", 12, 12, 2},
        {u"  -42", -42, -42, 5},
        {u"+7", 7, 7, 2},
        {u"abc", 0, 0, 0},
        {u"", 0, 0, 0},
        {u"0x1F", 0, 31, 4},
        {u"010", 10, 8, 3},
        {u"0x", 0, 0, 1},
        {u"2147483647", 2147483647, 2147483647, 10},
        {u"2147483648", 2147483647, 2147483647, 10},
        {u"-2147483648", -2147483647 - 1, -2147483647 - 1, 11},
        {u"-99999999999999999999", -2147483647 - 1, -2147483647 - 1, 21},
        {u"\u0661", 0, 0, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        EXPECT_EQ(_wtol(c.text), c.value);
        EXPECT_EQ(_wtoi(c.text), c.value);
        WCHAR* end = nullptr;
        EXPECT_EQ(wcstol(c.text, &end, 0), c.base0);
        EXPECT_EQ(size_t(end - c.text), c.consumed);
    }
    EXPECT_EQ(wcstoul(u"4294967295", nullptr, 10), 4294967295u);
    // Too large for 32 bits, so the result clamps to 4294967295.
    EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), 4294967295u);
    EXPECT_EQ(wcstoul(u"ff", nullptr, 16), 255u);
    // The 64-bit reader reaches INT64_MAX.
    EXPECT_EQ(_wtoi64(u"9223372036854775807"), INT64_MAX);

    WCHAR buffer[40];
    EXPECT_EQ(std::u16string(_itow(-305, buffer, 10)), u"-305");
    EXPECT_EQ(std::u16string(_itow(255, buffer, 16)), u"ff");
    // A negative value in base 16 prints as its 32-bit two's complement.
    EXPECT_EQ(std::u16string(_itow(-1, buffer, 16)), u"ffffffff");
    EXPECT_EQ(std::u16string(_ultow(0, buffer, 2)), u"0");
}

}  // namespace
