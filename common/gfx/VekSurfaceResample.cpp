// Pictures derived from pictures: resampling (area average when shrinking, else bilinear),
// nearest-neighbour scaling, left-right mirroring and the fading reflection.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/gfx/VekSurface.h"

namespace {

BYTE* MemoryRow(const CVekSurface& s, int row) {
    // Rows are found by offset row x RowBytes from m_pixels, so they are taken in buffer order,
    // with any padding that RowBytes includes.
    return s.m_pixels + size_t(row) * size_t(s.RowBytes());
}

// Shrinks a 24-bit picture into a 24-bit target by averaging the source area under each target pixel,
// with weights in thousandths. Rows are walked in memory order (from the picture's bottom up), so the
// row partition is anchored at the bottom edge.
class AreaAverager {
  public:
    // Sums are pixel values times weights in thousandths, and the divisor is the source area per
    // target pixel times 1000. Example: 300x200 to 100x100 gives sx 3, sy 2 and divisor 6000, and
    // six full pixels of 90 sum to 540000, which averages back to 90. Both accumulators hold one
    // spare cell beyond the target width.
    AreaAverager(const CVekSurface& source, CVekSurface* target, float sx, float sy)
        : m_source(source),
          m_target(target),
          m_sx(sx),
          m_sy(sy),
          m_targetWidth(target->Width()),
          m_divisor(int(sy * sx * 1000.0f)),
          m_current(size_t(3) * size_t(m_targetWidth + 1), 0),
          m_next(size_t(3) * size_t(m_targetWidth + 1), 0) {}

    // A source row below rowLimit lies inside the current target row. Any other row crosses into
    // the next one, and its share t goes there. Example: with sy 2.5, rows 0 and 1 are inside
    // (limit 1.5), and row 2 straddles with t 500, finishing target row 0. The next limit is then
    // 4.0.
    void Run() {
        if (m_divisor <= 0) {
            return;
        }
        float rowLimit = m_sy - 1.0f;
        for (int i = 0; i < m_source.Height(); ++i) {
            const BYTE* src = MemoryRow(m_source, i);
            if (float(i) < rowLimit) {
                InsideRow(src);
                continue;
            }
            StraddlingRow(src, int((float(i) - rowLimit) * 1000.0f));
            m_current[0] = m_current[1] = m_current[2] = 0;
            m_current.swap(m_next);
            ++m_rowsWritten;
            rowLimit += m_sy;
        }
        // When the source rows run out before the last boundary is crossed, the partly summed
        // final row is written from m_current.
        if (m_rowsWritten < m_target->Height()) {
            for (int cell = 0; cell < m_targetWidth; ++cell) {
                WritePixel(m_target->Height() - 1, cell, &m_current[size_t(cell) * 3]);
            }
        }
    }

  private:
    // A column inside the current cell adds full weight 1000. A column crossing the cell boundary
    // splits into 1000 - u for this cell and u for the next. Columns after the last boundary go
    // into the spare cell.
    void InsideRow(const BYTE* src) {
        float columnLimit = m_sx - 1.0f;
        int cell = 0;
        for (int j = 0; j < m_source.Width(); ++j, src += 3) {
            int64_t* cur = &m_current[size_t(cell) * 3];
            if (float(j) < columnLimit || cell >= m_targetWidth) {
                for (int ch = 0; ch < 3; ++ch) {
                    cur[ch] += int64_t(src[ch]) * 1000;
                }
                continue;
            }
            int64_t u = int((float(j) - columnLimit) * 1000.0f);
            for (int ch = 0; ch < 3; ++ch) {
                cur[ch] += src[ch] * (1000 - u);
                cur[ch + 3] += src[ch] * u;
            }
            columnLimit += m_sx;
            ++cell;
        }
    }

