// The clock and the time conversions.
#include <cstring>
#include <thread>

#include "kernel/CivilTime.h"
#include "kernel/DeviceClock.h"
#include "platform/WinBase.h"

namespace {

constexpr int64_t kTicksPerMinute = 60 * hs::kTicksPerSecond;

// Scales Unix-epoch milliseconds to ticks and shifts them by kUnixEpochTicks onto the tick epoch.
// If the conversion fails, the whole SYSTEMTIME is zeroed, so callers never get partly filled
// fields.
void TimeFromMs(int64_t ms, LPSYSTEMTIME time) {
    if (!hs::TicksToSystemTime(ms * hs::kTicksPerMs + hs::kUnixEpochTicks, time)) {
        memset(time, 0, sizeof *time);
    }
}

}  // namespace

// Reads milliseconds from the monotonic clock, so changes to the wall clock don't affect it. The
// DWORD cast keeps the low 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
DWORD GetTickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return DWORD(uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000);
}

void GetSystemTime(LPSYSTEMTIME time) {
    TimeFromMs(hs::DeviceNowMs(), time);
}

void GetLocalTime(LPSYSTEMTIME time) {
    // The bias is in minutes and local = UTC - bias. A bias of 300 subtracts 18,000,000 ms (five
    // hours), and a negative bias moves the time forward.
    TimeFromMs(hs::DeviceNowMs() - int64_t(hs::DeviceTimeZoneBias()) * 60000, time);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
    *time = hs::TicksToFileTime(hs::DeviceNowMs() * hs::kTicksPerMs + hs::kUnixEpochTicks);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    // Zeroing first leaves every unset field, including the daylight rules, at zero. It also
    // terminates both names, since the copies below write no terminator.
    memset(info, 0, sizeof *info);
    info->Bias = hs::DeviceTimeZoneBias();
    // Capped at 31 characters so a terminator still fits in the 32-character name fields. The same
    // name serves for both standard and daylight time.
    std::u16string name = hs::DeviceTimeZoneName().substr(0, 31);
    memcpy(info->StandardName, name.data(), name.size() * sizeof(WCHAR));
    memcpy(info->DaylightName, name.data(), name.size() * sizeof(WCHAR));
    return TIME_ZONE_ID_UNKNOWN;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
    if (!systemTime || !fileTime || !hs::ValidSystemTime(*systemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = hs::TicksToFileTime(hs::SystemTimeToTicks(*systemTime));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    if (!fileTime || !systemTime || !hs::TicksToSystemTime(hs::FileTimeTicks(*fileTime), systemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// Local = UTC - bias; both directions use today's bias, as the platform does.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    if (!fileTime || !localFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Example: a bias of -60 (one hour east of UTC) adds 60 * kTicksPerMinute. A result before the
    // tick epoch is rejected rather than wrapped.
    int64_t ticks = hs::FileTimeTicks(*fileTime) - int64_t(hs::DeviceTimeZoneBias()) * kTicksPerMinute;
    if (ticks < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *localFileTime = hs::TicksToFileTime(ticks);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    if (!fileTime || !localFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The inverse of FileTimeToLocalFileTime, using the same current bias, so a round trip gives
    // back the input when neither step fails.
    int64_t ticks = hs::FileTimeTicks(*localFileTime) + int64_t(hs::DeviceTimeZoneBias()) * kTicksPerMinute;
    if (ticks < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = hs::TicksToFileTime(ticks);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    uint64_t ta = uint64_t(hs::FileTimeTicks(*a));
    uint64_t tb = uint64_t(hs::FileTimeTicks(*b));
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

// Nanoseconds from the same monotonic clock as GetTickCount, which is why
// QueryPerformanceFrequency reports 1,000,000,000 counts per second.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    count->QuadPart = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = 1000000000;
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    // Zero gives up the rest of the time slice instead of sleeping, so other ready threads can
    // run.
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
