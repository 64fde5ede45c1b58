// The phone events of the call log and the message store that `handset phone` injects beside real calls:
// messages received, sent or waiting in the outbox (at a given time, read or not, several at once), a
// message read by another program, finished calls written to the call log at a given time, and a bulk
// fill of both stores. Each change that the phone would announce updates its State value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RegistryStore.h"
#include "Service.h"

struct sqlite3;

namespace hs::server {

class PhonePimStore;

// Adds calls (one every 7 minutes back from a minute before nowMs) and messages (one every 97 seconds back;
// received, sent and outbox) to pim.db in one transaction; false with the reason when it could not.
bool FillHistoryStores(sqlite3* db, int64_t calls, int64_t messages, int64_t nowMs, std::string* error);

class PhoneHistoryEvents {
  public:
    PhoneHistoryEvents(Device& device, RegistryStore& registry, PhonePimStore& pim)
        : m_device(device), m_registry(registry), m_pim(pim) {}

    void SetTimeZoneBias(int minutes) { m_tzBiasMinutes = minutes; }

    // Each takes the arguments after its verb; 0 or a Win32 error, with what to print.
    uint32_t Sms(const std::vector<std::u16string>& args, std::string* message);
    uint32_t SmsRead(const std::vector<std::u16string>& args, std::string* message);
    uint32_t CallLog(const std::vector<std::u16string>& args, std::string* message);
    uint32_t Fill(const std::vector<std::u16string>& args, std::string* message);

    static constexpr const char* kSmsUsage =
        "sms ADDRESS TEXT [--sent|--outbox] [--at \"YYYY-MM-DD HH:MM[:SS]\"|--ago SECONDS] [--read] [--count "
        "N] [--no-number]";
    static constexpr const char* kSmsReadUsage = "sms-read [ADDRESS]";
    static constexpr const char* kCallLogUsage =
        "calllog incoming|outgoing|missed NUMBER|--withheld|--unavailable [--at \"YYYY-MM-DD "
        "HH:MM[:SS]\"|--ago "
        "SECONDS] [--seconds N] [--name TEXT] [--name-type CODE] [--roam] [--dropped] [--unanswered]";
    static constexpr const char* kFillUsage = "fill [--calls N] [--messages N]";

  private:
    // A device-local "YYYY-MM-DD HH:MM[:SS]" or a number of seconds before now, as ms since 1970 UTC.
    bool ParseWhen(const std::u16string& option, const std::u16string& value, int64_t* utcMs) const;
    void PublishUnread();

    Device& m_device;
    RegistryStore& m_registry;
    PhonePimStore& m_pim;
    int m_tzBiasMinutes = 0;
};

}  // namespace hs::server
