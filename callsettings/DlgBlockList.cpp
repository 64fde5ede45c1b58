/*
 * Shows the block-list entries as list rows whose data points at the records m_entries loaded,
 * with three buttons that add a number, add a contact or remove the selected row. Before each
 * change the file is read again through Reload, which points the rows at the fresh records or
 * refills the list when the file no longer matches them. The change then goes through m_entries,
 * and the rows are appended to, trimmed or refilled to match. A record that could not be stored is
 * reported through TellNotStored, while a refused duplicate stays silent or beeps.
 */
#include "callsettings/DlgBlockList.h"

#include <vector>

#include "callsettings/ButtonRow.h"
#include "callsettings/DlgAddNumber.h"
#include "callsettings/SettingsShared.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgSelectContact.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr int kNameChars = 256;

// Two entries match only when kind, oid and text are all equal; this finds a shown row's record
// again after the file is reloaded, and the row to remove.
bool SameEntry(const BlockListItem& a, const BlockListItem& b) {
    return a.kind == b.kind && a.oid == b.oid && CVekString::Instance()->Compare(a.text, b.text) == 0;
}

}  // namespace

CDlgBlockList::CDlgBlockList()
    : m_buttonFont(MakeFont(GetSystemMetrics(SM_CXSMICON) * 14 / 16, 700, TRUE, u"Tahoma", 0, 0, 0)) {
    SetButtons(&m_buttons);
    m_buttons.Add(&m_new);
    m_buttons.Add(&m_contact);
    m_buttons.Add(&m_remove);
}

CDlgBlockList::~CDlgBlockList() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_buttonFont));
}

BlockListItem* CDlgBlockList::GetRowEntry(const VekListItem* item) {
    return item != nullptr ? static_cast<BlockListItem*>(item->data) : nullptr;
}

// Works like a qsort comparer: rows without an entry compare equal, either text being empty gives
// -1, and otherwise the texts decide the order.
int CDlgBlockList::CompareRows(const void* a, const void* b) {
    const BlockListItem* first = GetRowEntry(*static_cast<VekListItem* const*>(a));
    const BlockListItem* second = GetRowEntry(*static_cast<VekListItem* const*>(b));
    if (first == nullptr || second == nullptr) {
        return 0;
    }
    if (first->text[0] == 0 || second->text[0] == 0) {
        return -1;
    }
    return CVekString::Instance()->Compare(first->text, second->text);
}

LRESULT CDlgBlockList::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    // Only a full-screen client is laid out; the list stops one icon height above the content
    // bottom, leaving that strip for the button row.
    if (!IsFullScreenClient(window)) {
        return 0;
    }
    LayoutButtons();
    const RECT& c = m_contentRect;
    List().SetRect(c.left, c.top, c.right - c.left, c.bottom - c.top - GetSystemMetrics(SM_CYICON));
    return 1;
}

void CDlgBlockList::LayoutButtons() {
    // The three arrays are parallel: index i gives button i its caption and the message it posts.
    static const LPCWSTR kCaptions[] = {u"+ New", u"+ Contact", u"Remove"};
    static const UINT kMessages[] = {kAddNumberMessage, kAddContactMessage, kRemoveMessage};
    CVekButton* const buttons[] = {&m_new, &m_contact, &m_remove};
    LayoutButtonRow(buttons, kCaptions, kMessages, m_contentRect, m_window);
}

LRESULT CDlgBlockList::OnUserMessage(HWND, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case kAddNumberMessage:
            AddNumber();
            break;
        case kAddContactMessage:
            AddContact();
            break;
        case kRemoveMessage:
            RemoveSelected();
            break;
        default:
            break;
    }
    return kNotHandled;
}

LRESULT CDlgBlockList::OnInitDialog(HWND, WPARAM, LPARAM) {
    FillList();
    return 1;
}

// The base hands the pen to the buttons when the list and the soft keys leave it.
LRESULT CDlgBlockList::OnLButtonUp(HWND window, POINT* point) {
    CDlgSettingsBase::OnLButtonUp(window, point);
    return 1;
}

LRESULT CDlgBlockList::OnLButtonDown(HWND window, POINT* point) {
    CDlgSettingsBase::OnLButtonDown(window, point);
    return 1;
}

LRESULT CDlgBlockList::OnCommand(HWND, WPARAM wParam, LPARAM) {
    return LOWORD(wParam) == IDOK ? 1 : kNotHandled;
}

