/*
 * Builds and runs the Options screen. FillList shows the settings as owner-drawn rows under four
 * section headers. Picking a row raises a popup chooser whose items carry the value to store.
 * ApplyValue writes that value into this screen's own copy of the options record or into one of
 * its separate members, and re-skins at once when the colour scheme changes. On Ok,
 * ApplySystemIntegration writes the two shell switches to the registry before the dialog ends, and
 * any failure or needed soft reset is reported in a message box.
 */
#include "contacts/screens/DlgOptions.h"

#include <platform/WinBase.h>

#include <cstdint>
#include <cstdlib>

#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgMessage.h"
#include "common/ui/VekColorScheme.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
// Passed through GetSchemeImageId, so each colour scheme gets its own strip; the list's selection
// image is used as it is.
const UINT kStripImage = 176;
const UINT kListSelectionImage = 162;
const UINT kChooserSelectionImage = 178;
const UINT kChooserBackgroundImage = 175;

// Unused slots of values stay null, and GetValueText checks for that. The colour scheme fills all
// six slots.
struct OptionText {
    int option;
    LPCWSTR label;
    LPCWSTR values[6];
};

// The stored value indexes values directly: call history 3 shows "Missed", and replace-contacts 1
// shows "On".
const OptionText kOptionTexts[] = {
    {CDlgOptions::kOptionSortBy,
     u"Sort contact list by:",
     {u"First name", u"Last name", u"Email", u"Company name"}},
    {CDlgOptions::kOptionSmsHistory, u"Show SMS history:", {u"All", u"Incoming", u"Outgoing", u"Off"}},
    {CDlgOptions::kOptionCallHistory,
     u"Show call history:",
     {u"All", u"Incoming", u"Outgoing", u"Missed", u"Off"}},
    {CDlgOptions::kOptionColorScheme,
     u"Color scheme:",
     {u"Green", u"Blue", u"Orange", u"Pink", u"Purple", u"Red"}},
    {CDlgOptions::kOptionHistoryRange, u"Show history:", {u"All", u"Last month", u"Last 100", u"Last 200"}},
    {CDlgOptions::kOptionReplaceContactsApp, u"Replace default contacts app:", {u"Off", u"On"}},
    {CDlgOptions::kOptionTodayKey, u"Set today screen menu:", {u"Off", u"On"}},
    {CDlgOptions::kOptionAlwaysShowName, u"Always show name:", {u"Off", u"On"}},
};

// Linear search; an unknown option number gives null.
const OptionText* FindOption(int option) {
    for (const OptionText& text : kOptionTexts) {
        if (text.option == option) {
            return &text;
        }
    }
    return nullptr;
}

// One chooser item: its text in display order and the number stored when it is picked.
struct Choice {
    LPCWSTR text;
    int value;
};

const Choice kSwitchChoices[] = {{u"On", 1}, {u"Off", 0}};
const Choice kSortChoices[] = {{u"First name", 0}, {u"Last name", 1}, {u"Email", 2}, {u"Company Name", 3}};
const Choice kSmsChoices[] = {{u"All", 0}, {u"Incoming", 1}, {u"Outgoing", 2}, {u"Off", 3}};
const Choice kCallChoices[] = {{u"All", 0}, {u"Incoming", 1}, {u"Outgoing", 2}, {u"Missed", 3}, {u"Off", 4}};
// Blue is listed first but stores 1, the same index kOptionTexts gives "Blue", so row and chooser
// agree.
const Choice kSchemeChoices[] = {{u"Blue", 1}, {u"Green", 0},  {u"Orange", 2},
                                 {u"Pink", 3}, {u"Purple", 4}, {u"Red", 5}};
const Choice kRangeChoices[] = {{u"All", 0}, {u"Last month", 1}, {u"Last 100", 2}, {u"Last 200", 3}};

// N comes from the array reference. The item whose value equals current is flagged VLIF_CURRENT,
// and each item keeps its value as its DWORD, which ApplyValue reads back.
template <size_t N>
void AddChoices(CVekMenu& menu, const Choice (&choices)[N], int current) {
    for (const Choice& choice : choices) {
        menu.AddItem(choice.text, CDlgOptions::kValueCommand, choice.value == current ? VLIF_CURRENT : 0,
                     static_cast<DWORD>(choice.value));
    }
}

// Delete callback for the malloc'd option numbers that FillList stores as row data.
void FreeOptionNumber(void* data) {
    free(data);
}

}  // namespace

