// GetTimeFormatW and GetDateFormatW for the one locale of the device, English (United States).
#include <cstring>
#include <string>
#include <vector>

#include "kernel/CivilTime.h"
#include "platform/WinBase.h"

namespace {

const char16_t* const kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                      u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kDayAbbreviations[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t* const kMonthNames[12] = {u"January",   u"February", u"March",    u"April",
                                         u"May",       u"June",     u"July",     u"August",
                                         u"September", u"October",  u"November", u"December"};
const char16_t* const kMonthAbbreviations[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                 u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// Default pictures used when no format string is passed. The date kind flags choose among the
// three date pictures.
constexpr const char16_t* kTimeFormat = u"h:mm:ss tt";
constexpr const char16_t* kShortDate = u"M/d/yyyy";
constexpr const char16_t* kLongDate = u"dddd, MMMM dd, yyyy";
constexpr const char16_t* kYearMonth = u"MMMM yyyy";

// A picture is literal runs and fields: a letter repeated (count times).
struct Token {
    // A field token uses letter and count. A literal token uses only text.
    bool field = false;
    char16_t letter = 0;
    int count = 0;
    std::u16string text;
};

// Example: "h:mm:ss tt" with letters "hHmst" becomes h×1, ":", m×2, ":", s×2, " ", t×2. Characters
// not in letters are literal. Quoted text is copied as is, and an unclosed quote runs to the end
// of the picture.
std::vector<Token> Tokenize(const char16_t* picture, const char16_t* letters) {
    std::vector<Token> tokens;
    // Appends to the last token if it is literal, otherwise starts a new one. Neighbouring literal
    // characters, even across quotes, therefore form a single token, which DropFields relies on to
    // remove a whole separator.
    auto literal = [&]() -> std::u16string& {
        if (tokens.empty() || tokens.back().field) {
            tokens.push_back(Token{});
        }
        return tokens.back().text;
    };
    for (const char16_t* p = picture; *p;) {
        if (*p == '\'') {
            ++p;
            // Two apostrophes outside quotes produce one literal apostrophe, the same as a doubled
            // apostrophe inside quotes does.
            if (*p == '\'') {
                literal().push_back('\'');
                ++p;
                continue;
            }
            while (*p) {
                if (*p == '\'' && p[1] == '\'') {
                    literal().push_back('\'');
                    p += 2;
                } else if (*p == '\'') {
                    ++p;
                    break;
                } else {
                    literal().push_back(*p++);
                }
            }
            continue;
        }
        bool isField = false;
        for (const char16_t* l = letters; *l; ++l) {
            isField = isField || *l == *p;
        }
        if (!isField) {
            literal().push_back(*p++);
            continue;
        }
        Token token;
        token.field = true;
        token.letter = *p;
        // A run of the same letter is one field, so "MMMM" gives count 4 and "MMd" gives M×2 then
        // d×1.
        while (*p == token.letter) {
            ++token.count;
            ++p;
        }
        tokens.push_back(token);
    }
    return tokens;
}

// Builds digits from least significant up; the do-while makes 0 print as "0". Zeros are then
// prepended up to minDigits, so Number(7, 2) gives "07". The value must not be negative.
std::u16string Number(int value, int minDigits) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), char16_t('0' + value % 10));
        value /= 10;
    } while (value);
    while (int(digits.size()) < minDigits) {
        digits.insert(digits.begin(), u'0');
    }
    return digits;
}

// Drops the fields of the given letters together with the literal text just before each (the
// separator that belongs to them), as the platform's TIME_NOSECONDS does with ":ss".
void DropFields(std::vector<Token>& tokens, const std::u16string& letters) {
    std::vector<Token> kept;
    for (const Token& token : tokens) {
        if (token.field && letters.find(token.letter) != std::u16string::npos) {
            // With TIME_NOSECONDS, "h:mm:ss tt" loses ":" and "ss" and becomes "h:mm tt". A
            // dropped field at the very start has no literal before it, so nothing extra is
            // removed.
            if (!kept.empty() && !kept.back().field) {
                kept.pop_back();
            }
            continue;
        }
        kept.push_back(token);
    }
    tokens = std::move(kept);
}

