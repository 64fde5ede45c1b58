// The list's scrolling: drag, flick, animated scroll, arrows, scroll bar, press-and-hold and keys.
#include <cstdlib>

#include "common/ui/VekKineticList.h"

namespace {

// One animation step shared by all lists of the program, as only one list animates at a time.
float g_animationStep = 0.0f;

int IconSize() {
    return GetSystemMetrics(SM_CXICON);
}

}  // namespace

// Returns the list to the top and to the idle state with the default friction, clears any flick
// speed, direction and last flick step, sets the total height to -1 and stops the scroll timer.
void CVekKineticList::ResetScroll() {
    m_friction = kFriction;
    m_scrollOffset = 0;
    m_lastFlickStep = 0;
    m_flickSpeed = 0.0;
    m_scrollState = kIdle;
    m_direction = 0;
    m_totalHeight = -1;
    if (m_timerWindow != nullptr) {
        KillTimer(m_timerWindow, IDT_LIST_SCROLL);
    }
}

// Ends a flick or an animation where it stands. The offset is left unchanged, so the list stays
// where the last tick put it.
void CVekKineticList::StopFlick() {
    m_flickSpeed = 0.0;
    if (m_timerWindow != nullptr) {
        KillTimer(m_timerWindow, IDT_LIST_SCROLL);
    }
    m_scrollState = kIdle;
}

// The delta is the pointer's movement, so a positive delta (pen moving down) lowers the offset and
// shows earlier items. The result is clamped to [0, GetMaxOffset()], and hitting either end ends a
// flick's speed. Example: offset 10 and delta 25 give -15, which becomes 0 with speed 0. The list
// is refreshed only when the offset actually changed.
void CVekKineticList::ScrollBy(int delta) {
    int before = m_scrollOffset;
    int maximum = GetMaxOffset();
    m_scrollOffset -= delta;
    if (m_scrollOffset < 0) {
        m_scrollOffset = 0;
        m_flickSpeed = 0.0;
        if (m_timerWindow != nullptr) {
            KillTimer(m_timerWindow, IDT_LIST_SCROLL);
        }
    } else if (m_scrollOffset >= maximum) {
        m_scrollOffset = maximum;
        m_flickSpeed = 0.0;
    }
    if (m_scrollOffset != before) {
        Refresh();
    }
}

// The target is clamped to [0, GetMaxOffset()] first. With immediate set, the offset jumps with no
// refresh, so the caller must refresh. Otherwise the start, target and direction are recorded and
// the scroll timer drives NextAnimationStep until IsScrollTargetReached.
void CVekKineticList::ScrollTo(int target, BOOL immediate) {
    int maximum = GetMaxOffset();
    if (target > maximum) {
        target = maximum;
    }
    if (target < 0) {
        target = 0;
    }
    if (immediate) {
        if (m_timerWindow != nullptr) {
            KillTimer(m_timerWindow, IDT_LIST_SCROLL);
        }
        m_scrollState = kIdle;
        m_scrollOffset = target;
        return;
    }
    m_scrollToStart = m_scrollOffset;
    m_scrollToTarget = target;
    // Direction 1 means toward smaller offsets. An equal target counts as direction 0 and is
    // reached on the first tick.
    m_direction = target < m_scrollToStart ? 1 : 0;
    m_scrollState = kAnimating;
    if (m_timerWindow != nullptr) {
        SetTimer(m_timerWindow, IDT_LIST_SCROLL, kScrollPeriodMs, nullptr);
    }
}

