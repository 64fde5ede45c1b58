/*
 * Builds and maintains the contact list pane. LoadContacts reads every contact id from the
 * CVekPoom store and turns each one into a ContactSummary row, adding a section header when that
 * header is new, then sorts the rows through CContactSortKeys and selects the first row. Contact
 * notifications add, remove or refresh single rows, while a CListViewKeeper keeps the view on the
 * same rows across each change. A timer-delayed pass lists any contacts that a reading during a
 * burst of changes left out. The list owns each row's summary and frees it through
 * DeleteRowCallback, and m_headers mirrors the header texts present so that no section is added
 * twice.
 */
#include "contacts/contactlist/ContactListPane.h"

#include <platform/Pim.h>
#include <platform/ShellUi.h>

#include <algorithm>
#include <new>
#include <vector>

#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgMessage.h"
#include "common/ui/VekColorScheme.h"
#include "contacts/contactlist/ContactSortKeys.h"
#include "contacts/contactlist/ListViewKeeper.h"
#include "contacts/screens/DlgContactDetails.h"
#include "contacts/shared/NotSavedMessage.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const UINT kCheckImage = 176;
const UINT kSelectionImage = 162;
const UINT kContactRowCommand = 0;
}  // namespace

// The selected row is made twice the normal height from two halves of the icon width, so an icon
// width of 33 gives rows of 16 and 32.
CContactListPane::CContactListPane()
    : m_details(nullptr),
      m_boldFont(nullptr),
      m_rowHeight(GetSystemMetrics(SM_CXICON) / 2),
      m_selectedRowHeight(GetSystemMetrics(SM_CXICON) / 2 + GetSystemMetrics(SM_CXICON) / 2),
      m_letterStep(0),
      m_stripRect{},
      m_letterColumn{},
      m_stripMode(FALSE),
      m_bubbleRect{} {
    const int height = GetSystemMetrics(SM_CXSMICON);
    m_boldFont = MakeFont(height, FW_BOLD, TRUE, u"Tahoma", 0, 0, 0);
}

CContactListPane::~CContactListPane() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_boldFont));
    m_letterFont.Release();
    RemoveAllItems();
    m_stripSurface.Release();
    m_bubble.Release();
}

// Wires the list's draw and delete callbacks and the scheme's images, then loads every contact, so
// the pane comes back populated. It returns 1 in every case.
int CContactListPane::Create(HWND window, HINSTANCE instance, CVekSurface* backBuffer,
                             CVekSurface* paneBuffer, CVekChrome* chrome, ContactOptions* options,
                             CDlgContactDetails* details) {
    Init(window, instance, backBuffer, paneBuffer, chrome, options);
    m_details = details;
    SetTextColors(kWhite, kWhite, GetSchemeColor());
    Initialize(window, window, instance, 0, FALSE);
    SetDrawItemCallback(DrawRowCallback, this);
    SetDeleteItemCallback(DeleteRowCallback);
    SetCheckImage(GetSchemeImageId(kCheckImage));
    SetSelectionImage(kSelectionImage);
    LoadImages(window, instance);
    LoadContacts();
    return 1;
}

// Re-applies the scheme's text color and check image and reloads the list images, leaving the rows
// untouched.
void CContactListPane::ReloadSchemeImages() {
    SetTextColors(kWhite, kWhite, GetSchemeColor());
    SetCheckImage(GetSchemeImageId(kCheckImage));
    LoadImages(m_window, CPane::m_instance);
}

// Delete callback of the list: each owner-draw row's data is a ContactSummary allocated by
// AddContactRow, and the list holds it once AddOwnerDrawItem has succeeded.
void CContactListPane::DeleteRowCallback(void* data) {
    delete static_cast<ContactSummary*>(data);
}

// Without options this gives -1, for which CContactSortKeys makes no section headers and a "|" in
// every key part, so all contacts compare equal.
int CContactListPane::SortField() const {
    return m_options != nullptr ? m_options->sortBy : -1;
}

// m_headers is cleared with the rows, otherwise AddSectionHeader would find every old text present
// and add no headers.
void CContactListPane::Reload() {
    RemoveAllItems();
    m_headers.Clear();
    LoadContacts();
}

