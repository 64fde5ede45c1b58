/*
 * Builds a bitmap font from an image whose top row marks glyphs: each run of black pixels in that
 * row becomes a heap VekGlyph with its width and starting column, and the rows below are copied
 * into m_strip. A requested height rescales the strip and scales every glyph to match. DrawText
 * sums the glyph widths to place the line, then blends each glyph's columns from m_strip onto the
 * target. Release deletes the glyphs the font owns and empties the strip, and every load starts
 * with it.
 */
#include "common/gfx/VekBitmapFont.h"

CVekBitmapFont::CVekBitmapFont() : m_string(CVekString::Instance()), m_glyphs(0, 8) {}

CVekBitmapFont::~CVekBitmapFont() {
    Release();
}

int CVekBitmapFont::Release() {
    for (int i = 0; i < m_glyphs.GetCount(); ++i) {
        delete static_cast<VekGlyph*>(m_glyphs.GetAt(i));
    }
    m_glyphs.RemoveAll();
    m_strip.Release();
    return 1;
}

BOOL CVekBitmapFont::Load(UINT resourceId, HWND window, HINSTANCE module, int height) {
    Release();
    CVekSurface image;
    if (FAILED(image.LoadImageResource(resourceId, window, module, TRUE))) {
        return FALSE;
    }
    return LoadFromImage(&image, height);
}

BOOL CVekBitmapFont::MakeStrip(CVekSurface* image, int firstRow) {
    m_strip.Release();
    if (FAILED(m_strip.CreateWithSize(image->m_dc, image->Width(), image->Height() - firstRow, FALSE, TRUE,
                                      FALSE, 0))) {
        m_strip.Release();
        return FALSE;
    }
    if (image->m_alpha != nullptr) {
        m_strip.CreateAlpha(TRUE);
    }
    m_strip.Draw(0, 0, image->Width(), image->Height() - firstRow, image, 0, firstRow, VEK_DRAW_COPY_MASK,
                 255);
    return TRUE;
}

BOOL CVekBitmapFont::LoadFromImage(CVekSurface* image, int height) {
    Release();
    if (image == nullptr || image->IsEmpty() || image->Width() <= 0 || image->Height() < 2 ||
        image->m_pixels == nullptr) {
        return FALSE;
    }
    const int width = image->Width();
    int runStart = -1;
    // x runs one past the last column so that a run reaching the right edge is still closed; e.g.
    // marks at columns 3 to 5 give a glyph of width 3 at x 3.
    for (int x = 0; x <= width; ++x) {
        // A column counts as marked when its top pixel is black and, in an image with alpha, not
        // fully transparent.
        bool marked = x < width && image->GetPixel(x, 0) == RGB(0, 0, 0) &&
                      (image->m_alpha == nullptr || image->AlphaRow(0)[x] != 0);
        if (marked && runStart < 0) {
            runStart = x;
        } else if (!marked && runStart >= 0) {
            auto* glyph = new VekGlyph{x - runStart, runStart};
            if (FAILED(m_glyphs.Add(glyph))) {
                delete glyph;
            }
            runStart = -1;
        }
    }
    if (!MakeStrip(image, 1)) {
        Release();
        return FALSE;
    }
    const int imageHeight = image->Height();
    // -1, or a height already equal to the strip's, keeps the strip unscaled.
    if (height == -1 || height == m_strip.Height()) {
        return TRUE;
    }
    if (height <= 0) {
        Release();
        return FALSE;
    }
    CVekSurface resized;
    if (FAILED(m_strip.Resize(&resized, height * width / imageHeight, height)) || !MakeStrip(&resized, 0)) {
        Release();
        return FALSE;
    }
    const double factor = static_cast<double>(height) / imageHeight;
    for (int i = 0; i < m_glyphs.GetCount(); ++i) {
        auto* glyph = static_cast<VekGlyph*>(m_glyphs.GetAt(i));
        // Widths are truncated while positions are rounded; with factor 0.5 a glyph of width 7 at
        // x 9 becomes width 3 at x 5.
        glyph->width = static_cast<int>(glyph->width * factor);
        glyph->x = static_cast<int>(glyph->x * factor + 0.5);
    }
    return TRUE;
}

const VekGlyph* CVekBitmapFont::GlyphOf(WCHAR ch) const {
    // Glyphs are indexed from the space, so ' ' is 0 and 'A' (65) is 33.
    int index = static_cast<int>(ch) - 32;
    return index >= 0 && index < m_glyphs.GetCount() ? GetGlyph(index) : nullptr;
}

void CVekBitmapFont::DrawText(CVekSurface* target, LPCWSTR text, RECT* rect, UINT flags, BYTE alpha) {
    if (m_strip.IsEmpty() || m_string->IsEmpty(text) || target == nullptr || target->m_pixels == nullptr ||
        rect == nullptr) {
        return;
    }
    int total = 0;
    for (LPCWSTR p = text; *p != 0; ++p) {
        const VekGlyph* glyph = GlyphOf(*p);
        total += glyph != nullptr ? glyph->width : 0;
    }
    // Text with no drawable glyph draws nothing.
    if (total == 0) {
        return;
    }
    int x = rect->left;
    // Centring wins when both alignment flags are set.
    if (flags & VEK_BFONT_CENTER) {
        x = rect->left + (rect->right - rect->left) / 2 - total / 2;
    } else if (flags & VEK_BFONT_RIGHT) {
        x = rect->right - total;
    }
    const int y = (flags & VEK_BFONT_VCENTER)
                      ? rect->top + ((rect->bottom - rect->top) - m_strip.Height()) / 2
                      : rect->top;
    for (LPCWSTR p = text; *p != 0; ++p) {
        const VekGlyph* glyph = GlyphOf(*p);
        if (glyph == nullptr) {
            continue;
        }
        // A text wider than a centred rectangle loses what lies left of the rectangle's edge.
        int skip = x < rect->left ? rect->left - x : 0;
        // E.g. with x five pixels left of the edge, a glyph 8 wide draws its last 3 columns at the
        // edge; a glyph lying wholly left of it is skipped.
        if (skip < glyph->width) {
            target->Draw(x + skip, y, glyph->width - skip, m_strip.Height(), &m_strip, glyph->x + skip, 0,
                         VEK_DRAW_BLEND, alpha);
        }
        x += glyph->width;
    }
}
