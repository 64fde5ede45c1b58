// The suite's touch list: text, owner-drawn, separator and header items laid out in a rectangle of a
// host window, painted through a shared off-screen buffer, scrolled by dragging, flicks, arrows, a
// scroll bar and keys. It is not a window: the host forwards pen, key and timer messages (timer ids
// IDT_LIST_SCROLL and IDT_LIST_HOLD) and calls Draw from its own painting. The chosen item reaches the
// owner window as WM_COMMAND (item command, 0).
#pragma once

#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "common/data/VekVector.h"
#include "common/gfx/VekSurface.h"

class CVekNineGrid;

// Item types.
#define VLIT_OWNERDRAW 0
#define VLIT_TEXT 1
#define VLIT_SEPARATOR 2
#define VLIT_HEADER 3

// Item flags.
#define VLIF_CHECKED 0x1
#define VLIF_CURRENT 0x2
#define VLIF_DISABLED 0x4

// List styles.
#define VLS_ARROWS 0x1
#define VLS_SCROLLBAR 0x2
#define VLS_WRAP 0x4
#define VLS_SELECTION 0x8

// Timers the list sets on its timer window.
#define IDT_LIST_SCROLL 3100
#define IDT_LIST_HOLD 3101

struct VekListItem {
    void* data;   // owner's data of an owner-drawn item
    LPWSTR text;  // copy owned by the list (text and header items)
    DWORD type;   // VLIT_*
    int height;   // when not the shown selection
    int selectedHeight;
    UINT command;  // WM_COMMAND wParam posted to the owner
    DWORD flags;   // VLIF_*
    DWORD value;   // the owner's value
};

