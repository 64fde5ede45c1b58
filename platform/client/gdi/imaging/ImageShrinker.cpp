/*
 * Shrinks an RGBA picture fed in row by row, top row first, by averaging each box of source pixels
 * into one target pixel. The constructor uses BoxStarts to map every source column to its target
 * column and to record each box's width. AddRow adds each pixel into the alpha-weighted sums of
 * its target column. When the source rows reach the bottom of the current target row's box,
 * EmitRow writes that target row and zeroes the sums. A picture already at the target size skips
 * all of this and its rows are copied straight into the output.
 */
#include "gdi/imaging/ImageShrinker.h"

#include <algorithm>

namespace hs::gdi {

// Box i covers [i*span/count, (i+1)*span/count). For example, span 10 and count 3 give 0, 3, 6,
// 10, so the widths are 3, 3 and 4. The product is taken in 64 bits so that i*span cannot overflow
// an int.
std::vector<int> BoxStarts(int span, int count) {
    std::vector<int> starts(size_t(count) + 1);
    for (int i = 0; i <= count; ++i) {
        starts[size_t(i)] = int(int64_t(i) * span / count);
    }
    return starts;
}

ImageShrinker::ImageShrinker(int width, int height, int targetWidth, int targetHeight)
    : m_width(width),
      m_height(height),
      m_targetWidth(targetWidth),
      m_targetHeight(targetHeight),
      m_copy(width == targetWidth && height == targetHeight) {
    // In copy mode the target size equals the source size, so each copied row lands at its own
    // offset in this buffer.
    m_out.resize(size_t(targetWidth) * size_t(targetHeight) * 4);
    if (m_copy) {
        return;
    }
    const std::vector<int> starts = BoxStarts(width, targetWidth);
    m_targetColumn.resize(size_t(width));
    m_boxWidth.resize(size_t(targetWidth));
    for (int i = 0; i < targetWidth; ++i) {
        m_boxWidth[size_t(i)] = starts[size_t(i) + 1] - starts[size_t(i)];
        // Every source column inside box i maps to target column i, so AddRow finds a pixel's sum
        // slot with one lookup.
        std::fill(m_targetColumn.begin() + starts[size_t(i)], m_targetColumn.begin() + starts[size_t(i) + 1],
                  i);
    }
    // There are four running sums per target column, and they cover only the target row being
    // built.
    m_sums.assign(size_t(targetWidth) * 4, 0);
}

size_t ImageShrinker::HeldBytes() const {
    return m_targetColumn.size() * sizeof(int) + m_boxWidth.size() * sizeof(int) +
           m_sums.size() * sizeof(uint64_t) + m_out.size();
}

void ImageShrinker::AddRow(const uint8_t* rgba) {
    // Rows given after the last source row are ignored.
    if (Done()) {
        return;
    }
    if (m_copy) {
        std::copy(rgba, rgba + size_t(m_width) * 4, m_out.data() + size_t(m_sourceRow) * size_t(m_width) * 4);
        ++m_sourceRow;
        return;
    }
    for (int x = 0; x < m_width; ++x, rgba += 4) {
        uint64_t* sum = &m_sums[size_t(m_targetColumn[size_t(x)]) * 4];
        const uint32_t a = rgba[3];
        sum[0] += uint32_t(rgba[0]) * a;
        sum[1] += uint32_t(rgba[1]) * a;
        sum[2] += uint32_t(rgba[2]) * a;
        sum[3] += a;
    }
    ++m_sourceRow;
    // The vertical boxes follow the same formula as BoxStarts. For example, height 10 into 3 rows
    // emits after source rows 3, 6 and 10.
    const int boxBottom = int(int64_t(m_targetRow + 1) * m_height / m_targetHeight);
    if (m_sourceRow == boxBottom) {
        EmitRow();
        m_boxTop = boxBottom;
        ++m_targetRow;
    }
}

void ImageShrinker::EmitRow() {
    // The box's pixel count is its rows times its column width, and it is the divisor for the
    // alpha average.
    const uint64_t rows = uint64_t(m_sourceRow - m_boxTop);
    uint8_t* p = m_out.data() + size_t(m_targetRow) * size_t(m_targetWidth) * 4;
    for (int i = 0; i < m_targetWidth; ++i, p += 4) {
        uint64_t* sum = &m_sums[size_t(i) * 4];
        const uint64_t a = sum[3];
        const uint64_t n = rows * uint64_t(m_boxWidth[size_t(i)]);
        if (a == 0) {
            p[0] = p[1] = p[2] = p[3] = 0;
        } else {
            // Colour is sum(c*a)/sum(a), rounded half up, and alpha is sum(a)/n. For example,
            // pixels (200, alpha 255) and (0, alpha 0) give colour 200 and alpha (255+1)/2 = 128.
            p[0] = uint8_t(std::min<uint64_t>(255, (sum[0] + a / 2) / a));
            p[1] = uint8_t(std::min<uint64_t>(255, (sum[1] + a / 2) / a));
            p[2] = uint8_t(std::min<uint64_t>(255, (sum[2] + a / 2) / a));
            p[3] = uint8_t(std::min<uint64_t>(255, (a + n / 2) / n));
        }
        // The sums are cleared so that the next target row starts from zero.
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
}

}  // namespace hs::gdi
