// The list's items, layout, selection and hit test.
#include "common/ui/VekKineticList.h"

#include <new>

#include "common/data/VekHelpers.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekNineGrid.h"

namespace {

// AddItemFromResource passes one more than this, so LoadStringW cuts a longer string to 256
// characters and still ends it with a null.
constexpr int kMaxResourceText = 256;

// Shared by every list; null means Now reads GetTickCount.
VekTickSource g_tickSource = nullptr;

int IconSize() {
    return GetSystemMetrics(SM_CXICON);
}

// Text and owner-drawn rows start at three quarters of the icon width, for example 32 gives 24
// pixels.
int DefaultItemHeight() {
    return IconSize() * 3 / 4;
}

}  // namespace

int CompareListItemText(const void* a, const void* b) {
    const VekListItem* first = *static_cast<VekListItem* const*>(a);
    const VekListItem* second = *static_cast<VekListItem* const*>(b);
    // Separators have no text; they sort as empty text so that the order stays consistent.
    LPCWSTR firstText = first != nullptr && first->text != nullptr ? first->text : u"";
    LPCWSTR secondText = second != nullptr && second->text != nullptr ? second->text : u"";
    return CVekString::Instance()->CompareNoCase(firstText, secondText);
}

void CVekKineticList::SetTickSource(VekTickSource source) {
    g_tickSource = source;
}

DWORD CVekKineticList::Now() {
    return g_tickSource != nullptr ? g_tickSource() : GetTickCount();
}

// m_totalHeight starts at -1, the mark for a total not yet summed. The font is made at 4/9 of the
// icon width, for example 32 gives 14.
CVekKineticList::CVekKineticList()
    : m_items(0, 8),
      m_scrollOffset(0),
      m_lastFlickStep(0),
      m_flickSpeed(0.0),
      m_friction(kFriction),
      m_scrollState(kIdle),
      m_direction(0),
      m_dragAnchorY(0),
      m_lastPointerY(0),
      m_scrollToStart(0),
      m_scrollToTarget(0),
      m_dragSegmentTime(0),
      m_clientRect{},
      m_listArea{},
      m_upArrowRect{},
      m_downArrowRect{},
      m_headerBackground(nullptr),
      m_selectionBar(nullptr),
      m_selectionImageId(0),
      m_stripImageId(0),
      m_normalTextColor(RGB(255, 255, 255)),
      m_selectedTextColor(RGB(255, 255, 255)),
      m_currentTextColor(RGB(255, 255, 255)),
      m_totalHeight(-1),
      m_font(MakeFont(IconSize() * 4 / 9, 700, TRUE, u"Tahoma", 0, 0, 0)),
      m_showSelection(TRUE),
      m_tapStoppedFlick(FALSE),
      m_selection(0),
      m_style(0),
      m_thumbRect{},
      m_trackRect{},
      m_penTarget(kPenNone),
      m_penDownPoint{},
      m_penDownTime(0),
      m_lastKeyTime(0),
      m_drawProc(nullptr),
      m_deleteProc(nullptr),
      m_drawContext(nullptr),
      m_ownerWindow(nullptr),
      m_timerWindow(nullptr),
      m_instance(nullptr),
      m_hasCheckColumn(FALSE) {}

// RemoveAllItems hands owner data to the delete procedure, if one is set, before the images and
// the font are released.
CVekKineticList::~CVekKineticList() {
    RemoveAllItems();
    ReleaseStrip();
    ReleaseSelectionBar();
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_font));
}

HRESULT CVekKineticList::Initialize(HWND ownerWindow, HWND timerWindow, HINSTANCE instance, DWORD style,
                                    BOOL keepItems) {
    // Clearing the items also clears the callbacks, so AddOwnerDrawItem fails until
    // SetDeleteItemCallback is called again.
    if (!keepItems) {
        RemoveAllItems();
        m_drawProc = nullptr;
        m_drawContext = nullptr;
        m_deleteProc = nullptr;
    }
    m_selection = 0;
    m_style = style;
    ResetScroll();
    m_ownerWindow = ownerWindow;
    m_timerWindow = timerWindow;
    m_instance = instance;
    m_lastKeyTime = Now();
    // The style can only switch the shown selection on here; without VLS_SELECTION the previous
    // setting stays.
    if (style & VLS_SELECTION) {
        m_showSelection = TRUE;
    }
    int width = m_clientRect.right - m_clientRect.left;
    int height = m_clientRect.bottom - m_clientRect.top;
    // Lays the stored rectangle out again under the new style, so the arrow and track rectangles
    // follow it. Before the first SetRect the rectangle is empty and this step is skipped.
    if (width > 0 && height > 0) {
        SetRect(m_clientRect.left, m_clientRect.top, width, height);
    }
    return S_OK;
}

