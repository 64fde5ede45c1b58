/*
 * Implements wide and 8-bit string helpers that work on caller-owned, zero-terminated buffers,
 * most of them argument checks around a few private helpers: CopyCut does every bounded wide copy,
 * StartsWith drives the wide search, and AllocWide makes zeroed heap copies. One shared object is
 * made on demand by Instance and held in g_instance until DeleteInstance. The heap results of
 * Duplicate, DuplicateMid and DuplicateA come from calloc and are released with free, as Free
 * does. Tokenize and TokenizeA each keep their resume position per thread between calls.
 */
#include "common/data/VekString.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The object handed out by Instance; null before the first call and after DeleteInstance.
CVekString* g_instance = nullptr;

// Zeroed room for chars characters plus the terminator, so a copy of chars characters is already
// terminated.
LPWSTR AllocWide(int chars) {
    return static_cast<LPWSTR>(calloc(static_cast<size_t>(chars) + 1, sizeof(WCHAR)));
}

// Copies at most count characters of src into dst, cut to the buffer and terminated.
void CopyCut(LPWSTR dst, int dstChars, LPCWSTR src, int count) {
    // n is the smaller of the request and the room left after the terminator; e.g. dstChars 4 and
    // count 10 copy 3 characters and put the terminator at index 3. memmove lets src overlap dst.
    int n = count < dstChars - 1 ? count : dstChars - 1;
    if (n > 0) {
        memmove(dst, src, static_cast<size_t>(n) * sizeof(WCHAR));
    }
    // A negative count writes just the terminator at index 0.
    dst[n < 0 ? 0 : n] = 0;
}

// True when s begins with pattern, and for an empty pattern; a shorter s fails at its own
// terminator, which never equals a pattern character, so reading stops there.
bool StartsWith(LPCWSTR s, LPCWSTR pattern) {
    while (*pattern != 0) {
        if (*s++ != *pattern++) {
            return false;
        }
    }
    return true;
}

}  // namespace

CVekString::CVekString() : m_instance(nullptr) {}

CVekString::~CVekString() = default;

CVekString* CVekString::Instance() {
    if (g_instance == nullptr) {
        // With nothrow a failed allocation makes Instance return null, and the next call tries
        // again.
        g_instance = new (std::nothrow) CVekString();
    }
    return g_instance;
}

void CVekString::DeleteInstance() {
    // The next Instance call makes a fresh object, so a pointer kept from before no longer points
    // at the shared one.
    delete g_instance;
    g_instance = nullptr;
}

HRESULT CVekString::SetInstanceHandle(HINSTANCE instance) {
    if (instance == nullptr) {
        return E_INVALIDARG;
    }
    m_instance = instance;
    return S_OK;
}

