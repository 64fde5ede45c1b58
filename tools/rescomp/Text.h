// Small text helpers of the resource compiler.
#pragma once

#include <cstdint>
#include <string>

namespace rescomp {

int HexDigit(char c);
// Decimal, or hexadecimal after 0x; an optional leading '-'.
bool ParseNumber(const std::string& text, int64_t* value);
void AppendUtf8(std::string& out, unsigned codePoint);
// False for text that is not valid UTF-8.
bool DecodeUtf8(const std::string& text, std::u16string* out);

}  // namespace rescomp
