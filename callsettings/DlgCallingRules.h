// "Calling Rules": one row per rule of the call-option file, in file order, with "Add" (the rule
// pickers) and "Remove" buttons under the list. Every change reads the file again first, so that a rule
// another program stored meanwhile is kept, then rewrites it and tells the call server.
#pragma once

#include "callsettings/ButtonGroup.h"
#include "callsettings/DlgSettingsBase.h"
#include "callsettings/VekButton.h"
#include "callwarden/CallOptionList.h"

class CDlgCallingRules : public CDlgSettingsBase {
  public:
    static constexpr UINT kAddMessage = 1224;
    static constexpr UINT kRemoveMessage = 1225;
    // "Never: " or "Always: " and a whole record text.
    static constexpr int kRowChars = 16 + 256;

    CDlgCallingRules();
    ~CDlgCallingRules() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;

    // The rows as the file now holds them, the given row selected.
    void FillList(int selection);
    void LayoutButtons();
    // Message 1224: the rule pickers, then the new rule stored.
    void AddRule();
    // Stores a rule into the file as it is now; the row to select after (the last one).
    [[nodiscard]] int StoreRule(const CallOption* option);
    // Message 1225: the selected row's rule out of the file as it is now.
    void RemoveSelected();

    // A rule's row text; "" for a kind without a row.
    static void GetRowText(const CallOption* option, LPWSTR out, int chars);

    CCallOptionList& GetRules() { return m_rules; }
    const CVekButton& GetAddButton() const { return m_addButton; }
    const CVekButton& GetRemoveButton() const { return m_removeButton; }

  private:
    CVekButton m_addButton;
    CVekButton m_removeButton;
    // Both buttons, handed to the base so that they get the pen and its moves.
    CButtonGroup m_buttonGroup;
    HFONT m_buttonFont;
    CCallOptionList m_rules;
    RECT m_addRect;
    RECT m_removeRect;
};
