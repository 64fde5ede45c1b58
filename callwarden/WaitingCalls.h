// The calls that rang while the guarded one was up, each followed by the phone's identifier of it: a
// third call is a call of its own, not the second one again.
#pragma once

#include "callwarden/WaitingCall.h"

class CWaitingCalls {
  public:
    static constexpr int kMaxCalls = 8;

    CWaitingCalls();

    // Follows the call the incoming-caller values describe; null when there is no room left.
    CWaitingCall* Ring();
    // The call the incoming-caller values describe takes its caller from them again (a late
    // identification).
    void Identify();
    CWaitingCall* Find(DWORD callId);
    void Remove(const CWaitingCall* call);
    void Clear() { m_count = 0; }

    int Count() const { return m_count; }
    CWaitingCall& At(int index) { return m_calls[index]; }
    BOOL IsPresent() const { return m_count > 0; }
    BOOL IsRinging() const;

  private:
    CWaitingCall m_calls[kMaxCalls];
    int m_count;
};
