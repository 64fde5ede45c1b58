// The calls beside the guarded one: each call the phone reports is followed by its identifier, from its
// ring to its end, and the call that ends is told apart from those that remain.
#include "callwarden/CallServerMessages.h"
#include "callwarden/CallerState.h"
#include "callwarden/CheekGuard.h"
#include "callwarden/GeneralOptions.h"

namespace {

// The followed call with the highest or the lowest identifier among those connected (or ringing), but
// the one left out.
CWaitingCall* Pick(CWaitingCalls& calls, bool connected, bool highest, DWORD leftOut) {
    CWaitingCall* picked = nullptr;
    for (int i = 0; i < calls.Count(); ++i) {
        CWaitingCall& call = calls.At(i);
        if ((call.IsAnswered() != FALSE) != connected || call.GetId() == leftOut) {
            continue;
        }
        if (picked == nullptr ||
            (highest ? call.GetId() > picked->GetId() : call.GetId() < picked->GetId())) {
            picked = &call;
        }
    }
    return picked;
}

}  // namespace

int CCheekGuard::ConnectedSeconds() const {
    return static_cast<int>((TickNow() - m_connectTick) / 1000);
}

void CCheekGuard::ArmDurationTimer() {
    // Each tick comes as the next whole second is reached.
    const DWORD intoSecond = (TickNow() - m_connectTick) % 1000;
    SetTimer(m_window, CG_TIMER_DURATION, 1000 - intoSecond, nullptr);
}

int CCheekGuard::CallsFollowed() const {
    return (m_state == CALL_CONNECTED ? 1 : 0) + m_waiting.Count();
}

void CCheekGuard::OnActiveCallsChanged(DWORD before) {
    if (m_state == CALL_RINGING && m_activeCalls > before && m_activeCalls > 1) {
        // A second call rings beside the screen's, with no "Status" bit to tell: both are the phone's,
        // whose Talk takes the newest. The screen's buttons would answer or ignore the other one.
        KillTimer(m_window, CG_TIMER_PHONE_DIALOG);
        Hide();
        return;
    }
    if (m_state != CALL_CONNECTED) {
        return;
    }
    if (m_activeCalls > before) {
        // A second ringing call changes no "Status" bit: the count is all the phone tells of it.
        NoteWaitingCall();
        return;
    }
    EndCallsGone(nullptr);
}

void CCheekGuard::NoteWaitingCall() {
    const DWORD callId = CallIdOf(GetIncomingCallId);
    if (callId == 0) {
        // A phone that names no call: one waiting call, the newest.
        m_waiting.Clear();
    } else if (callId == m_callId || callId == m_lastRungId || m_waiting.Find(callId) != nullptr) {
        return;
    }
    CWaitingCall* call = m_waiting.Ring();
    if (call != nullptr) {
        LocateWaitingCaller(call);
    }
    m_lastRungId = callId;
}

void CCheekGuard::NoteWaitingCallAnswered() {
    CWaitingCall* call = m_waiting.Find(CallIdOf(GetCallerCallId));
    if (call != nullptr && call->IsRinging()) {
        call->Answer();
    }
}

bool CCheekGuard::EndCallsGone(const DWORD* status) {
    DWORD active = 0;
    if (m_state != CALL_CONNECTED || !KnownActiveCalls(&active) || active == 0 ||
        CallsFollowed() <= static_cast<int>(active)) {
        // With no call left the guarded call's own end tells it.
        KillTimer(m_window, CG_TIMER_CALL_ENDS);
        return false;
    }
    while (m_state == CALL_CONNECTED && CallsFollowed() > static_cast<int>(active)) {
        const DWORD ended = EndedCall(status);
        if (ended == 0) {
            // The status that follows the count, or a look at it a moment later, tells.
            SetTimer(m_window, CG_TIMER_CALL_ENDS, 100, nullptr);
            return false;
        }
        const int followed = CallsFollowed();
        if (EndCall(ended)) {
            KillTimer(m_window, CG_TIMER_CALL_ENDS);
            return true;
        }
        if (CallsFollowed() == followed) {
            break;
        }
    }
    KillTimer(m_window, CG_TIMER_CALL_ENDS);
    return false;
}

