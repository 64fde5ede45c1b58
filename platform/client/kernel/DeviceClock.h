// The device's clock: the host's time shifted by the device offset, and the device's time zone.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/WinTypes.h"

namespace hs {

// From the open link, else device.conf clock_offset_ms, else 0.
int64_t DeviceClockOffsetMs();
// Device time in ms since 1970-01-01 UTC.
int64_t DeviceNowMs();
// Minutes, UTC = local time + bias (device.conf tz_bias), and the zone's name (tz_name).
LONG DeviceTimeZoneBias();
std::u16string DeviceTimeZoneName();
// A host file time as the device's clock would have stamped it (UTC FILETIME).
FILETIME DeviceFileTime(const timespec& hostTime);

}  // namespace hs
