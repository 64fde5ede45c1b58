/*
 * Builds "-service ... -to ..." lines character by character into a fixed buffer, with each value
 * wrapped by AppendQuoted, and hands the finished line to StartProgram. Put is the only writer. It
 * keeps the buffer terminated after each character and refuses once one more would leave no room
 * for the terminator, so a long value stops the append instead of overrunning.
 */
#include "contacts/shared/MessagingCommand.h"

#include <platform/WinBase.h>

#include "common/data/VekHelpers.h"
#include "common/data/VekString.h"

namespace {

// Appends one character; FALSE when the buffer (with its terminator) is full.
BOOL Put(LPWSTR buffer, int chars, int* length, WCHAR c) {
    // With chars 4, lengths 0 to 2 may grow; at length 3 the next character would push the
    // terminator past index 3.
    if (*length + 1 >= chars) {
        return FALSE;
    }
    buffer[(*length)++] = c;
    buffer[*length] = 0;
    return TRUE;
}

BOOL PutText(LPWSTR buffer, int chars, LPCWSTR text) {
    int length = CVekString::Instance()->GetLength(buffer);
    for (LPCWSTR c = text; *c != 0; ++c) {
        if (!Put(buffer, chars, &length, *c)) {
            return FALSE;
        }
    }
    return TRUE;
}

}  // namespace

BOOL CMessagingCommand::AppendQuoted(LPWSTR buffer, int chars, LPCWSTR text) {
    // Appends after whatever the buffer already holds, so the buffer must start terminated, as
    // Build makes it.
    int length = CVekString::Instance()->GetLength(buffer);
    if (!Put(buffer, chars, &length, u'"')) {
        return FALSE;
    }
    int backslashes = 0;
    for (LPCWSTR c = text != nullptr ? text : u""; *c != 0; ++c) {
        if (*c == u'\\') {
            ++backslashes;
        } else {
            // Backslashes before a quote are doubled, then the quote itself is escaped.
            const int escapes = *c == u'"' ? backslashes + 1 : 0;
            for (int i = 0; i < escapes; ++i) {
                if (!Put(buffer, chars, &length, u'\\')) {
                    return FALSE;
                }
            }
            backslashes = 0;
        }
        if (!Put(buffer, chars, &length, *c)) {
            return FALSE;
        }
    }
    // Backslashes before the closing quote are doubled too.
    for (int i = 0; i < backslashes; ++i) {
        if (!Put(buffer, chars, &length, u'\\')) {
            return FALSE;
        }
    }
    return Put(buffer, chars, &length, u'"');
}

BOOL CMessagingCommand::Build(LPWSTR buffer, int chars, LPCWSTR service, LPCWSTR address) {
    if (buffer == nullptr || chars <= 0) {
        return FALSE;
    }
    buffer[0] = 0;
    const BOOL built = PutText(buffer, chars, u"-service ") && AppendQuoted(buffer, chars, service) &&
                       PutText(buffer, chars, u" -to ") && AppendQuoted(buffer, chars, address);
    if (!built) {
        // A partly built line is cleared, so a failed Build never leaves half a command.
        buffer[0] = 0;
    }
    return built;
}

BOOL CMessagingCommand::Launch(LPCWSTR service, LPCWSTR address) {
    WCHAR line[kLineChars];
    if (!Build(line, kLineChars, service, address)) {
        return FALSE;
    }
    return StartProgram(kMessagingProgram, line);
}