    // Each pixel is split between the finishing row and the next one, and a boundary column is
    // split again by v, so its four shares add up to 1000. Example: t 500 and v 250 give 375, 375,
    // 125 and 125. A cell is written as soon as its boundary column has been added.
    void StraddlingRow(const BYTE* src, int64_t t) {
        float columnLimit = m_sx - 1.0f;
        int cell = 0;
        int completed = 0;
        for (int j = 0; j < m_source.Width(); ++j, src += 3) {
            int64_t* cur = &m_current[size_t(cell) * 3];
            int64_t* next = &m_next[size_t(cell) * 3];
            if (float(j) < columnLimit || cell >= m_targetWidth) {
                for (int ch = 0; ch < 3; ++ch) {
                    cur[ch] += src[ch] * (1000 - t);
                    next[ch] += src[ch] * t;
                }
                continue;
            }
            int64_t v = int((float(j) - columnLimit) * 1000.0f);
            for (int ch = 0; ch < 3; ++ch) {
                cur[ch] += src[ch] * (1000 - t) * (1000 - v) / 1000;
                next[ch] += src[ch] * (1000 - v) * t / 1000;
                cur[ch + 3] += src[ch] * (1000 - t) * v / 1000;
                next[ch + 3] = src[ch] * t * v / 1000;
            }
            WritePixel(m_rowsWritten, cell, cur);
            ++completed;
            columnLimit += m_sx;
            ++cell;
        }
        // If fewer boundaries were crossed than there are target cells, the last target cell is
        // written from the sums where the walk ended.
        if (completed < m_targetWidth) {
            WritePixel(m_rowsWritten, m_targetWidth - 1, &m_current[size_t(cell) * 3]);
        }
    }

    // Rows and cells out of range are dropped, so the spare cell and rows past the target height
    // are never written.
    void WritePixel(int row, int cell, const int64_t* sums) {
        if (row < 0 || row >= m_target->Height() || cell < 0 || cell >= m_targetWidth) {
            return;
        }
        BYTE* out = MemoryRow(*m_target, row) + size_t(cell) * 3;
        for (int ch = 0; ch < 3; ++ch) {
            out[ch] = BYTE(sums[ch] / m_divisor);
        }
    }

    const CVekSurface& m_source;
    CVekSurface* m_target;
    float m_sx;
    float m_sy;
    int m_targetWidth;
    int m_divisor;
    int m_rowsWritten = 0;
    std::vector<int64_t> m_current;
    std::vector<int64_t> m_next;
};

// Target pixel (j, i) maps to source position (j x sx, i x sy), and the four neighbouring pixels
// are mixed by the fractional parts. At the last row or column, the same pixel serves as both
// neighbours. Example: enlarging 2 wide to 4 gives sx 0.5, so column 1 takes half of source
// columns 0 and 1. The offsets assume 3 bytes per pixel.
void Bilinear(const CVekSurface& source, CVekSurface* target, float sx, float sy) {
    const int width = source.Width();
    const int height = source.Height();
    for (int i = 0; i < target->Height(); ++i) {
        float fy = float(i) * sy;
        int y0 = std::min(int(fy), height - 1);
        float dy = fy - float(y0);
        int y1 = std::min(y0 + 1, height - 1);
        const BYTE* row0 = source.PixelRow(y0);
        const BYTE* row1 = source.PixelRow(y1);
        BYTE* out = target->PixelRow(i);
        for (int j = 0; j < target->Width(); ++j, out += 3) {
            float fx = float(j) * sx;
            int x0 = std::min(int(fx), width - 1);
            float dx = fx - float(x0);
            int x1 = std::min(x0 + 1, width - 1);
            for (int ch = 0; ch < 3; ++ch) {
                float a = row0[x0 * 3 + ch];
                float b = row0[x1 * 3 + ch];
                float c = row1[x0 * 3 + ch];
                float d = row1[x1 * 3 + ch];
                float value = (1.0f - dx) * ((1.0f - dy) * a + dy * c) + dx * ((1.0f - dy) * b + dy * d);
                // The weights sum to one, so the value stays within the channel range and is
                // truncated toward zero.
                out[ch] = BYTE(unsigned(value));
            }
        }
    }
}

}  // namespace

