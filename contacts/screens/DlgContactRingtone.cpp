/*
 * Lets the user pick a contact's ring tone. OnInitDialog reads the platform's sound list, the rule
 * file and the contact's current tone before the base dialog initialises. Populate puts "- No
 * Ringtone -" on row 0, then one row per listed tone, and each row's value is an index into
 * m_tones, not a row number. Taps preview through the shared CRingtonePlayer. m_openedRow and
 * m_listTouched, set by Populate and updated by commands, keys and timers, decide whether Ok calls
 * SaveChoice. SaveChoice writes either a contact rule or the contact's own property.
 */
#include "contacts/screens/DlgContactRingtone.h"

#include <platform/WinBase.h>

#include <new>

#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/VekColorScheme.h"
#include "contacts/screens/RingtonePlayer.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kTitleColour = RGB(51, 51, 51);
const UINT kStripImage = 176;
const UINT kSelectionImage = 178;
const UINT kErrorBeep = 16;
const UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Only file or none entries are listed, and only when they have a display name and a path, and the
// path is not the "*none*" marker.
BOOL IsListed(const SNDFILEINFO& tone) {
    return (tone.sstType == SND_SOUNDTYPE_FILE || tone.sstType == SND_SOUNDTYPE_NONE) &&
           tone.szDisplayName[0] != 0 && tone.szPathName[0] != 0 &&
           CVekString::Instance()->Compare(tone.szPathName, u"*none*") != 0;
}
}  // namespace

// m_oid stays 0 until OnInitDialog finds the contact, and while it is 0, SaveChoice returns
// without storing anything.
CDlgContactRingtone::CDlgContactRingtone(DWORD oid)
    : m_current{},
      m_tones(nullptr),
      m_toneCount(0),
      m_hasRuleFile(FALSE),
      m_lastPreviewed(-1),
      m_playing(FALSE),
      m_oid(0),
      m_openedRow(-1),
      m_listTouched(FALSE) {
    SetContact(oid);
}

// m_tones came from SndGetSoundFileList and is released with LocalFree. The player singleton is
// destroyed along with the dialog.
CDlgContactRingtone::~CDlgContactRingtone() {
    if (m_tones != nullptr) {
        LocalFree(m_tones);
    }
    CRingtonePlayer::Destroy();
    m_rules.Clear();
}

LRESULT CDlgContactRingtone::OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) {
    // The wait cursor shows for the whole load, and the previous cursor is restored before
    // returning.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // When the list can't be read, it stays empty and only "- No Ringtone -" is offered.
    if (FAILED(SndGetSoundFileList(SND_EVENT_RINGTONELINE1, SND_LOCATION_ALL, &m_tones, &m_toneCount))) {
        m_tones = nullptr;
        m_toneCount = 0;
    }
    CRingtonePlayer::GetInstance();
    m_hasRuleFile = GetFileAttributesW(kRingtoneRuleListPath) != INVALID_FILE_ATTRIBUTES;
    if (m_hasRuleFile) {
        m_rules.Load();
    }
    CVekPoom* poom = CVekPoom::GetInstance();
    // For an identifier that is not a real contact, or a contact that can't be read, m_oid stays 0
    // and m_current stays empty.
    IContact* contact =
        poom != nullptr && IsRealContactOid(m_contactOid) ? poom->GetContact(m_contactOid) : nullptr;
    if (contact != nullptr) {
        m_oid = m_contactOid;
        // A tone that can't be read, or the "*none*" marker, is cleared, so DrawHeaderExtra shows
        // "- No Ringtone -".
        if (!poom->GetRingtone(contact, &m_current) ||
            CVekString::Instance()->Compare(m_current.szPathName, u"*none*") == 0) {
            m_current = SNDFILEINFO{};
        }
        contact->Release();
    }
    // Both names are forced to end inside their buffers, even when the platform filled them to the
    // last character.
    m_current.szPathName[259] = 0;
    m_current.szDisplayName[259] = 0;
    CDlgContactBase::OnInitDialog(window, wParam, lParam);
    SetCursor(previous);
    return 1;
}

