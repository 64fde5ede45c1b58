/*
 * Shows four feature switches of the stored "GeneralOptions" value and the phone profile as rows
 * of one list, and lets each be changed through a popup menu of values. ShowChoices fills the menu
 * for the selected row with the current value marked. ApplyChoice reads the picked item's value
 * back and stores it at once through Save, and the rows are then redrawn from m_flags and
 * m_profile. List rows carry only their row number, which DrawRowCallback passes on to DrawRow;
 * DrawRow gets its texts from GetRowLabel and GetRowValue. Save keeps the stored options and the
 * ring tone takeover in step, and writes the old value back when the takeover fails.
 */
#include "callsettings/DlgGeneralOptions.h"

#include <cstdio>

#include "callsettings/SettingsShared.h"
#include "callwarden/GeneralOptions.h"
#include "callwarden/RingerControl.h"
#include "common/data/VekRegistry.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/VekColorScheme.h"

namespace {

// Shown by ApplyChoice whenever Save or the profile change reports failure.
const WCHAR kOptionsNotSaved[] = u"The change was not saved: the device's settings could not be written.";

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDimValue = 0xA7A7A7;
constexpr int kTimeChars = 64;

const WCHAR* const kLabels[CDlgGeneralOptions::kRowCount] = {
    u"Show incoming call screen:", u"Show cheek guard:", u"Show post call screen:",
    u"Enable ringtone handling:",  u"Vuzez profile:",
};

const WCHAR* const kProfileNames[] = {
    u"Normal", u"Loud",          u"Airplane",       u"Vibrate",
    u"Silent", u"Silent 1 hour", u"Silent 2 hours", u"Silent 3 hours",
};

// The profiles offered; "Loud" and the shorter silences are only shown when set elsewhere.
const int kOfferedProfiles[] = {PROFILE_NORMAL, PROFILE_AIRPLANE, PROFILE_VIBRATE, PROFILE_SILENT,
                                PROFILE_SILENT_3H};

}  // namespace

// Indexes kProfileNames by the profile number itself, so any profile outside the eight names gets
// an empty text instead of a read past the table; e.g. 8 gives "".
void GetProfileName(int profile, LPWSTR out, int chars) {
    if (out == nullptr || chars <= 0) {
        return;
    }
    const int count = static_cast<int>(sizeof(kProfileNames) / sizeof(kProfileNames[0]));
    CVekString::Instance()->Copy(out, chars, profile >= 0 && profile < count ? kProfileNames[profile] : u"");
}

// The server reads a missing value as every feature on; so does this screen, or its first change would
// switch features off or give the ring tone back unasked.
CDlgGeneralOptions::CDlgGeneralOptions()
    : m_flags(kDefaultGeneralOptions),
      m_valueFont(MakeFont(GetSystemMetrics(SM_CXICON) * 3 / 7, 400, TRUE, u"Tahoma", 0, 0, 0)) {}

CDlgGeneralOptions::~CDlgGeneralOptions() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_valueFont));
}

LRESULT CDlgGeneralOptions::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    return PlaceListInContent(window);
}

LRESULT CDlgGeneralOptions::OnInitDialog(HWND, WPARAM, LPARAM) {
    FillList();
    return 1;
}

// IDOK is handed to the list as an Enter key. Picking a row arrives as kRowCommand and opens its
// choices, and picking a menu item arrives as kChoiceCommand and applies it.
LRESULT CDlgGeneralOptions::OnCommand(HWND, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case IDOK:
            List().OnKeyDown(VK_RETURN);
            return 1;
        case kRowCommand:
            ShowChoices();
            return 1;
        case kChoiceCommand:
            ApplyChoice();
            return 1;
        default:
            return kNotHandled;
    }
}

void CDlgGeneralOptions::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, u"General Options");
}

void CDlgGeneralOptions::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawSoftKeys(surface, client, clip, kSoftKeysBack);
}

int CDlgGeneralOptions::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    List().Draw(surface, client, clip);
    return 1;
}

// The left soft key only closes the screen; nothing is stored here because ApplyChoice already
// stored every choice.
void CDlgGeneralOptions::OnLeftSoftKey() {
    EndModalOk();
}

