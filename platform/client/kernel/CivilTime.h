// Calendar arithmetic: SYSTEMTIME fields and FILETIME ticks (100 ns since 1601-01-01 UTC).
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

namespace hs {

constexpr int64_t kTicksPerMs = 10000;
constexpr int64_t kTicksPerSecond = 10000000;
// Ticks between 1601-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochTicks = 116444736000000000;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// 0 Sunday ... 6 Saturday.
int DayOfWeek(int year, int month, int day);
// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day);

// False for a field out of range (years 1601 to 30827).
bool ValidSystemTime(const SYSTEMTIME& time);
bool ValidDate(int year, int month, int day);
int64_t SystemTimeToTicks(const SYSTEMTIME& time);
// False for ticks beyond what a FILETIME holds (the high bit set).
bool TicksToSystemTime(int64_t ticks, SYSTEMTIME* time);

inline int64_t FileTimeTicks(const FILETIME& ft) {
    return int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}
inline FILETIME TicksToFileTime(int64_t ticks) {
    return FILETIME{DWORD(uint64_t(ticks)), DWORD(uint64_t(ticks) >> 32)};
}

}  // namespace hs
