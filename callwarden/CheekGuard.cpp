#include "callwarden/CheekGuard.h"

#include <platform/ShellUi.h>

#include "callwarden/CallServerMessages.h"
#include "callwarden/CallerState.h"
#include "callwarden/GeneralOptions.h"
#include "common/data/VekRegistry.h"

namespace {

const WCHAR kUnknown[] = u"Unknown";
const WCHAR kPhoneDialogClass[] = u"Dialog";
const WCHAR kPhoneDialogTitle[] = u"Vuzez - Incoming";
const WCHAR kPhoneWindowTitle[] = u"Vuzez";
const DWORD kFullScreen = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON;

}  // namespace

CCheekGuard::CCheekGuard()
    : m_callStart(),
      m_stateFont(nullptr),
      m_textFont(nullptr),
      m_smallFont(nullptr),
      m_buttonFont(nullptr),
      m_sliderCaption(),
      m_name(),
      m_location(),
      m_localTime(),
      m_number(),
      m_operator(),
      m_numberType(),
      m_ownNumber(),
      m_layout(),
      m_decision(&m_rules, this),
      m_moduleInstance(nullptr),
      m_globeFrame(0),
      m_focus(-1),
      m_knobOffset(0),
      m_dragStartX(0),
      m_batteryLevel(50),
      m_signalLevel(75),
      m_state(CALL_IDLE),
      m_callKind(CALL_KIND_ENDED),
      m_durationSeconds(0),
      m_dragging(FALSE),
      m_cheekGuard(FALSE),
      m_screenEnabled(FALSE),
      m_decisionPending(FALSE),
      m_callerValuesFirst(FALSE),
      m_guardUnlocked(FALSE),
      m_callerUnknown(FALSE),
      m_unknownRingShown(FALSE),
      m_callId(0),
      m_connectTick(0),
      m_postCallDue(FALSE),
      m_activeCalls(0),
      m_activeCallsKnown(FALSE),
      m_phoneStatus(0) {
    m_string->Copy(m_sliderCaption, u"Unlock Cheek Guard");
    m_string->Copy(m_name, kUnknown);
    m_string->Copy(m_location, kUnknown);
    m_string->Copy(m_localTime, kUnknown);
    m_string->Copy(m_number, kUnknown);
}

CCheekGuard::~CCheekGuard() {
    DeleteFonts();
    KillTimers();
}

void CCheekGuard::LoadImages(HWND window, HINSTANCE instance) {
    m_moduleInstance = instance;
    CreateFonts();
    if (window != nullptr) {
        LoadScreenImages(window);
    }
    m_locations.SetInstance(instance);
    m_locations.Load();
    m_rules.ReadOwnNumber(m_ownNumber, 64);
    m_locations.SetHome(m_ownNumber);
    if (m_composite.IsEmpty()) {
        BuildDefaultComposite();
    }
}

int CCheekGuard::Create(HWND parent) {
    if (m_window != nullptr) {
        return 1;
    }
    // From here on the notifications tell every change.
    m_activeCallsKnown = GetActiveCallCount(&m_activeCalls) ? TRUE : FALSE;
    if (!GetPhoneStatus(&m_phoneStatus)) {
        m_phoneStatus = 0;
    }
    if (!CVekWnd::Create(u"Cheek Guard", parent, m_moduleInstance, u"ClassCheekGuard", 0, 0,
                         GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), WS_EX_TOPMOST,
                         WS_VISIBLE)) {
        return 0;
    }
    Hide();
    return 1;
}