bool CVekString::IsSpace(WCHAR ch) {
    // Space plus the control characters 9 to 13: tab, line feed, vertical tab, form feed and
    // carriage return.
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

int CVekString::GetLength(LPCWSTR s) const {
    // A null string counts as length 0 here and in every caller that measures with it.
    if (s == nullptr) {
        return 0;
    }
    int n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

BOOL CVekString::IsEmpty(LPCWSTR s) const {
    return s == nullptr || s[0] == 0;
}

HRESULT CVekString::Copy(LPWSTR dst, int dstChars, LPCWSTR src) const {
    if (dst == nullptr || src == nullptr || dstChars < 1) {
        return E_INVALIDARG;
    }
    // A source longer than dstChars - 1 is cut; the result is S_OK either way.
    CopyCut(dst, dstChars, src, GetLength(src));
    return S_OK;
}

HRESULT CVekString::Empty(LPWSTR s) const {
    if (s == nullptr) {
        return E_INVALIDARG;
    }
    s[0] = 0;
    return S_OK;
}

BOOL CVekString::Append(LPWSTR dst, int dstChars, LPCWSTR src) const {
    if (dst == nullptr || src == nullptr || dstChars < 1) {
        return 0;
    }
    int length = 0;
    // The scan is bounded by dstChars, so a buffer with no terminator is never read past its end.
    while (length < dstChars && dst[length] != 0) {
        ++length;
    }
    // A full buffer without a terminator is closed at its last character and nothing is appended,
    // yet the call still reports 1.
    if (length >= dstChars) {
        dst[dstChars - 1] = 0;
        return 1;
    }
    // The room dstChars - length includes the old terminator's slot; e.g. "ab" in 5 characters
    // plus "xyz" gives "abxy".
    CopyCut(dst + length, dstChars - length, src, GetLength(src));
    return 1;
}

BOOL CVekString::AppendChar(LPWSTR dst, int dstChars, WCHAR ch) const {
    WCHAR text[2] = {ch, 0};
    return Append(dst, dstChars, text);
}

LPWSTR CVekString::Duplicate(LPCWSTR s) const {
    if (s == nullptr) {
        return nullptr;
    }
    int length = GetLength(s);
    // The copy is zeroed with one extra character, so memcpy of length characters leaves it
    // terminated; release it with Free.
    LPWSTR copy = AllocWide(length);
    if (copy != nullptr) {
        memcpy(copy, s, static_cast<size_t>(length) * sizeof(WCHAR));
    }
    return copy;
}

BOOL CVekString::Free(LPWSTR* s) const {
    // The caller's pointer is cleared after freeing, so a second call on it returns 0 instead of
    // freeing again.
    if (s == nullptr || *s == nullptr) {
        return 0;
    }
    free(*s);
    *s = nullptr;
    return 1;
}

int CVekString::Compare(LPCWSTR a, LPCWSTR b) const {
    if (a == nullptr || b == nullptr) {
        // A null argument yields -1, the same sign as a string that sorts first.
        return -1;
    }
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    // The sign comes from the first differing code unit; a prefix sorts before the longer string
    // because its terminator is 0.
    return static_cast<int>(*a) - static_cast<int>(*b);
}

WCHAR CVekString::FoldCase(WCHAR ch) {
    if (ch >= u'A' && ch <= u'Z') {
        return static_cast<WCHAR>(ch + 32);
    }
    // Latin-1 capitals (the multiplication sign excepted) fold like ASCII.
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) {
        return static_cast<WCHAR>(ch + 32);
    }
    return ch;
}

int CVekString::CompareNoCase(LPCWSTR a, LPCWSTR b) const {
    if (a == nullptr || b == nullptr) {
        return -1;
    }
    // Both sides are folded before comparing and the result is the difference of folded code
    // units, so "ABC" against "abc" gives 0.
    while (*a != 0 && FoldCase(*a) == FoldCase(*b)) {
        ++a;
        ++b;
    }
    return static_cast<int>(FoldCase(*a)) - static_cast<int>(FoldCase(*b));
}

int CVekString::FindFrom(LPCWSTR s, LPCWSTR pattern, int start) const {
    if (s == nullptr || pattern == nullptr || start < 0) {
        return -1;
    }
    int length = GetLength(s);
    // start equal to the length is allowed and still matches an empty pattern there.
    if (start > length) {
        return -1;
    }
    int patternLength = GetLength(pattern);
    // The loop stops once the pattern could no longer fit, and an empty pattern is found at start;
    // e.g. "abcabc" with "bc" from start 2 returns 4.
    for (int i = start; i + patternLength <= length; ++i) {
        if (StartsWith(s + i, pattern)) {
            return i;
        }
    }
    return -1;
}

int CVekString::Find(LPCWSTR s, LPCWSTR pattern) const {
    return FindFrom(s, pattern, 0);
}

HRESULT CVekString::Mid(LPWSTR dst, int dstChars, LPCWSTR src, int start, int count) const {
    if (dst == nullptr || src == nullptr || start < 0 || count < 0 || dstChars < 1) {
        return E_INVALIDARG;
    }
    int length = GetLength(src);
    // Unlike Left and Right, an out-of-range request is refused rather than clamped.
    if (start + count > length) {
        return E_INVALIDARG;
    }
    // Reading from a private copy lets dst be the same buffer as src or overlap it.
    LPWSTR work = Duplicate(src);
    if (work == nullptr) {
        return E_OUTOFMEMORY;
    }
    CopyCut(dst, dstChars, work + start, count);
    free(work);
    return S_OK;
}

BOOL CVekString::Left(LPWSTR dst, int dstChars, LPCWSTR src, int count) const {
    if (dst == nullptr || src == nullptr || dstChars < 1) {
        return 0;
    }
    int length = GetLength(src);
    if (count < 0) {
        count = 0;
    }
    // Clamping to 0..length keeps the later Mid call in range, so only an allocation failure makes
    // it fail.
    if (count > length) {
        count = length;
    }
    return SUCCEEDED(Mid(dst, dstChars, src, 0, count)) ? 1 : 0;
}

BOOL CVekString::Right(LPWSTR dst, int dstChars, LPCWSTR src, int count) const {
    if (dst == nullptr || src == nullptr || dstChars < 1) {
        return 0;
    }
    int length = GetLength(src);
    if (count < 0) {
        count = 0;
    }
    if (count > length) {
        count = length;
    }
    // The slice starts length - count in; e.g. "abcdef" with count 2 starts at 4 and yields "ef".
    return SUCCEEDED(Mid(dst, dstChars, src, length - count, count)) ? 1 : 0;
}

LPWSTR CVekString::DuplicateMid(LPCWSTR src, int start, int count) const {
    if (src == nullptr || start < 0 || count < 0 || start + count > GetLength(src)) {
        return nullptr;
    }
    // AllocWide zeroes count + 1 characters, so the slice is terminated without a write; the
    // caller frees it.
    LPWSTR copy = AllocWide(count);
    if (copy != nullptr) {
        memcpy(copy, src + start, static_cast<size_t>(count) * sizeof(WCHAR));
    }
    return copy;
}

HRESULT CVekString::Insert(LPWSTR dst, int dstChars, LPCWSTR text, int position) const {
    if (dst == nullptr || text == nullptr || position < 0 || dstChars < 1) {
        return E_INVALIDARG;
    }
    int length = GetLength(dst);
    int textLength = GetLength(text);
    // A position past the end appends.
    if (position > length) {
        position = length;
    }
    // The join is built on the heap at full length and only then cut to dstChars; e.g. "abcd" in 6
    // characters with "XYZ" at 2 becomes "abXYZ".
    LPWSTR joined = AllocWide(length + textLength);
    if (joined == nullptr) {
        return E_OUTOFMEMORY;
    }
    memcpy(joined, dst, static_cast<size_t>(position) * sizeof(WCHAR));
    memcpy(joined + position, text, static_cast<size_t>(textLength) * sizeof(WCHAR));
    memcpy(joined + position + textLength, dst + position,
           static_cast<size_t>(length - position) * sizeof(WCHAR));
    CopyCut(dst, dstChars, joined, length + textLength);
    free(joined);
    return S_OK;
}

void CVekString::Delete(int index, int count, LPWSTR s) const {
    if (s == nullptr || count <= 0) {
        return;
    }
    if (index < 0) {
        index = 0;
    }
    int length = GetLength(s);
    if (index >= length) {
        return;
    }
    // count is clamped to the characters from index to the end.
    if (count > length - index) {
        count = length - index;
    }
    // The +1 moves the terminator with the tail; e.g. "hello" with index 1 and count 2 leaves
    // "hlo".
    memmove(s + index, s + index + count, static_cast<size_t>(length - index - count + 1) * sizeof(WCHAR));
}

HRESULT CVekString::TrimLeft(LPWSTR s) const {
    if (IsEmpty(s)) {
        return E_INVALIDARG;
    }
    if (!IsSpace(s[0])) {
        return S_OK;
    }
    int skip = 0;
    while (s[skip] != 0 && IsSpace(s[skip])) {
        ++skip;
    }
    // One move shifts the rest, terminator included, to the front.
    memmove(s, s + skip, static_cast<size_t>(GetLength(s + skip) + 1) * sizeof(WCHAR));
    return S_OK;
}

HRESULT CVekString::TrimRight(LPWSTR s) const {
    if (IsEmpty(s)) {
        return E_INVALIDARG;
    }
    int end = GetLength(s);
    // Walks back over trailing whitespace; a string of only whitespace ends up empty.
    while (end > 0 && IsSpace(s[end - 1])) {
        --end;
    }
    s[end] = 0;
    return S_OK;
}

void CVekString::Trim(LPWSTR s) const {
    // TrimLeft runs only when TrimRight accepted the string; when TrimRight has emptied an
    // all-space string, TrimLeft returns E_INVALIDARG, which is ignored.
    if (SUCCEEDED(TrimRight(s))) {
        TrimLeft(s);
    }
}

HRESULT CVekString::MakeUpper(LPWSTR s) const {
    if (IsEmpty(s)) {
        return E_INVALIDARG;
    }
    for (; *s != 0; ++s) {
        // Only ASCII letters change; Latin-1 small letters, which FoldCase does fold, stay as they
        // are.
        if (*s >= u'a' && *s <= u'z') {
            *s = static_cast<WCHAR>(*s - 32);
        }
    }
    return S_OK;
}

HRESULT CVekString::Format(LPWSTR dst, int dstChars, LPCWSTR format, ...) const {
    va_list args;
    va_start(args, format);
    HRESULT hr = FormatV(dst, dstChars, format, args);
    va_end(args);
    return hr;
}

HRESULT CVekString::FormatV(LPWSTR dst, int dstChars, LPCWSTR format, va_list args) const {
    if (dst == nullptr || format == nullptr || dstChars < 1) {
        return E_INVALIDARG;
    }
    // Cleared first so that an empty buffer afterwards means nothing was written.
    dst[0] = 0;
    // _vsnwprintf leaves the buffer unterminated when the output fills or exceeds it, hence the
    // forced terminator after it.
    int written = _vsnwprintf(dst, static_cast<size_t>(dstChars), format, args);
    dst[dstChars - 1] = 0;
    // Cut output still counts as success; only a negative result with nothing written fails.
    if (written < 0 && dst[0] == 0) {
        return E_INVALIDARG;
    }
    return S_OK;
}

int CVekString::FormatInt(LPWSTR dst, int dstChars, int n) const {
    if (dst == nullptr || dstChars < 1) {
        return 0;
    }
    if (FAILED(Format(dst, dstChars, u"%i", n))) {
        return 0;
    }
    // Returns the number of characters written, or 0 on any failure.
    return GetLength(dst);
}

WCHAR CVekString::FirstChar(LPCWSTR s) const {
    return s == nullptr ? 0 : s[0];
}

int CVekString::ToInt(LPCWSTR s) const {
    if (s == nullptr) {
        return -1;
    }
    // Leading whitespace and one sign are skipped and parsing stops at the first non-digit, so "
    // -42x" gives -42 and text without leading digits gives 0.
    while (IsSpace(*s)) {
        ++s;
    }
    bool negative = false;
    if (*s == u'-' || *s == u'+') {
        negative = *s == u'-';
        ++s;
    }
    long long value = 0;
    for (; *s >= u'0' && *s <= u'9'; ++s) {
        // Digits stop accumulating once the value reaches 2^31, which keeps the long long far from
        // overflow however many digits follow.
        if (value < 0x80000000LL) {
            value = value * 10 + (*s - u'0');
        }
    }
    if (negative) {
        value = -value;
    }
    // Values outside int are clamped, e.g. "99999999999" gives 2147483647, while "-2147483648"
    // comes out exact.
    if (value > 0x7FFFFFFFLL) {
        return 0x7FFFFFFF;
    }
    if (value < -0x80000000LL) {
        return static_cast<int>(-0x7FFFFFFF - 1);
    }
    return static_cast<int>(value);
}

LPWSTR CVekString::Tokenize(LPWSTR s, LPCWSTR delimiters) const {
    // The resume position is kept per thread and shared by every Tokenize call on that thread, so
    // only one wide tokenization at a time can run per thread.
    static thread_local LPWSTR next = nullptr;
    if (delimiters == nullptr) {
        return nullptr;
    }
    auto isDelimiter = [delimiters](WCHAR ch) {
        for (LPCWSTR d = delimiters; *d != 0; ++d) {
            if (*d == ch) {
                return true;
            }
        }
        return false;
    };
    // A non-null s starts a new pass; null continues after the previous token.
    LPWSTR p = s != nullptr ? s : next;
    if (p == nullptr) {
        return nullptr;
    }
    while (*p != 0 && isDelimiter(*p)) {
        ++p;
    }
    if (*p == 0) {
        next = nullptr;
        return nullptr;
    }
    LPWSTR token = p;
    while (*p != 0 && !isDelimiter(*p)) {
        ++p;
    }
    if (*p != 0) {
        *p = 0;
        next = p + 1;
    } else {
        // Reaching the end clears the state, so further calls with null return null.
        next = nullptr;
    }
    return token;
}

int CVekString::LoadString(LPWSTR buffer, UINT id, int maxChars, HINSTANCE instance) const {
    if (buffer == nullptr || instance == nullptr || maxChars < 1) {
        return 0;
    }
    // Uses the handle passed in and returns LoadStringW's character count, which is 0 when the
    // string is not found.
    return LoadStringW(instance, id, buffer, maxChars);
}

int CVekString::GetLengthA(LPCSTR s) const {
    return s == nullptr ? 0 : static_cast<int>(strlen(s));
}

HRESULT CVekString::EmptyA(LPSTR s) const {
    if (s == nullptr) {
        return E_INVALIDARG;
    }
    s[0] = 0;
    return S_OK;
}

HRESULT CVekString::CopyA(LPSTR dst, int dstBytes, LPCSTR src) const {
    if (dst == nullptr || src == nullptr || dstBytes < 1) {
        return E_INVALIDARG;
    }
    // The copy is cut to dstBytes - 1 bytes.
    int n = GetLengthA(src);
    if (n > dstBytes - 1) {
        n = dstBytes - 1;
    }
    memmove(dst, src, static_cast<size_t>(n));
    dst[n] = 0;
    return S_OK;
}

LPSTR CVekString::DuplicateA(LPCSTR s) const {
    if (s == nullptr) {
        return nullptr;
    }
    size_t length = strlen(s);
    LPSTR copy = static_cast<LPSTR>(calloc(length + 1, 1));
    if (copy != nullptr) {
        memcpy(copy, s, length);
    }
    return copy;
}

int CVekString::FindFromA(LPCSTR s, LPCSTR pattern, int start) const {
    if (s == nullptr || pattern == nullptr || start < 0) {
        return -1;
    }
    int length = GetLengthA(s);
    if (start > length) {
        return -1;
    }
    // The offset returned counts from the start of s, not from start.
    const char* found = strstr(s + start, pattern);
    return found == nullptr ? -1 : static_cast<int>(found - s);
}

int CVekString::FindA(LPCSTR s, LPCSTR pattern) const {
    if (s == nullptr || pattern == nullptr) {
        return -1;
    }
    const char* last = strrchr(s, pattern[0]);
    if (last == nullptr || strstr(last, pattern) == nullptr) {
        return -1;
    }
    return static_cast<int>(last - s);
}

LPSTR CVekString::TokenizeA(LPSTR s, LPCSTR delimiters) const {
    static thread_local char* next = nullptr;
    if (delimiters == nullptr) {
        return nullptr;
    }
    char* p = s != nullptr ? s : next;
    if (p == nullptr) {
        return nullptr;
    }
    // strspn skips leading delimiters and strcspn below finds the token's end; this state is
    // separate from Tokenize's.
    p += strspn(p, delimiters);
    if (*p == 0) {
        next = nullptr;
        return nullptr;
    }
    char* token = p;
    p += strcspn(p, delimiters);
    if (*p != 0) {
        *p = 0;
        next = p + 1;
    } else {
        next = nullptr;
    }
    return token;
}

HRESULT CVekString::ToAnsi(LPSTR dst, int dstBytes, LPCWSTR src) const {
    if (dst == nullptr || src == nullptr || dstBytes < 1) {
        return E_INVALIDARG;
    }
    int length = GetLength(src);
    int written = 0;
    // The code page has one byte per character, so cutting the source cuts the result to the buffer.
    if (length > dstBytes - 1) {
        length = dstBytes - 1;
    }
    if (length > 0) {
        // WideCharToMultiByte returns 0 on failure, which leaves an empty result while the call
        // still returns S_OK.
        written = WideCharToMultiByte(CP_ACP, 0, src, length, dst, dstBytes - 1, nullptr, nullptr);
        if (written < 0) {
            written = 0;
        }
    }
    dst[written] = 0;
    return S_OK;
}

HRESULT CVekString::ToWide(LPWSTR dst, int dstChars, LPCSTR src) const {
    if (dst == nullptr || src == nullptr || dstChars < 1) {
        return E_INVALIDARG;
    }
    int length = GetLengthA(src);
    int written = 0;
    if (length > dstChars - 1) {
        length = dstChars - 1;
    }
    if (length > 0) {
        // Output is limited to dstChars - 1 units, and a failed conversion leaves an empty result
        // with S_OK.
        written = MultiByteToWideChar(CP_ACP, 0, src, length, dst, dstChars - 1);
        if (written < 0) {
            written = 0;
        }
    }
    dst[written] = 0;
    return S_OK;
}

int CVekString::FindAsAnsi(LPCWSTR s, LPCWSTR pattern) const {
    if (s == nullptr || pattern == nullptr) {
        return -1;
    }
    // Two bytes per character plus a terminator, enough for code pages that use one or two bytes
    // per character.
    int sBytes = GetLength(s) * 2 + 1;
    int patternBytes = GetLength(pattern) * 2 + 1;
    LPSTR s8 = static_cast<LPSTR>(calloc(static_cast<size_t>(sBytes), 1));
    LPSTR pattern8 = static_cast<LPSTR>(calloc(static_cast<size_t>(patternBytes), 1));
    int result = -1;
    if (s8 != nullptr && pattern8 != nullptr && SUCCEEDED(ToAnsi(s8, sBytes, s)) &&
        SUCCEEDED(ToAnsi(pattern8, patternBytes, pattern))) {
        // The result is an offset in the converted bytes, and -1 when an allocation or conversion
        // fails or FindA finds nothing.
        result = FindA(s8, pattern8);
    }
    free(s8);
    free(pattern8);
    return result;
}
