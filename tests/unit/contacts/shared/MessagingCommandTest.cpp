// The messaging program's command lines: every value stays one argument whatever characters it holds,
// and a line that does not fit is refused rather than cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/VekHelpers.h"
#include "contacts/shared/MessagingCommand.h"
#include "kernel/HandleTable.h"

namespace {

// The platform's argument splitting: quotes group, \" is a quote, 2n backslashes before a quote are n.
std::vector<std::u16string> Split(const std::u16string& line) {
    std::vector<std::u16string> args;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == u' ') {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        std::u16string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || line[i] != u' ')) {
            size_t slashes = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++slashes;
                ++i;
            }
            if (i < line.size() && line[i] == u'"') {
                arg.append(slashes / 2, u'\\');
                if (slashes % 2 == 1) {
                    arg += u'"';
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(slashes, u'\\');
                if (i < line.size() && (quoted || line[i] != u' ')) {
                    arg += line[i++];
                }
            }
        }
        args.push_back(arg);
    }
    return args;
}

TEST(MessagingCommandTest, ValuesStayOneArgumentWhateverTheyHold) {
    const char16_t* values[] = {
        u"+1 (425) 555-0100", u"a\"b@example.com\" -to \"evil@example.com", u"back\\slash\\", u"x\\\"y", u"",
        u"tab\tand  spaces",
    };
    for (const char16_t* value : values) {
        WCHAR line[CMessagingCommand::kLineChars];
        ASSERT_TRUE(CMessagingCommand::Build(line, CMessagingCommand::kLineChars, u"SMS", value));
        const std::vector<std::u16string> expected = {u"-service", u"SMS", u"-to", value};
        EXPECT_EQ(Split(line), expected) << std::string(line, line + std::u16string(line).size()).c_str();
    }
}

TEST(MessagingCommandTest, ALineThatDoesNotFitIsRefused) {
    WCHAR line[32];
    EXPECT_TRUE(CMessagingCommand::Build(line, 32, u"SMS", u"12345"));
    EXPECT_FALSE(CMessagingCommand::Build(line, 32, u"SMS", u"12345678901234567890"));
    EXPECT_EQ(line[0], 0);
}

// A program started from Peoplebook runs on its own: the launch keeps none of its handles.
TEST(MessagingCommandTest, EveryLaunchClosesTheProcessAndThreadHandles) {
    struct Case {
        const char* what;
        BOOL (*launch)();
    };
    const Case cases[] = {
        {"an SMS", [] { return CMessagingCommand::Launch(u"SMS", u"+14255550100"); }},
        {"an e-mail", [] { return CMessagingCommand::Launch(u"SMTP", u"ann@example.com"); }},
        {"the help", [] { return OpenHelpFile(u"contactshelp.htm"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = hs::HandleTable::Instance().Count();
        EXPECT_TRUE(c.launch());
        EXPECT_EQ(hs::HandleTable::Instance().Count(), before);
    }
}

}  // namespace
