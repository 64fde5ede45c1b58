// "Set Contact Ringtone": the contact's current ring tone, "- No Ringtone -" and the device's ring
// tones; a tap previews a tone (a second tap stops it); Ok stores the choice where the call server
// looks for it: a contact rule of the ring-tone rule file when that file exists, else the contact's
// own ring-tone property. Ends with 1 (Ok) or 2 (Cancel).
#pragma once

#include <platform/ShellServices.h>

#include "common/data/RingtoneRuleList.h"
#include "common/ui/DlgContactBase.h"

inline constexpr const WCHAR* kNoRingtone = u"- No Ringtone -";

class CDlgContactRingtone : public CDlgContactBase {
  public:
    static constexpr UINT kToneCommand = 5000;
    static constexpr UINT kNoToneCommand = 5001;

    explicit CDlgContactRingtone(DWORD oid);
    ~CDlgContactRingtone() override;

    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;
    void Populate() override;
    void DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) override;

    void TogglePreview();
    RingtoneRule* FindContactRule(DWORD oid) const;
    const SNDFILEINFO& GetCurrent() const { return m_current; }

  private:
    void StopPreview();
    // Keys and press-and-hold move the selection without activating a row.
    void NoteSelectionMoved();
    // Stores the selected row's tone; FALSE when the file or the contact could not take it.
    [[nodiscard]] BOOL SaveChoice();
    // Adds and stores a contact rule of the tone, with the contact's own tone; FALSE when either failed.
    [[nodiscard]] BOOL AddContactRule(IContact* contact, const SNDFILEINFO* tone);
    // Whether the contact, read afresh, holds the tone as its own.
    static BOOL ContactRingsWith(CEOID oid, const SNDFILEINFO* tone);
    // The platform's entry of the selected row, or null for "- No Ringtone -".
    const SNDFILEINFO* SelectedTone() const;

    SNDFILEINFO m_current;
    SNDFILEINFO* m_tones;
    int m_toneCount;
    CRingtoneRuleList m_rules;
    BOOL m_hasRuleFile;
    int m_lastPreviewed;
    BOOL m_playing;
    CEOID m_oid;
    int m_openedRow;
    // A row was activated or the selection left the row shown at opening: Ok stores what is selected.
    BOOL m_listTouched;
};
