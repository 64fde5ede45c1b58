// "Add Ringtone" / "Edit Ringtone": one ring-tone rule in three rows (whom it is for, the ring type, the
// ring tone), with "> Play" and "Stop" previewing the choice through the ringer. The screen edits only
// its own copy; the caller reads it after the screen ended with 1.
#pragma once

#include <platform/ShellServices.h>

#include "callsettings/ButtonGroup.h"
#include "callsettings/DlgSettingsBase.h"
#include "callsettings/VekButton.h"
#include "callwarden/RingerControl.h"
#include "callwarden/VuzezProfile.h"
#include "common/data/RingtoneRuleList.h"

// The editor's states before a choice; "Ok" refuses both, so neither reaches the file.
inline constexpr DWORD kRuleNotChosen = 3;
inline constexpr DWORD kRingTypeNotChosen = 7;

// The text of a ring type (0-7); another value leaves out unchanged.
void GetRingTypeText(int ringType, LPWSTR out, int chars);

class CDlgAddRingtone : public CDlgSettingsBase {
  public:
    enum Row { kRowRule = 0, kRowRingType = 1, kRowRingtone = 2, kRowCount = 3 };
    static constexpr UINT kPlayMessage = 1325;
    static constexpr UINT kStopMessage = 1327;
    // Room for "Category: " or "Contact: " and a whole name.
    static constexpr int kTextChars = 300;

    CDlgAddRingtone();
    ~CDlgAddRingtone() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    // A copy of the rule, in edit mode; null changes nothing.
    void SetRule(const RingtoneRule* rule);
    const RingtoneRule& GetRule() const { return m_rule; }
    BOOL IsEditing() const { return m_editing; }

    void GetRuleText(DWORD kind, LPWSTR out, int chars, BOOL asChoice) const;
    static void GetRowLabel(int row, LPWSTR out, int chars);
    void GetRowValue(int row, LPWSTR out, int chars) const;

    // The sound list as the screen offers it; the screen owns (and frees) the list it is given.
    void SetSoundList(SNDFILEINFO* sounds, int count);
    void FillList();
    void ShowChoices();
    void ApplyChoice();
    void PlayPreview();
    // "Ok": 1 when the rule was complete and the screen ends with 1.
    BOOL Confirm();
    BOOL IsComplete() const;

    void DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int row);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    void LayoutButtons(int y);
    const CVekButton& GetPlayButton() const { return m_playButton; }
    const CVekButton& GetStopButton() const { return m_stopButton; }

  private:
    // The list and the buttons under its three rows, at full-screen size once the rows are there.
    int PlaceListAndButtons(HWND window);
    void ChooseCategory();
    void ChooseContact();

    HFONT m_buttonFont;
    HFONT m_valueFont;
    CVekButton m_playButton;
    CVekButton m_stopButton;
    CButtonGroup m_buttonGroup;
    SNDFILEINFO* m_sounds;
    int m_soundCount;
    CVuzezProfile m_profile;
    CRingerControl m_ringer;
    RingtoneRule m_rule;
    BOOL m_editing;
};
