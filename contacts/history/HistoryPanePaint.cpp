// The history's layout, painting and input.
#include <algorithm>

#include "common/data/VekHelpers.h"
#include "common/gfx/VekDraw.h"
#include "contacts/history/HistoryPane.h"

// Returns 1 without laying anything out when the rectangle is unchanged. Otherwise the list is
// inset inside the pane and gets a position plus a width and height. For example, a hi-res pane of
// 0,0,480,600 puts the list at 12,6 with size 456×594, so the list still reaches the pane's bottom
// edge.
int CHistoryPane::SetRect(int left, int top, int right, int bottom) {
    RECT wanted = {left, top, right, bottom};
    if (EqualRect(&wanted, &m_paneRect)) {
        return 1;
    }
    CPane::SetRect(left, top, right, bottom);
    const int width = right - left;
    const int height = bottom - top;
    if (IsHiRes()) {
        CVekKineticList::SetRect(left + 12, top + 6, width - 24, height - 6);
    } else {
        CVekKineticList::SetRect(left + 6, top + 3, width - 12, height - 3);
    }
    return 1;
}

// Composes everything in m_paneBuffer and copies only the part of the pane that lies inside the
// clip rectangle to the target. When the two do not intersect, nothing is drawn and the invalid
// rectangle is kept.
int CHistoryPane::Paint(HDC target, const RECT* paneRect, const RECT* clip) {
    RECT area = {};
    if (!IntersectRect(&area, paneRect, clip)) {
        return 1;
    }
    // The buffer is created lazily, at the window's client size, on the first paint that needs it.
    if (m_paneBuffer->IsEmpty()) {
        RECT window = {};
        GetClientRect(m_window, &window);
        m_paneBuffer->Create(target, &window, FALSE, TRUE, FALSE, 0);
    }
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    m_chrome->DrawBackground(m_paneBuffer, &area, &screen, 0);
    // An empty list shows the centred, word-wrapped text from EmptyText instead of rows.
    if (GetCount() == 0) {
        RECT list = m_clientRect;
        DrawTextEllipsis(m_paneBuffer->m_dc, EmptyText(), &list, DT_CENTER | DT_WORDBREAK,
                         Resources().GetNormalFont(), m_normalTextColor, TRANSPARENT);
    } else {
        // Draw takes non-const rectangles, so copies are passed. This keeps area unchanged for the
        // strip and the BitBlt that follow.
        RECT pane = *paneRect;
        RECT visible = area;
        Draw(m_paneBuffer, &pane, &visible);
    }
    m_chrome->DrawStrip(m_paneBuffer, &area, &screen);
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, m_paneBuffer->m_dc,
           area.left, area.top, SRCCOPY);
    // Cleared only after the buffer has reached the target.
    SetRectEmpty(&m_invalidRect);
    return 1;
}

const WCHAR* CHistoryPane::EmptyText() const {
    // MAPI_E_CORRUPT_STORE is itself a failure code, so it must be tested before the general
    // FAILED check or its message would never appear.
    if (m_storeResult == MAPI_E_CORRUPT_STORE) {
        return u"no entries: the message store is damaged and cannot be read";
    }
    if (FAILED(m_storeResult)) {
        return u"no entries: the message store cannot be opened";
    }
    return u"no entries";
}

// Static trampoline for the list's draw callback; context must be the CHistoryPane that registered
// it.
void CHistoryPane::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                   void* context) {
    static_cast<CHistoryPane*>(context)->DrawRow(target, rect, item, selected);
}

void CHistoryPane::DrawRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected) {
    // Separators and rows without an entry draw nothing.
    if (item == nullptr || item->type == VLIT_SEPARATOR || item->data == nullptr) {
        return;
    }
    RECT row = *rect;
    // Pulls the right edge in by 1/16 of a small icon, for example 2 pixels for a 32-pixel icon.
    row.right -= GetSystemMetrics(SM_CXSMICON) / 16;
    static_cast<CHistoryEntry*>(item->data)
        ->Draw(target, Resources(), &row, selected, selected ? m_selectedTextColor : m_normalTextColor, TRUE);
}

void CHistoryPane::DrawSelectionBar(CVekSurface* surface, RECT* rect) {
    const int small = GetSystemMetrics(SM_CXSMICON);
    const CVekSurface* strip = Resources().GetIconStrip();
    // One cell of the icon strip is the icon column's width. Without a loaded strip it is 0, and
    // the bar starts only small/8 in.
    const int cell = strip != nullptr && !strip->IsEmpty() ? strip->Width() / CHistoryEntry::kIconCells : 0;
    RECT bar = *rect;
    bar.left += cell + small / 8;
    if (m_style & VLS_SCROLLBAR) {
        bar.right += small / 16;
    }
    // With a 32-pixel small icon the bar moves down 2 pixels and its bottom rises 4.
    bar.top += small / 16;
    bar.bottom -= small / 8;
    CVekKineticList::DrawSelectionBar(surface, &bar);
}

int CHistoryPane::OnLButtonDown(int x, int y) {
    // A press outside the pane drops any pending pen target and is reported as not handled (0).
    if (!PtInRect(&m_paneRect, POINT{x, y})) {
        m_penTarget = kPenNone;
        return 0;
    }
    m_lastPenDown = POINT{x, y};
    return static_cast<int>(CVekKineticList::OnLButtonDown(POINT{x, y}));
}

int CHistoryPane::OnLButtonUp(int x, int y) {
    // A release outside the pane still reaches the list while a pen target is pending, and it is
    // then always reported as handled.
    const BOOL pending = m_penTarget != kPenNone;
    if (!PtInRect(&m_paneRect, POINT{x, y}) && !pending) {
        return 0;
    }
    return static_cast<int>(CVekKineticList::OnLButtonUp(POINT{x, y})) | (pending ? 1 : 0);
}

int CHistoryPane::OnMouseMove(int x, int y) {
    return static_cast<int>(CVekKineticList::OnMouseMove(POINT{x, y}));
}

int CHistoryPane::OnTimer(WPARAM timerId, LPARAM) {
    CVekKineticList::OnTimer(timerId);
    return -1;
}

int CHistoryPane::OnKeyDown(WPARAM wParam, LPARAM) {
    // Keys go to the list only while the tab bar does not have focus.
    return HasFocus() ? static_cast<int>(CVekKineticList::OnKeyDown(static_cast<UINT>(wParam))) : 0;
}

int CHistoryPane::OnActivate(WPARAM, LPARAM) {
    return -1;
}

int CHistoryPane::HasFocus() {
    return !TabBarHasFocus();
}

void CHistoryPane::CancelInput(int) {}
