/*
 * Runs one call's decision: it feeds the caller to CCallRules, then either waits for a retry,
 * rings, or rejects the call through the host.
 */
#include "callwarden/CallDecision.h"

CCallDecision::CCallDecision(CCallRules* rules, ICallDecisionHost* host) : m_rules(rules), m_host(host) {
    Reset();
}

void CCallDecision::Reset() {
    m_callerOid = -1;
    m_decision = DECISION_RING;
    m_lastDecision = DECISION_NONE;
    m_lastFlags = 0;
    m_ringing = false;
    m_ringOid = -1;
}

void CCallDecision::StopRinging() {
    m_rules->StopRinging();
    m_ringing = false;
}

void CCallDecision::Decide(BOOL retryAllowed, LPCWSTR number, LPCWSTR name) {
    // A fresh decision replaces any pending retry.
    m_host->StopRetryTimer();
    // The identifier is read only while it is unknown; once set, here or by SetCallerOid, it is
    // kept for the call.
    if (m_callerOid == -1) {
        INT oid = -1;
        if (m_host->ReadCallerOid(&oid) && oid != -1) {
            m_callerOid = oid;
        }
    }
    m_rules->SetCallerNumber(number);
    m_rules->SetCallerName(name);
    m_rules->SetCallerOid(m_callerOid);

    int flags = 0;
    int decision = m_rules->Evaluate(&flags);
    m_decision = decision;

    // With no contact and retries allowed, nothing is acted on yet and the last decision stays
    // unrecorded; a block is never deferred.
    if (retryAllowed && m_callerOid == -1 && decision != DECISION_BLOCKED) {
        m_host->StartRetryTimer();
        return;
    }
    if (decision == DECISION_RING) {
        // A contact that became known since the ring started may have a ring tone of its own.
        bool sameRing =
            m_ringing && m_lastDecision == DECISION_RING && m_lastFlags == flags && m_ringOid == m_callerOid;
        // Restarting only on a change keeps a repeated decision from restarting the ringtone.
        if (!sameRing) {
            m_rules->StopRinging();
            m_rules->ApplyRingtoneRule(flags);
            m_ringing = true;
            m_ringOid = m_callerOid;
        }
    } else {
        if (m_ringing) {
            StopRinging();
        }
        m_host->RejectCall();
    }
    m_lastDecision = decision;
    m_lastFlags = flags;
}
