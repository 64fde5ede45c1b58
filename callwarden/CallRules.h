// The call-rules engine: decides each incoming call from the block list, the calling rules and the
// phone profile, keeps those stores current when their change counters move, and rings.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "callwarden/BlockList.h"
#include "callwarden/CallOptionList.h"
#include "callwarden/CallerInfo.h"
#include "callwarden/RingerControl.h"
#include "callwarden/VuzezProfile.h"
#include "common/data/RingtoneRuleList.h"
#include "common/data/VekString.h"

class CCallRules {
  public:
    CCallRules();
    // Gives the phone its ring tone back: a server that is not running rings nothing of its own.
    ~CCallRules();
    CCallRules(const CCallRules&) = delete;
    CCallRules& operator=(const CCallRules&) = delete;

    void SetCallerNumber(LPCWSTR number);
    void SetCallerName(LPCWSTR name);
    void SetCallerOid(INT oid) { m_caller.oid = oid; }
    const CallerInfo& GetCaller() const { return m_caller; }

    // The decision for the current caller (DECISION_RING, _BLOCKED or _IGNORED); flags come in as 0 and
    // leave with the ring flags.
    int Evaluate(int* flags);
    int ApplyRingtoneRule(int flags);
    void StopRinging();
    void OnNotify(UINT message, WPARAM wParam, LPARAM lParam);
    int ReadOwnNumber(LPWSTR buffer, int chars);

    CBlockList* GetBlockList() { return &m_blockList; }
    CCallOptionList& GetCallOptions() { return m_callOptions; }
    CVuzezProfile& GetProfile() { return m_profile; }

  private:
    void ApplyRingtoneHandling();
    void ReloadProfile();

    CVuzezProfile m_profile;
    CRingerControl m_ringer;
    CBlockList m_blockList;
    CRingtoneRuleList m_ringtoneRules;
    CCallOptionList m_callOptions;
    CVekString* m_string;
    CallerInfo m_caller;
};
