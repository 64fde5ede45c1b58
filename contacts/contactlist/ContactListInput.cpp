// The contact list's pen, keys and letter jumps.
#include <cwctype>

#include "contacts/contactlist/ContactListPane.h"
#include "contacts/contactlist/ContactSortKeys.h"

int CContactListPane::OnLButtonDown(int x, int y) {
    // A press outside the pane clears m_penTarget, so the matching release can be ignored in
    // OnLButtonUp.
    if (!PtInRect(&m_paneRect, POINT{x, y})) {
        m_penTarget = kPenNone;
        return 0;
    }
    // A press on the A-Z strip starts strip mode. Emptying m_bubbleRect makes the first
    // DrawSliderPopup restore the new bubble's own area, not a stale one. The press still goes on
    // to the kinetic list.
    if (PtInRect(&m_stripRect, POINT{x, y})) {
        m_stripMode = TRUE;
        SetRectEmpty(&m_bubbleRect);
        DrawSliderPopup(x, y);
    }
    return static_cast<int>(CVekKineticList::OnLButtonDown(POINT{x, y}));
}

int CContactListPane::OnMouseMove(int x, int y) {
    // In strip mode a move only redraws the letter bubble and does not reach the list.
    if (m_stripMode) {
        DrawSliderPopup(x, y);
        return 1;
    }
    return static_cast<int>(CVekKineticList::OnMouseMove(POINT{x, y}));
}

int CContactListPane::OnLButtonUp(int x, int y) {
    // A release outside the pane is ignored only when neither the list nor the strip holds the
    // stroke.
    if (!PtInRect(&m_paneRect, POINT{x, y}) && m_penTarget == kPenNone && !m_stripMode) {
        return 0;
    }
    // Ending a strip stroke invalidates the whole window to wipe the bubble, which was drawn
    // straight to the screen. It then jumps to the letter under the pen's y.
    if (m_stripMode) {
        m_stripMode = FALSE;
        SetRectEmpty(&m_bubbleRect);
        InvalidateRect(m_window, nullptr, FALSE);
        JumpToLetter(LetterAt(y));
        return -1;
    }
    const BOOL onList = m_penTarget == kPenList;
    // The list's result gets bit 1 added when the stroke belonged to the list.
    return static_cast<int>(CVekKineticList::OnLButtonUp(POINT{x, y})) | (onList ? 1 : 0);
}

int CContactListPane::OnTimer(WPARAM timerId, LPARAM) {
    if (timerId == kTimerListMissingContacts) {
        // The timer is killed before ListMissingContacts, so it runs once per SetTimer.
        KillTimer(m_window, kTimerListMissingContacts);
        ListMissingContacts();
        return -1;
    }
    // Every other timer goes to the kinetic list, and the pane returns -1 either way.
    CVekKineticList::OnTimer(timerId);
    return -1;
}

int CContactListPane::OnChar(WPARAM wParam, LPARAM) {
    // Only letters jump; towupper makes 'm' act like 'M'. Other characters are ignored.
    if (std::iswalpha(static_cast<wint_t>(wParam))) {
        JumpToLetter(static_cast<WCHAR>(std::towupper(static_cast<wint_t>(wParam))));
        Refresh();
    }
    return -1;
}

int CContactListPane::OnKeyDown(WPARAM wParam, LPARAM) {
    // Keys reach the list only while the tab bar does not hold keyboard focus.
    return HasFocus() ? static_cast<int>(CVekKineticList::OnKeyDown(static_cast<UINT>(wParam))) : 0;
}

int CContactListPane::OnActivate(WPARAM, LPARAM) {
    return -1;
}

int CContactListPane::HasFocus() {
    return !TabBarHasFocus();
}

void CContactListPane::CancelInput(int) {}

int CContactListPane::JumpToLetter(WCHAR letter) {
    const int sortField = SortField();
    WCHAR key[CContactSortKeys::kTextChars];
    int target = 0;
    WCHAR lastExamined = 0;
    const int count = GetCount();
    // An empty list changes nothing and returns 0.
    if (count == 0) {
        return 0;
    }
    // The walk assumes items are ordered by the same key. Headers, dataless items and empty keys
    // are skipped. It stops at the first initial equal to or greater than the letter, and target
    // otherwise tracks the last item below it. With initials A, B, D and the letter C, the target
    // is the B row. If every initial follows the letter, target stays 0.
    for (int i = 0; i < count; ++i) {
        const VekListItem* item = GetItem(i);
        if (item->type == VLIT_HEADER || item->data == nullptr) {
            continue;
        }
        CContactSortKeys::KeyPart(static_cast<const ContactSummary*>(item->data), sortField, 0, key,
                                  CContactSortKeys::kTextChars);
        if (key[0] == 0) {
            continue;
        }
        // Initials are upper-cased so they compare with the upper-case letter from OnChar or
        // LetterAt.
        const WCHAR c = CContactSortKeys::UpperAscii(key[0]);
        lastExamined = c;
        if (c == letter) {
            target = i;
            break;
        }
        if (c > letter) {
            break;
        }
        target = i;
    }
    // The same letter again steps to the next contact of that letter. Only a letter that has contacts
    // steps: a letter without any would otherwise step through the next letter's contacts whenever one
    // of them is selected, instead of going to the last contact before it.
    auto initialOf = [&](int index) -> WCHAR {
        const VekListItem* item = GetItem(index);
        if (item == nullptr || item->type != VLIT_OWNERDRAW || item->data == nullptr) {
            return 0;
        }
        CContactSortKeys::KeyPart(static_cast<const ContactSummary*>(item->data), sortField, 0, key,
                                  CContactSortKeys::kTextChars);
        return CContactSortKeys::UpperAscii(key[0]);
    };
    // initialOf returns 0 for headers, dataless items and indices past the end, so a step never
    // crosses them.
    const WCHAR selected = initialOf(m_selection);
    // Suppose the first of three M rows is selected and M is pressed: the walk stops there, and
    // the next row is also M, so the selection moves one down. On the last M the next row differs,
    // so target returns to the first M, wrapping within the letter.
    if (selected != 0 && selected == lastExamined && lastExamined == letter &&
        initialOf(m_selection + 1) == selected) {
        target = m_selection + 1;
    }
    // Selection and scrolling change only when the target differs; the list scrolls to the target
    // row's top.
    if (target != m_selection) {
        SetSelection(target, TRUE);
        ScrollTo(GetItemTopByIndex(target), FALSE);
    }
    return 1;
}
