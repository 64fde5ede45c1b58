// The call server's "More Info" screen: the caller's picture and name in the header with the number and
// the call's start time, and the rows Type, Vuzez (the matched number's kind), Duration, Call status and
// Location. It has no menu and its rows do nothing when chosen.
#pragma once

#include "common/ui/DlgContactBase.h"

class CCallDetails : public CDlgContactBase {
  public:
    CCallDetails();
    ~CCallDetails() override;
    CCallDetails(const CCallDetails&) = delete;
    CCallDetails& operator=(const CCallDetails&) = delete;

    // connected: the call was ever connected; a call that never was has no "Completed" status.
    void SetData(LPCWSTR name, LPCWSTR number, LPCWSTR numberType, LPCWSTR location, BOOL missed,
                 BOOL incoming, int seconds, const SYSTEMTIME* startTime, INT oid, BOOL connected = TRUE);

    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    void Populate() override;
    void OnMenuCommand(int index, VekListItem* item) override;
    void OnRowActivated(int index, VekListItem* item) override;
    void ShowMenu() override;
    void DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) override;

    // Label and value of a row (0-4).
    void GetRowTexts(int row, LPCWSTR* label, LPWSTR value, int chars) const;
    // The start time as the header shows it: "h:mm AM - MM/DD/YYYY".
    void FormatStartTime(LPWSTR buffer, int chars) const;

    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    void DrawRow(CVekSurface* target, RECT* rect, VekListItem* item);

  private:
    int m_duration;
    LPWSTR m_number;
    LPWSTR m_numberType;
    LPWSTR m_location;
    FILETIME m_startTime;
    BOOL m_missed;
    BOOL m_incoming;
    BOOL m_connected;
};
