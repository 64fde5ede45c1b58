// The MS-style printf engine behind swprintf, wsprintfW and their relatives.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/WinTypes.h"

namespace hs {

class WideFormatter {
  public:
    // Appends the formatting of format with the arguments to out; false for a bad format (an unknown
    // conversion, %n, a lone % at the end). args is consumed.
    static bool Format(const WCHAR* format, va_list* args, std::u16string& out);

    // Copies text into a buffer of count characters: all of it and a terminator when it fits (returns
    // its length), else count - 1 characters and a terminator (returns -1). Nothing for count 0.
    static int CopyBounded(const std::u16string& text, WCHAR* buffer, size_t count);
};

}  // namespace hs
