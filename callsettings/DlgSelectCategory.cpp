#include "callsettings/DlgSelectCategory.h"

#include <vector>

#include "callsettings/SettingsShared.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/ui/VekColorScheme.h"

namespace {

CVekKineticList& List() {
    return CSettingsShared::Get().m_list;
}

}  // namespace

CDlgSelectCategory::CDlgSelectCategory() : m_category{} {}

CDlgSelectCategory::~CDlgSelectCategory() = default;

LRESULT CDlgSelectCategory::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    RECT client = {};
    GetClientRect(window, &client);
    if (client.right - client.left == GetSystemMetrics(SM_CXSCREEN)) {
        List().SetRect(m_contentRect.left, m_contentRect.top, m_contentRect.right - m_contentRect.left,
                       m_contentRect.bottom - m_contentRect.top);
    }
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
    EndModal(TakeSelection() ? kEndOk : kEndCancel);
}

void CDlgSelectCategory::OnRightSoftKey() {
    EndModalCancel();
}

void CDlgSelectCategory::FillList() {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    CVekPoom* contacts = CVekPoom::GetInstance();
    BeginFill(nullptr, GetSchemeImageId(CSettingsShared::kImageSelectionBar));
    CVekKineticList& list = List();
    // The whole text: a category past the first 256 characters is offered too.
    std::vector<WCHAR> text = ReadWholeText([contacts](LPWSTR buffer, int chars) {
        if (contacts != nullptr) {
            contacts->GetFolderCategories(buffer, chars);
        }
    });
    for (LPWSTR piece = m_string->Tokenize(text.data(), u","); piece != nullptr;
         piece = m_string->Tokenize(nullptr, u",")) {
        m_string->Trim(piece);
        // A cut name would never match the contacts' own categories: such a category is not offered.
        if (m_string->GetLength(piece) < kCategoryChars) {
            list.AddItem(piece, kRowCommand, 0, 0);
        }
    }
    list.SortBy(CompareRows);
    list.SetSelection(0, TRUE);
    SetCursor(previous);
}

int CDlgSelectCategory::CompareRows(const void* a, const void* b) {
    const VekListItem* first = *static_cast<VekListItem* const*>(a);
    const VekListItem* second = *static_cast<VekListItem* const*>(b);
    return CVekString::Instance()->Compare(first->text, second->text);
}

BOOL CDlgSelectCategory::TakeSelection() {
    CVekKineticList& list = List();
    const VekListItem* item = list.GetCount() > 0 ? list.GetItem(list.m_selection) : nullptr;
    if (item == nullptr || item->text == nullptr || item->text[0] == 0 ||
        m_string->GetLength(item->text) >= kCategoryChars) {
        return 0;
    }
    m_string->Copy(m_category, kCategoryChars, item->text);
    return 1;
}
