#include "common/gfx/VekEllipsis.h"

#include <algorithm>
#include <vector>

namespace {

const WCHAR kDots[] = u"...";

bool Fits(const VekTextMeasure& measure, const WCHAR* text, int count, int width) {
    int measured = 0;
    int fit = 0;
    return !measure(text, count, width, &measured, &fit) || measured <= width;
}

// A start that ends between the two halves of a surrogate pair is no character's end.
bool SplitsAPair(const WCHAR* text, int keep) {
    return keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF;
}

bool FitsWithDots(const VekTextMeasure& measure, const WCHAR* text, int keep, int width) {
    std::vector<WCHAR> candidate(text, text + keep);
    candidate.insert(candidate.end(), kDots, kDots + 3);
    return Fits(measure, candidate.data(), keep + 3, width);
}

}  // namespace

int VekEllipsisKeep(const WCHAR* text, int length, int width, const VekTextMeasure& measure) {
    int dots = 0;
    int ignored = 0;
    if (!measure(kDots, 3, width, &dots, &ignored)) {
        // Nothing can be measured, so everything fits.
        return -1;
    }
    // One pass over the text: its whole width, and how many of its first characters leave room for the
    // dots. Widths only grow with the text, so the longest start that fits is the one to keep.
    int full = 0;
    int fit = 0;
    if (!measure(text, length, width - dots, &full, &fit) || full <= width || length <= 3) {
        return -1;
    }
    int keep = std::min(fit, length - 4);
    while (keep > 0 && (SplitsAPair(text, keep) || !FitsWithDots(measure, text, keep, width))) {
        --keep;
    }
    return keep;
}
