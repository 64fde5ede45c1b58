// The suite's string helper: copy, compare, search, trim, cut, format, convert and load UTF-16 text.
// Every operation that writes into a caller's buffer is told the buffer's size in characters (bytes for
// 8-bit text); a result that does not fit is cut to the buffer and always terminated. The array overloads
// take the size from the array itself.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include <cstdarg>

// Holds nothing but a module handle; every method works on its arguments, so the one shared object
// from Instance serves all callers.
class CVekString {
  public:
    CVekString();
    virtual ~CVekString();

    // Created on first call and null if that allocation fails; DeleteInstance destroys it.
    static CVekString* Instance();
    static void DeleteInstance();
    // A null handle is refused with E_INVALIDARG and the old handle is kept.
    HRESULT SetInstanceHandle(HINSTANCE instance);

    // Wide strings.
    int GetLength(LPCWSTR s) const;
    BOOL IsEmpty(LPCWSTR s) const;
    HRESULT Copy(LPWSTR dst, int dstChars, LPCWSTR src) const;
    HRESULT Empty(LPWSTR s) const;
    // Returns 1 once the arguments are valid, even when nothing fit; 0 only for null pointers or a
    // size below 1.
    BOOL Append(LPWSTR dst, int dstChars, LPCWSTR src) const;
    BOOL AppendChar(LPWSTR dst, int dstChars, WCHAR ch) const;
    LPWSTR Duplicate(LPCWSTR s) const;
    // Frees a string from Duplicate or DuplicateMid and sets the caller's pointer to null.
    BOOL Free(LPWSTR* s) const;
    // Both comparisons return negative, zero or positive like wcscmp, and -1 when either side is
    // null.
    int Compare(LPCWSTR a, LPCWSTR b) const;
    int CompareNoCase(LPCWSTR a, LPCWSTR b) const;
    int FindFrom(LPCWSTR s, LPCWSTR pattern, int start) const;
    int Find(LPCWSTR s, LPCWSTR pattern) const;
    // start and count must lie inside src; Left and Right clamp count and then call it.
    HRESULT Mid(LPWSTR dst, int dstChars, LPCWSTR src, int start, int count) const;
    BOOL Left(LPWSTR dst, int dstChars, LPCWSTR src, int count) const;
    BOOL Right(LPWSTR dst, int dstChars, LPCWSTR src, int count) const;
    LPWSTR DuplicateMid(LPCWSTR src, int start, int count) const;
    HRESULT Insert(LPWSTR dst, int dstChars, LPCWSTR text, int position) const;
    // Removes count characters from index in place; out-of-range parts are clamped or ignored.
    void Delete(int index, int count, LPWSTR s) const;
    HRESULT TrimLeft(LPWSTR s) const;
    HRESULT TrimRight(LPWSTR s) const;
    void Trim(LPWSTR s) const;
    HRESULT MakeUpper(LPWSTR s) const;
    HRESULT Format(LPWSTR dst, int dstChars, LPCWSTR format, ...) const;
    HRESULT FormatV(LPWSTR dst, int dstChars, LPCWSTR format, va_list args) const;
    int FormatInt(LPWSTR dst, int dstChars, int n) const;
    WCHAR FirstChar(LPCWSTR s) const;
    // Returns -1 for null, clamps values outside int, and gives 0 when no digits lead.
    int ToInt(LPCWSTR s) const;
    // Works like wcstok: pass the string first, then null to get further tokens; the string is
    // changed in place.
    LPWSTR Tokenize(LPWSTR s, LPCWSTR delimiters) const;
    int LoadString(LPWSTR buffer, UINT id, int maxChars, HINSTANCE instance) const;

    // 8-bit strings.
    int GetLengthA(LPCSTR s) const;
    HRESULT EmptyA(LPSTR s) const;
    HRESULT CopyA(LPSTR dst, int dstBytes, LPCSTR src) const;
    LPSTR DuplicateA(LPCSTR s) const;
    int FindFromA(LPCSTR s, LPCSTR pattern, int start) const;
    int FindA(LPCSTR s, LPCSTR pattern) const;
    LPSTR TokenizeA(LPSTR s, LPCSTR delimiters) const;
    HRESULT ToAnsi(LPSTR dst, int dstBytes, LPCWSTR src) const;
    HRESULT ToWide(LPWSTR dst, int dstChars, LPCSTR src) const;
    // Converts both strings to the ANSI code page and searches there, so the index is a byte
    // offset.
    int FindAsAnsi(LPCWSTR s, LPCWSTR pattern) const;

    static bool IsSpace(WCHAR ch);
    // The folding of every comparison without regard to case: ASCII and Latin-1 capitals to small.
    static WCHAR FoldCase(WCHAR ch);

    // Each array overload passes N, the array's element count, as the size, so the size cannot
    // disagree with the array.
    template <size_t N>
    HRESULT Copy(WCHAR (&dst)[N], LPCWSTR src) const {
        return Copy(dst, static_cast<int>(N), src);
    }
    template <size_t N>
    BOOL Append(WCHAR (&dst)[N], LPCWSTR src) const {
        return Append(dst, static_cast<int>(N), src);
    }
    template <size_t N>
    BOOL AppendChar(WCHAR (&dst)[N], WCHAR ch) const {
        return AppendChar(dst, static_cast<int>(N), ch);
    }
    template <size_t N>
    HRESULT Mid(WCHAR (&dst)[N], LPCWSTR src, int start, int count) const {
        return Mid(dst, static_cast<int>(N), src, start, count);
    }
    template <size_t N>
    BOOL Left(WCHAR (&dst)[N], LPCWSTR src, int count) const {
        return Left(dst, static_cast<int>(N), src, count);
    }
    template <size_t N>
    BOOL Right(WCHAR (&dst)[N], LPCWSTR src, int count) const {
        return Right(dst, static_cast<int>(N), src, count);
    }
    template <size_t N>
    HRESULT Insert(WCHAR (&dst)[N], LPCWSTR text, int position) const {
        return Insert(dst, static_cast<int>(N), text, position);
    }
    // Forwards the pack through the C variadic Format, so each argument must be a type
    // printf-style formatting accepts.
    template <size_t N, typename... Args>
    HRESULT Format(WCHAR (&dst)[N], LPCWSTR format, Args... args) const {
        return Format(dst, static_cast<int>(N), format, args...);
    }
    template <size_t N>
    int FormatInt(WCHAR (&dst)[N], int n) const {
        return FormatInt(dst, static_cast<int>(N), n);
    }
    template <size_t N>
    HRESULT CopyA(CHAR (&dst)[N], LPCSTR src) const {
        return CopyA(dst, static_cast<int>(N), src);
    }
    template <size_t N>
    HRESULT ToAnsi(CHAR (&dst)[N], LPCWSTR src) const {
        return ToAnsi(dst, static_cast<int>(N), src);
    }
    template <size_t N>
    HRESULT ToWide(WCHAR (&dst)[N], LPCSTR src) const {
        return ToWide(dst, static_cast<int>(N), src);
    }

  private:
    // Set by SetInstanceHandle; LoadString takes its handle from its own argument.
    HINSTANCE m_instance;
};
