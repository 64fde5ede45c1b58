// Fonts through FreeType: face files found by family and weight, sized instances with their metrics,
// and a glyph cache per instance.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/GdiObject.h"

namespace hs::gdi {

struct Glyph {
    int advance = 0;  // pixels along the baseline
    int left = 0;     // bitmap's left edge from the pen position
    int top = 0;      // bitmap's top edge above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width x height, 0..255
};

struct FontMetrics {
    int height = 0;  // ascent + descent: the line height
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
};

class FontFace;

// One face at one size and rendering mode.
class FontInstance {
  public:
    FontInstance(std::shared_ptr<FontFace> face, std::shared_ptr<FontFace> fallback, const LOGFONTW& font,
                 bool syntheticBold);
    const FontMetrics& Metrics() const { return m_metrics; }
    bool AntiAliased() const { return m_antiAliased; }
    // The glyph of a character (a code point); characters the face lacks come from the fallback face.
    const Glyph& GlyphFor(char32_t ch);
    int Advance(char32_t ch) { return GlyphFor(ch).advance; }

  private:
    Glyph Render(FontFace& face, char32_t ch);

    std::shared_ptr<FontFace> m_face;
    std::shared_ptr<FontFace> m_fallback;
    long m_charWidth26 = 0;  // 26.6 pixels
    long m_charHeight26 = 0;
    bool m_antiAliased = false;
    bool m_italic = false;
    bool m_emboldenSynthetic = false;
    FontMetrics m_metrics;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

class GdiFont : public GdiObject {
  public:
    static constexpr ObjectKind kKind = ObjectKind::kFont;
    GdiFont(const LOGFONTW& font, std::shared_ptr<FontInstance> instance)
        : GdiObject(kKind), m_font(font), m_instance(std::move(instance)) {}

    const LOGFONTW& Log() const { return m_font; }
    FontInstance& Instance() const { return *m_instance; }
    // The turn of the text in quarter turns counter-clockwise (0..3), from the escapement.
    int QuarterTurns() const;

  private:
    LOGFONTW m_font;
    std::shared_ptr<FontInstance> m_instance;
};

// The instance for a logical font; null (with the reason in *error) when no font file can be found.
std::shared_ptr<FontInstance> ResolveFont(const LOGFONTW& font, std::string* error);

}  // namespace hs::gdi

namespace hs {
// Whether the renderer's fonts can be found; the reason when not. Programs check it at start-up.
bool CheckFonts(std::string* error);
}  // namespace hs
