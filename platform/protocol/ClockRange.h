// The device clock's range: the host's time plus the device offset stays within the platform's dates,
// 1601-01-01 to 9999-12-31 (UTC), so that no sum of milliseconds or FILETIME ticks overflows.
#pragma once

#include <chrono>
#include <cstdint>

namespace proto {

constexpr int64_t kEarliestDeviceMs = -11644473600000;  // 1601-01-01 00:00:00.000
constexpr int64_t kLatestDeviceMs = 253402300799999;    // 9999-12-31 23:59:59.999

// The host's own time, ms since 1970, which lies well inside the range.
inline int64_t HostNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

constexpr bool ClockOffsetFits(int64_t offsetMs, int64_t hostMs) {
    return offsetMs >= kEarliestDeviceMs - hostMs && offsetMs <= kLatestDeviceMs - hostMs;
}

// The device time of a host time: an offset that fitted when it was set still leaves the time inside the
// range however long the device runs, for the clock stops at the range's end.
constexpr int64_t DeviceTimeMs(int64_t hostMs, int64_t offsetMs) {
    if (offsetMs > kLatestDeviceMs - hostMs)
        return kLatestDeviceMs;
    if (offsetMs < kEarliestDeviceMs - hostMs)
        return kEarliestDeviceMs;
    return hostMs + offsetMs;
}

}  // namespace proto
