/*
 * Edits a ringer-off period as two owner-drawn rows, start and end hour, each carrying its row
 * number in a heap block. Choosing a row sends kRowCommand, and ShowHours fills the shared popup
 * menu with the 24 hours. Choosing an hour sends kChoiceCommand, and ApplyHour writes it into
 * whichever field GetRowHour maps the selected row to. DrawRow paints each row's label on the left
 * and its formatted hour on the right. Both hours start at 0, so "Ok" pressed before any change
 * ends the screen like Cancel.
 */
#include "callsettings/DlgSelectTimeSlot.h"

#include "callsettings/FormatHour.h"
#include "callsettings/SettingsShared.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The hours offered are 0 to 23; each hour is also stored as its menu item's value.
constexpr int kHours = 24;
// Size of the text buffer each formatted hour is written into.
constexpr int kHourChars = 16;

}  // namespace

CDlgSelectTimeSlot::CDlgSelectTimeSlot() : m_startHour(0), m_endHour(0) {}

CDlgSelectTimeSlot::~CDlgSelectTimeSlot() = default;

LRESULT CDlgSelectTimeSlot::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    // The list is placed only when the client fills the whole screen.
    return PlaceListInContent(window);
}

LRESULT CDlgSelectTimeSlot::OnInitDialog(HWND, WPARAM, LPARAM) {
    FillList();
    return 1;
}

LRESULT CDlgSelectTimeSlot::OnCommand(HWND, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case kRowCommand:
            ShowHours();
            return 1;
        case kChoiceCommand:
            ApplyHour();
            return 1;
        default:
            return kNotHandled;
    }
}

void CDlgSelectTimeSlot::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, u"Select Time Slot");
}

void CDlgSelectTimeSlot::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    // This soft-key kind hides "Ok" while the hour menu is open.
    DrawSoftKeys(surface, client, clip, kSoftKeysOkCancelNoMenu);
}

int CDlgSelectTimeSlot::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    List().Draw(surface, client, clip);
    return 1;
}

void CDlgSelectTimeSlot::OnLeftSoftKey() {
    EndModal(GetOkResult());
}

void CDlgSelectTimeSlot::OnRightSoftKey() {
    EndModalCancel();
}

INT_PTR CDlgSelectTimeSlot::GetOkResult() const {
    // For example, 9 to 9 gives kEndCancel. No order is required, so 22 to 6 still gives kEndOk.
    return m_startHour == m_endHour ? kEndCancel : kEndOk;
}

void CDlgSelectTimeSlot::FillList() {
    // Passing the painter makes the rows owner-drawn, and FreeListRowData then frees their blocks.
    BeginFill(DrawRowCallback, GetSchemeImageId(CSettingsShared::kImageSelectionBar));
    CVekKineticList& list = List();
    for (int row = 0; row < kRowCount; ++row) {
        void* data = NewRowData(row);
        // When adding fails, the list holds no row for the block, so the block is freed here. A
        // null block adds no row at all.
        if (data != nullptr && FAILED(list.AddOwnerDrawItem(data, kRowCommand, 0, 0))) {
            FreeListRowData(data);
        }
    }
    // The start row is selected first.
    list.SetSelection(kRowStart, TRUE);
}

LPCWSTR CDlgSelectTimeSlot::GetRowLabel(int row) {
    switch (row) {
        case kRowStart:
            return u"Start Time:";
        case kRowEnd:
            return u"End Time:";
        default:
            return nullptr;
    }
}

// Returns a pointer into this screen's own fields. Any other number, including the -1 from
// GetRowNumber, gives null.
int* CDlgSelectTimeSlot::GetRowHour(int row) {
    switch (row) {
        case kRowStart:
            return &m_startHour;
        case kRowEnd:
            return &m_endHour;
        default:
            return nullptr;
    }
}

void CDlgSelectTimeSlot::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                         void* context) {
    // context is the screen BeginFill registered with the painter.
    if (context != nullptr && item != nullptr && item->data != nullptr) {
        static_cast<CDlgSelectTimeSlot*>(context)->DrawRow(target, selected, rect, GetRowNumber(item));
    }
}

void CDlgSelectTimeSlot::DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int row) {
    const int* hour = GetRowHour(row);
    if (hour == nullptr) {
        return;
    }
    // f is the width kept free at the right end for the value arrow.
    const int f = ValueArrowSize();
    DrawValueArrow(target, *rect, selected);
    // For example, a 16-pixel small icon gives a quarter of 4. The text then sits 8 in from the
    // left, 4 from top and bottom, and 4 + f from the right. Label and hour share that rectangle,
    // the hour right-aligned.
    const int quarter = GetSystemMetrics(SM_CXSMICON) / 4;
    RECT text = {rect->left + 2 * quarter, rect->top + quarter, rect->right - quarter - f,
                 rect->bottom - quarter};
    DrawTextShadow(target->m_dc, GetRowLabel(row), &text, DT_VCENTER, m_titleFont, kWhite, kBlack,
                   TRANSPARENT);
    WCHAR value[kHourChars] = {};
    FormatHour(value, kHourChars, *hour);
    DrawTextShadow(target->m_dc, value, &text, DT_RIGHT | DT_VCENTER, m_titleFont, kWhite, kBlack,
                   TRANSPARENT);
}

void CDlgSelectTimeSlot::ShowHours() {
    CVekMenu& menu = Menu();
    menu.RemoveAllItems();
    // The row number comes from the data block of the list's selected item.
    const int row = GetRowNumber(List().GetItem(List().m_selection));
    const int* current = GetRowHour(row);
    if (current == nullptr) {
        return;
    }
    menu.AddHeader(GetRowLabel(row));
    for (int hour = 0; hour < kHours; ++hour) {
        WCHAR text[kHourChars] = {};
        FormatHour(text, kHourChars, hour);
        // The row's current hour is marked, and its number rides along as the item value that
        // ApplyHour reads.
        menu.AddItem(text, kChoiceCommand, hour == *current ? VLIF_CURRENT : 0, static_cast<DWORD>(hour));
    }
    // The header comes first: the current hour's choice is one further down.
    menu.SetSelection(*current + 1, TRUE);
    PopupChoices(VLS_ARROWS | VLS_WRAP | VLS_SELECTION);
}

void CDlgSelectTimeSlot::ApplyHour() {
    CVekMenu& menu = Menu();
    const VekListItem* choice = menu.GetItem(menu.m_selection);
    if (choice == nullptr) {
        return;
    }
    // The value is read before RemoveAllItems empties the menu, because choice points at one of
    // its items.
    const DWORD value = choice->value;
    menu.RemoveAllItems();
    int* hour = GetRowHour(GetRowNumber(List().GetItem(List().m_selection)));
    // Values of 24 or more are ignored. A selection that is not a time row gives null and changes
    // nothing.
    if (hour != nullptr && value < kHours) {
        *hour = static_cast<int>(value);
    }
}
