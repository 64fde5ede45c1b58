#include "callwarden/CheekGuard.h"

#include "callwarden/CallServerMessages.h"
#include "callwarden/CallerState.h"
#include "callwarden/GeneralOptions.h"

namespace {

const BYTE kEndKey = 0x73;
const BYTE kKeyScanCode = 69;
const WCHAR kUnknown[] = u"Unknown";

enum CallKind {
    KIND_ANSWERED = 0,
    KIND_MISSED = 1,
    KIND_OUTGOING_CONNECTED = 3,
    KIND_DIALLING = 4,
    KIND_ENDED = 5
};

}  // namespace

CCheekGuard::CCheekGuard()
    : m_decision(&m_rules, this),
      m_moduleInstance(nullptr),
      m_name(),
      m_number(),
      m_numberType(),
      m_ownNumber(),
      m_state(CALL_IDLE),
      m_callKind(KIND_ENDED) {}

CCheekGuard::~CCheekGuard() {
    KillTimers();
}

void CCheekGuard::LoadImages(HWND, HINSTANCE instance) {
    m_moduleInstance = instance;
    m_rules.ReadOwnNumber(m_ownNumber, 64);
}

int CCheekGuard::Create(HWND parent) {
    if (m_window != nullptr) {
        return 1;
    }
    if (!CVekWnd::Create(u"Cheek Guard", parent, m_moduleInstance, u"ClassCheekGuard", 0, 0,
                         GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), WS_EX_TOPMOST,
                         WS_VISIBLE)) {
        return 0;
    }
    Hide();
    return 1;
}

LRESULT CCheekGuard::OnInitDialog(HWND, WPARAM, LPARAM) {
    return 1;
}

void CCheekGuard::Hide() {
    if (m_window != nullptr) {
        ShowWindow(m_window, SW_HIDE);
    }
}

void CCheekGuard::KillTimers() {
    if (m_window == nullptr) {
        return;
    }
    for (UINT_PTR id : {1, 2, 3, 4, 5, 6, 8}) {
        KillTimer(m_window, id);
    }
}

LRESULT CCheekGuard::OnUserMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CALLSRV_INCOMING:
            if (wParam & kStatusIncoming) {
                OnIncomingCall();
            } else {
                OnRingStop();
            }
            break;
        case WM_CALLSRV_INCOMINGNAME:
            OnCallerNameChanged();
            break;
        case WM_CALLSRV_CALLING:
            m_callKind = KIND_DIALLING;
            ReadCallerName();
            ReadCallerNumber();
            ReadNumberType();
            break;
        case WM_CALLSRV_TALKING:
            if (wParam & kStatusTalking) {
                OnConnected();
            } else {
                OnCallEnd();
            }
            m_decision.StopRinging();
            break;
        case WM_CALLSRV_INCOMINGOID:
            OnCallerOidChanged();
            break;
        case WM_CALLSRV_CALLEROID:
            ReadCallerOidIntoDecision();
            ReadNumberType();
            break;
        case WM_CALLSRV_BLOCKLIST:
        case WM_CALLSRV_RINGTONERULES:
        case WM_CALLSRV_RINGRULES:
        case 1534:
        case 1535:
        case WM_CALLSRV_RINGVOLUME:
        case WM_CALLSRV_RINGSOUND:
        case WM_CALLSRV_TIME:
        case WM_CALLSRV_GENERALOPTIONS:
            m_rules.OnNotify(message, wParam, lParam);
            break;
        default:
            break;
    }
    return kNotHandled;
}

LRESULT CCheekGuard::OnTimer(HWND window, WPARAM wParam, LPARAM) {
    if (wParam == kRetryTimerId) {
        KillTimer(window, kRetryTimerId);
        ApplyRules(FALSE);
        return 1;
    }
    return kNotHandled;
}