// The selection starts on row 0, and a tone whose path matches the current one moves it to that
// tone's row; if several match, the last wins. For example, with three tones where tone 1 is
// unlisted and tone 2 is current, the rows are none, tone 0, tone 2; row 2 is selected and its
// value is 2.
void CDlgContactRingtone::Populate() {
    CVekKineticList& list = GetList();
    list.Initialize(m_window, m_window, m_instance, 0, FALSE);
    list.SetTextColors(kWhite, kWhite, GetSchemeColor());
    list.SetCheckImage(GetSchemeImageId(kStripImage));
    list.SetSelectionImage(GetSchemeImageId(kSelectionImage));
    list.LoadImages(m_window, m_instance);
    list.RemoveAllItems();
    list.AddItem(kNoRingtone, kNoToneCommand, 0, 0);
    int selected = 0;
    for (int i = 0; i < m_toneCount; ++i) {
        const SNDFILEINFO& tone = m_tones[i];
        if (!IsListed(tone)) {
            continue;
        }
        list.AddItem(tone.szDisplayName, kToneCommand, 0, static_cast<DWORD>(i));
        if (CVekString::Instance()->Compare(tone.szPathName, m_current.szPathName) == 0) {
            selected = list.GetCount() - 1;
        }
    }
    // The row shown at opening is recorded, and nothing counts as touched until a command or a
    // moved selection.
    list.SetSelection(selected, TRUE);
    m_openedRow = selected;
    m_listTouched = FALSE;
}

// Returns null for "- No Ringtone -", when nothing is selected, and when a row's value lies
// outside m_tones.
const SNDFILEINFO* CDlgContactRingtone::SelectedTone() const {
    CVekKineticList& list = GetList();
    const VekListItem* item = list.GetItem(list.m_selection);
    if (item == nullptr || item->command != kToneCommand || item->value >= static_cast<DWORD>(m_toneCount)) {
        return nullptr;
    }
    return &m_tones[item->value];
}

void CDlgContactRingtone::StopPreview() {
    m_playing = FALSE;
    CRingtonePlayer* player = CRingtonePlayer::GetInstance();
    if (player != nullptr) {
        player->Stop();
    }
}

// Tapping the row that is playing stops it. Any other tap stops the current sound first and then
// plays the selected tone.
void CDlgContactRingtone::TogglePreview() {
    const int row = GetList().m_selection;
    if (row == m_lastPreviewed && m_playing) {
        StopPreview();
        return;
    }
    StopPreview();
    m_lastPreviewed = row;
    const SNDFILEINFO* tone = SelectedTone();
    if (tone == nullptr) {
        return;
    }
    // A tone with no path gives an error beep and leaves m_playing FALSE.
    if (tone->szPathName[0] == 0) {
        MessageBeep(kErrorBeep);
        return;
    }
    m_playing = TRUE;
    CRingtonePlayer* player = CRingtonePlayer::GetInstance();
    if (player != nullptr) {
        player->Load(tone->szPathName);
        player->Play();
    }
}

// Activating either kind of row marks the list touched, so Ok stores that row even if it is the
// row shown at opening.
LRESULT CDlgContactRingtone::OnCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kToneCommand:
            m_listTouched = TRUE;
            TogglePreview();
            return 1;
        case kNoToneCommand:
            m_listTouched = TRUE;
            StopPreview();
            return 1;
        default:
            return CDlgContactBase::OnCommand(window, wParam, lParam);
    }
}

// The base class handles the key first, and only then is the new selection compared with the row
// shown at opening.
LRESULT CDlgContactRingtone::OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CDlgContactBase::OnKeyDown(window, wParam, lParam);
    NoteSelectionMoved();
    return result;
}

LRESULT CDlgContactRingtone::OnTimer(HWND window, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CDlgContactBase::OnTimer(window, wParam, lParam);
    NoteSelectionMoved();
    return result;
}

void CDlgContactRingtone::NoteSelectionMoved() {
    if (OwnsList() && GetList().m_selection != m_openedRow) {
        m_listTouched = TRUE;
    }
}

// Returns the first contact-kind rule whose identifier matches, skipping null entries; it returns
// null when no rule matches.
RingtoneRule* CDlgContactRingtone::FindContactRule(DWORD oid) const {
    for (int i = 0; i < m_rules.GetCount(); ++i) {
        RingtoneRule* rule = m_rules.GetAt(i);
        if (rule != nullptr && rule->kind == RULE_CONTACT && rule->oid == oid) {
            return rule;
        }
    }
    return nullptr;
}

