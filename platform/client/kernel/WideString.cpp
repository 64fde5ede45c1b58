// The wide string functions: length, copy, compare, search, tokens, case and numbers.
#include "platform/WideString.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Walks to the terminating zero and returns the distance, so the count leaves out the terminator.
// s must not be null.
size_t wcslen(const WCHAR* s) {
    const WCHAR* p = s;
    while (*p) {
        ++p;
    }
    return size_t(p - s);
}

// Stops at the first zero or after max units, whichever comes first, so s need not be terminated
// within max units.
size_t wcsnlen(const WCHAR* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n]) {
        ++n;
    }
    return n;
}

// The loop tests each unit after assigning it, so the terminator is copied too. dst must hold
// wcslen(src)+1 units.
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
    WCHAR* d = dst;
    while ((*d++ = *src++) != 0) {
    }
    return dst;
}

// Writes exactly count units: the source up to its terminator, then zeros for the rest. When src
// has count or more units, dst gets no terminator.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count) {
    size_t i = 0;
    for (; i < count && src[i]; ++i) {
        dst[i] = src[i];
    }
    for (; i < count; ++i) {
        dst[i] = 0;
    }
    return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
    wcscpy(dst + wcslen(dst), src);
    return dst;
}

// Appends at most count units and always writes a terminator after them, so dst needs room for
// wcslen(dst)+count+1 units.
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count) {
    WCHAR* d = dst + wcslen(dst);
    size_t i = 0;
    for (; i < count && src[i]; ++i) {
        d[i] = src[i];
    }
    d[i] = 0;
    return dst;
}

// The buffer comes from malloc, so the copy is released with free. Returns null when the
// allocation fails.
WCHAR* wcsdup(const WCHAR* s) {
    size_t bytes = (wcslen(s) + 1) * sizeof(WCHAR);
    auto* copy = static_cast<WCHAR*>(malloc(bytes));
    if (copy) {
        memcpy(copy, s, bytes);
    }
    return copy;
}

WCHAR* _wcsdup(const WCHAR* s) {
    return wcsdup(s);
}

// Stops at the first difference or at a's terminator. A terminator in b would differ from a's
// non-zero unit, so either end is caught. The sign comes from subtracting the two units as ints.
int wcscmp(const WCHAR* a, const WCHAR* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return int(*a) - int(*b);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i] || !a[i]) {
            return int(a[i]) - int(b[i]);
        }
    }
    return 0;
}

// Each unit is lowered before it is compared, so "ABC" against "abd" returns 'c' minus 'd', which
// is -1. Two terminators that match before count end the loop with 0.
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        int ca = towlower(a[i]);
        int cb = towlower(b[i]);
        if (ca != cb || !ca) {
            return ca - cb;
        }
    }
    return 0;
}

// SIZE_MAX as the count makes the comparison run until a difference or a terminator.
int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    return _wcsnicmp(a, b, SIZE_MAX);
}

int wcsicmp(const WCHAR* a, const WCHAR* b) {
    return _wcsicmp(a, b);
}

// The match test comes before the end test, so searching for 0 returns the terminator's address
// rather than null.
const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
    for (;; ++s) {
        if (*s == c) {
            return s;
        }
        if (!*s) {
            return nullptr;
        }
    }
}

WCHAR* wcschr(WCHAR* s, WCHAR c) {
    return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c));
}

// Keeps the last match while walking to the end. As in wcschr, a c of 0 finds the terminator.
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
    const WCHAR* found = nullptr;
    for (;; ++s) {
        if (*s == c) {
            found = s;
        }
        if (!*s) {
            return found;
        }
    }
}

WCHAR* wcsrchr(WCHAR* s, WCHAR c) {
    return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), c));
}

// An empty pattern matches at the start of s. The first-unit test skips the full compare at most
// positions. wcsncmp also stops at the terminator of s, so a tail shorter than the pattern never
// matches.
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* pattern) {
    size_t n = wcslen(pattern);
    if (n == 0) {
        return s;
    }
    for (; *s; ++s) {
        if (*s == *pattern && wcsncmp(s, pattern, n) == 0) {
            return s;
        }
    }
    return nullptr;
}

WCHAR* wcsstr(WCHAR* s, const WCHAR* pattern) {
    return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(s), pattern));
}

// The terminator of s is never looked up in set, because wcschr would match set's own terminator
// and report a hit.
const WCHAR* wcspbrk(const WCHAR* s, const WCHAR* set) {
    for (; *s; ++s) {
        if (wcschr(set, *s)) {
            return s;
        }
    }
    return nullptr;
}

WCHAR* wcspbrk(WCHAR* s, const WCHAR* set) {
    return const_cast<WCHAR*>(wcspbrk(static_cast<const WCHAR*>(s), set));
}

// The s[n] test comes first because wcschr(set, 0) finds set's terminator and would count the end
// of s as a member.
size_t wcsspn(const WCHAR* s, const WCHAR* set) {
    size_t n = 0;
    while (s[n] && wcschr(set, s[n])) {
        ++n;
    }
    return n;
}