int CVekKineticList::GetFrameSize() const {
    // Strip frames are squares laid side by side, so the strip's height is one frame's size.
    // Without a strip it falls back to a quarter of the icon width, for example 8.
    return m_imageStrip.IsEmpty() ? IconSize() / 4 : m_imageStrip.Height();
}

int CVekKineticList::SetRect(int x, int y, int width, int height) {
    m_clientRect = {x, y, x + width, y + height};
    int f = GetFrameSize();
    const RECT& c = m_clientRect;
    // For a 240x320 client at 0,0 with f = 8: the up arrow covers 232..240 by 0..8, the down arrow
    // 312..320, the track 8..312, and the list area keeps 232 of the width.
    if (HasScrollColumn()) {
        m_upArrowRect = {c.right - f, c.top, c.right, c.top + f};
        m_downArrowRect = {c.right - f, c.bottom - f, c.right, c.bottom};
        m_trackRect = {c.right - f, c.top + f, c.right, c.bottom - f};
        m_listArea = {c.left, c.top, c.right - f, c.bottom};
    } else {
        m_upArrowRect = {};
        m_downArrowRect = {};
        m_trackRect = {};
        m_listArea = c;
    }
    return 1;
}

HRESULT CVekKineticList::AppendItem(DWORD type, LPCWSTR text, void* data, int height, UINT command,
                                    DWORD flags, DWORD value) {
    // Value-initialised, so text and data start null and the failure paths below can free them as
    // they are.
    VekListItem* item = new (std::nothrow) VekListItem{};
    if (item == nullptr) {
        return E_OUTOFMEMORY;
    }
    if (text != nullptr) {
        item->text = CVekString::Instance()->Duplicate(text);
        if (item->text == nullptr) {
            delete item;
            return E_OUTOFMEMORY;
        }
    }
    item->data = data;
    item->type = type;
    item->height = height;
    // Separators and headers keep no selected height. GetItemHeight uses selectedHeight only for
    // selectable items, and these two types are never selectable.
    item->selectedHeight = (type == VLIT_SEPARATOR || type == VLIT_HEADER) ? 0 : height;
    item->command = command;
    item->flags = flags;
    item->value = value;
    HRESULT hr = m_items.Add(item);
    if (FAILED(hr)) {
        free(item->text);
        delete item;
        return E_OUTOFMEMORY;
    }
    // Once any item has a check or current mark, every text and owner-drawn row is indented by one
    // frame. The mark is dropped only by RemoveAllItems.
    if (flags & (VLIF_CHECKED | VLIF_CURRENT)) {
        m_hasCheckColumn = TRUE;
    }
    // Any change to the items marks the cached total as stale; GetTotalHeight sums it again.
    m_totalHeight = -1;
    return S_OK;
}

HRESULT CVekKineticList::AddItem(LPCWSTR text, UINT command, DWORD flags, DWORD value) {
    if (text == nullptr || text[0] == 0) {
        return E_INVALIDARG;
    }
    return AppendItem(VLIT_TEXT, text, nullptr, DefaultItemHeight(), command, flags, value);
}

HRESULT CVekKineticList::AddItemFromResource(UINT stringId, HINSTANCE instance, UINT command, DWORD flags,
                                             DWORD value) {
    if (stringId == 0 || instance == nullptr) {
        return E_INVALIDARG;
    }
    WCHAR text[kMaxResourceText + 1] = {};
    // LoadStringW returns 0 for a missing string, and that is rejected like a bad id.
    if (LoadStringW(instance, stringId, text, kMaxResourceText + 1) <= 0) {
        return E_INVALIDARG;
    }
    return AddItem(text, command, flags, value);
}

