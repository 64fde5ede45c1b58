// "Vuzez Block List": the entries of the block-list file, one row each, with "+ New" (a number entry
// through Add Number), "+ Contact" (through the contact picker) and "Remove". Every change goes through
// the block list, which rewrites the file and bumps the counter the call server reloads on. The file is
// read again before each change, so that what another program wrote meanwhile is kept.
#pragma once

#include "callsettings/ButtonGroup.h"
#include "callsettings/DlgSettingsBase.h"
#include "callsettings/VekButton.h"
#include "callwarden/BlockList.h"

class CDlgBlockList : public CDlgSettingsBase {
  public:
    static constexpr UINT kAddNumberMessage = 1224;
    static constexpr UINT kAddContactMessage = 1225;
    static constexpr UINT kRemoveMessage = 1226;

    CDlgBlockList();
    ~CDlgBlockList() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;

    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override { EndModalOk(); }
    void OnRightSoftKey() override {}

    // The rows from the file, sorted by text, row 0 selected.
    void FillList();
    void LayoutButtons();
    void AddNumber();
    void AddContact();
    void AddContactEntry(DWORD oid);
    void RemoveSelected();
    // Adds a number entry of a kind and text; 1 when the list kept it.
    [[nodiscard]] BOOL AddNumberEntry(INT kind, LPCWSTR text);
    // The sort order of the rows (the arguments are addresses of VekListItem*).
    static int CompareRows(const void* a, const void* b);
    // The entry a row carries; null without one.
    static BlockListItem* GetRowEntry(const VekListItem* item);

    CBlockList& GetEntries() { return m_entries; }
    const CVekButton& GetButton(int index) const {
        return index == 0 ? m_new : index == 1 ? m_contact : m_remove;
    }

  protected:
    // Runs the Add Number screen: 1 with kind and text of the entry; the tests replace it.
    virtual BOOL RunAddNumber(INT* kind, LPWSTR text, int textChars);

  private:
    // Reads the file again; the rows then carry the new records, in their order when the file held
    // what they showed, else filled anew.
    void Reload();
    // Hands a record to the list; frees it unless the list kept it. 1 when kept; a record the list could
    // not store (full, or not saved) is told to the user (told set), one it refused (already there) is
    // not.
    [[nodiscard]] BOOL AddEntry(BlockListItem* entry, BOOL* told = nullptr);
    // Reads the file again and tells the user when the list can take no more entry: 1 then.
    BOOL TellWhenFull();
    void AppendRow(BlockListItem* entry);

    CVekButton m_new;
    CVekButton m_contact;
    CVekButton m_remove;
    CBlockList m_entries;
    HFONT m_buttonFont;
    CButtonGroup m_buttons;
};
