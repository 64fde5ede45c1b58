// "Select Calling Rule": the six kinds of calling rule as large rows; choosing one runs the picker that
// completes it (hours, a contact or a category) and ends the screen with 1 and the whole rule. A
// cancelled detail picker brings the six rows back.
#pragma once

#include "callsettings/DlgSettingsBase.h"
#include "callwarden/CallOption.h"

class CDlgSelectCallingRule : public CDlgSettingsBase {
  public:
    static constexpr int kKindCount = 6;

    CDlgSelectCallingRule();
    ~CDlgSelectCallingRule() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    void FillList();
    // 1 when the screen ended with a complete rule, 0 when the rows must be filled again.
    BOOL Choose();
    // The row text of a kind; null for a kind that has none.
    static LPCWSTR GetKindText(int kind);
    static BOOL TextFitsWidth(CVekSurface* target, LPCWSTR text, HFONT font, const RECT* rect);
    static int CompareRows(const void* a, const void* b);

    // The rule, complete once the screen ended with 1.
    const CallOption& GetResult() const { return m_result; }

    void DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int kind);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);

  private:
    BOOL ChooseHours();
    BOOL ChooseContact();
    BOOL ChooseCategory();

    CallOption m_result;
};
