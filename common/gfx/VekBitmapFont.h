// Text drawn from a strip image of glyphs, so that a large anti-aliased letter can be blended onto a
// skin. Black marks in the strip's top row give each glyph's columns; the glyphs stand for the
// characters from the space upward.
#pragma once

#include "common/data/VekString.h"
#include "common/data/VekVector.h"
#include "common/gfx/VekSurface.h"

struct VekGlyph {
    int width;
    int x;
};

// DrawText flags.
#define VEK_BFONT_CENTER 1
#define VEK_BFONT_RIGHT 2
#define VEK_BFONT_VCENTER 4

class CVekBitmapFont {
  public:
    CVekBitmapFont();
    ~CVekBitmapFont();
    CVekBitmapFont(const CVekBitmapFont&) = delete;
    CVekBitmapFont& operator=(const CVekBitmapFont&) = delete;

    int Release();
    BOOL IsLoaded() const { return !m_strip.IsEmpty(); }
    // height -1 keeps the image's own; any other height rescales the strip and the glyphs.
    BOOL Load(UINT resourceId, HWND window, HINSTANCE module, int height);
    // The same from an image already decoded (mark row included).
    BOOL LoadFromImage(CVekSurface* image, int height);
    void DrawText(CVekSurface* target, LPCWSTR text, RECT* rect, UINT flags, BYTE alpha);

    int GetGlyphCount() const { return m_glyphs.GetCount(); }
    const VekGlyph* GetGlyph(int index) const { return static_cast<const VekGlyph*>(m_glyphs.GetAt(index)); }
    const CVekSurface& GetStrip() const { return m_strip; }
    // The glyph of a character, or null for one below the space or beyond the last glyph.
    const VekGlyph* GlyphOf(WCHAR ch) const;

  private:
    BOOL MakeStrip(CVekSurface* image, int firstRow);

    CVekString* m_string;
    CVekVector m_glyphs;
    CVekSurface m_strip;
};
