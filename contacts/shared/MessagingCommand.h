// The command lines that start the messaging program for a new SMS or e-mail. Every value is quoted as
// one argument whatever it holds: a quote or backslash in a number or address cannot end the argument
// early or add another.
#pragma once

#include <platform/WinTypes.h>

inline constexpr const WCHAR* kMessagingProgram = u"tmail.exe";

class CMessagingCommand {
  public:
    static constexpr int kLineChars = 1024;

    // -service "SERVICE" -to "ADDRESS"; FALSE (and an empty buffer) when it would not fit.
    static BOOL Build(LPWSTR buffer, int chars, LPCWSTR service, LPCWSTR address);
    // Appends text as one quoted argument: quotes become \" and the backslashes before a quote or the
    // closing quote are doubled.
    static BOOL AppendQuoted(LPWSTR buffer, int chars, LPCWSTR text);
    // Starts the messaging program with the line; FALSE when it could not be built or started.
    static BOOL Launch(LPCWSTR service, LPCWSTR address);
};
