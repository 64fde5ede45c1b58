#include "callwarden/CallLedger.h"

#include <algorithm>

#include "callwarden/CallServerMessages.h"
#include "callwarden/CallerState.h"
#include "common/data/VekString.h"

namespace {

const WCHAR kUnknown[] = u"Unknown";
const DWORD kCallBits = kStatusIncoming | kStatusCalling | kStatusTalking;

int Bits(unsigned int world) {
    int count = 0;
    for (; world != 0; world &= world - 1) {
        ++count;
    }
    return count;
}

}  // namespace

CCallLedger::CCallLedger() : m_highestSeen(0), m_lastCallerId(0), m_lastStatus(0), m_lost(false) {
    m_worlds.push_back(0);
}

void CCallLedger::Clear() {
    m_calls.clear();
    m_worlds.assign(1, 0);
    m_lost = false;
}

int CCallLedger::IndexOf(DWORD id) const {
    for (size_t i = 0; i < m_calls.size(); ++i) {
        if (id != 0 && m_calls[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

LedgerCall* CCallLedger::Find(DWORD id) {
    const int i = IndexOf(id);
    return i < 0 ? nullptr : &m_calls[static_cast<size_t>(i)];
}

const LedgerCall* CCallLedger::Find(DWORD id) const {
    const int i = IndexOf(id);
    return i < 0 ? nullptr : &m_calls[static_cast<size_t>(i)];
}

bool CCallLedger::Seen(DWORD id) const {
    return id == 0 || id <= m_highestSeen;
}

bool CCallLedger::IsUp(DWORD id) const {
    const int i = IndexOf(id);
    if (i < 0 || m_lost) {
        return false;
    }
    return std::all_of(m_worlds.begin(), m_worlds.end(), [&](World w) { return (w >> i) & 1u; });
}

bool CCallLedger::IsUncertain(DWORD id) const {
    return IndexOf(id) >= 0 && (m_lost || !IsUp(id));
}

int CCallLedger::KnownUp() const {
    int up = 0;
    for (const LedgerCall& call : m_calls) {
        up += IsUp(call.id) ? 1 : 0;
    }
    return up;
}

LedgerCall* CCallLedger::OnlyRingingCall() {
    if (m_lost || m_worlds.size() != 1 || Bits(m_worlds[0]) != 1) {
        return nullptr;
    }
    for (LedgerCall& call : m_calls) {
        if (IsUp(call.id) && call.state == LEDGER_RINGING) {
            return &call;
        }
    }
    return nullptr;
}

LedgerCall* CCallLedger::NamedConnected() {
    LedgerCall* call = Find(m_lastCallerId);
    return call != nullptr && call->state == LEDGER_CONNECTED && IsUp(call->id) ? call : nullptr;
}

LedgerCall* CCallLedger::OldestConnected(DWORD leftOut) {
    LedgerCall* oldest = nullptr;
    for (LedgerCall& call : m_calls) {
        if (call.id == leftOut || call.state != LEDGER_CONNECTED || !IsUp(call.id)) {
            continue;
        }
        if (oldest == nullptr || call.connectTick - oldest->connectTick > 0x80000000u) {
            oldest = &call;
        }
    }
    return oldest;
}

int CCallLedger::Seconds(const LedgerCall& call, DWORD tick) {
    return call.state == LEDGER_CONNECTED ? static_cast<int>((tick - call.connectTick) / 1000) : 0;
}

void CCallLedger::Add(DWORD id, bool incoming, int state, DWORD tick) {
    m_highestSeen = std::max(m_highestSeen, id);
    if (m_calls.size() >= static_cast<size_t>(kMaxCalls)) {
        // Past the bound a call is not told from the others: none is, until the phone has no call.
        m_lost = true;
        return;
    }
    LedgerCall call = {};
    call.id = id;
    call.incoming = incoming;
    call.state = state;
    call.oid = -1;
    call.decision = -1;
    call.rangBeside = !m_calls.empty();
    CVekString::Instance()->Copy(call.number, kUnknown);
    CVekString::Instance()->Copy(call.name, kUnknown);
    if (state == LEDGER_CONNECTED) {
        GetLocalTime(&call.connectTime);
        call.connectTick = tick;
    }
    m_calls.push_back(call);
    LedgerCall* added = &m_calls.back();
    if (incoming) {
        ReadIncomingCaller(added);
    } else {
        ReadCaller(added);
    }
    const World bit = 1u << (m_calls.size() - 1);
    for (World& world : m_worlds) {
        world |= bit;
    }
}

void CCallLedger::ReadIncomingCaller(LedgerCall* call) {
    CVekString* string = CVekString::Instance();
    WCHAR number[256] = {};
    if (GetIncomingCallerNumber(number, 256)) {
        string->Trim(number);
        string->Copy(call->number, 64, number);
    }
    if (!GetIncomingCallerName(call->name, 256)) {
        string->Copy(call->name, kUnknown);
    }
    if (!GetLastIncomingCallerPropName(call->numberType, 8)) {
        call->numberType[0] = 0;
    }
    DWORD oid = 0;
    if (GetIncomingCallerOid(&oid)) {
        call->oid = static_cast<INT>(oid);
    }
}

void CCallLedger::ReadCaller(LedgerCall* call) {
    CVekString* string = CVekString::Instance();
    WCHAR number[256] = {};
    if (GetCallerNumber(number, 256)) {
        string->Trim(number);
        string->Copy(call->number, 64, number);
    }
    WCHAR name[256] = {};
    if (GetCallerName(name, 256) && name[0] != 0) {
        string->Copy(call->name, name);
    }
    DWORD oid = 0;
    if (GetCallerOid(&oid) && static_cast<INT>(oid) != -1) {
        call->oid = static_cast<INT>(oid);
    }
}

// The status bits a set of calls shows; a call still dialled shows as connected where the status says
// the dialling is over.
DWORD CCallLedger::StatusOf(World world, DWORD status) const {
    DWORD bits = 0;
    for (size_t i = 0; i < m_calls.size(); ++i) {
        if (((world >> i) & 1u) == 0) {
            continue;
        }
        switch (m_calls[i].state) {
            case LEDGER_RINGING:
                bits |= kStatusIncoming;
                break;
            case LEDGER_DIALLING:
                bits |= (status & kStatusCalling) != 0 ? kStatusCalling : kStatusTalking;
                break;
            default:
                bits |= kStatusTalking;
                break;
        }
    }
    return bits;
}

// Whether a set of calls can show the status. A call dialled may have been answered without a value
// changing (the phone connects the newest one dialled): it shows as dialled or as connected.
bool CCallLedger::ShowsStatus(World world, DWORD status) const {
    DWORD certain = 0;
    int dialled = 0;
    for (size_t i = 0; i < m_calls.size(); ++i) {
        if (((world >> i) & 1u) == 0) {
            continue;
        }
        if (m_calls[i].state == LEDGER_DIALLING) {
            ++dialled;
        } else {
            certain |= m_calls[i].state == LEDGER_RINGING ? kStatusIncoming : kStatusTalking;
        }
    }
    status &= kCallBits;
    if ((certain & ~status) != 0 || (status & kStatusIncoming & ~certain) != 0) {
        return false;
    }
    const int extra = Bits(status & (kStatusCalling | kStatusTalking) & ~certain);
    const bool dialledShown = dialled == 0 || (status & (kStatusCalling | kStatusTalking)) != 0;
    return extra <= dialled && dialledShown;
}

// Whether a set of calls up agrees with the values: 2 all of them, 1 but which connected call the phone
// names, 0 only the count.
bool CCallLedger::Allows(World world, const PhoneCallValues& values, int strictness, bool afterEnd) const {
    if (Bits(world) != static_cast<int>(values.count)) {
        return false;
    }
    if (strictness == 0) {
        return true;
    }
    // Before the status has come, each set is taken with the status it would show.
    const DWORD status = values.statusKnown ? values.status : StatusOf(world, kStatusCalling);
    if (!ShowsStatus(world, status)) {
        return false;
    }
    if (strictness < 2 || (status & kStatusTalking) == 0) {
        return true;
    }
    // With a call connected the caller values name one that is up; after an end, the newest connected.
    const int named = IndexOf(values.callerId);
    if (named < 0 || m_calls[static_cast<size_t>(named)].state != LEDGER_CONNECTED) {
        return true;
    }
    if (((world >> named) & 1u) == 0) {
        return false;
    }
    if (!afterEnd) {
        return true;
    }
    for (size_t i = 0; i < m_calls.size(); ++i) {
        if (((world >> i) & 1u) != 0 && m_calls[i].state == LEDGER_CONNECTED &&
            m_calls[i].id > values.callerId) {
            return false;
        }
    }
    return true;
}

void CCallLedger::KeepOnly(World mustHave) {
    std::vector<World> kept;
    for (World world : m_worlds) {
        if ((world & mustHave) == mustHave) {
            kept.push_back(world);
        }
    }
    if (!kept.empty()) {
        m_worlds = kept;
    }
}

void CCallLedger::Reconcile(const PhoneCallValues& values, DWORD tick, std::vector<LedgerEnd>* ended) {
    if (m_lost) {
        if (values.count == 0) {
            Clear();
        }
        return;
    }
    bool namedChanged = false;
    // A new call is told by the count, which the phone writes after the call's values.
    int most = 0;
    for (World world : m_worlds) {
        most = std::max(most, Bits(world));
    }
    int room = static_cast<int>(values.count) - most;
    const bool counted = room > 0;
    // A call that rings: new while the phone says a call rings, or while the status is still to come.
    const bool mayRing = counted && (!values.statusKnown || (values.status & kStatusIncoming) != 0);
    if (values.incomingId != 0 && !Seen(values.incomingId) && mayRing) {
        Add(values.incomingId, true, LEDGER_RINGING, tick);
        --room;
    } else if (LedgerCall* call = Find(values.incomingId)) {
        if (call->state == LEDGER_RINGING && values.callerChanged) {
            // A late identification: the values are this call's while it rings.
            ReadIncomingCaller(call);
        }
    }
    const bool mayBeUp = !values.statusKnown || (values.status & (kStatusCalling | kStatusTalking)) != 0;
    if (values.callerId != 0 && !Seen(values.callerId) && mayBeUp && room > 0) {
        // A call dialled.
        const bool dialling = !values.statusKnown || (values.status & kStatusCalling) != 0;
        Add(values.callerId, false, dialling ? LEDGER_DIALLING : LEDGER_CONNECTED, tick);
        namedChanged = true;
    } else if (LedgerCall* call = Find(values.callerId)) {
        if (call->state == LEDGER_RINGING && mayBeUp) {
            // The phone writes the caller values for the call it connects.
            call->state = LEDGER_CONNECTED;
            call->caughtRinging = true;
            GetLocalTime(&call->connectTime);
            call->connectTick = tick;
            ReadCaller(call);
            namedChanged = true;
        }
    }
    const bool talkingNow = values.statusKnown && (values.status & kStatusTalking) != 0;
    if (talkingNow && ((values.status & kStatusCalling) == 0 || (m_lastStatus & kStatusTalking) == 0)) {
        // The dialling is over, or a call connected: the caller values are those of the call connected.
        LedgerCall* call = Find(values.callerId);
        if (call != nullptr && call->state == LEDGER_DIALLING) {
            call->state = LEDGER_CONNECTED;
            GetLocalTime(&call->connectTime);
            call->connectTick = tick;
            namedChanged = true;
        }
    }
    if (namedChanged) {
        // The call the phone just connected or dialled is up.
        const int named = IndexOf(values.callerId);
        if (named >= 0) {
            KeepOnly(1u << named);
        }
    }
    if (m_lost) {
        return;
    }
    m_lastCallerId = values.callerId;
    if (values.statusKnown) {
        m_lastStatus = values.status;
    }
    EndCalls(values, namedChanged, ended);
    // A call that rang and that the status no longer shows ringing, and that is up, was answered.
    if (values.statusKnown && (values.status & kStatusIncoming) == 0 &&
        (values.status & kStatusTalking) != 0) {
        for (LedgerCall& call : m_calls) {
            if (call.state == LEDGER_RINGING && IsUp(call.id)) {
                call.state = LEDGER_CONNECTED;
                call.caughtRinging = true;
                GetLocalTime(&call.connectTime);
                call.connectTick = tick;
            }
        }
    }
    // A call dialled that the status no longer shows as dialled, and that is up, was answered.
    if (values.statusKnown && (values.status & kStatusCalling) == 0 &&
        (values.status & kStatusTalking) != 0) {
        for (LedgerCall& call : m_calls) {
            if (call.state == LEDGER_DIALLING && IsUp(call.id)) {
                call.state = LEDGER_CONNECTED;
                GetLocalTime(&call.connectTime);
                call.connectTick = tick;
            }
        }
    }
}

void CCallLedger::EndCalls(const PhoneCallValues& values, bool namedChanged, std::vector<LedgerEnd>* ended) {
    const int before = static_cast<int>(m_calls.size());
    struct Step {
        World from, to;
    };
    std::vector<Step> steps;
    bool anyEnd = false;
    for (World world : m_worlds) {
        anyEnd = anyEnd || Bits(world) > static_cast<int>(values.count);
    }
    // Strictest first: a set the values allow only when read loosely is taken only when none fits.
    for (int strictness = 2; strictness >= 0 && steps.empty(); --strictness) {
        for (World world : m_worlds) {
            const int gone = Bits(world) - static_cast<int>(values.count);
            if (gone < 0) {
                continue;
            }
            // Every subset of the calls up with the count's size.
            for (World to = world;; to = (to - 1) & world) {
                if (Bits(to) == static_cast<int>(values.count) &&
                    Allows(to, values, strictness, gone > 0 && !namedChanged)) {
                    steps.push_back(Step{world, to});
                }
                if (to == 0) {
                    break;
                }
            }
        }
    }
    if (steps.empty()) {
        // Nothing the ledger knows fits: no call is told from another until the phone has none.
        m_lost = values.count != 0;
        if (!m_lost) {
            for (const LedgerCall& call : m_calls) {
                LedgerEnd end = {};
                end.known = false;
                end.call = call;
                end.anyConnected = call.state == LEDGER_CONNECTED;
                end.allSameState = true;
                end.candidates.push_back(call.id);
                ended->push_back(end);
            }
            Clear();
        }
        return;
    }
    // The calls that ended at this change: the same in every step that fits, or not known.
    World endedNow = steps[0].from & ~steps[0].to;
    bool same = true;
    World candidates = 0;
    int endedCount = Bits(endedNow);
    for (const Step& step : steps) {
        const World gone = step.from & ~step.to;
        same = same && gone == endedNow;
        candidates |= gone;
    }
    if (anyEnd && !values.statusKnown && !same) {
        // Which call ended is told by the status that comes with the count.
        return;
    }
    std::vector<World> worlds;
    for (const Step& step : steps) {
        if (std::find(worlds.begin(), worlds.end(), step.to) == worlds.end()) {
            worlds.push_back(step.to);
        }
    }
    m_worlds = worlds;
    if (endedCount > 0 || !same) {
        if (same) {
            for (int i = 0; i < before; ++i) {
                if ((endedNow >> i) & 1u) {
                    LedgerEnd end = {};
                    end.known = true;
                    end.call = m_calls[static_cast<size_t>(i)];
                    end.anyConnected = end.call.state == LEDGER_CONNECTED;
                    end.allSameState = true;
                    end.candidates.push_back(end.call.id);
                    ended->push_back(end);
                }
            }
        } else {
            for (const Step& step : steps) {
                endedCount = std::max(endedCount, Bits(step.from & ~step.to));
            }
            for (int n = 0; n < endedCount; ++n) {
                LedgerEnd end = {};
                end.known = false;
                end.allSameState = true;
                int state = -1;
                for (int i = 0; i < before; ++i) {
                    if ((candidates >> i) & 1u) {
                        const LedgerCall& call = m_calls[static_cast<size_t>(i)];
                        end.candidates.push_back(call.id);
                        end.anyConnected = end.anyConnected || call.state == LEDGER_CONNECTED;
                        end.allSameState = end.allSameState && (state == -1 || state == call.state);
                        state = call.state;
                    }
                }
                end.call = LedgerCall{};
                end.call.state = state;
                end.call.oid = -1;
                end.call.decision = -1;
                CVekString::Instance()->Copy(end.call.number, kUnknown);
                CVekString::Instance()->Copy(end.call.name, kUnknown);
                ended->push_back(end);
            }
        }
    }
    RemoveGone();
}

void CCallLedger::RemoveGone() {
    World anyUp = 0;
    for (World world : m_worlds) {
        anyUp |= world;
    }
    std::vector<LedgerCall> kept;
    std::vector<int> newIndex(m_calls.size(), -1);
    for (size_t i = 0; i < m_calls.size(); ++i) {
        if ((anyUp >> i) & 1u) {
            newIndex[i] = static_cast<int>(kept.size());
            kept.push_back(m_calls[i]);
        }
    }
    for (World& world : m_worlds) {
        World moved = 0;
        for (size_t i = 0; i < m_calls.size(); ++i) {
            if (((world >> i) & 1u) != 0 && newIndex[i] >= 0) {
                moved |= 1u << newIndex[i];
            }
        }
        world = moved;
    }
    m_calls = kept;
}