HRESULT CVekKineticList::AddOwnerDrawItem(void* data, UINT command, DWORD flags, DWORD value) {
    // An owner-drawn item needs a delete procedure already set, so that FreeItem has a way to hand
    // its data back.
    if (data == nullptr || m_deleteProc == nullptr) {
        return E_INVALIDARG;
    }
    return AppendItem(VLIT_OWNERDRAW, nullptr, data, DefaultItemHeight(), command, flags, value);
}

HRESULT CVekKineticList::AddHeader(LPCWSTR text) {
    if (text == nullptr || text[0] == 0) {
        return E_INVALIDARG;
    }
    return AppendItem(VLIT_HEADER, text, nullptr, DefaultItemHeight(), 0, 0, 0);
}

HRESULT CVekKineticList::AddSeparator() {
    // One pixel, or two on a high-resolution screen.
    return AppendItem(VLIT_SEPARATOR, nullptr, nullptr, IsHiRes() ? 2 : 1, 0, 0, 0);
}

HRESULT CVekKineticList::SetItemHeights(int height, int selectedHeight, int from) {
    // A negative start is clamped to 0. Separators and headers keep their own heights.
    for (int i = from < 0 ? 0 : from; i < m_items.GetCount(); ++i) {
        VekListItem* item = GetItem(i);
        if (item->type == VLIT_TEXT || item->type == VLIT_OWNERDRAW) {
            item->height = height;
            item->selectedHeight = selectedHeight;
        }
    }
    // The cached sum no longer matches the items.
    m_totalHeight = -1;
    return S_OK;
}

// Leaves a null slot behind; the caller removes it (TakeOutItem) or clears the whole vector
// (RemoveAllItems). An index with no item gives E_OUTOFMEMORY.
HRESULT CVekKineticList::FreeItem(int index) {
    VekListItem* item = GetItem(index);
    if (item == nullptr) {
        return E_OUTOFMEMORY;
    }
    // Owner data of unknown origin is left to the owner when no delete procedure is set.
    if (item->data != nullptr && m_deleteProc != nullptr) {
        m_deleteProc(item->data);
    }
    item->data = nullptr;
    CVekString::Instance()->Free(&item->text);
    delete item;
    // Nulling the slot in the vector's own array makes a later GetItem on this index return null
    // rather than the freed item.
    m_items.m_items[index] = nullptr;
    return S_OK;
}

HRESULT CVekKineticList::TakeOutItem(int index) {
    if (GetItem(index) == nullptr) {
        return E_INVALIDARG;
    }
    // GetItem has just checked the index, so FreeItem's result is not needed.
    FreeItem(index);
    m_items.RemoveAt(index);
    m_totalHeight = -1;
    return S_OK;
}

int CVekKineticList::SelectableNear(int index) {
    const int count = m_items.GetCount();
    // When the removed item was not the last, the item now at its index is tried first. When it
    // was the last, the search starts one earlier: with 5 items, removing index 4 leaves 4 items
    // and starts at 3. FindSelectable goes on forward from there.
    const int found = count > 0 ? FindSelectable(index < count ? index : index - 1, FALSE) : -1;
    return found < 0 ? 0 : found;
}

HRESULT CVekKineticList::RemoveItem(int index) {
    if (FAILED(TakeOutItem(index))) {
        return E_INVALIDARG;
    }
    // Select only moves the index, so the scroll to the new selection comes from
    // EnsureSelectionVisible.
    Select(SelectableNear(index));
    EnsureSelectionVisible(TRUE);
    return S_OK;
}

HRESULT CVekKineticList::RemoveItemKeepingSelection(int index) {
    const int selection = m_selection;
    if (FAILED(TakeOutItem(index))) {
        return E_INVALIDARG;
    }
    // With the selection on 5: removing 2 moves it to 4, so it stays on the same item; removing 7
    // leaves it at 5; removing 5 itself picks a neighbour through SelectableNear.
    Select(selection == index ? SelectableNear(index) : selection > index ? selection - 1 : selection);
    return S_OK;
}

