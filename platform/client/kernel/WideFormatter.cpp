/*
 * Implements a printf-style formatter that writes UTF-16 output. Format copies literal characters
 * and, for each % sequence, reads flags, width, precision, a size modifier and a conversion into a
 * Spec. It then takes the matching argument from the va_list and renders it through FormatInteger,
 * FormatText or FormatFloat, all of which share Field for padding. Arguments are consumed strictly
 * in order: a * width, then a * precision, then the value, so the argument list must match the
 * format exactly. CopyBounded then moves the finished text into a caller's fixed-size buffer.
 */
#include "kernel/WideFormatter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/CodePage.h"
#include "platform/WideString.h"

namespace hs {

namespace {

enum class Size { kDefault, kChar, kShort, kLong, kLongLong, kPointer, kLongDouble, kWide };

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    // -1 means no precision was given.
    int precision = -1;
    Size size = Size::kDefault;
};

void Pad(std::u16string& out, int count, char16_t c) {
    if (count > 0) {
        out.append(size_t(count), c);
    }
}

// Puts body into a field of the spec's width; prefix (sign, 0x) goes before any zero padding.
void Field(std::u16string& out, const Spec& spec, std::u16string_view prefix, std::u16string_view body,
           bool zeroPad) {
    // Example: width 8, prefix "-" and body "42" give "-0000042" with zero padding, "     -42"
    // without it, and "-42     " when left-aligned. A negative fill adds nothing.
    int length = int(prefix.size() + body.size());
    int fill = spec.width - length;
    if (spec.left) {
        out.append(prefix);
        out.append(body);
        Pad(out, fill, u' ');
    } else if (zeroPad) {
        out.append(prefix);
        Pad(out, fill, u'0');
        out.append(body);
    } else {
        Pad(out, fill, u' ');
        out.append(prefix);
        out.append(body);
    }
}

// The do-while makes 0 produce "0". Example: 255 in base 16 with upper set gives "FF".
std::u16string Digits(uint64_t value, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string digits;
    do {
        digits.insert(digits.begin(), char16_t(set[value % base]));
        value /= base;
    } while (value);
    return digits;
}

void FormatInteger(std::u16string& out, const Spec& spec, char16_t conversion, uint64_t magnitude,
                   bool negative) {
    unsigned base = 10;
    if (conversion == 'x' || conversion == 'X') {
        base = 16;
    } else if (conversion == 'o') {
        base = 8;
    }
    std::u16string body;
    // Precision 0 with value 0 prints no digits at all, though width padding still applies.
    if (!(spec.precision == 0 && magnitude == 0)) {
        body = Digits(magnitude, base, conversion == 'X');
    }
    // Precision sets the minimum digit count: "%.5d" of 42 gives "00042".
    if (spec.precision > 0 && int(body.size()) < spec.precision) {
        body.insert(0, size_t(spec.precision) - body.size(), u'0');
    }
    std::u16string prefix;
    bool isSigned = conversion == 'd' || conversion == 'i';
    if (isSigned) {
        if (negative) {
            prefix = u"-";
        } else if (spec.plus) {
            prefix = u"+";
        } else if (spec.space) {
            prefix = u" ";
        }
    }
    // The 0x prefix is added only for nonzero values.
    if (spec.alternate && magnitude != 0 && base == 16) {
        prefix = conversion == 'X' ? u"0X" : u"0x";
    }
    // Alternate octal guarantees one leading zero. It also turns the empty body from a zero
    // precision and zero value into "0".
    if (spec.alternate && base == 8 && (body.empty() || body[0] != '0')) {
        body.insert(body.begin(), u'0');
    }
    // The zero flag is ignored when left-aligning or when a precision is given.
    Field(out, spec, prefix, body, spec.zero && !spec.left && spec.precision < 0);
}

void FormatText(std::u16string& out, const Spec& spec, std::u16string_view text) {
    if (spec.precision >= 0 && text.size() > size_t(spec.precision)) {
        text = text.substr(0, size_t(spec.precision));
    }
    // Unlike integers, text is zero-padded whenever the zero flag is set and the field is not
    // left-aligned.
    Field(out, spec, u"", text, spec.zero && !spec.left);
}

std::u16string NarrowText(const char* s, int precision) {
    // With a precision, strnlen stops after at most that many bytes, so the source need not be
    // terminated within that span. The bytes are then converted by Cp1252ToUtf16.
    size_t n = precision >= 0 ? strnlen(s, size_t(precision)) : strlen(s);
    return Cp1252ToUtf16(std::string_view(s, n));
}

std::u16string WideText(const WCHAR* s, int precision) {
    size_t n = precision >= 0 ? wcsnlen(s, size_t(precision)) : wcslen(s);
    return std::u16string(s, n);
}

// Rebuilds a narrow printf format, for example "%-+*.*Lf", and passes width and precision as
// arguments. A precision of -1 then counts as omitted, giving the default of six digits. The
// longest format built is 12 bytes, well within the 32-byte buffer.
bool FormatFloat(std::u16string& out, const Spec& spec, char16_t conversion, va_list* args) {
    char format[32];
    char* p = format;
    *p++ = '%';
    if (spec.left) {
        *p++ = '-';
    }
    if (spec.plus) {
        *p++ = '+';
    }
    if (spec.space) {
        *p++ = ' ';
    }
    if (spec.zero) {
        *p++ = '0';
    }
    if (spec.alternate) {
        *p++ = '#';
    }
    *p++ = '*';
    *p++ = '.';
    *p++ = '*';
    if (spec.size == Size::kLongDouble) {
        *p++ = 'L';
    }
    *p++ = char(conversion);
    *p = 0;
    char stack[128];
    int n = 0;
    std::string heap;
    if (spec.size == Size::kLongDouble) {
        long double value = va_arg(*args, long double);
        // A return of 128 or more means the stack buffer was too small, so the call is repeated
        // into a heap buffer of n + 1 bytes.
        n = snprintf(stack, sizeof stack, format, spec.width, spec.precision, value);
        if (n >= int(sizeof stack)) {
            heap.resize(size_t(n) + 1);
            snprintf(heap.data(), heap.size(), format, spec.width, spec.precision, value);
        }
    } else {
        double value = va_arg(*args, double);
        n = snprintf(stack, sizeof stack, format, spec.width, spec.precision, value);
        if (n >= int(sizeof stack)) {
            heap.resize(size_t(n) + 1);
            snprintf(heap.data(), heap.size(), format, spec.width, spec.precision, value);
        }
    }
    // A negative n is a snprintf failure and fails the whole Format call.
    if (n < 0) {
        return false;
    }
    const char* text = heap.empty() ? stack : heap.c_str();
    for (int i = 0; i < n; ++i) {
        // The uint8_t cast stops bytes of 0x80 and above from sign-extending into wrong code
        // units.
        out.push_back(char16_t(uint8_t(text[i])));
    }
    return true;
}

// Stops accumulating once the value reaches 100000000, so the result stays at most 999999999 and
// cannot overflow. Any further digits are still skipped.
int ReadNumber(const WCHAR*& p) {
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value < 100000000) {
            value = value * 10 + (*p - '0');
        }
        ++p;
    }
    return value;
}

