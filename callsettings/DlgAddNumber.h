// "Add Number": builds one number entry of the block list. The user picks the kind of match (a full
// number, numbers starting with some digits, numbers with an area code), types up to 11 digits on the
// digit pad or the keyboard, and confirms; the caller reads the entry's kind and text after an end of 1.
#pragma once

#include "callsettings/ButtonGroup.h"
#include "callsettings/DlgSettingsBase.h"
#include "callsettings/VekButton.h"
#include "callwarden/BlockListItem.h"
#include "common/ui/VekPanel.h"

class CDlgAddNumber : public CDlgSettingsBase {
  public:
    static constexpr UINT kClearMessage = 1325;
    static constexpr UINT kFirstDigitMessage = 1326;  // "0"; "9" is 1335
    static constexpr int kMaxDigits = 11;
    static constexpr int kDigitChars = 256;
    static constexpr int kKindCount = 3;

    CDlgAddNumber();
    ~CDlgAddNumber() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnChar(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;

    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override { OnOk(); }
    void OnRightSoftKey() override { EndModalCancel(); }

    void FillList();
    // The list, the panel and the buttons in the content rectangle, below the kind rows.
    void LayOutControls();
    void AppendDigit(int digit);
    void ClearDigits();
    void ChooseKind();
    // "Ok": formats the digits for the kind into the entry text and ends with 1, or ends with 2 when
    // they make no entry. An entry that would block every caller is refused on the screen instead.
    void OnOk();
    // Removes in place every character that is not a digit among the first 64, ending the text there.
    static void KeepDigitsOnly(LPWSTR text);
    // The text of a kind's row; null for another kind.
    static LPCWSTR GetKindText(int kind);

    const BlockListItem& GetEntry() const { return m_entry; }
    LPCWSTR GetDigits() const { return m_digits; }
    const CVekPanel& GetPanel() const { return m_panel; }
    const CVekButton& GetDigitButton(int digit) const { return m_digitButtons[digit]; }
    const CVekButton& GetClearButton() const { return m_clear; }

  private:
    void InvalidateContent();

    BlockListItem m_entry;
    WCHAR m_digits[kDigitChars];
    CVekPanel m_panel;
    CVekButton m_clear;
    CVekButton m_digitButtons[10];
    HFONT m_buttonFont;
    CButtonGroup m_buttons;
};
