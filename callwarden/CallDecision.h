// The decision protocol of one incoming call: the engine decides as soon as the call comes in; while
// the caller's contact is not yet known, anything but a block is decided again 600 ms later (or when
// the contact arrives). The window that shows the call is the host that acts on the answers.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "callwarden/CallRules.h"

class ICallDecisionHost {
  public:
    virtual ~ICallDecisionHost() = default;
    virtual void StartRetryTimer() = 0;
    virtual void StopRetryTimer() = 0;
    // 1 when a contact identifier could be read from the phone's state; oid receives it.
    virtual int ReadCallerOid(INT* oid) = 0;
    virtual void RejectCall() = 0;
};

inline constexpr UINT kRetryTimerId = 8;
inline constexpr UINT kRetryTimerMs = 600;

class CCallDecision {
  public:
    CCallDecision(CCallRules* rules, ICallDecisionHost* host);

    // A new call: the contact is unknown, nothing decided, nothing ringing.
    void Reset();
    void Decide(BOOL retryAllowed, LPCWSTR number, LPCWSTR name);
    void StopRinging();
    // A connected call counts as let through.
    void Accept() { m_decision = DECISION_RING; }

    INT GetCallerOid() const { return m_callerOid; }
    void SetCallerOid(INT oid) { m_callerOid = oid; }
    int GetDecision() const { return m_decision; }
    int GetLastDecision() const { return m_lastDecision; }
    int GetLastFlags() const { return m_lastFlags; }
    bool IsRinging() const { return m_ringing; }

  private:
    CCallRules* m_rules;
    ICallDecisionHost* m_host;
    INT m_callerOid;
    int m_decision;
    int m_lastDecision;
    int m_lastFlags;
    bool m_ringing;
    INT m_ringOid;  // the contact the current ring was chosen for
};