LRESULT CCheekGuard::OnInitDialog(HWND window, WPARAM, LPARAM) {
    m_window = window;
    UpdateBattery();
    UpdateSignal();
    m_postCall.Init(m_backBuffer, m_chrome, FALSE, TRUE);
    m_postCall.LoadImages(window, m_moduleInstance);
    m_postCall.Create(nullptr);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

void CCheekGuard::Hide() {
    if (m_window != nullptr) {
        ShowWindow(m_window, SW_HIDE);
    }
}

void CCheekGuard::KillTimers() {
    m_decisionPending = FALSE;
    if (m_window == nullptr) {
        return;
    }
    for (UINT id : {1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u}) {
        KillTimer(m_window, id);
    }
}

void CCheekGuard::StopRinging() {
    m_decision.StopRinging();
}

bool CCheekGuard::KnownActiveCalls(DWORD* count) const {
    *count = m_activeCallsKnown ? m_activeCalls : 0;
    return m_activeCallsKnown != FALSE;
}

void CCheekGuard::TakePhoneStatus(WPARAM status) {
    m_phoneStatus = static_cast<DWORD>(status);
}

LRESULT CCheekGuard::OnUserMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CALLSRV_INCOMING:
            TakePhoneStatus(wParam);
            if (ReconcileCalls(m_phoneStatus, true)) {
                break;
            }
            if (wParam & kStatusIncoming) {
                OnIncomingCall();
            } else {
                OnRingStop();
            }
            break;
        case WM_CALLSRV_INCOMINGNAME:
            // While a second call is up the incoming-caller values are its: the call followed keeps its
            // own, and the ledger takes those of the call they name (a late identification).
            ReconcileCalls(m_phoneStatus, true, true);
            if (!OthersFollowed()) {
                OnCallerNameChanged();
            }
            break;
        case WM_CALLSRV_CALLING:
            TakePhoneStatus(wParam);
            ReconcileCalls(m_phoneStatus, true);
            OnOutgoingCall();
            if (!(wParam & kStatusCalling)) {
                FinishCall();
            }
            break;
        case WM_CALLSRV_TALKING: {
            TakePhoneStatus(wParam);
            // The guarded call that ended may have handed over to one still ringing: that one goes on.
            const bool tookOver = ReconcileCalls(m_phoneStatus, true);
            if (wParam & kStatusTalking) {
                OnConnected();
            } else if (!tookOver) {
                OnCallEnd();
            }
            StopRinging();
            break;
        }
        case WM_CALLSRV_BATTERY:
            UpdateBattery();
            m_postCall.UpdateBattery();
            break;
        case WM_CALLSRV_SIGNAL:
            UpdateSignal();
            m_postCall.UpdateSignal();
            break;
        case WM_CALLSRV_OPERATOR:
            UpdateOperator();
            Invalidate(m_layout.statusBar);
            m_postCall.UpdateOperator();
            break;
        case WM_CALLSRV_INCOMINGOID:
            ReconcileCalls(m_phoneStatus, true, true);
            if (!OthersFollowed()) {
                OnCallerOidChanged();
            }
            break;
        case WM_CALLSRV_CALLEROID:
            // A waiting call answered while another still rings changes no "Status" bit: the caller
            // values the phone wrote for it tell.
            ReconcileCalls(m_phoneStatus, true, true);
            if (!OthersFollowed()) {
                ReadCallerOidIntoDecision();
                ReadNumberType();
            }
            break;
        case WM_CALLSRV_ACTIVECALLS: {
            m_activeCalls = static_cast<DWORD>(wParam);
            m_activeCallsKnown = TRUE;
            OnActiveCallsChanged();
            break;
        }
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

void CCheekGuard::ResetCall() {
    GetLocalTime(&m_callStart);
    KillTimer(m_window, CG_TIMER_PHONE_DIALOG);
    // The post-call window of a call before is not shown over this one, nor does it take this one for
    // ended.
    KillTimer(m_window, CG_TIMER_POST_CALL);
    m_postCallDue = FALSE;
    m_postCall.Hide();
    m_string->Copy(m_name, kUnknown);
    m_string->Copy(m_number, kUnknown);
    m_string->Copy(m_location, kUnknown);
    m_string->Copy(m_localTime, kUnknown);
    m_numberType[0] = 0;
    m_callKind = CALL_KIND_MISSED;
    m_decision.Reset();
    m_cheekGuard = FALSE;
    m_durationSeconds = 0;
    m_focus = -1;
    m_callerValuesFirst = FALSE;
    m_guardUnlocked = FALSE;
    m_callerUnknown = FALSE;
    m_callId = 0;
    m_connectTick = 0;
}

void CCheekGuard::GuardAgain(BOOL reassert) {
    if (m_state != CALL_CONNECTED || !m_cheekGuard || m_guardUnlocked || !IsCheekGuardEnabled()) {
        return;
    }
    m_knobOffset = 0;
    m_dragging = FALSE;
    Show(reassert);
    InvalidateRect(m_window, nullptr, FALSE);
}

void CCheekGuard::OnIncomingCall() {
    DWORD active = 0;
    if (KnownActiveCalls(&active) && active > 1) {
        // The phone's call while another is up; the ledger follows it for when one of the two ends.
        Hide();
        return;
    }
    ResetCall();
    m_unknownRingShown = FALSE;
    m_callId = CallIdOf(GetIncomingCallId);
    LedgerCall* call = m_ledger.Find(m_callId);
    if (call != nullptr) {
        call->decidedAlone = true;
    }
    m_screenEnabled = IsIncomingScreenEnabled();
    // The ledger read the call's caller as it came: a blocked caller is not kept ringing by the reads
    // again.
    if (call != nullptr && call->state == LEDGER_RINGING) {
        TakeCaller(*call);
        ApplyRules(TRUE);
    } else {
        ReadCallerNumber();
        ReadCallerName();
        ReadCallerOidIntoDecision();
        ApplyRules(TRUE);
        ReadNumberType();
    }
    LocateCaller();
    ShowDecided();
}

void CCheekGuard::ShowDecided() {
    // A rejected call is ended before any picture work: a costly picture must not keep it ringing. A
    // decision still waiting for the caller's contact shows the screen only once it says ring.
    if (WantsPicture()) {
        LoadPicture();
        if (m_screenEnabled) {
            ShowIncomingScreen();
            return;
        }
    }
    Hide();
}

bool CCheekGuard::WantsPicture() const {
    const int decision = m_decision.GetDecision();
    if (decision == DECISION_BLOCKED || decision == DECISION_IGNORED) {
        return false;
    }
    return (m_phoneStatus & (kStatusIncoming | kStatusCalling | kStatusTalking)) != 0;
}

void CCheekGuard::ShowIncomingScreen() {
    RegisterHotKey(m_window, kCheekGuardTalkHotKey, kCheekGuardHotKeyModifiers, kVkTalk);
    m_state = CALL_RINGING;
    UpdateOperator();
    UpdateLocalTime();
    if (m_locations.GetSelected() != nullptr) {
        SetTimer(m_window, CG_TIMER_GLOBE, 33, nullptr);
    }
    SetTimer(m_window, CG_TIMER_PHONE_DIALOG, 100, nullptr);
    InvalidateRect(m_window, nullptr, FALSE);
    Show(TRUE);
}

void CCheekGuard::OnRingStop() {
    StopRinging();
    if (m_state == CALL_CONNECTED) {
        // The connected call of a hand-over may have been the one ringing: with no call left it ends here.
        FinishCall();
        if (!OthersFollowed()) {
            GuardAgain(TRUE);
        }
        return;
    }
    m_state = CALL_IDLE;
    KillTimers();
    Hide();
    if (IsPostCallScreenEnabled()) {
        m_postCallDue = TRUE;
        SetTimer(m_window, CG_TIMER_POST_CALL, 300, nullptr);
    }
}

void CCheekGuard::FinishCall() {
    if (m_state != CALL_CONNECTED) {
        return;
    }
    DWORD active = 0;
    if (!KnownActiveCalls(&active) || active != 0) {
        return;
    }
    OnCallEnd();
}

void CCheekGuard::OnConnected() {
    KillTimer(m_window, CG_TIMER_PHONE_DIALOG);
    KillTimer(m_window, CG_TIMER_POST_CALL);
    m_postCallDue = FALSE;
    DWORD active = 0;
    if (KnownActiveCalls(&active) && active > 1) {
        return;
    }
    // A call taken over before its own message came is followed already.
    if (m_state == CALL_CONNECTED) {
        return;
    }
    ConnectGuarded();
    // The call connected is the one the ledger knows to be up, or none is shown.
    if (m_ledger.Count() > 0) {
        FollowGuardedCall();
    }
}

void CCheekGuard::ConnectGuarded() {
    m_decision.Accept();
    if (m_callKind == CALL_KIND_MISSED) {
        m_callKind = CALL_KIND_ANSWERED;
    } else {
        m_callKind = CALL_KIND_OUTGOING_CONNECTED;
        m_numberType[0] = 0;
        LocateCaller();
        const LocationEntry* place = m_locations.GetSelected();
        m_globeFrame = place != nullptr ? place->globeFrame : 0;
    }
    m_state = CALL_CONNECTED;
    m_durationSeconds = 0;
    m_connectTick = TickNow();
    ArmDurationTimer();
    GetLocalTime(&m_callStart);
    if (IsCheekGuardEnabled()) {
        m_cheekGuard = TRUE;
        m_knobOffset = 0;
        m_dragging = FALSE;
        Show(TRUE);
        InvalidateRect(m_window, nullptr, FALSE);
    } else {
        Hide();
    }
}

void CCheekGuard::OnCallEnd() {
    KillTimers();
    DWORD active = 0;
    if (m_state == CALL_CONNECTED && KnownActiveCalls(&active) && active >= 1) {
        // One of two calls ended: the remaining one is followed through to its own end. A call the
        // ledger knows to be up is that one; a message late for a call taken over already changes nothing.
        if (m_ledger.IsUp(m_callId) && !m_callerUnknown) {
            return;
        }
        Hide();
        TakeOverRemainingCall(NextGuardedCall());
        return;
    }
    if (!IsPostCallScreenEnabled()) {
        Hide();
    } else if (m_state == CALL_CONNECTED) {
        ShowPostCall();
    }
    m_callKind = CALL_KIND_ENDED;
    m_state = CALL_IDLE;
}

void CCheekGuard::OnOutgoingCall() {
    // A call dialled while another is up is the phone's: the call shown keeps what it shows, and the
    // ledger follows the dialled one for when it is the only one.
    if (m_state == CALL_CONNECTED || m_state == CALL_RINGING || m_ledger.Count() > 1) {
        return;
    }
    m_callKind = CALL_KIND_DIALLING;
    m_callId = CallIdOf(GetCallerCallId);
    // A dialled call has a number type only where the incoming-caller values name it.
    m_numberType[0] = 0;
    ReadCallerName();
    ReadCallerNumber();
    LoadPicture();
    LocateCaller();
    ReadNumberType();
}

void CCheekGuard::OnCallerNameChanged() {
    // The incoming-caller values are those of the call still ringing: this one, unless another is up.
    const bool deciding = m_state == CALL_RINGING || (m_state == CALL_IDLE && m_decisionPending);
    DWORD active = 0;
    const bool onlyCallRinging =
        (m_phoneStatus & kStatusIncoming) != 0 && KnownActiveCalls(&active) && active <= 1;
    if (!deciding && !(m_state == CALL_IDLE && m_callKind == CALL_KIND_MISSED && onlyCallRinging)) {
        return;
    }
    // The phone writes the identifier before the name, so the name may come after the contact is known:
    // it is shown and used either way.
    const INT before = m_decision.GetCallerOid();
    ReadCallerOidIntoDecision();
    ReadCallerName();
    ReadNumberType();
    if (deciding && before == -1 && m_decision.GetCallerOid() != -1) {
        ReadCallerNumber();
        ApplyRules(FALSE);
    }
}

void CCheekGuard::OnCallerOidChanged() {
    INT before = m_decision.GetCallerOid();
    ReadCallerOidIntoDecision();
    if (m_state == CALL_RINGING || (m_state == CALL_IDLE && m_decisionPending)) {
        ApplyRules(FALSE);
    }
    // Before the call's own ring is told, and for a call rejected, the picture is not read.
    if (before == -1 && m_decision.GetCallerOid() != -1 && WantsPicture()) {
        LoadPicture();
    }
}

void CCheekGuard::ApplyRules(BOOL retryAllowed) {
    BOOL wasPending = m_decisionPending;
    m_decision.Decide(retryAllowed, m_number, m_name);
    if (LedgerCall* call = m_ledger.Find(m_callId)) {
        call->decision = m_decision.GetDecision();
    }
    // A call held back by a provisional decision gets its screen once the final one lets it ring.
    if (wasPending && !m_decisionPending && m_state == CALL_IDLE && m_callKind == CALL_KIND_MISSED &&
        m_screenEnabled && m_decision.GetDecision() == DECISION_RING) {
        ShowIncomingScreen();
    }
}

LRESULT CCheekGuard::OnTimer(HWND window, WPARAM wParam, LPARAM) {
    switch (wParam) {
        case CG_TIMER_DURATION:
            m_durationSeconds = ConnectedSeconds();
            Invalidate(m_layout.duration);
            ArmDurationTimer();
            return 1;
        case CG_TIMER_GLOBE: {
            const LocationEntry* place = m_locations.GetSelected();
            if (place == nullptr) {
                KillTimer(window, CG_TIMER_GLOBE);
                return 1;
            }
            m_globeFrame = m_globeFrame >= kGlobeFrames - 1 ? 0 : m_globeFrame + 1;
            if (m_globeFrame == place->globeFrame) {
                KillTimer(window, CG_TIMER_GLOBE);
            }
            Invalidate(m_layout.globe);
            UpdateWindow(window);
            return 1;
        }
        case CG_TIMER_LOCAL_TIME:
            UpdateLocalTime();
            return 1;
        case CG_TIMER_PHONE_DIALOG:
            HidePhoneDialog();
            return 1;
        case CG_TIMER_POST_CALL:
            KillTimer(window, CG_TIMER_POST_CALL);
            // A tick still due from a ring before the current call shows nothing.
            if (m_postCallDue) {
                m_postCallDue = FALSE;
                ShowPostCall();
            }
            return 1;
        case CG_TIMER_REASSERT:
            KillTimer(window, CG_TIMER_REASSERT);
            // Only a window still up is brought forward again: a call that ended (or a cheek guard
            // unlocked) in the meantime has hidden it for good.
            if (IsWindowVisible(window)) {
                Show(FALSE);
            }
            return 1;
        case CG_TIMER_RETRY:
            KillTimer(window, CG_TIMER_RETRY);
            ApplyRules(FALSE);
            return 1;
        case CG_TIMER_CALL_ENDS: {
            KillTimer(window, CG_TIMER_CALL_ENDS);
            DWORD status = 0;
            if (GetPhoneStatus(&status)) {
                ReconcileCalls(status, true);
            }
            return 1;
        }
        default:
            return kNotHandled;
    }
}

void CCheekGuard::HidePhoneDialog() {
    HWND dialog = FindWindowW(kPhoneDialogClass, kPhoneDialogTitle);
    if (dialog == nullptr) {
        return;
    }
    Sleep(250);
    ShowWindow(dialog, SW_HIDE);
    KillTimer(m_window, CG_TIMER_PHONE_DIALOG);
    FrontAndFullScreen(FALSE);
}

void CCheekGuard::FrontAndFullScreen(BOOL repaint) {
    SetForegroundWindow(WithLastActivePopup(m_window));
    SHFullScreen(m_window, kFullScreen);
    MoveWindow(m_window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), repaint);
}

