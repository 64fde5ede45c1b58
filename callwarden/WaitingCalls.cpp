/*
 * Keeps up to kMaxCalls waiting calls packed at the front of a fixed array, with m_count of them
 * in use. Ring claims the next free slot. Find and Identify match the phone's call identifier
 * against each slot in use. Remove shifts the later slots down so the calls in use stay
 * contiguous.
 */
#include "callwarden/WaitingCalls.h"

#include "callwarden/CallerState.h"

CWaitingCalls::CWaitingCalls() : m_calls(), m_count(0) {}

CWaitingCall* CWaitingCalls::Ring() {
    // When all eight slots are taken, the new call is not followed at all.
    if (m_count == kMaxCalls) {
        return nullptr;
    }
    CWaitingCall* call = &m_calls[m_count++];
    call->Ring();
    return call;
}

void CWaitingCalls::Identify() {
    DWORD callId = 0;
    CWaitingCall* call = GetIncomingCallId(&callId) ? Find(callId) : nullptr;
    if (call != nullptr) {
        call->Identify();
    }
}

CWaitingCall* CWaitingCalls::Find(DWORD callId) {
    for (int i = 0; i < m_count; ++i) {
        if (m_calls[i].IsCall(callId)) {
            return &m_calls[i];
        }
    }
    return nullptr;
}

void CWaitingCalls::Remove(const CWaitingCall* call) {
    for (int i = 0; i < m_count; ++i) {
        if (&m_calls[i] == call) {
            // Each later call is copied one slot down, so a pointer to a call after the removed
            // one now points at the next call along. Callers have to Find again after a Remove.
            for (int j = i + 1; j < m_count; ++j) {
                m_calls[j - 1] = m_calls[j];
            }
            --m_count;
            // A pointer that is not in the used range matches nothing and leaves the list
            // unchanged.
            m_calls[m_count].Clear();
            return;
        }
    }
}

BOOL CWaitingCalls::IsRinging() const {
    for (int i = 0; i < m_count; ++i) {
        if (m_calls[i].IsRinging()) {
            return TRUE;
        }
    }
    return FALSE;
}
