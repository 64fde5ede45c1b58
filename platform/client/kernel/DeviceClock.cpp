#include "kernel/DeviceClock.h"

#include "ipc/ServerLink.h"
#include "kernel/CivilTime.h"
#include "kernel/CodePage.h"
#include "kernel/DeviceDirectory.h"
#include "kernel/LinkAccess.h"
#include "protocol/ClockRange.h"

namespace hs {

int64_t DeviceClockOffsetMs() {
    // A link whose server has gone keeps the offset it heard last; device.conf holds the one the server
    // saved, and any change made to it since.
    ServerLink* link = ConnectedServerLink();
    if (link != nullptr && !link->Gone()) {
        return link->ClockOffsetMs();
    }
    int64_t saved = DeviceConfigNumber("clock_offset_ms", 0);
    return proto::ClockOffsetFits(saved, proto::HostNowMs()) ? saved : 0;
}

int64_t DeviceNowMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return proto::DeviceTimeMs(int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000, DeviceClockOffsetMs());
}

LONG DeviceTimeZoneBias() {
    int64_t bias = DeviceConfigNumber("tz_bias", 0);
    return bias < -24 * 60 || bias > 24 * 60 ? 0 : LONG(bias);
}

std::u16string DeviceTimeZoneName() {
    return DecodeUtf8(DeviceConfigValue("tz_name", "UTC"));
}

FILETIME DeviceFileTime(const timespec& hostTime) {
    int64_t hostMs = int64_t(hostTime.tv_sec) * 1000 + hostTime.tv_nsec / 1000000;
    int64_t ticks = proto::DeviceTimeMs(hostMs, DeviceClockOffsetMs()) * kTicksPerMs + kUnixEpochTicks +
                    hostTime.tv_nsec / 100 % kTicksPerMs;
    return TicksToFileTime(ticks < 0 ? 0 : ticks);
}

}  // namespace hs
