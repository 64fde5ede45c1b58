// Which process a pid names: a pid is reused once its process has gone, its start time is not.
#pragma once

#include <cstdint>

namespace proto {

// The process's start time in clock ticks after boot (/proc/PID/stat); 0 when there is no such process.
uint64_t ProcessStartTicks(uint32_t pid);

}  // namespace proto
