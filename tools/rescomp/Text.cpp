/*
 * Converts manifest text into values: hex digits, signed decimal or 0x-prefixed numbers, and UTF-8
 * to and from code units. DecodeUtf8 turns UTF-8 into UTF-16 and writes code points from 0x10000
 * up as surrogate pairs. AppendUtf8 writes a code point as UTF-8 bytes. The functions share no
 * state and can be called in any order.
 */
#include "Text.h"

namespace rescomp {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool ParseNumber(const std::string& text, int64_t* value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Rejects a sign or prefix with no digits after it, such as "-" or "0x".
    if (i >= text.size()) {
        return false;
    }
    int64_t result = 0;
    for (; i < text.size(); ++i) {
        int d = HexDigit(text[i]);
        // Rejects hex letters in decimal text, so "1A" fails even though HexDigit accepts 'A'.
        if (d < 0 || d >= base) {
            return false;
        }
        result = result * base + d;
        // Checked after every digit, so result exceeds 2^40 by at most one factor of the base and
        // never overflows int64.
        if (result > (int64_t(1) << 40)) {
            return false;
        }
    }
    *value = negative ? -result : result;
    return true;
}

void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

bool DecodeUtf8(const std::string& text, std::u16string* out) {
    // On a false return, out keeps the units decoded before the fault.
    out->clear();
    for (size_t i = 0; i < text.size();) {
        uint8_t b = uint8_t(text[i]);
        unsigned cp = 0;
        int extra = 0;
        unsigned min = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        // The continuation bytes must lie inside the text; a three-byte lead at size-2 gives i+2
        // == size and is rejected.
        if (extra > 0 && i + size_t(extra) >= text.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            uint8_t c = uint8_t(text[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // min rejects overlong forms; C0 80 decodes to 0, which is below 0x80.
        if (extra > 0 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            return false;
        }
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600, then high 0xD800+0x3D = 0xD83D and low 0xDC00+0x200 =
            // 0xDE00.
            cp -= 0x10000;
            out->push_back(char16_t(0xD800 + (cp >> 10)));
            out->push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out->push_back(char16_t(cp));
        }
        i += size_t(extra) + 1;
    }
    return true;
}

}  // namespace rescomp
