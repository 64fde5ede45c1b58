/*
 * Checks the wide printf family: a table of conversions through vswprintf, refusal of bad formats,
 * the truncation and terminator rules of the sized forms, the unsized forms, and the
 * 1024-character limit of wsprintfW. Format turns a negative return into "<failed>", so refusals
 * show in the compared text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/WideString.h"

namespace {

std::u16string Format(const WCHAR* format, ...) {
    // 512 characters is well above any text these cases produce, so "<failed>" here points to a
    // refused format, not to a short buffer.
    WCHAR buffer[512];
    va_list args;
    va_start(args, format);
    int n = vswprintf(buffer, 512, format, args);
    va_end(args);
    return n < 0 ? u"<failed>" : std::u16string(buffer);
}

struct FormatCase {
    std::u16string got;
    std::u16string want;
};

TEST(WideFormat, PlatformConversionTable) {
    const char* narrow = "caf\xe9";  // Windows-1252
    const WCHAR* wide = u"w\u00e9";
    // In these wide forms %s, %ls and %ws take wide strings, while %S and %hs take narrow ones
    // read as Windows-1252, and %C and %hc take narrow characters. A null %s prints "(null)", %#x
    // of 0 gets no prefix, %.0d of 0 prints nothing, and a negative * width left-justifies. %hd
    // cuts 70000 to 16 bits, giving 4464, and %p prints 16 upper-case hex digits.
    const FormatCase cases[] = {
        {Format(u"%s|%ls|%ws", wide, wide, wide), u"w\u00e9|w\u00e9|w\u00e9"},
        {Format(u"%S|%hs", narrow, narrow), u"caf\u00e9|caf\u00e9"},
        {Format(u"%c%C%hc%lc", u'x', 'y', 'z', u'\u0416'), u"xyz\u0416"},
        {Format(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)"},
        {Format(u"%d %i %u", -5, 42, 3000000000u), u"-5 42 3000000000"},
        {Format(u"%x %X %o %#x %#o", 255, 255, 8, 255, 8), u"ff FF 10 0xff 010"},
        {Format(u"%#x", 0), u"0"},
        {Format(u"%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42), u"   42|42   |00042|+42| 42"},
        {Format(u"%.2i:%.2i", 5, 7), u"05:07"},
        {Format(u"%.2i:%.2i:%.2i", 1, 2, 30), u"01:02:30"},
        {Format(u"%02d:%02d", 3, 9), u"03:09"},
        {Format(u"%d:%02d %s - %02d/%02d/%04d", 9, 5, u"AM", 3, 1, 2024), u"9:05 AM - 03/01/2024"},
        {Format(u"%.0d|%.3d|%8.3d", 0, 7, -7), u"|007|    -007"},
        {Format(u"%*d|%-*d|%.*s", 4, 1, 3, 2, 2, u"abcdef"), u"   1|2  |ab"},
        {Format(u"%*d", -3, 9), u"9  "},
        {Format(u"%.3s|%5s|%-5s|", u"abcdef", u"ab", u"ab"), u"abc|   ab|ab   |"},
        {Format(u"%ld %lu %lx", int32_t(-1), uint32_t(4000000000u), uint32_t(0xdeadbeef)),
         u"-1 4000000000 deadbeef"},
        {Format(u"%I64d %lld %I64x", int64_t(-9000000000), int64_t(9000000000), uint64_t(0x123456789a)),
         u"-9000000000 9000000000 123456789a"},
        {Format(u"%hd %hu", 70000, 70000), u"4464 4464"},
        {Format(u"%%|100%%"), u"%|100%"},
        {Format(u"%p", reinterpret_cast<void*>(0xABC)), u"0000000000000ABC"},
        {Format(u"%.2f|%e|%g", 3.14159, 1500.0, 0.5), u"3.14|1.500000e+03|0.5"},
        {Format(u"%s (%i)", u"Bahamas", 1242), u"Bahamas (1242)"},
        {Format(u"-service \"SMS\" -to \"%s\" -body \"%s\"", u"+14255550100", u""),
         u"-service \"SMS\" -to \"+14255550100\" -body \"\""},
        {Format(u"%i %s", 12, u"am"), u"12 am"},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        // The trace gives the index of the failing case in the table.
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].got, cases[i].want);
    }
}

TEST(WideFormat, BadFormatsFail) {
    int target = 0;
    // %n is refused outright and its target left untouched.
    EXPECT_EQ(Format(u"%n", &target), u"<failed>");
    EXPECT_EQ(target, 0);
    // A lone % at the end and an unknown conversion letter both fail, and _scwprintf reports such
    // a format as -1.
    EXPECT_EQ(Format(u"abc %"), u"<failed>");
    EXPECT_EQ(Format(u"%k", 1), u"<failed>");
    EXPECT_EQ(_scwprintf(u"%q"), -1);
}

TEST(WideFormat, SizedFormsNeverOverrunAndAlwaysTerminate) {
    // Filling the buffer with '#' shows which characters a call wrote.
    WCHAR buffer[8];
    for (WCHAR& c : buffer) {
        c = u'#';
    }
    // Six characters do not fit in a size of 4: the call returns -1 but still writes the first
    // three and a terminator, and nothing past the size.
    EXPECT_EQ(swprintf(buffer, 4, u"%s", u"abcdef"), -1);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], u'#');

    EXPECT_EQ(_snwprintf(buffer, 4, u"abc"), 3);  // exactly fits with its terminator
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // "abcd" needs 5 with its terminator, one more than the size, so the call returns -1 and cuts
    // the text to three.
    EXPECT_EQ(_snwprintf(buffer, 4, u"abcd"), -1);
    EXPECT_EQ(std::u16string(buffer), u"abc");

    buffer[0] = u'#';
    EXPECT_EQ(_snwprintf(buffer, 0, u"x"), -1);
    EXPECT_EQ(buffer[0], u'#');  // a count of 0 writes nothing

    // A size of 1 has room only for the terminator.
    EXPECT_EQ(swprintf(buffer, 1, u"x"), -1);
    EXPECT_EQ(buffer[0], 0);
    // The counting form returns the length without the terminator: "12345-ab" is 8.
    EXPECT_EQ(_scwprintf(u"%d-%s", 12345, u"ab"), 8);
}

TEST(WideFormat, UnsizedFormsWriteTheWholeText) {
    WCHAR buffer[64];
    // Without a size the whole text is written and its length returned, 6 for "key=10".
    EXPECT_EQ(swprintf(buffer, u"%s=%d", u"key", 10), 6);
    EXPECT_EQ(std::u16string(buffer), u"key=10");
    EXPECT_EQ(wsprintfW(buffer, u"%s %lu", u"n", uint32_t(7)), 3);
    EXPECT_EQ(std::u16string(buffer), u"n 7");
}

TEST(WideFormat, WsprintfStopsAt1024Characters) {
    std::u16string big(2000, u'x');
    WCHAR buffer[2048];
    // The limit of 1024 includes the terminator, so 2000 characters come out as 1023.
    EXPECT_EQ(wsprintfW(buffer, u"%s", big.c_str()), 1023);
    EXPECT_EQ(wcslen(buffer), 1023u);
}

}  // namespace