// Reads the stored options and the profile again each time, so the rows start from what is stored
// and not from what this screen last held. A row whose data cannot be made or added is left out,
// and its data is freed.
void CDlgGeneralOptions::FillList() {
    BeginFill(DrawRowCallback, GetSchemeImageId(CSettingsShared::kImageSelectionBar));
    m_flags = ReadGeneralOptions();
    m_profile.GetProfile(FALSE);
    CVekKineticList& list = List();
    for (int row = 0; row < kRowCount; ++row) {
        void* data = NewRowData(row);
        if (data != nullptr && FAILED(list.AddOwnerDrawItem(data, kRowCommand, 0, 0))) {
            FreeListRowData(data);
        }
    }
    // The last row, which is the profile row when every row was added, is made half again as tall
    // so that DrawRow has room for the end-time line; e.g. a 40-pixel row becomes 60.
    VekListItem* last = list.GetItem(list.GetCount() - 1);
    if (last != nullptr) {
        last->height = last->height * 3 / 2;
        last->selectedHeight = last->selectedHeight * 3 / 2;
        list.m_totalHeight = -1;
    }
    list.SetSelection(0, TRUE);
}

void CDlgGeneralOptions::GetRowLabel(int row, LPWSTR out, int chars) {
    if (row >= 0 && row < kRowCount) {
        CVekString::Instance()->Copy(out, chars, kLabels[row]);
    }
}

DWORD CDlgGeneralOptions::GetRowBit(int row) {
    switch (row) {
        case kRowIncomingScreen:
            return OPT_INCOMING_SCREEN;
        case kRowCheekGuard:
            return OPT_CHEEK_GUARD;
        case kRowPostCallScreen:
            return OPT_POSTCALL_SCREEN;
        case kRowRingtoneHandling:
            return OPT_RINGTONE_HANDLING;
        default:
            return 0;
    }
}

// The profile row shows the profile's name, a switch row shows Yes or No from its bit in m_flags,
// and any other row number gets an empty text.
void CDlgGeneralOptions::GetRowValue(int row, LPWSTR out, int chars) {
    if (row == kRowProfile) {
        GetProfileName(m_profile.GetProfile(FALSE), out, chars);
    } else if (GetRowBit(row) != 0) {
        m_string->Copy(out, chars, (m_flags & GetRowBit(row)) != 0 ? u"Yes" : u"No");
    } else if (out != nullptr && chars > 0) {
        out[0] = 0;
    }
}

// Stays empty unless the profile is a timed silence; then it reads "End time: " followed by the
// silence's end in the user's time format, without seconds.
void CDlgGeneralOptions::GetEndTimeLine(LPWSTR out, int chars) {
    if (out == nullptr || chars <= 0) {
        return;
    }
    out[0] = 0;
    if (!CVuzezProfile::IsTimedSilence(m_profile.GetProfile(FALSE))) {
        return;
    }
    WCHAR time[kTimeChars] = {};
    const SYSTEMTIME& end = m_profile.GetEndSilent();
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &end, nullptr, time, kTimeChars);
    m_string->Copy(out, chars, u"End time: ");
    m_string->Append(out, chars, time);
}

void CDlgGeneralOptions::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                         void* context) {
    if (context != nullptr && item != nullptr && item->data != nullptr) {
        static_cast<CDlgGeneralOptions*>(context)->DrawRow(target, selected, rect, GetRowNumber(item));
    }
}

// On the profile row only the upper half holds the label and the value, which leaves the lower
// half for the end-time line; the other rows use the whole rect.
void CDlgGeneralOptions::DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int row) {
    RECT upper = *rect;
    if (row == kRowProfile) {
        upper.bottom = upper.top + (rect->bottom - rect->top) / 2;
    }
    const int f = ValueArrowSize();
    DrawValueArrow(target, upper, selected);
    WCHAR text[kValueChars] = {};
    GetRowLabel(row, text, kLabelChars);
    RECT label = upper;
    label.left += GetSystemMetrics(SM_CXSMICON) / 4;
    label.right += GetSystemMetrics(SM_CXSMICON) / 4;
    DrawTextShadow(target->m_dc, text, &label, DT_VCENTER, m_titleFont, kWhite, kBlack, TRANSPARENT);

    const COLORREF valueColour = selected ? kWhite : kDimValue;
    RECT value = upper;
    value.right = rect->right - f;
    GetRowValue(row, text, kValueChars);
    DrawTextEllipsis(target->m_dc, text, &value, DT_RIGHT | DT_VCENTER, m_valueFont, valueColour,
                     TRANSPARENT);
    if (row != kRowProfile) {
        return;
    }
    GetEndTimeLine(text, kValueChars);
    // The end-time line uses the value's horizontal extent and is drawn only when GetEndTimeLine
    // returned a text.
    if (text[0] != 0) {
        RECT lower = value;
        lower.top = upper.bottom;
        lower.bottom = rect->bottom;
        DrawTextEllipsis(target->m_dc, text, &lower, DT_RIGHT | DT_VCENTER, m_valueFont, valueColour,
                         TRANSPARENT);
    }
}