// The summary belongs to this method until AddOwnerDrawItem takes it, so each failure before that
// deletes it. The header is added after the row in no particular place, and callers sort or place
// the new items afterwards.
HRESULT CContactListPane::AddContactRow(IContact* contact) {
    auto* summary = new (std::nothrow) ContactSummary();
    if (summary == nullptr) {
        return E_OUTOFMEMORY;
    }
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr || !poom->FillSummary(contact, summary, 0, 0, 0, 0)) {
        delete summary;
        return E_FAIL;
    }
    if (FAILED(AddOwnerDrawItem(summary, kContactRowCommand, 0, 0))) {
        delete summary;
        return E_OUTOFMEMORY;
    }
    AddSectionHeader(summary);
    return S_OK;
}

void CContactListPane::LoadContacts() {
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr || m_options == nullptr) {
        return;
    }
    std::vector<DWORD> oids;
    poom->ReadOids(&oids);
    if (oids.empty()) {
        return;
    }
    for (DWORD oid : oids) {
        const HRESULT result = AddContactRow(oid);
        // A contact gone between ReadOids and GetContact gives E_POINTER and is skipped. Any other
        // failure, such as running out of memory, stops the reading, and the rows read so far are
        // still sorted and shown.
        if (FAILED(result) && result != E_POINTER) {
            break;
        }
    }
    SortRows();
    // There is no view to keep during a full load, so null is passed.
    DropTrailingHeaders(nullptr);
    SetItemHeights(m_rowHeight, m_selectedRowHeight);
    SetSelection(0, TRUE);
    m_scrollOffset = 0;
}

HRESULT CContactListPane::AddContactRow(DWORD oid) {
    CVekPoom* poom = CVekPoom::GetInstance();
    IContact* contact = poom != nullptr ? poom->GetContact(oid) : nullptr;
    if (contact == nullptr) {
        return E_POINTER;  // deleted since it was counted
    }
    const HRESULT result = AddContactRow(contact);
    contact->Release();
    return result;
}

// Counts contact rows only, leaving out headers, so the result can be compared with the store's
// count.
int CContactListPane::ListedCount() {
    int listed = 0;
    for (int i = 0; i < GetCount(); ++i) {
        listed += GetItem(i)->type == VLIT_OWNERDRAW ? 1 : 0;
    }
    return listed;
}

void CContactListPane::ListMissingContacts() {
    // Every deletion is told, so the rows hold no more contacts than the folder once it has been told:
    // fewer means a reading while the folder changed skipped one.
    CVekPoom* poom = CVekPoom::GetInstance();
    // In the usual case every contact is listed and this returns early, so the full id reading
    // below runs only after a miss.
    if (poom == nullptr || m_options == nullptr || ListedCount() >= poom->GetCount()) {
        return;
    }
    std::vector<DWORD> listed;
    for (int i = 0; i < GetCount(); ++i) {
        const VekListItem* item = GetItem(i);
        if (item->type == VLIT_OWNERDRAW && item->data != nullptr) {
            listed.push_back(static_cast<const ContactSummary*>(item->data)->m_oid);
        }
    }
    // Sorted so that each of the folder's ids is found by binary search, which costs about n log n
    // for n ids rather than n squared.
    std::sort(listed.begin(), listed.end());
    std::vector<DWORD> oids;
    poom->ReadOids(&oids);
    BOOL added = FALSE;
    for (DWORD oid : oids) {
        // An id that fails to add is left out here and is looked for again after the next notice.
        if (!std::binary_search(listed.begin(), listed.end(), oid) && SUCCEEDED(AddContactRow(oid))) {
            added = TRUE;
        }
    }
    if (added) {
        CListViewKeeper view(this);
        ResortKeepingSelection(m_selection);
        view.Restore();
    }
}

void CContactListPane::ListMissingContactsLater() {
    // Each notice puts the look off again: a sync's notices come faster than the period.
    if (m_window == nullptr ||
        SetTimer(m_window, kTimerListMissingContacts, kListMissingAfterMs, nullptr) == 0) {
        ListMissingContacts();
    }
}

// sorted is the count of rows already in order, and only the rows from that index on are moved
// into place after their heights are set. The sort field is set each time because CompareItems
// reads a static shared by all callers.
void CContactListPane::PlaceRowsFrom(int sorted) {
    CContactSortKeys::SetSortField(SortField());
    SetItemHeights(m_rowHeight, m_selectedRowHeight, sorted);
    PlaceItemsFrom(sorted, CContactSortKeys::CompareItems);
}

void CContactListPane::SortRows() {
    CContactSortKeys::SetSortField(SortField());
    SortBy(CContactSortKeys::CompareItems);
}

