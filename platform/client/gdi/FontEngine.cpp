/*
 * Loads font files through FreeType and turns logical fonts into sized instances with metrics and
 * cached glyph coverage. Files are searched along a colon-separated directory list. The tahoma
 * file is preferred, DejaVu Sans serves as the fallback, and a regular file with synthetic
 * emboldening stands in when a bold file is absent. Faces and instances sit in static maps of weak
 * pointers, so they are shared while in use and rebuilt after their last owner releases them. A
 * recursive mutex guards font resolution and glyph lookup.
 */
#include "gdi/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace hs::gdi {

// Owns one FT_Face and releases it on destruction; copying is deleted so FT_Done_Face runs only
// once.
class FontFace {
  public:
    FontFace(FT_Face face, std::string path) : m_face(face), m_path(std::move(path)) {}
    ~FontFace() { FT_Done_Face(m_face); }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    FT_Face Face() const { return m_face; }
    const std::string& Path() const { return m_path; }

  private:
    FT_Face m_face;
    std::string m_path;
};

namespace {

// Recursive because the FontInstance constructor can call Advance, and so GlyphFor, while
// ResolveFont already holds the lock.
std::recursive_mutex& EngineMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

FT_Library Library() {
    // Initialised once. A failed init leaves it null, and OpenFace then returns null for every
    // path.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            lib = nullptr;
        }
        return lib;
    }();
    return library;
}

std::vector<std::string> FontDirectories() {
    std::string list;
    // A non-empty environment variable overrides the compiled-in list.
    if (const char* env = std::getenv("HANDSET_FONT_DIRS"); env != nullptr && *env != 0) {
        list = env;
    } else {
#ifdef HANDSET_FONT_DIRS
        list = HANDSET_FONT_DIRS;
#endif
    }
    std::vector<std::string> dirs;
    size_t start = 0;
    // Splits on colons and skips empty pieces. Tracing "/x:/y": end 2 gives "/x" and start 3; no
    // colon follows, so end 5 gives "/y"; start 6 then ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (end > start) {
            dirs.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return dirs;
}

std::string FindFile(const char* name) {
    for (const std::string& dir : FontDirectories()) {
        std::string path = dir + "/" + name;
        struct stat st {};
        // Only regular files count, and the first directory in the list wins.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            return path;
        }
    }
    return {};
}

std::shared_ptr<FontFace> OpenFace(const std::string& path) {
    static std::map<std::string, std::weak_ptr<FontFace>> open;
    // A cached face is reused while any instance still holds it; an expired entry falls through
    // and is overwritten below.
    if (auto it = open.find(path); it != open.end()) {
        if (auto face = it->second.lock()) {
            return face;
        }
    }
    if (Library() == nullptr) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), path.c_str(), 0, &face) != 0) {
        return nullptr;
    }
    auto shared = std::make_shared<FontFace>(face, path);
    open[path] = shared;
    return shared;
}

// The files that stand for the device's fonts: every face name is the system font (Tahoma-metric);
// DejaVu Sans is the fallback when those are missing and for characters they lack.
struct FaceChoice {
    std::shared_ptr<FontFace> face;
    std::shared_ptr<FontFace> fallback;
    bool syntheticBold = false;
};

FaceChoice ChooseFaces(bool bold, std::string* error) {
    FaceChoice choice;
    const char* primary[2] = {"tahoma.ttf", "DejaVuSans.ttf"};
    const char* primaryBold[2] = {"tahomabd.ttf", "DejaVuSans-Bold.ttf"};
    std::shared_ptr<FontFace> faces[2];
    // Index 0 is the tahoma family and index 1 DejaVu. Example: if the bold tahoma file is missing
    // but tahoma.ttf exists, the face is tahoma with synthetic bold, and a DejaVu bold file, if
    // found, becomes the fallback. The synthetic flag applies to the primary face only.
    for (int i = 0; i < 2; ++i) {
        std::string path = FindFile(bold ? primaryBold[i] : primary[i]);
        bool synthetic = false;
        if (path.empty() && bold) {
            path = FindFile(primary[i]);
            synthetic = !path.empty();
        }
        if (!path.empty()) {
            faces[i] = OpenFace(path);
        }
        if (faces[i] && !choice.face) {
            choice.syntheticBold = synthetic;
        }
        if (!choice.face && faces[i]) {
            choice.face = faces[i];
        } else if (choice.face && faces[i] && !choice.fallback) {
            choice.fallback = faces[i];
        }
    }
    // The error text is written only when neither family yields a face.
    if (!choice.face && error != nullptr) {
        std::string dirs;
        for (const std::string& dir : FontDirectories()) {
            dirs += (dirs.empty() ? "" : ":") + dir;
        }
        *error = "no font file (tahoma.ttf or DejaVuSans.ttf) in " + dirs +
                 "; install fonts-wine or fonts-dejavu-core, or set HANDSET_FONT_DIRS";
    }
    return choice;
}

