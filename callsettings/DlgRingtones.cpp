/*
 * Lists the rules of the ring tone rule file, one row per rule, and adds, edits and removes them
 * through the add-and-edit screen. Each row holds only its rule's address, so the rows must be
 * emptied before m_rules is loaded again or cleared. Every change therefore empties the rows,
 * reloads the file, finds its rule again in the fresh list, makes the change there, and ends with
 * FillList building the rows anew. FillList also makes contact rules follow their contacts' own
 * ring tones. Before any change, the screen offers to switch the stored ring tone handling option
 * on.
 */
#include "callsettings/DlgRingtones.h"

#include <cstdio>

#include <cstdlib>
#include <new>

#include "callsettings/ButtonRow.h"
#include "callsettings/DlgAddRingtone.h"
#include "callsettings/SettingsShared.h"
#include "callwarden/GeneralOptions.h"
#include "common/data/VekPoom.h"
#include "common/data/VekRegistry.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgMessage.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDimValue = 0xA7A7A7;
constexpr int kTypeChars = 32;

const WCHAR kHandlingQuestion[] =
    u"Vuzez Ostrel is not currently set to handle ringtone playback.  Would you like to set Vuzez Ostrel "
    u"to handle ringtones right now?";
const WCHAR kHandlingNotStored[] =
    u"Ring tone handling was not switched on: the device's settings could not be written.";

// Captions and user messages of the three buttons, in the order of the Button enum;
// LayoutButtonRow gets each button's caption together with the message paired with it.
const LPCWSTR kCaptions[CDlgRingtones::kButtonCount] = {u"Add", u"Edit", u"Remove"};
const UINT kMessages[CDlgRingtones::kButtonCount] = {CDlgRingtones::kAddMessage, CDlgRingtones::kEditMessage,
                                                     CDlgRingtones::kRemoveMessage};

// Rows hold their rule's address: the list's own value is too narrow for a pointer.
void* NewRuleRowData(RingtoneRule* rule) {
    auto* data = static_cast<RingtoneRule**>(malloc(sizeof(RingtoneRule*)));
    if (data != nullptr) {
        *data = rule;
    }
    return data;
}

// Default first, then categories, then contacts.
int KindRank(DWORD kind) {
    switch (kind) {
        case RULE_DEFAULT:
            return 0;
        case RULE_CATEGORY:
            return 1;
        default:
            return 2;
    }
}

bool IsRealContact(DWORD oid) {
    return oid + 1u > 2u;
}

}  // namespace

// Every button joins the group before the group is handed to the base, so all three are laid out,
// drawn and given input through it.
CDlgRingtones::CDlgRingtones()
    : m_buttonFont(MakeFont(GetSystemMetrics(SM_CXSMICON) * 14 / 16, 700, TRUE, u"Tahoma", 0, 0, 0)),
      m_valueFont(MakeFont(GetSystemMetrics(SM_CXICON) * 3 / 7, 400, TRUE, u"Tahoma", 0, 0, 0)) {
    for (CVekButton& button : m_buttons) {
        m_buttonGroup.Add(&button);
    }
    SetButtons(&m_buttonGroup);
}

CDlgRingtones::~CDlgRingtones() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_buttonFont));
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_valueFont));
    // The rows point into the rules: they go first.
    List().RemoveAllItems();
    m_rules.Clear();
}

// Row data is a malloc'ed cell that holds the rule's address (see NewRuleRowData), and this reads
// that address back.
RingtoneRule* CDlgRingtones::GetRowRule(const VekListItem* item) {
    if (item == nullptr || item->data == nullptr) {
        return nullptr;
    }
    return *static_cast<RingtoneRule* const*>(item->data);
}

RingtoneRule* CDlgRingtones::GetSelectedRule() const {
    CVekKineticList& list = List();
    return GetRowRule(list.GetItem(list.m_selection));
}

// Lays things out only when the window fills the screen. The list then stops one icon height short
// of the content's bottom, which leaves that strip below it free.
LRESULT CDlgRingtones::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    if (!IsFullScreenClient(window)) {
        return 0;
    }
    LayoutButtons();
    const RECT& c = m_contentRect;
    List().SetRect(c.left, c.top, c.right - c.left, c.bottom - c.top - GetSystemMetrics(SM_CYICON));
    return 1;
}

