// The calls of the simulated phone and the State values that show them: ringing, dialling, connected,
// caller identification (at once or late), the Talk and End keys, the radio, and the call-log entry
// that every call ends in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PhonePimStore.h"
#include "RegistryStore.h"
#include "Service.h"

namespace hs::server {

class PhoneWindowHost;

class PhoneCalls {
  public:
    PhoneCalls(Device& device, RegistryStore& registry, PhonePimStore& pim, PhoneWindowHost* windows);

    // Each returns an empty text on success, else what went wrong (for `handset`).
    // callerIdType 0 (unavailable) or 1 (withheld) comes without a number. A call the network would not
    // present (another rings or waits, or a dialled call is up alone) meets a busy subscriber: *busy is set
    // and it only leaves its call-log entry.
    std::string Incoming(std::u16string_view number, std::u16string_view networkName, int64_t identifyAfterMs,
                         int callerIdType = 2, bool* busy = nullptr);
    std::string Dial(std::u16string_view number);
    std::string Answer();  // the ringing call, or else the far end of a call being dialled picks up
    std::string Hangup();  // the far end hangs up the newest call
    // The far end of the newest call with that number (the same digits) hangs up.
    std::string Hangup(std::u16string_view number);
    // The far end of the call with that identifier ("Incoming Call ID", "Caller Call ID") hangs up.
    std::string HangupCall(uint32_t callId);
    std::string Reject();  // the user rejects the ringing call
    bool Drop();           // a program drops the call that is up (connected, dialled or ringing)
    void TalkKey();
    void EndKey();

    void SetRadio(bool on);
    bool RadioOn() const { return m_radioOn; }
    size_t CallCount() const { return m_calls.size(); }
    // Writes the Status bits and the call count as they stand (at start-up).
    void Publish();
    // A "sound" journal entry: the start of a sound category (with the file and ring script its key names)
    // or its stop.
    static void JournalSound(Device& device, RegistryStore& registry, bool start,
                             std::u16string_view category);

  private:
    enum class State { kRinging, kDialling, kConnected };
    enum class EndKind { kEnded, kMissed, kRejected, kIncomplete, kBusy };
    // How a call ends when its far end hangs up.
    static EndKind HangupKind(State state);
    struct Call {
        uint32_t id = 0;
        bool incoming = true;
        State state = State::kRinging;
        std::u16string number, name, nameType;
        uint32_t oid = 0xFFFFFFFF;
        int cidt = 2;
        bool identified = false;
        int64_t startMs = 0;
        int64_t connectedMs = 0;
    };

    Call* Find(State state);
    Call* Newest();
    void Identify(uint32_t callId);
    void WriteIncomingCaller(const Call& call);
    void WriteCaller(const Call& call);
    void Connect(Call& call);
    void End(uint32_t callId, EndKind kind);
    void AddToCallLog(const Call& call, EndKind kind);
    // Whether the network would offer a call now: with no call up, or as the one waiting call beside a
    // connected call.
    bool Offered() const;
    void UpdateWindows();

    Device& m_device;
    RegistryStore& m_registry;
    PhonePimStore& m_pim;
    PhoneWindowHost* m_windows;
    std::vector<Call> m_calls;
    uint32_t m_nextId = 1;
    bool m_radioOn = true;
    bool m_ringing = false;  // the phone's own ring tone is sounding
    uint64_t m_incomingWindow = 0;
    uint64_t m_phoneWindow = 0;
};

}  // namespace hs::server
