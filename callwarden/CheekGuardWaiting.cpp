// The calls beside the guarded one, as the ledger follows them: the call that ends is the one the phone's
// values tell, and where they cannot tell yet, no window shows a caller who may be another's.
#include "callwarden/CallServerMessages.h"
#include "callwarden/CallerState.h"
#include "callwarden/CheekGuard.h"
#include "callwarden/GeneralOptions.h"

namespace {

const WCHAR kUnknown[] = u"Unknown";

}  // namespace

int CCheekGuard::ConnectedSeconds() const {
    return static_cast<int>((TickNow() - m_connectTick) / 1000);
}

void CCheekGuard::ArmDurationTimer() {
    // Each tick comes as the next whole second is reached.
    const DWORD intoSecond = (TickNow() - m_connectTick) % 1000;
    SetTimer(m_window, CG_TIMER_DURATION, 1000 - intoSecond, nullptr);
}

bool CCheekGuard::OthersFollowed() const {
    for (int i = 0; i < m_ledger.Count(); ++i) {
        if (m_ledger.At(i).id != m_callId || m_callId == 0) {
            return true;
        }
    }
    return m_ledger.IsLost();
}

void CCheekGuard::OnActiveCallsChanged() {
    // A second ringing call changes no "Status" bit: the count is all the phone tells of it. Which call
    // ended is told by the status that follows the count, or by a look at it a moment later.
    ReconcileCalls(m_phoneStatus, false);
    if (m_ledger.Count() > static_cast<int>(m_activeCalls) || m_ledger.IsLost()) {
        SetTimer(m_window, CG_TIMER_CALL_ENDS, 100, nullptr);
    }
}

bool CCheekGuard::ReconcileCalls(DWORD status, bool statusKnown, bool callerChanged) {
    DWORD active = 0;
    if (!KnownActiveCalls(&active)) {
        return false;
    }
    PhoneCallValues values = {};
    values.count = active;
    values.status = status;
    values.statusKnown = statusKnown;
    values.incomingId = CallIdOf(GetIncomingCallId);
    values.callerId = CallIdOf(GetCallerCallId);
    values.callerChanged = callerChanged;
    std::vector<LedgerEnd> ended;
    m_ledger.Reconcile(values, TickNow(), &ended);
    if (statusKnown && m_ledger.Count() <= static_cast<int>(active)) {
        KillTimer(m_window, CG_TIMER_CALL_ENDS);
    }
    bool tookOver = false;
    // The windows of the calls that ended come above the call that goes on, once it is followed.
    std::vector<LedgerEnd> windows;
    for (const LedgerEnd& end : ended) {
        tookOver = CallEnded(end, active, &windows) || tookOver;
    }
    if (m_state == CALL_CONNECTED && !tookOver) {
        tookOver = FollowGuardedCall();
    }
    if (m_state == CALL_RINGING && (active > 1 || (!m_callerUnknown && !m_ledger.IsUp(m_callId)))) {
        // Another call came beside the one on the screen, or it may have ended: both are the phone's
        // until one rings alone.
        StopRinging();
        KillTimers();
        Hide();
        m_state = CALL_IDLE;
        m_unknownRingShown = FALSE;
        if (LedgerCall* call = m_ledger.Find(m_callId)) {
            call->decidedAlone = false;
            call->rangBeside = true;
        }
    }
    for (const LedgerEnd& end : windows) {
        WaitingCallEnded(end);
    }
    if (active == 0) {
        m_unknownRingShown = FALSE;
    }
    if (statusKnown && (RingAloneIfDue(status, active) || GuardAloneIfDue(status))) {
        tookOver = true;
    }
    return tookOver;
}

bool CCheekGuard::CallEnded(const LedgerEnd& end, DWORD active, std::vector<LedgerEnd>* windows) {
    const bool guarded = end.known && end.call.id == m_callId && m_callId != 0;
    if (!end.known) {
        if (end.anyConnected && active > 0) {
            // A call that was connected ended, but which is not told yet: its window tells no caller.
            windows->push_back(end);
        }
        return false;
    }
    if (!guarded) {
        // Answered beside the guarded one: its own window; missed or never connected: the phone's to tell.
        if (end.call.state == LEDGER_CONNECTED && active > 0) {
            windows->push_back(end);
        }
        return false;
    }
    if (active == 0 || m_state != CALL_CONNECTED) {
        // The last call, or one not guarded: its own end tells it.
        return false;
    }
    KillTimers();
    Hide();
    const LedgerCall* next = NextGuardedCall();
    if (next == nullptr && (m_phoneStatus & kStatusTalking) == 0) {
        // None connected remains: a call that rings on alone is decided as one.
        ResetCall();
        m_state = CALL_IDLE;
        return true;
    }
    TakeOverRemainingCall(next);
    return true;
}

