/*
 * Runs the phone of the simulated handset: text verbs (kPhoneCommand) and program requests
 * (kPhoneCall) are checked here and passed on to PhoneCalls, PhoneHistoryEvents,
 * PhoneContactEdits, the pim.db store, or straight into registry state values. Construction reads
 * the time zone bias from device.conf, fills in registry defaults that are absent, publishes the
 * call state and the unread SMS count, and starts a minute tick that keeps the Time and Date
 * values current. Programs that log on for PIM changes become watchers, and item changes are
 * posted to their windows. Watchers go when their client or window does. Every command answers a
 * Win32-style status and a message.
 */
#include "PhoneService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "PhoneCalls.h"
#include "PhoneContactEdits.h"
#include "PhoneHistoryEvents.h"
#include "PhonePimStore.h"
#include "PhoneSeed.h"
#include "PhoneStateKeys.h"
#include "PhoneStatus.h"
#include "protocol/PhoneProtocol.h"

namespace hs::server {

using namespace phone;
using proto::MsgType;
using proto::phone::Op;

namespace {

using namespace phone_status;
constexpr int64_t kMinuteMs = 60000;

std::string Utf8(std::u16string_view s) {
    return proto::Utf16ToUtf8(s);
}

// Accepts only a whole base-10 integer, with the sign and leading blanks that strtoll allows: "42"
// gives 42, while "" and "42x" fail and leave *out untouched.
bool ParseInt(const std::u16string& s, int64_t* out) {
    std::string a = Utf8(s);
    if (a.empty())
        return false;
    char* end = nullptr;
    long long v = std::strtoll(a.c_str(), &end, 10);
    if (*end)
        return false;
    *out = v;
    return true;
}

// A device path ("\\camera\\a.png") that, through ".." or a link, names something outside the device.
bool LeavesDevice(const std::string& deviceDir, std::u16string_view devicePath) {
    namespace fs = std::filesystem;
    // Resolves the path by hand first. Both separators split it, "." and empty parts drop out, and
    // ".." removes the last kept part, so "\\camera\\..\\..\\x" returns true as soon as ".." would
    // climb above the device root.
    std::vector<std::string> parts;
    std::string part;
    // The trailing separator flushes the last part through the loop below.
    std::string path = Utf8(devicePath) + "\\";
    for (char c : path) {
        if (c != '\\' && c != '/') {
            part += c;
            continue;
        }
        if (part == "..") {
            if (parts.empty())
                return true;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    std::error_code ec;
    // The kept parts are joined under the canonical root and canonicalised again, so links in the
    // existing part of the path are followed; any failure counts as leaving the device.
    fs::path root = fs::weakly_canonical(deviceDir, ec);
    fs::path host = root;
    for (const std::string& p : parts)
        host /= p;
    fs::path real = fs::weakly_canonical(host, ec);
    if (ec)
        return true;
    // The path is inside the device exactly when every element of the root is also a leading
    // element of the resolved path; otherwise mismatch stops before root.end().
    auto [end, _] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return end != root.end();
}

// Members are built in declaration order, so m_pim exists before m_calls, m_history and
// m_contactEdits are given it; a member moved above the store it uses would receive an unbuilt
// object.
class PhoneService : public Service {
  public:
    // dynamic_cast gives null when the device does not also implement PhoneWindowHost, and
    // PhoneCalls then gets no window host.
    PhoneService(Device& device, RegistryStore& registry)
        : m_device(device),
          m_registry(registry),
          m_pim(device.DeviceDir() + "/pim.db"),
          m_calls(device, registry, m_pim, dynamic_cast<PhoneWindowHost*>(&device)) {
        // ReadDeviceConf comes first because SetTimeZoneBias and Tick both use m_tzBiasMinutes.
        ReadDeviceConf();
        m_history.SetTimeZoneBias(m_tzBiasMinutes);
        WriteDefaults();
        m_calls.Publish();
        // The unread count is taken from pim.db at start, so the registry value matches what the
        // store holds from the first moment.
        m_registry.SetDword(kHkcu, kUnreadSmsKey, kCount, m_pim.UnreadSmsCount());
        Tick();
    }

    bool Handles(MsgType type) const override {
        return type == MsgType::kPhoneCommand || type == MsgType::kPhoneCall;
    }

    bool Handle(ClientId client, MsgType type, proto::Reader& request, proto::Writer& reply) override {
        if (type == MsgType::kPhoneCommand)
            return HandleCommand(request, reply);
        return HandleCall(client, request, reply);
    }

    void ClientGone(ClientId client) override {
        // A client that goes loses all of its watchers, on every window.
        std::erase_if(m_watchers, [&](const Watcher& w) { return w.client == client; });
    }
    void ClockChanged() override { Tick(); }

    // A closed window drops every client's watcher on it, not just one client's.
    void WindowGone(uint64_t hwnd) override {
        std::erase_if(m_watchers, [&](const Watcher& w) { return w.hwnd == hwnd; });
    }

    // Only key-down events act. Both keys are checked, and neither is consumed.
    bool KeyPressed(uint32_t vk, bool up) override {
        if (up)
            return false;
        if (vk == kVkTalk)
            m_calls.TalkKey();
        if (vk == kVkEnd)
            m_calls.EndKey();
        return false;  // the key also goes on to hot keys and windows, as on the device
    }

    // Reserves 0x8100 to 0x8107, the whole span Notify can post (local 0x8100 to 0x8102, remote
    // 0x8105 to 0x8107), but only for a client with at least one watcher.
    bool Reserves(ClientId client, uint32_t msg) const override {
        return msg >= kPimLocalFirst && msg <= kPimRemoteFirst + 2 &&
               std::any_of(m_watchers.begin(), m_watchers.end(),
                           [&](const Watcher& w) { return w.client == client; });
    }

  private:
    // The item notifications: added, deleted, changed, by the window's own program or by another.
    static constexpr uint32_t kPimLocalFirst = 0x8100;
    // Each base plus the change code 0, 1 or 2 gives the posted message number.
    static constexpr uint32_t kPimRemoteFirst = 0x8105;

    // In flags, bit 0x01 asks for changes made by the same client and bit 0x02 for changes made by
    // any other; Notify tests them.
    struct Watcher {
        ClientId client;
        uint64_t hwnd;
        uint32_t flags;
    };

    // Reads key=value lines. Lines without '=' are skipped, a '#' cuts a comment off the value,
    // and trailing blanks go, but the key must be exactly tz_bias with nothing around it.
    // "tz_bias=-60 # note" gives -60. A missing file leaves 0, and a non-number sets 0.
    void ReadDeviceConf() {
        std::ifstream in(m_device.DeviceDir() + "/device.conf");
        std::string line;
        while (std::getline(in, line)) {
            auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            auto hash = value.find('#');
            if (hash != std::string::npos)
                value = value.substr(0, hash);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.pop_back();
            if (key == "tz_bias")
                m_tzBiasMinutes = std::atoi(value.c_str());
        }
    }

    // Any nonzero result from GetValue, not only absence, counts as missing, and the default is
    // then written.
    bool Missing(uint32_t root, std::u16string_view path, std::u16string_view name) {
        return m_registry.GetValue(root, path, name, nullptr, nullptr) != 0;
    }
    void DefaultDword(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t v) {
        if (Missing(root, path, name))
            m_registry.SetDword(root, path, name, v);
    }
    void DefaultString(uint32_t root, std::u16string_view path, std::u16string_view name,
                       std::u16string_view v) {
        if (Missing(root, path, name))
            m_registry.SetString(root, path, name, v);
    }

    // A fresh device looks like a phone that has just started: radio on, full battery, good signal.
    void WriteDefaults() {
        // Each value is written only when absent, so values already in the registry are kept.
        DefaultDword(kHklm, kPhoneKey, kStatus, 0);
        DefaultDword(kHklm, kPhoneKey, kSignal, 80);
        DefaultString(kHklm, kPhoneKey, kOperator, u"Handset Mobile");
        // The battery dword holds the percentage in the high 16 bits and flags in the low ones, as
        // BatteryCommand writes it; here it is 100% with no flag bits.
        DefaultDword(kHklm, kBatteryKey, kBatteryMain, 100u << 16);
        DefaultDword(kHkcu, kPhoneKey, kMissedCalls, 0);
        DefaultDword(kHkcu, kAppointmentKey, kBusyStatus, 0);
        DefaultDword(kHkcu, u"ControlPanel\\SoundCategories\\Ring", u"InitVol", 3);
        DefaultDword(kHkcu, u"ControlPanel\\Volume", u"Volume", 0x99999999);
        DefaultDword(kHkcu, u"ControlPanel\\Volume", u"Ringer", 0x99999999);
        DefaultString(kHkcu, u"ControlPanel\\Sounds\\RingTone0", u"Sound", u"\\windows\\Ring Classic.wav");
        DefaultString(kHkcu, u"ControlPanel\\Sounds\\RingTone0", u"Script", u"apw3r");
        DefaultString(kHkcu, u"ControlPanel\\Sounds\\RingTone0", u"Category", u"Ring");
        DefaultString(kHkcu, u"Software\\Microsoft\\Today\\Keys\\113", u"", u"Contacts");
        DefaultString(kHkcu, u"Software\\Microsoft\\Today\\Keys\\113", u"Open", u":MSCONTACTS");
        DefaultString(kHklm, u"Software\\Microsoft\\Shell\\Rai\\:MSCONTACTS", u"1", u"poutlook.exe contacts");
    }

    // "Time" and "Date" as FILETIMEs of local time (REG_BINARY, 8 bytes), the time to the minute. A tick
    // scheduled before the clock was set is left to lapse: the new one takes its place.
    void Tick() {
        // Each call takes a new generation. A pending callback from an older one sees the mismatch
        // and does nothing, so a clock change leaves just one chain of ticks.
        const uint64_t generation = ++m_tickGeneration;
        int64_t now = m_device.NowMs();
        // The bias is in minutes and is subtracted from UTC to get local time.
        int64_t local = now - static_cast<int64_t>(m_tzBiasMinutes) * kMinuteMs;
        // Floors to the minute, and below to the day, with a modulo kept non-negative, so times
        // before 1970 round down too: local = -1000 gives minute = -60000. With local = 90,061,000
        // (1 day, 1 h, 1 min, 1 s), minute is 90,060,000 and day is 86,400,000.
        int64_t minute = local - ((local % kMinuteMs) + kMinuteMs) % kMinuteMs;
        int64_t day = minute - ((minute % (1440 * kMinuteMs)) + 1440 * kMinuteMs) % (1440 * kMinuteMs);
        // The FILETIME is stored little-endian, lowest byte first.
        auto bytes = [](int64_t ms) {
            int64_t ft = proto::phone::UnixMsToFileTime(ms);
            std::vector<uint8_t> v(8);
            for (int i = 0; i < 8; ++i)
                v[i] = static_cast<uint8_t>(ft >> (8 * i));
            return v;
        };
        m_registry.SetValue(kHklm, kDateTimeKey, kTime, kRegBinary, bytes(minute));
        std::vector<uint8_t> old;
        // Date is rewritten only when it is missing, unreadable or different, so it changes once a
        // day, while Time is set on every tick.
        if (m_registry.GetValue(kHklm, kDateTimeKey, kDate, nullptr, &old) != 0 || old != bytes(day))
            m_registry.SetValue(kHklm, kDateTimeKey, kDate, kRegBinary, bytes(day));
        // The next tick falls on the next minute boundary, always 1 to 60000 ms away: for the
        // example above, 90,120,000 - 90,061,000 = 59,000 ms.
        m_device.After(minute + kMinuteMs - local, [this, generation] {
            if (generation == m_tickGeneration)
                Tick();
        });
    }

    // The request is a verb string, an argument count (more than 64 is rejected), then that many
    // strings. Returns false for a malformed request; otherwise the reply carries the status, then
    // the message as UTF-8.
    bool HandleCommand(proto::Reader& request, proto::Writer& reply) {
        std::u16string verb;
        uint32_t argc = 0;
        if (!request.Str(verb) || !request.U32(argc) || argc > 64)
            return false;
        std::vector<std::u16string> args(argc);
        for (auto& a : args)
            if (!request.Str(a))
                return false;
        std::string message;
        uint32_t status = Command(Utf8(verb), args, &message);
        reply.U32(status).Str8(message);
        return true;
    }

    // fault: the argument at fault and what would be taken.
    uint32_t Usage(std::string* message, const char* usage, const std::string& fault) {
        *message = fault + "\nusage: " + usage;
        return kErrorInvalidParameter;
    }
    static std::string Bad(const char* what, std::u16string_view value, const char* wanted) {
        return std::string("bad ") + what + " '" + Utf8(value) + "' (" + wanted + ")";
    }
    // What is wrong with the number of arguments a verb got.
    static std::string Count(const std::vector<std::u16string>& args, size_t most, const char* missing) {
        // With more than `most` arguments it names the first surplus one; otherwise it reports
        // what is missing. "dial" alone gives "missing NUMBER", and "dial a b" gives "unexpected
        // argument 'b'".
        return args.size() > most ? "unexpected argument '" + Utf8(args[most]) + "'"
                                  : std::string("missing ") + missing;
    }

    // An empty error from a call means success; any text becomes the message, with kErrorNotReady.
    uint32_t Result(const std::string& error, std::string* message) {
        *message = error;
        return error.empty() ? kOk : kErrorNotReady;
    }

    // Verbs are tried in turn. Bare verbs given arguments are turned away before their own
    // branches, which is why "status" can be handled at the very end.
    uint32_t Command(const std::string& verb, const std::vector<std::u16string>& args, std::string* message) {
        if (verb == "call")
            return CallCommand(args, message);
        if (verb == "dial") {
            if (args.size() != 1)
                return Usage(message, "dial NUMBER", Count(args, 1, "NUMBER"));
            return Result(m_calls.Dial(args[0]), message);
        }
        int64_t n = 0;
        // Verbs that take no arguments.
        for (const char* bare : {"answer", "reject", "status"})
            if (verb == bare && !args.empty())
                return Usage(message, bare, verb + " takes no arguments, not '" + Utf8(args[0]) + "'");
        if (verb == "answer" && args.empty())
            return Result(m_calls.Answer(), message);
        if (verb == "hangup" && args.empty())
            return Result(m_calls.Hangup(), message);
        // hangup takes no argument (the current call), a number, or --call with a numeric
        // identifier.
        if (verb == "hangup" && args.size() == 1 && args[0] == u"--call")
            return Usage(message, "hangup [NUMBER|--call ID]", "--call needs an ID");
        if (verb == "hangup" && args.size() == 1)
            return Result(m_calls.Hangup(args[0]), message);
        if (verb == "hangup" && args.size() == 2 && args[0] == u"--call") {
            // Call identifiers start at 1 and fit in 32 bits, so 0 and anything above 4294967295
            // are refused.
            if (!ParseInt(args[1], &n) || n < 1 || n > 0xFFFFFFFFll)
                return Usage(message, "hangup [NUMBER|--call ID]",
                             Bad("--call", args[1], "a call identifier, 1 to 4294967295"));
            return Result(m_calls.HangupCall(static_cast<uint32_t>(n)), message);
        }
        // Reached only with two or more arguments. If the first is not --call, the second is
        // surplus; if it is, two arguments were handled above, so args[2] exists.
        if (verb == "hangup")
            return Usage(
                message, "hangup [NUMBER|--call ID]",
                args[0] != u"--call" ? Count(args, 1, "") : "unexpected argument '" + Utf8(args[2]) + "'");
        if (verb == "reject" && args.empty())
            return Result(m_calls.Reject(), message);
        if (verb == "sms")
            return m_history.Sms(args, message);
        if (verb == "sms-read")
            return m_history.SmsRead(args, message);
        if (verb == "calllog")
            return m_history.CallLog(args, message);
        if (verb == "fill")
            return m_history.Fill(args, message);
        if (verb == "battery")
            return BatteryCommand(args, message);
        if (verb == "signal") {
            if (args.size() != 1 || !ParseInt(args[0], &n) || n < 0 || n > 100)
                return Usage(
                    message, "signal 0-100",
                    args.size() != 1 ? Count(args, 1, "the strength") : Bad("strength", args[0], "0 to 100"));
            m_registry.SetDword(kHklm, kPhoneKey, kSignal, static_cast<uint32_t>(n));
            return kOk;
        }
        if (verb == "operator") {
            if (args.size() != 1)
                return Usage(message, "operator NAME", Count(args, 1, "NAME"));
            m_registry.SetString(kHklm, kPhoneKey, kOperator, args[0]);
            return kOk;
        }
        if (verb == "appointment") {
            if (args.size() != 1 || (args[0] != u"busy" && args[0] != u"free"))
                return Usage(message, "appointment busy|free",
                             args.size() != 1 ? Count(args, 1, "busy or free")
                                              : Bad("state", args[0], "busy or free"));
            // busy is stored as 2, free as 0.
            m_registry.SetDword(kHkcu, kAppointmentKey, kBusyStatus, args[0] == u"busy" ? 2 : 0);
            return kOk;
        }
        if (verb == "radio") {
            if (args.size() != 1 || (args[0] != u"on" && args[0] != u"off"))
                return Usage(
                    message, "radio on|off",
                    args.size() != 1 ? Count(args, 1, "on or off") : Bad("state", args[0], "on or off"));
            m_calls.SetRadio(args[0] == u"on");
            return kOk;
        }
        if (verb == "pick" || verb == "camera") {
            if (args.size() != 1)
                return Usage(message,
                             verb == "pick" ? "pick DEVICE-PATH|cancel" : "camera DEVICE-PATH|cancel",
                             Count(args, 1, "DEVICE-PATH or cancel"));
            // "cancel" is not a path and skips the check. Any other value must stay inside the
            // device directory, or nothing is written.
            if (args[0] != u"cancel" && LeavesDevice(m_device.DeviceDir(), args[0])) {
                *message = "access denied: " + Utf8(args[0]) + " leaves the device";
                return kErrorAccessDenied;
            }
            // "cancel" clears the choice by storing an empty string.
            std::u16string value = args[0] == u"cancel" ? u"" : args[0];
            m_registry.SetString(kHkcu, u"Software\\Handset\\Shell",
                                 verb == "pick" ? u"OpenFileChoice" : u"CameraChoice", value);
            return kOk;
        }
        if (verb == "seed") {
            const char* usage = "seed [--contacts N] [--force]";
            int64_t count = kSeedContactCount;
            bool force = false;
            // Options may come in any order, and a repeated --contacts takes the last value. The
            // 100000 bound also keeps the later cast to int exact.
            for (size_t i = 0; i < args.size(); ++i) {
                if (args[i] == u"--force") {
                    force = true;
                } else if (args[i] == u"--contacts" && i + 1 < args.size()) {
                    if (!ParseInt(args[++i], &count) || count < 0 || count > 100000)
                        return Usage(message, usage, Bad("--contacts", args[i], "0 to 100000"));
                } else {
                    return Usage(message, usage,
                                 args[i] == u"--contacts" ? std::string("--contacts needs a value")
                                 : args[i][0] == u'-'     ? "unknown option '" + Utf8(args[i]) + "'"
                                                          : "unexpected argument '" + Utf8(args[i]) + "'");
                }
            }
            // The sample takes the place of what the device holds: someone's contacts are not lost by a slip.
            std::string error;
            // --force skips counting entirely. Otherwise seeding goes on only when the store holds
            // exactly zero contacts; a failed count (-1) refuses as well.
            const int64_t held = force ? 0 : HeldContacts(m_pim, &error);
            if (held != 0) {
                *message = held < 0 ? "the contacts cannot be counted: " + error
                                    : "the device holds " + std::to_string(held) +
                                          " contact(s); seed replaces its contacts, call log and messages: "
                                          "give --force to replace them";
                return kErrorNotReady;
            }
            SeedResult r = SeedDevice(m_pim, m_device.DeviceDir(), m_device.NowMs(), static_cast<int>(count));
            if (!r.error.empty())
                return Result(r.error, message);
            // The store's messages and call log were replaced, so the unread count is read again
            // from pim.db, and the missed-call count is set to 3.
            m_registry.SetDword(kHkcu, kUnreadSmsKey, kCount, m_pim.UnreadSmsCount());
            m_registry.SetDword(kHkcu, kPhoneKey, kMissedCalls, 3);
            *message = "seeded " + std::to_string(r.contacts) + " contacts, " + std::to_string(r.calls) +
                       " calls, " + std::to_string(r.messages) + " messages";
            m_device.Journal("phone", *message);
            return kOk;
        }
        if (verb == "contact")
            return m_contactEdits.Run(args, message);
        if (verb == "status" && args.empty()) {
            *message = std::string("radio ") + (m_calls.RadioOn() ? "on" : "off") + ", " +
                       std::to_string(m_calls.CallCount()) + " call(s)";
            return kOk;
        }
        *message = "unknown phone verb '" + verb + "'";
        return kErrorInvalidParameter;
    }

    // The first argument is the caller: a number, --withheld or --unavailable. Options follow it.
    uint32_t CallCommand(const std::vector<std::u16string>& args, std::string* message) {
        const char* usage = "call NUMBER|--withheld|--unavailable [--name TEXT] [--identify-after MS]";
        if (args.empty())
            return Usage(message, usage, "missing NUMBER");
        std::u16string number = args[0], name;
        // A caller who withholds the number, or whose number the network does not give.
        const int callerIdType = number == u"--withheld" ? 1 : number == u"--unavailable" ? 0 : 2;
        if (callerIdType != 2)
            number.clear();
        else if (number.empty() || number[0] == u'-')
            return Usage(message, usage, Bad("NUMBER", number, "a number, --withheld or --unavailable"));
        int64_t after = 0;
        // --name and --identify-after may repeat, and the last one wins. Either option as the
        // final argument has no value and is reported as needing one.
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == u"--name" && i + 1 < args.size()) {
                name = args[++i];
            } else if (args[i] == u"--identify-after" && i + 1 < args.size()) {
                if (!ParseInt(args[++i], &after) || after < 0)
                    return Usage(message, usage, Bad("--identify-after", args[i], "milliseconds, 0 or more"));
            } else {
                const bool option = args[i] == u"--name" || args[i] == u"--identify-after";
                return Usage(message, usage,
                             option ? Utf8(args[i]) + " needs a value"
                                    : (args[i][0] == u'-' ? "unknown option '" : "unexpected argument '") +
                                          Utf8(args[i]) + "'");
            }
        }
        bool busy = false;
        const uint32_t status = Result(m_calls.Incoming(number, name, after, callerIdType, &busy), message);
        // A busy subscriber turns the result into kErrorBusy; the message from Result is kept
        // either way.
        return busy ? kErrorBusy : status;
    }

    // Accepts "N" or "N --charging". The first test short-circuits, so args[0] is parsed only when
    // one of those shapes is present.
    uint32_t BatteryCommand(const std::vector<std::u16string>& args, std::string* message) {
        int64_t percent = 0;
        bool charging = args.size() == 2 && args[1] == u"--charging";
        if ((args.size() != 1 && !charging) || !ParseInt(args[0], &percent) || percent < 0 || percent > 100)
            return Usage(message, "battery 0-100 [--charging]",
                         args.empty() ? "missing the level"
                         : args.size() > 2 || (args.size() == 2 && !charging)
                             ? "unexpected argument '" + Utf8(args[1]) + "'"
                             : Bad("level", args[0], "0 to 100"));
        // The low flags are 0x08 while charging, whatever the level; otherwise 0x04 at 5% or less,
        // 0x02 at 20% or less, and 0x01 above. "battery 15" stores (15 << 16) | 0x02 = 0x000F0002.
        uint32_t flags = charging ? 0x08 : percent <= 5 ? 0x04 : percent <= 20 ? 0x02 : 0x01;
        m_registry.SetDword(kHklm, kBatteryKey, kBatteryMain, (static_cast<uint32_t>(percent) << 16) | flags);
        return kOk;
    }

    // Each request is an op code followed by its fields. Returns false when a request is cut
    // short; an unknown op or a bad value still gets a reply with an error status.
    bool HandleCall(ClientId client, proto::Reader& request, proto::Writer& reply) {
        uint32_t op = 0;
        if (!request.U32(op))
            return false;
        uint32_t status = kOk;
        switch (static_cast<Op>(op)) {
            case Op::kMakeCall: {
                std::u16string number = request.Str();
                if (!request.Ok())
                    return false;
                status = m_calls.Dial(number).empty() ? kOk : kErrorNotReady;
                break;
            }
            case Op::kPimLogon: {
                uint64_t hwnd = request.U64();
                uint32_t flags = request.U32();
                if (!request.Ok())
                    return false;
                // Another program's logon for the same window is its own and stays.
                std::erase_if(m_watchers,
                              [&](const Watcher& w) { return w.hwnd == hwnd && w.client == client; });
                // Logon has first removed this client's watcher for the window; a zero window or
                // zero flags leaves it logged off.
                if (hwnd && flags)
                    m_watchers.push_back({client, hwnd, flags});
                break;
            }
            case Op::kPimLogoff: {
                uint64_t hwnd = request.U64();
                if (!request.Ok())
                    return false;
                std::erase_if(m_watchers,
                              [&](const Watcher& w) { return w.hwnd == hwnd && w.client == client; });
                break;
            }
            case Op::kPimChanged: {
                uint32_t change = request.U32();
                uint32_t oid = request.U32();
                // change must be 0, 1 or 2 because it is added to a message base. The sender is
                // passed on, so its own watchers get the change as a local one.
                if (!request.Ok() || change > 2)
                    return false;
                Notify(client, change, oid);
                break;
            }
            case Op::kEquipmentState: {
                uint32_t state = request.U32();
                if (!request.Ok())
                    return false;
                // Only 1 (radio off) and 5 (radio on) are understood. Any other state answers
                // kErrorInvalidParameter and leaves the radio alone.
                if (state == 1 || state == 5)
                    m_calls.SetRadio(state == 5);
                else
                    status = kErrorInvalidParameter;
                break;
            }
            case Op::kRegister:
                // Registration only writes a journal line, noting when the radio is off.
                m_device.Journal("radio", m_calls.RadioOn() ? "register" : "register (radio off)");
                break;
            case Op::kDrop:
                status = m_calls.Drop() ? kOk : kErrorInvalidHandle;
                break;
            case Op::kSoundStart:
            case Op::kSoundStop: {
                std::u16string category = request.Str();
                if (!request.Ok())
                    return false;
                Sound(static_cast<Op>(op) == Op::kSoundStart, category);
                break;
            }
            case Op::kSmsChanged:
                // A program changed its messages, so the unread count is read from pim.db again.
                m_registry.SetDword(kHkcu, kUnreadSmsKey, kCount, m_pim.UnreadSmsCount());
                break;
            default:
                status = kErrorInvalidParameter;
                break;
        }
        // Every handled request replies with the status followed by an empty byte block.
        reply.U32(status).Bytes(nullptr, 0);
        return true;
    }

    // Posts one message to each interested watcher: the base chosen by whether the watcher's
    // client made the change, plus change, with oid as the first parameter. Example: change 1 from
    // another client reaches a watcher with flag 0x02 as message 0x8106. Edits made through the
    // contact verb pass 0 as the sender.
    void Notify(ClientId from, uint32_t change, uint32_t oid) {
        for (const Watcher& w : m_watchers) {
            bool local = w.client == from;
            uint32_t wanted = local ? 0x01 : 0x02;
            if (!(w.flags & wanted))
                continue;
            m_device.PostToWindowOf(w.client, w.hwnd, (local ? kPimLocalFirst : kPimRemoteFirst) + change,
                                    oid, 0);
        }
    }

    void Sound(bool start, const std::u16string& category) {
        PhoneCalls::JournalSound(m_device, m_registry, start, category);
    }

    Device& m_device;
    RegistryStore& m_registry;
    PhonePimStore m_pim;
    PhoneCalls m_calls;
    PhoneHistoryEvents m_history{m_device, m_registry, m_pim};
    PhoneContactEdits m_contactEdits{m_pim,
                                     [this](uint32_t change, uint32_t oid) { Notify(0, change, oid); }};
    // Each (client, window) pair has at most one entry, since logon removes the earlier one before
    // adding.
    std::vector<Watcher> m_watchers;
    int m_tzBiasMinutes = 0;
    uint64_t m_tickGeneration = 0;
};

}  // namespace

std::unique_ptr<Service> MakePhoneService(Device& device, RegistryStore& registry) {
    return std::make_unique<PhoneService>(device, registry);
}

}  // namespace hs::server
