// Peoplebook's "Options" screen: the program's settings in four sections, each changed through a popup
// value chooser. It works on copies of the options record and the colour scheme, which the main window
// takes over when the screen ends with Ok; the two shell settings it applies itself on Ok.
#pragma once

#include "common/ui/VekDlg.h"
#include "common/ui/VekKineticList.h"
#include "common/ui/VekMenu.h"
#include "contacts/screens/SystemIntegration.h"
#include "contacts/shared/ContactOptions.h"

class CDlgOptions : public CVekDlg {
  public:
    enum Option {
        kOptionSortBy = 1,
        kOptionSmsHistory = 2,
        kOptionCallHistory = 3,
        kOptionColorScheme = 4,
        kOptionHistoryRange = 5,
        kOptionReplaceContactsApp = 6,
        kOptionTodayKey = 7,
        kOptionAlwaysShowName = 8,
    };
    static constexpr UINT kRowCommand = 5000;
    static constexpr UINT kValueCommand = 5001;
    static constexpr int kLabelChars = 64;

    CDlgOptions();
    ~CDlgOptions() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnMouseMove(HWND window, POINT* point) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    // Writes the Today entry and the contacts-application setting; 1 when the replacement changed and
    // the soft-reset message is due.
    [[nodiscard]] BOOL ApplySystemIntegration(BOOL* stored = nullptr);
    void OnRightSoftKey() override;

    static void GetOptionLabel(int option, LPWSTR out, int chars);
    // The text of an option's value as its row shows it; "" for a value outside its list.
    static LPCWSTR GetValueText(int option, int value);

    void FillList();
    void ShowValueChooser();
    void ApplyValue();
    void DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int option);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);

    // The value an option holds on this screen; null for a number that is no option.
    int* GetOptionValue(int option);

    ContactOptions& GetOptions() { return m_options; }
    int GetColorScheme() const { return m_colorScheme; }

  private:
    int SelectedOption() const;
    // Skins the list and the chooser with the given scheme; the program's own scheme is left as it was.
    void SkinFor(int scheme);
    void PlayOpeningFade();

    CVekKineticList m_list;
    CVekMenu m_chooser;
    CSystemIntegration m_integration;
    ContactOptions m_options;
    int m_colorScheme;
    HFONT m_valueFont;
    BOOL m_firstPaint;
    int m_replaceContactsApp;
    int m_todayKey;
};