const LedgerCall* CCheekGuard::NextGuardedCall() {
    // The one the phone names goes on as the guarded call, else the longest connected, else none.
    const LedgerCall* next = m_ledger.NamedConnected();
    if (next == nullptr || next->id == m_callId) {
        next = m_ledger.OldestConnected(m_callId);
    }
    return next;
}

bool CCheekGuard::FollowGuardedCall() {
    const LedgerCall* guarded = m_ledger.Find(m_callId);
    if (guarded != nullptr && guarded->state == LEDGER_CONNECTED && m_ledger.IsUp(m_callId)) {
        if (!m_callerUnknown) {
            return false;
        }
        // The values now tell that the guarded call is up: it shows its caller again.
        TakeOverRemainingCall(guarded);
        return true;
    }
    if (m_ledger.Count() == 0) {
        // Nothing the ledger follows: the call's own flow tells it.
        return false;
    }
    if (guarded != nullptr && guarded->state == LEDGER_CONNECTED) {
        // It may have ended or may be the one up: no caller is shown until the values tell.
        if (!m_callerUnknown) {
            ShowNoCaller();
        }
        return false;
    }
    // The guarded call ended: a call known to be up is shown, else no caller at all.
    const LedgerCall* next = NextGuardedCall();
    if (next == nullptr && m_callerUnknown && m_callId == 0) {
        // No caller is shown already.
        return false;
    }
    const bool guardUp = IsWindowVisible(m_window) != 0;
    TakeOverRemainingCall(next);
    if (!guardUp) {
        Hide();
    }
    return true;
}

bool CCheekGuard::RingAloneIfDue(DWORD status, DWORD active) {
    // The call that remains rings alone: it is decided as a call that rang alone would be.
    if (active != 1 || (status & (kStatusIncoming | kStatusCalling | kStatusTalking)) != kStatusIncoming) {
        return false;
    }
    if (m_state == CALL_RINGING && m_ledger.IsUp(m_callId)) {
        return false;
    }
    LedgerCall* call = m_ledger.OnlyRingingCall();
    if (call != nullptr) {
        if (call->decidedAlone || !call->rangBeside) {
            return false;
        }
        call->decidedAlone = true;
        RingAlone(call);
        return true;
    }
    if (m_ledger.Count() > 1 && !m_unknownRingShown) {
        // Which of the calls that rang remains is not told yet: its screen shows no caller.
        m_unknownRingShown = TRUE;
        RingAlone(nullptr);
        return true;
    }
    return false;
}

bool CCheekGuard::GuardAloneIfDue(DWORD status) {
    // A call connected beside another that was followed is the only one connected now, none rings: the
    // guard comes up for it.
    if (m_state != CALL_IDLE || (status & kStatusTalking) == 0 || (status & kStatusIncoming) != 0) {
        return false;
    }
    const LedgerCall* next = m_ledger.NamedConnected();
    if (next == nullptr) {
        next = m_ledger.OldestConnected(0);
    }
    if (next == nullptr || !next->rangBeside) {
        return false;
    }
    TakeOverRemainingCall(next);
    return true;
}

void CCheekGuard::RingAlone(const LedgerCall* call) {
    ResetCall();
    m_callId = call != nullptr ? call->id : 0;
    m_callerUnknown = call == nullptr ? TRUE : FALSE;
    m_screenEnabled = IsIncomingScreenEnabled();
    if (call != nullptr) {
        TakeCaller(*call);
        ApplyRules(TRUE);
    }
    LocateCaller();
    ShowDecided();
}

void CCheekGuard::TakeCaller(const LedgerCall& call) {
    m_string->Copy(m_number, 64, call.number);
    m_string->Copy(m_name, 256, call.name);
    m_string->Copy(m_numberType, 8, call.numberType);
    m_decision.SetCallerOid(call.oid);
    m_rules.SetCallerName(m_name);
    Invalidate(m_layout.name);
    Invalidate(m_layout.number);
}

