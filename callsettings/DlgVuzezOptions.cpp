/*
 * Runs the program's main menu, a list of five rows whose texts come from kRowTexts. Rows are
 * drawn through the static DrawRowCallback, which forwards to DrawRow, and are opened by a tap, by
 * Enter, or by digit keys 1 to 4. Opening a settings row runs that screen modally, then refills
 * the list with the earlier selection restored. The Help row instead shows the taskbar and opens
 * the help file. The row font is made in the constructor, and the destructor also releases the
 * shared drawing objects that every screen uses.
 */
#include "callsettings/DlgVuzezOptions.h"

#include <platform/ShellUi.h>

#include "callsettings/DlgBlockList.h"
#include "callsettings/DlgCallingRules.h"
#include "callsettings/DlgGeneralOptions.h"
#include "callsettings/DlgRingtones.h"
#include "callsettings/SettingsShared.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Indexed by the Row values, so this order must match the enum: index 1 is the block list and
// index 2 the calling rules.
const WCHAR* const kRowTexts[CDlgVuzezOptions::kRowCount] = {
    u"General Options", u"Vuzez Block List", u"Calling Rules", u"Ringtones", u"Help",
};

}  // namespace

// The height passed is half the icon width, so a 32-pixel icon gives 16.
CDlgVuzezOptions::CDlgVuzezOptions()
    : m_rowFont(MakeFont(GetSystemMetrics(SM_CXICON) * 16 / 32, 700, TRUE, u"Tahoma", 0, 0, 0)) {}

CDlgVuzezOptions::~CDlgVuzezOptions() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_rowFont));
    // Empties the shared lists and frees the shared images and chrome, which the other screens
    // draw with too.
    CSettingsShared::Get().Release();
    // The string helper goes in WinMain, once this object is gone: the window base still uses it when
    // it lets go of its window and class.
    CVekPoom::Destroy();
}

// A null result makes DrawRow leave that row without text.
LPCWSTR CDlgVuzezOptions::GetRowText(int row) {
    return row >= 0 && row < kRowCount ? kRowTexts[row] : nullptr;
}

LRESULT CDlgVuzezOptions::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    const int icon = GetSystemMetrics(SM_CXICON);
    // The list is five icons on each side, one icon below the top, and centred across the screen:
    // a 240-pixel screen with 32-pixel icons gives a left edge of (240 - 160) / 2 = 40.
    List().SetRect((GetSystemMetrics(SM_CXSCREEN) - kRowCount * icon) / 2, icon, kRowCount * icon,
                   kRowCount * icon);
    return 1;
}

LRESULT CDlgVuzezOptions::OnChar(HWND, WPARAM wParam, LPARAM) {
    // Read before the screen opens, so the refill after it closes can put the highlight back on
    // the same row.
    const int selection = List().m_selection;
    switch (wParam) {
        case '1':
            OpenScreen(kRowGeneralOptions, selection);
            break;
        case '2':
            OpenScreen(kRowCallingRules, selection);
            break;
        case '3':
            OpenScreen(kRowBlockList, selection);
            break;
        case '4':
            OpenScreen(kRowRingtones, selection);
            break;
        default:
            break;
    }
    return -1;
}

LRESULT CDlgVuzezOptions::OnInitDialog(HWND, WPARAM, LPARAM) {
    // The first fill selects the first row.
    FillList(kRowGeneralOptions);
    return 1;
}

LRESULT CDlgVuzezOptions::OnCommand(HWND, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case IDOK:
            // Enter goes to the list. Every row was added with kRowCommand as its command, and
            // that command is handled just below by Open.
            List().OnKeyDown(VK_RETURN);
            return 1;
        case kRowCommand:
            Open();
            return 1;
        default:
            // Anything else goes back unhandled.
            return kNotHandled;
    }
}

void CDlgVuzezOptions::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, u"Vuzez Options");
}

void CDlgVuzezOptions::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawSoftKeys(surface, client, clip, kSoftKeysExitAbout);
}

int CDlgVuzezOptions::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    List().Draw(surface, client, clip);
    return 1;
}

void CDlgVuzezOptions::OnLeftSoftKey() {
    // Ends the message loop in RunSettingsWindow with 0 as the exit code.
    PostQuitMessage(0);
}

