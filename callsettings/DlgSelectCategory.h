// "Select Category": the categories of the contacts folder as sorted text rows; "Ok" takes the selected
// one and ends the screen with 1, or with 2 when there is none.
#pragma once

#include "callsettings/DlgSettingsBase.h"

class CDlgSelectCategory : public CDlgSettingsBase {
  public:
    static constexpr int kNameChars = 256;

    CDlgSelectCategory();
    ~CDlgSelectCategory() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    // The folder's categories read whole, one row each.
    void FillList();
    // The rows of a comma-separated list of categories, trimmed and sorted; empty pieces give none.
    void FillFromText(LPWSTR categories);
    // 1 when a selected row with text was copied as the chosen name.
    BOOL TakeSelection();
    LPCWSTR GetCategory() const { return m_category; }

    static int CompareRows(const void* a, const void* b);

  private:
    WCHAR m_category[kNameChars];
};
