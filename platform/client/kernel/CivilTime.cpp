/*
 * Converts between dates, SYSTEMTIME fields and FILETIME ticks through a signed day count from
 * 1970-01-01. DaysFromCivil and CivilFromDays map dates to and from that count, and the tick
 * functions scale it to milliseconds and shift it by kUnixEpochTicks.
 */
#include "kernel/CivilTime.h"

namespace hs {

bool IsLeapYear(int year) {
    // Years divisible by 4 are leap years, except centuries not divisible by 400: 1900 is not a
    // leap year, 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    // month must be 1 to 12, since it indexes the table with no check.
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01, after the well-known era-based algorithm for the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day) {
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Traced for 1970-01-01: y is 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080,
    // and 4 * 146097 + 135080 - 719468 gives 0.
    return era * 146097 + dayOfEra - 719468;
}

namespace {

void CivilFromDays(int64_t days, int* year, int* month, int* day) {
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    *day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Rounds toward negative infinity where / truncates toward zero: FloorDiv(-1, 10000) is -1,
    // not 0, so times before 1970 land on the earlier day.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int DayOfWeek(int year, int month, int day) {
    int64_t days = DaysFromCivil(year, month, day);  // 1970-01-01 was a Thursday
    // days % 7 is negative before 1970, and adding 7 makes it non-negative. The 4 aligns day 0
    // with Thursday: 1969-12-31 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
    return int(((days % 7) + 7 + 4) % 7);
}

bool ValidDate(int year, int month, int day) {
    return year >= 1601 && year <= 30827 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool ValidSystemTime(const SYSTEMTIME& t) {
    return ValidDate(t.wYear, t.wMonth, t.wDay) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
           t.wMilliseconds < 1000;
}

int64_t SystemTimeToTicks(const SYSTEMTIME& t) {
    int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    int64_t ms =
        ((days * 24 + t.wHour) * 60 + t.wMinute) * 60000 + int64_t(t.wSecond) * 1000 + t.wMilliseconds;
    return ms * kTicksPerMs + kUnixEpochTicks;
}

bool TicksToSystemTime(int64_t ticks, SYSTEMTIME* t) {
    if (ticks < 0) {
        return false;
    }
    // Ticks of 0 give ms -11644473600000, days -134774 and msOfDay 0, which CivilFromDays turns
    // into 1601-01-01 00:00:00.000.
    int64_t ms = FloorDiv(ticks - kUnixEpochTicks, kTicksPerMs);
    int64_t days = FloorDiv(ms, 86400000);
    int64_t msOfDay = ms - days * 86400000;
    int year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, &year, &month, &day);
    if (year > 30827) {
        return false;
    }
    t->wYear = WORD(year);
    t->wMonth = WORD(month);
    t->wDay = WORD(day);
    t->wDayOfWeek = WORD(DayOfWeek(year, month, day));
    t->wHour = WORD(msOfDay / 3600000);
    t->wMinute = WORD(msOfDay / 60000 % 60);
    t->wSecond = WORD(msOfDay / 1000 % 60);
    t->wMilliseconds = WORD(msOfDay % 1000);
    return true;
}

}  // namespace hs