int CCheekGuard::Show(BOOL reassert) {
    if (m_window == nullptr) {
        return 0;
    }
    m_postCall.Hide();
    if (m_state != CALL_CONNECTED && !IsIncomingScreenEnabled()) {
        return 0;
    }
    FrontAndFullScreen(TRUE);
    ShowWindow(m_window, SW_SHOW);
    int result = SetForegroundWindow(m_window);
    if (reassert) {
        SetTimer(m_window, CG_TIMER_REASSERT, 250, nullptr);
    }
    return result;
}

LRESULT CCheekGuard::OnActivate(HWND window, WPARAM wParam, LPARAM) {
    WORD code = LOWORD(wParam);
    DWORD active = 0;
    if (code == WA_ACTIVE) {
        SHFullScreen(window, kFullScreen);
        MoveWindow(window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    } else if (code == WA_INACTIVE && m_state == CALL_RINGING && IsIncomingScreenEnabled() &&
               !(KnownActiveCalls(&active) && active > 1)) {
        // Only the phone's own incoming dialog gives way to the screen, and only while the screen's call
        // rings alone; any other window that comes to the front is the user's and stays.
        HWND phoneDialog = FindWindowW(kPhoneDialogClass, kPhoneDialogTitle);
        HWND other = GetForegroundWindow();
        if (other == window || other == nullptr) {
            other = phoneDialog;
        }
        if (other != nullptr && other != window && other == phoneDialog) {
            ShowWindow(other, SW_HIDE);
            Show(FALSE);
        }
    } else if (code == WA_INACTIVE) {
        KillTimer(window, CG_TIMER_LOCAL_TIME);
    }
    return kNotHandled;
}

void CCheekGuard::PressKey(BYTE virtualKey) {
    keybd_event(virtualKey, kSyntheticKeyScanCode, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(virtualKey, kSyntheticKeyScanCode, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
}

void CCheekGuard::Answer() {
    StopRinging();
    if (m_state == CALL_RINGING) {
        m_state = CALL_ANSWERING;
        KillTimers();
    }
    Hide();
    PressKey(kVkTalk);
    for (int attempt = 0; attempt < 10; ++attempt) {
        Sleep(50);
        WCHAR title[64] = {};
        HWND front = GetForegroundWindow();
        if (front != nullptr && GetWindowTextW(front, title, 64) > 0) {
            m_string->Trim(title);
            if (m_string->Compare(title, kPhoneWindowTitle) == 0) {
                break;
            }
        }
    }
    PressKey(kVkTalk);
}

void CCheekGuard::Reject() {
    PressKey(kVkEnd);
    m_state = CALL_IDLE;
    KillTimers();
}

bool CCheekGuard::ShowPostCall() {
    Hide();
    if (m_decision.GetDecision() == DECISION_BLOCKED) {
        return false;
    }
    DWORD active = 0;
    KnownActiveCalls(&active);
    if (active >= 1) {
        if (!m_ledger.IsUp(m_callId) || m_callerUnknown) {
            TakeOverRemainingCall(NextGuardedCall());
        }
        return true;
    }
    CallRecord record = {};
    record.name = m_name;
    record.number = m_number;
    record.numberType = m_numberType;
    record.location = m_location;
    record.oid = m_decision.GetCallerOid();
    record.startTime = m_callStart;
    record.seconds = m_state == CALL_CONNECTED ? ConnectedSeconds() : m_durationSeconds;
    record.blockList = m_rules.GetBlockList();
    record.kind = m_callKind;
    m_postCall.SetCall(&record);
    m_postCall.Show(TRUE);
    return false;
}

void CCheekGuard::StartRetryTimer() {
    m_decisionPending = TRUE;
    SetTimer(m_window, CG_TIMER_RETRY, kRetryTimerMs, nullptr);
}

void CCheekGuard::StopRetryTimer() {
    m_decisionPending = FALSE;
    KillTimer(m_window, CG_TIMER_RETRY);
}

void CCheekGuard::RejectCall() {
    Reject();
}