void CDlgRingtones::LayoutButtons() {
    CVekButton* const buttons[] = {&m_buttons[0], &m_buttons[1], &m_buttons[2]};
    LayoutButtonRow(buttons, kCaptions, kMessages, m_contentRect, m_window);
}

LRESULT CDlgRingtones::OnUserMessage(HWND, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case kAddMessage:
            AddRule();
            break;
        case kEditMessage:
            EditSelected();
            break;
        case kRemoveMessage:
            RemoveSelected();
            break;
        default:
            break;
    }
    return kNotHandled;
}

LRESULT CDlgRingtones::OnInitDialog(HWND, WPARAM, LPARAM) {
    FillList();
    return 1;
}

// Only IDOK is consumed; every other command, the rows' kRowCommand included, is left unhandled,
// so picking a row does nothing here.
LRESULT CDlgRingtones::OnCommand(HWND, WPARAM wParam, LPARAM) {
    return LOWORD(wParam) == IDOK ? 1 : kNotHandled;
}

void CDlgRingtones::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, u"Ringtones");
}

void CDlgRingtones::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawSoftKeys(surface, client, clip, kSoftKeysBack);
}

int CDlgRingtones::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawListOrEmpty(surface, client, clip, u"No entries found");
    m_buttonGroup.Draw(m_buttonFont, surface->m_dc);
    return 1;
}

void CDlgRingtones::OnLeftSoftKey() {
    EndModalOk();
}

void CDlgRingtones::OnRightSoftKey() {}

// Reloads the file and makes one row per rule. When a contact rule's sound name differs from the
// ring tone the contact itself has, the rule takes the contact's sound, and if any rule changed
// the file is saved once at the end. A contact that cannot be found keeps its rule as the file has
// it.
void CDlgRingtones::FillList() {
    BeginFill(DrawRowCallback, GetSchemeImageId(CSettingsShared::kImageSelectionBar));
    CVekKineticList& list = List();
    m_rules.Load();
    BOOL changed = FALSE;
    for (int i = 0; i < m_rules.GetCount(); ++i) {
        RingtoneRule* rule = m_rules.GetAt(i);
        if (rule->kind == RULE_CONTACT) {
            CVekPoom* contacts = CVekPoom::GetInstance();
            IContact* contact = contacts != nullptr ? contacts->GetContact(rule->oid) : nullptr;
            if (contact != nullptr) {
                SNDFILEINFO own = {};
                if (contacts->GetRingtone(contact, &own) &&
                    m_string->Compare(own.szDisplayName, rule->sound.szDisplayName) != 0) {
                    rule->sound = own;
                    changed = TRUE;
                }
                contact->Release();
            }
        }
        void* data = NewRuleRowData(rule);
        if (data != nullptr && FAILED(list.AddOwnerDrawItem(data, kRowCommand, 0, 0))) {
            FreeListRowData(data);
        }
    }
    // The rows show the contacts' own ring tones, which ring whatever the file says.
    if (changed && !m_rules.Save(TRUE)) {
        std::fprintf(stderr, "the ring tone rules could not follow their contacts\n");
    }
    // Row heights are scaled from the first row's to half again as tall, to fit the name line and
    // the type-and-sound line. Sorting and selecting happen only when at least one row exists.
    const VekListItem* first = list.GetItem(0);
    if (first != nullptr) {
        list.SetItemHeights(first->height * 3 / 2, first->selectedHeight * 3 / 2);
        list.SortBy(CompareRows);
        list.SetSelection(0, TRUE);
    }
}

// A qsort-style comparator in which each argument points at a row pointer. Kinds are ordered first
// and names second; e.g. a category "Work" against a contact "Ann" gives 1 - 2 = -1, so the
// category comes first whatever its name.
int CDlgRingtones::CompareRows(const void* a, const void* b) {
    const RingtoneRule* first = GetRowRule(*static_cast<VekListItem* const*>(a));
    const RingtoneRule* second = GetRowRule(*static_cast<VekListItem* const*>(b));
    if (first == nullptr || second == nullptr) {
        return 0;
    }
    const int byKind = KindRank(first->kind) - KindRank(second->kind);
    return byKind != 0 ? byKind : CVekString::Instance()->Compare(first->name, second->name);
}

