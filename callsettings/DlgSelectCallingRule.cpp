/*
 * Offers the six kinds of calling rule as rows and builds a CallOption for the chosen kind in
 * m_result. Choose records the kind and opens the picker that kind needs (hours, contact or
 * category), copies the picker's answer into m_result and ends the screen with Ok. The
 * busy-appointment kind needs no picker. The pickers fill the same list this screen uses, so when
 * one ends without a choice OnLeftSoftKey fills this screen's rows again.
 */
#include "callsettings/DlgSelectCallingRule.h"

#include "callsettings/DlgSelectCategory.h"
#include "callsettings/DlgSelectTimeSlot.h"
#include "callsettings/SettingsShared.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgSelectContact.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

const WCHAR* const kKindTexts[CDlgSelectCallingRule::kKindCount] = {
    u"Turn ringer off during time...",     u"Ignore calls during appointments with busy status",
    u"Never allow calls from contact...",  u"Never allow calls from category...",
    u"Always allow calls from contact...", u"Always allow calls from category...",
};

}  // namespace

// m_result starts from InitCallOption, so any field a kind leaves unset keeps its initial value.
CDlgSelectCallingRule::CDlgSelectCallingRule() {
    InitCallOption(&m_result);
}

CDlgSelectCallingRule::~CDlgSelectCallingRule() = default;

LRESULT CDlgSelectCallingRule::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    return PlaceListInContent(window);
}

LRESULT CDlgSelectCallingRule::OnInitDialog(HWND, WPARAM, LPARAM) {
    FillList();
    return 1;
}

// IDOK is handed to the list as Enter, and a picked row is handled the same way as the left soft
// key.
LRESULT CDlgSelectCallingRule::OnCommand(HWND, WPARAM wParam, LPARAM) {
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

void CDlgSelectCallingRule::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, u"Select Calling Rule");
}

void CDlgSelectCallingRule::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawSoftKeys(surface, client, clip, kSoftKeysOkCancel);
}

int CDlgSelectCallingRule::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    List().Draw(surface, client, clip);
    return 1;
}

void CDlgSelectCallingRule::OnLeftSoftKey() {
    if (!Choose()) {
        // A detail picker filled the shared list with its own rows.
        FillList();
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

void CDlgSelectCallingRule::OnRightSoftKey() {
    EndModalCancel();
}

// Returns the row text for a kind from 0 to kKindCount - 1, and null for any other value, which
// callers treat as empty or skip.
LPCWSTR CDlgSelectCallingRule::GetKindText(int kind) {
    return kind >= 0 && kind < kKindCount ? kKindTexts[kind] : nullptr;
}

// Rows carry kind numbers but are sorted by their text, so the screen shows them alphabetically
// and the first row selected is "Always allow calls from category...". Every row gets the same
// height, five quarters of an icon's width.
void CDlgSelectCallingRule::FillList() {
    BeginFill(DrawRowCallback, 0);
    CVekKineticList& list = List();
    for (int kind = 0; kind < kKindCount; ++kind) {
        void* data = NewRowData(kind);
        if (data != nullptr && FAILED(list.AddOwnerDrawItem(data, kRowCommand, 0, 0))) {
            FreeListRowData(data);
        }
    }
    list.SortBy(CompareRows);
    const int height = GetSystemMetrics(SM_CXICON) * 5 / 4;
    list.SetItemHeights(height, height);
    list.SetSelection(0, TRUE);
}

// Compares the texts of the two kinds; a row with an unknown kind compares as an empty text and so
// sorts first.
int CDlgSelectCallingRule::CompareRows(const void* a, const void* b) {
    LPCWSTR first = GetKindText(GetRowNumber(*static_cast<VekListItem* const*>(a)));
    LPCWSTR second = GetKindText(GetRowNumber(*static_cast<VekListItem* const*>(b)));
    return CVekString::Instance()->Compare(first != nullptr ? first : u"", second != nullptr ? second : u"");
}

// Returns 1 only when the text could be measured and is strictly narrower than rect. A given font
// is selected only for the measurement, and the previous font is put back afterwards.
BOOL CDlgSelectCallingRule::TextFitsWidth(CVekSurface* target, LPCWSTR text, HFONT font, const RECT* rect) {
    if (target == nullptr || text == nullptr || rect == nullptr) {
        return 0;
    }
    HGDIOBJ previous = font != nullptr ? SelectObject(target->m_dc, font) : nullptr;
    SIZE size = {};
    const BOOL measured = GetTextExtentExPointW(target->m_dc, text, CVekString::Instance()->GetLength(text),
                                                0, nullptr, nullptr, &size);
    if (previous != nullptr) {
        SelectObject(target->m_dc, previous);
    }
    return measured && size.cx < rect->right - rect->left ? 1 : 0;
}

void CDlgSelectCallingRule::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                            void* context) {
    if (context != nullptr && item != nullptr && item->data != nullptr) {
        static_cast<CDlgSelectCallingRule*>(context)->DrawRow(target, selected, rect, GetRowNumber(item));
    }
}

// The text area is inset by two quarters of a small icon at the sides and by one quarter at the
// top and bottom; e.g. with a 16-pixel small icon that is 8 and 4 pixels.
void CDlgSelectCallingRule::DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int kind) {
    DrawRowBackground(target, selected, rect);
    LPCWSTR text = GetKindText(kind);
    if (text == nullptr) {
        return;
    }
    const int quarter = GetSystemMetrics(SM_CXSMICON) / 4;
    RECT area = {rect->left + 2 * quarter, rect->top + quarter, rect->right - 2 * quarter,
                 rect->bottom - quarter};
    // A text that wraps starts at the top; one line is centred.
    const UINT format =
        TextFitsWidth(target, text, m_titleFont, &area) ? DT_WORDBREAK | DT_VCENTER : DT_WORDBREAK;
    DrawTextShadow(target->m_dc, text, &area, format, m_titleFont, kWhite, kBlack, TRANSPARENT);
}