void CCheekGuard::ResetCall() {
    KillTimer(m_window, 4);
    m_string->Copy(m_name, kUnknown);
    m_string->Copy(m_number, kUnknown);
    m_numberType[0] = 0;
    m_callKind = KIND_MISSED;
    m_decision.Reset();
}

void CCheekGuard::OnIncomingCall() {
    DWORD active = 0;
    if (GetActiveCallCount(&active) && active > 1) {
        Hide();
        return;
    }
    ResetCall();
    BOOL screenEnabled = IsIncomingScreenEnabled();
    ReadCallerNumber();
    ReadCallerName();
    ReadCallerOidIntoDecision();
    ApplyRules(TRUE);
    ReadNumberType();
    int decision = m_decision.GetDecision();
    if (screenEnabled && decision != DECISION_BLOCKED && decision != DECISION_IGNORED) {
        m_state = CALL_RINGING;
        return;
    }
    Hide();
}

void CCheekGuard::OnRingStop() {
    m_decision.StopRinging();
    if (m_state == CALL_CONNECTED) {
        return;
    }
    m_state = CALL_IDLE;
    KillTimers();
    Hide();
}

void CCheekGuard::OnConnected() {
    DWORD active = 0;
    if (GetActiveCallCount(&active) && active > 1) {
        return;
    }
    m_callKind = m_callKind == KIND_MISSED ? KIND_ANSWERED : KIND_OUTGOING_CONNECTED;
    m_state = CALL_CONNECTED;
}

void CCheekGuard::OnCallEnd() {
    KillTimers();
    Hide();
    m_callKind = KIND_ENDED;
    m_state = CALL_IDLE;
}

void CCheekGuard::OnCallerNameChanged() {
    if (m_state != CALL_RINGING || m_decision.GetCallerOid() != -1) {
        return;
    }
    ReadCallerOidIntoDecision();
    if (m_decision.GetCallerOid() != -1) {
        ReadCallerName();
        ReadCallerNumber();
        ReadNumberType();
        ApplyRules(FALSE);
    }
}

void CCheekGuard::OnCallerOidChanged() {
    ReadCallerOidIntoDecision();
    if (m_state == CALL_RINGING) {
        ApplyRules(FALSE);
    }
}

void CCheekGuard::ApplyRules(BOOL retryAllowed) {
    m_decision.Decide(retryAllowed, m_number, m_name);
}

void CCheekGuard::ReadCallerNumber() {
    if (!GetIncomingCallerNumber(m_number, 64)) {
        GetCallerNumber(m_number, 64);
    }
}

void CCheekGuard::ReadCallerName() {
    if (!GetIncomingCallerName(m_name, 256) && !GetCallerName(m_name, 256)) {
        m_string->Copy(m_name, kUnknown);
        m_numberType[0] = 0;
    }
    m_rules.SetCallerName(m_name);
}

void CCheekGuard::ReadNumberType() {
    m_numberType[0] = 0;
    GetLastIncomingCallerPropName(m_numberType, 8);
}

int CCheekGuard::ReadCallerOid(INT* oid) {
    DWORD value = 0;
    if (!GetIncomingCallerOid(&value) && !GetCallerOid(&value)) {
        return 0;
    }
    *oid = static_cast<INT>(value);
    return 1;
}

int CCheekGuard::ReadCallerOidIntoDecision() {
    INT oid = -1;
    if (!ReadCallerOid(&oid)) {
        return 0;
    }
    if (oid != -1) {
        m_decision.SetCallerOid(oid);
    }
    return 1;
}

void CCheekGuard::StartRetryTimer() {
    SetTimer(m_window, kRetryTimerId, kRetryTimerMs, nullptr);
}

void CCheekGuard::StopRetryTimer() {
    KillTimer(m_window, kRetryTimerId);
}

void CCheekGuard::RejectCall() {
    Reject();
}

void CCheekGuard::Reject() {
    keybd_event(kEndKey, kKeyScanCode, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(kEndKey, kKeyScanCode, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    m_state = CALL_IDLE;
    KillTimers();
}
