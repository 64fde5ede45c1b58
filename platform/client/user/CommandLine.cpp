/*
 * Builds a wide command line from argv, dropping argv[0] and turning each argument from UTF-8. For
 * example, {"prog", "a b", ""} gives "a b" and "" in double quotes, separated by a space. A null
 * entry counts as an empty argument.
 */
#include "user/CommandLine.h"

#include "protocol/Protocol.h"

namespace hs::user {

std::u16string JoinCommandLine(int argc, char** argv) {
    std::u16string line;
    for (int i = 1; i < argc; ++i) {
        std::u16string arg = proto::Utf8ToUtf16(argv[i] ? argv[i] : "");
        if (i > 1)
            line += u' ';
        bool quote = arg.empty() || arg.find_first_of(u" \t") != std::u16string::npos;
        if (quote)
            line += u'"';
        line += arg;
        if (quote)
            line += u'"';
    }
    return line;
}

}  // namespace hs::user
