/*
 * Checks the kernel's clock calls: conversion between SYSTEMTIME and FILETIME ticks in both
 * directions on known dates, refusal of out-of-range fields, the zone bias and clock offset read
 * from device.conf, and the millisecond tick count. The fixture writes a device.conf without zone
 * or offset keys before and after each test, so a test that sets tz_bias or clock_offset_ms leaves
 * nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "TestDevice.h"
#include "platform/WinBase.h"

namespace {

// wDayOfWeek stays 0 here, so the round trip checks the day the conversion computes, not one
// passed in.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0,
                WORD ms = 0) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = ms;
    return t;
}

// Joins the two 32-bit halves into one tick count of 100 ns units, which is 0 at 1601-01-01 per
// the table below.
uint64_t Ticks(const FILETIME& ft) {
    return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

class TimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Makes sure the temporary device directory exists and HANDSET_DEVICE names it before the
        // conf is written.
        kerneltest::DeviceDir();
        kerneltest::WriteDeviceConf("width=240\nheight=320\n");
    }
    void TearDown() override { kerneltest::WriteDeviceConf("width=240\nheight=320\n"); }
};

struct KnownDate {
    SYSTEMTIME time;
    uint64_t ticks;
    WORD dayOfWeek;
};

TEST_F(TimeTest, SystemTimeAndFileTimeBothWays) {
    // Day of week counts from Sunday as 0, so 1601-01-01 is 1 and 1970-01-01 is 4. The 250 ms of
    // the 2000 case is 2,500,000 ticks. The fixed value for 2100-03-01 holds only if 2100 has no
    // 29 February.
    const KnownDate dates[] = {
        {Time(1601, 1, 1), 0, 1},
        {Time(1970, 1, 1), 116444736000000000ull, 4},
        {Time(2000, 2, 29, 12, 30, 15, 250), 125963010152500000ull, 2},
        {Time(2024, 2, 29), 133536384000000000ull, 4},
        {Time(2026, 12, 31, 23, 59, 59, 999), 134432351999990000ull, 4},
        {Time(2100, 3, 1), 157520160000000000ull, 1},
    };
    for (const KnownDate& d : dates) {
        SCOPED_TRACE(d.time.wYear);
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&d.time, &ft));
        EXPECT_EQ(Ticks(ft), d.ticks);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, d.time.wYear);
        EXPECT_EQ(back.wMonth, d.time.wMonth);
        EXPECT_EQ(back.wDay, d.time.wDay);
        EXPECT_EQ(back.wHour, d.time.wHour);
        EXPECT_EQ(back.wMinute, d.time.wMinute);
        EXPECT_EQ(back.wSecond, d.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, d.time.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, d.dayOfWeek);
    }
}

TEST_F(TimeTest, InvalidFieldsAreRefused) {
    // Each has one field out of range: 29 February in 2023 and in 1900 (a century not divisible by
    // 400), month 13, 31 April, a year before 1601, day 0, hour 24, minute 60 and 1000 ms.
    const SYSTEMTIME bad[] = {
        Time(2023, 2, 29),    Time(1900, 2, 29),       Time(2024, 13, 1),
        Time(2024, 4, 31),    Time(1600, 12, 31),      Time(2024, 1, 0),
        Time(2024, 1, 1, 24), Time(2024, 1, 1, 0, 60), Time(2024, 1, 1, 0, 0, 0, 1000),
    };
    for (const SYSTEMTIME& t : bad) {
        FILETIME ft{};
        // The error is cleared first, so the check below shows that the refusal itself set
        // ERROR_INVALID_PARAMETER.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&t, &ft));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // A high word of 0x80000000 sets the top bit of the 64-bit tick count, and the conversion
    // refuses it.
    FILETIME huge{0, 0x80000000};
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&huge, &out));
}

TEST_F(TimeTest, LocalFileTimesFollowTheZoneBias) {
    // UTC = local + bias: a zone of UTC-8 has bias 480.
    kerneltest::WriteDeviceConf("tz_bias=480\ntz_name=Pacific Standard Time\n");
    // 05:00 UTC on 1 March minus 8 hours is 21:00 on 29 February, since 2024 is a leap year.
    SYSTEMTIME utc = Time(2024, 3, 1, 5, 0);
    FILETIME ft{};
    FILETIME local{};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
    SYSTEMTIME shown{};
    FileTimeToSystemTime(&local, &shown);
    EXPECT_EQ(shown.wDay, 29);
    EXPECT_EQ(shown.wMonth, 2);
    EXPECT_EQ(shown.wHour, 21);
    FILETIME again{};
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &again));
    EXPECT_EQ(CompareFileTime(&again, &ft), 0);
    // The local time is 8 hours earlier, so it compares as smaller; CompareFileTime is expected to
    // return exactly -1, 0 or 1.
    EXPECT_EQ(CompareFileTime(&local, &ft), -1);
    EXPECT_EQ(CompareFileTime(&ft, &local), 1);

    TIME_ZONE_INFORMATION zone{};
    // With only a bias and a name in the conf, the call reports TIME_ZONE_ID_UNKNOWN.
    EXPECT_EQ(GetTimeZoneInformation(&zone), DWORD(TIME_ZONE_ID_UNKNOWN));
    EXPECT_EQ(zone.Bias, 480);
    EXPECT_EQ(std::u16string(zone.StandardName), u"Pacific Standard Time");

    SYSTEMTIME now{};
    SYSTEMTIME nowLocal{};
    GetSystemTime(&now);
    GetLocalTime(&nowLocal);
    FILETIME a{};
    FILETIME b{};
    SystemTimeToFileTime(&now, &a);
    SystemTimeToFileTime(&nowLocal, &b);
    // One hour is 36e9 ticks of 100 ns. UTC minus local should come to the 8-hour bias, within
    // 0.01 hour to allow for the time between the two readings.
    double hours = (double(Ticks(a)) - double(Ticks(b))) / 36e9;
    EXPECT_NEAR(hours, 8.0, 0.01);
}

TEST_F(TimeTest, DeviceTimeIsHostTimePlusTheClockOffset) {
    auto hostMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    auto deviceMs = [] {
        FILETIME ft{};
        GetSystemTimeAsFileTime(&ft);
        // Subtracting the 1970-01-01 tick value from the table above and dividing by 10,000 ticks
        // per millisecond gives Unix milliseconds, comparable with the host clock.
        return int64_t((Ticks(ft) - 116444736000000000ull) / 10000);
    };
    // Each check allows 2 seconds between the two readings. A rewritten conf takes effect on the
    // next call: -86400000 puts the device one day behind and 3600000 one hour ahead.
    EXPECT_NEAR(double(deviceMs() - hostMs()), 0.0, 2000.0);
    kerneltest::WriteDeviceConf("clock_offset_ms=-86400000\n");
    EXPECT_NEAR(double(deviceMs() - hostMs()), -86400000.0, 2000.0);
    kerneltest::WriteDeviceConf("clock_offset_ms=3600000\n");
    EXPECT_NEAR(double(deviceMs() - hostMs()), 3600000.0, 2000.0);
}

TEST_F(TimeTest, TickCountAdvances) {
    DWORD start = GetTickCount();
    Sleep(20);
    // Unsigned subtraction keeps the elapsed count right even if the counter wraps between the
    // readings; the lower bound of 19 leaves one millisecond of slack.
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 10000u);
}

}  // namespace