// Consumes the modifier and leaves p on the conversion letter. "I64" and "I32" take three
// characters, while a bare "I" means pointer size.
Size ReadSize(const WCHAR*& p) {
    switch (*p) {
        case 'h':
            ++p;
            if (*p == 'h') {
                ++p;
                return Size::kChar;
            }
            return Size::kShort;
        case 'l':
            ++p;
            if (*p == 'l') {
                ++p;
                return Size::kLongLong;
            }
            return Size::kLong;
        case 'w':
            ++p;
            return Size::kWide;
        case 'L':
            ++p;
            return Size::kLongDouble;
        case 'z':
        case 'j':
        case 't':
            ++p;
            return Size::kPointer;
        case 'I':
            if (p[1] == '6' && p[2] == '4') {
                p += 3;
                return Size::kLongLong;
            }
            if (p[1] == '3' && p[2] == '2') {
                p += 3;
                return Size::kLong;
            }
            ++p;
            return Size::kPointer;
        default:
            return Size::kDefault;
    }
}

// Integer arguments by size. 'l' is 32 bits, as LONG is on the device.
uint64_t ReadUnsigned(Size size, va_list* args) {
    switch (size) {
        case Size::kChar:
            // Arguments arrive promoted to int, so they are read at that width and then narrowed;
            // "%hhu" of 0x1FF gives 255.
            return uint8_t(va_arg(*args, unsigned));
        case Size::kShort:
            return uint16_t(va_arg(*args, unsigned));
        case Size::kLongLong:
        case Size::kPointer:
            return va_arg(*args, uint64_t);
        default:
            // kLong, kWide, kLongDouble and kDefault all read 32 bits here.
            return va_arg(*args, uint32_t);
    }
}

int64_t ReadSignedArg(Size size, va_list* args) {
    switch (size) {
        case Size::kChar:
            return int8_t(va_arg(*args, int));
        case Size::kShort:
            return int16_t(va_arg(*args, int));
        case Size::kLongLong:
        case Size::kPointer:
            return va_arg(*args, int64_t);
        default:
            return va_arg(*args, int32_t);
    }
}

}  // namespace