// The text is recorded only when AddHeader succeeded, so a header that failed can still be added
// by a later contact of the section. For example, sorting by last name, every "Lee" gives "L",
// which is added once.
void CContactListPane::AddSectionHeader(const ContactSummary* summary) {
    WCHAR header[CContactSortKeys::kTextChars];
    CContactSortKeys::HeaderText(summary, SortField(), header, CContactSortKeys::kTextChars);
    if (header[0] == 0 || m_headers.Has(header)) {
        return;
    }
    if (SUCCEEDED(AddHeader(header))) {
        m_headers.Add(header);
    }
}

// Scans linearly from the end, skipping headers and rows without data. *index is written only on a
// match, so a caller's starting value of -1 survives a miss.
ContactSummary* CContactListPane::FindRowByOid(DWORD oid, int* index) {
    for (int i = GetCount() - 1; i >= 0; --i) {
        VekListItem* item = GetItem(i);
        if (item->type != VLIT_OWNERDRAW || item->data == nullptr) {
            continue;
        }
        auto* summary = static_cast<ContactSummary*>(item->data);
        if (summary->m_oid == oid) {
            if (index != nullptr) {
                *index = i;
            }
            return summary;
        }
    }
    return nullptr;
}

ContactSummary* CContactListPane::SelectedContact() {
    VekListItem* item = GetItem(m_selection);
    if (item == nullptr || item->type != VLIT_OWNERDRAW) {
        return nullptr;
    }
    return static_cast<ContactSummary*>(item->data);
}

// wParam carries the contact's id, and unknown messages return before the view is touched. After
// the change, missing contacts are scheduled, trailing headers are dropped through the keeper and
// then the view is restored. Only a deletion of the selected contact scrolls to the new selection.
int CContactListPane::OnPimNotify(UINT message, WPARAM wParam, LPARAM) {
    const DWORD oid = static_cast<DWORD>(wParam);
    // Another program's change moves neither the user's selection nor the rows they see.
    CListViewKeeper view(this);
    BOOL revealSelection = FALSE;
    switch (message) {
        case PIM_ITEM_CREATED_LOCAL:
        case PIM_ITEM_CREATED_REMOTE:
            OnContactCreated(oid);
            break;
        case PIM_ITEM_DELETED_LOCAL:
        case PIM_ITEM_DELETED_REMOTE:
            OnContactDeleted(oid, &view, &revealSelection);
            break;
        case PIM_ITEM_CHANGED_LOCAL:
        case PIM_ITEM_CHANGED_REMOTE:
            OnContactChanged(oid);
            break;
        default:
            return 1;
    }
    ListMissingContactsLater();
    DropTrailingHeaders(&view);
    view.Restore();
    if (revealSelection) {
        EnsureSelectionVisible(TRUE);
    }
    return 1;
}

void CContactListPane::DropTrailingHeaders(CListViewKeeper* view) {
    // A section emptied by a change stays until the next load, but the list never ends with one.
    while (GetCount() > 0 && GetItem(GetCount() - 1)->type == VLIT_HEADER) {
        const int last = GetCount() - 1;
        if (view != nullptr) {
            // The keeper is told before the removal because TakingOut reads the item and its
            // neighbours.
            view->TakingOut(last);
        }
        // The text is read from the item before the item is freed.
        m_headers.Remove(GetItem(last)->text);
        RemoveItemKeepingSelection(last);
    }
}

HRESULT CContactListPane::OnContactCreated(DWORD oid) {
    // A list read after the contact came holds it already.
    if (FindRowByOid(oid, nullptr) == nullptr) {
        // Rows at and after this index are the new ones that PlaceRowsFrom places.
        const int sorted = GetCount();
        const HRESULT result = AddContactRow(oid);
        if (FAILED(result)) {
            return result;
        }
        // The row and any header it brought, each put in its place: a sync adds many, one at a time. The
        // selection stays on the user's contact: the user's own new one is selected by the New contact
        // command.
        PlaceRowsFrom(sorted);
    }
    return S_OK;
}

HRESULT CContactListPane::OnContactDeleted(DWORD oid, CListViewKeeper* view, BOOL* selectionMoved) {
    int index = -1;
    if (FindRowByOid(oid, &index) == nullptr) {
        return S_OK;
    }
    // view must not be null here, and it is told of the removal before the row goes.
    view->TakingOut(index);
    // Only the selected contact's own deletion moves the user's place; another program deleting
    // elsewhere leaves the selection on its contact.
    const BOOL selected = index == m_selection;
    RemoveItemKeepingSelection(index);
    if (!selected) {
        return S_OK;
    }
    if (selectionMoved != nullptr) {
        *selectionMoved = TRUE;
    }
    // The list's own choice is row 0 when nothing selectable follows, which may be a header: the
    // selection goes to the contact above instead.
    if (SelectedContact() == nullptr && GetCount() > 0) {
        // For example, with rows [header A, Ann, header B, Bob] and Bob selected, removing Bob
        // leaves three rows. Index 3 is then past the end, so the search starts at 2 (header B)
        // and reaches Ann above it.
        const int above = FindSelectable(index < GetCount() ? index : GetCount() - 1, TRUE);
        if (above >= 0) {
            SetSelection(above, TRUE);
        }
    }
    return S_OK;
}

