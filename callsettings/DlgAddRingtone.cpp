/*
 * Runs the Add or Edit Ringtone screen, which builds one RingtoneRule from three owner-drawn rows:
 * rule, ring type and ringtone. Selecting a row makes ShowChoices fill a popup menu, and picking
 * from it makes ApplyChoice write the value into m_rule; category and contact rules go through
 * their own picker screens. OnInitDialog loads the ringtone list, which this object then owns and
 * frees with LocalFree. Play and Stop preview the chosen sound through m_ringer, which is stopped
 * before menus, choices, confirm and cancel. SetRule, called before the screen runs, switches it
 * to edit mode, where the rule row cannot change.
 */
#include "callsettings/DlgAddRingtone.h"

#include <cstring>

#include "callsettings/DlgSelectCategory.h"
#include "callsettings/SettingsShared.h"
#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgSelectContact.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDimValue = 0xA7A7A7;
constexpr int kLabelChars = 32;
constexpr int kNameChars = 256;
constexpr int kSoundFieldChars = 260;

// Indexed by ring type; GetRingTypeText accepts every index of this table, including the last
// prompt entry.
const WCHAR* const kRingTypeTexts[] = {
    u"Ring", u"Increasing ring",     u"Ring once", u"Vibrate", u"Vibrate and ring", u"Vibrate then ring",
    u"None", u"Select ring type...",
};

const WCHAR* const kRowLabels[CDlgAddRingtone::kRowCount] = {u"Rule:", u"Ring type:", u"Ringtone:"};

// Only file sounds and the none sound are offered, and only when they have both a display name and
// a path.
bool IsOffered(const SNDFILEINFO& sound) {
    return (sound.sstType == SND_SOUNDTYPE_FILE || sound.sstType == SND_SOUNDTYPE_NONE) &&
           sound.szDisplayName[0] != 0 && sound.szPathName[0] != 0;
}

}  // namespace

void GetRingTypeText(int ringType, LPWSTR out, int chars) {
    const int count = static_cast<int>(sizeof(kRingTypeTexts) / sizeof(kRingTypeTexts[0]));
    if (out != nullptr && ringType >= 0 && ringType < count) {
        CVekString::Instance()->Copy(out, chars, kRingTypeTexts[ringType]);
    }
}

// The value font is 3/7 of the icon width; Play is added before Stop, which is their hit order.
CDlgAddRingtone::CDlgAddRingtone()
    : m_buttonFont(MakeFont(GetSystemMetrics(SM_CXSMICON), 400, TRUE, u"Tahoma", 0, 0, 0)),
      m_valueFont(MakeFont(GetSystemMetrics(SM_CXICON) * 3 / 7, 400, TRUE, u"Tahoma", 0, 0, 0)),
      m_sounds(nullptr),
      m_soundCount(0),
      m_rule{},
      m_editing(FALSE) {
    m_rule.kind = kRuleNotChosen;
    m_rule.ringType = kRingTypeNotChosen;
    m_buttonGroup.Add(&m_playButton);
    m_buttonGroup.Add(&m_stopButton);
    SetButtons(&m_buttonGroup);
}

CDlgAddRingtone::~CDlgAddRingtone() {
    // A quit or a closed window ends the screen without Ok or Cancel: the preview must not ring on with
    // the profile's sounds switched to Normal.
    m_ringer.StopRing();
    SetSoundList(nullptr, 0);
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_buttonFont));
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_valueFont));
}

// A null rule leaves the screen in add mode. The copied name and sound texts are ended at their
// last character, so later copies and compares stop inside the buffers.
void CDlgAddRingtone::SetRule(const RingtoneRule* rule) {
    if (rule == nullptr) {
        return;
    }
    m_rule = *rule;
    m_rule.name[255] = 0;
    m_rule.sound.szPathName[kSoundFieldChars - 1] = 0;
    m_rule.sound.szDisplayName[kSoundFieldChars - 1] = 0;
    m_editing = TRUE;
}

// Takes ownership of sounds. The old list is freed unless it is the same pointer, and a null list
// or a count below 1 leaves m_soundCount at 0.
void CDlgAddRingtone::SetSoundList(SNDFILEINFO* sounds, int count) {
    if (m_sounds != nullptr && m_sounds != sounds) {
        LocalFree(m_sounds);
    }
    m_sounds = sounds;
    m_soundCount = sounds != nullptr && count > 0 ? count : 0;
}

LRESULT CDlgAddRingtone::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    return PlaceListAndButtons(window);
}