// Does nothing without a selection, with the selection hidden, or when the selected item is
// missing. An item above the view is brought half a list height below the view's top, no lower
// than 0. A fully visible item needs no scroll. An item below is placed half a list height from
// the top unless the content ends sooner. Example: h 200, top 500 and total 1000 give 400; with
// total 550 the target is 500, which ScrollTo clamps to the maximum.
void CVekKineticList::EnsureSelectionVisible(BOOL animate) {
    if (m_selection < 0 || !m_showSelection || GetItem(m_selection) == nullptr) {
        return;
    }
    int top = GetItemTopByIndex(m_selection);
    int h = GetListHeight();
    int target;
    if (top < m_scrollOffset) {
        target = top - h / 2 > 0 ? top - h / 2 : 0;
    } else if (top + GetItemHeight(m_selection, GetItem(m_selection)) <= m_scrollOffset + h) {
        return;
    } else {
        target = GetTotalHeight() - h / 2 < top ? top : top - h / 2;
    }
    // animate FALSE makes the jump immediate.
    ScrollTo(target, !animate);
    if (m_timerWindow != nullptr) {
        InvalidateRect(m_timerWindow, &m_clientRect, FALSE);
    }
}

// Eases the animation, truncating each step to whole pixels. In the first third of the distance
// the step grows by 1.2 per tick, in the last third it shrinks by the same factor, and in between
// it holds. Its magnitude never drops below 1, so the target is always reached. Example: on a
// 300-pixel move the first tick sets 4, grows it to 4.8 and moves 4 pixels.
int CVekKineticList::NextAnimationStep() {
    if (m_scrollOffset == m_scrollToStart) {
        // The step restarts only on the first tick, while the offset still equals the start.
        g_animationStep = m_direction == 1 ? -4.0f : 4.0f;
    }
    int d = std::abs(m_scrollToTarget - m_scrollToStart);
    int p = std::abs(m_scrollOffset - m_scrollToStart);
    if (p < d / 3) {
        g_animationStep = float(g_animationStep * 1.2);
    } else if (p > (2 * d) / 3) {
        g_animationStep = float(g_animationStep * 0.8333333);
    }
    if (m_direction == 0 && g_animationStep < 1.0f) {
        g_animationStep = 1.0f;
    } else if (m_direction == 1 && g_animationStep > -1.0f) {
        g_animationStep = -1.0f;
    }
    return m_scrollOffset + int(g_animationStep);
}

// Steps can overshoot, so this tests for passing the target in the scroll's direction;
// OnScrollTimer then snaps to the exact target.
BOOL CVekKineticList::IsScrollTargetReached() const {
    return m_direction == 0 ? m_scrollOffset >= m_scrollToTarget : m_scrollOffset <= m_scrollToTarget;
}

// A press outside the client area stops a flick and returns 0. Any press inside returns 1. A press
// on the list records the pen-down point and time and arms the hold timer. A press on an arrow
// only records the target, because the arrow acts on pen-up.
LRESULT CVekKineticList::OnLButtonDown(POINT point) {
    if (!PtInRect(&m_clientRect, point)) {
        StopFlick();
        m_penTarget = kPenNone;
        return 0;
    }
    m_penTarget = kPenNone;
    m_penDownPoint = point;
    m_penDownTime = Now();
    if (PtInRect(&m_listArea, point)) {
        if (m_scrollState == kDragging) {
            // A drag whose pen-up never reached the list: it must not keep the hold timer alive below.
            m_scrollState = kIdle;
        }
        // A tap during a fast flick (|speed| > 3) stops it and selects the item under the pen.
        // m_tapStoppedFlick keeps the pen-up from also counting as a tap. A slower flick stays in
        // the flicking state until Fling ends it on pen-up.
        if (m_scrollState == kFlicking && std::abs(int(m_flickSpeed)) > 3) {
            StopFlick();
            int index = HitTest(point.y - m_listArea.top);
            if (IsSelectable(index)) {
                Select(index);
            }
            Refresh();
            m_tapStoppedFlick = TRUE;
        } else {
            m_tapStoppedFlick = FALSE;
        }
        m_penTarget = kPenList;
        m_dragAnchorY = point.y;
        m_lastPointerY = point.y;
        m_flickSpeed = 0.0;
        m_dragSegmentTime = Now();
        if (m_timerWindow != nullptr) {
            KillTimer(m_timerWindow, IDT_LIST_SCROLL);
            KillTimer(m_timerWindow, IDT_LIST_HOLD);
            // The hold timer is restarted so that a press-and-hold is measured from this pen-down.
            SetTimer(m_timerWindow, IDT_LIST_HOLD, kHoldPeriodMs, nullptr);
        }
    } else if (PtInRect(&m_downArrowRect, point)) {
        m_penTarget = kPenDownArrow;
    } else if (PtInRect(&m_upArrowRect, point)) {
        m_penTarget = kPenUpArrow;
    } else if (PtInRect(&m_thumbRect, point)) {
        m_penTarget = kPenScrollBar;
    } else if (PtInRect(&m_trackRect, point)) {
        // Span is the track length between the arrows. Example: span 200 and total 1000, with a
        // tap 50 pixels below the up arrow, gives offset 250.
        int span = m_downArrowRect.top - m_upArrowRect.bottom;
        if (span > 0) {
            ScrollTo((point.y - m_upArrowRect.bottom) * GetTotalHeight() / span, TRUE);
            Refresh();
        }
        m_penTarget = kPenScrollBar;
    }
    return 1;
}

