// The Contacts page: every contact in one flick list, sorted by the field the options name and grouped
// under section headers, with an A-Z strip along the right edge whose letter bubble follows the pen. A tap
// opens the contact's details; the menu creates, edits and deletes contacts; contact notifications keep
// the rows current.
#pragma once

#include "common/data/ContactSummary.h"
#include "common/gfx/VekBitmapFont.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekKineticList.h"
#include "contacts/contactlist/SectionHeaders.h"
#include "contacts/shared/Pane.h"

class CDlgContactDetails;
class CListViewKeeper;

inline constexpr UINT kCommandNewContact = 32767;
inline constexpr UINT kCommandEditContact = 32780;
inline constexpr UINT kCommandDeleteContact = 32781;
// The pane's own timer on the main window, which hands it to this pane whatever page is shown: the
// contacts a burst of notices left missing are listed once the notices have stopped for its period.
inline constexpr UINT_PTR kTimerListMissingContacts = 3110;
inline constexpr UINT kListMissingAfterMs = 300;

class CContactListPane : public CPane, public CVekKineticList {
  public:
    CContactListPane();
    ~CContactListPane();

    int Create(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
               CVekChrome* chrome, ContactOptions* options, CDlgContactDetails* details);
    void Reload();
    void LoadContacts();
    int JumpToLetter(WCHAR letter);
    ContactSummary* FindRowByOid(DWORD oid, int* index);
    // The text of a contact's row: its names by the sort field, else its file-as name, else its first
    // number or e-mail address.
    void RowTextOf(const ContactSummary* summary, LPWSTR text, int chars);
    // The summary of the selected row, or null when a header or nothing is selected.
    ContactSummary* SelectedContact();
    void ReloadSchemeImages();

    // Pane slots.
    int SetRect(int left, int top, int right, int bottom) override;
    int Paint(HDC target, const RECT* paneRect, const RECT* clip) override;
    int OnLButtonDown(int x, int y) override;
    int OnLButtonUp(int x, int y) override;
    int OnMouseMove(int x, int y) override;
    int OnTimer(WPARAM timerId, LPARAM lParam) override;
    int OnChar(WPARAM wParam, LPARAM lParam) override;
    int OnKeyDown(WPARAM wParam, LPARAM lParam) override;
    int OnActivate(WPARAM wParam, LPARAM lParam) override;
    int OnCommand(WPARAM wParam, LPARAM lParam) override;
    int AddMenuItems() override;
    int OnPimNotify(UINT message, WPARAM wParam, LPARAM lParam) override;
    int HasFocus() override;
    void CancelInput(int flag) override;

    // List slots.
    BOOL ActivateItem(int index) override;
    void DrawSelectionBar(CVekSurface* surface, RECT* rect) override;

    const RECT& GetStripRect() const { return m_stripRect; }
    const RECT& GetLetterColumn() const { return m_letterColumn; }
    int GetLetterStep() const { return m_letterStep; }
    BOOL IsInStripMode() const { return m_stripMode; }
    // The letter of the strip at a pen's y, limited to the strip's letters.
    WCHAR LetterAt(int y) const;

  private:
    HRESULT AddContactRow(IContact* contact);
    HRESULT AddContactRow(DWORD oid);
    int ListedCount();
    // Lists the contacts of the folder that no row holds.
    void ListMissingContacts();
    // The same once the notices of a burst have stopped coming (at once without a window for timers).
    void ListMissingContactsLater();
    // Menu > New contact: the editor, then the new contact shown and selected, or, when none was kept,
    // the list where the user had it.
    void CreateContact();
    // Puts the rows added from index sorted on into their places.
    void PlaceRowsFrom(int sorted);
    // Sorts again, the selection on the contact that was selected at that index.
    void ResortKeepingSelection(int previous);
    void AddSectionHeader(const ContactSummary* summary);
    // Removes the headers that end the list: a list ends with a contact. view: held while they go.
    void DropTrailingHeaders(CListViewKeeper* view);
    void SortRows();
    void DeleteSelectedContact();
    HRESULT OnContactCreated(DWORD oid);
    // selectionMoved: set when the selected contact was the one deleted.
    HRESULT OnContactDeleted(DWORD oid, CListViewKeeper* view, BOOL* selectionMoved);
    HRESULT OnContactChanged(DWORD oid);
    int SortField() const;

    void RenderStrip();
    void LoadBubbleAndFont();
    void DrawSliderPopup(int x, int y);
    void DrawRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    static void DeleteRowCallback(void* data);

    CDlgContactDetails* m_details;
    CVekSurface m_stripSurface;
    CVekSurface m_bubble;
    HFONT m_boldFont;
    CVekBitmapFont m_letterFont;
    int m_rowHeight;
    int m_selectedRowHeight;
    int m_letterStep;
    RECT m_stripRect;
    RECT m_letterColumn;
    BOOL m_stripMode;
    RECT m_bubbleRect;  // where the bubble was last drawn; empty before the first
    CSectionHeaders m_headers;  // the texts of the list's headers
};