// The source is read from copy, a 24-bit surface made from this surface's DC, and the target is
// made 24-bit at the requested size. Shrinking on both axes uses the area average and any other
// case uses bilinear. Example: 200x100 to 50x50 gives sx 4, sy 2 and takes the area path. Failures
// still return S_OK.
HRESULT CVekSurface::Resize(CVekSurface* target, int width, int height) {
    if (IsEmpty() || target == nullptr || target == this) {
        return S_OK;
    }
    float sx = float(Width()) / float(width);
    float sy = float(Height()) / float(height);
    if (m_pixels == nullptr && FAILED(ConvertToDib())) {
        return S_OK;
    }
    CVekSurface copy;
    if (FAILED(copy.CreateWithSize(m_dc, Width(), Height(), TRUE, TRUE, FALSE, 24)) ||
        FAILED(target->CreateWithSize(m_dc, width, height, FALSE, TRUE, FALSE, 24))) {
        // Nothing can be drawn: the target stays empty.
        target->Release();
        return S_OK;
    }
    if (width < Width() && height < Height()) {
        AreaAverager(copy, target, sx, sy).Run();
    } else {
        Bilinear(copy, target, sx, sy);
    }
    if (m_alpha != nullptr && SUCCEEDED(target->CreateAlpha(TRUE))) {
        for (int i = 0; i < height; ++i) {
            BYTE* out = target->AlphaRow(i);
            // The mask is sampled nearest-neighbour, capped at the last row and column. Example:
            // sy 2 maps target row 3 to source row 6.
            int y = int(std::min(float(i) * sy, float(Height() - 1)));
            for (int j = 0; j < width; ++j) {
                int x = int(std::min(float(j) * sx, float(Width() - 1)));
                out[j] = AlphaRow(y)[x];
            }
        }
    }
    target->ConvertToDepth(BitsPerPixel());
    return S_OK;
}

// Nearest-neighbour scaling at the source's own depth. Target pixel (j, i) takes source pixel (j x
// W / width, i x H / height), using 64-bit products, along with its value from GetAlpha. Example:
// 100 wide to 40 reads column 39 x 100 / 40 = 97 for j 39.
HRESULT ScaleImage(CVekSurface* source, CVekSurface* target, int width, int height) {
    if (source == nullptr || source->IsEmpty() || target == nullptr || target == source) {
        return E_INVALIDARG;
    }
    if (source->m_pixels == nullptr && FAILED(source->ConvertToDib())) {
        return S_OK;
    }
    const int bits = source->BitsPerPixel();
    const int bytes = bits / 8;
    const int64_t sourceWidth = source->Width();
    const int64_t sourceHeight = source->Height();
    CVekSurface copy;
    if (FAILED(
            copy.CreateWithSize(source->m_dc, source->Width(), source->Height(), TRUE, TRUE, FALSE, bits)) ||
        FAILED(target->CreateWithSize(source->m_dc, width, height, FALSE, TRUE, FALSE, bits)) ||
        FAILED(target->CreateAlpha(TRUE))) {
        target->Release();
        return S_OK;
    }
    for (int i = 0; i < height; ++i) {
        int y = int(int64_t(i) * sourceHeight / height);
        const BYTE* from = copy.PixelRow(y);
        BYTE* to = target->PixelRow(i);
        BYTE* alpha = target->AlphaRow(i);
        for (int j = 0; j < width; ++j) {
            int x = int(int64_t(j) * sourceWidth / width);
            std::memcpy(to + j * bytes, from + x * bytes, size_t(bytes));
            alpha[j] = source->GetAlpha(x, y);
        }
    }
    return S_OK;
}

// Only 16- and 24-bit surfaces are accepted. Both depths go through ReplaceWithMirror.
HRESULT CVekSurface::Mirror() {
    if (IsEmpty() || m_pixels == nullptr || Width() == 0 || Height() == 0) {
        return E_INVALIDARG;
    }
    if (BitsPerPixel() == 16) {
        return Mirror16();
    }
    return BitsPerPixel() == 24 ? Mirror24() : E_INVALIDARG;
}

