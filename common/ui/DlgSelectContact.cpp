/*
 * A contact picker whose sorted list and name snapshot are program-wide, so every picker reuses
 * them. Opening binds the cached list when the store's count still matches the count at fill, and
 * otherwise reads every contact again. Binding first restores rows that an earlier picker's
 * exclusions removed, then removes this picker's. While a picker is open, a reset only marks the
 * cache to go at close. Contact notifications edit the open list in place, keeping the selected
 * contact at the same height on screen. Taking stores the selected row's identifier as the result.
 */
#include "common/ui/DlgSelectContact.h"

#include <platform/Pim.h>

#include "common/data/ContactSummary.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekOneLineText.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kTitleColour = RGB(51, 51, 51);
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kCommandOk = 1;
constexpr UINT kCommandTake = 32776;
constexpr UINT kCommandCancel = 32774;
constexpr UINT kFirstContactNotification = 0x8100;
constexpr UINT kLastContactNotification = 0x8107;

// One listed contact as sorted: the name shown and its store identifier, used to rebuild the list
// without reading the store.
struct CachedContact {
    std::u16string name;
    DWORD oid;
};

// The picker's program-wide state. It is never destroyed: the list may still be asked for at exit.
struct PickerCache {
    CVekKineticList list;
    std::vector<CachedContact> contacts;  // every named contact, in the list's order
    int count = 0;                        // contacts in the folder when filled; 0 = no cache
    DWORD fillTime = 0;
    BOOL keep = FALSE;
    // Whether the list's items are the whole cache; a screen with exclusions takes some out.
    BOOL listIsWhole = FALSE;
    // Turns one exclusion element into an identifier; when null, each element is read as a
    // ContactSummary.
    SelectContactExclusionOid reader = nullptr;
    // The screen that shows the list now, and whether the cache is to go when it closes: the list under
    // an open screen is never emptied.
    CDlgSelectContact* open = nullptr;
    BOOL dropAtClose = FALSE;
};

PickerCache& Cache() {
    static PickerCache* cache = new PickerCache();
    return *cache;
}

// Only a to z are raised; every other character comes back unchanged.
WCHAR UpperAscii(WCHAR c) {
    return c >= u'a' && c <= u'z' ? WCHAR(c - u'a' + u'A') : c;
}

BOOL IsAsciiLetter(WPARAM c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The name a contact is listed by, last name first on one line; FALSE when it has none.
BOOL ListedName(CVekPoom* poom, IContact* contact, WCHAR (&name)[CVekPoom::kNameChars]) {
    // A contact with no display name, or an empty one, is never listed.
    if (poom->GetDisplayName(name, contact, 1) == 0 || name[0] == 0) {
        return FALSE;
    }
    FoldLineBreaks(name);
    return TRUE;
}

}  // namespace

CDlgSelectContact::CDlgSelectContact(HWND, CVekVector* exclusions)
    : m_exclusions(exclusions), m_result(kNoContact) {}

// The open mark is cleared only when it is this picker, so destroying some other picker leaves the
// open one registered. With the mark cleared, the reset below empties the cache at once rather
// than marking it.
CDlgSelectContact::~CDlgSelectContact() {
    PickerCache& cache = Cache();
    if (cache.open == this) {
        cache.open = nullptr;
    }
    if (!cache.keep || cache.dropAtClose) {
        ResetCache();
    }
}

CVekKineticList* CDlgSelectContact::GetList() {
    return &Cache().list;
}

void CDlgSelectContact::SetKeepList(BOOL keep) {
    Cache().keep = keep;
}

void CDlgSelectContact::SetExclusionReader(SelectContactExclusionOid reader) {
    Cache().reader = reader;
}

void CDlgSelectContact::ResetCache() {
    PickerCache& cache = Cache();
    if (cache.open != nullptr) {
        cache.dropAtClose = TRUE;
        return;
    }
    cache.dropAtClose = FALSE;
    // Empties the list and releases the snapshot's memory. A count of 0 with no contacts makes the
    // next opening read the store again.
    cache.list.Reset();
    cache.contacts.clear();
    cache.contacts.shrink_to_fit();
    cache.count = 0;
    cache.listIsWhole = FALSE;
}

void CDlgSelectContact::OnContactNotification(UINT message, DWORD oid) {
    // Messages outside the contact notification range change nothing.
    if (message < kFirstContactNotification || message > kLastContactNotification) {
        return;
    }
    if (Cache().open != nullptr) {
        // The open picker updates its rows first. The reset that follows then only marks the cache
        // to be dropped when that picker closes.
        Cache().open->FollowContactChange(message, oid);
    }
    ResetCache();
}

