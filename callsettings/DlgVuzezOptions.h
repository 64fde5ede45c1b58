// Ringrules' main screen "Vuzez Options": the program's only top-level window, five large rows that open
// the settings screens or the help file (digit keys open the screens too), "Exit" and "About".
#pragma once

#include "callsettings/DlgSettingsBase.h"

class CDlgVuzezOptions : public CDlgSettingsBase {
  public:
    enum Row {
        kRowGeneralOptions = 0,
        kRowBlockList = 1,
        kRowCallingRules = 2,
        kRowRingtones = 3,
        kRowHelp = 4,
        kRowCount = 5,
    };

    CDlgVuzezOptions();
    // Also releases the program-wide objects and the contacts access.
    ~CDlgVuzezOptions() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnChar(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;

    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    void FillList(int selection);
    void Open();
    int DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int row);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    // The text of a row; null outside 0-4.
    static LPCWSTR GetRowText(int row);

  private:
    // Runs the screen a row opens, then fills the rows again with the given one selected.
    void OpenScreen(int row, int selection);

    HFONT m_rowFont;
};