// The value font is 3/7 of the icon width (icon 32 gives 13). The shell switches are only
// provisional until OnInitDialog reads the registry.
CDlgOptions::CDlgOptions()
    : m_options{},
      m_colorScheme(0),
      m_valueFont(MakeFont(GetSystemMetrics(SM_CXICON) * 3 / 7, FW_NORMAL, TRUE, u"Tahoma", 0, 0, 0)),
      m_firstPaint(FALSE),
      m_replaceContactsApp(1),
      m_todayKey(0) {}

// The list rows hold malloc'd option numbers, which are given to the delete callback set in
// OnInitDialog.
CDlgOptions::~CDlgOptions() {
    m_list.RemoveAllItems();
    m_chooser.RemoveAllItems();
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_valueFont));
}

// A null buffer or a non-positive size does nothing; an unknown option gives an empty label.
void CDlgOptions::GetOptionLabel(int option, LPWSTR out, int chars) {
    if (out == nullptr || chars <= 0) {
        return;
    }
    const OptionText* text = FindOption(option);
    CVekString::Instance()->Copy(out, chars, text != nullptr ? text->label : u"");
}

LPCWSTR CDlgOptions::GetValueText(int option, int value) {
    const OptionText* text = FindOption(option);
    // sizeof does not evaluate text, so the count is taken before the null check without reading
    // through the pointer.
    const int count = static_cast<int>(sizeof text->values / sizeof text->values[0]);
    if (text == nullptr || value < 0 || value >= count || text->values[value] == nullptr) {
        return u"";
    }
    return text->values[value];
}

// Sort, SMS, call, range and always-show-name live in the options record. The scheme and the two
// shell switches are separate members, because the caller reads the scheme through GetColorScheme
// and the switches go to the registry instead.
int* CDlgOptions::GetOptionValue(int option) {
    switch (option) {
        case kOptionSortBy:
            return &m_options.sortBy;
        case kOptionSmsHistory:
            return &m_options.smsHistory;
        case kOptionCallHistory:
            return &m_options.callHistory;
        case kOptionColorScheme:
            return &m_colorScheme;
        case kOptionHistoryRange:
            return &m_options.historyRange;
        case kOptionReplaceContactsApp:
            return &m_replaceContactsApp;
        case kOptionTodayKey:
            return &m_todayKey;
        case kOptionAlwaysShowName:
            return &m_options.alwaysShowName;
        default:
            return nullptr;
    }
}

// GetSchemeColor and GetSchemeImageId read the global scheme, so it is switched to the preview
// scheme only while the images load, then put back.
void CDlgOptions::SkinFor(int scheme) {
    const int own = ::GetColorScheme();
    ::SetColorScheme(scheme);
    m_list.SetTextColors(kWhite, kWhite, GetSchemeColor());
    m_list.SetCheckImage(GetSchemeImageId(kStripImage));
    m_list.SetSelectionImage(kListSelectionImage);
    m_list.LoadImages(m_window, m_instance);
    m_chooser.SetTextColors(kWhite, kWhite, GetSchemeColor());
    m_chooser.SetCheckImage(GetSchemeImageId(kStripImage));
    m_chooser.SetSelectionImage(GetSchemeImageId(kChooserSelectionImage));
    m_chooser.SetBackgroundImage(kChooserBackgroundImage);
    m_chooser.LoadImages(m_window, m_instance);
    ::SetColorScheme(own);
}

// Callbacks are set before FillList adds rows. The shell switches reflect the registry as it is
// now, not any saved option. m_firstPaint makes the next DrawContent play the opening fade.
LRESULT CDlgOptions::OnInitDialog(HWND window, WPARAM, LPARAM) {
    m_list.Initialize(window, window, m_instance, VLS_WRAP, FALSE);
    m_list.SetDrawItemCallback(DrawRowCallback, this);
    m_list.SetDeleteItemCallback(FreeOptionNumber);
    m_colorScheme = ::GetColorScheme();
    SkinFor(m_colorScheme);
    m_replaceContactsApp = m_integration.IsContactsAppReplaced() ? 1 : 0;
    m_todayKey = m_integration.IsTodayKeyInstalled() ? 1 : 0;
    FillList();
    m_firstPaint = TRUE;
    return 1;
}

