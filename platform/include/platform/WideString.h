// Wide (UTF-16) string and MS-style formatting functions.
//
// The functions take and return WCHAR (char16_t) strings, so they overload, and never clash with, the
// C library's wchar_t functions of the same names. Character classes and case mappings cover ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic; other characters have no case.
//
// Formatting follows the platform: in a wide format `%s` is a wide string, `%S` and `%hs` are 8-bit
// strings (Windows-1252), `%ls`/`%ws` wide; `%c` a wide character, `%C`/`%hc` an 8-bit one; sizes h, l,
// ll, I, I32, I64, z; flags -+ 0#; width and precision, also as `*`; `%n` is refused (the call fails).
// A null string prints "(null)". The sized forms (swprintf with a count, _snwprintf, _vsnwprintf,
// vswprintf with a count) never write past the count and always terminate when the count is at least 1;
// they return -1 when the text did not fit. The unsized forms (swprintf(buf, fmt, ...), vswprintf(buf,
// fmt, args)) cannot be bounded: the caller's buffer must hold the text. wsprintfW and wvsprintfW write
// at most 1024 characters with the terminator, as the platform's do.
#pragma once

#include <cstdarg>
// The C library's wide functions are declared first, so that the standard library's using-declarations
// of them never pick up the overloads below.
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <type_traits>

#include "platform/WinTypes.h"

// Code pages and conversion flags.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_DEFAULTCHAR 0x00000040

// Character types of iswctype. (A wint_t argument still reaches the C library's functions.)
#define _UPPER 0x0001
#define _LOWER 0x0002
#define _DIGIT 0x0004
#define _SPACE 0x0008
#define _PUNCT 0x0010
#define _CONTROL 0x0020
#define _BLANK 0x0040
#define _HEX 0x0080
#define _ALPHA (0x0100 | _UPPER | _LOWER)

// Length, copy and concatenation.
size_t wcslen(const WCHAR* s);
size_t wcsnlen(const WCHAR* s, size_t max);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count);  // pads with zeros, may leave dst unterminated
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count);  // appends at most count, always terminates
WCHAR* wcsdup(const WCHAR* s);                               // malloc'd copy, freed with free()
WCHAR* _wcsdup(const WCHAR* s);

// Comparison: ordinal by UTF-16 unit; the i-forms fold case first.
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count);
int wcsicmp(const WCHAR* a, const WCHAR* b);

// Search.
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* pattern);
WCHAR* wcsstr(WCHAR* s, const WCHAR* pattern);
const WCHAR* wcspbrk(const WCHAR* s, const WCHAR* set);
WCHAR* wcspbrk(WCHAR* s, const WCHAR* set);
size_t wcsspn(const WCHAR* s, const WCHAR* set);
size_t wcscspn(const WCHAR* s, const WCHAR* set);
// The platform's two-argument tokenizer keeps its place per thread; the three-argument one in *context.
WCHAR* wcstok(WCHAR* s, const WCHAR* delimiters);
WCHAR* wcstok(WCHAR* s, const WCHAR* delimiters, WCHAR** context);

// Case, in place; they return s.
WCHAR* _wcslwr(WCHAR* s);
WCHAR* _wcsupr(WCHAR* s);
WCHAR* wcslwr(WCHAR* s);
WCHAR* wcsupr(WCHAR* s);

// Numbers. _wtoi/_wtol: leading white space, a sign, decimal digits, the rest ignored; 0 without digits;
// out of range saturates. wcstol/wcstoul as the C library's, over UTF-16. LONG and ULONG are 32 bits,
// as on the device, and so are the ranges.
int _wtoi(const WCHAR* s);
LONG _wtol(const WCHAR* s);
LONGLONG _wtoi64(const WCHAR* s);
LONG wcstol(const WCHAR* s, WCHAR** end, int base);
ULONG wcstoul(const WCHAR* s, WCHAR** end, int base);
WCHAR* _itow(int value, WCHAR* buffer, int radix);
WCHAR* _ltow(LONG value, WCHAR* buffer, int radix);
WCHAR* _ultow(ULONG value, WCHAR* buffer, int radix);

// Characters.
WCHAR towlower(WCHAR c);
WCHAR towupper(WCHAR c);
int iswdigit(WCHAR c);
int iswxdigit(WCHAR c);
int iswspace(WCHAR c);
int iswalpha(WCHAR c);
int iswalnum(WCHAR c);
int iswupper(WCHAR c);
int iswlower(WCHAR c);
int iswpunct(WCHAR c);
int iswcntrl(WCHAR c);
int iswprint(WCHAR c);
int iswctype(WCHAR c, WORD type);

// Other integer arguments (int, WPARAM ...) reach the functions above instead of the C library's.
namespace hs::detail {
template <typename T>
concept OtherCharInteger = std::is_integral_v<T> && !std::is_same_v<T, WCHAR>;
}
template <hs::detail::OtherCharInteger T>
WCHAR towlower(T c) {
    return towlower(WCHAR(c));
}
template <hs::detail::OtherCharInteger T>
WCHAR towupper(T c) {
    return towupper(WCHAR(c));
}
#define HS_WIDE_CLASS(name)                   \
    template <hs::detail::OtherCharInteger T> \
    int name(T c) {                           \
        return name(WCHAR(c));                \
    }
HS_WIDE_CLASS(iswdigit)
HS_WIDE_CLASS(iswxdigit)
HS_WIDE_CLASS(iswspace)
HS_WIDE_CLASS(iswalpha)
HS_WIDE_CLASS(iswalnum)
HS_WIDE_CLASS(iswupper)
HS_WIDE_CLASS(iswlower)
HS_WIDE_CLASS(iswpunct)
HS_WIDE_CLASS(iswcntrl)
HS_WIDE_CLASS(iswprint)
#undef HS_WIDE_CLASS
template <hs::detail::OtherCharInteger T>
int iswctype(T c, WORD type) {
    return iswctype(WCHAR(c), type);
}

// The platform's string functions (a null string counts as empty where the platform allows it).
int lstrlenW(LPCWSTR s);
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int count);  // copies at most count - 1, always terminates
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
int lstrlenA(LPCSTR s);
// A pointer whose high word is zero is one character, converted and returned as such.
LPWSTR CharLowerW(LPWSTR s);
LPWSTR CharUpperW(LPWSTR s);
LPWSTR CharNextW(LPCWSTR s);

// Formatting (see the top of this file).
int swprintf(WCHAR* buffer, const WCHAR* format, ...);
int swprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
int vswprintf(WCHAR* buffer, const WCHAR* format, va_list args);
int vswprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args);
int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args);
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
// The length the formatting would have, without the terminator; -1 for a bad format.
int _vscwprintf(const WCHAR* format, va_list args);
int _scwprintf(const WCHAR* format, ...);

// 8-bit <-> UTF-16 conversion. CP_ACP (and CP_OEMCP) is Windows-1252; CP_UTF8 is UTF-8. A length of -1
// means "up to and including the terminator"; a destination size of 0 asks for the size needed.
// Failures return 0 with ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS or
// ERROR_NO_UNICODE_TRANSLATION (MB_ERR_INVALID_CHARS) as last error.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);
