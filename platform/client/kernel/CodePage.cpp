/*
 * Converts text between UTF-16 and the 8-bit encodings Windows-1252 and UTF-8, and builds
 * MultiByteToWideChar and WideCharToMultiByte on those helpers. CP_ACP, CP_OEMCP and 1252 are all
 * treated as Windows-1252. Both API functions check their arguments and convert the whole input
 * first. They then either return the needed length when the destination count is 0, or copy the
 * result when it fits.
 */
#include "kernel/CodePage.h"

#include <cstring>

#include "platform/WideString.h"
#include "platform/WinBase.h"

namespace hs {

namespace {

// 0x80 to 0x9F; the five unassigned bytes keep their own code points, as the platform maps them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t Cp1252ToChar(uint8_t byte) {
    // Only bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of the
    // same value.
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte);
}

int CharToCp1252(char16_t c) {
    // Characters below 0x80 and from 0xA0 to 0xFF are their own byte. The rest are searched for in
    // the 32-entry table, and a hit gives 0x80 plus its index.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == c) {
            return 0x80 + i;
        }
    }
    return -1;
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
    std::u16string out;
    // Each byte makes exactly one UTF-16 unit, so this reserve is exact.
    out.reserve(bytes.size());
    for (char b : bytes) {
        out.push_back(Cp1252ToChar(uint8_t(b)));
    }
    return out;
}

std::u16string DecodeUtf8(std::string_view bytes, bool* invalid) {
    std::u16string out;
    // The output never has more code units than the input has bytes, so this reserve is enough.
    out.reserve(bytes.size());
    size_t i = 0;
    auto bad = [&] {
        // *invalid is only ever set to true, never cleared, so the caller starts it false.
        out.push_back(0xFFFD);
        if (invalid) {
            *invalid = true;
        }
    };
    while (i < bytes.size()) {
        uint8_t b = uint8_t(bytes[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t cp = 0;
        uint32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            // Stray continuation bytes (0x80 to 0xBF) and bytes 0xF8 and up start no sequence, and
            // each yields one U+FFFD.
            bad();
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        // Stops at the first byte that is not a continuation byte, leaving j there for
        // resynchronising.
        while (got < extra && j < bytes.size() && (uint8_t(bytes[j]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (uint8_t(bytes[j]) & 0x3F);
            ++j;
            ++got;
        }
        // Rejects truncated sequences, overlong forms (C0 80 decodes to 0, below min 0x80), values
        // past U+10FFFF, and encoded surrogates.
        if (got < extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            bad();
            // A truncated sequence resumes at the byte that broke it, so E2 82 41 gives U+FFFD
            // then 'A'. A complete but rejected sequence skips all of its bytes.
            i = got < extra ? j : i + 1 + size_t(extra);
            continue;
        }
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives
            // 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i = j;
    }
    return out;
}

std::string EncodeUtf8(std::u16string_view text, bool* invalid) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // Only a high surrogate directly followed by a low one combines; a low surrogate, or a
        // high one left alone, falls to the next branch.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // U+FFFD then encodes below as three bytes.
            cp = 0xFFFD;
            if (invalid) {
                *invalid = true;
            }
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            // Two-byte form: U+00E9 gives 0xC3 0xA9.
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace hs

namespace {

// All three are handled as Windows-1252; any other code page except CP_UTF8 is rejected by the
// callers.
bool IsAnsiCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == 1252;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars) {
    if (!src || srcBytes == 0 || srcBytes < -1 || dstChars < 0 || (dstChars > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!IsAnsiCodePage(codePage) && codePage != CP_UTF8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Flags are checked only for UTF-8; for Windows-1252 they are ignored.
    if (codePage == CP_UTF8 && (flags & ~DWORD(MB_ERR_INVALID_CHARS)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // With -1 the terminating NUL is counted and converted, so the result includes it: the bytes
    // 68 C3 A9 with -1 give 3 units (h, U+00E9, NUL).
    size_t length = srcBytes == -1 ? strlen(src) + 1 : size_t(srcBytes);
    std::string_view bytes(src, length);
    std::u16string text;
    if (codePage == CP_UTF8) {
        bool invalid = false;
        text = hs::DecodeUtf8(bytes, &invalid);
        // Without MB_ERR_INVALID_CHARS, bad sequences stay as U+FFFD and the conversion succeeds.
        if (invalid && (flags & MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        text = hs::Cp1252ToUtf16(bytes);
    }
    // A count of 0 asks only for the needed size, and nothing is written.
    if (dstChars == 0) {
        return int(text.size());
    }
    // The whole result is built before this check, so a short buffer gets nothing and the call
    // fails rather than truncating.
    if (text.size() > size_t(dstChars)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(dst, text.data(), text.size() * sizeof(WCHAR));
    return int(text.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    if (!src || srcChars == 0 || srcChars < -1 || dstBytes < 0 || (dstBytes > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!IsAnsiCodePage(codePage) && codePage != CP_UTF8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // UTF-8 accepts no default character and no flags, while the Windows-1252 branch ignores
    // flags.
    if (codePage == CP_UTF8 && (defaultChar || usedDefaultChar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (codePage == CP_UTF8 && flags != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t length = srcChars == -1 ? wcslen(src) + 1 : size_t(srcChars);
    std::u16string_view text(src, length);
    std::string bytes;
    bool usedDefault = false;
    if (codePage == CP_UTF8) {
        // Unpaired surrogates become U+FFFD here without an error, since no invalid flag is
        // passed.
        bytes = hs::EncodeUtf8(text);
    } else {
        // Each character CharToCp1252 cannot map becomes exactly one fallback byte, so this
        // branch's output is as long as its input.
        char fallback = defaultChar ? defaultChar[0] : '?';
        bytes.reserve(length);
        for (char16_t c : text) {
            int b = hs::CharToCp1252(c);
            if (b < 0) {
                usedDefault = true;
                bytes.push_back(fallback);
            } else {
                bytes.push_back(char(b));
            }
        }
    }
    // Reported even when only the size is asked for.
    if (usedDefaultChar) {
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    if (dstBytes == 0) {
        return int(bytes.size());
    }
    if (bytes.size() > size_t(dstBytes)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(dst, bytes.data(), bytes.size());
    return int(bytes.size());
}
