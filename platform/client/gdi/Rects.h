// Rectangle arithmetic of the renderer (right and bottom edges excluded).
#pragma once

#include <algorithm>

#include "platform/WinTypes.h"

namespace hs::gdi {

// Inverted rectangles also count as empty, so callers need not normalise before testing.
inline bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

inline RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Every empty result collapses to (0, 0, 0, 0), so disjoint inputs such as (0, 0, 5, 5) and
    // (8, 8, 9, 9) give the zero rectangle, not an inverted one.
    if (IsEmptyRect(r)) {
        return RECT{0, 0, 0, 0};
    }
    return r;
}

inline RECT Offset(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

inline RECT Normalised(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace hs::gdi
