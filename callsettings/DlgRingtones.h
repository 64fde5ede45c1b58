// "Ringtones": the ring-tone rules of the rule file, the default rule first, then the categories and the
// contacts, each by name; "Add", "Edit" and "Remove" change them through the Add and Edit Ringtone screen.
// The contact rules and the contacts' own ring tones are kept in step, and before any change the screen
// offers to switch the call server's ring-tone handling on.
#pragma once

#include "callsettings/ButtonGroup.h"
#include "callsettings/DlgSettingsBase.h"
#include "callsettings/VekButton.h"
#include "common/data/RingtoneRuleList.h"

class CDlgRingtones : public CDlgSettingsBase {
  public:
    static constexpr UINT kAddMessage = 1224;
    static constexpr UINT kEditMessage = 1225;
    static constexpr UINT kRemoveMessage = 1226;
    enum Button { kButtonAdd = 0, kButtonEdit = 1, kButtonRemove = 2, kButtonCount = 3 };

    CDlgRingtones();
    ~CDlgRingtones() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    void FillList();
    void LayoutButtons();
    void EnsureRingtoneHandling();
    void AddRule();
    void EditSelected();
    void RemoveSelected();

    // The changes themselves, each made on the file as it is now (another program may have written it
    // since the rows were filled); the rows are filled again after each. The rules come as copies: the
    // list they were taken from is read anew.
    [[nodiscard]] BOOL StoreNewRule(RingtoneRule rule);
    [[nodiscard]] BOOL StoreEditedRule(RingtoneRule original, RingtoneRule edited);
    [[nodiscard]] BOOL RemoveRule(RingtoneRule rule);

    // The rule of the selected row; null without one.
    RingtoneRule* GetSelectedRule() const;
    CRingtoneRuleList& GetRules() { return m_rules; }
    const CVekButton& GetButton(int button) const { return m_buttons[button]; }

    static int CompareRows(const void* a, const void* b);
    void DrawRow(CVekSurface* target, BOOL selected, RECT* rect, const RingtoneRule* rule);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    // The rule a row stands for; null without an item or its data.
    static RingtoneRule* GetRowRule(const VekListItem* item);

  private:
    // The rule of the loaded list that stands for the same category, contact or default as rule.
    RingtoneRule* FindSameRule(const RingtoneRule& rule) const;

    CVekButton m_buttons[kButtonCount];
    CButtonGroup m_buttonGroup;
    HFONT m_buttonFont;
    HFONT m_valueFont;
    CRingtoneRuleList m_rules;
};
