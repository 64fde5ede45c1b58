/*
 * Keeps a kinetic list's view on the same rows while rows are removed, added or re-sorted. It
 * records the top of the view, and during a glide animation the glide's target too, each as an
 * item plus the offset below that item's top. Each removal must be reported to TakingOut before it
 * happens, so an anchor on the removed item can move to a neighbour. Restore turns the anchors
 * back into scroll offsets after the change and takes them afresh, reading and writing the list's
 * scroll fields directly.
 */
#include "contacts/contactlist/ListViewKeeper.h"

#include <algorithm>

CListViewKeeper::CListViewKeeper(CVekKineticList* list)
    : m_list(list), m_view{}, m_glide{}, m_gliding(false) {
    Take();
}

void CListViewKeeper::Take() {
    m_view = AnchorAt(m_list->m_scrollOffset);
    m_gliding = m_list->m_scrollState == CVekKineticList::kAnimating;
    m_glide = m_gliding ? AnchorAt(m_list->m_scrollToTarget) : Anchor{};
}

// For example, with heights 20 and 40, y 50 gives the second item with 30 below its top. A y past
// the end anchors on the last item beyond its height, and an empty list gives an empty anchor.
CListViewKeeper::Anchor CListViewKeeper::AnchorAt(int y) const {
    int top = 0;
    for (int i = 0; i < m_list->GetCount(); ++i) {
        const VekListItem* item = m_list->GetItem(i);
        const int height = m_list->GetItemHeight(i, item);
        if (y < top + height) {
            return {item, y - top};
        }
        top += height;
    }
    // Past the end: held on the last item.
    const int last = m_list->GetCount() - 1;
    const VekListItem* item = m_list->GetItem(last);
    return item != nullptr ? Anchor{item, y - (top - m_list->GetItemHeight(last, item))} : Anchor{};
}

// Returns -1 when the anchor is empty or its item is no longer in the list.
int CListViewKeeper::YOf(const Anchor& anchor) const {
    if (anchor.item == nullptr) {
        return -1;
    }
    int top = 0;
    for (int i = 0; i < m_list->GetCount(); ++i) {
        const VekListItem* item = m_list->GetItem(i);
        if (item == anchor.item) {
            return top + anchor.below;
        }
        top += m_list->GetItemHeight(i, item);
    }
    return -1;
}

void CListViewKeeper::TakingOut(int index) {
    const VekListItem* gone = m_list->GetItem(index);
    if (gone == nullptr) {
        return;
    }
    const int height = m_list->GetItemHeight(index, gone);
    for (Anchor* anchor : {&m_view, &m_glide}) {
        if (anchor->item != gone) {
            continue;
        }
        // The rows below keep their place on the screen; at the end, the rows above.
        if (const VekListItem* next = m_list->GetItem(index + 1)) {
            *anchor = {next, anchor->below - height};
        } else if (const VekListItem* previous = m_list->GetItem(index - 1)) {
            *anchor = {previous, anchor->below + m_list->GetItemHeight(index - 1, previous)};
        } else {
            *anchor = {};
        }
    }
}

void CListViewKeeper::Restore() {
    const int maximum = m_list->GetMaxOffset();
    const int before = m_list->m_scrollOffset;
    const int view = YOf(m_view);
    // A lost anchor keeps the old offset, and either result is clamped to the list's new range.
    m_list->m_scrollOffset = std::clamp(view >= 0 ? view : before, 0, maximum);
    if (m_gliding && m_list->m_scrollState == CVekKineticList::kAnimating) {
        const int target = YOf(m_glide);
        // The animation start moves by the same shift as the offset, so the glide continues from
        // where the rows went.
        m_list->m_scrollToStart += m_list->m_scrollOffset - before;
        if (target >= 0) {
            m_list->m_scrollToTarget = std::clamp(target, 0, maximum);
        }
    }
    // Held afresh, so that a second change is kept from where this one left the list.
    Take();
}