void CDlgSelectContact::DropIfOlderThanLimit(DWORD now) {
    // Under an open screen this only marks the cache to go when the screen closes.
    if (Cache().count != 0 && now - Cache().fillTime > kCacheAgeMs) {
        ResetCache();
    }
}

int CDlgSelectContact::GetCachedCount() {
    return Cache().count;
}

LRESULT CDlgSelectContact::OnInitDialog(HWND window, WPARAM, LPARAM) {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_window = window;
    Cache().open = this;
    CVekPoom* poom = CVekPoom::GetInstance();
    const int count = poom != nullptr ? poom->GetCount() : 0;
    // With 120 contacts in the store and 120 read at the last fill, the list is bound again
    // without reading the store.
    if (count == Cache().count && !Cache().contacts.empty()) {
        BindList();
    } else {
        FillList();
    }
    SetCursor(previous);
    return 1;
}

void CDlgSelectContact::FillList() {
    PickerCache& cache = Cache();
    CVekKineticList& list = cache.list;
    const bool contactsProgram = GetVekProgram() == VEK_PROGRAM_PEOPLEBOOK;
    // Colours and the check and selection images depend on whether the running program is the
    // contacts program.
    list.SetTextColors(kWhite, kWhite, GetSchemeColor());
    list.SetCheckImage(GetSchemeImageId(contactsProgram ? 176 : 144));
    list.SetSelectionImage(GetSchemeImageId(contactsProgram ? 178 : 146));
    list.LoadImages(m_window, m_instance);

    // Both the list and the snapshot are emptied before the read, so a refill never doubles the
    // rows.
    list.RemoveAllItems();
    cache.contacts.clear();
    cache.fillTime = GetTickCount();
    CVekPoom* poom = CVekPoom::GetInstance();
    std::vector<DWORD> oids;
    if (poom != nullptr) {
        poom->ReadOids(&oids);
    }
    // The count the list was read from: a contact that comes later makes the next opening read again.
    cache.count = int(oids.size());
    WCHAR name[CVekPoom::kNameChars];
    for (DWORD oid : oids) {
        IContact* contact = poom->GetContact(oid);
        // A contact the store cannot open, or one with no name, is skipped. It still counts in the
        // count above.
        if (contact == nullptr) {
            continue;
        }
        if (ListedName(poom, contact, name)) {
            list.AddItem(name, kItemCommand, 0, oid);
        }
        contact->Release();
    }
    // The snapshot is taken after sorting, so it holds the rows in the list's order and can be
    // added back without sorting again.
    list.SortItems();
    cache.contacts.reserve(size_t(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i) {
        const VekListItem* item = list.GetItem(i);
        cache.contacts.push_back(CachedContact{item->text, item->value});
    }
    cache.listIsWhole = TRUE;
    BindList();
}

// Does nothing unless some exclusions removed rows. Otherwise it rebuilds every row from the
// snapshot in the snapshot's sorted order.
void CDlgSelectContact::RestoreCachedItems() {
    PickerCache& cache = Cache();
    if (cache.listIsWhole) {
        return;
    }
    cache.list.RemoveAllItems();
    for (const CachedContact& contact : cache.contacts) {
        cache.list.AddItem(contact.name.c_str(), kItemCommand, 0, contact.oid);
    }
    cache.listIsWhole = TRUE;
}

DWORD CDlgSelectContact::StyleFor(int count) {
    // Below kArrowsFrom rows the list has no arrows and no scroll bar.
    return VLS_WRAP | VLS_SELECTION | (count < kArrowsFrom ? 0 : VLS_ARROWS | VLS_SCROLLBAR);
}

// The whole list comes back before this picker's exclusions are removed, so one picker's
// exclusions never carry over to the next. The style follows the count left after the removals.
void CDlgSelectContact::BindList() {
    RestoreCachedItems();
    RemoveExcluded();
    CVekKineticList& list = Cache().list;
    list.Initialize(m_window, m_window, m_instance, StyleFor(list.GetCount()), TRUE);
    list.SetSelection(0, TRUE);
}

void CDlgSelectContact::FollowContactChange(UINT message, DWORD oid) {
    CVekKineticList& list = Cache().list;
    // Remembers the selected contact by identifier and where its row sits. The row's top is kept
    // only when the row is in view, else -1, so a selection out of view is not held in place.
    const VekListItem* selected = list.GetItem(list.m_selection);
    const DWORD selectedOid = selected != nullptr ? selected->value : kNoContact;
    const int top = selected != nullptr ? list.GetItemTopByIndex(list.m_selection) : -1;
    const int selectionTop =
        top >= list.m_scrollOffset && top < list.m_scrollOffset + list.GetListHeight() ? top : -1;
    // Walked from the end, so a removal does not shift the rows still to be checked.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        if (list.GetItem(i)->value == oid) {
            list.RemoveItemKeepingSelection(i);
        }
    }
    CVekPoom* poom = CVekPoom::GetInstance();
    const BOOL deleted = message == PIM_ITEM_DELETED_LOCAL || message == PIM_ITEM_DELETED_REMOTE;
    // The contact is read back only for a change, not a deletion, and only when this picker does
    // not exclude it. It is then added and sorted again under its new name.
    IContact* contact = !deleted && poom != nullptr && !IsExcluded(oid) ? poom->GetContact(oid) : nullptr;
    if (contact != nullptr) {
        WCHAR name[CVekPoom::kNameChars];
        if (ListedName(poom, contact, name)) {
            list.AddItem(name, kItemCommand, 0, oid);
            list.SortItems();
        }
        contact->Release();
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetItem(i)->value == selectedOid) {
            list.SetSelection(i, TRUE);
            break;
        }
    }
    const DWORD style = StyleFor(list.GetCount());
    // Setting the list's own rect again lays the list out afresh with the new style.
    if (style != list.m_style) {
        // Arrows and a scroll bar come and go with the count, as at an opening.
        list.m_style = style;
        const RECT area = list.m_clientRect;
        list.SetRect(area.left, area.top, area.right - area.left, area.bottom - area.top);
    }
    KeepSelectionInPlace(selectionTop);
    if (m_window != nullptr) {
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

// Scrolls by as much as the selected row moved. For example, a row at 200 that moves to 240 after
// an insertion above it shifts the offset by 40, clamped to 0 through the maximum offset.
void CDlgSelectContact::KeepSelectionInPlace(int selectionTop) {
    CVekKineticList& list = Cache().list;
    const int maximum = list.GetMaxOffset();
    auto within = [maximum](int offset) { return offset > maximum ? maximum : offset < 0 ? 0 : offset; };
    const int shift = selectionTop >= 0 && list.GetItem(list.m_selection) != nullptr
                          ? list.GetItemTopByIndex(list.m_selection) - selectionTop
                          : 0;
    // Set as it stands: a drag or flick under way goes on from there, and a glide to a letter ends
    // where it was going.
    list.m_scrollOffset = within(list.m_scrollOffset + shift);
    if (list.m_scrollState == CVekKineticList::kAnimating) {
        // During a glide the start moves by the same shift and the target is clamped, so the glide
        // ends at the same row.
        list.m_scrollToStart += shift;
        list.m_scrollToTarget = within(list.m_scrollToTarget + shift);
    }
}

// A linear scan of the exclusions that skips null elements. RemoveExcluded calls it once per row.
BOOL CDlgSelectContact::IsExcluded(DWORD oid) const {
    if (m_exclusions == nullptr) {
        return FALSE;
    }
    const SelectContactExclusionOid reader = Cache().reader;
    for (int i = 0; i < m_exclusions->GetCount(); ++i) {
        const void* element = m_exclusions->GetAt(i);
        if (element == nullptr) {
            continue;
        }
        const DWORD excluded =
            reader != nullptr ? reader(element) : static_cast<const ContactSummary*>(element)->m_oid;
        if (excluded == oid) {
            return TRUE;
        }
    }
    return FALSE;
}

void CDlgSelectContact::RemoveExcluded() {
    if (m_exclusions == nullptr) {
        return;
    }
    CVekKineticList& list = Cache().list;
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        if (IsExcluded(list.GetItem(i)->value)) {
            list.RemoveItem(i);
            // Marking the list partial makes the next binding restore the removed rows first.
            Cache().listIsWhole = FALSE;
        }
    }
}