size_t wcscspn(const WCHAR* s, const WCHAR* set) {
    size_t n = 0;
    while (s[n] && !wcschr(set, s[n])) {
        ++n;
    }
    return n;
}

// A null s resumes from *context. Leading delimiters are skipped. The delimiter that ends the
// token is overwritten with 0 and context moves past it. A token that ends at the terminator
// leaves context on the terminator, so the next call returns null. Example: "a,,b" with "," gives
// "a", then "b", then null.
WCHAR* wcstok(WCHAR* s, const WCHAR* delimiters, WCHAR** context) {
    if (!s) {
        s = *context;
    }
    if (!s) {
        return nullptr;
    }
    s += wcsspn(s, delimiters);
    if (!*s) {
        *context = s;
        return nullptr;
    }
    WCHAR* end = s + wcscspn(s, delimiters);
    if (*end) {
        *end = 0;
        *context = end + 1;
    } else {
        *context = end;
    }
    return s;
}

// The saved position is per thread, so tokenizing in one thread does not move another thread's
// position. Each thread can still run only one such sequence at a time.
WCHAR* wcstok(WCHAR* s, const WCHAR* delimiters) {
    static thread_local WCHAR* context = nullptr;
    return wcstok(s, delimiters, &context);
}

WCHAR* _wcslwr(WCHAR* s) {
    for (WCHAR* p = s; *p; ++p) {
        *p = towlower(*p);
    }
    return s;
}

WCHAR* _wcsupr(WCHAR* s) {
    for (WCHAR* p = s; *p; ++p) {
        *p = towupper(*p);
    }
    return s;
}

WCHAR* wcslwr(WCHAR* s) {
    return _wcslwr(s);
}

WCHAR* wcsupr(WCHAR* s) {
    return _wcsupr(s);
}

namespace {

// Letters of either case give 10 to 35. Any other unit, the terminator included, gives 99, which
// is at least every accepted base and so ends a digit run.
int DigitValue(WCHAR c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 99;
}

// Reads [space][sign][digits] in the base; magnitude saturates at limit. Sets *end past the digits,
// or to the start when there were none.
uint64_t ReadMagnitude(const WCHAR* s, int base, uint64_t limit, bool* negative, bool* overflow,
                       const WCHAR** end) {
    const WCHAR* p = s;
    while (iswspace(*p)) {
        ++p;
    }
    *negative = false;
    *overflow = false;
    if (*p == '+' || *p == '-') {
        *negative = *p == '-';
        ++p;
    }
    // "0x" is taken as a prefix only when a hex digit follows. So "0xz" in base 0 falls to octal,
    // reads just the "0" and ends before the x.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // In base 0 a leading zero selects octal and anything else decimal.
        base = p[0] == '0' ? 8 : 10;
    }
    const WCHAR* digits = p;
    uint64_t value = 0;
    for (; DigitValue(*p) < base; ++p) {
        uint64_t digit = unsigned(DigitValue(*p));
        if (!*overflow) {
            // Tests whether value*base+digit exceeds limit without overflowing 64 bits. With limit
            // 2147483648, base 10 and value 214748364, digit 8 gives 2147483640/10 = 214748364, so
            // the value reaches the limit exactly. Digit 9 gives 214748363 and sets overflow.
            // Later digits are still consumed, so *end lands past the whole run.
            if (value > (limit - digit) / unsigned(base)) {
                *overflow = true;
            } else {
                value = value * unsigned(base) + digit;
            }
        }
    }
    *end = p == digits ? s : p;
    // On overflow the limit itself is returned, which callers then treat as out of range.
    return *overflow ? limit : value;
}

// Only base 0 and bases 2 to 36 are read. Any other base returns 0 with *end at s. The limit is
// max+1 so that min, whose magnitude is one more than max, can still be read exactly.
LONGLONG ReadSigned(const WCHAR* s, int base, LONGLONG min, LONGLONG max, WCHAR** end) {
    if (base < 0 || base == 1 || base > 36) {
        if (end) {
            *end = const_cast<WCHAR*>(s);
        }
        return 0;
    }
    bool negative = false;
    bool overflow = false;
    const WCHAR* stop = s;
    uint64_t limit = uint64_t(max) + 1;
    uint64_t magnitude = ReadMagnitude(s, base, limit, &negative, &overflow, &stop);
    if (end) {
        *end = const_cast<WCHAR*>(stop);
    }
    if (negative) {
        // A negative magnitude of max+1 or more gives min, and any smaller one negates without
        // overflow. A positive magnitude above max clamps to max.
        return magnitude >= uint64_t(max) + 1 ? min : -LONGLONG(magnitude);
    }
    return magnitude > uint64_t(max) ? max : LONGLONG(magnitude);
}

