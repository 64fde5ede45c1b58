/*
 * Keeps the state of the device's phone calls. Each Call in m_calls is ringing, dialling or
 * connected, and the public methods add, connect or end calls for the network, for programs or for
 * the phone's keys. Every accepted change ends in Publish, which rewrites the registry's status
 * bits and active-call count, journals the ring tone starting or stopping, and shows or hides the
 * server's incoming-call and phone windows. Caller details come from the PIM store through
 * Identify, sometimes after a delay, and go to the registry as the Incoming values (the ringing
 * call) and the Caller values (the call being dialled or talked on). Methods that return a string
 * give an empty one on success and a reason otherwise.
 */
#include "PhoneCalls.h"

#include <algorithm>

#include "PhoneService.h"
#include "PhoneStateKeys.h"
#include "protocol/PhoneProtocol.h"

namespace hs::server {

using namespace phone;

namespace {

constexpr uint32_t kNoOid = 0xFFFFFFFF;

std::string Utf8(std::u16string_view s) {
    return proto::Utf16ToUtf8(s);
}

}  // namespace

// The radio state comes from the stored status bits; when no status value is stored, m_radioOn
// keeps its initial value. The two windows exist only when a window host is given.
PhoneCalls::PhoneCalls(Device& device, RegistryStore& registry, PhonePimStore& pim, PhoneWindowHost* windows)
    : m_device(device), m_registry(registry), m_pim(pim), m_windows(windows) {
    uint32_t status = 0;
    if (m_registry.GetDword(kHklm, kPhoneKey, kStatus, &status))
        m_radioOn = !(status & kStatusRadioOff);
    if (m_windows) {
        m_incomingWindow = m_windows->CreateServerWindow(u"Dialog", u"Vuzez - Incoming");
        m_phoneWindow = m_windows->CreateServerWindow(u"Vuzez", u"Vuzez");
    }
}

// Searches newest first, so of two calls in the same state the later one is returned.
PhoneCalls::Call* PhoneCalls::Find(State state) {
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
        if (it->state == state)
            return &*it;
    return nullptr;
}

PhoneCalls::Call* PhoneCalls::Newest() {
    return m_calls.empty() ? nullptr : &m_calls.back();
}

void PhoneCalls::Publish() {
    uint32_t status = 0;
    // Read first so that status bits other than these four survive.
    m_registry.GetDword(kHklm, kPhoneKey, kStatus, &status);
    status &= ~(kStatusRadioOff | kStatusIncoming | kStatusDialling | kStatusConnected);
    if (!m_radioOn)
        status |= kStatusRadioOff;
    for (const Call& c : m_calls) {
        if (c.state == State::kRinging)
            status |= kStatusIncoming;
        if (c.state == State::kDialling)
            status |= kStatusDialling;
        if (c.state == State::kConnected)
            status |= kStatusConnected;
    }
    // The phone rings its own ring tone while a call rings, whatever a program rings besides.
    bool ringing = (status & kStatusIncoming) != 0;
    // Journaled only when the state changes, so repeated Publish calls while a call rings log a
    // single start.
    if (ringing != m_ringing) {
        m_ringing = ringing;
        JournalSound(m_device, m_registry, ringing, u"RingTone0");
    }
    // The count first: readers of a Status change find the count that goes with it.
    m_registry.SetDword(kHklm, kPhoneKey, kActiveCalls, static_cast<uint32_t>(m_calls.size()));
    m_registry.SetDword(kHklm, kPhoneKey, kStatus, status);
    UpdateWindows();
}

void PhoneCalls::JournalSound(Device& device, RegistryStore& registry, bool start,
                              std::u16string_view category) {
    if (!start) {
        device.Journal("sound", "stop " + Utf8(category));
        return;
    }
    std::u16string path = std::u16string(kSoundsKey) + std::u16string(category), file, script;
    registry.GetString(kHkcu, path, u"Sound", &file);
    registry.GetString(kHkcu, path, u"Script", &script);
    device.Journal("sound",
                   "start " + Utf8(category) + " " + Utf8(file) + (script.empty() ? "" : " " + Utf8(script)));
}

void PhoneCalls::UpdateWindows() {
    // While a call rings, the incoming window comes forward and the phone window is left as it is.
    // The phone window comes forward only for a connected or dialling call when none rings, and
    // hides once no such call remains.
    bool ringing = Find(State::kRinging) != nullptr;
    bool up = Find(State::kConnected) || Find(State::kDialling);
    if (m_incomingWindow) {
        if (ringing && m_windows)
            m_windows->BringToFront(m_incomingWindow);
        else
            m_device.SetWindowVisible(m_incomingWindow, false);
    }
    if (m_phoneWindow) {
        if (up && !ringing && m_windows)
            m_windows->BringToFront(m_phoneWindow);
        else if (!up)
            m_device.SetWindowVisible(m_phoneWindow, false);
    }
}

void PhoneCalls::WriteIncomingCaller(const Call& call) {
    // The call and the contact's identifiers and the number type before the name: a reader woken by the
    // name finds them all.
    m_registry.SetDword(kHklm, kPhoneKey, kIncomingCallId, call.id);
    // An empty field deletes its value rather than storing an empty string.
    if (call.number.empty())
        m_registry.DeleteValue(kHklm, kPhoneKey, kIncomingNumber);
    else
        m_registry.SetString(kHklm, kPhoneKey, kIncomingNumber, call.number);
    m_registry.SetDword(kHklm, kPhoneKey, kIncomingOid, call.oid);
    if (call.nameType.empty())
        m_registry.DeleteValue(kHklm, kPhoneKey, kLastPropName);
    else
        m_registry.SetString(kHklm, kPhoneKey, kLastPropName, call.nameType);
    if (call.name.empty())
        m_registry.DeleteValue(kHklm, kPhoneKey, kIncomingName);
    else
        m_registry.SetString(kHklm, kPhoneKey, kIncomingName, call.name);
}

// Follows the same pattern as WriteIncomingCaller, for the Caller values; no name type is written
// here.
void PhoneCalls::WriteCaller(const Call& call) {
    m_registry.SetDword(kHklm, kPhoneKey, kCallerCallId, call.id);
    if (call.number.empty())
        m_registry.DeleteValue(kHklm, kPhoneKey, kCallerNumber);
    else
        m_registry.SetString(kHklm, kPhoneKey, kCallerNumber, call.number);
    m_registry.SetDword(kHklm, kPhoneKey, kCallerOid, call.oid);
    if (call.name.empty())
        m_registry.DeleteValue(kHklm, kPhoneKey, kCallerName);
    else
        m_registry.SetString(kHklm, kPhoneKey, kCallerName, call.name);
}

// True when no call rings and either there are no calls or one is connected. One connected call
// gives true (call waiting); a connected and a ringing call, or a lone dialling call, give false.
bool PhoneCalls::Offered() const {
    bool connected = false;
    for (const Call& c : m_calls) {
        if (c.state == State::kRinging)
            return false;
        connected = connected || c.state == State::kConnected;
    }
    return m_calls.empty() || connected;
}

std::string PhoneCalls::Incoming(std::u16string_view number, std::u16string_view networkName,
                                 int64_t identifyAfterMs, int callerIdType, bool* busy) {
    if (busy)
        *busy = false;
    // Refused before anything is journaled or logged.
    if (!m_radioOn)
        return "the radio is off";
    // Types 0 and 1 (withheld and unavailable, as the caller text shows) must come with an empty
    // number, and any other type with a number; a call with a number is stored with type 2.
    const bool withoutNumber = callerIdType == 0 || callerIdType == 1;
    if (number.empty() != withoutNumber)
        return withoutNumber ? "a withheld or unavailable number has no number" : "no number";
    Call call;
    call.incoming = true;
    call.state = State::kRinging;
    call.number = number;
    call.name = networkName;
    call.cidt = withoutNumber ? callerIdType : 2;
    call.startMs = m_device.NowMs();
    const std::string caller =
        withoutNumber ? std::string(callerIdType == 1 ? "(withheld)" : "(unavailable)") : Utf8(number);
    if (!Offered()) {
        // The network turns the call away: the phone never rings it, so it takes no identifier and
        // leaves the values of the calls up as they are; only the call log and the missed count hear of it.
        const bool waiting = Find(State::kRinging) && Find(State::kConnected);
        // Identified here only to put a name in the call log; the contact's oid is not stored on
        // the call.
        CallerMatch match = m_pim.Identify(call.number);
        if (match.oid) {
            call.name = match.name;
            call.nameType = match.nameType;
        }
        m_device.Journal("phone", "busy " + caller);
        AddToCallLog(call, EndKind::kBusy);
        if (busy)
            *busy = true;
        return "busy: " + caller + " met a busy subscriber (" +
               (waiting                 ? "a call already waits"
                : Find(State::kRinging) ? "a call already rings"
                                        : "a dialled call is not yet answered") +
               ")";
    }
    // Only an accepted call takes an id from m_nextId; a busy call uses none.
    call.id = m_nextId++;
    m_device.Journal("phone", "incoming " + caller);
    m_calls.push_back(call);
    if (identifyAfterMs <= 0) {
        Identify(call.id);
    } else {
        uint32_t id = call.id;
        // The delayed lookup writes the Incoming values only if the call still rings. If the call
        // was answered first, Connect has already set identified, so Identify leaves it alone.
        m_device.After(identifyAfterMs, [this, id] {
            Identify(id);
            for (const Call& c : m_calls)
                if (c.id == id && c.state == State::kRinging)
                    WriteIncomingCaller(c);
        });
    }
    const Call& added = m_calls.back();
    // Written at once with the number and the network's name, before any delayed identification.
    WriteIncomingCaller(added);
    if (m_calls.size() == 1) {
        // A new call with no other up: the caller values of an earlier call must not stand in for it.
        m_registry.DeleteValue(kHklm, kPhoneKey, kCallerCallId);
        m_registry.DeleteValue(kHklm, kPhoneKey, kCallerNumber);
        m_registry.DeleteValue(kHklm, kPhoneKey, kCallerName);
        m_registry.SetDword(kHklm, kPhoneKey, kCallerOid, kNoOid);
    }
    Publish();
    return {};
}

void PhoneCalls::Identify(uint32_t callId) {
    for (Call& c : m_calls) {
        // Each call is looked up only once; a match without an oid leaves the network's name in
        // place.
        if (c.id != callId || c.identified)
            continue;
        c.identified = true;
        CallerMatch match = m_pim.Identify(c.number);
        if (match.oid) {
            c.oid = match.oid;
            c.name = match.name;
            c.nameType = match.nameType;
        }
    }
}

std::string PhoneCalls::Dial(std::u16string_view number) {
    // A refused dial is journaled too: a test can then tell that a program tried.
    const char* refusal = !m_radioOn                     ? "the radio is off"
                          : NumberDigits(number).empty() ? "no number"
                                                         : nullptr;
    // refusal is null when the dial can go ahead; NumberDigits decides whether the number has any
    // digits.
    if (refusal) {
        m_device.Journal("call", "refused " + Utf8(number) + " (" + refusal + ")");
        return refusal;
    }
    Call call;
    call.id = m_nextId++;
    call.incoming = false;
    call.state = State::kDialling;
    call.number = number;
    call.startMs = m_device.NowMs();
    m_calls.push_back(call);
    // Identified at once, so WriteCaller below already carries any contact name.
    Identify(call.id);
    m_device.Journal("call", "dial " + Utf8(number));
    WriteCaller(m_calls.back());
    Publish();
    return {};
}

void PhoneCalls::Connect(Call& call) {
    call.state = State::kConnected;
    call.connectedMs = m_device.NowMs();
    call.identified = true;  // a late identification no longer applies
    // From here on the Caller values describe this call, whether it rang in or was dialled.
    WriteCaller(call);
    m_device.Journal("phone", "connected " + Utf8(call.number));
    Publish();
}

std::string PhoneCalls::Answer() {
    // A ringing call is answered before a dialling one.
    if (Call* c = Find(State::kRinging)) {
        Connect(*c);
        return {};
    }
    if (Call* c = Find(State::kDialling)) {
        Connect(*c);
        return {};
    }
    return "no call to answer";
}

void PhoneCalls::End(uint32_t callId, EndKind kind) {
    auto it = std::find_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.id == callId; });
    if (it == m_calls.end())
        return;
    // Copied before the erase, because the log and journal below still need the call's data.
    Call call = *it;
    m_calls.erase(it);
    // A connected call that remains is the phone's call again: the caller values are its.
    for (auto remaining = m_calls.rbegin(); remaining != m_calls.rend(); ++remaining) {
        // The newest connected call is chosen; with none left, the Caller values stay as they
        // were.
        if (remaining->state == State::kConnected) {
            WriteCaller(*remaining);
            break;
        }
    }

    AddToCallLog(call, kind);
    // The word is picked by using the kind's numeric value as an index into this list.
    static const char* const kWords[] = {"ended", "missed", "rejected", "incomplete"};
    m_device.Journal("phone", std::string(kWords[static_cast<int>(kind)]) + " " + Utf8(call.number));
    Publish();
}