LRESULT CVekKineticList::OnMouseMove(POINT point) {
    if (m_penTarget == kPenNone) {
        return 0;
    }
    if (m_penTarget == kPenList) {
        // A move event at the exact pen-down point is not a drag.
        if (point.x != m_penDownPoint.x || point.y != m_penDownPoint.y) {
            OnDrag(point);
        }
    } else if (m_penTarget == kPenScrollBar) {
        int total = GetTotalHeight();
        int span = m_downArrowRect.top - m_upArrowRect.bottom;
        int offset;
        // Above the track maps to 0 and below it to the total height. ScrollTo clamps that to the
        // maximum offset, and the same happens when there is no track.
        if (point.y < m_upArrowRect.bottom) {
            offset = 0;
        } else if (point.y > m_downArrowRect.top || span <= 0) {
            offset = total;
        } else {
            offset = total * (point.y - m_upArrowRect.bottom) / span;
        }
        ScrollTo(offset, TRUE);
        Refresh();
    }
    return 1;
}

// Each move scrolls by the pointer's delta, even within the slack. Only a move beyond kDragSlack
// from the anchor makes it a drag, which stops the hold timer so press-and-hold cannot fire.
void CVekKineticList::OnDrag(POINT point) {
    int y = point.y;
    if (m_scrollState != kDragging && std::abs(y - m_dragAnchorY) > kDragSlack) {
        m_scrollState = kDragging;
        if (m_timerWindow != nullptr) {
            KillTimer(m_timerWindow, IDT_LIST_HOLD);
        }
    }
    ScrollBy(y - m_lastPointerY);
    // On a reversal the anchor and segment time restart, so Fling measures speed over the latest
    // one-way stroke only.
    if ((y < m_lastPointerY && m_direction == 1) || (y > m_lastPointerY && m_direction != 1)) {
        m_dragSegmentTime = Now();
        m_dragAnchorY = y;
    }
    // Direction 0 means the pointer is moving up and 1 means down. It is unchanged when y did not
    // change.
    if (y < m_lastPointerY) {
        m_direction = 0;
    } else if (y > m_lastPointerY) {
        m_direction = 1;
    }
    m_lastPointerY = y;
}

