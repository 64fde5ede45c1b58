// The public formatting functions over the one engine.
#include <cstring>

#include "kernel/WideFormatter.h"
#include "platform/WideString.h"

namespace {

// wsprintfW's limit in characters, terminator included.
constexpr size_t kWsprintfLimit = 1024;

// Formats into an unbounded buffer: the whole text and its terminator.
int FormatUnbounded(WCHAR* buffer, const WCHAR* format, va_list args) {
    std::u16string text;
    va_list copy;
    // The engine reads from a copy, so args itself stays as the caller passed it.
    va_copy(copy, args);
    bool ok = buffer && format && hs::WideFormatter::Format(format, &copy, text);
    va_end(copy);
    if (!ok) {
        if (buffer) {
            buffer[0] = 0;
        }
        return -1;
    }
    // No bound is applied: buffer must hold the text and its terminator; the count returned leaves
    // the terminator out.
    memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return int(text.size());
}

int FormatBounded(WCHAR* buffer, size_t count, const WCHAR* format, va_list args) {
    // A null buffer is accepted only together with a count of 0.
    if (!format || (!buffer && count > 0)) {
        return -1;
    }
    std::u16string text;
    va_list copy;
    va_copy(copy, args);
    bool ok = hs::WideFormatter::Format(format, &copy, text);
    va_end(copy);
    if (!ok) {
        // With count 0 the buffer has no room, so it is emptied only when count is positive.
        if (count > 0) {
            buffer[0] = 0;
        }
        return -1;
    }
    return hs::WideFormatter::CopyBounded(text, buffer, count);
}

}  // namespace

int vswprintf(WCHAR* buffer, const WCHAR* format, va_list args) {
    return FormatUnbounded(buffer, format, args);
}

int vswprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args) {
    return FormatBounded(buffer, count, format, args);
}

int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args) {
    return FormatBounded(buffer, count, format, args);
}

int swprintf(WCHAR* buffer, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = FormatUnbounded(buffer, format, args);
    va_end(args);
    return n;
}

int swprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = FormatBounded(buffer, count, format, args);
    va_end(args);
    return n;
}

int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = FormatBounded(buffer, count, format, args);
    va_end(args);
    return n;
}

// The platform's wsprintfW stops at 1024 characters and returns what it wrote.
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) {
    if (!buffer || !format) {
        return -1;
    }
    std::u16string text;
    va_list copy;
    va_copy(copy, args);
    bool ok = hs::WideFormatter::Format(format, &copy, text);
    va_end(copy);
    if (!ok) {
        buffer[0] = 0;
        return -1;
    }
    // The text is cut to fit 1024 units; the count returned leaves the terminator out, so a
    // 1500-character result gives 1023.
    hs::WideFormatter::CopyBounded(text, buffer, kWsprintfLimit);
    return int(text.size() < kWsprintfLimit ? text.size() : kWsprintfLimit - 1);
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(buffer, format, args);
    va_end(args);
    return n;
}

int _vscwprintf(const WCHAR* format, va_list args) {
    if (!format) {
        return -1;
    }
    std::u16string text;
    va_list copy;
    va_copy(copy, args);
    bool ok = hs::WideFormatter::Format(format, &copy, text);
    va_end(copy);
    // Only the length is measured, terminator excluded; nothing is written.
    return ok ? int(text.size()) : -1;
}

int _scwprintf(const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vscwprintf(format, args);
    va_end(args);
    return n;
}
