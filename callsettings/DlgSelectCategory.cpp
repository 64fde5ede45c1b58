/*
 * Lists the contacts folder's categories as sorted text rows and lets the user take one.
 * OnInitDialog reads the folder's whole comma-separated category text, and FillFromText turns it
 * into rows after splitting, trimming and dropping names too long to store. "Ok", Enter and a
 * tapped row all lead to OnLeftSoftKey. That calls TakeSelection, which copies the selected row's
 * text into m_category before the screen ends. GetCategory returns that copy.
 */
#include "callsettings/DlgSelectCategory.h"

#include <vector>

#include "callsettings/SettingsShared.h"
#include "common/data/ReadWholeText.h"
#include "common/data/VekPoom.h"
#include "common/ui/VekColorScheme.h"

CDlgSelectCategory::CDlgSelectCategory() : m_category() {}

CDlgSelectCategory::~CDlgSelectCategory() = default;

LRESULT CDlgSelectCategory::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    RECT client = {};
    GetClientRect(window, &client);
    // The list is placed only when the client is exactly as wide as the screen. Unlike
    // PlaceListInContent, the height is not checked.
    if (client.right - client.left == GetSystemMetrics(SM_CXSCREEN)) {
        List().SetRect(m_contentRect.left, m_contentRect.top, m_contentRect.right - m_contentRect.left,
                       m_contentRect.bottom - m_contentRect.top);
    }
    // Reports 1 whether or not the list was placed.
    return 1;
}

LRESULT CDlgSelectCategory::OnInitDialog(HWND, WPARAM, LPARAM) {
    FillList();
    return 1;
}

LRESULT CDlgSelectCategory::OnCommand(HWND, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case IDOK:
            List().OnKeyDown(VK_RETURN);
            return 1;
        case kRowCommand:
            OnLeftSoftKey();
            return 1;
        default:
            return kNotHandled;
    }
}

void CDlgSelectCategory::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, u"Select Category");
}

void CDlgSelectCategory::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawSoftKeys(surface, client, clip, kSoftKeysOkCancel);
}

int CDlgSelectCategory::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawListOrEmpty(surface, client, clip, u"No categories found");
    return 1;
}

void CDlgSelectCategory::OnLeftSoftKey() {
    // An empty list, or a row without text, ends the screen like Cancel.
    EndModal(TakeSelection() ? kEndOk : kEndCancel);
}

void CDlgSelectCategory::OnRightSoftKey() {
    EndModalCancel();
}

void CDlgSelectCategory::FillList() {
    // The wait cursor shows while the folder is read and is put back once the rows are sorted.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    CVekPoom* contacts = CVekPoom::GetInstance();
    // The whole list: a fixed buffer would cut the last category it holds.
    std::vector<WCHAR> categories;
    ReadWholeText(
        [contacts](LPWSTR buffer, int chars) {
            // The reader gets 1 only when the instance exists and the call succeeded; a missing
            // instance or a failed call gives 0.
            return contacts != nullptr && SUCCEEDED(contacts->GetFolderCategories(buffer, chars)) ? 1 : 0;
        },
        &categories);
    FillFromText(categories.data());
    SetCursor(previous);
}

void CDlgSelectCategory::FillFromText(LPWSTR categories) {
    BeginFill(nullptr, GetSchemeImageId(CSettingsShared::kImageSelectionBar));
    CVekKineticList& list = List();
    // Tokenize with null goes on through the same buffer, cutting it at each comma in place.
    for (LPWSTR piece = m_string->Tokenize(categories, u","); piece != nullptr;
         piece = m_string->Tokenize(nullptr, u",")) {
        // The piece is duplicated so it can be trimmed; a failed duplicate skips that category.
        LPWSTR copy = m_string->Duplicate(piece);
        if (copy == nullptr) {
            continue;
        }
        m_string->Trim(copy);
        // A rule stores kNameChars - 1 characters: a longer name, cut, would never match again.
        if (m_string->GetLength(copy) < kNameChars) {
            list.AddItem(copy, kRowCommand, 0, 0);
        }
        m_string->Free(&copy);
    }
    // Sorting after every row is added makes selection 0 the first name in CompareRows order.
    list.SortBy(CompareRows);
    list.SetSelection(0, TRUE);
}

BOOL CDlgSelectCategory::TakeSelection() {
    CVekKineticList& list = List();
    if (list.GetCount() == 0) {
        return 0;
    }
    const VekListItem* item = list.GetItem(list.m_selection);
    if (item == nullptr || item->text == nullptr || item->text[0] == 0) {
        return 0;
    }
    // The copy fits m_category because FillFromText kept only names shorter than kNameChars.
    m_string->Copy(m_category, item->text);
    return 1;
}

int CDlgSelectCategory::CompareRows(const void* a, const void* b) {
    // The sort hands over pointers to the item pointers, so each side is dereferenced once more.
    const VekListItem* first = *static_cast<VekListItem* const*>(a);
    const VekListItem* second = *static_cast<VekListItem* const*>(b);
    return CVekString::Instance()->Compare(first->text, second->text);
}