HRESULT CVekKineticList::RemoveAllItems() {
    // FreeItem nulls each slot, and RemoveAll then drops them all at once.
    for (int i = 0; i < m_items.GetCount(); ++i) {
        FreeItem(i);
    }
    m_items.RemoveAll();
    m_hasCheckColumn = FALSE;
    // The flick is stopped before the offset is zeroed, so the list is idle at the top when this
    // returns.
    StopFlick();
    m_totalHeight = -1;
    m_selection = 0;
    m_scrollOffset = 0;
    return S_OK;
}

HRESULT CVekKineticList::Reset() {
    RemoveAllItems();
    ReleaseStrip();
    ReleaseSelectionBar();
    return S_OK;
}

HRESULT CVekKineticList::SortItems() {
    return SortBy(CompareListItemText);
}

HRESULT CVekKineticList::SortBy(CVekVector::SortCompare compare) {
    if (compare == nullptr) {
        return E_INVALIDARG;
    }
    // The selection index stays the same while a different item may move under it, so the cached
    // total, which depends on the selected item, is marked stale.
    m_totalHeight = -1;
    return m_items.Sort(compare);
}

HRESULT CVekKineticList::PlaceItemsFrom(int sorted, CVekVector::SortCompare compare) {
    if (compare == nullptr || sorted < 0) {
        return E_INVALIDARG;
    }
    // The selected item is remembered by pointer so that its new index can be found after the
    // moves.
    const VekListItem* selected = GetItem(m_selection);
    for (int index = sorted; index < m_items.GetCount(); ++index) {
        void* item = m_items.GetAt(index);
        // The first of the sorted items that comes after this one: equal keys keep their order.
        int low = 0;
        int high = index;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            void* other = m_items.GetAt(middle);
            // The compare receives the addresses of the two pointers, as CompareListItemText
            // expects. An equal key does not count as below, so the new item goes after its
            // equals.
            if (compare(&item, &other) < 0) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        m_items.Move(index, low);
    }
    if (selected != nullptr) {
        // Find searches from 0 by pointer identity.
        m_selection = m_items.Find(const_cast<VekListItem*>(selected), 0);
    }
    m_totalHeight = -1;
    return S_OK;
}

void CVekKineticList::SetTextColors(COLORREF normal, COLORREF selected, COLORREF current) {
    m_normalTextColor = normal;
    m_selectedTextColor = selected;
    m_currentTextColor = current;
}

void CVekKineticList::SetDrawItemCallback(VekDrawItemProc procedure, void* context) {
    m_drawProc = procedure;
    m_drawContext = context;
}

void CVekKineticList::SetDeleteItemCallback(VekDeleteItemProc procedure) {
    m_deleteProc = procedure;
}

void CVekKineticList::SetSelectionImage(UINT id) {
    m_selectionImageId = id;
    ReleaseSelectionBar();
}

void CVekKineticList::SetCheckImage(UINT id) {
    m_stripImageId = id;
    ReleaseStrip();
}

void CVekKineticList::ReleaseStrip() {
    m_imageStrip.Release();
    delete m_headerBackground;
    m_headerBackground = nullptr;
}

void CVekKineticList::ReleaseSelectionBar() {
    delete m_selectionBar;
    m_selectionBar = nullptr;
}

void CVekKineticList::Select(int index) {
    if (index != m_selection) {
        m_selection = index;
        // The cached total depends on which item is selected, because a selected item may have a
        // different height.
        m_totalHeight = -1;
    }
}

HRESULT CVekKineticList::SetSelection(int index, BOOL show) {
    if (m_items.GetCount() == 0) {
        return E_FAIL;
    }
    // An index that is not selectable moves on to the next selectable item forward, wrapping under
    // VLS_WRAP.
    int found = FindSelectable(index, FALSE);
    if (found < 0) {
        return E_INVALIDARG;
    }
    Select(found);
    if (m_showSelection != show) {
        m_showSelection = show;
        m_totalHeight = -1;
    }
    return S_OK;
}

BOOL CVekKineticList::IsSelectable(int index) const {
    const VekListItem* item = GetItem(index);
    return item != nullptr && item->type != VLIT_SEPARATOR && item->type != VLIT_HEADER &&
           !(item->flags & VLIF_DISABLED);
}