void CDlgBlockList::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, u"Vuzez Block List");
}

void CDlgBlockList::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawSoftKeys(surface, client, clip, kSoftKeysBack);
}

int CDlgBlockList::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawListOrEmpty(surface, client, clip, u"No entries found");
    m_buttons.Draw(m_buttonFont, surface->m_dc);
    return 1;
}

void CDlgBlockList::FillList() {
    BeginFill(nullptr, GetSchemeImageId(CSettingsShared::kImageSelectionBar));
    // Load replaces the records, so every row is rebuilt here and points into the new set; the
    // list is sorted only when there are at least two rows.
    m_entries.Load();
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        AppendRow(m_entries.GetAt(i));
    }
    CVekKineticList& list = List();
    if (list.GetCount() > 1) {
        list.SortBy(CompareRows);
    }
    list.SetSelection(0, TRUE);
}

void CDlgBlockList::AppendRow(BlockListItem* entry) {
    CVekKineticList& list = List();
    // The item's value is too narrow for an address; a text row's data is free for it, and without a
    // delete procedure the list never frees it.
    if (SUCCEEDED(list.AddItem(entry->text, kRowCommand, 0, 0))) {
        list.GetItem(list.GetCount() - 1)->data = entry;
    }
}

void CDlgBlockList::Reload() {
    CVekKineticList& list = List();
    // The shown entries are copied by value because Load replaces the records the rows point at.
    std::vector<BlockListItem> shown;
    for (int i = 0; i < list.GetCount(); ++i) {
        const BlockListItem* entry = GetRowEntry(list.GetItem(i));
        if (entry != nullptr) {
            shown.push_back(*entry);
        }
    }
    // The rows' records are gone from here on, until each row is given its new one.
    m_entries.Load();
    std::vector<BlockListItem*> found;
    std::vector<bool> taken(static_cast<size_t>(m_entries.GetCount()), false);
    // Each shown row claims the first equal record not yet taken, so two identical rows cannot
    // bind to the same record.
    for (const BlockListItem& entry : shown) {
        for (int j = 0; j < m_entries.GetCount(); ++j) {
            if (!taken[j] && SameEntry(entry, *m_entries.GetAt(j))) {
                taken[j] = true;
                found.push_back(m_entries.GetAt(j));
                break;
            }
        }
    }
    // Rebinding needs every row matched, the file holding no extra record, and every row having
    // had an entry. For example, rows A,B and a file of B,A rebind in row order, while a file of
    // A,B,C gives 2 found against 3 records, so the list is refilled.
    const bool unchanged = found.size() == shown.size() && found.size() == taken.size() &&
                           static_cast<int>(shown.size()) == list.GetCount();
    if (!unchanged) {
        FillList();
        InvalidateRect(m_window, nullptr, FALSE);
        return;
    }
    // found was built in row order, and the check above ensures it has one record per row.
    for (int i = 0; i < list.GetCount(); ++i) {
        list.GetItem(i)->data = found[i];
    }
}

BOOL CDlgBlockList::AddEntry(BlockListItem* entry, BOOL* told) {
    if (told != nullptr) {
        *told = FALSE;
    }
    // Whether the list is full is read before Add, because a full list may refuse without leaving
    // an error code.
    const BOOL full = m_entries.IsFull();
    // A save that fails leaves its reason; a record refused (already there) leaves none.
    SetLastError(ERROR_SUCCESS);
    // On success the list owns entry; on every failure path it is deleted here.
    if (m_entries.Add(entry)) {
        return 1;
    }
    const DWORD error = GetLastError();
    delete entry;
    if (full || error != ERROR_SUCCESS) {
        TellNotStored(full, error, kBlockListPath);
        if (told != nullptr) {
            *told = TRUE;
        }
    }
    return 0;
}

BOOL CDlgBlockList::TellWhenFull() {
    Reload();
    if (!m_entries.IsFull()) {
        return 0;
    }
    TellNotStored(TRUE, ERROR_SUCCESS, kBlockListPath);
    return 1;
}

BOOL CDlgBlockList::RunAddNumber(INT* kind, LPWSTR text, int textChars) {
    CDlgAddNumber screen;
    // Only an Ok ending yields a kind and text.
    if (screen.DoModal(m_window, m_instance, FALSE) != kEndOk) {
        return 0;
    }
    *kind = screen.GetEntry().kind;
    m_string->Copy(text, textChars, screen.GetEntry().text);
    return 1;
}