// A pen-up outside the list area returns 0 and leaves the state to the caller. Example: 60 pixels
// in 120 ms give speed 25, which is clamped to ±kMaxFlickSpeed. A slow flick that was tapped ends
// here. An animation is set idle, and its next tick stops the timer.
int CVekKineticList::Fling(POINT point) {
    if (!PtInRect(&m_listArea, point)) {
        return 0;
    }
    switch (m_scrollState) {
        case kDragging: {
            DWORD elapsed = Now() - m_dragSegmentTime;
            // A zero interval is treated as 1 ms to avoid dividing by zero.
            double dt = elapsed < 1 ? 1.0 : double(elapsed);
            double speed = double(point.y - m_dragAnchorY) / dt * 50.0;
            if (speed > 0.1 || speed < -0.1) {
                if (speed > kMaxFlickSpeed) {
                    speed = kMaxFlickSpeed;
                } else if (speed < -kMaxFlickSpeed) {
                    speed = -kMaxFlickSpeed;
                }
                m_flickSpeed = speed;
                m_scrollState = kFlicking;
                if (m_timerWindow != nullptr) {
                    SetTimer(m_timerWindow, IDT_LIST_SCROLL, kScrollPeriodMs, nullptr);
                }
            } else {
                m_flickSpeed = 0.0;
                m_scrollState = kIdle;
            }
            return 1;
        }
        case kFlicking:
            m_scrollState = kIdle;
            m_flickSpeed = 0.0;
            return 1;
        case kAnimating:
            m_scrollState = kIdle;
            return 0;
        default:
            return 1;
    }
}

// Any pen-up stops the hold timer. After a hold has fired, the target is already kPenNone, so this
// returns 0 at once.
LRESULT CVekKineticList::OnLButtonUp(POINT point) {
    if (m_penTarget == kPenNone) {
        return 0;
    }
    if (m_timerWindow != nullptr) {
        KillTimer(m_timerWindow, IDT_LIST_HOLD);
    }
    LRESULT result = 0;
    if (m_penTarget == kPenList) {
        result = Fling(point);
        if (!PtInRect(&m_listArea, point)) {
            // A stroke released beyond the list ends there: no flick, and the pen-up is the list's, so
            // that the host does not take it for a tap on what lies under it (a soft key).
            if (m_scrollState != kAnimating) {
                m_flickSpeed = 0.0;
            }
            m_scrollState = kIdle;
            result = 1;
        }
        // Example: with SM_CXICON 32 the tap slack is 8 pixels on each axis.
        int slack = IconSize() * 3 / 12;
        if (Now() - m_penDownTime < kTapMaxMs && std::abs(point.y - m_penDownPoint.y) < slack &&
            std::abs(point.x - m_penDownPoint.x) < slack && !m_tapStoppedFlick) {
            int index = HitTest(point.y - m_listArea.top);
            if (IsSelectable(index)) {
                Select(index);
                OnItemTapped(m_penDownPoint, GetItem(index));
                Refresh();
                ActivateItem(m_selection);
            }
        }
    } else if (m_penTarget == kPenUpArrow) {
        // An arrow acts only if the pen is released on that same arrow, and then moves the list by
        // half a list height.
        if (PtInRect(&m_upArrowRect, point) && m_scrollOffset != 0) {
            int target = m_scrollOffset - GetListHeight() / 2;
            ScrollTo(target > 0 ? target : 0, FALSE);
        }
        result = 1;
    } else if (m_penTarget == kPenDownArrow) {
        int total = GetTotalHeight();
        // ScrollTo clamps this target to the maximum offset.
        if (PtInRect(&m_downArrowRect, point) && m_scrollOffset != total) {
            int target = m_scrollOffset + GetListHeight() / 2;
            ScrollTo(target < total ? target : total, FALSE);
        }
        result = 1;
    } else {
        result = 1;
    }
    m_tapStoppedFlick = FALSE;
    m_penTarget = kPenNone;
    return result;
}

// Returns 0 only for the scroll timer; every other id, including the hold timer, returns -1.
LRESULT CVekKineticList::OnTimer(UINT_PTR id) {
    if (id == IDT_LIST_SCROLL) {
        OnScrollTimer();
        return 0;
    }
    if (id == IDT_LIST_HOLD) {
        OnHoldTimer();
    }
    return -1;
}