DWORD CCheekGuard::EndedCall(const DWORD* status) {
    const bool ringing = m_waiting.IsRinging() != FALSE;
    if (status == nullptr && ringing) {
        // A ringing call that ended and a connected one are told apart only by the status.
        return 0;
    }
    // Without a status the calls followed are all connected, and one remains.
    const bool talking = status == nullptr || (*status & kStatusTalking) != 0;
    const bool stillRinging = status != nullptr && (*status & kStatusIncoming) != 0;
    if (!talking) {
        // None is connected any more: those that were have all ended, the guarded one last.
        CWaitingCall* connected = Pick(m_waiting, true, false, 0);
        return connected != nullptr ? connected->GetId() : m_callId;
    }
    // The phone names the newest connected call that remains.
    const DWORD named = CallIdOf(GetCallerCallId);
    NoteWaitingCallAnswered();
    CWaitingCall* namedCall = m_waiting.Find(named);
    if (ringing && !stillRinging) {
        CWaitingCall* stopped = Pick(m_waiting, false, false, named);
        if (stopped != nullptr) {
            return stopped->GetId();
        }
    }
    CWaitingCall* newest = Pick(m_waiting, true, true, 0);
    const bool namedConnected =
        named != 0 && (named == m_callId || (namedCall != nullptr && namedCall->IsAnswered()));
    if (!namedConnected) {
        // A phone that names none: the newest call that rang beside the guarded one.
        return newest != nullptr ? newest->GetId() : 0;
    }
    // Every connected call newer than the one named has ended; else the oldest of the others.
    const DWORD newestId = newest != nullptr && newest->GetId() > m_callId ? newest->GetId() : m_callId;
    if (newestId != named) {
        return newestId;
    }
    CWaitingCall* oldest = Pick(m_waiting, true, false, named);
    if (named != m_callId && (oldest == nullptr || m_callId < oldest->GetId())) {
        return m_callId;
    }
    return oldest != nullptr ? oldest->GetId() : 0;
}

bool CCheekGuard::EndCall(DWORD callId) {
    if (callId == m_callId) {
        // The one the phone names goes on as the guarded call, else the longest connected, else one ringing.
        CWaitingCall* next = m_waiting.Find(CallIdOf(GetCallerCallId));
        if (next == nullptr || !next->IsAnswered()) {
            next = Pick(m_waiting, true, false, 0);
        }
        if (next == nullptr) {
            next = Pick(m_waiting, false, false, 0);
        }
        KillTimers();
        Hide();
        TakeOverRemainingCall(next);
        return true;
    }
    CWaitingCall* call = m_waiting.Find(callId);
    if (call == nullptr) {
        return false;
    }
    if (call->IsAnswered()) {
        WaitingCallEnded(call);
    } else {
        // Missed: the phone's to tell.
        m_waiting.Remove(call);
    }
    return false;
}

void CCheekGuard::WaitingCallEnded(CWaitingCall* call) {
    CallRecord record = {};
    record.name = call->GetName();
    record.number = call->GetShownNumber();
    record.numberType = call->GetNumberType();
    record.location = call->GetLocation();
    record.oid = call->GetOid();
    record.startTime = call->GetConnectTime();
    record.seconds = call->GetSeconds();
    record.blockList = m_rules.GetBlockList();
    record.kind = CALL_KIND_ANSWERED;
    const bool postCall = IsPostCallScreenEnabled() != FALSE;
    if (postCall) {
        m_postCall.SetCall(&record);
    }
    m_waiting.Remove(call);
    if (m_waiting.IsPresent()) {
        // Another call is still the phone's: the guard stays away.
        if (postCall) {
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

// After the guarded call ended with others up: the one that remains is read again from the phone. A
// connected one becomes the call of the cheek guard at once, as the call it is (one that rang while the
// other was up came in; any other was dialled); one still ringing stays the phone's until it connects.
void CCheekGuard::TakeOverRemainingCall(CWaitingCall* remaining) {
    const bool connected =
        remaining != nullptr ? remaining->IsAnswered() != FALSE : (m_phoneStatus & kStatusTalking) != 0;
    const bool cameIn = remaining != nullptr || m_waiting.IsPresent();
    const bool answered = remaining != nullptr && remaining->IsAnswered();
    const SYSTEMTIME connectTime = answered ? remaining->GetConnectTime() : SYSTEMTIME();
    const DWORD connectTick = answered ? remaining->GetConnectTick() : 0;
    // The phone wrote the caller values again for a connected call that remains; one still ringing is the
    // one its incoming-caller values describe.
    const DWORD callId =
        remaining != nullptr ? remaining->GetId() : CallIdOf(connected ? GetCallerCallId : GetIncomingCallId);
    CWaitingCall taken = remaining != nullptr ? *remaining : CWaitingCall();
    if (remaining != nullptr) {
        m_waiting.Remove(remaining);
    }
    ResetCall();
    m_callerValuesFirst = connected ? TRUE : FALSE;
    m_callId = callId;
    ReadCallerNumber();
    ReadCallerName();
    ReadCallerOidIntoDecision();
    ReadNumberType();
    if (remaining != nullptr && !DescribesThisCall(GetIncomingCallId)) {
        // The incoming-caller values are a later call's: the number type is the one read at the ring.
        m_string->Copy(m_numberType, 8, taken.GetNumberType());
        if (!DescribesThisCall(GetCallerCallId)) {
            // Neither set of the phone's values is this call's any more: it keeps what was read of it.
            m_string->Copy(m_number, 64, taken.GetNumber());
            m_string->Copy(m_name, 256, taken.GetName());
            m_decision.SetCallerOid(taken.GetOid());
            m_rules.SetCallerName(m_name);
        }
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
    if (m_waiting.IsRinging()) {
        // Another call still rings: the phone's, until it is answered or goes.
        Hide();
    }
    if (answered) {
        // It has been connected since it was answered, to the millisecond.
        m_callStart = connectTime;
        m_connectTick = connectTick;
        m_durationSeconds = ConnectedSeconds();
        ArmDurationTimer();
        Invalidate(m_layout.duration);
    }
}