void CCheekGuard::ShowNoCaller() {
    m_callerUnknown = TRUE;
    TakeNoCaller();
    LocateCaller();
    LoadPicture();
    const LocationEntry* place = m_locations.GetSelected();
    m_globeFrame = place != nullptr ? place->globeFrame : 0;
    InvalidateRect(m_window, nullptr, FALSE);
}

void CCheekGuard::TakeNoCaller() {
    m_string->Copy(m_number, kUnknown);
    m_string->Copy(m_name, kUnknown);
    m_numberType[0] = 0;
    m_decision.SetCallerOid(-1);
    m_rules.SetCallerName(m_name);
    Invalidate(m_layout.name);
    Invalidate(m_layout.number);
}

void CCheekGuard::WaitingCallEnded(const LedgerEnd& end) {
    CallRecord record = {};
    WCHAR number[64] = {};
    WCHAR location[256] = {};
    if (end.known) {
        PlaceOtherNumber(end.call.number, number, 64, location, 256);
        record.name = end.call.name;
        record.numberType = end.call.numberType;
        record.oid = end.call.oid;
        record.startTime = end.call.connectTime;
        record.seconds = CCallLedger::Seconds(end.call, TickNow());
    } else {
        // None of the callers it may have been: no name, no number to call back or block.
        m_string->Copy(number, kUnknown);
        m_string->Copy(location, kUnknown);
        record.name = kUnknown;
        record.numberType = u"";
        record.oid = -1;
        GetLocalTime(&record.startTime);
        record.seconds = 0;
    }
    record.number = number;
    record.location = location;
    record.blockList = m_rules.GetBlockList();
    record.kind = end.known && !end.call.caughtRinging && !end.call.incoming ? CALL_KIND_OUTGOING_CONNECTED
                                                                             : CALL_KIND_ANSWERED;
    const bool postCall = IsPostCallScreenEnabled() != FALSE;
    if (postCall) {
        m_postCall.SetCall(&record);
    }
    if (OthersFollowed()) {
        // Another call is still the phone's: the guard stays away, or beneath the window.
        if (postCall) {
            KillTimer(m_window, CG_TIMER_REASSERT);
            m_postCall.Show(TRUE);
        }
        return;
    }
    // Without a second look, and none still due from an earlier showing: the guard's own re-assertion
    // would hide the window shown above it.
    GuardAgain(postCall ? FALSE : TRUE);
    if (postCall) {
        KillTimer(m_window, CG_TIMER_REASSERT);
        m_postCall.Show(TRUE);
    }
}

// After the guarded call ended with others up, or while it may have: the call known to be up becomes the
// call of the cheek guard at once, as the call it is (one that rang came in; any other was dialled); with
// none known, the guard shows no caller until the values tell.
void CCheekGuard::TakeOverRemainingCall(const LedgerCall* remaining) {
    const bool connected =
        remaining != nullptr ? remaining->state == LEDGER_CONNECTED : (m_phoneStatus & kStatusTalking) != 0;
    const LedgerCall taken = remaining != nullptr ? *remaining : LedgerCall{};
    const bool cameIn = remaining != nullptr ? taken.incoming : true;
    ResetCall();
    m_callerValuesFirst = connected ? TRUE : FALSE;
    m_callId = remaining != nullptr ? taken.id : 0;
    m_callerUnknown = remaining != nullptr ? FALSE : TRUE;
    if (remaining != nullptr) {
        TakeCaller(taken);
    } else {
        TakeNoCaller();
    }
    LocateCaller();
    LoadPicture();
    // No spin for a call taken over: the globe shows its place at once.
    const LocationEntry* place = m_locations.GetSelected();
    m_globeFrame = place != nullptr ? place->globeFrame : 0;
    m_state = CALL_IDLE;
    if (!connected) {
        Hide();
        return;
    }
    m_callKind = cameIn ? CALL_KIND_MISSED : CALL_KIND_DIALLING;
    ConnectGuarded();
    if ((m_phoneStatus & kStatusIncoming) != 0) {
        // Another call still rings: the phone's, until it is answered or goes.
        Hide();
    }
    if (remaining != nullptr) {
        // It has been connected since it was answered, to the millisecond.
        m_callStart = taken.connectTime;
        m_connectTick = taken.connectTick;
        m_durationSeconds = ConnectedSeconds();
        ArmDurationTimer();
        Invalidate(m_layout.duration);
    }
}