long Round26(double pixels) {
    // Converts to 26.6 fixed point: 12 pixels becomes 768.
    return std::lround(pixels * 64.0);
}

}  // namespace

FontInstance::FontInstance(std::shared_ptr<FontFace> face, std::shared_ptr<FontFace> fallback,
                           const LOGFONTW& font, bool syntheticBold)
    : m_face(std::move(face)), m_fallback(std::move(fallback)), m_emboldenSynthetic(syntheticBold) {
    FT_Face f = m_face->Face();
    double upem = f->units_per_EM != 0 ? f->units_per_EM : 2048;
    double winAscent = f->ascender, winDescent = -f->descender;
    double avgWidth = 0;
    // The OS/2 Windows ascent and descent, when non-zero, set the cell height in place of the
    // face's own ascender and descender.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 != nullptr) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        avgWidth = os2->xAvgCharWidth;
    }
    double cellUnits = winAscent + winDescent > 0 ? winAscent + winDescent : upem;
    double em;
    int height;
    int ascent;
    // A positive lfHeight is the whole cell, and a negative one is the em. With upem 1000, win
    // ascent 900 and descent 300, height 24 gives em 20 and ascent 18. Height -20 gives em 20,
    // ascent 18, descent 6 and height 24. Height 0 uses an em of 12.
    if (font.lfHeight > 0) {
        height = font.lfHeight;
        em = height * upem / cellUnits;
        ascent = int(std::lround(winAscent * height / cellUnits));
    } else {
        em = font.lfHeight < 0 ? -double(font.lfHeight) : 12.0;
        ascent = int(std::lround(winAscent * em / upem));
        int descent = int(std::lround(winDescent * em / upem));
        height = ascent + descent;
    }
    if (em > 2000.0) {
        em = 2000.0;
    }
    double widthScale = 1.0;
    // Scales glyph widths so the average width matches lfWidth. With avgWidth 500, upem 1000 and
    // em 20 the natural average is 10, so lfWidth 15 gives a scale of 1.5.
    if (font.lfWidth > 0 && avgWidth > 0) {
        widthScale = font.lfWidth / (avgWidth * em / upem);
    }
    m_charHeight26 = Round26(em);
    m_charWidth26 = Round26(em * widthScale);
    m_antiAliased = font.lfQuality == ANTIALIASED_QUALITY || font.lfQuality == CLEARTYPE_QUALITY ||
                    font.lfQuality == CLEARTYPE_COMPAT_QUALITY;
    m_italic = font.lfItalic != 0;
    m_metrics.height = height;
    m_metrics.ascent = ascent;
    m_metrics.descent = height - ascent;
    // With the example above, a height of 24 and an em of 20 leave an internal leading of 4.
    m_metrics.internalLeading = std::max(0, height - int(std::lround(em)));
    m_metrics.externalLeading = 0;
    m_metrics.averageWidth =
        avgWidth > 0 ? int(std::lround(avgWidth * em * widthScale / upem)) : Advance(u'x');
    m_metrics.maxWidth = int(std::lround(double(f->max_advance_width) * em * widthScale / upem));
}

const Glyph& FontInstance::GlyphFor(char32_t ch) {
    // The returned reference stays valid after later insertions, because unordered_map does not
    // move its elements.
    std::lock_guard<std::recursive_mutex> lock(EngineMutex());
    auto it = m_glyphs.find(ch);
    if (it != m_glyphs.end()) {
        return it->second;
    }
    FontFace* face = m_face.get();
    // The fallback is used only when the primary face lacks the character and the fallback has it.
    // Otherwise the primary face renders glyph index 0.
    if (m_fallback && FT_Get_Char_Index(m_face->Face(), ch) == 0 &&
        FT_Get_Char_Index(m_fallback->Face(), ch) != 0) {
        face = m_fallback.get();
    }
    return m_glyphs.emplace(ch, Render(*face, ch)).first->second;
}

