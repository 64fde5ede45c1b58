/*
 * Pulls a subcommand's arguments out of the list one piece at a time. Options and flags are
 * removed wherever they stand, while a positional argument is always the first one left. TakeArg
 * throws on anything that looks like an option, so a command takes its options and flags first,
 * then its positionals, and calls ExpectNoMoreArgs last to reject leftovers. ParseInt turns
 * decimal or 0x-prefixed hex text into an integer within inclusive bounds, and RequireDevice
 * checks that device.conf exists in the device directory.
 */
#include <sys/stat.h>

#include <charconv>

#include "Command.h"

namespace handset {

// Accepts both "--name VALUE" and "--name=VALUE" and takes only the first occurrence, so a
// repeated option stays in args for ExpectNoMoreArgs to reject; "--name=" gives an empty string,
// not nullopt.
std::optional<std::string> Context::TakeOption(const std::string& name) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            // The name is the last argument, so there is no value to take.
            if (i + 1 == args.size())
                throw UsageError(name + " needs a value");
            std::string value = args[i + 1];
            args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
            return value;
        }
        // rfind at position 0 is a prefix test, so "--display=480x640" matches "--display" but
        // "--displayx" does not.
        if (args[i].rfind(name + "=", 0) == 0) {
            std::string value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + std::ptrdiff_t(i));
            return value;
        }
    }
    return std::nullopt;
}

bool Context::TakeFlag(const std::string& name) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            args.erase(args.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    return false;
}

// Only looks at index 0, since each pass either throws or returns: "-5" and "-" are taken as
// values, "-x" throws.
std::string Context::TakeArg(const char* what) {
    for (size_t i = 0; i < args.size(); ++i) {
        // A lone "-" or a negative number is an argument, not an option.
        bool option = args[i].size() > 1 && args[i][0] == '-' && !(args[i][1] >= '0' && args[i][1] <= '9');
        if (option)
            throw UsageError("unknown option " + args[i]);
        std::string value = args[i];
        args.erase(args.begin() + std::ptrdiff_t(i));
        return value;
    }
    throw UsageError(std::string("missing ") + what);
}

void Context::ExpectNoMoreArgs() const {
    if (!args.empty()) {
        // Here any leading '-' counts as an option, so a leftover "-5" is reported as an unknown
        // option.
        throw UsageError((args[0].rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + args[0]);
    }
}

void Context::RequireDevice() const {
    struct stat st {};
    // Only checks that device.conf exists; its contents are not read.
    if (::stat((deviceDir + "/device.conf").c_str(), &st) != 0) {
        throw Failure("no device at " + deviceDir + " (try: handset init --device " + deviceDir + ")");
    }
}

int64_t ParseInt(const std::string& text, const char* what, int64_t min, int64_t max) {
    int64_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    int base = 10;
    // A bare "0x" is too short to switch to hex, so it is parsed in base 10 and fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        b += 2;
        base = 16;
    }
    auto [p, ec] = std::from_chars(b, e, v, base);
    // p != e rejects trailing text such as "12a", and from_chars reports values too large for
    // int64_t as an error; for example "0x10" with bounds 16..4096 returns 16, while "4097"
    // throws.
    if (ec != std::errc() || p != e || text.empty() || v < min || v > max) {
        throw UsageError(std::string("bad ") + what + ": '" + text + "'");
    }
    return v;
}

}  // namespace handset