// Answers 0 only when the window is not full screen. Without rows it answers 1 but places nothing.
int CDlgAddRingtone::PlaceListAndButtons(HWND window) {
    if (!IsFullScreenClient(window)) {
        return 0;
    }
    const VekListItem* first = List().GetItem(0);
    if (first != nullptr) {
        const int h = first->height;
        const RECT& c = m_contentRect;
        List().SetRect(c.left, c.top, c.right - c.left, 3 * h);
        LayoutButtons(c.top + 3 * h + 1);
    }
    return 1;
}

// Stop is two icon widths wide at the right edge, and Play is the same width, s/8 to its left.
// With right 240, x = 32 and s = 16, Play spans 110 to 174 and Stop 176 to 240, both x tall.
void CDlgAddRingtone::LayoutButtons(int y) {
    const RECT& c = m_contentRect;
    const int x = GetSystemMetrics(SM_CXICON);
    const int s = GetSystemMetrics(SM_CXSMICON);
    const RECT play = {c.right - 2 * x - s / 8 - 2 * x, y, c.right - 2 * x - s / 8, y + x};
    const RECT stop = {c.right - 2 * x, y, c.right, y + x};
    WCHAR stopCaption[16] = {};
    m_string->Format(stopCaption, 16, u"%s %s", u"\x1F", u"Stop");
    CButtonGroup::Place(&m_playButton, play, u"> Play", m_window, kPlayMessage);
    CButtonGroup::Place(&m_stopButton, stop, stopCaption, m_window, kStopMessage);
}

LRESULT CDlgAddRingtone::OnUserMessage(HWND, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case kPlayMessage:
            PlayPreview();
            return 1;
        case kStopMessage:
            m_ringer.StopRing();
            return 1;
        default:
            return kNotHandled;
    }
}

LRESULT CDlgAddRingtone::OnInitDialog(HWND, WPARAM, LPARAM) {
    // A failed sound list query leaves the count at 0, so the ringtone row then opens no menu.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SNDFILEINFO* sounds = nullptr;
    int count = 0;
    if (FAILED(SndGetSoundFileList(SND_EVENT_RINGTONELINE1, SND_LOCATION_ALL, &sounds, &count))) {
        count = 0;
    }
    SetSoundList(sounds, count);
    FillList();
    SetCursor(previous);
    return 1;
}

// kRowCommand comes from a list row and opens its choices; kChoiceCommand comes from the popup
// menu and applies the picked item.
LRESULT CDlgAddRingtone::OnCommand(HWND, WPARAM wParam, LPARAM) {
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

void CDlgAddRingtone::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, m_editing ? u"Edit Ringtone" : u"Add Ringtone");
}

void CDlgAddRingtone::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawSoftKeys(surface, client, clip, kSoftKeysOkCancelNoMenu);
}

int CDlgAddRingtone::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawListOrEmpty(surface, client, clip, u"No entries found");
    m_buttonGroup.Draw(m_buttonFont, surface->m_dc);
    return 1;
}

void CDlgAddRingtone::OnLeftSoftKey() {
    Confirm();
}

void CDlgAddRingtone::OnRightSoftKey() {
    m_ringer.StopRing();
    EndModalCancel();
}

// asChoice gives the menu text. Otherwise it gives the row value, where category and contact rules
// get m_rule.name appended, as in Category: Family; default and unchosen rules take no name.
void CDlgAddRingtone::GetRuleText(DWORD kind, LPWSTR out, int chars, BOOL asChoice) const {
    if (out == nullptr || chars <= 0) {
        return;
    }
    switch (kind) {
        case RULE_CATEGORY:
            m_string->Copy(out, chars, asChoice ? u"Categories..." : u"Category: ");
            break;
        case RULE_CONTACT:
            m_string->Copy(out, chars, asChoice ? u"Contacts..." : u"Contact: ");
            break;
        case RULE_DEFAULT:
            m_string->Copy(out, chars, u"Default ring");
            return;
        default:
            m_string->Copy(out, chars, u"Select rule...");
            return;
    }
    if (!asChoice) {
        m_string->Append(out, chars, m_rule.name);
    }
}

void CDlgAddRingtone::GetRowLabel(int row, LPWSTR out, int chars) {
    if (out != nullptr && row >= 0 && row < kRowCount) {
        CVekString::Instance()->Copy(out, chars, kRowLabels[row]);
    }
}

void CDlgAddRingtone::GetRowValue(int row, LPWSTR out, int chars) const {
    if (out == nullptr || chars <= 0) {
        return;
    }
    // Cleared first, so an out-of-range ring type shows as an empty value.
    out[0] = 0;
    switch (row) {
        case kRowRule:
            GetRuleText(m_rule.kind, out, chars, FALSE);
            break;
        case kRowRingType:
            GetRingTypeText(static_cast<int>(m_rule.ringType), out, chars);
            break;
        case kRowRingtone:
            m_string->Copy(
                out, chars,
                m_rule.sound.szDisplayName[0] != 0 ? m_rule.sound.szDisplayName : u"Select ringtone...");
            break;
        default:
            break;
    }
}