Glyph FontInstance::Render(FontFace& face, char32_t ch) {
    Glyph glyph;
    FT_Face f = face.Face();
    if (ch < 0x20) {  // control characters have no ink and no width
        return glyph;
    }
    // At 72 dpi, the 26.6 sizes equal pixels.
    if (FT_Set_Char_Size(f, m_charWidth26, m_charHeight26, 72, 72) != 0) {
        return glyph;
    }
    // The face may be shared by other instances, so the transform is set on every render. Italic
    // shears x by 0x3800 / 0x10000 = 0.21875 of y.
    FT_Matrix shear{0x10000, m_italic ? 0x3800 : 0, 0, 0x10000};
    FT_Set_Transform(f, &shear, nullptr);
    FT_Int32 flags = m_antiAliased ? FT_LOAD_DEFAULT : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    FT_UInt index = FT_Get_Char_Index(f, ch);
    // NO_BITMAP forces outlines, so the shear and emboldening apply.
    if (FT_Load_Glyph(f, index, flags | FT_LOAD_NO_BITMAP) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = f->glyph;
    if (m_emboldenSynthetic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The strength scales with size: an em of 20 pixels is 1280 in 26.6, which gives 53, about
        // 0.83 pixel.
        FT_Outline_Embolden(&slot->outline, m_charHeight26 / 24);
    }
    // Rounds the 26.6 advance to the nearest pixel: 832 + 32 = 864, shifted right by 6, is 13.
    glyph.advance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, m_antiAliased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
        return glyph;
    }
    const FT_Bitmap& bm = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = int(bm.width);
    glyph.height = int(bm.rows);
    glyph.coverage.assign(size_t(glyph.width) * glyph.height, 0);
    for (int y = 0; y < glyph.height; ++y) {
        const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            // Mono bitmaps pack 8 pixels per byte, high bit first; each bit becomes coverage 0 or
            // 255.
            uint8_t c =
                bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            glyph.coverage[size_t(y) * glyph.width + x] = c;
        }
    }
    return glyph;
}

int GdiFont::QuarterTurns() const {
    // The escapement is normalised to 0..3599 tenths of a degree and then rounded to the nearest
    // quarter. For example, 1350 gives 2, 3500 wraps to 0 and -900 gives 3.
    long tenths = m_font.lfEscapement % 3600;
    if (tenths < 0) {
        tenths += 3600;
    }
    return int(((tenths + 450) / 900) % 4);
}

std::shared_ptr<FontInstance> ResolveFont(const LOGFONTW& font, std::string* error) {
    std::lock_guard<std::recursive_mutex> lock(EngineMutex());
    // Weights from FW_SEMIBOLD up use the bold files.
    FaceChoice choice = ChooseFaces(font.lfWeight >= FW_SEMIBOLD, error);
    if (!choice.face) {
        return nullptr;
    }
    // Instances are shared between fonts that render alike.
    static std::map<std::string, std::weak_ptr<FontInstance>> instances;
    // The face name, weight (beyond the file chosen) and escapement are not in the key, so fonts
    // differing only in those share an instance.
    std::string key = choice.face->Path() + "|" + std::to_string(font.lfHeight) + "|" +
                      std::to_string(font.lfWidth) + "|" + std::to_string(font.lfItalic != 0) + "|" +
                      std::to_string(font.lfQuality) + "|" + std::to_string(choice.syntheticBold);
    if (auto it = instances.find(key); it != instances.end()) {
        if (auto instance = it->second.lock()) {
            return instance;
        }
    }
    auto instance = std::make_shared<FontInstance>(choice.face, choice.fallback, font, choice.syntheticBold);
    instances[key] = instance;
    return instance;
}

}  // namespace hs::gdi

namespace hs {

bool CheckFonts(std::string* error) {
    LOGFONTW font{};
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    // A 12-pixel regular-weight probe, which succeeds when either regular file is found and opens.
    return gdi::ResolveFont(font, error) != nullptr;
}

}  // namespace hs
