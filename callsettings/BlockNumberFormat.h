// The entry texts of the number kinds of the block list, made from typed digits. Each formatter keeps
// the digits only, then answers 1 with the text in out, or 0 with out empty when the digits cannot make
// that kind of entry.
#pragma once

#include <platform/WinTypes.h>

inline constexpr int kBlockTextChars = 256;

BOOL FormatFullNumber(LPCWSTR digits, LPWSTR out, int outChars);
BOOL FormatNumberPrefix(LPCWSTR digits, LPWSTR out, int outChars);
BOOL FormatAreaDigits(LPCWSTR digits, LPWSTR out, int outChars);
