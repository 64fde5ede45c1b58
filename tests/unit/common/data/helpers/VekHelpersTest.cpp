// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/data/VekHelpers.h"
#include "unit/common/support/TestDevice.h"

namespace {

// Builds a SYSTEMTIME from the six given fields only; the day of the week and the milliseconds
// stay zero from the brace initialiser, so the helpers under test must not depend on them.
SYSTEMTIME Local(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t = {};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

TEST(VekHelpersTest, SecondsAreCountedFromMidnightUtcOf1970) {
    DWORD seconds = 0;
    ASSERT_EQ(SystemTimeToSeconds(Local(1970, 1, 1, 0, 0, 0), &seconds), 0);
    // Local midnight of 1 January 1970 comes out as -3600, so the test's local zone runs one hour
    // ahead of UTC on that date, and the DWORD holds the negative count in two's complement.
    EXPECT_EQ(static_cast<LONG>(seconds), -3600);
    ASSERT_EQ(SystemTimeToSeconds(Local(2026, 12, 15, 9, 30, 15), &seconds), 0);
    SYSTEMTIME back = {};
    // The DWORD is cast back to LONG, which is the type SecondsToSystemTime takes, so a round trip
    // must give back every field.
    ASSERT_EQ(SecondsToSystemTime(static_cast<LONG>(seconds), &back), 0);
    EXPECT_EQ(back.wYear, 2026);
    EXPECT_EQ(back.wMonth, 12);
    EXPECT_EQ(back.wDay, 15);
    EXPECT_EQ(back.wHour, 9);
    EXPECT_EQ(back.wMinute, 30);
    EXPECT_EQ(back.wSecond, 15);
}

TEST(VekHelpersTest, ADateThatDoesNotExistIsReportedAndGivesNoSeconds) {
    // The four dates are a month of 13, the 30th of February, hour 24 and a time whose fields are
    // all zero.
    const SYSTEMTIME invalid[] = {Local(2026, 13, 1, 0, 0, 0), Local(2026, 2, 30, 0, 0, 0),
                                  Local(2026, 1, 1, 24, 0, 0), Local(0, 0, 0, 0, 0, 0)};
    for (const SYSTEMTIME& time : invalid) {
        // The seconds are preset to 12345, so a failing call that still wrote to them would show
        // up in the check below.
        DWORD seconds = 12345;
        EXPECT_NE(SystemTimeToSeconds(time, &seconds), 0) << time.wMonth << "/" << time.wDay;
        EXPECT_EQ(seconds, 12345u);
    }
}

TEST(VekHelpersTest, TwoHoursAfterHalfPastElevenIsHalfPastOneNextDay) {
    DWORD seconds = 0;
    // The return values are not checked here. 2026 is not a leap year, so 23:30 on 28 February
    // plus 7200 seconds must roll over to 01:30 on 1 March.
    SystemTimeToSeconds(Local(2026, 2, 28, 23, 30, 0), &seconds);
    SYSTEMTIME end = {};
    SecondsToSystemTime(static_cast<LONG>(seconds) + 7200, &end);
    EXPECT_EQ(end.wMonth, 3);
    EXPECT_EQ(end.wDay, 1);
    EXPECT_EQ(end.wHour, 1);
    EXPECT_EQ(end.wMinute, 30);
}

TEST(VekHelpersTest, FileExistsAndHiRes) {
    // The file is written on the host through TestDevice::WindowsFile, and FileExists is then
    // asked about the device path that maps to it.
    std::ofstream(testdevice::TestDevice::WindowsFile("present.txt")) << "x";
    EXPECT_TRUE(FileExists(u"\\windows\\present.txt"));
    EXPECT_FALSE(FileExists(u"\\windows\\absent.txt"));
    EXPECT_TRUE(IsHiRes());  // the test device has 64-pixel icons
}

}  // namespace
