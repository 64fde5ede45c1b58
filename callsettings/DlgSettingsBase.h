// The base of every Ringrules screen: the shared list takes the pen, keys and timers, taps on the
// soft-key bar reach the soft keys, and every screen runs modally on the program's template with the
// shared back buffer and chrome. It also holds what all screens draw alike: the title, the four kinds of
// soft-key bar, the row backgrounds, the value list in the popup menu and the empty-list text.
#pragma once

#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "common/ui/VekDlg.h"
#include "common/ui/VekKineticList.h"
#include "common/ui/VekMenu.h"

// Command of every row of the shared list, and of every choice in the popup menu.
inline constexpr UINT kRowCommand = 5000;
inline constexpr UINT kChoiceCommand = 5001;

class CButtonGroup;

// Frees the heap block a row owns (null is allowed).
void FreeListRowData(void* data);

class CDlgSettingsBase : public CVekDlg {
  public:
    enum SoftKeys {
        kSoftKeysExitAbout,
        kSoftKeysBack,
        kSoftKeysOkCancel,
        kSoftKeysOkCancelNoMenu,
    };

    // Reads the stored colour scheme: each screen follows the one current when it is made.
    CDlgSettingsBase();
    ~CDlgSettingsBase() override;

    LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnMouseMove(HWND window, POINT* point) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    INT_PTR DoModal(HWND parent, HINSTANCE instance, BOOL animate) override;

    // Sizes the row background (or the selected one) to the rectangle and draws it at its corner.
    static void DrawRowBackground(CVekSurface* target, BOOL selected, const RECT* rect);
    // A row's heap block holding its number; FreeListRowData frees it.
    static void* NewRowData(int row);
    // The row number of an item of the shared list; -1 without an item or its data.
    static int GetRowNumber(const VekListItem* item);

    void EndModalOk() { EndModal(kEndOk); }
    void EndModalCancel() { EndModal(kEndCancel); }

  protected:
    // What every screen draws its rows and value lists with: the program's one list and one menu.
    static CVekKineticList& List();
    static CVekMenu& Menu();
    // The value-list arrow at a row's right end, centred on it (another frame on the selected row);
    // nothing without the list's image strip. Its size is what the row keeps free for it (0 without).
    static int ValueArrowSize();
    static void DrawValueArrow(CVekSurface* target, const RECT& row, BOOL selected);
    // Push buttons that take the pen the shared list and the soft keys leave; pen moves reach them
    // always, so that a button the pen slides off lets go. Not owned; null for none.
    void SetButtons(CButtonGroup* buttons) { m_buttonGroup = buttons; }
    // Whether the client rectangle is exactly the screen, the size at which screens lay out.
    static BOOL IsFullScreenClient(HWND window);
    // The start of every filling: the shared list bound to this screen, emptied, with the row painter
    // (owner-drawn rows) and the selection image (0 for none).
    void BeginFill(VekDrawItemProc drawRow, UINT selectionImage);
    // The shared list in the content rectangle, at full-screen size only; 1 when it was placed.
    int PlaceListInContent(HWND window);
    // The title text as every screen draws it.
    void DrawScreenTitle(CVekSurface* surface, LPCWSTR title);
    void DrawSoftKeys(CVekSurface* surface, RECT* client, RECT* clip, SoftKeys kind);
    // The shared list, or the empty text when it holds no item.
    void DrawListOrEmpty(CVekSurface* surface, RECT* client, RECT* clip, LPCWSTR emptyText);
    // Opens the popup menu on the value list the caller put into it, with the list style given.
    HRESULT PopupChoices(DWORD style = VLS_WRAP | VLS_SELECTION);
    // Tells the user something in the suite's message box, with "Ok"; the tests replace it.
    virtual void ShowMessage(LPCWSTR text);
    // Tells the user why a change to the list file at path was not stored: the list was full, or the
    // save failed with the error it left.
    void TellNotStored(BOOL full, DWORD error, LPCWSTR path);

  private:
    CButtonGroup* m_buttonGroup = nullptr;
};
