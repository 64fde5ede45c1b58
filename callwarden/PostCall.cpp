// The post-call window's life: filling from a finished call, showing, hiding, timers and input.
#include "callwarden/PostCall.h"
#include "callwarden/PhoneStatusBar.h"

#include <platform/ShellServices.h>
#include <platform/ShellUi.h>

#include "callwarden/CallerState.h"
#include "callwarden/CheekGuardLayout.h"
#include "common/data/CallDuration.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"

namespace {

const WCHAR kUnknown[] = u"Unknown";
// Hides the taskbar and the input-panel button; it is applied on activation and on each
// full-screen timer tick.
const DWORD kFullScreen = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON;

}  // namespace

CPostCall::CPostCall()
    : m_blockList(nullptr),
      m_callKind(-1),
      m_startTime(),
      m_resultFont(nullptr),
      m_durationFont(nullptr),
      m_rowFont(nullptr),
      m_operatorFont(nullptr),
      m_sliderCaption(),
      m_name(),
      m_location(),
      m_durationText(),
      m_number(),
      m_numberType(),
      m_operator(),
      m_resultText(),
      m_oid(-1),
      m_statusBarRect(),
      m_sliderTrackRect(),
      m_nameRect(),
      m_numberRect(),
      m_pictureRect(),
      m_resultRect(),
      m_panelRect(),
      m_infoButtonRect(),
      m_optionsRect(),
      m_dragging(FALSE),
      m_smsOffered(FALSE),
      m_blocked(FALSE),
      m_batteryLevel(0),
      m_signalLevel(0),
      m_knobOffset(0),
      m_dragStartX(0),
      m_durationSeconds(0),
      m_fullScreenTicks(0),
      m_moduleInstance(nullptr),
      m_callsShown(0) {
    // The name reads Unknown until SetCall gets a record with a name.
    m_string->Copy(m_name, kUnknown);
    SetBlocked(FALSE);
    // Font heights scale with the system icon width; a 32-pixel icon gives 17, 13, 14 and 12
    // pixels.
    const int i = GetSystemMetrics(SM_CXICON);
    m_resultFont = MakeFont(i * 17 / 32, 700, TRUE, u"Tahoma", 0, 0, 0);
    m_durationFont = MakeFont(i * 13 / 32, 700, TRUE, u"Tahoma", 0, 0, 0);
    m_rowFont = MakeFont(i * 4 / 9, 700, TRUE, u"Tahoma", 0, 0, 0);
    m_operatorFont = MakeFont(i * 2 / 5, 700, TRUE, u"Tahoma", 0, 0, 0);
}

CPostCall::~CPostCall() {
    // Each handle is deleted through a copy and then cleared, so no member is left holding a
    // deleted font.
    HFONT* fonts[] = {&m_resultFont, &m_durationFont, &m_rowFont, &m_operatorFont};
    for (HFONT* font : fonts) {
        HGDIOBJ object = *font;
        DeleteGdiObject(&object);
        *font = nullptr;
    }
    m_options.RemoveAllItems();
    m_menu.RemoveAllItems();
}

int CPostCall::Create(HWND parent) {
    // A second call keeps the existing window and still reports success.
    if (m_window != nullptr) {
        return 1;
    }
    // The window is created visible and screen-sized, then hidden at once, and it stays hidden
    // until Show.
    if (!CVekWnd::Create(u"PostCall", parent, m_moduleInstance, u"ClassPostCall", 0, 0,
                         GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), WS_EX_TOPMOST,
                         WS_VISIBLE)) {
        return 0;
    }
    ShowWindow(m_window, SW_HIDE);
    return 1;
}