void PhoneCalls::AddToCallLog(const Call& call, EndKind kind) {
    // A busy call counts as missed, both in the log and in the missed-call count.
    const bool missed = kind == EndKind::kMissed || kind == EndKind::kBusy;
    CallLogRecord r;
    r.startTime = proto::phone::UnixMsToFileTime(call.startMs);
    r.endTime = proto::phone::UnixMsToFileTime(m_device.NowMs());
    r.outgoing = !call.incoming;
    // Records the state at the end, so a ringing call that ends as missed logs false.
    r.connected = call.state == State::kConnected;
    r.ended = kind == EndKind::kEnded;
    // 2 for every outgoing call. An incoming call gets 0 when it was missed, busy or rejected, and
    // 1 otherwise (ended or incomplete).
    r.iom = !call.incoming ? 2 : (missed || kind == EndKind::kRejected) ? 0 : 1;
    r.number = call.number;
    r.name = call.name;
    r.nameType = call.nameType;
    r.cidt = call.cidt;
    if (kind == EndKind::kRejected)
        r.note = u"rejected";
    if (kind == EndKind::kBusy)
        r.note = u"busy";
    m_pim.AddCallLog(r);
    // A call the user had no chance to take is a missed call; one the user turned away is not.
    if (missed) {
        uint32_t count = 0;
        // An absent count starts from 0; for example, a ringing call that is hung up is kMissed
        // and adds one.
        m_registry.GetDword(kHkcu, kPhoneKey, kMissedCalls, &count);
        m_registry.SetDword(kHkcu, kPhoneKey, kMissedCalls, count + 1);
    }
}