void CDlgVuzezOptions::OnRightSoftKey() {
    WCHAR text[64] = {};
    // The 64-character buffer holds the name, a line break and the version.
    m_string->Format(text, u"%s\r\n%s", u"Call Ostrel", u"1.1.0");
    MessageBoxW(m_window, text, u"About Call Ostrel", MB_ICONINFORMATION);
}

void CDlgVuzezOptions::FillList(int selection) {
    BeginFill(DrawRowCallback, 0);
    CVekKineticList& list = List();
    for (int row = 0; row < kRowCount; ++row) {
        void* data = NewRowData(row);
        // A row the list refuses is freed here because the list never took it. A row whose data
        // could not be made is skipped, so the list can end up with fewer than five rows.
        if (data != nullptr && FAILED(list.AddOwnerDrawItem(data, kRowCommand, 0, 0))) {
            FreeListRowData(data);
        }
    }
    const int icon = GetSystemMetrics(SM_CXICON);
    // Each row is one icon high, so the five rows fill the square set in OnSize.
    list.SetItemHeights(icon, icon);
    list.SetSelection(selection, TRUE);
}

void CDlgVuzezOptions::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                       void* context) {
    // The context is the dialog. Items with no row data are not drawn at all.
    if (context != nullptr && item != nullptr && item->data != nullptr) {
        static_cast<CDlgVuzezOptions*>(context)->DrawRow(target, selected, rect, GetRowNumber(item));
    }
}

int CDlgVuzezOptions::DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int row) {
    DrawRowBackground(target, selected, rect);
    // Half of a quarter of the small-icon width, doubled, which rounds it down to an even number:
    // 16 or 18 both give 8.
    const int inset = 2 * (GetSystemMetrics(SM_CXSMICON) / 4);
    CVekSurface& arrow = CSettingsShared::Get().m_rowArrow;
    // A missing arrow counts as zero width, so the text then uses the whole row.
    const int arrowWidth = arrow.IsEmpty() ? 0 : arrow.Width();
    if (!arrow.IsEmpty()) {
        const int x = rect->right - inset - arrowWidth;
        // Centres the arrow vertically in the row.
        const int y = rect->top + (rect->bottom - rect->top - arrow.Height()) / 2;
        target->Draw(x, y, arrowWidth, arrow.Height(), &arrow, 0, 0, VEK_DRAW_BLEND, 255);
    }
    LPCWSTR text = GetRowText(row);
    if (text != nullptr) {
        RECT area = *rect;
        // The text area ends before the arrow, so the centred text does not run under it.
        area.right -= inset + arrowWidth;
        DrawTextShadow(target->m_dc, text, &area, DT_END_ELLIPSIS | DT_VCENTER | DT_CENTER, m_rowFont, kWhite,
                       kBlack, TRANSPARENT);
    }
    return 1;
}

void CDlgVuzezOptions::Open() {
    CVekKineticList& list = List();
    const int index = list.m_selection;
    const VekListItem* item = list.GetItem(index);
    const int row = GetRowNumber(item);
    // A negative row means there is no usable item at the selection, so nothing opens.
    if (row < 0) {
        return;
    }
    if (row == kRowHelp) {
        // The help view is shown with the taskbar and input button visible.
        SHFullScreen(m_window, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
        OpenHelpFile(u"incominghelp.htm");
        return;
    }
    OpenScreen(row, index);
}

// Help and any value that is not a screen row return before the refill, so the list is left
// untouched.
void CDlgVuzezOptions::OpenScreen(int row, int selection) {
    switch (row) {
        case kRowGeneralOptions: {
            CDlgGeneralOptions screen;
            screen.DoModal(m_window, m_instance, TRUE);
            break;
        }
        case kRowCallingRules: {
            CDlgCallingRules screen;
            screen.DoModal(m_window, m_instance, TRUE);
            break;
        }
        case kRowBlockList: {
            CDlgBlockList screen;
            screen.DoModal(m_window, m_instance, TRUE);
            break;
        }
        case kRowRingtones: {
            CDlgRingtones screen;
            screen.DoModal(m_window, m_instance, TRUE);
            break;
        }
        default:
            return;
    }
    // The list is filled again after the modal screen returns, with the selection the caller
    // passed in.
    FillList(selection);
}
