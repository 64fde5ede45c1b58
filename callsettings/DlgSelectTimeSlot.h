// "Select Time Slot": the start and end hour of a ringer-off period, each row opening the 24 hours in
// the popup menu. "Ok" ends the screen with 1 only when the two hours differ (an empty period is
// refused as a cancel).
#pragma once

#include "callsettings/DlgSettingsBase.h"

class CDlgSelectTimeSlot : public CDlgSettingsBase {
  public:
    enum Row {
        kRowStart = 0,
        kRowEnd = 1,
        kRowCount = 2,
    };

    CDlgSelectTimeSlot();
    ~CDlgSelectTimeSlot() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    void FillList();
    // Command 5000: the selected row's hours in the popup menu.
    void ShowHours();
    // Command 5001: the chosen hour stored as the selected row's.
    void ApplyHour();
    // What "Ok" ends the screen with: 2 for an empty period, else 1.
    INT_PTR GetOkResult() const;

    static LPCWSTR GetRowLabel(int row);
    int GetStartHour() const { return m_startHour; }
    int GetEndHour() const { return m_endHour; }

    void DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int row);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);

  private:
    int* GetRowHour(int row);

    int m_startHour;
    int m_endHour;
};
