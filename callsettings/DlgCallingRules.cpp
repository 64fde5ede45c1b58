#include "callsettings/DlgCallingRules.h"

#include <cstring>

#include "callsettings/DlgSelectCallingRule.h"
#include "callsettings/FormatHour.h"
#include "callsettings/SettingsShared.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr int kHourChars = 16;
constexpr int kRecordTextChars = 256;

// The record text, bounded by its field whether or not the file gave it a terminator.
void AppendRecordText(LPWSTR out, int chars, const CallOption* option) {
    WCHAR text[kRecordTextChars] = {};
    memcpy(text, option->text, sizeof(text) - sizeof(WCHAR));
    CVekString::Instance()->Append(out, chars, text);
}

}  // namespace

CDlgCallingRules::CDlgCallingRules()
    : m_buttonFont(MakeFont(GetSystemMetrics(SM_CXSMICON) * 14 / 16, 700, TRUE, u"Tahoma", 0, 0, 0)),
      m_addRect(),
      m_removeRect() {
    SetButtons(&m_buttonGroup);
    m_buttonGroup.Add(&m_addButton);
    m_buttonGroup.Add(&m_removeButton);
}

CDlgCallingRules::~CDlgCallingRules() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_buttonFont));
}

LRESULT CDlgCallingRules::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    if (!IsFullScreenClient(window)) {
        return 0;
    }
    const RECT& c = m_contentRect;
    const int small = GetSystemMetrics(SM_CXSMICON);
    const int icon = GetSystemMetrics(SM_CYICON);
    m_addRect = {c.left, c.bottom - icon, (c.right - c.left) / 2 + c.left - small / 16, c.bottom - small / 8};
    m_removeRect = {m_addRect.right + small / 8, m_addRect.top, c.right, m_addRect.bottom};
    LayoutButtons();
    List().SetRect(c.left, c.top, c.right - c.left, c.bottom - c.top - icon);
    return 1;
}

void CDlgCallingRules::LayoutButtons() {
    CButtonGroup::Place(&m_addButton, m_addRect, u"Add", m_window, kAddMessage);
    CButtonGroup::Place(&m_removeButton, m_removeRect, u"Remove", m_window, kRemoveMessage);
}

LRESULT CDlgCallingRules::OnUserMessage(HWND, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case kAddMessage:
            AddRule();
            break;
        case kRemoveMessage:
            RemoveSelected();
            break;
        default:
            break;
    }
    return kNotHandled;
}

LRESULT CDlgCallingRules::OnInitDialog(HWND, WPARAM, LPARAM) {
    FillList(0);
    return 1;
}

LRESULT CDlgCallingRules::OnCommand(HWND, WPARAM, LPARAM) {
    return kNotHandled;
}

void CDlgCallingRules::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, u"Calling Rules");
}

void CDlgCallingRules::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawSoftKeys(surface, client, clip, kSoftKeysBack);
}

int CDlgCallingRules::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawListOrEmpty(surface, client, clip, u"No entries found");
    m_buttonGroup.Draw(m_buttonFont, surface->m_dc);
    return 1;
}

void CDlgCallingRules::OnLeftSoftKey() {
    EndModalOk();
}

void CDlgCallingRules::GetRowText(const CallOption* option, LPWSTR out, int chars) {
    if (out == nullptr || chars <= 0) {
        return;
    }
    out[0] = 0;
    if (option == nullptr) {
        return;
    }
    CVekString* string = CVekString::Instance();
    switch (option->kind) {
        case CO_RingerOffTime: {
            WCHAR start[kHourChars] = {};
            WCHAR end[kHourChars] = {};
            FormatHour(start, kHourChars, option->startHour);
            FormatHour(end, kHourChars, option->endHour);
            string->Copy(out, chars, u"Ringer off: ");
            string->Append(out, chars, start);
            string->Append(out, chars, u" - ");
            string->Append(out, chars, end);
            break;
        }
        case CO_VuzezOffBusy:
            string->Copy(out, chars, u"Ignore during busy appointments");
            break;
        case CO_AllowContactNever:
        case CO_AllowCategoryNever:
            string->Copy(out, chars, u"Never: ");
            AppendRecordText(out, chars, option);
            break;
        case CO_AllowContactAlways:
        case CO_AllowCategoryAlways:
            string->Copy(out, chars, u"Always: ");
            AppendRecordText(out, chars, option);
            break;
        default:
            break;
    }
}

void CDlgCallingRules::FillList(int selection) {
    BeginFill(nullptr, GetSchemeImageId(CSettingsShared::kImageSelectionBar));
    m_rules.Load();
    CVekKineticList& list = List();
    for (int i = 0; i < m_rules.GetCount(); ++i) {
        WCHAR text[kRowChars] = {};
        GetRowText(m_rules.GetAt(i), text, kRowChars);
        // The row carries its record's place in the list (a value holds no address).
        list.AddItem(text, kRowCommand, 0, static_cast<DWORD>(i));
    }
    list.SetSelection(selection < list.GetCount() ? selection : list.GetCount() - 1, TRUE);
}

void CDlgCallingRules::AddRule() {
    const int selection = List().m_selection;
    int row = selection;
    // No rule is picked for a list that cannot take it.
    m_rules.Load();
    if (m_rules.IsFull()) {
        FillList(selection);
        TellNotStored(TRUE, ERROR_SUCCESS, kCallOptionListPath);
        return;
    }
    CDlgSelectCallingRule picker;
    const BOOL picked = picker.DoModal(m_window, m_instance, FALSE) == kEndOk;
    // The pickers filled the shared list with their own rows: this screen's are back before anything
    // is told.
    FillList(selection);
    if (picked) {
        row = StoreRule(&picker.GetResult());
    }
    FillList(row);
    InvalidateRect(m_window, nullptr, FALSE);
}

int CDlgCallingRules::StoreRule(const CallOption* option) {
    // Another program may have changed the file since the rows were filled: add to what it holds now.
    m_rules.Load();
    const BOOL full = m_rules.IsFull();
    // A save that fails leaves its reason; a rule refused (already there) leaves none.
    SetLastError(ERROR_SUCCESS);
    if (!m_rules.Add(option)) {
        const DWORD error = GetLastError();
        if (full || error != ERROR_SUCCESS) {
            TellNotStored(full, error, kCallOptionListPath);
        }
    }
    return m_rules.GetCount() - 1;
}

void CDlgCallingRules::RemoveSelected() {
    CVekKineticList& list = List();
    const int index = list.m_selection;
    const VekListItem* item = list.GetCount() > 0 ? list.GetItem(index) : nullptr;
    const CallOption* shown = item != nullptr ? m_rules.GetAt(static_cast<int>(item->value)) : nullptr;
    if (shown == nullptr) {
        return;
    }
    CallOption removed = *shown;
    // Remove the same rule from the file as it is now, so that rules stored since stay.
    m_rules.Load();
    BOOL saved = TRUE;
    DWORD error = ERROR_SUCCESS;
    for (int i = 0; i < m_rules.GetCount(); ++i) {
        CallOption* rule = m_rules.GetAt(i);
        if (memcmp(rule, &removed, sizeof(removed)) == 0) {
            saved = m_rules.Remove(rule);
            error = GetLastError();
            break;
        }
    }
    // The rows as the file holds them: the row now at that place, or the one before it after the last
    // row went; the rule itself when it could not be removed.
    FillList(index);
    list.EnsureSelectionVisible(TRUE);
    InvalidateRect(m_window, nullptr, FALSE);
    if (!saved) {
        TellNotStored(FALSE, error, kCallOptionListPath);
    }
}