void CDlgBlockList::AddNumber() {
    // Nothing typed is lost to a list that cannot take it.
    if (TellWhenFull()) {
        return;
    }
    INT kind = 0;
    WCHAR text[kNameChars] = {};
    // A number counts as made only when the screen ended with Ok and the text is not empty.
    const BOOL made = RunAddNumber(&kind, text, kNameChars) && !m_string->IsEmpty(text);
    // The Add Number screen filled the shared list with its own rows: the block list's are back before
    // anything is told.
    FillList();
    // The second fill shows the new entry in its sorted place.
    if (made && AddNumberEntry(kind, text)) {
        FillList();
    }
}

BOOL CDlgBlockList::AddNumberEntry(INT kind, LPCWSTR text) {
    // Reloading first means the entry is added to what the file holds now.
    Reload();
    auto* entry = new BlockListItem;
    InitBlockListItem(entry);
    entry->kind = kind;
    m_string->Copy(entry->text, text);
    return AddEntry(entry);
}

void CDlgBlockList::AddContact() {
    if (TellWhenFull()) {
        return;
    }
    CSettingsShared& shared = CSettingsShared::Get();
    CDlgSelectContact picker(m_window, nullptr);
    picker.Init(&shared.m_backBuffer, &shared.m_chrome, TRUE, TRUE);
    if (picker.DoModal(m_window, m_instance, FALSE) == kEndOk &&
        picker.GetResult() != CDlgSelectContact::kNoContact) {
        AddContactEntry(picker.GetResult());
    }
}

void CDlgBlockList::AddContactEntry(DWORD oid) {
    Reload();
    auto* entry = new BlockListItem;
    InitBlockListItem(entry);
    entry->kind = BLOCK_CONTACT;
    WCHAR name[kNameChars] = {};
    CVekPoom* contacts = CVekPoom::GetInstance();
    // The entry is freed when there is no contact store, the name lookup fails or the name comes
    // back empty.
    if (contacts == nullptr || contacts->GetDisplayNameByOid(name, oid, 1, kNameChars) == 0 ||
        m_string->IsEmpty(name)) {
        delete entry;
        return;
    }
    m_string->Copy(entry->text, name);
    entry->oid = static_cast<INT>(oid);
    // Refused, it beeps; not stored, it has been told why.
    BOOL told = FALSE;
    if (!AddEntry(entry, &told)) {
        if (!told) {
            MessageBeep(MB_ICONHAND);
        }
        return;
    }
    // The new row goes to the end unsorted, and is then selected and scrolled into view.
    AppendRow(entry);
    CVekKineticList& list = List();
    list.SetSelection(list.GetCount() - 1, TRUE);
    list.EnsureSelectionVisible(TRUE);
    InvalidateRect(m_window, nullptr, FALSE);
}

void CDlgBlockList::RemoveSelected() {
    CVekKineticList& list = List();
    const int index = list.m_selection;
    const BlockListItem* selected = GetRowEntry(list.GetItem(index));
    if (list.GetCount() == 0 || selected == nullptr) {
        return;
    }
    // The entry is copied before Reload, which may rebind or rebuild the rows; the loop then finds
    // the row again by content rather than by index.
    const BlockListItem wanted = *selected;
    Reload();
    for (int row = 0; row < list.GetCount(); ++row) {
        BlockListItem* entry = GetRowEntry(list.GetItem(row));
        if (entry == nullptr || !SameEntry(*entry, wanted)) {
            continue;
        }
        // Only the matching row is dropped, so the other rows keep their places and their records.
        if (m_entries.Remove(entry)) {
            list.RemoveItem(row);
            break;
        }
        // The file still holds the entry, and so do the rows.
        const DWORD error = GetLastError();
        FillList();
        // After the refill the old index is clamped to the last row, keeping the selection on the
        // list.
        list.SetSelection(index < list.GetCount() ? index : list.GetCount() - 1, TRUE);
        TellNotStored(FALSE, error, kBlockListPath);
        return;
    }
    if (list.GetCount() > 0) {
        // For example, removing row 2 of 3 leaves 2 rows, so row 1 is selected; removing row 0 of
        // 3 keeps row 0.
        list.SetSelection(index < list.GetCount() ? index : list.GetCount() - 1, TRUE);
        list.EnsureSelectionVisible(TRUE);
    }
    InvalidateRect(m_window, nullptr, FALSE);
}