// Each section lists up to three options, with 0 as padding that is skipped.
void CDlgOptions::FillList() {
    m_list.RemoveAllItems();
    struct Section {
        LPCWSTR header;
        int options[3];
    };
    const Section sections[] = {
        {u"General", {kOptionColorScheme, kOptionReplaceContactsApp, kOptionTodayKey}},
        {u"Favorites", {kOptionAlwaysShowName, 0, 0}},
        {u"Contacts", {kOptionSortBy, 0, 0}},
        {u"History", {kOptionHistoryRange, kOptionCallHistory, kOptionSmsHistory}},
    };
    // Rows are 3/4 of the icon width high (icon 32 gives 24), selected or not.
    const int height = GetSystemMetrics(SM_CXICON) * 3 / 4;
    for (const Section& section : sections) {
        m_list.AddHeader(section.header);
        for (int option : section.options) {
            if (option == 0) {
                continue;
            }
            // The row owns this number on success; if the row cannot be added, it is freed here.
            auto* number = static_cast<int32_t*>(malloc(sizeof(int32_t)));
            if (number == nullptr) {
                continue;
            }
            *number = option;
            if (FAILED(m_list.AddOwnerDrawItem(number, kRowCommand, 0, 0))) {
                free(number);
                continue;
            }
            VekListItem* item = m_list.GetItem(m_list.GetCount() - 1);
            item->height = height;
            item->selectedHeight = height;
        }
    }
    m_list.m_totalHeight = -1;
    // Selects the row FindSelectable returns when searching from index 0.
    m_list.SetSelection(m_list.FindSelectable(0, FALSE), TRUE);
}

// Header rows and an empty selection give 0, which GetOptionValue turns into null.
int CDlgOptions::SelectedOption() const {
    const VekListItem* item = m_list.GetItem(m_list.m_selection);
    if (item == nullptr || item->type != VLIT_OWNERDRAW || item->data == nullptr) {
        return 0;
    }
    return *static_cast<const int32_t*>(item->data);
}

// Opens nothing when the selected row has no value, for example a header.
void CDlgOptions::ShowValueChooser() {
    const int option = SelectedOption();
    const int* value = GetOptionValue(option);
    if (value == nullptr) {
        return;
    }
    m_chooser.RemoveAllItems();
    WCHAR label[kLabelChars] = {};
    GetOptionLabel(option, label, kLabelChars);
    m_chooser.AddHeader(label);
    switch (option) {
        case kOptionReplaceContactsApp:
        case kOptionTodayKey:
        case kOptionAlwaysShowName:
            AddChoices(m_chooser, kSwitchChoices, *value);
            break;
        case kOptionSortBy:
            AddChoices(m_chooser, kSortChoices, *value);
            break;
        case kOptionSmsHistory:
            AddChoices(m_chooser, kSmsChoices, *value);
            break;
        case kOptionCallHistory:
            AddChoices(m_chooser, kCallChoices, *value);
            break;
        case kOptionColorScheme:
            AddChoices(m_chooser, kSchemeChoices, *value);
            break;
        case kOptionHistoryRange:
            AddChoices(m_chooser, kRangeChoices, *value);
            break;
        default:
            break;
    }
    m_chooser.SetSelection(m_chooser.FindSelectable(0, FALSE), TRUE);
    RECT client = {};
    GetClientRect(m_window, &client);
    const int width = client.right - client.left;
    // Painted under the chooser's own loop: tinted, without "Ok".
    InvalidateRect(m_window, nullptr, FALSE);
    // The chooser starts a quarter of the way across and spans three quarters of the width (240
    // pixels gives x 60, width 180), starting just below the title.
    m_chooser.Popup(m_window, m_instance, VLS_WRAP | VLS_SELECTION, width / 4, m_titleRect.bottom,
                    width * 3 / 4, m_contentRect.bottom - m_contentRect.top, 0, 0, 0, 0, VEK_MENU_FIT_BOTTOM);
    // Popup runs its own loop, so this repaint happens after it closes, drawing without the tint
    // and with Ok back in place.
    InvalidateRect(m_window, nullptr, FALSE);
}

// Runs on kValueCommand from a chooser item and stores that item's value into the selected row's
// option.
void CDlgOptions::ApplyValue() {
    int* value = GetOptionValue(SelectedOption());
    const VekListItem* choice = m_chooser.GetItem(m_chooser.m_selection);
    if (value == nullptr || choice == nullptr) {
        return;
    }
    *value = static_cast<int>(choice->value);
    // A new scheme re-skins the list and the chooser as a preview; the program's scheme is only
    // changed by whoever reads GetColorScheme after Ok.
    if (value == &m_colorScheme) {
        SkinFor(m_colorScheme);
    }
    InvalidateRect(m_window, nullptr, FALSE);
}

