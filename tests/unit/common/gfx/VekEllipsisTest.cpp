#include "common/gfx/VekEllipsis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every character 5 pixels wide, a dot 2: the widths add up as the platform's do.
struct CountingMeasure {
    long long measured = 0;
    bool operator()(const WCHAR* text, int count, int maxWidth, int* width, int* fit) {
        measured += count;
        *width = 0;
        *fit = 0;
        for (int i = 0; i < count; ++i) {
            *width += text[i] == u'.' ? 2 : 5;
            if (*width <= maxWidth) {
                *fit = i + 1;
            }
        }
        return true;
    }
};

// Shortening a long text measures it about once, not once for every character it gives up: a
// 100,000-character name once froze the history for a minute and a half at every repaint.
TEST(VekEllipsisTest, ShorteningMeasuresInProportionToTheText) {
    const std::u16string text(4000, u'W');
    for (int width : {0, 5, 60, 1000, 19000}) {
        SCOPED_TRACE(width);
        CountingMeasure counter;
        int keep = VekEllipsisKeep(
            text.c_str(), int(text.size()), width,
            [&counter](const WCHAR* t, int n, int max, int* w, int* f) { return counter(t, n, max, w, f); });
        EXPECT_EQ(keep, width < 6 ? 0 : (width - 6) / 5);
        EXPECT_LE(counter.measured, 3 * (long long)text.size());
    }
}

}  // namespace
