// Shrinks a picture given row by row to a smaller size, holding one target row of sums at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hs::gdi {

// Each target pixel is the average of its box of source pixels (the boxes split the source evenly),
// colour weighted by alpha so that transparent pixels lend no colour; rounded as ResampleImage rounds.
class ImageShrinker {
  public:
    // A width x height source into targetWidth x targetHeight, neither larger than the source's.
    ImageShrinker(int width, int height, int targetWidth, int targetHeight);

    // The next source row, top row first: width pixels of straight R, G, B, A.
    void AddRow(const uint8_t* rgba);
    bool Done() const { return m_sourceRow == m_height; }
    int TargetWidth() const { return m_targetWidth; }
    int TargetHeight() const { return m_targetHeight; }
    // The target's pixels (straight RGBA, top row first) once every source row has been added.
    std::vector<uint8_t> TakePixels() { return std::move(m_out); }
    // The memory the shrinker holds, in bytes.
    size_t HeldBytes() const;

  private:
    void EmitRow();

    int m_width, m_height, m_targetWidth, m_targetHeight;
    bool m_copy;                      // the same size: rows are copied as they are
    std::vector<int> m_targetColumn;  // the target column of each source column
    std::vector<int> m_boxWidth;      // source columns in each target column
    std::vector<uint64_t> m_sums;     // per target column: R x A, G x A, B x A, A
    std::vector<uint8_t> m_out;
    int m_sourceRow = 0;
    int m_targetRow = 0;
    int m_boxTop = 0;  // the first source row of the target row being summed
};

// The first source index of each of count boxes over span source indices (count <= span), and span at
// the end: box i is [first[i], first[i + 1]).
std::vector<int> BoxStarts(int span, int count);

}  // namespace hs::gdi