// Refreshes one contact's row from the store. It returns E_POINTER when the store no longer has
// the contact, which leaves any row to the deletion notice.
HRESULT CContactListPane::OnContactChanged(DWORD oid) {
    int index = -1;
    ContactSummary* row = FindRowByOid(oid, &index);
    CVekPoom* poom = CVekPoom::GetInstance();
    IContact* contact = poom != nullptr ? poom->GetContact(oid) : nullptr;
    if (contact == nullptr) {
        return E_POINTER;
    }
    if (row == nullptr) {
        // A reading that the change moved the contact across left it out.
        const int previous = m_selection;
        const HRESULT result = AddContactRow(contact);
        contact->Release();
        if (SUCCEEDED(result)) {
            ResortKeepingSelection(previous);
        }
        return result;
    }
    // The contact is read into a separate summary so that each text can be compared with the row's
    // before it is replaced.
    ContactSummary fresh;
    const int filled = poom->FillSummary(contact, &fresh, 0, 0, 0, 0);
    contact->Release();
    if (!filled) {
        return E_FAIL;
    }
    static const int kNameFields[] = {CST_FIRSTNAME, CST_LASTNAME, CST_COMPANY, CST_EMAIL1};
    static const int kPhoneFields[] = {CST_HOMEPHONE, CST_MOBILEPHONE, CST_BUSINESSPHONE};
    // Gives the row its own copy of the fresh text and returns whether the text changed.
    auto replace = [&](int position) {
        LPWSTR& old = row->m_texts[position];
        const LPCWSTR now = fresh.m_texts[position];
        // Two absent texts are the same: a contact without the sort field must not re-sort the list.
        if ((old == nullptr && now == nullptr) ||
            (old != nullptr && now != nullptr && m_string->Compare(old, now) == 0)) {
            return false;
        }
        m_string->Free(&old);
        old = now != nullptr ? m_string->Duplicate(now) : nullptr;
        return true;
    };
    BOOL resort = FALSE;
    // Only a changed text that is a key field of the current sort triggers a re-sort, so under the
    // company sort a new e-mail address updates the row without moving it.
    for (int i = 0; i < 4; ++i) {
        if (replace(kNameFields[i]) && CContactSortKeys::IsKeyField(SortField(), kNameFields[i])) {
            resort = TRUE;
        }
    }
    // Phone texts are shown but never keyed, so they are copied without a re-sort.
    for (int position : kPhoneFields) {
        replace(position);
    }
    if (resort) {
        // A new key may need a section that doesn't exist yet. The old section's header stays and
        // is dropped only if it ends the list.
        AddSectionHeader(row);
        ResortKeepingSelection(m_selection);
    } else {
        Refresh();
    }
    return S_OK;
}

// The id is taken before sorting because the sort moves the item to a new index.
void CContactListPane::ResortKeepingSelection(int previous) {
    // The selection stays on its contact, wherever the sort puts it.
    const VekListItem* item = GetItem(previous);
    const ContactSummary* selected = item != nullptr && item->type == VLIT_OWNERDRAW
                                         ? static_cast<const ContactSummary*>(item->data)
                                         : nullptr;
    const DWORD selectedOid = selected != nullptr ? selected->m_oid : 0;
    SortRows();
    SetItemHeights(m_rowHeight, m_selectedRowHeight);
    int index = -1;
    if (selected != nullptr && FindRowByOid(selectedOid, &index) != nullptr) {
        SetSelection(index, TRUE);
    } else {
        // When a header or nothing was selected, or the contact is gone, the selection goes to the
        // row that GetNextItem gives from the old index.
        SetSelection(GetNextItem(previous, FALSE), TRUE);
    }
}

// Without a menu, no items are added and 0 is returned.
int CContactListPane::AddMenuItems() {
    if (m_menu == nullptr) {
        return 0;
    }
    m_menu->AddItemFromResource(111, CPane::m_instance, kCommandNewContact, 0, 0);
    m_menu->AddItemFromResource(110, CPane::m_instance, kCommandEditContact, 0, 0);
    m_menu->AddItemFromResource(112, CPane::m_instance, kCommandDeleteContact, 0, 0);
    return 1;
}