// Walks the sorted rows until an initial equals the key or passes it. With rows A, A, C and key B,
// the walk stops at C and takes the last A row. If the first row already passes the key it takes
// row 0, and if nothing reaches the key it takes the last row. A row with no text ends the jump
// with no move.
void CDlgSelectContact::JumpToLetter(WCHAR key) {
    CVekKineticList& list = Cache().list;
    const int count = list.GetCount();
    const WCHAR folded = CVekString::FoldCase(key);
    int target = -1;
    int examined = -1;
    for (int i = 0; i < count; ++i) {
        const VekListItem* item = list.GetItem(i);
        if (item->text == nullptr || item->text[0] == 0) {
            return;
        }
        examined = i;
        // Folded as the list's sort folds: characters between the capitals and the small letters
        // ("[", "_", ...) sort before every letter.
        const WCHAR initial = CVekString::FoldCase(item->text[0]);
        if (initial == folded) {
            target = i;
            break;
        }
        if (initial > folded) {
            target = target < 0 ? 0 : target;
            break;
        }
        target = i;
    }
    if (target < 0) {
        return;
    }
    // The same letter again steps to the next contact of that letter.
    const int selection = list.m_selection;
    const WCHAR letter = CVekString::FoldCase(list.GetItem(examined)->text[0]);
    const VekListItem* selected = list.GetItem(selection);
    const VekListItem* next = list.GetItem(selection + 1);
    if (selected != nullptr && next != nullptr && selected->text != nullptr && next->text != nullptr &&
        CVekString::FoldCase(selected->text[0]) == letter && CVekString::FoldCase(next->text[0]) == letter) {
        target = selection + 1;
    }
    if (target != selection) {
        list.SetSelection(target, TRUE);
        list.EnsureSelectionVisible(TRUE);
    }
}