void CDlgAddRingtone::FillList() {
    BeginFill(DrawRowCallback, GetSchemeImageId(CSettingsShared::kImageSelectionBar));
    CVekKineticList& list = List();
    for (int row = 0; row < kRowCount; ++row) {
        // Row data is freed here only when the list refuses it.
        void* data = NewRowData(row);
        if (data != nullptr && FAILED(list.AddOwnerDrawItem(data, kRowCommand, 0, 0))) {
            FreeListRowData(data);
        }
    }
    list.SetSelection(0, TRUE);
    // The rows' height places the buttons; a size message may have come before there were rows.
    if (m_window != nullptr) {
        PlaceListAndButtons(m_window);
    }
}

void CDlgAddRingtone::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                      void* context) {
    // context is cast back to the dialog; a missing context, item or row data draws nothing.
    if (context != nullptr && item != nullptr && item->data != nullptr) {
        static_cast<CDlgAddRingtone*>(context)->DrawRow(target, selected, rect, GetRowNumber(item));
    }
}

void CDlgAddRingtone::DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int row) {
    const int f = ValueArrowSize();
    // The rule row has no arrow in edit mode, matching ShowChoices, which opens nothing for that
    // row then.
    if (!(row == kRowRule && m_editing)) {
        DrawValueArrow(target, *rect, selected);
    }
    RECT area = *rect;
    area.left += GetSystemMetrics(SM_CXSMICON) / 4;
    // Label and value share one area that stops one arrow width short of the right edge. The value
    // is right-aligned, white when selected and dim grey otherwise, with an ellipsis if too long.
    area.right = rect->right - f;
    WCHAR text[kTextChars] = {};
    GetRowLabel(row, text, kTextChars);
    DrawTextShadow(target->m_dc, text, &area, DT_VCENTER, m_titleFont, kWhite, kBlack, TRANSPARENT);
    GetRowValue(row, text, kTextChars);
    DrawTextEllipsis(target->m_dc, text, &area, DT_RIGHT | DT_VCENTER, m_valueFont,
                     selected ? kWhite : kDimValue, TRANSPARENT);
}

void CDlgAddRingtone::ShowChoices() {
    CVekMenu& menu = Menu();
    menu.RemoveAllItems();
    m_ringer.StopRing();
    const int row = GetRowNumber(List().GetItem(List().m_selection));
    if (row < 0 || row >= kRowCount) {
        return;
    }
    WCHAR text[kTextChars] = {};
    switch (row) {
        case kRowRule:
            // A default rule or an edited rule cannot change its kind, so no menu opens.
            if (m_rule.kind == RULE_DEFAULT || m_editing) {
                return;
            }
            GetRowLabel(row, text, kTextChars);
            menu.AddHeader(text);
            // Only category and contact are offered; the default rule is never a choice here.
            for (DWORD kind : {DWORD(RULE_CATEGORY), DWORD(RULE_CONTACT)}) {
                GetRuleText(kind, text, kTextChars, TRUE);
                menu.AddItem(text, kChoiceCommand, m_rule.kind == kind ? VLIF_CURRENT : 0, kind);
            }
            break;
        case kRowRingType:
            GetRowLabel(row, text, kTextChars);
            menu.AddHeader(text);
            // Ring types run from RING_RING to RING_NONE, and each item's value is its type.
            for (int type = RING_RING; type <= RING_NONE; ++type) {
                GetRingTypeText(type, text, kTextChars);
                menu.AddItem(text, kChoiceCommand, m_rule.ringType == DWORD(type) ? VLIF_CURRENT : 0,
                             static_cast<DWORD>(type));
            }
            break;
        default:
            if (m_sounds == nullptr || m_soundCount == 0) {
                return;
            }
            GetRowLabel(row, text, kTextChars);
            menu.AddHeader(text);
            for (int i = 0; i < m_soundCount; ++i) {
                SNDFILEINFO& sound = m_sounds[i];
                // Each sound's texts are ended at their last character before being tested or
                // shown.
                sound.szPathName[kSoundFieldChars - 1] = 0;
                sound.szDisplayName[kSoundFieldChars - 1] = 0;
                if (!IsOffered(sound)) {
                    continue;
                }
                const BOOL current = m_string->Compare(sound.szPathName, m_rule.sound.szPathName) == 0;
                // The item value is the index into m_sounds, so skipped sounds leave gaps but
                // ApplyChoice still finds the right record. The current mark goes to the sound
                // with the rule's path.
                menu.AddItem(sound.szDisplayName, kChoiceCommand, current ? VLIF_CURRENT : 0, DWORD(i));
            }
            break;
    }
    menu.SetSelection(0, TRUE);
    PopupChoices(VLS_ARROWS | VLS_WRAP | VLS_SELECTION);
}