namespace {

// The left-right mirror image of a surface, pixels and mask, in a new surface of its size and depth.
HRESULT MirrorInto(const CVekSurface& source, CVekSurface* mirrored) {
    const int width = source.Width();
    const int bytes = source.BitsPerPixel() / 8;
    HRESULT hr = mirrored->CreateWithSize(source.m_dc, width, source.Height(), FALSE, TRUE, FALSE,
                                          source.BitsPerPixel());
    if (SUCCEEDED(hr) && source.m_alpha != nullptr) {
        hr = mirrored->CreateAlpha(TRUE);
    }
    if (FAILED(hr)) {
        return hr;
    }
    for (int y = 0; y < source.Height(); ++y) {
        const BYTE* from = source.PixelRow(y);
        BYTE* to = mirrored->PixelRow(y);
        for (int j = 0; j < width; ++j) {
            // Pixel j takes source pixel width - 1 - j, so with width 4 columns 0 to 3 read 3 to
            // 0. Bytes per pixel follow the depth.
            std::memcpy(to + j * bytes, from + (width - 1 - j) * bytes, size_t(bytes));
        }
        if (source.m_alpha != nullptr) {
            const BYTE* alphaFrom = source.AlphaRow(y);
            BYTE* alphaTo = mirrored->AlphaRow(y);
            for (int j = 0; j < width; ++j) {
                alphaTo[j] = alphaFrom[width - 1 - j];
            }
        }
    }
    return S_OK;
}

// The mirror is built completely before this surface is released, so a failure leaves the original
// untouched. The result is then handed over by MoveTo.
HRESULT ReplaceWithMirror(CVekSurface* surface) {
    CVekSurface mirrored;
    HRESULT hr = MirrorInto(*surface, &mirrored);
    if (FAILED(hr)) {
        return hr;
    }
    surface->Release();
    return mirrored.MoveTo(surface);
}

// Reflection row k from the bottom holds source memory row r - k at alpha (k x 110) / r, scaled by
// the source's own alpha there.
HRESULT ReflectionOf(const CVekSurface& source, CVekSurface* reflection) {
    // The reflection is one third of the source's height, so 90 rows give 30.
    const int rows = source.Height() / 3;
    const int width = source.Width();
    HRESULT hr =
        reflection->CreateWithSize(source.m_dc, width, rows, FALSE, TRUE, FALSE, source.BitsPerPixel());
    if (SUCCEEDED(hr)) {
        hr = reflection->CreateAlpha(TRUE);
    }
    if (FAILED(hr)) {
        return hr;
    }
    const size_t rowBytes = size_t(width) * size_t(source.BitsPerPixel() / 8);
    for (int k = 0; k < rows; ++k) {
        // With 30 rows, k 0 reads source row 30 at alpha 0, and k 29 reads row 1 at 29 x 110 / 30
        // = 106.
        int from = rows - k;
        std::memcpy(MemoryRow(*reflection, k), MemoryRow(source, from), rowBytes);
        unsigned a = unsigned(k * 110 / rows);
        BYTE* alpha = reflection->m_alpha + size_t(k) * size_t(width);
        if (source.m_alpha == nullptr) {
            std::memset(alpha, int(a), size_t(width));
            continue;
        }
        const BYTE* sourceAlpha = source.m_alpha + size_t(from) * size_t(width);
        for (int j = 0; j < width; ++j) {
            // Without a source mask, the ramp value fills the whole row. With one, each byte is
            // scaled, so a ramp of 106 and a source value of 128 give 53.
            alpha[j] = BYTE(a * sourceAlpha[j] / 255u);
        }
    }
    return S_OK;
}

}  // namespace

HRESULT CVekSurface::Mirror16() {
    return ReplaceWithMirror(this);
}

HRESULT CVekSurface::Mirror24() {
    return ReplaceWithMirror(this);
}

HRESULT CVekSurface::CreateReflection(CVekSurface* source) {
    if (source == nullptr || source == this || source->IsEmpty() || source->m_pixels == nullptr ||
        source->Width() == 0 || source->Height() == 0) {
        return E_INVALIDARG;
    }
    // Any depth other than 16 goes to CreateReflection24. Both run the same ReflectionOf into this
    // surface.
    return source->BitsPerPixel() == 16 ? CreateReflection16(source) : CreateReflection24(source);
}

HRESULT CVekSurface::CreateReflection16(CVekSurface* source) {
    return ReflectionOf(*source, this);
}

HRESULT CVekSurface::CreateReflection24(CVekSurface* source) {
    return ReflectionOf(*source, this);
}