void CDlgRingtones::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                    void* context) {
    const RingtoneRule* rule = GetRowRule(item);
    if (context != nullptr && rule != nullptr) {
        static_cast<CDlgRingtones*>(context)->DrawRow(target, selected, rect, rule);
    }
}

// The name goes in the upper half, the ring type at the left of the lower half, and the sound name
// right-aligned after it. The type text is measured in the value font so that the sound's
// rectangle starts where the type ends, and a long sound name is cut short instead of overlapping
// the type.
void CDlgRingtones::DrawRow(CVekSurface* target, BOOL selected, RECT* rect, const RingtoneRule* rule) {
    const int inset = GetSystemMetrics(SM_CXSMICON) / 4;
    const int middle = rect->top + (rect->bottom - rect->top) / 2;
    RECT upper = {rect->left + inset, rect->top, rect->right - inset, middle};
    RECT lower = {upper.left, middle, upper.right, rect->bottom};
    DrawTextShadow(target->m_dc, rule->name, &upper, DT_VCENTER, m_titleFont, kWhite, kBlack, TRANSPARENT);

    const COLORREF colour = selected ? kWhite : kDimValue;
    WCHAR type[kTypeChars] = {};
    GetRingTypeText(static_cast<int>(rule->ringType), type, kTypeChars);
    DrawTextEllipsis(target->m_dc, type, &lower, DT_VCENTER, m_valueFont, colour, TRANSPARENT);
    SIZE extent = {};
    HGDIOBJ previous = SelectObject(target->m_dc, m_valueFont);
    GetTextExtentExPointW(target->m_dc, type, m_string->GetLength(type), 0, nullptr, nullptr, &extent);
    SelectObject(target->m_dc, previous);
    RECT sound = lower;
    sound.left += extent.cx;
    DrawTextEllipsis(target->m_dc, rule->sound.szDisplayName, &sound, DT_RIGHT | DT_VCENTER, m_valueFont,
                     colour, TRANSPARENT);
}

// Runs before every change, and the change goes ahead whatever the answer is. Only the stored
// option is written here, and a failed write is reported with its own message.
void CDlgRingtones::EnsureRingtoneHandling() {
    // A missing value is read as the server reads it (every feature on): the server then handles ring
    // tones already, and a "Yes" would have switched its other features off.
    const DWORD options = ReadGeneralOptions();
    if (options & OPT_RINGTONE_HANDLING) {
        return;
    }
    MessageBeep(MB_ICONHAND);
    CDlgMessage question;
    CSettingsShared& shared = CSettingsShared::Get();
    question.Init(&shared.m_backBuffer, &shared.m_chrome, TRUE, TRUE);
    // Only a Yes stores anything: the handling bit is added to the other options as they were
    // read.
    if (question.Show(kHandlingQuestion, m_window, m_instance, TRUE) == kEndYes &&
        FAILED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", options | OPT_RINGTONE_HANDLING))) {
        MessageBeep(MB_ICONHAND);
        ShowMessage(kHandlingNotStored);
    }
}

void CDlgRingtones::AddRule() {
    EnsureRingtoneHandling();
    // No rule is made for a list that cannot take it; the rows point into the rules the reload replaces.
    List().RemoveAllItems();
    m_rules.Load();
    // A full list is refused before the editor opens. The rows are filled again first, because
    // they were just emptied.
    if (m_rules.IsFull()) {
        FillList();
        TellNotStored(TRUE, ERROR_SUCCESS, kRingtoneRuleListPath);
        return;
    }
    CDlgAddRingtone editor;
    // The rows stay empty while the editor is open, and StoreNewRule reloads the file after the
    // editor closes, so a rule another program added meanwhile is kept.
    if (editor.DoModal(m_window, m_instance, FALSE) == kEndOk) {
        (void)StoreNewRule(editor.GetRule());  // a rule not stored is told there
    }
    FillList();
}

// The selected rule is copied first, because the pointer points into m_rules and every store
// reloads that list. The copy is what the editor starts from and also what finds the rule again in
// the reloaded file.
void CDlgRingtones::EditSelected() {
    EnsureRingtoneHandling();
    const RingtoneRule* selected = GetSelectedRule();
    if (selected == nullptr) {
        return;
    }
    const RingtoneRule original = *selected;
    CDlgAddRingtone editor;
    editor.SetRule(&original);
    if (editor.DoModal(m_window, m_instance, FALSE) == kEndOk) {
        (void)StoreEditedRule(original, editor.GetRule());  // told there
    }
    FillList();
}

