// "Select Category": the contacts folder's categories as text rows, sorted; "Ok" takes the selected one.
// Ends with 1 and the category, or with 2 (also when there is none to take).
#pragma once

#include "callsettings/DlgSettingsBase.h"

class CDlgSelectCategory : public CDlgSettingsBase {
  public:
    // A category is kept whole or not at all: the rules store it in this many characters.
    static constexpr int kCategoryChars = 256;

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

    void FillList();
    BOOL TakeSelection();
    static int CompareRows(const void* a, const void* b);

    LPCWSTR GetCategory() const { return m_category; }

  private:
    WCHAR m_category[kCategoryChars];
};