bool WideFormatter::Format(const WCHAR* format, va_list* args, std::u16string& out) {
    for (const WCHAR* p = format; *p;) {
        if (*p != '%') {
            out.push_back(*p++);
            continue;
        }
        ++p;
        // "%%" gives a literal percent and consumes no argument.
        if (*p == '%') {
            out.push_back(u'%');
            ++p;
            continue;
        }
        Spec spec;
        // Flags may appear in any order and may repeat.
        for (;; ++p) {
            if (*p == '-') {
                spec.left = true;
            } else if (*p == '+') {
                spec.plus = true;
            } else if (*p == ' ') {
                spec.space = true;
            } else if (*p == '0') {
                spec.zero = true;
            } else if (*p == '#') {
                spec.alternate = true;
            } else {
                break;
            }
        }
        if (*p == '*') {
            // A negative * width means left-aligned with its absolute value. INT32_MIN can't be
            // negated, so it becomes width 0.
            spec.width = va_arg(*args, int);
            if (spec.width < 0) {
                spec.left = true;
                spec.width = spec.width == INT32_MIN ? 0 : -spec.width;
            }
            ++p;
        } else {
            spec.width = ReadNumber(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                spec.precision = va_arg(*args, int);
                if (spec.precision < 0) {
                    // A negative * precision counts as no precision.
                    spec.precision = -1;
                }
                ++p;
            } else {
                // A '.' with no digits gives precision 0.
                spec.precision = ReadNumber(p);
            }
        }
        spec.size = ReadSize(p);
        char16_t conversion = *p;
        // A % at the very end fails the call, and out keeps everything appended before it.
        if (!conversion) {
            return false;
        }
        ++p;
        switch (conversion) {
            case 'd':
            case 'i': {
                int64_t value = ReadSignedArg(spec.size, args);
                // Negating in unsigned arithmetic also handles INT64_MIN, whose magnitude 2^63 has
                // no positive int64_t.
                uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
                FormatInteger(out, spec, conversion, magnitude, value < 0);
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                FormatInteger(out, spec, conversion, ReadUnsigned(spec.size, args), false);
                break;
            case 'p': {
                Spec pointer = spec;
                // Pointers print as upper-case hex padded to two digits per byte, for example 16
                // digits for 8-byte pointers, with no 0x.
                pointer.precision = int(2 * sizeof(void*));
                pointer.alternate = false;
                FormatInteger(out, pointer, u'X', uint64_t(uintptr_t(va_arg(*args, void*))), false);
                break;
            }
            case 'c':
            case 'C': {
                int value = va_arg(*args, int);
                // "h" always means narrow. Otherwise %C is narrow unless "l" or "w" is given, and
                // %c is wide.
                bool narrow = spec.size == Size::kShort ||
                              (conversion == 'C' && spec.size != Size::kLong && spec.size != Size::kWide);
                char16_t c = narrow ? Cp1252ToChar(uint8_t(value)) : char16_t(value);
                Spec field = spec;
                // Precision is cleared so it can never cut off the single character.
                field.precision = -1;
                FormatText(out, field, std::u16string_view(&c, 1));
                break;
            }
            case 's':
            case 'S': {
                bool narrow = spec.size == Size::kShort ||
                              (conversion == 'S' && spec.size != Size::kLong && spec.size != Size::kWide);
                const void* s = va_arg(*args, const void*);
                if (!s) {
                    // A null string prints "(null)", still subject to precision and width.
                    FormatText(out, spec, u"(null)");
                } else if (narrow) {
                    FormatText(out, spec, NarrowText(static_cast<const char*>(s), spec.precision));
                } else {
                    FormatText(out, spec, WideText(static_cast<const WCHAR*>(s), spec.precision));
                }
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (!FormatFloat(out, spec, conversion, args)) {
                    return false;
                }
                break;
            default:
                // %n among them: writing through an argument is never done.
                return false;
        }
    }
    return true;
}

int WideFormatter::CopyBounded(const std::u16string& text, WCHAR* buffer, size_t count) {
    if (count == 0) {
        return -1;
    }
    // Example: with count 4, "abc" fits and returns 3, while "abcd" writes "abc" plus a terminator
    // and returns -1.
    if (text.size() < count) {
        memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
        buffer[text.size()] = 0;
        return int(text.size());
    }
    memcpy(buffer, text.data(), (count - 1) * sizeof(WCHAR));
    buffer[count - 1] = 0;
    return -1;
}

}  // namespace hs
