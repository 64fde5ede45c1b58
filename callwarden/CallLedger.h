// Every call the phone reports, incoming and dialled, each keyed by the phone's own identifier of it: its
// caller, its state, when it connected and what was decided of it. At each change of the phone's values
// the ledger is reconciled with all that they say. Which calls are still up is kept as every set of calls
// the values allow: a call up in all of them is up, in none ended, in some unknown until the values tell.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>

#include <vector>

enum LedgerCallState { LEDGER_RINGING, LEDGER_DIALLING, LEDGER_CONNECTED };

struct LedgerCall {
    DWORD id;
    bool incoming;
    int state;
    // As the phone reported it ("Unknown" without one).
    WCHAR number[64];
    WCHAR name[256];
    WCHAR numberType[8];
    INT oid;
    SYSTEMTIME connectTime;
    DWORD connectTick;
    // The call-rules engine's decision of it (-1 none yet), and whether it was decided as the only call.
    int decision;
    bool decidedAlone;
    bool rangBeside;     // another call was up or might have been when it came
    bool caughtRinging;  // connected from ringing: it came in and was answered
};

// The phone's values at one moment. The count and "Status" are those the notifications brought; the
// identifiers are read afresh.
struct PhoneCallValues {
    DWORD count;
    DWORD status;
    // False while the status that goes with the count has not come yet: no call is taken for ended then.
    bool statusKnown;
    DWORD incomingId;
    DWORD callerId;
    // The caller values themselves changed (a late identification): a ringing call reads them again.
    // Other changes leave a call's caller as read when it came, which saves the reads on every status.
    bool callerChanged;
};

// A call that ended: known, or one of several the values cannot tell apart yet.
struct LedgerEnd {
    bool known;
    LedgerCall call;  // for one not known: only its state, when every candidate had the same
    // Among the candidates of one not known: whether one was connected, whether one was the given call.
    bool anyConnected;
    bool allSameState;
    std::vector<DWORD> candidates;
};

class CCallLedger {
  public:
    static constexpr int kMaxCalls = 16;

    CCallLedger();

    // Reads what the values tell: new calls, their callers, connections, and the calls that ended.
    void Reconcile(const PhoneCallValues& values, DWORD tick, std::vector<LedgerEnd>* ended);
    void Clear();

    LedgerCall* Find(DWORD id);
    const LedgerCall* Find(DWORD id) const;
    // Up in every set the values allow (false for a call not followed).
    bool IsUp(DWORD id) const;
    // Neither known up nor known ended.
    bool IsUncertain(DWORD id) const;
    // More calls than the ledger can follow: none is told apart until the phone has no call.
    bool IsLost() const { return m_lost; }
    int Count() const { return static_cast<int>(m_calls.size()); }
    LedgerCall& At(int index) { return m_calls[static_cast<size_t>(index)]; }
    const LedgerCall& At(int index) const { return m_calls[static_cast<size_t>(index)]; }
    // The calls up in every set, and how many calls may be up at most.
    int KnownUp() const;
    // The only call up, known to be up and ringing; null otherwise.
    LedgerCall* OnlyRingingCall();
    // The call the phone's caller values name, when it is known up and connected; else null.
    LedgerCall* NamedConnected();
    // The known-up connected call that connected first, but the one left out; null when none.
    LedgerCall* OldestConnected(DWORD leftOut);
    // Whole seconds since the call connected, 0 for one not connected.
    static int Seconds(const LedgerCall& call, DWORD tick);

  private:
    using World = unsigned int;  // one bit for each slot of m_calls

    int IndexOf(DWORD id) const;
    bool Seen(DWORD id) const;
    void Add(DWORD id, bool incoming, int state, DWORD tick);
    void ReadIncomingCaller(LedgerCall* call);
    void ReadCaller(LedgerCall* call);
    DWORD StatusOf(World world, DWORD status) const;
    bool ShowsStatus(World world, DWORD status) const;
    bool Allows(World world, const PhoneCallValues& values, int strictness, bool afterEnd) const;
    void KeepOnly(World mustHave);
    void EndCalls(const PhoneCallValues& values, bool namedChanged, std::vector<LedgerEnd>* ended);
    void RemoveGone();

    std::vector<LedgerCall> m_calls;
    // Every set of calls up that the values allow.
    std::vector<World> m_worlds;
    DWORD m_highestSeen;
    DWORD m_lastCallerId;
    DWORD m_lastStatus;
    bool m_lost;
};
