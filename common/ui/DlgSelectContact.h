// The "Select Contact" screen: a flick list of every contact by display name (last name first) from
// which the user picks one; the screen ends with 1 and the contact's identifier as its result, or with
// 2. Exclusions (a favourites page's tiles) leave their contacts out.
//
// The contacts are read into one program-wide cache that outlives the screen. A program that keeps it
// (SetKeepList) must drop it when contacts change: pass every contact notification it hears to
// OnContactNotification, and apply the age rule (DropIfOlderThanLimit) on its time notifications. An
// open screen follows the change instead, and the cache is dropped when it closes.
#pragma once

#include <string>
#include <vector>

#include "common/data/VekVector.h"
#include "common/ui/VekDlg.h"
#include "common/ui/VekKineticList.h"

// The identifier an exclusion carries. The exclusions' elements are opaque to the picker: by default
// each is read as a ContactSummary*; a program whose elements carry the summary inside another object
// (a favourites tile) sets how to read them once at start-up (SetExclusionReader).
typedef DWORD (*SelectContactExclusionOid)(const void* element);

class CDlgSelectContact : public CVekDlg {
  public:
    static constexpr UINT kItemCommand = 5000;
    static constexpr int kArrowsFrom = 21;  // from this many contacts on, the list has arrows and a bar
    static constexpr DWORD kCacheAgeMs = 600000;
    static constexpr DWORD kNoContact = static_cast<DWORD>(-1);

    // The window is not used; exclusions may be null.
    CDlgSelectContact(HWND window, CVekVector* exclusions);
    ~CDlgSelectContact() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnChar(HWND window, WPARAM wParam, LPARAM lParam) override;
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
    void OnRightSoftKey() override;

    // Reads every contact into the cache and binds the list.
    void FillList();
    // Takes the excluded contacts out of the bound list (never out of the cache).
    void RemoveExcluded();
    BOOL IsExcluded(DWORD oid) const;
    // key: an upper-case letter. Repeated presses step through the contacts of that letter.
    void JumpToLetter(WCHAR key);
    void TakeSelection();
    // A contact created, deleted or changed (messages 0x8100-0x8107) while the screen is open: its row
    // is taken out and, named and not excluded, put back in its place; the selection stays on its
    // contact and the screen is drawn again.
    void FollowContactChange(UINT message, DWORD oid);

    // The chosen contact's identifier, kNoContact until one is chosen.
    DWORD GetResult() const { return m_result; }

    // The program-wide list and its cache.
    static CVekKineticList* GetList();
    static void SetKeepList(BOOL keep);
    static void SetExclusionReader(SelectContactExclusionOid reader);
    // Empties the list and the cache; under an open screen, when it closes.
    static void ResetCache();
    // Drops the cache when a contact was created, deleted or changed (messages 0x8100-0x8107); an
    // open screen follows the change.
    static void OnContactNotification(UINT message, DWORD oid);
    // The age rule: drops a cache filled more than kCacheAgeMs before now.
    static void DropIfOlderThanLimit(DWORD now);
    static int GetCachedCount();

  private:
    // The cache as the list's items, with the contacts the exclusions leave out.
    void BindList();
    // Fills the list from the cache when an earlier screen took contacts out of it.
    void RestoreCachedItems();
    // The style for the list's count: arrows and a scroll bar from kArrowsFrom items on.
    static DWORD StyleFor(int count);
    // Scrolls so that the selection keeps the place on screen it had at selectionTop (list
    // coordinates, -1 when it was off screen), within the list's range.
    void KeepSelectionInPlace(int selectionTop);

    CVekVector* m_exclusions;
    DWORD m_result;
};
