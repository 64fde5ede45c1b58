// Command-line arguments for the programs the suite starts: each text becomes exactly one argument,
// whatever quotation marks, backslashes or blanks it holds.
#pragma once

#include <platform/WinTypes.h>

// Writes text as one argument in double quotation marks, by the rules a started program splits its
// command line with: a quotation mark of the text becomes \", and backslashes that come before a
// quotation mark (the text's own or the closing one) are doubled. 0 (and an empty buffer) when it does
// not fit in chars characters with its terminator.
int QuoteArgument(LPWSTR buffer, int chars, LPCWSTR text);
