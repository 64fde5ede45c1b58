/*
 * Builds one quoted argument by counting each run of backslashes and deciding at the next
 * character whether to double it.
 */
#include "common/data/VekCommandLine.h"

int QuoteArgument(LPWSTR buffer, int chars, LPCWSTR text) {
    if (buffer == nullptr || chars <= 0) {
        return 0;
    }
    int at = 0;
    auto put = [&](WCHAR c, int count) {
        for (int i = 0; i < count; ++i) {
            // chars - 1 keeps room for the terminator.
            if (at >= chars - 1) {
                return false;
            }
            buffer[at++] = c;
        }
        return true;
    };
    bool fits = put(u'"', 1);
    int backslashes = 0;
    for (const WCHAR* p = text != nullptr ? text : u""; fits && *p != 0; ++p) {
        if (*p == u'\\') {
            ++backslashes;
            continue;
        }
        if (*p == u'"') {
            fits = put(u'\\', backslashes * 2 + 1) && put(u'"', 1);
        } else {
            fits = put(u'\\', backslashes) && put(*p, 1);
        }
        backslashes = 0;
    }
    fits = fits && put(u'\\', backslashes * 2) && put(u'"', 1);
    if (!fits) {
        buffer[0] = 0;
        return 0;
    }
    buffer[at] = 0;
    return 1;
}