void CVekKineticList::OnScrollTimer() {
    if (m_scrollState == kAnimating) {
        m_scrollOffset = NextAnimationStep();
        if (IsScrollTargetReached()) {
            if (m_timerWindow != nullptr) {
                KillTimer(m_timerWindow, IDT_LIST_SCROLL);
            }
            m_scrollState = kIdle;
            m_scrollOffset = m_scrollToTarget;
        }
        Refresh();
        return;
    }
    if (m_scrollState == kFlicking) {
        if (m_flickSpeed <= 0.01 && m_flickSpeed >= -0.01) {
            StopFlick();
            return;
        }
        // Each tick keeps 1 - 1/m_friction of the speed. Example: friction 10 takes 30 to 27, then
        // 24.3. The list moves by the truncated speed only on ticks where it differs from the last
        // applied step.
        m_flickSpeed -= m_flickSpeed / m_friction;
        int step = int(m_flickSpeed);
        if (step != m_lastFlickStep) {
            m_lastFlickStep = step;
            ScrollBy(step);
        }
        return;
    }
    // A tick left over from a scroll that ended otherwise.
    if (m_timerWindow != nullptr) {
        KillTimer(m_timerWindow, IDT_LIST_SCROLL);
    }
}

// Acts once per press because it stops its own timer first.
void CVekKineticList::OnHoldTimer() {
    if (m_timerWindow != nullptr) {
        KillTimer(m_timerWindow, IDT_LIST_HOLD);
    }
    // A tick that outlived its gesture (pen lifted, or the stroke became a drag) holds nothing.
    if (m_penTarget != kPenList || m_scrollState == kDragging) {
        return;
    }
    int index = HitTest(m_penDownPoint.y - m_listArea.top);
    if (!IsSelectable(index)) {
        return;
    }
    // Clearing the target makes the coming pen-up do nothing, so a hold selects and notifies
    // without activating.
    m_penTarget = kPenNone;
    Select(index);
    OnItemTapped(m_penDownPoint, GetItem(index));
    Refresh();
}

LRESULT CVekKineticList::OnKeyDown(UINT key) {
    int index = -1;
    // With no selection shown, any key selects item 0.
    if (m_selection == -1 || !m_showSelection) {
        index = 0;
    } else {
        switch (key) {
            case VK_RETURN:
                ActivateItem(m_selection);
                return 1;
            case VK_UP:
                index = GetNextItem(m_selection, TRUE);
                break;
            case VK_DOWN:
                index = GetNextItem(m_selection, FALSE);
                break;
            case VK_LEFT:
                index = GetPageItem(TRUE);
                break;
            case VK_RIGHT:
                index = GetPageItem(FALSE);
                break;
            default:
                break;
        }
    }
    if (index != -1 && index != m_selection) {
        Select(index);
        DWORD now = Now();
        // Scrolling animates only when keys come slower than kKeyRepeatMs, so a held key jumps
        // immediately.
        EnsureSelectionVisible(now - m_lastKeyTime > kKeyRepeatMs);
        m_lastKeyTime = now;
        Refresh();
    }
    return 1;
}

int CVekKineticList::GetNextItem(int index, BOOL up) {
    return up ? FindSelectable(index - 1, TRUE) : FindSelectable(index + 1, FALSE);
}

// Returns -1 for an empty list. Up probes the pixel just above the view, and down probes the pixel
// just below it. At the top, or past the content's end, it returns the first or last selectable
// item. Bounds are inclusive, so a y on a border matches the earlier item. The search from the
// matched item runs in the paging direction.
int CVekKineticList::GetPageItem(BOOL up) {
    if (m_items.GetCount() == 0) {
        return -1;
    }
    int y;
    if (up) {
        if (m_scrollOffset <= 1) {
            return FindSelectable(0, FALSE);
        }
        y = m_scrollOffset - 1;
    } else {
        y = m_scrollOffset + GetListHeight();
        if (y >= GetTotalHeight()) {
            return FindSelectable(m_items.GetCount() - 1, TRUE);
        }
    }
    int top = 0;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        int height = GetItemHeight(i, GetItem(i));
        if (y >= top && y <= top + height) {
            return FindSelectable(i, up);
        }
        top += height;
    }
    return -1;
}