// Returns 1 in every case, so every command counts as handled, including unknown ids and the case
// with no store.
int CContactListPane::OnCommand(WPARAM wParam, LPARAM) {
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr) {
        return 1;
    }
    switch (LOWORD(wParam)) {
        case kCommandNewContact:
            CreateContact();
            break;
        case kCommandEditContact:
            if (const ContactSummary* summary = SelectedContact()) {
                SHFullScreen(m_window, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
                poom->DisplayContact(summary->m_oid);
            }
            break;
        case kCommandDeleteContact:
            DeleteSelectedContact();
            break;
        default:
            break;
    }
    return 1;
}

void CContactListPane::CreateContact() {
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr) {
        return;
    }
    // The selection is kept by id because the rows may be re-sorted or freed while the editor is
    // up.
    const ContactSummary* selected = SelectedContact();
    const DWORD selectedOid = selected != nullptr ? selected->m_oid : 0;
    SHFullScreen(m_window, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
    DWORD created = 0;
    // A failed save is reported but the method carries on: created is still checked, and the list
    // is put back as when nothing was kept.
    if (FAILED(poom->NewContact(m_window, nullptr, &created))) {
        CNotSavedMessage::Show(kContactNotSaved, m_window, CPane::m_instance, m_backBuffer, m_chrome);
    }
    // The notices of the new contact come while the editor is up or after it: the row is made to hold
    // what the editor saved now, so that it can be shown where it sorts.
    int index = -1;
    // The row is brought in line with what was saved whether or not the creation notice has
    // arrived, since OnContactChanged adds the row when it is absent.
    if (IsRealContactOid(created) && SUCCEEDED(OnContactChanged(created)) &&
        FindRowByOid(created, &index) != nullptr) {
        SetSelection(index, TRUE);
        EnsureSelectionVisible(FALSE);
    } else {
        // None kept: the place the user had, whatever the row of the contact begun did meanwhile.
        CListViewKeeper view(this);
        // A real new id whose row could not be shown has any row of it taken out before the
        // earlier selection is restored.
        if (IsRealContactOid(created)) {
            OnContactDeleted(created, &view, nullptr);
        }
        if (FindRowByOid(selectedOid, &index) != nullptr) {
            SetSelection(index, TRUE);
        }
        view.Restore();
    }
    if (m_window != nullptr) {
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

void CContactListPane::DeleteSelectedContact() {
    const ContactSummary* summary = SelectedContact();
    if (summary == nullptr) {
        return;
    }
    // Taken now: notifications while the question is up may re-sort or free the rows.
    const DWORD oid = summary->m_oid;
    // Sized at twice the key length to hold the fixed question and both names.
    WCHAR text[2 * CContactSortKeys::kTextChars];
    m_string->Copy(text, u"Are you sure you want to permanently delete contact: ");
    // A missing name part is left out, so "Ann" with no last name reads without a trailing space.
    if (!m_string->IsEmpty(summary->FirstName())) {
        m_string->Append(text, summary->FirstName());
    }
    if (!m_string->IsEmpty(summary->LastName())) {
        m_string->Append(text, u" ");
        m_string->Append(text, summary->LastName());
    }
    CDlgMessage question;
    question.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    if (question.Show(text, m_window, CPane::m_instance, TRUE) == IDYES) {
        CVekPoom* poom = CVekPoom::GetInstance();
        // The row goes with the contact's notice: one that stays is told.
        if (poom != nullptr && FAILED(poom->DeleteContact(oid))) {
            MessageBeep(MB_ICONHAND);
            question.Show(u"The contact was not deleted: the contacts store could not be written.", m_window,
                          CPane::m_instance, FALSE);
        }
    }
}

// Returns 0 for headers, empty rows, or a missing store or details dialog, leaving the tap
// unhandled. Otherwise it shows the details dialog modally for the row's contact and returns 1.
BOOL CContactListPane::ActivateItem(int index) {
    CVekPoom* poom = CVekPoom::GetInstance();
    const VekListItem* item = GetItem(index);
    if (poom == nullptr || item == nullptr || item->type != VLIT_OWNERDRAW || item->data == nullptr ||
        m_details == nullptr) {
        return 0;
    }
    const DWORD oid = static_cast<const ContactSummary*>(item->data)->m_oid;
    m_details->SetContact(oid);
    m_details->Init(m_backBuffer, m_chrome, TRUE, TRUE);
    m_details->DoModal(m_window, CPane::m_instance, TRUE);
    return 1;
}
