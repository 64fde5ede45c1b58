#include "common/gfx/VekEllipsis.h"

#include <vector>

namespace {

bool Fits(const VekTextMeasure& measure, const WCHAR* text, int count, int width) {
    int measured = 0;
    int fit = 0;
    return !measure(text, count, width, &measured, &fit) || measured <= width;
}

}  // namespace

int VekEllipsisKeep(const WCHAR* text, int length, int width, const VekTextMeasure& measure) {
    if (Fits(measure, text, length, width) || length <= 3) {
        return -1;
    }
    std::vector<WCHAR> candidate(text, text + length);
    int keep = length - 4;
    for (; keep > 0; --keep) {
        candidate.resize(size_t(keep));
        candidate.insert(candidate.end(), {u'.', u'.', u'.'});
        if (Fits(measure, candidate.data(), keep + 3, width)) {
            break;
        }
    }
    return keep;
}