void CPostCall::SetCall(const CallRecord* record) {
    if (record == nullptr) {
        return;
    }
    // Any drag left over from the previous call is dropped, and the knob goes back to its start.
    m_knobOffset = 0;
    m_dragging = FALSE;
    // A null name or number keeps the previous call's text, while a null type or location clears
    // it.
    if (record->name != nullptr) {
        m_string->Copy(m_name, record->name);
    }
    if (record->number != nullptr) {
        m_string->Copy(m_number, record->number);
    }
    m_string->Copy(m_numberType, record->numberType != nullptr ? record->numberType : u"");
    m_string->Copy(m_location, record->location != nullptr ? record->location : u"");
    m_startTime = record->startTime;
    m_blockList = record->blockList;
    m_callKind = record->kind;
    m_durationSeconds = record->seconds;
    FormatCallDuration(m_durationText, 64, m_durationSeconds);
    m_oid = record->oid;
    m_smsOffered = CanSendSms();
    SetBlocked(FALSE);
    // Only these four kinds set the result text; CALL_KIND_ENDED and any other value keep the
    // previous call's text.
    switch (m_callKind) {
        case CALL_KIND_ANSWERED:
        case CALL_KIND_OUTGOING_CONNECTED:
            m_string->Copy(m_resultText, u"Call Ended");
            break;
        case CALL_KIND_MISSED:
            m_string->Copy(m_resultText, u"Missed Call");
            break;
        case CALL_KIND_DIALLING:
            m_string->Copy(m_resultText, u"Call Incomplete");
            break;
        default:
            break;
    }
    LoadPicture();
    if (m_window != nullptr) {
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

int CPostCall::Show(BOOL reassert) {
    if (m_window == nullptr) {
        return 0;
    }
    ++m_callsShown;
    if (m_details.GetWindow() != nullptr) {
        m_details.Close(1);
    }
    KillTimer(m_window, PC_TIMER_AUTO_HIDE);
    // What changed while the window was hidden shows at once.
    UpdateBattery();
    UpdateSignal();
    UpdateOperator();
    MoveWindow(m_window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    ShowWindow(m_window, SW_SHOW);
    // The options list is reset with no selection only when the window did reach the foreground,
    // and that outcome is what Show returns.
    int result = SetForegroundWindow(m_window);
    if (result) {
        ShowOptions(-1);
    }
    RestartAutoHide();
    // With reassert set, the full-screen timer starts and its tick count restarts at 0; OnTimer
    // stops it after the fourth tick.
    if (reassert) {
        SetTimer(m_window, PC_TIMER_FULL_SCREEN, kFullScreenMs, nullptr);
        m_fullScreenTicks = 0;
    }
    InvalidateRect(m_window, nullptr, FALSE);
    return result;
}

void CPostCall::Hide() {
    if (m_window == nullptr) {
        return;
    }
    // Only the full-screen timer is stopped here; an auto-hide timer still pending later calls
    // Hide again on the hidden window.
    KillTimer(m_window, PC_TIMER_FULL_SCREEN);
    if (m_menu.IsActive(TRUE)) {
        m_menu.Close();
    }
    // The details are this window's: they do not stay in front of whatever comes next.
    if (m_details.GetWindow() != nullptr) {
        m_details.Close(2);
    }
    // A drag cut off by hiding never reaches EndSliderDrag, and the knob offset stays until
    // SetCall resets it.
    m_dragging = FALSE;
    ShowWindow(m_window, SW_HIDE);
}

void CPostCall::RestartAutoHide() {
    if (m_window == nullptr) {
        return;
    }
    // Every input restarts the full 20 s count.
    KillTimer(m_window, PC_TIMER_AUTO_HIDE);
    SetTimer(m_window, PC_TIMER_AUTO_HIDE, kAutoHideMs, nullptr);
}

void CPostCall::UpdateBattery() {
    // The bar is repainted only on a successful read; a failed read keeps the last level.
    if (ReadBatteryLevel(&m_batteryLevel)) {
        Invalidate(m_statusBarRect);
    }
}

void CPostCall::UpdateSignal() {
    if (ReadSignalLevel(&m_signalLevel)) {
        Invalidate(m_statusBarRect);
    }
}

void CPostCall::UpdateOperator() {
    // An unreadable operator name leaves the bar's centre empty rather than keeping the old name.
    if (!GetOperatorName(m_operator, 64)) {
        m_operator[0] = 0;
    }
    Invalidate(m_statusBarRect);
}

void CPostCall::Invalidate(const RECT& rect) {
    // A hidden window is not invalidated, because Show repaints all of it anyway.
    if (m_window != nullptr && IsWindowVisible(m_window)) {
        InvalidateRect(m_window, &rect, FALSE);
    }
}

// Unlike Invalidate, this paints synchronously, so each drag step shows before the next mouse
// message.
void CPostCall::RedrawNow(const RECT& rect) {
    if (m_window == nullptr) {
        return;
    }
    InvalidateRect(m_window, &rect, FALSE);
    UpdateWindow(m_window);
}

BOOL CPostCall::MenuHoldsThePen() const {
    return m_menu.IsActive(TRUE);
}

// Stores the window handle, applies full-screen mode as activation does, and reads the status bar
// once.
LRESULT CPostCall::OnInitDialog(HWND window, WPARAM, LPARAM) {
    m_window = window;
    OnActivate(window, WA_ACTIVE, 0);
    UpdateBattery();
    UpdateSignal();
    UpdateOperator();
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

LRESULT CPostCall::OnActivate(HWND window, WPARAM wParam, LPARAM) {
    // Only WA_ACTIVE applies full-screen mode; deactivation and click-activation pass through
    // unhandled.
    if (LOWORD(wParam) != WA_ACTIVE) {
        return kNotHandled;
    }
    SHFullScreen(window, kFullScreen);
    return MoveWindow(window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
}

LRESULT CPostCall::OnTimer(HWND window, WPARAM wParam, LPARAM) {
    if (wParam == PC_TIMER_AUTO_HIDE) {
        KillTimer(window, PC_TIMER_AUTO_HIDE);
        Hide();
        return 1;
    }
    if (wParam == PC_TIMER_FULL_SCREEN) {
        ++m_fullScreenTicks;
        SHFullScreen(window, kFullScreen);
        // The timer stops after the fourth tick, about 1.4 s after Show.
        if (m_fullScreenTicks > 3) {
            KillTimer(window, PC_TIMER_FULL_SCREEN);
        }
    }
    // Full-screen ticks fall through, so the options list sees every timer not returned above, and
    // its reply is the result.
    return m_options.OnTimer(static_cast<UINT_PTR>(wParam));
}

LRESULT CPostCall::OnLButtonDown(HWND, POINT* point) {
    RestartAutoHide();
    // Without a full number, a press only restarts the hiding count.
    if (point == nullptr || !HasFullNumber()) {
        return 1;
    }
    // Only a press the options list does not take can start a slider drag.
    if (m_options.OnLButtonDown(*point) == 0) {
        BeginSliderDrag(point->x, point->y);
    }
    return 1;
}

LRESULT CPostCall::OnMouseMove(HWND, POINT* point) {
    if (point == nullptr) {
        return kNotHandled;
    }
    // The options list gets each move first, and only a move it does not take can move the knob.
    if (HasFullNumber() && m_options.OnMouseMove(*point) != 0) {
        return 1;
    }
    if (!m_dragging) {
        return kNotHandled;
    }
    const RECT& track = m_sliderTrackRect;
    // The offset is measured from the knob's resting place, which is 0 when unblocked and the full
    // travel when blocked; e.g. with travel 120 and blocked, a pen 30 px left of the start gives
    // 90.
    const int rest = m_blocked ? SliderTravel(track) : 0;
    int offset = rest + (point->x - m_dragStartX);
    const int most = SliderTravel(track);
    m_knobOffset = offset < 0 ? 0 : offset > most ? most : offset;
    RedrawNow(track);
    return 1;
}

LRESULT CPostCall::OnLButtonUp(HWND window, POINT* point) {
    RestartAutoHide();
    // While the menu is open, a release is left to it, so it neither ends a drag nor hits a
    // button.
    if (point == nullptr || MenuHoldsThePen()) {
        return kNotHandled;
    }
    if (HasFullNumber() && m_options.OnLButtonUp(*point) != 0) {
        return 1;
    }
    if (m_dragging) {
        EndSliderDrag(point->x, point->y);
        return 1;
    }
    if (PtInRect(&m_infoButtonRect, *point)) {
        ShowDetails();
        return 1;
    }
    return CVekDlg::OnLButtonUp(window, point);
}

LRESULT CPostCall::OnKeyDown(HWND, WPARAM wParam, LPARAM) {
    RestartAutoHide();
    // A hidden list still holds its rows ("Add to Contacts" for a withheld caller): no key reaches it.
    if (!HasFullNumber()) {
        return kNotHandled;
    }
    return m_options.OnKeyDown(static_cast<UINT>(wParam));
}

LRESULT CPostCall::OnKeyUp(HWND, WPARAM, LPARAM) {
    // The hardware soft keys do nothing here; only the bar's left half quits.
    return kNotHandled;
}

LRESULT CPostCall::OnChar(HWND window, WPARAM wParam, LPARAM) {
    // These character shortcuts work as follows: a re-asserts full screen, q ends the message
    // loop, r repaints, s shows again without the full-screen timer, and g and t are swallowed.
    switch (wParam) {
        case 'a':
        case 'A':
            OnActivate(window, WA_ACTIVE, 0);
            return 1;
        case 'q':
        case 'Q':
            PostQuitMessage(0);
            return 1;
        case 'r':
        case 'R':
            InvalidateRect(window, nullptr, FALSE);
            return 1;
        case 's':
        case 'S':
            Show(FALSE);
            return 1;
        case 'g':
        case 'G':
        case 't':
        case 'T':
            return 1;
        default:
            return kNotHandled;
    }
}

// The left soft key only hides the window; the call's values stay until the next SetCall.
void CPostCall::OnLeftSoftKey() {
    Hide();
}

void CPostCall::OnRightSoftKey() {}
