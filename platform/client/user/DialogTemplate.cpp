#include <cstring>

#include "user/DialogManager.h"

namespace hs::user {

namespace {

// Reads the variable fields of a template; a size of 0 means the caller knows no bound.
class TemplateReader {
  public:
    TemplateReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Word(WORD* out) {
        if (m_size && m_pos + 2 > m_size)
            return false;
        std::memcpy(out, m_data + m_pos, 2);
        m_pos += 2;
        return true;
    }
    // A 0x0000 (none), 0xFFFF + ordinal, or a zero-terminated UTF-16 string.
    bool StringOrOrdinal(std::u16string* out) {
        WORD first;
        if (!Word(&first))
            return false;
        if (first == 0)
            return true;
        if (first == 0xFFFF) {
            WORD ordinal;
            if (!Word(&ordinal))
                return false;
            *out = u"#" + Number(ordinal);
            return true;
        }
        out->push_back(char16_t(first));
        return String(out);
    }
    // The rest of a zero-terminated string.
    bool String(std::u16string* out) {
        for (;;) {
            WORD c;
            if (!Word(&c))
                return false;
            if (c == 0)
                return true;
            if (!m_size && out->size() >= kUnboundedLimit)
                return false;
            out->push_back(char16_t(c));
        }
    }

  private:
    static constexpr size_t kUnboundedLimit = 1024;
    static std::u16string Number(WORD n) {
        std::u16string s;
        do {
            s.insert(s.begin(), char16_t(u'0' + n % 10));
            n /= 10;
        } while (n);
        return s;
    }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = sizeof(DLGTEMPLATE);
};

}  // namespace

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out) {
    if (!data || (size && size < sizeof(DLGTEMPLATE)))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    DLGTEMPLATE header;
    std::memcpy(&header, bytes, sizeof header);
    // The extended layout starts with version 1 and signature 0xFFFF; it is not used on this platform.
    if ((header.style & 0xFFFF0000u) == 0xFFFF0000u && (header.style & 0xFFFF) == 1)
        return false;
    *out = DialogTemplate{};
    out->style = header.style;
    out->exStyle = header.dwExtendedStyle;
    out->controlCount = header.cdit;
    out->x = header.x;
    out->y = header.y;
    out->cx = header.cx;
    out->cy = header.cy;
    TemplateReader r(bytes, size);
    std::u16string menu;
    if (!r.StringOrOrdinal(&menu) || !r.StringOrOrdinal(&out->className) || !r.String(&out->title))
        return false;
    if (out->style & DS_SETFONT) {
        if (!r.Word(&out->pointSize) || !r.String(&out->faceName))
            return false;
    }
    return true;
}

}  // namespace hs::user
