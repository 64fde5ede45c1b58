// Text is UTF-16: a character outside the basic plane is a surrogate pair, which the text functions
// measure and draw as one character.
#pragma once

#include <cstddef>
#include <string_view>

namespace hs::gdi {

inline bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The character that starts at text[i] and how many units it takes (1, or 2 for a pair). A lone
// surrogate stands for itself, and no face has a glyph for it.
inline char32_t CodePointAt(std::u16string_view text, size_t i, size_t* units) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        *units = 2;
        return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    *units = 1;
    return text[i];
}

// Whether a cut before text[i] would part a pair.
inline bool SplitsPair(std::u16string_view text, size_t i) {
    return i > 0 && i < text.size() && IsHighSurrogate(text[i - 1]) && IsLowSurrogate(text[i]);
}

}  // namespace hs::gdi