void CDlgAddRingtone::ApplyChoice() {
    m_ringer.StopRing();
    // The meaning of the menu item's value depends on the list row still selected.
    const int row = GetRowNumber(List().GetItem(List().m_selection));
    CVekMenu& menu = Menu();
    const VekListItem* choice = menu.GetItem(menu.m_selection);
    if (row < 0 || row >= kRowCount || choice == nullptr) {
        return;
    }
    const DWORD value = choice->value;
    switch (row) {
        case kRowRingType:
            m_rule.ringType = value;
            break;
        case kRowRingtone:
            // The index is checked against the list before the whole sound record is copied into
            // the rule.
            if (m_sounds != nullptr && value < static_cast<DWORD>(m_soundCount)) {
                m_rule.sound = m_sounds[value];
            }
            break;
        default:
            // The picker screens change the rule only when they end with Ok; the rows are filled
            // again either way.
            if (value == RULE_DEFAULT || m_editing) {
                break;
            }
            if (value == RULE_CATEGORY) {
                ChooseCategory();
            } else if (value == RULE_CONTACT) {
                ChooseContact();
            }
            FillList();
            break;
    }
    // The whole window is repainted, not only the content.
    InvalidateRect(m_window, nullptr, FALSE);
}

void CDlgAddRingtone::ChooseCategory() {
    CDlgSelectCategory picker;
    CSettingsShared& shared = CSettingsShared::Get();
    picker.Init(&shared.m_backBuffer, &shared.m_chrome, TRUE, TRUE);
    if (picker.DoModal(m_window, m_instance, FALSE) != kEndOk) {
        return;
    }
    m_rule.kind = RULE_CATEGORY;
    // A category rule carries only its name, so the contact id is reset; IsComplete checks the
    // name for it.
    m_rule.oid = 0;
    m_string->Copy(m_rule.name, kNameChars, picker.GetCategory());
}

void CDlgAddRingtone::ChooseContact() {
    CDlgSelectContact picker(m_window, nullptr);
    CSettingsShared& shared = CSettingsShared::Get();
    picker.Init(&shared.m_backBuffer, &shared.m_chrome, TRUE, TRUE);
    if (picker.CVekDlg::DoModal(m_window, m_instance, FALSE) != kEndOk) {
        return;
    }
    const DWORD oid = picker.GetResult();
    CVekPoom* contacts = CVekPoom::GetInstance();
    IContact* contact = contacts != nullptr ? contacts->GetContact(oid) : nullptr;
    if (contact == nullptr) {
        return;
    }
    WCHAR name[kNameChars] = {};
    // The rule takes the contact only when its display name is read; the contact is released on
    // both paths.
    if (contacts->GetDisplayName(name, contact, 1, kNameChars)) {
        m_rule.kind = RULE_CONTACT;
        m_rule.oid = oid;
        m_string->Copy(m_rule.name, kNameChars, name);
    }
    contact->Release();
}

void CDlgAddRingtone::PlayPreview() {
    m_ringer.StopRing();
    if (m_rule.sound.szPathName[0] == 0) {
        MessageBeep(MB_ICONHAND);
        return;
    }
    // A ring type not yet chosen is previewed as a plain ring.
    const int ringType =
        m_rule.ringType == kRingTypeNotChosen ? RING_RING : static_cast<int>(m_rule.ringType);
    m_ringer.PlayPreview(&m_profile, m_rule.sound.szPathName, ringType, TRUE);
}

// Ring type and rule kind must both be chosen; a contact rule also needs a nonzero id and a
// category rule a name. No sound is required here.
BOOL CDlgAddRingtone::IsComplete() const {
    if (m_rule.ringType == kRingTypeNotChosen || m_rule.kind == kRuleNotChosen) {
        return FALSE;
    }
    if (m_rule.kind == RULE_CONTACT) {
        return m_rule.oid != 0;
    }
    if (m_rule.kind == RULE_CATEGORY) {
        return m_rule.name[0] != 0;
    }
    return TRUE;
}

BOOL CDlgAddRingtone::Confirm() {
    m_ringer.StopRing();
    // An incomplete rule beeps and the screen stays open.
    if (!IsComplete()) {
        MessageBeep(MB_ICONHAND);
        return FALSE;
    }
    // A rule without a sound is saved with None and *none* in its texts.
    if (m_rule.sound.szDisplayName[0] == 0 || m_rule.sound.szPathName[0] == 0) {
        m_string->Copy(m_rule.sound.szDisplayName, kSoundFieldChars, u"None");
        m_string->Copy(m_rule.sound.szPathName, kSoundFieldChars, u"*none*");
    }
    EndModalOk();
    return TRUE;
}
