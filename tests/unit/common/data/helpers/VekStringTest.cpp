// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <string>

#include "common/data/VekString.h"

namespace {

std::u16string Text(const WCHAR* s) {
    // A null result prints and compares as "(null)", which keeps it apart from an empty string.
    return s == nullptr ? std::u16string(u"(null)") : std::u16string(s);
}

class VekStringTest : public ::testing::Test {
  protected:
    // gtest makes a new fixture for each test, so every test gets its own CVekString.
    CVekString m_text;
};

TEST_F(VekStringTest, InstanceIsOneObjectUntilDeleted) {
    CVekString* first = CVekString::Instance();
    ASSERT_NE(first, nullptr);
    // Instance hands back the same object until DeleteInstance is called, and after that it makes
    // a new one.
    EXPECT_EQ(CVekString::Instance(), first);
    CVekString::DeleteInstance();
    EXPECT_NE(CVekString::Instance(), nullptr);
    EXPECT_EQ(m_text.SetInstanceHandle(nullptr), E_INVALIDARG);
}

struct CutCase {
    const char* name;
    const WCHAR* source;
    // Only Mid uses start. Left and Right use count alone.
    int start;  // Mid only
    int count;
    // The mid field is checked only when midResult is a success code, so it is null in the failing
    // cases.
    HRESULT midResult;
    const WCHAR* mid;
    const WCHAR* left;
    const WCHAR* right;
};

class VekStringCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(VekStringCutTest, MidLeftRight) {
    const CutCase& c = GetParam();
    CVekString text;
    // The buffer is preset, so a failing Mid leaves text in it that Left then overwrites.
    WCHAR out[64] = u"untouched";
    EXPECT_EQ(text.Mid(out, c.source, c.start, c.count), c.midResult);
    if (SUCCEEDED(c.midResult)) {
        EXPECT_EQ(Text(out), Text(c.mid));
    }
    // Left and Right always report 1. A count longer than the source gives the whole source, and a
    // negative count gives an empty text.
    ASSERT_EQ(text.Left(out, c.source, c.count), 1);
    EXPECT_EQ(Text(out), Text(c.left));
    ASSERT_EQ(text.Right(out, c.source, c.count), 1);
    EXPECT_EQ(Text(out), Text(c.right));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VekStringCutTest,
    ::testing::Values(CutCase{"past_end", u"abc", 1, 3, E_INVALIDARG, nullptr, u"abc", u"abc"},
                      CutCase{"whole_left", u"abc", 0, 5, E_INVALIDARG, nullptr, u"abc", u"abc"},
                      CutCase{"two", u"abc", 1, 2, S_OK, u"bc", u"ab", u"bc"},
                      CutCase{"negative", u"abc", 0, -1, E_INVALIDARG, nullptr, u"", u""},
                      CutCase{"empty_at_end", u"abc", 3, 0, S_OK, u"", u"", u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VekStringTest, MidMayWriteOverItsSource) {
    WCHAR s[16] = u"abcdef";
    // The source and the destination are the same buffer: "abcdef" from index 2 with a count of 3
    // leaves "cde".
    ASSERT_EQ(m_text.Mid(s, s, 2, 3), S_OK);
    EXPECT_EQ(Text(s), u"cde");
}

TEST_F(VekStringTest, FindFrom) {
    struct {
        const WCHAR* s;
        const WCHAR* pattern;
        int start;
        int expected;
    } cases[] = {
        {u"abcabc", u"bc", 2, 4},   {u"abcabc", u"bc", 7, -1}, {u"abcabc", u"bc", 0, 1},
        {u"abcabc", u"bc", -1, -1}, {u"abc", u"", 3, 3},       {nullptr, u"a", 0, -1},
        {u"abc", nullptr, 0, -1},   {u"ab", u"abc", 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_text.FindFrom(c.s, c.pattern, c.start), c.expected)
            << Text(c.s).size() << " from " << c.start;
    }
    // Find searches from index 0, so "ca" is found where the first "abc" ends.
    EXPECT_EQ(m_text.Find(u"abcabc", u"ca"), 2);
}

TEST_F(VekStringTest, InsertAndDelete) {
    struct {
        const WCHAR* start;
        int position;
        const WCHAR* expected;
    } inserts[] = {{u"ace", 1, u"abce"}, {u"ace", 0, u"bace"}, {u"ace", 10, u"aceb"}, {u"", 0, u"b"}};
    for (const auto& c : inserts) {
        WCHAR s[16];
        m_text.Copy(s, c.start);
        ASSERT_EQ(m_text.Insert(s, u"b", c.position), S_OK);
        EXPECT_EQ(Text(s), Text(c.expected));
    }
    WCHAR s[16] = u"ace";
    // A negative position and a null insert are both refused.
    EXPECT_EQ(m_text.Insert(s, u"b", -1), E_INVALIDARG);
    EXPECT_EQ(m_text.Insert(s, nullptr, 0), E_INVALIDARG);

    struct {
        int index;
        int count;
        const WCHAR* expected;
    } deletes[] = {{1, 10, u"a"}, {-3, 1, u"bcd"}, {4, 1, u"abcd"}, {1, 0, u"abcd"}, {1, 2, u"ad"}};
    for (const auto& c : deletes) {
        WCHAR d[16] = u"abcd";
        m_text.Delete(c.index, c.count, d);
        EXPECT_EQ(Text(d), Text(c.expected)) << c.index << "," << c.count;
    }
    // There is no expectation on this call: the test only needs Delete on a null buffer to return.
    m_text.Delete(0, 1, nullptr);
}

TEST_F(VekStringTest, Trim) {
    struct {
        const WCHAR* start;
        const WCHAR* left;
        const WCHAR* right;
        const WCHAR* both;
    } cases[] = {
        {u" \t ab c \r\n", u"ab c \r\n", u" \t ab c", u"ab c"},
        {u" \t\v\f ", u"", u"", u""},
        {u"abc", u"abc", u"abc", u"abc"},
    };
    for (const auto& c : cases) {
        WCHAR s[32];
        m_text.Copy(s, c.start);
        ASSERT_EQ(m_text.TrimLeft(s), S_OK);
        EXPECT_EQ(Text(s), Text(c.left));
        m_text.Copy(s, c.start);
        ASSERT_EQ(m_text.TrimRight(s), S_OK);
        EXPECT_EQ(Text(s), Text(c.right));
        m_text.Copy(s, c.start);
        m_text.Trim(s);
        EXPECT_EQ(Text(s), Text(c.both));
    }
    WCHAR empty[4] = u"";
    // TrimLeft refuses an empty text and TrimRight refuses null, while Trim, whose result goes
    // unchecked, leaves an empty text empty.
    EXPECT_EQ(m_text.TrimLeft(empty), E_INVALIDARG);
    EXPECT_EQ(m_text.TrimRight(nullptr), E_INVALIDARG);
    m_text.Trim(empty);
    EXPECT_EQ(Text(empty), u"");
}

TEST_F(VekStringTest, MakeUpperChangesOnlyAsciiLetters) {
    WCHAR s[32] = u"abc-xyz 1a \u00e9";
    ASSERT_EQ(m_text.MakeUpper(s), S_OK);
    // Only a to z are raised, and é stays as it is.
    EXPECT_EQ(Text(s), u"ABC-XYZ 1A \u00e9");
    WCHAR empty[2] = u"";
    EXPECT_EQ(m_text.MakeUpper(empty), E_INVALIDARG);
}

TEST_F(VekStringTest, CompareAndNulls) {
    // A null on either side compares as -1.
    EXPECT_EQ(m_text.Compare(nullptr, u"x"), -1);
    EXPECT_EQ(m_text.CompareNoCase(u"x", nullptr), -1);
    EXPECT_EQ(m_text.Compare(u"abc", u"abc"), 0);
    // The case-sensitive compare orders by code unit, so "ABC" sorts before "abc".
    EXPECT_LT(m_text.Compare(u"ABC", u"abc"), 0);
    EXPECT_GT(m_text.Compare(u"abd", u"abc"), 0);
    EXPECT_EQ(m_text.CompareNoCase(u"ABC", u"abc"), 0);
    // CompareNoCase folds É and é as well, unlike MakeUpper, which raises ASCII only.
    EXPECT_EQ(m_text.CompareNoCase(u"\u00c9T\u00c9", u"\u00e9t\u00e9"), 0);
    EXPECT_LT(m_text.CompareNoCase(u"ab", u"ABC"), 0);
    EXPECT_EQ(m_text.GetLength(nullptr), 0);
    EXPECT_TRUE(m_text.IsEmpty(nullptr));
    EXPECT_TRUE(m_text.IsEmpty(u""));
    EXPECT_EQ(m_text.FirstChar(nullptr), 0);
    EXPECT_EQ(m_text.Copy(nullptr, 4, u"x"), E_INVALIDARG);
    // Copy reports an HRESULT but Append reports 0 or 1, so null input shows up in two different
    // ways.
    EXPECT_EQ(m_text.Append(nullptr, 4, u"x"), 0);
}

TEST_F(VekStringTest, ToInt) {
    struct {
        const WCHAR* s;
        int expected;
    } cases[] = {{nullptr, -1},
                 {u"12ab", 12},
                 {u"  -42", -42},
                 {u"+7", 7},
                 {u"x1", 0},
                 {u"", 0},
                 {u"99999999999", 0x7FFFFFFF},
                 {u"-99999999999", static_cast<int>(0x80000000)}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_text.ToInt(c.s), c.expected) << Text(c.s).size();
    }
}

TEST_F(VekStringTest, HeapStrings) {
    LPWSTR copy = m_text.Duplicate(u"hello");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Text(copy), u"hello");
    // Free returns 1 and nulls the caller's pointer, so a second Free on the same pointer finds
    // null and returns 0.
    EXPECT_EQ(m_text.Free(&copy), 1);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(m_text.Free(&copy), 0);
    EXPECT_EQ(m_text.Duplicate(nullptr), nullptr);