PhoneCalls::EndKind PhoneCalls::HangupKind(State state) {
    // Any other state, such as dialling, ends as incomplete.
    return state == State::kConnected ? EndKind::kEnded
           : state == State::kRinging ? EndKind::kMissed
                                      : EndKind::kIncomplete;
}

std::string PhoneCalls::Hangup() {
    // Prefers the newest connected call, else the newest call in any state.
    Call* c = Find(State::kConnected);
    if (!c)
        c = Newest();
    if (!c)
        return "no call";
    End(c->id, HangupKind(c->state));
    return {};
}

std::string PhoneCalls::Hangup(std::u16string_view number) {
    const std::u16string digits = NumberDigits(number);
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        // Numbers match by their digits alone, newest call first; a number with no digits matches
        // nothing.
        if (!digits.empty() && NumberDigits(it->number) == digits) {
            End(it->id, HangupKind(it->state));
            return {};
        }
    }
    return "no call with " + Utf8(number);
}

std::string PhoneCalls::HangupCall(uint32_t callId) {
    for (const Call& c : m_calls) {
        if (c.id == callId) {
            // HangupKind follows the call's state, so hanging up a ringing call by id counts it as
            // missed.
            End(c.id, HangupKind(c.state));
            return {};
        }
    }
    return "no call " + std::to_string(callId);
}

