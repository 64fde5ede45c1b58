// The call server's working window. FIXME: a hidden stand-in of the incoming-call screen: it follows
// each call through the call-server messages and has the engine decide it (rejecting blocked and
// ignored calls), but shows nothing; the screen with the caller, the cheek guard and the post-call
// window replace it.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "callwarden/CallDecision.h"
#include "callwarden/CallRules.h"
#include "common/ui/VekWnd.h"

enum CallState { CALL_IDLE = 0, CALL_RINGING = 1, CALL_ANSWERING = 2, CALL_CONNECTED = 3 };

class CCheekGuard : public CVekWnd, private ICallDecisionHost {
  public:
    CCheekGuard();
    ~CCheekGuard() override;

    void LoadImages(HWND window, HINSTANCE instance);
    int Create(HWND parent);
    void ApplyRules(BOOL retryAllowed);
    void Reject();
    void KillTimers();

    LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;

    CCallRules& GetRules() { return m_rules; }
    int GetState() const { return m_state; }
    LPCWSTR GetOwnNumber() const { return m_ownNumber; }

  private:
    void OnIncomingCall();
    void OnRingStop();
    void OnConnected();
    void OnCallEnd();
    void OnCallerNameChanged();
    void OnCallerOidChanged();
    void ResetCall();
    void ReadCallerNumber();
    void ReadCallerName();
    void ReadNumberType();
    int ReadCallerOidIntoDecision();
    void Hide();

    // ICallDecisionHost
    void StartRetryTimer() override;
    void StopRetryTimer() override;
    int ReadCallerOid(INT* oid) override;
    void RejectCall() override;

    CCallRules m_rules;
    CCallDecision m_decision;
    HINSTANCE m_moduleInstance;
    WCHAR m_name[256];
    WCHAR m_number[64];
    WCHAR m_numberType[8];
    WCHAR m_ownNumber[64];
    int m_state;
    int m_callKind;
};
