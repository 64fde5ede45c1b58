// journal and clock.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "Command.h"
#include "DeviceClient.h"
#include "DeviceConfig.h"
#include "Journal.h"
#include "protocol/ClockRange.h"
#include "protocol/PhoneProtocol.h"

namespace handset {

namespace {

// Host wall-clock time in milliseconds since the Unix epoch. CmdClock subtracts it to turn a
// wanted device time into an offset, and passes it with the offset to DeviceTimeMs to show the
// device time.
int64_t HostMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Device local time: UTC minus the time-zone bias.
std::string FormatLocal(int64_t utcMs, int32_t biasMinutes) {
    // The bias is in minutes, so a bias of -60 adds 3600000 ms and shows the time an hour later
    // than UTC.
    int64_t localMs = utcMs - int64_t(biasMinutes) * 60000;
    // Rounds toward negative infinity so times before the epoch land in the right second: localMs
    // -1 gives (-1 - 999) / 1000 = -1, and the millisecond field below gives ((-1 % 1000) + 1000)
    // % 1000 = 999, so 23:59:59.999 of the day before.
    time_t secs = time_t(localMs >= 0 ? localMs / 1000 : (localMs - 999) / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(((localMs % 1000) + 1000) % 1000));
    return buf;
}

// The bias comes from the device's configuration file in its directory, not over the connection,
// so callers read it before they connect.
int32_t DeviceBias(const std::string& deviceDir) {
    hs::server::DeviceConfig config;
    config.Load(hs::server::DeviceConfig::PathIn(deviceDir));
    return config.tzBias;
}

}  // namespace

int CmdJournal(Context& ctx) {
    uint64_t from = 0;
    if (auto f = ctx.TakeOption("--from"))
        from = uint64_t(ParseInt(*f, "index", 0, INT64_MAX));
    bool follow = ctx.TakeFlag("--follow");
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    int32_t bias = DeviceBias(ctx.deviceDir);
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    for (;;) {
        proto::Writer w;
        w.U64(from);
        proto::Reader r = c.Call(proto::MsgType::kReadJournal, w);
        uint32_t count = r.U32();
        // A short or malformed answer stops the batch at the first entry that fails to read, and
        // that entry is not printed.
        for (uint32_t i = 0; i < count && r.Ok(); ++i) {
            uint64_t index = r.U64();
            int64_t time = r.I64();
            std::string kind = r.Str8();
            std::string text = r.Str8();
            if (!r.Ok())
                break;
            std::printf("%llu\t%s\t%s\t%s\n", static_cast<unsigned long long>(index),
                        FormatLocal(time, bias).c_str(), hs::server::Journal::ForDisplay(kind).c_str(),
                        hs::server::Journal::ForDisplay(text).c_str());
            // The next request starts just after the last entry printed, so with --follow no entry
            // is printed twice.
            from = index + 1;
        }
        std::fflush(stdout);
        // A non-empty batch asks again at once, so a journal longer than one answer is read in
        // several calls. Only an empty answer ends the command, or, with --follow, waits 200 ms
        // before polling again.
        if (count == 0) {
            if (!follow)
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

int CmdClock(Context& ctx) {
    auto set = ctx.TakeOption("--set");
    auto offset = ctx.TakeOption("--offset");
    ctx.ExpectNoMoreArgs();
    if (set && offset)
        throw UsageError("--set and --offset exclude each other");
    ctx.RequireDevice();
    int32_t bias = DeviceBias(ctx.deviceDir);
    int64_t newOffset = 0;
    if (set) {
        std::tm tm{};
        int sec = 0;
        int n = std::sscanf(set->c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                            &tm.tm_hour, &tm.tm_min, &sec);
        if (n < 5 || tm.tm_hour < 0 || tm.tm_hour > 23 || tm.tm_min < 0 || tm.tm_min > 59 || sec < 0 ||
            sec > 59 || tm.tm_year < 1601 || tm.tm_year > 9999) {
            throw UsageError("--set wants \"YYYY-MM-DD HH:MM\", got '" + *set + "'");
        }
        if (!proto::phone::IsCalendarDate(tm.tm_year, tm.tm_mon, tm.tm_mday))
            throw UsageError("--set '" + *set + "': the calendar has no such day");
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        tm.tm_sec = sec;
        // timegm reads the fields as UTC, so this is the wanted device-local time in ms. Adding
        // the bias gives UTC, and subtracting host now gives the offset. For example, with bias 0,
        // a time one hour ahead of the host gives an offset of 3600000.
        int64_t localMs = int64_t(timegm(&tm)) * 1000;
        newOffset = localMs + int64_t(bias) * 60000 - HostMs();
    } else if (offset) {
        newOffset = ParseInt(*offset, "offset", INT64_MIN / 2, INT64_MAX / 2);
    }
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    // The offset the server reported on connecting. It is shown unchanged when neither --set nor
    // --offset is given.
    int64_t current = c.Hello().clockOffsetMs;
    if (set || offset) {
        proto::Writer w;
        w.I64(newOffset);
        // A zero byte in the answer means the device refused the offset.
        if (c.Call(proto::MsgType::kSetClock, w).U8() == 0)
            throw Failure("the device clock stays within the years 1601 to 9999 (offset " +
                          std::to_string(newOffset) + " ms refused)");
        current = newOffset;
    }
    std::printf("%s (offset %lld ms)\n", FormatLocal(proto::DeviceTimeMs(HostMs(), current), bias).c_str(),
                static_cast<long long>(current));
    return 0;
}

}  // namespace handset
