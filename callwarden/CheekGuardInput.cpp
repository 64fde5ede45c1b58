// Pen, keys and the cheek-guard slider of the incoming-call screen.
#include "callwarden/CheekGuard.h"
#include "callwarden/GlideSliderKnob.h"

bool CCheekGuard::ButtonsShown() const {
    DWORD active = 0;
    return m_state == CALL_RINGING && !m_cheekGuard && m_window != nullptr && IsWindowVisible(m_window) &&
           !(KnownActiveCalls(&active) && active > 1);
}

LRESULT CCheekGuard::OnLButtonDown(HWND, POINT* point) {
    if (point == nullptr) {
        return kNotHandled;
    }
    if (m_state == CALL_CONNECTED && m_cheekGuard) {
        BeginSliderDrag(*point);
        return 1;
    }
    if (!ButtonsShown()) {
        return kNotHandled;
    }
    if (PtInRect(&m_layout.answer, *point)) {
        m_focus = 0;
        RedrawNow(m_layout.answer);
    } else if (PtInRect(&m_layout.ignore, *point)) {
        m_focus = 1;
        RedrawNow(m_layout.ignore);
    }
    return kNotHandled;
}

void CCheekGuard::BeginSliderDrag(const POINT& point) {
    const RECT& track = m_layout.sliderTrack;
    RECT knob = {track.left + m_knobOffset, track.top, track.left + m_knobOffset + SliderKnobWidth(track),
                 track.bottom};
    if (!PtInRect(&knob, point)) {
        return;
    }
    m_dragging = TRUE;
    m_knobOffset = 0;
    m_dragStartX = point.x;
}

LRESULT CCheekGuard::OnMouseMove(HWND, POINT* point) {
    if (!m_dragging || point == nullptr) {
        return kNotHandled;
    }
    m_knobOffset = SliderOffsetFor(m_layout.sliderTrack, point->x, m_dragStartX);
    RedrawNow(m_layout.sliderTrack);
    return 1;
}

LRESULT CCheekGuard::OnLButtonUp(HWND, POINT* point) {
    if (m_state == CALL_CONNECTED && m_cheekGuard) {
        EndSliderDrag();
        return 1;
    }
    // A call ignored a moment ago, and not yet told gone, is not ignored or answered again.
    if (point == nullptr || !ButtonsShown()) {
        return kNotHandled;
    }
    bool onAnswer = PtInRect(&m_layout.answer, *point);
    bool onIgnore = PtInRect(&m_layout.ignore, *point);
    if (!onAnswer && !onIgnore) {
        return kNotHandled;
    }
    m_focus = -1;
    RedrawNow(onAnswer ? m_layout.answer : m_layout.ignore);
    if (onAnswer) {
        Answer();
    } else {
        Reject();
    }
    return 1;
}

void CCheekGuard::EndSliderDrag() {
    if (!m_dragging) {
        return;
    }
    const RECT& track = m_layout.sliderTrack;
    if (SliderUnlocks(track, m_knobOffset, GetSystemMetrics(SM_CXSMICON))) {
        m_dragging = FALSE;
        for (UINT_PTR id : {2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            KillTimer(m_window, id);
        }
        m_decisionPending = FALSE;
        m_guardUnlocked = TRUE;
        Hide();
        return;
    }
    AnimateSliderBack();
    m_dragging = FALSE;
    RedrawNow(track);
}

void CCheekGuard::AnimateSliderBack() {
    const RECT& track = m_layout.sliderTrack;
    GlideSliderKnob(track, &m_knobOffset, 0, 10, [this, &track] { RedrawNow(track); });
}

LRESULT CCheekGuard::OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) {
    // The keys act only on what is shown: the buttons are there while the call rings alone on this
    // screen, not under the cheek guard, and not once the call was answered or ignored.
    const bool buttonsShown = ButtonsShown();
    switch (wParam) {
        case VK_RETURN:
            if (buttonsShown && m_focus == 0) {
                Answer();
            } else if (buttonsShown && m_focus == 1) {
                Reject();
            } else {
                StopRinging();
            }
            break;
        case kVkTalk:
            break;
        case VK_LEFT:
            if (buttonsShown) {
                m_focus = m_focus - 1 < 0 ? 1 : m_focus - 1;
            }
            break;
        case VK_RIGHT:
            if (buttonsShown) {
                m_focus = m_focus + 1 > 1 ? 0 : m_focus + 1;
            }
            break;
        case VK_UP:
        case VK_DOWN:
            m_focus = -1;
            StopRinging();
            break;
        default:
            return CVekDlg::OnKeyUp(window, wParam, lParam);
    }
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

LRESULT CCheekGuard::OnHotKey(HWND, WPARAM, LPARAM lParam) {
    const LPARAM low = static_cast<LPARAM>(kVkTalk) << 16;
    if (lParam < low || lParam > (low | 0xFFFF)) {
        return kNotHandled;
    }
    // The platform routes synthetic presses like real ones, so the Talk presses of Answer come back
    // here: only a ringing call is answered. The phone answers a call of its own at the user's press:
    // beside another ringing call, a press of ours would answer that one too.
    if (ButtonsShown()) {
        Answer();
    }
    return 1;
}

LRESULT CCheekGuard::OnChar(HWND window, WPARAM wParam, LPARAM) {
    switch (wParam) {
        case 'g':
        case 'G':
            m_globeFrame = 0;
            SetTimer(window, CG_TIMER_GLOBE, 33, nullptr);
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
        case 't':
        case 'T':
            SetTimer(window, CG_TIMER_DURATION, 1000, nullptr);
            return 1;
        default:
            return kNotHandled;
    }
}