// With no row selected the result stays kNoContact, as set by the constructor.
void CDlgSelectContact::TakeSelection() {
    const VekListItem* item = Cache().list.GetItem(Cache().list.m_selection);
    if (item != nullptr) {
        m_result = item->value;
    }
}

LRESULT CDlgSelectContact::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    // The list is laid out only when the client is as wide as the screen; any other size keeps its
    // last rect.
    if (client.right - client.left == GetSystemMetrics(SM_CXSCREEN)) {
        Cache().list.SetRect(m_contentRect.left, m_contentRect.top, m_contentRect.right - m_contentRect.left,
                             m_contentRect.bottom - m_contentRect.top);
    }
    return 1;
}

LRESULT CDlgSelectContact::OnChar(HWND window, WPARAM wParam, LPARAM) {
    // Only ASCII letters jump, raised to capitals first.
    if (IsAsciiLetter(wParam)) {
        JumpToLetter(UpperAscii(WCHAR(wParam)));
        InvalidateRect(window, nullptr, FALSE);
    }
    return kNotHandled;
}

LRESULT CDlgSelectContact::OnKeyDown(HWND, WPARAM wParam, LPARAM) {
    return Cache().list.OnKeyDown(UINT(wParam));
}

LRESULT CDlgSelectContact::OnLButtonDown(HWND, POINT* point) {
    return Cache().list.OnLButtonDown(*point) != 0 ? 1 : kNotHandled;
}

LRESULT CDlgSelectContact::OnMouseMove(HWND, POINT* point) {
    return Cache().list.OnMouseMove(*point) != 0 ? 1 : kNotHandled;
}

LRESULT CDlgSelectContact::OnTimer(HWND, WPARAM wParam, LPARAM) {
    return Cache().list.OnTimer(UINT_PTR(wParam));
}

LRESULT CDlgSelectContact::OnLButtonUp(HWND, POINT* point) {
    if (Cache().list.OnLButtonUp(*point) != 0) {
        return 1;
    }
    const RECT& bar = m_softKeyRect;
    // A tap the list does not take counts only inside the soft key bar. There, an x below half the
    // bar's width takes the selection and any other x cancels.
    if (point->x < bar.left || point->x >= bar.right || point->y < bar.top || point->y >= bar.bottom) {
        return kNotHandled;
    }
    if (point->x < (bar.right - bar.left) / 2) {
        OnLeftSoftKey();
    } else {
        OnRightSoftKey();
    }
    return 1;
}

LRESULT CDlgSelectContact::OnCommand(HWND, WPARAM wParam, LPARAM) {
    // Ok, a row's activation and the take command all take the selection.
    switch (LOWORD(wParam)) {
        case kCommandOk:
        case kItemCommand:
        case kCommandTake:
            OnLeftSoftKey();
            return 1;
        case kCommandCancel:
            OnRightSoftKey();
            return 1;
        default:
            return kNotHandled;
    }
}

void CDlgSelectContact::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    RECT title = m_titleRect;
    title.left += GetSystemMetrics(SM_CXSMICON) / 4;
    DrawTextEllipsis(surface->m_dc, u"Select Contact", &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                     m_titleFont, kTitleColour, TRANSPARENT);
}

void CDlgSelectContact::DrawBottomBar(CVekSurface* surface, RECT*, RECT*) {
    DrawSoftKeyLabels(surface, u"Ok", u"Cancel");
}

int CDlgSelectContact::DrawContent(CVekSurface* surface, RECT*, RECT* clip) {
    CVekKineticList& list = Cache().list;
    // An empty list draws a centred notice instead. This also happens when exclusions removed
    // every contact.
    if (list.GetCount() == 0) {
        RECT content = m_contentRect;
        DrawTextShadow(surface->m_dc, u"No profiles found", &content, kCentred, m_titleFont, kWhite, kBlack,
                       TRANSPARENT);
        return 1;
    }
    list.Draw(surface, &m_contentRect, clip);
    return 1;
}

// The picker ends with Ok even when no row is selected, leaving the result at kNoContact.
void CDlgSelectContact::OnLeftSoftKey() {
    TakeSelection();
    EndModal(kEndOk);
}

void CDlgSelectContact::OnRightSoftKey() {
    EndModal(kEndCancel);
}