// Works on a copy for the same reason as EditSelected, and fills and repaints the rows again
// whether or not the removal succeeded.
void CDlgRingtones::RemoveSelected() {
    EnsureRingtoneHandling();
    const RingtoneRule* selected = GetSelectedRule();
    if (selected == nullptr) {
        return;
    }
    const RingtoneRule rule = *selected;
    (void)RemoveRule(rule);  // told there
    FillList();
    InvalidateRect(m_window, nullptr, FALSE);
}

// Two rules are the same when their kinds match and, for a contact, their oids match, or, for a
// category, their names match. Any default rule matches another default, so the first default in
// the file is returned.
RingtoneRule* CDlgRingtones::FindSameRule(const RingtoneRule& rule) const {
    for (int i = 0; i < m_rules.GetCount(); ++i) {
        RingtoneRule* candidate = m_rules.GetAt(i);
        if (candidate->kind != rule.kind) {
            continue;
        }
        if (rule.kind == RULE_DEFAULT || (rule.kind == RULE_CONTACT && candidate->oid == rule.oid) ||
            (rule.kind == RULE_CATEGORY && m_string->Compare(candidate->name, rule.name) == 0)) {
            return candidate;
        }
    }
    return nullptr;
}

// Fullness is checked before Add, because a refused Add is only reported when the list was full or
// an error was left behind; e.g. adding a category that is already present leaves ERROR_SUCCESS on
// a list that is not full, and nothing is shown.
BOOL CDlgRingtones::StoreNewRule(RingtoneRule rule) {
    // The rows point into the list that the reload replaces.
    List().RemoveAllItems();
    m_rules.Load();
    auto* copy = new (std::nothrow) RingtoneRule(rule);
    if (copy == nullptr) {
        return FALSE;
    }
    const BOOL full = m_rules.IsFull();
    // A save that fails leaves its reason; a rule refused (already there) leaves none.
    SetLastError(ERROR_SUCCESS);
    // The list keeps the copy only when it answers 1: refused, or appended but not saved, it is ours.
    if (!m_rules.Add(copy, TRUE)) {
        const DWORD error = GetLastError();
        delete copy;
        if (full || error != ERROR_SUCCESS) {
            TellNotStored(full, error, kRingtoneRuleListPath);
        }
        return FALSE;
    }
    return TRUE;
}

// The rule is found again by its original identity, so an edit that changed its name or contact
// still replaces the right rule. After the file is saved, the contact's own ring tone is set to
// the rule's sound; if that fails, the old rule is written back and the failure is reported.
BOOL CDlgRingtones::StoreEditedRule(RingtoneRule original, RingtoneRule edited) {
    List().RemoveAllItems();
    m_rules.Load();
    RingtoneRule* target = FindSameRule(original);
    if (target == nullptr) {
        // Removed elsewhere while it was being edited: the edit brings it back.
        return StoreNewRule(edited);
    }
    *target = edited;
    const BOOL saved = m_rules.Save(TRUE);
    if (!saved) {
        TellNotStored(FALSE, GetLastError(), kRingtoneRuleListPath);
    }
    if (saved && !CRingtoneRuleList::SetContactRingtone(target, &target->sound)) {
        // The contact rings with its own ring tone, so the rule goes back to the one it had.
        const DWORD error = GetLastError();
        *target = original;
        if (!m_rules.Save(TRUE)) {
            std::fprintf(stderr, "an edited ring tone rule its contact refused stays in the list file\n");
        }
        TellNotStored(FALSE, error, kRingtoneRuleListPath);
        return FALSE;
    }
    return saved;
}

// A rule that is no longer in the file was removed elsewhere, so FALSE is returned and nothing is
// reported.
BOOL CDlgRingtones::RemoveRule(RingtoneRule rule) {
    List().RemoveAllItems();
    m_rules.Load();
    RingtoneRule* target = FindSameRule(rule);
    if (target == nullptr) {
        return FALSE;
    }
    if (!m_rules.Remove(target)) {
        TellNotStored(FALSE, GetLastError(), kRingtoneRuleListPath);
        return FALSE;
    }
    return TRUE;
}
