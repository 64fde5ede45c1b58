// "General Options": the call server's feature switches ("GeneralOptions") and the phone profile, each
// row a value list in the popup menu. Every choice is stored at once, and the screen takes the phone's
// ring tone over or gives it back itself as the ring-tone switch says.
#pragma once

#include "callsettings/DlgSettingsBase.h"
#include "callwarden/VuzezProfile.h"

// The profile's name ("Normal" ... "Silent 3 hours"); an unknown profile leaves the text empty.
void GetProfileName(int profile, LPWSTR out, int chars);

class CDlgGeneralOptions : public CDlgSettingsBase {
  public:
    enum Row {
        kRowIncomingScreen = 0,
        kRowCheekGuard = 1,
        kRowPostCallScreen = 2,
        kRowRingtoneHandling = 3,
        kRowProfile = 4,
        kRowCount = 5,
    };
    static constexpr int kLabelChars = 64;
    static constexpr int kValueChars = 64;

    CDlgGeneralOptions();
    ~CDlgGeneralOptions() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;

    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;

    void FillList();
    void ShowChoices();
    void ApplyChoice();
    // Writes the options and hands the phone's ring tone over or back; 0 when they could not be written.
    // Stores the options; 0 when they, or the ring tone handling they ask for, could not be stored,
    // and then the options stored are those given (what was stored before).
    [[nodiscard]] BOOL Save(DWORD stored);
    [[nodiscard]] static BOOL ApplyRingtoneHandling(DWORD flags);
    static void GetRowLabel(int row, LPWSTR out, int chars);
    // The bit of "GeneralOptions" a switch row shows; 0 for another row.
    static DWORD GetRowBit(int row);
    // What a row shows as its value, and for a timed silence its second line ("" otherwise).
    void GetRowValue(int row, LPWSTR out, int chars);
    void GetEndTimeLine(LPWSTR out, int chars);

    void DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int row);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);

    DWORD GetFlags() const { return m_flags; }
    CVuzezProfile& GetProfile() { return m_profile; }

  private:
    CVuzezProfile m_profile;
    DWORD m_flags;
    HFONT m_valueFont;
};