std::string PhoneCalls::Reject() {
    Call* c = Find(State::kRinging);
    if (!c)
        return "no call is ringing";
    End(c->id, EndKind::kRejected);
    return {};
}

bool PhoneCalls::Drop() {
    // Order: a connected call, then a dialling one, then a ringing one rejected; false only when
    // no call is in any of these states.
    if (Call* c = Find(State::kConnected)) {
        End(c->id, EndKind::kEnded);
        return true;
    }
    if (Call* c = Find(State::kDialling)) {
        End(c->id, EndKind::kIncomplete);
        return true;
    }
    return Reject().empty();
}

void PhoneCalls::TalkKey() {
    // Only a ringing call is connected; a dialling call is left for Answer.
    if (Call* c = Find(State::kRinging)) {
        Connect(*c);
        return;
    }
    m_device.Journal("phone", "talk: no call to answer");
}

void PhoneCalls::EndKey() {
    // A ringing call is rejected before a connected one is ended, so during call waiting this key
    // turns away the new call.
    if (Call* c = Find(State::kRinging)) {
        End(c->id, EndKind::kRejected);
    } else if (Call* c = Find(State::kConnected)) {
        End(c->id, EndKind::kEnded);
    } else if (Call* c = Find(State::kDialling)) {
        End(c->id, EndKind::kIncomplete);
    } else {
        m_device.Journal("phone", "end: no call");
    }
}

void PhoneCalls::SetRadio(bool on) {
    // An unchanged state is journaled but publishes nothing.
    if (on == m_radioOn) {
        m_device.Journal("radio", on ? "on (unchanged)" : "off (unchanged)");
        return;
    }
    m_radioOn = on;
    m_device.Journal("radio", on ? "on" : "off");
    if (!on) {
        // The ids are gathered first because End removes calls from m_calls. Every call ends as
        // incomplete, and each End publishes with the radio already off.
        std::vector<uint32_t> ids;
        for (const Call& c : m_calls)
            ids.push_back(c.id);
        for (uint32_t id : ids)
            End(id, EndKind::kIncomplete);
    }
    Publish();
}

}  // namespace hs::server
