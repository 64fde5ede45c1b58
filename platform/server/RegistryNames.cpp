/*
 * Gives registry names a case-folded form and splits key paths into parts. Folding changes each
 * UTF-16 unit alone, so a folded name has the same length as the original. ASCII folds directly,
 * other units go through the C.UTF-8 locale's upper case when it can be loaded, and surrogates
 * stay as they are. FoldKeyPath builds the normal form of a path, which IsStatePath and
 * HoldsStatePath compare with the state key by whole parts.
 */
#include "RegistryNames.h"

#include <locale>

namespace hs::server {
namespace {

// The C.UTF-8 locale knows the upper case of every letter; without it only ASCII is folded.
const std::ctype<wchar_t>* UnicodeCase() {
    // Looked up once; the locale is a static, so the facet pointer stays valid. A missing locale
    // throws, which leaves the pointer null.
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        try {
            static const std::locale locale("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(locale);
        } catch (const std::exception&) {
            return nullptr;
        }
    }();
    return facet;
}

char16_t FoldChar(char16_t c) {
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    // A surrogate half is not a character on its own, so it is left unchanged.
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    const auto* facet = UnicodeCase();
    if (!facet)
        return c;
    wchar_t upper = facet->toupper(static_cast<wchar_t>(c));
    // Only results inside one UTF-16 unit are used, so folding never changes a name's length.
    return (upper > 0 && upper < 0x10000) ? static_cast<char16_t>(upper) : c;
}

}  // namespace

std::u16string FoldName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded)
        c = FoldChar(c);
    return folded;
}

std::vector<std::u16string> SplitKeyPath(std::u16string_view path) {
    std::vector<std::u16string> parts;
    size_t start = 0;
    // Example: "\A\\B\" gives end positions 0, 2, 3, 5, 6. Only the slices "A" and "B" have end >
    // start, and start reaches 7, past the size, so the loop ends.
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::u16string FoldKeyPath(std::u16string_view path) {
    std::u16string joined;
    for (const auto& part : SplitKeyPath(path)) {
        if (!joined.empty())
            joined += u'\\';
        joined += FoldName(part);
    }
    return joined;
}

bool IsStatePath(std::u16string_view path) {
    static const std::u16string state = FoldKeyPath(kStateKey);
    const std::u16string folded = FoldKeyPath(path);
    // Matches whole parts only: "system\state\X" matches, "System\StateX" does not.
    return folded.compare(0, state.size(), state) == 0 &&
           (folded.size() == state.size() || folded[state.size()] == u'\\');
}

bool HoldsStatePath(std::u16string_view path) {
    static const std::u16string state = FoldKeyPath(kStateKey);
    const std::u16string folded = FoldKeyPath(path);
    // True for "System" and "System\State", false for the empty path.
    return !folded.empty() && state.compare(0, folded.size(), folded) == 0 &&
           (folded.size() == state.size() || state[folded.size()] == u'\\');
}

}  // namespace hs::server