// Digits come out least significant first into a local array and are copied out in reverse. 70
// units covers 64 binary digits. An unsupported radix yields an empty string. The caller's buffer
// must hold the digits, an optional sign and the terminator.
WCHAR* FormatUnsigned(uint64_t value, bool negative, WCHAR* buffer, int radix) {
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return buffer;
    }
    WCHAR digits[70];
    int n = 0;
    do {
        int d = int(value % unsigned(radix));
        digits[n++] = WCHAR(d < 10 ? '0' + d : 'a' + d - 10);
        value /= unsigned(radix);
    } while (value);
    WCHAR* p = buffer;
    if (negative) {
        *p++ = '-';
    }
    while (n) {
        *p++ = digits[--n];
    }
    *p = 0;
    return buffer;
}

}  // namespace

LONG _wtol(const WCHAR* s) {
    return LONG(ReadSigned(s, 10, INT32_MIN, INT32_MAX, nullptr));
}

int _wtoi(const WCHAR* s) {
    return int(_wtol(s));
}

LONGLONG _wtoi64(const WCHAR* s) {
    return ReadSigned(s, 10, INT64_MIN, INT64_MAX, nullptr);
}

LONG wcstol(const WCHAR* s, WCHAR** end, int base) {
    return LONG(ReadSigned(s, base, INT32_MIN, INT32_MAX, end));
}

// The magnitude is read against UINT32_MAX, and any overflow gives UINT32_MAX whatever the sign. A
// negative value wraps modulo 2^32, so "-1" gives 4294967295.
ULONG wcstoul(const WCHAR* s, WCHAR** end, int base) {
    if (base < 0 || base == 1 || base > 36) {
        if (end) {
            *end = const_cast<WCHAR*>(s);
        }
        return 0;
    }
    bool negative = false;
    bool overflow = false;
    const WCHAR* stop = s;
    uint64_t magnitude = ReadMagnitude(s, base, UINT32_MAX, &negative, &overflow, &stop);
    if (end) {
        *end = const_cast<WCHAR*>(stop);
    }
    if (overflow) {
        return UINT32_MAX;
    }
    return negative ? ULONG(0u - uint32_t(magnitude)) : ULONG(magnitude);
}

WCHAR* _itow(int value, WCHAR* buffer, int radix) {
    return _ltow(value, buffer, radix);
}

// Only radix 10 prints a minus sign. In any other radix a negative value is formatted as its
// 32-bit two's-complement pattern, so -1 in radix 16 gives "ffffffff".
WCHAR* _ltow(LONG value, WCHAR* buffer, int radix) {
    if (radix == 10 && value < 0) {
        return FormatUnsigned(uint64_t(-int64_t(value)), true, buffer, radix);
    }
    return FormatUnsigned(uint32_t(value), false, buffer, radix);
}

WCHAR* _ultow(ULONG value, WCHAR* buffer, int radix) {
    return FormatUnsigned(value, false, buffer, radix);
}

int lstrlenW(LPCWSTR s) {
    return s ? int(wcslen(s)) : 0;
}

int lstrlenA(LPCSTR s) {
    return s ? int(strlen(s)) : 0;
}

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
    if (!dst || !src) {
        return nullptr;
    }
    return wcscpy(dst, src);
}

// count is the size of dst including the terminator: at most count-1 units are copied, and a
// terminator always follows them. A count of 0 returns dst untouched. A negative count or a null
// pointer returns null.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int count) {
    if (!dst || !src || count <= 0) {
        return count == 0 ? dst : nullptr;
    }
    int i = 0;
    for (; i < count - 1 && src[i]; ++i) {
        dst[i] = src[i];
    }
    dst[i] = 0;
    return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
    if (!dst || !src) {
        return nullptr;
    }
    return wcscat(dst, src);
}

// A null pointer sorts before any string, and two nulls are equal. The result is reduced to -1, 0
// or 1.
int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    if (!a || !b) {
        return a == b ? 0 : (a ? 1 : -1);
    }
    int r = wcscmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    if (!a || !b) {
        return a == b ? 0 : (a ? 1 : -1);
    }
    int r = _wcsicmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// A value that passes IS_INTRESOURCE carries a single character in its low word instead of a
// pointer. The converted character is returned in the same form.
LPWSTR CharLowerW(LPWSTR s) {
    if (IS_INTRESOURCE(s)) {
        return reinterpret_cast<LPWSTR>(uintptr_t(towlower(WCHAR(uintptr_t(s)))));
    }
    return _wcslwr(s);
}

LPWSTR CharUpperW(LPWSTR s) {
    if (IS_INTRESOURCE(s)) {
        return reinterpret_cast<LPWSTR>(uintptr_t(towupper(WCHAR(uintptr_t(s)))));
    }
    return _wcsupr(s);
}

// Stays on the terminator once it is reached, so repeated calls never walk past the end.
LPWSTR CharNextW(LPCWSTR s) {
    return const_cast<LPWSTR>(*s ? s + 1 : s);
}
