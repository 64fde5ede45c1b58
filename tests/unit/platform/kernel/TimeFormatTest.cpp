/*
 * Checks the wide time and date formatters against expected text for the user-default locale.
 * Table tests feed each call a SYSTEMTIME, flags and an optional picture string. A last test
 * checks the returned counts, the buffer-too-small case and the error codes left by refused input.
 * A failed call becomes the text "<failed>", so a failure shows in the compared string.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/WinBase.h"

namespace {

// Milliseconds stay zero from the value-initialisation, so every case prints whole seconds.
SYSTEMTIME Moment(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wDayOfWeek = 6;  // deliberately wrong: the functions work it out
    return t;
}

struct PictureCase {
    DWORD flags;
    const char16_t* format;
    SYSTEMTIME time;
    const char16_t* want;
};

std::u16string TimeText(const PictureCase& c) {
    WCHAR out[64];
    // The size 64 is in characters; a return of 0 means failure, and any other value is taken to
    // mean out holds a terminated string.
    int n = GetTimeFormatW(LOCALE_USER_DEFAULT, c.flags, &c.time, c.format, out, 64);
    return n == 0 ? u"<failed>" : std::u16string(out);
}

std::u16string DateText(const PictureCase& c) {
    WCHAR out[64];
    int n = GetDateFormatW(LOCALE_USER_DEFAULT, c.flags, &c.time, c.format, out, 64);
    return n == 0 ? u"<failed>" : std::u16string(out);
}

TEST(TimeFormat, TimePictures) {
    // A null picture takes the default, and the flags trim it: TIME_NOSECONDS drops the seconds,
    // TIME_NOMINUTESORSECONDS leaves only the hour, so 12:30:59 shows as "12 PM", and hour 0 shows
    // as 12 on the 12-hour clock. In a picture, quoted text is literal, a doubled quote inside it
    // gives one apostrophe, and t gives one letter of the marker.
    const PictureCase cases[] = {
        {0, nullptr, Moment(2024, 1, 1, 0, 5, 9), u"12:05:09 AM"},
        {0, nullptr, Moment(2024, 1, 1, 13, 45, 0), u"1:45:00 PM"},
        {TIME_NOSECONDS, nullptr, Moment(2024, 1, 1, 23, 30, 59), u"11:30 PM"},
        {TIME_NOMINUTESORSECONDS, nullptr, Moment(2024, 1, 1, 12, 30, 59), u"12 PM"},
        {TIME_NOTIMEMARKER, nullptr, Moment(2024, 1, 1, 9, 1, 2), u"9:01:02"},
        {TIME_FORCE24HOURFORMAT, nullptr, Moment(2024, 1, 1, 21, 1, 2), u"21:01:02"},
        {TIME_FORCE24HOURFORMAT | TIME_NOSECONDS, nullptr, Moment(2024, 1, 1, 7, 8, 9), u"7:08"},
        {0, u"HH:mm", Moment(2024, 1, 1, 7, 8, 9), u"07:08"},
        {0, u"hh 'o''clock' t", Moment(2024, 1, 1, 15, 0, 0), u"03 o'clock P"},
        {0, u"H'h'mm", Moment(2024, 1, 1, 0, 0, 0), u"0h00"},
    };
    for (const PictureCase& c : cases) {
        // The trace names a case only by the length of its expected text.
        SCOPED_TRACE(std::u16string(c.want).size());
        EXPECT_EQ(TimeText(c), c.want);
    }
}

TEST(TimeFormat, DatePictures) {
    // Day names come from the date, so 2024-03-05 must print as Tuesday and the leap day
    // 2024-02-29 as Thursday; single-letter d, M and y drop leading zeros, so 2005 shows as "5",
    // and gg gives the era.
    const PictureCase cases[] = {
        {DATE_SHORTDATE, nullptr, Moment(2024, 3, 5, 0, 0, 0), u"3/5/2024"},
        {DATE_LONGDATE, nullptr, Moment(2024, 3, 5, 0, 0, 0), u"Tuesday, March 05, 2024"},
        {DATE_LONGDATE, nullptr, Moment(2024, 2, 29, 0, 0, 0), u"Thursday, February 29, 2024"},
        {0, nullptr, Moment(1999, 12, 31, 0, 0, 0), u"12/31/1999"},
        {0, u"ddd',' MMM dd yy", Moment(1994, 8, 31, 0, 0, 0), u"Wed, Aug 31 94"},
        {0, u"d-M-y", Moment(2005, 1, 2, 0, 0, 0), u"2-1-5"},
        {0, u"yyyy/MM/dd gg", Moment(2008, 11, 9, 0, 0, 0), u"2008/11/09 A.D."},
        {0, u"'abc''bar'", Moment(2008, 11, 9, 0, 0, 0), u"abc'bar"},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(std::u16string(c.want).size());
        EXPECT_EQ(DateText(c), c.want);
    }
}

TEST(TimeFormat, SizesAndErrors) {
    SYSTEMTIME t = Moment(2024, 3, 5, 10, 0, 0);
    // With no buffer and a size of 0 the call returns the size needed, counting the terminator.
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, nullptr, 0), 12);  // "10:00:00 AM" + 0
    WCHAR small[5];
    // Five characters cannot hold the 12 needed, so the call fails with 0 instead of writing part
    // of the text.
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, small, 5), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    WCHAR out[64];
    // "3/5/2024" is 8 characters, so 9 with its terminator.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, out, 64), 9);

    // Hour 24, and 29 February of the non-leap year 2023, are out of range and refused with
    // ERROR_INVALID_PARAMETER.
    SYSTEMTIME badTime = Moment(2024, 3, 5, 24, 0, 0);
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &badTime, nullptr, out, 64), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SYSTEMTIME badDate = Moment(2023, 2, 29, 0, 0, 0);
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &badDate, nullptr, out, 64), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Two date styles at once, or a style together with a picture, are refused as bad flags.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE | DATE_LONGDATE, &t, nullptr, out, 64), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &t, u"d", out, 64), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0x100, &t, nullptr, out, 64), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    EXPECT_GT(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, out, 64), 0);  // now
}

}  // namespace
