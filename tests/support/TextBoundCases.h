// Window texts at and over the bound of a window text (protocol/MessageRules.h), with how many characters
// of each are kept: at the bound, one over, far over, and a surrogate pair across the bound, kept whole.
#pragma once

#include <string>
#include <vector>

#include "protocol/MessageRules.h"

namespace testsupport {

struct TextBoundCase {
    std::u16string text;
    size_t kept;
};

inline std::vector<TextBoundCase> TextBoundCases() {
    const size_t most = proto::kMaxTextBetweenPrograms - 1;
    std::u16string pairAtTheBound(most - 1, u'x');
    pairAtTheBound += u"\U0001F600";
    return {{std::u16string(most, u't'), most},
            {std::u16string(most + 1, u't'), most},
            {std::u16string((proto::kMaxFrame - 64) / 2, u't'), most},
            {pairAtTheBound, most - 1}};
}

}  // namespace testsupport