int CVekKineticList::FindSelectable(int index, BOOL backward) {
    int count = m_items.GetCount();
    if (count == 0) {
        return -1;
    }
    if (IsSelectable(index)) {
        return index;
    }
    if (count == 1) {
        return -1;
    }
    BOOL wrap = (m_style & VLS_WRAP) != 0;
    int i = index;
    // A start outside the items never comes round again: the walk visits each item at most once.
    for (int steps = 0; steps < count; ++steps) {
        i += backward ? -1 : 1;
        if (i < 0) {
            if (!wrap) {
                return -1;
            }
            i = count - 1;
        } else if (i >= count) {
            if (!wrap) {
                return -1;
            }
            i = 0;
        }
        if (i == index) {
            return -1;
        }
        if (IsSelectable(i)) {
            return i;
        }
    }
    return -1;
}

int CVekKineticList::GetItemHeight(int index, const VekListItem* item) const {
    if (item == nullptr) {
        return 0;
    }
    // The selected height is used only while the selection is shown and the item is selectable.
    if (index == m_selection && m_showSelection && IsSelectable(index)) {
        return item->selectedHeight;
    }
    return item->height;
}

int CVekKineticList::GetTotalHeight() {
    if (m_totalHeight < 0) {
        // Each item as it is laid out, so that a selected header or separator keeps its height.
        int total = 0;
        for (int i = 0; i < m_items.GetCount(); ++i) {
            total += GetItemHeight(i, GetItem(i));
        }
        m_totalHeight = total;
    }
    return m_totalHeight;
}

// Sums the heights of the items before this one. A pointer not in the list gives 0, while null
// gives -1.
int CVekKineticList::GetItemTop(const VekListItem* item) const {
    if (item == nullptr) {
        return -1;
    }
    int top = 0;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        const VekListItem* entry = GetItem(i);
        if (entry == item) {
            return top;
        }
        top += GetItemHeight(i, entry);
    }
    return 0;
}

int CVekKineticList::GetItemTopByIndex(int index) const {
    if (GetItem(index) == nullptr) {
        return -1;
    }
    int top = 0;
    for (int i = 0; i < index; ++i) {
        top += GetItemHeight(i, GetItem(i));
    }
    return top;
}

int CVekKineticList::HitTest(int y) {
    // y is measured from the top of the list area. Item tops are shifted up by the scroll offset:
    // with 24-pixel items and an offset of 10, item 0 spans -10..14, so y 14 hits item 0 and y 15
    // hits item 1.
    if (y < 0 || y > GetListHeight()) {
        return -1;
    }
    int top = -m_scrollOffset;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        int height = GetItemHeight(i, GetItem(i));
        // Both ends are inclusive, so a y on a boundary goes to the upper item.
        if (y >= top && y <= top + height) {
            return i;
        }
        top += height;
        // Items below y cannot match, so the walk ends early.
        if (top > y) {
            break;
        }
    }
    return -1;
}

int CVekKineticList::GetMaxOffset() {
    // For a total of 500 in a 312-pixel list, the offset can reach 188; a list that fits gives 0.
    int maximum = GetTotalHeight() - GetListHeight();
    return maximum > 0 ? maximum : 0;
}

void CVekKineticList::Refresh() {
    if (m_timerWindow != nullptr) {
        // Invalidates the list's client rectangle of the timer window without erasing it;
        // UpdateWindow then paints it at once, not at the next idle.
        InvalidateRect(m_timerWindow, &m_clientRect, FALSE);
        UpdateWindow(m_timerWindow);
    }
}

BOOL CVekKineticList::ActivateItem(int index) {
    const VekListItem* item = GetItem(index);
    // Separators, headers and disabled items post nothing and report FALSE.
    if (item == nullptr || !IsSelectable(index)) {
        return FALSE;
    }
    // wParam is the item's command and lParam is 0; the message is posted and handled later.
    PostMessageW(m_ownerWindow, WM_COMMAND, item->command, 0);
    return TRUE;
}

// Does nothing here; it is a virtual slot for a host to override.
void CVekKineticList::OnItemTapped(POINT, VekListItem*) {}