// The count includes the terminator. Size 0 is a query that returns the count without writing
// anything. A buffer that is too small gets nothing written and a return of 0.
int Deliver(const std::u16string& text, LPWSTR out, int size) {
    int needed = int(text.size()) + 1;
    if (size == 0) {
        return needed;
    }
    if (needed > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(out, text.c_str(), size_t(needed) * sizeof(WCHAR));
    return needed;
}

bool CheckOutput(LPWSTR out, int size) {
    // Rejects a negative size, or a nonzero size with no buffer. A null buffer with size 0 is
    // allowed for the length query.
    if (size < 0 || (size > 0 && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

}  // namespace

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size) {
    if (!CheckOutput(out, size)) {
        return 0;
    }
    constexpr DWORD kKnown = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                             TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE;
    // Rejects any flag outside kKnown. LOCALE_NOUSEROVERRIDE is accepted only when no explicit
    // format is given.
    if ((flags & ~kKnown) || (format && (flags & LOCALE_NOUSEROVERRIDE))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME t{};
    if (time) {
        t = *time;
        // Only the time-of-day fields are checked; the date fields are ignored here.
        if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        GetLocalTime(&t);
    }
    std::vector<Token> tokens = Tokenize(format ? format : kTimeFormat, u"hHmst");
    // TIME_NOMINUTESORSECONDS takes precedence, and since it already removes seconds,
    // TIME_NOSECONDS adds nothing.
    if (flags & TIME_NOMINUTESORSECONDS) {
        DropFields(tokens, u"ms");
    } else if (flags & TIME_NOSECONDS) {
        DropFields(tokens, u"s");
    }
    // A forced 24-hour clock also drops the AM/PM marker, because "h" is rendered as "H" below.
    if (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) {
        DropFields(tokens, u"t");
    }
    std::u16string text;
    for (const Token& token : tokens) {
        if (!token.field) {
            text += token.text;
            continue;
        }
        // Runs longer than two act like two, so "hhh" pads to two digits just as "hh" does.
        int width = token.count >= 2 ? 2 : 1;
        char16_t letter = token.letter == 'h' && (flags & TIME_FORCE24HOURFORMAT) ? u'H' : token.letter;
        switch (letter) {
            case 'h': {
                // Example: hour 0 shows as 12 and hour 13 shows as 1.
                int hour = t.wHour % 12;
                text += Number(hour == 0 ? 12 : hour, width);
                break;
            }
            case 'H':
                text += Number(t.wHour, width);
                break;
            case 'm':
                text += Number(t.wMinute, width);
                break;
            case 's':
                text += Number(t.wSecond, width);
                break;
            case 't':
                // "t" gives a one-letter marker and "tt" or longer gives "AM" or "PM"; hours 0 to
                // 11 count as AM.
                text += t.wHour < 12 ? (width == 1 ? u"A" : u"AM") : (width == 1 ? u"P" : u"PM");
                break;
        }
    }
    return Deliver(text, out, size);
}

int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, int size) {
    if (!CheckOutput(out, size)) {
        return 0;
    }
    constexpr DWORD kKinds = DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH;
    constexpr DWORD kKnown = kKinds | DATE_USE_ALT_CALENDAR | LOCALE_NOUSEROVERRIDE;
    DWORD kind = flags & kKinds;
    // kind & (kind - 1) is nonzero when more than one kind bit is set, e.g. DATE_SHORTDATE |
    // DATE_LONGDATE. An explicit format can't be combined with a kind or with
    // LOCALE_NOUSEROVERRIDE.
    if ((flags & ~kKnown) || (kind & (kind - 1)) || (format && (kind || (flags & LOCALE_NOUSEROVERRIDE)))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME d{};
    if (date) {
        d = *date;
        if (!hs::ValidDate(d.wYear, d.wMonth, d.wDay)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        GetLocalTime(&d);
    }
    // No format and no kind falls back to the short date.
    const char16_t* picture = format                   ? format
                              : kind == DATE_LONGDATE  ? kLongDate
                              : kind == DATE_YEARMONTH ? kYearMonth
                                                       : kShortDate;
    // The result indexes kDayNames and kDayAbbreviations, which both start at Sunday.
    int weekday = hs::DayOfWeek(d.wYear, d.wMonth, d.wDay);
    std::u16string text;
    for (const Token& token : Tokenize(picture, u"dMyg")) {
        if (!token.field) {
            text += token.text;
            continue;
        }
        switch (token.letter) {
            case 'd':
                // "d" and "dd" print the day number with count as the minimum digits. "ddd" gives
                // the weekday abbreviation, and four or more letters give the full name.
                if (token.count <= 2) {
                    text += Number(d.wDay, token.count);
                } else {
                    text += token.count == 3 ? kDayAbbreviations[weekday] : kDayNames[weekday];
                }
                break;
            case 'M':
                if (token.count <= 2) {
                    text += Number(d.wMonth, token.count);
                } else {
                    // Indexes by wMonth - 1, which depends on the month already being in 1 to 12.
                    text += token.count == 3 ? kMonthAbbreviations[d.wMonth - 1] : kMonthNames[d.wMonth - 1];
                }
                break;
            case 'y':
                if (token.count <= 2) {
                    // Example: for 2005, "y" gives "5" and "yy" gives "05". Three or more letters
                    // print the full year with at least four digits.
                    text += Number(d.wYear % 100, token.count);
                } else {
                    text += Number(d.wYear, 4);
                }
                break;
            case 'g':
                // Every era field prints the same fixed text, whatever the count.
                text += u"A.D.";
                break;
        }
    }
    return Deliver(text, out, size);
}