// The menu is rebuilt for the selected row each time. Its header is the row's label, and each
// item's value is what ApplyChoice will store: a profile number on the profile row, or 1 for Yes
// and 0 for No on a switch row.
void CDlgGeneralOptions::ShowChoices() {
    CVekMenu& menu = Menu();
    menu.RemoveAllItems();
    const int row = GetRowNumber(List().GetItem(List().m_selection));
    if (row < 0 || row >= kRowCount) {
        return;
    }
    WCHAR label[kLabelChars] = {};
    GetRowLabel(row, label, kLabelChars);
    menu.AddHeader(label);
    if (row == kRowProfile) {
        // Only the offered profiles are listed, so a profile set elsewhere that is not among them
        // shows with no item marked current.
        const int current = m_profile.GetProfile(FALSE);
        for (int profile : kOfferedProfiles) {
            WCHAR name[kValueChars] = {};
            GetProfileName(profile, name, kValueChars);
            menu.AddItem(name, kChoiceCommand, profile == current ? VLIF_CURRENT : 0,
                         static_cast<DWORD>(profile));
        }
    } else {
        const bool set = (m_flags & GetRowBit(row)) != 0;
        menu.AddItem(u"Yes", kChoiceCommand, set ? VLIF_CURRENT : 0, 1);
        menu.AddItem(u"No", kChoiceCommand, set ? 0 : VLIF_CURRENT, 0);
    }
    menu.SetSelection(0, TRUE);
    PopupChoices();
}

// Acts on the list's current selection and the menu's current item. The old flags are kept in
// stored so that a failure can put both m_flags and the stored value back.
void CDlgGeneralOptions::ApplyChoice() {
    const int row = GetRowNumber(List().GetItem(List().m_selection));
    CVekMenu& menu = Menu();
    const VekListItem* choice = menu.GetItem(menu.m_selection);
    if (row < 0 || row >= kRowCount || choice == nullptr) {
        return;
    }
    const DWORD stored = m_flags;
    BOOL saved = TRUE;
    // A profile choice leaves m_flags unchanged but still goes through Save, which writes the
    // options again and applies the ring tone handling again.
    if (row == kRowProfile) {
        // On a failure the profile keeps what is stored, and its row shows that.
        saved = SUCCEEDED(m_profile.Set(static_cast<int>(choice->value))) && Save(stored);
    } else {
        // The row's bit is cleared and then set again only for Yes (value 1); e.g. choosing No on
        // a set switch clears only that bit and leaves the other switches as they were.
        m_flags &= ~GetRowBit(row);
        if (choice->value != 0) {
            m_flags |= GetRowBit(row);
        }
        saved = Save(stored);
    }
    if (!saved) {
        // The rows show what is stored, and the phone's ring tone stays with whoever has it.
        m_flags = stored;
        InvalidateRect(m_window, nullptr, FALSE);
        MessageBeep(MB_ICONHAND);
        ShowMessage(kOptionsNotSaved);
        return;
    }
    InvalidateRect(m_window, nullptr, FALSE);
}

// Writes m_flags and then makes the ring tone follow them; if the write fails, 0 is returned
// before anything else is changed. If the ring tone cannot follow, the previous value is written
// and applied again, and a failure of that step is only logged.
BOOL CDlgGeneralOptions::Save(DWORD stored) {
    if (FAILED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", m_flags))) {
        return 0;
    }
    if (ApplyRingtoneHandling(m_flags)) {
        return 1;
    }
    // The ring tone could not follow the option: the option goes back to what the phone still does.
    if (FAILED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", stored)) || !ApplyRingtoneHandling(stored)) {
        std::fprintf(stderr, "the general options could not be put back\n");
    }
    return 0;
}

// With the handling bit set it takes the phone's ring tone and creates the sound category;
// otherwise it gives the ring tone back and deletes the category. The bitwise & runs both calls
// whatever the first returns, and the result counts as success when both return TRUE.
BOOL CDlgGeneralOptions::ApplyRingtoneHandling(DWORD flags) {
    CRingerControl ringer;
    if (flags & OPT_RINGTONE_HANDLING) {
        return ringer.TakeOver() & ringer.CreateSoundCategory();
    }
    return ringer.GiveBack() & ringer.DeleteSoundCategory();
}
