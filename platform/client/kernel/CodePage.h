// Conversions between UTF-16 and the device's 8-bit code pages (Windows-1252 and UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hs {

char16_t Cp1252ToChar(uint8_t byte);
// The Windows-1252 byte of a character; -1 when it has none.
int CharToCp1252(char16_t c);
std::u16string Cp1252ToUtf16(std::string_view bytes);

// Decodes UTF-8; invalid sequences become U+FFFD and set *invalid when given.
std::u16string DecodeUtf8(std::string_view bytes, bool* invalid = nullptr);
// Encodes UTF-16; an unpaired surrogate becomes U+FFFD and sets *invalid when given.
std::string EncodeUtf8(std::u16string_view text, bool* invalid = nullptr);

}  // namespace hs
