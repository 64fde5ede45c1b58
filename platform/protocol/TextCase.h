// Names the platform matches without regard to case (window classes, the handset's key names) differ
// only in ASCII letters, so the comparison folds those alone.
#pragma once

#include <string_view>

namespace hs {

template <class Char>
constexpr Char LowerAscii(Char c) {
    return c >= Char('A') && c <= Char('Z') ? Char(c - 'A' + 'a') : c;
}

namespace detail {
template <class Char>
bool SameIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}
}  // namespace detail

inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return detail::SameIgnoringAsciiCase(a, b);
}
inline bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return detail::SameIgnoringAsciiCase(a, b);
}

}  // namespace hs