// With the rule file present, the contact's old rule is replaced by one for the chosen tone.
// Choosing no tone leaves no rule and clears the contact's own tone. Without the file, only the
// contact's own ring-tone property is set or cleared.
void CDlgContactRingtone::SaveChoice() {
    CVekPoom* poom = CVekPoom::GetInstance();
    IContact* contact = poom != nullptr && m_oid != 0 ? poom->GetContact(m_oid) : nullptr;
    if (contact == nullptr) {
        return;
    }
    const CEOID oid = m_oid;
    const SNDFILEINFO* tone = SelectedTone();
    // Ringrules and Callwarden may have written the file while this screen was open.
    m_hasRuleFile = GetFileAttributesW(kRingtoneRuleListPath) != INVALID_FILE_ATTRIBUTES;
    if (m_hasRuleFile) {
        m_rules.Load();
        if (RingtoneRule* old = FindContactRule(oid)) {
            (void)m_rules.Remove(old);  // FIXME: a failed save is not told
        }
        if (tone != nullptr) {
            auto* rule = new (std::nothrow) RingtoneRule{};
            if (rule != nullptr) {
                rule->kind = RULE_CONTACT;
                rule->ringType = RING_VIBRATE_AND_RING;
                rule->oid = oid;
                poom->GetDisplayName(rule->name, contact, 1,
                                     static_cast<int>(sizeof rule->name / sizeof(WCHAR)));
                rule->sound = *tone;
                // The new rule is deleted here only when Add reports failure.
                if (!m_rules.Add(rule, TRUE)) {
                    delete rule;
                }
            }
        } else {
            // Without a rule the call server falls back to the contact's own tone, which "- No Ringtone -"
            // must not leave in place.
            (void)poom->ClearRingtone(contact);  // FIXME: as above
        }
    } else if (tone != nullptr) {
        (void)poom->SetRingtone(contact, tone);  // FIXME: as above
    } else {
        (void)poom->ClearRingtone(contact);  // FIXME: as above
    }
    contact->Release();
}

// The preview is stopped before any save, so no sound keeps playing after the screen closes.
void CDlgContactRingtone::OnLeftSoftKey() {
    StopPreview();
    // The row shown at opening may stand for a tone the list does not hold: left as it was, it changes
    // nothing; chosen, even "- No Ringtone -" over an unlisted tone, it is stored.
    const int selected = GetList().m_selection;
    if (selected >= 0 && (m_listTouched || selected != m_openedRow)) {
        SaveChoice();
    }
    Close(kEndOk);
}

// Cancel stores nothing, whatever was selected or previewed.
void CDlgContactRingtone::OnRightSoftKey() {
    StopPreview();
    Close(kEndCancel);
}

void CDlgContactRingtone::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    RECT title = m_titleRect;
    title.left += GetSystemMetrics(SM_CXSMICON) / 4;
    DrawTextEllipsis(surface->m_dc, u"Set Contact Ringtone", &title,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, m_titleFont, kTitleColour,
                     TRANSPARENT);
}

// Splits the bar into halves, with Ok on the left and Cancel on the right. For a bar from 0 to
// 240, the halves are 0–120 and 120–240.
void CDlgContactRingtone::DrawBottomBar(CVekSurface* surface, RECT*, RECT*) {
    RECT half = m_softKeyRect;
    half.right = (m_softKeyRect.left + m_softKeyRect.right) / 2;
    DrawTextShadow(surface->m_dc, u"Ok", &half, kCentred, m_titleFont, kWhite, kBlack, TRANSPARENT);
    half.left = half.right;
    half.right = m_softKeyRect.right;
    DrawTextShadow(surface->m_dc, u"Cancel", &half, kCentred, m_titleFont, kWhite, kBlack, TRANSPARENT);
}

// The fixed label goes in the upper half without an ellipsis, and the current tone's name goes in
// the lower half, cut with "..." when too long.
void CDlgContactRingtone::DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) {
    const int middle = (top + bottom) / 2;
    RECT upper = {left, top, right, middle};
    RECT lower = {left, middle, right, bottom};
    const UINT flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VEK_END_ELLIPSIS;
    DrawTextShadow(surface->m_dc, u"Current ringtone:", &upper, flags & ~DT_VEK_END_ELLIPSIS, m_titleFont,
                   kWhite, kBlack, TRANSPARENT);
    // When either name is empty, the tone is shown as "- No Ringtone -".
    const BOOL none = m_current.szDisplayName[0] == 0 || m_current.szPathName[0] == 0;
    DrawTextEllipsis(surface->m_dc, none ? kNoRingtone : m_current.szDisplayName, &lower, flags, m_titleFont,
                     kWhite, TRANSPARENT);
}
