// Helpers of the dialling-code table's tests: texts as UTF-8 for readable comparisons.
#pragma once

#include <platform/WinTypes.h>

#include <string>

namespace location_test {

// UTF-8 of a UTF-16 text; "(null)" for a missing one, so that missing and empty differ.
inline std::string U8(LPCWSTR s) {
    if (s == nullptr) {
        return "(null)";
    }
    std::string out;
    for (; *s != 0; ++s) {
        unsigned c = *s;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline SYSTEMTIME Utc(WORD hour, WORD minute) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 15;
    t.wDayOfWeek = 2;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = 7;
    return t;
}

}  // namespace location_test