namespace {
const WCHAR kIntegrationNotStored[] =
    u"The change was not saved: the device's settings could not be written, so the Today screen and the "
    u"Contacts key may not follow it.";
}  // namespace

BOOL CDlgOptions::ApplySystemIntegration(BOOL* stored) {
    const BOOL wasReplaced = m_integration.IsContactsAppReplaced();
    // Both writes always run, because the second is evaluated before &= combines it, so a failed
    // first write does not skip the Today entry.
    BOOL kept =
        m_replaceContactsApp ? m_integration.ReplaceContactsApp() : m_integration.RestoreContactsApp();
    kept &= m_todayKey ? m_integration.InstallTodayKey() : m_integration.UninstallTodayKey();
    if (stored != nullptr) {
        *stored = kept;
    }
    // Without the shell's key nothing was replaced or given back, whatever the switch says.
    return (m_integration.IsContactsAppReplaced() != 0) != (wasReplaced != 0);
}

// A failed registry write takes precedence over the soft-reset note. The dialog ends with Ok
// either way, so the caller still takes the copies.
void CDlgOptions::OnLeftSoftKey() {
    BOOL stored = TRUE;
    const BOOL replaced = ApplySystemIntegration(&stored);
    if (!stored) {
        MessageBeep(MB_ICONHAND);
        CDlgMessage message;
        message.Init(m_backBuffer, m_chrome, TRUE, TRUE);
        message.Show(kIntegrationNotStored, m_window, m_instance, FALSE);
    } else if (replaced) {
        CDlgMessage message;
        message.Init(m_backBuffer, m_chrome, TRUE, TRUE);
        message.Show(
            u"You may have to soft reset your device in order for some of the changes to take effect",
            m_window, m_instance, FALSE);
    }
    EndModal(kEndOk);
}

void CDlgOptions::OnRightSoftKey() {
    EndModal(kEndCancel);
}

LRESULT CDlgOptions::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    RECT client = {};
    GetClientRect(window, &client);
    // The list is only laid out again when the client area covers the whole screen.
    if (client.right - client.left == GetSystemMetrics(SM_CXSCREEN) &&
        client.bottom - client.top == GetSystemMetrics(SM_CYSCREEN)) {
        m_list.SetRect(m_contentRect.left, m_contentRect.top, m_contentRect.right - m_contentRect.left,
                       m_contentRect.bottom - m_contentRect.top);
    }
    return 1;
}

LRESULT CDlgOptions::OnKeyDown(HWND, WPARAM wParam, LPARAM) {
    return m_list.OnKeyDown(static_cast<UINT>(wParam));
}

LRESULT CDlgOptions::OnTimer(HWND, WPARAM wParam, LPARAM) {
    return m_list.OnTimer(static_cast<UINT_PTR>(wParam));
}

// While the chooser is open, pointer input is consumed here and never reaches the list behind it.
LRESULT CDlgOptions::OnLButtonDown(HWND, POINT* point) {
    if (point == nullptr || m_chooser.IsActive(TRUE)) {
        return 1;
    }
    return m_list.OnLButtonDown(*point) ? 1 : 0;
}

LRESULT CDlgOptions::OnMouseMove(HWND, POINT* point) {
    if (point == nullptr || m_chooser.IsActive(TRUE)) {
        return 1;
    }
    return m_list.OnMouseMove(*point) ? 1 : 0;
}

LRESULT CDlgOptions::OnLButtonUp(HWND window, POINT* point) {
    if (point == nullptr || m_chooser.IsActive(TRUE)) {
        return 1;
    }
    if (m_list.OnLButtonUp(*point)) {
        return 1;
    }
    // A release the list does not take goes to the base dialog.
    return CVekDlg::OnLButtonUp(window, point);
}

LRESULT CDlgOptions::OnCommand(HWND, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case IDOK:
            // Ok from the dialog is turned into an Enter key press on the list.
            m_list.OnKeyDown(VK_RETURN);
            return 1;
        case kRowCommand:
            ShowValueChooser();
            return 1;
        case kValueCommand:
            ApplyValue();
            return 1;
        default:
            return kNotHandled;
    }
}