    LPWSTR mid = m_text.DuplicateMid(u"abcdef", 2, 3);
    EXPECT_EQ(Text(mid), u"cde");
    m_text.Free(&mid);
    // A cut that runs past the end or starts below 0 gives null and no allocation.
    EXPECT_EQ(m_text.DuplicateMid(u"abc", 2, 2), nullptr);
    EXPECT_EQ(m_text.DuplicateMid(u"abc", -1, 1), nullptr);
}

// Texts never run past the buffer they are written into: they are cut to it and terminated.
TEST_F(VekStringTest, WritesStayInsideTheirBuffer) {
    WCHAR guarded[8];
    // Every slot is filled with '#', so any write past the stated size shows up.
    for (WCHAR& ch : guarded) {
        ch = u'#';
    }
    // With a size of 4, only "abc" and the terminator fit, and slot 4 keeps its '#'.
    ASSERT_EQ(m_text.Copy(guarded, 4, u"abcdefgh"), S_OK);
    EXPECT_EQ(Text(guarded), u"abc");
    EXPECT_EQ(guarded[4], u'#');

    // "abc" plus "XYZW" in 6 slots keeps "XY", puts the terminator at index 5 and leaves index 6
    // untouched.
    ASSERT_EQ(m_text.Append(guarded, 6, u"XYZW"), 1);
    EXPECT_EQ(Text(guarded), u"abcXY");
    EXPECT_EQ(guarded[6], u'#');

    // The buffer is already full, so the character is dropped even though the call reports 1.
    ASSERT_EQ(m_text.AppendChar(guarded, 6, u'!'), 1);
    EXPECT_EQ(Text(guarded), u"abcXY");

    // Inserting "123" at index 1 gives "a123bcXY", which is cut to the five characters that fit in
    // 6 slots.
    ASSERT_EQ(m_text.Insert(guarded, 6, u"123", 1), S_OK);
    EXPECT_EQ(Text(guarded), u"a123b");
    EXPECT_EQ(guarded[6], u'#');

    WCHAR small[4];
    // FormatInt returns the number of characters written, 3, and not the length of the full
    // number.
    EXPECT_EQ(m_text.FormatInt(small, 123456), 3);
    EXPECT_EQ(Text(small), u"123");

    WCHAR number[8];
    // No size is passed, and the result is cut at the 8-character array, so "abcdef-42" keeps
    // "abcdef-".
    ASSERT_EQ(m_text.Format(number, u"%s-%d", u"abcdef", 42), S_OK);
    EXPECT_EQ(Text(number), u"abcdef-");

    char narrow[4];
    ASSERT_EQ(m_text.CopyA(narrow, "abcdef"), S_OK);
    EXPECT_STREQ(narrow, "abc");
    ASSERT_EQ(m_text.ToAnsi(narrow, u"wxyz"), S_OK);
    EXPECT_STREQ(narrow, "wxy");
    WCHAR wide[4];
    ASSERT_EQ(m_text.ToWide(wide, "lmnop"), S_OK);
    EXPECT_EQ(Text(wide), u"lmn");
}

TEST_F(VekStringTest, FormatIsWideStyle) {
    WCHAR out[64];
    // %.2i pads to two digits, giving 07 and 05.
    ASSERT_EQ(m_text.Format(out, u"Local Time: %.2i:%.2i", 7, 5), S_OK);
    EXPECT_EQ(Text(out), u"Local Time: 07:05");
    // As in wide printf on the platform, %s takes a wide text and %S a narrow one.
    ASSERT_EQ(m_text.Format(out, u"%s and %S", u"wide", "narrow"), S_OK);
    EXPECT_EQ(Text(out), u"wide and narrow");
    EXPECT_EQ(m_text.Format(nullptr, 4, u"x"), E_INVALIDARG);
    // The returned count includes the minus sign.
    EXPECT_EQ(m_text.FormatInt(out, -17), 3);
    EXPECT_EQ(Text(out), u"-17");
}

TEST_F(VekStringTest, Tokenize) {
    WCHAR s[32] = u",a,,bc;d";
    std::u16string tokens;
    // Passing null continues the previous scan of s. Runs of delimiters and a leading one give no
    // empty tokens.
    for (LPWSTR t = m_text.Tokenize(s, u",;"); t != nullptr; t = m_text.Tokenize(nullptr, u",;")) {
        tokens += Text(t) + u"|";
    }
    EXPECT_EQ(tokens, u"a|bc|d|");
    // A null delimiter set gives no token.
    EXPECT_EQ(m_text.Tokenize(s, nullptr), nullptr);

    char n[32] = "1,2,,3";
    std::string narrow;
    for (LPSTR t = m_text.TokenizeA(n, ","); t != nullptr; t = m_text.TokenizeA(nullptr, ",")) {
        narrow += std::string(t) + "|";
    }
    EXPECT_EQ(narrow, "1|2|3|");
}

TEST_F(VekStringTest, EightBitSearches) {
    // The dot of "\windows\a.wav" is at index 10, and a null text gives -1.
    EXPECT_EQ(m_text.FindAsAnsi(u"\\windows\\a.wav", u"."), 10);
    EXPECT_EQ(m_text.FindAsAnsi(u"\\windows\\a.wav", u"\\"), 8);
    EXPECT_EQ(m_text.FindAsAnsi(nullptr, u"."), -1);
    EXPECT_EQ(m_text.FindA("a.b.c", "x"), -1);
    EXPECT_EQ(m_text.FindA("ab.cd", ".c"), 2);
    EXPECT_EQ(m_text.FindFromA("abcabc", "bc", 2), 4);
    // A start of 4, beyond the length of 3, finds nothing.
    EXPECT_EQ(m_text.FindFromA("abc", "bc", 4), -1);
    EXPECT_EQ(m_text.GetLengthA("abcd"), 4);
    char* copy = m_text.DuplicateA("xy");
    EXPECT_STREQ(copy, "xy");
    // The copy is released with free, so DuplicateA must allocate in a way that free accepts.
    free(copy);
}

TEST_F(VekStringTest, AnsiRoundTripOfLatin1) {
    char narrow[16];
    ASSERT_EQ(m_text.ToAnsi(narrow, u"Z\u00fcrich"), S_OK);
    // ü becomes the single byte 0xFC, which is its Latin-1 value, and converting it back restores
    // the wide text.
    EXPECT_EQ(static_cast<unsigned char>(narrow[1]), 0xFC);
    WCHAR wide[16];
    ASSERT_EQ(m_text.ToWide(wide, narrow), S_OK);
    EXPECT_EQ(Text(wide), u"Z\u00fcrich");
}

}  // namespace
