// Arguments quoted for a started program's command line come back as the same single argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/VekCommandLine.h"

namespace {

// Splits a command line as a started program does.
std::vector<std::u16string> Split(const std::u16string& line) {
    // Arguments are split as a started program splits its command line, so the test checks quoting
    // against that parser's rules.
    std::vector<std::u16string> args;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == u' ')
            ++i;
        if (i >= line.size())
            break;
        std::u16string arg;
        bool quoted = false;
        // An argument runs to the next space outside quotes, and an unescaped quote turns quoting
        // on or off, so a quoted text keeps its spaces.
        for (; i < line.size() && (quoted || line[i] != u' '); ++i) {
            size_t slashes = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++slashes;
                ++i;
            }
            // Before a quote, backslashes pair up. An even count 2n gives n backslashes and the
            // quote turns quoting on or off. An odd count gives n backslashes and a literal quote,
            // so three backslashes then a quote give one backslash and a quote.
            if (i < line.size() && line[i] == u'"') {
                arg.append(slashes / 2, u'\\');
                if (slashes % 2 == 1) {
                    arg += u'"';
                } else {
                    quoted = !quoted;
                }
            } else {
                // Backslashes that are not followed by a quote stay as they are. A space outside
                // quotes, or the line's end, closes the argument.
                arg.append(slashes, u'\\');
                if (i < line.size() && (quoted || line[i] != u' '))
                    arg += line[i];
                else
                    break;
            }
        }
        // A pair of quotes with nothing between them still pushes an empty argument, which is how
        // the empty case keeps its place.
        args.push_back(arg);
    }
    return args;
}

TEST(VekCommandLineTest, EachTextStaysOneArgument) {
    const char16_t* cases[] = {
        u"",
        u"4255550100",
        u"I'm busy, I'll call you back.",
        u"+1 (425) 555-0100",
        u"\" -evil \"",
        u"a\\\"b",
        u"ends in a backslash\\",
        u"two\\\\",
        u"tab\there",
    };
    // Each quoted text sits between other options, so a quote or backslash that leaks out would
    // split the text or merge it with its neighbours.
    for (const char16_t* text : cases) {
        WCHAR quoted[256] = {};
        ASSERT_EQ(QuoteArgument(quoted, 256, text), 1);
        std::u16string line = u"-to ";
        line += quoted;
        line += u" -body x";
        std::vector<std::u16string> args = Split(line);
        // The four arguments are -to, the text, -body and x. The narrowing to std::string only
        // labels a failure.
        ASSERT_EQ(args.size(), 4u) << std::string(line.begin(), line.end());
        EXPECT_EQ(args[1], std::u16string(text));
        EXPECT_EQ(args[3], u"x");
    }
}

TEST(VekCommandLineTest, APlainTextIsOnlyEnclosed) {
    WCHAR quoted[64] = {};
    ASSERT_EQ(QuoteArgument(quoted, 64, u"I'm in the car."), 1);
    EXPECT_EQ(std::u16string(quoted), u"\"I'm in the car.\"");
}

// The quoted form of 12345 is seven characters, which fits in eight with the terminator. The
// quoted form of 1234567 needs ten, so the call fails and empties the buffer.
TEST(VekCommandLineTest, ATextThatDoesNotFitGivesNothing) {
    // The first character starts as x, so the test can see that a failure clears it.
    WCHAR quoted[8] = {u'x'};
    EXPECT_EQ(QuoteArgument(quoted, 8, u"1234567"), 0);
    EXPECT_EQ(quoted[0], 0);
    EXPECT_EQ(QuoteArgument(quoted, 8, u"12345"), 1);
    EXPECT_EQ(std::u16string(quoted), u"\"12345\"");
}

}  // namespace