// Returns 0 for an out-of-range selection and for any picker closed without a choice.
// m_result.kind is already set in that case, but the screen stays open.
BOOL CDlgSelectCallingRule::Choose() {
    CVekKineticList& list = List();
    const int kind = GetRowNumber(list.GetItem(list.m_selection));
    if (kind < 0 || kind >= kKindCount) {
        return 0;
    }
    m_result.kind = kind;
    switch (kind) {
        case CO_RingerOffTime:
            return ChooseHours();
        case CO_VuzezOffBusy:
            EndModalOk();
            return 1;
        case CO_AllowContactNever:
        case CO_AllowContactAlways:
            return ChooseContact();
        // Every other kind in range goes to the category picker.
        default:
            return ChooseCategory();
    }
}

// A negative start or end hour counts as no slot chosen, even after Ok.
BOOL CDlgSelectCallingRule::ChooseHours() {
    CDlgSelectTimeSlot picker;
    if (picker.DoModal(m_window, m_instance, FALSE) != kEndOk || picker.GetStartHour() < 0 ||
        picker.GetEndHour() < 0) {
        return 0;
    }
    m_result.startHour = picker.GetStartHour();
    m_result.endHour = picker.GetEndHour();
    EndModalOk();
    return 1;
}

BOOL CDlgSelectCallingRule::ChooseContact() {
    CDlgSelectContact picker(m_window, nullptr);
    CSettingsShared& shared = CSettingsShared::Get();
    picker.Init(&shared.m_backBuffer, &shared.m_chrome, TRUE, TRUE);
    if (picker.DoModal(m_window, m_instance, FALSE) != kEndOk) {
        return 0;
    }
    // "Ok" on an empty picker ends with 1 but without a contact.
    const DWORD oid = picker.GetResult();
    if (oid == CDlgSelectContact::kNoContact) {
        return 0;
    }
    // The picker's list is read when it opens and hears of no change: a contact deleted meanwhile is
    // no choice, as an empty picker's Ok is none.
    m_result.text[0] = 0;
    CVekPoom* contacts = CVekPoom::GetInstance();
    if (contacts == nullptr || !contacts->GetDisplayNameByOid(m_result.text, oid, 1, 256)) {
        m_result.text[0] = 0;
        return 0;
    }
    m_result.oid = static_cast<INT>(oid);
    // Ensures the name ends within the first 256 characters of text.
    m_result.text[255] = 0;
    EndModalOk();
    return 1;
}

BOOL CDlgSelectCallingRule::ChooseCategory() {
    CDlgSelectCategory picker;
    if (picker.DoModal(m_window, m_instance, FALSE) != kEndOk) {
        return 0;
    }
    m_string->Copy(m_result.text, picker.GetCategory());
    EndModalOk();
    return 1;
}