typedef void (*VekDrawItemProc)(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
typedef void (*VekDeleteItemProc)(void* data);
typedef DWORD (*VekTickSource)();

// Case-blind order of two item pointers by text (the arguments are addresses of VekListItem*).
int CompareListItemText(const void* a, const void* b);

class CVekKineticList {
  public:
    // Scroll states.
    static constexpr int kDragging = 0;
    static constexpr int kFlicking = 1;
    static constexpr int kIdle = 2;
    static constexpr int kAnimating = 3;

    // Pen targets.
    static constexpr int kPenNone = 0;
    static constexpr int kPenList = 1;
    static constexpr int kPenUpArrow = 2;
    static constexpr int kPenDownArrow = 3;
    static constexpr int kPenScrollBar = 4;

    static constexpr double kFriction = 30.0;
    static constexpr double kMaxFlickSpeed = 1000.0;
    static constexpr UINT kScrollPeriodMs = 22;
    static constexpr UINT kHoldPeriodMs = 600;
    static constexpr DWORD kTapMaxMs = 700;
    static constexpr DWORD kKeyRepeatMs = 300;
    static constexpr int kDragSlack = 5;
    static constexpr int kStripFrames = 8;

    CVekKineticList();
    // Not virtual: the list is a member or a second base of its host.
    ~CVekKineticList();
    CVekKineticList(const CVekKineticList&) = delete;
    CVekKineticList& operator=(const CVekKineticList&) = delete;

    // Slots 0-7, in order.
    virtual HRESULT LoadImages(HWND window, HINSTANCE instance);
    virtual BOOL ActivateItem(int index);
    virtual void ResetScroll();
    virtual void DrawSelectionBar(CVekSurface* surface, RECT* rect);
    virtual void DrawSelectedItem(CVekSurface* surface, RECT* rect, VekListItem* item);
    virtual int GetNextItem(int index, BOOL up);
    virtual int GetPageItem(BOOL up);
    virtual void OnItemTapped(POINT penDown, VekListItem* item);

    // Construction and binding.
    HRESULT Initialize(HWND ownerWindow, HWND timerWindow, HINSTANCE instance, DWORD style, BOOL keepItems);
    int SetRect(int x, int y, int width, int height);

    // Items.
    HRESULT AddItem(LPCWSTR text, UINT command, DWORD flags, DWORD value);
    HRESULT AddItemFromResource(UINT stringId, HINSTANCE instance, UINT command, DWORD flags, DWORD value);
    HRESULT AddOwnerDrawItem(void* data, UINT command, DWORD flags, DWORD value);
    HRESULT AddHeader(LPCWSTR text);
    HRESULT AddSeparator();
    // The heights of the text and owner-drawn items from index from on.
    HRESULT SetItemHeights(int height, int selectedHeight, int from = 0);
    HRESULT RemoveItem(int index);
    // Removes an item without moving the selection off the item it is on (a removed selection goes to
    // a neighbour, as with RemoveItem) and without scrolling.
    HRESULT RemoveItemKeepingSelection(int index);
    HRESULT RemoveAllItems();
    HRESULT Reset();
    HRESULT FreeItem(int index);
    HRESULT SortItems();
    HRESULT SortBy(CVekVector::SortCompare compare);
    // Puts each item from index sorted on into its place among the items before it, which are in the
    // compare's order: a few items added to a long sorted list, without sorting the whole list again.
    // The selection stays on its item.
    HRESULT PlaceItemsFrom(int sorted, CVekVector::SortCompare compare);

    // Appearance.
    void SetTextColors(COLORREF normal, COLORREF selected, COLORREF current);
    void SetDrawItemCallback(VekDrawItemProc procedure, void* context);
    void SetDeleteItemCallback(VekDeleteItemProc procedure);
    void SetSelectionImage(UINT id);
    void SetCheckImage(UINT id);

    // Selection and geometry.
    HRESULT SetSelection(int index, BOOL show);
    int FindSelectable(int index, BOOL backward);
    BOOL IsSelectable(int index) const;
    int GetItemHeight(int index, const VekListItem* item) const;
    int GetTotalHeight();
    int GetItemTop(const VekListItem* item) const;
    int GetItemTopByIndex(int index) const;
    int HitTest(int y);
    void Refresh();
    int GetListHeight() const { return m_listArea.bottom - m_listArea.top; }
    int GetMaxOffset();
    // The strip's frame size, or SM_CXICON / 4 without a strip.
    int GetFrameSize() const;
    int GetCount() const { return m_items.GetCount(); }
    VekListItem* GetItem(int index) const { return static_cast<VekListItem*>(m_items.GetAt(index)); }

    // Painting.
    int Draw(CVekSurface* surface, RECT* rect, RECT* clip);
    void DrawItems(CVekSurface* target, RECT* clip);
    void DrawArrows(CVekSurface* surface, RECT* clip);
    void DrawScrollBar(CVekSurface* surface, RECT* clip);

    // Scrolling.
    void StopFlick();
    void ScrollBy(int delta);
    void ScrollTo(int target, BOOL immediate);
    void EnsureSelectionVisible(BOOL animate);
    int NextAnimationStep();
    BOOL IsScrollTargetReached() const;

    // Input forwarded by the host.
    LRESULT OnLButtonDown(POINT point);
    LRESULT OnMouseMove(POINT point);
    LRESULT OnLButtonUp(POINT point);
    LRESULT OnTimer(UINT_PTR id);
    LRESULT OnKeyDown(UINT key);
    void OnDrag(POINT point);
    int Fling(POINT point);

    // The tick count every list reads for pen, hold and key timing (GetTickCount unless replaced;
    // nullptr restores it). Tests drive the timing through it.
    static void SetTickSource(VekTickSource source);
    static DWORD Now();

    // Owners read these directly.
    CVekVector m_items;
    int m_scrollOffset;
    int m_lastFlickStep;
    double m_flickSpeed;
    double m_friction;
    int m_scrollState;
    int m_direction;
    int m_dragAnchorY;
    int m_lastPointerY;
    int m_scrollToStart;
    int m_scrollToTarget;
    DWORD m_dragSegmentTime;
    RECT m_clientRect;
    RECT m_listArea;
    RECT m_upArrowRect;
    RECT m_downArrowRect;
    CVekSurface m_imageStrip;
    CVekNineGrid* m_headerBackground;  // made on first use from strip frame 7
    CVekNineGrid* m_selectionBar;      // made on first use from the selection image
    UINT m_selectionImageId;
    UINT m_stripImageId;
    COLORREF m_normalTextColor;
    COLORREF m_selectedTextColor;
    COLORREF m_currentTextColor;
    int m_totalHeight;
    HFONT m_font;
    BOOL m_showSelection;
    BOOL m_tapStoppedFlick;
    int m_selection;
    DWORD m_style;
    RECT m_thumbRect;
    RECT m_trackRect;
    int m_penTarget;
    POINT m_penDownPoint;
    DWORD m_penDownTime;
    DWORD m_lastKeyTime;
    VekDrawItemProc m_drawProc;
    VekDeleteItemProc m_deleteProc;
    void* m_drawContext;
    HWND m_ownerWindow;
    HWND m_timerWindow;
    HINSTANCE m_instance;
    BOOL m_hasCheckColumn;

  private:
    // Moves the selection index; the total height depends on which item is selected.
    void Select(int index);
    // Frees and removes an item, leaving the selection index as it was.
    HRESULT TakeOutItem(int index);
    // The selectable item at an index just emptied, else the one before or after it; 0 without one.
    int SelectableNear(int index);
    HRESULT AppendItem(DWORD type, LPCWSTR text, void* data, int height, UINT command, DWORD flags,
                       DWORD value);
    BOOL HasScrollColumn() const { return (m_style & (VLS_ARROWS | VLS_SCROLLBAR)) != 0; }
    void ReleaseStrip();
    void ReleaseSelectionBar();
    void DrawFrame(CVekSurface* surface, int frame, int x, int y);
    void DrawCheckBox(CVekSurface* surface, const RECT* rect, const VekListItem* item);
    void DrawText(CVekSurface* surface, RECT* rect, const VekListItem* item, BOOL selected);
    void DrawSeparator(CVekSurface* surface, const RECT* rect);
    void DrawHeader(CVekSurface* surface, RECT* rect, const VekListItem* item);
    void OnHoldTimer();
    void OnScrollTimer();
};
