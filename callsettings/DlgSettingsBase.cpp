/*
 * Holds the behaviour every settings screen shares. Pen events go first to the shared list, then
 * to the optional button group, then to the soft-key bar, and keys and timers go to the list
 * alone. The list and the popup menu are single instances in CSettingsShared. Each screen
 * therefore rebinds and empties the list in BeginFill before adding its rows. Owner-drawn rows
 * carry a malloc'd row number, which GetRowNumber reads back and FreeListRowData releases through
 * the list's delete callback.
 */
#include "callsettings/DlgSettingsBase.h"

#include <cstdint>
#include <cstdlib>

#include "callsettings/ButtonGroup.h"
#include "callsettings/NotStoredText.h"
#include "callsettings/SettingsShared.h"
#include "common/data/VekHelpers.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgMessage.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr COLORREF kTitleColor = 0x333333;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Strip frames of the value-list arrow: selected row, other rows.
constexpr int kFrameArrowSelected = 2;
constexpr int kFrameArrow = 3;

// The rectangle comes by value, so the caller's copy is never moved.
RECT Moved(RECT rect, int dx, int dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

// Centred white text with a black shadow, the way every soft-key label is drawn.
void DrawLabel(CVekSurface* surface, LPCWSTR text, RECT rect, HFONT font) {
    DrawTextShadow(surface->m_dc, text, &rect, DT_CENTER | DT_VCENTER, font, kWhite, kBlack, TRANSPARENT);
}

}  // namespace

void FreeListRowData(void* data) {
    if (data != nullptr) {
        free(data);
    }
}

CDlgSettingsBase::CDlgSettingsBase() {
    // Each screen follows the scheme the contacts program stored last; a missing value keeps the current one.
    ReadColorScheme();
}

CDlgSettingsBase::~CDlgSettingsBase() = default;

LRESULT CDlgSettingsBase::OnKeyDown(HWND, WPARAM wParam, LPARAM) {
    return List().OnKeyDown(static_cast<UINT>(wParam));
}

LRESULT CDlgSettingsBase::OnLButtonDown(HWND, POINT* point) {
    // While the popup menu is open, taps are reported as taken and reach neither the list nor the
    // buttons.
    if (point == nullptr || Menu().IsActive(TRUE)) {
        return 1;
    }
    if (List().OnLButtonDown(*point)) {
        return 1;
    }
    // Buttons only see a press the list did not take.
    if (m_buttonGroup != nullptr) {
        m_buttonGroup->OnLButtonDown(*point);
    }
    return 0;
}

LRESULT CDlgSettingsBase::OnMouseMove(HWND, POINT* point) {
    if (point == nullptr || Menu().IsActive(TRUE)) {
        return 1;
    }
    // The result reflects only the list, even when a button also saw the move.
    const LRESULT taken = List().OnMouseMove(*point) ? 1 : 0;
    if (m_buttonGroup != nullptr) {
        m_buttonGroup->OnMouseMove(*point);
    }
    return taken;
}

LRESULT CDlgSettingsBase::OnLButtonUp(HWND, POINT* point) {
    if (point == nullptr || Menu().IsActive(TRUE)) {
        return 1;
    }
    if (List().OnLButtonUp(*point)) {
        return 1;
    }
    // A pressed button lets go wherever the pen comes up.
    if (m_buttonGroup != nullptr && m_buttonGroup->OnLButtonUp(*point)) {
        // A button that took the release keeps it away from the soft keys.
        return 0;
    }
    const RECT& bar = m_softKeyRect;
    if (PtInRect(&bar, *point)) {
        // The bar is split at half its width. For example, on a bar 240 wide, x below 120 is the
        // left soft key.
        if (point->x < (bar.right - bar.left) / 2) {
            OnLeftSoftKey();
        } else {
            OnRightSoftKey();
        }
    }
    return 0;
}

LRESULT CDlgSettingsBase::OnTimer(HWND, WPARAM wParam, LPARAM) {
    return List().OnTimer(static_cast<UINT_PTR>(wParam));
}

INT_PTR CDlgSettingsBase::DoModal(HWND parent, HINSTANCE instance, BOOL animate) {
    CSettingsShared& shared = CSettingsShared::Get();
    // Every screen draws into the one shared back buffer and chrome.
    Init(&shared.m_backBuffer, &shared.m_chrome, TRUE, TRUE);
    return CVekDlg::DoModal(parent, instance, animate);
}

void CDlgSettingsBase::DrawRowBackground(CVekSurface* target, BOOL selected, const RECT* rect) {
    if (target == nullptr || rect == nullptr) {
        return;
    }
    CSettingsShared& shared = CSettingsShared::Get();
    CVekNineGrid& grid = selected ? shared.m_selectedRowBackground : shared.m_rowBackground;
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    // The grid is resized only when the row size changes, so rows of equal size reuse the last
    // size.
    if (grid.Width() != width || grid.Height() != height) {
        grid.SetSize(width, height);
    }
    grid.Draw(target, rect->left, rect->top, VEK_DRAW_BLEND);
}

void* CDlgSettingsBase::NewRowData(int row) {
    // Allocated with malloc to match the free in FreeListRowData.
    auto* data = static_cast<int32_t*>(malloc(sizeof(int32_t)));
    if (data != nullptr) {
        *data = row;
    }
    return data;
}

int CDlgSettingsBase::GetRowNumber(const VekListItem* item) {
    if (item == nullptr || item->data == nullptr) {
        return -1;
    }
    // Callers such as GetRowHour turn the -1 into a null field.
    return *static_cast<const int32_t*>(item->data);
}

CVekKineticList& CDlgSettingsBase::List() {
    return CSettingsShared::Get().m_list;
}

CVekMenu& CDlgSettingsBase::Menu() {
    return CSettingsShared::Get().m_menu;
}

int CDlgSettingsBase::ValueArrowSize() {
    const CVekSurface& strip = List().m_imageStrip;
    // Frames in the strip are square, side by side, each as wide as the strip is high.
    return strip.IsEmpty() ? 0 : strip.Height();
}

void CDlgSettingsBase::DrawValueArrow(CVekSurface* target, const RECT& row, BOOL selected) {
    const int f = ValueArrowSize();
    if (f > 0) {
        const int y = row.top + (row.bottom - row.top - f) / 2;
        // For example, with f 20, the selected arrow is taken from x 40 in the strip and the
        // others from x 60. A 48-high row puts the arrow 14 below its top.
        target->Draw(row.right - f, y, f, f, &List().m_imageStrip,
                     (selected ? kFrameArrowSelected : kFrameArrow) * f, 0, VEK_DRAW_BLEND, 255);
    }
}

void CDlgSettingsBase::BeginFill(VekDrawItemProc drawRow, UINT selectionImage) {
    CVekKineticList& list = List();
    // The list is rebound to this screen's window on every fill, because screens share it.
    list.Initialize(m_window, m_window, m_instance, VLS_WRAP, FALSE);
    if (drawRow != nullptr) {
        // Only owner-drawn rows get a delete callback. Text rows such as the category names carry
        // no block.
        list.SetDrawItemCallback(drawRow, this);
        list.SetDeleteItemCallback(FreeListRowData);
    }
    list.SetSelectionImage(selectionImage);
    list.RemoveAllItems();
}

BOOL CDlgSettingsBase::IsFullScreenClient(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    // Both width and height must match the screen.
    return client.right - client.left == GetSystemMetrics(SM_CXSCREEN) &&
           client.bottom - client.top == GetSystemMetrics(SM_CYSCREEN);
}

int CDlgSettingsBase::PlaceListInContent(HWND window) {
    if (!IsFullScreenClient(window)) {
        return 0;
    }
    List().SetRect(m_contentRect.left, m_contentRect.top, m_contentRect.right - m_contentRect.left,
                   m_contentRect.bottom - m_contentRect.top);
    return 1;
}

void CDlgSettingsBase::DrawScreenTitle(CVekSurface* surface, LPCWSTR title) {
    // The title is inset by a quarter of the small icon width.
    RECT rect = Moved(m_titleRect, GetSystemMetrics(SM_CXSMICON) / 4, 0);
    DrawTextEllipsis(surface->m_dc, title, &rect, DT_VCENTER, m_titleFont, kTitleColor, TRANSPARENT);
}

void CDlgSettingsBase::DrawSoftKeys(CVekSurface* surface, RECT* client, RECT* clip, SoftKeys kind) {
    const RECT& bar = m_softKeyRect;
    // The bar is split at half the client width.
    const int half = (client->right - client->left) / 2;
    const RECT left = {bar.left, bar.top, half, bar.bottom};
    const RECT right = {half, bar.top, client->right, bar.bottom};
    switch (kind) {
        case kSoftKeysExitAbout:
            DrawLabel(surface, u"Exit", left, m_titleFont);
            // "Exit" is always drawn, but "About" only when its half meets the clip.
            if (RectMeetsClip(right, clip)) {
                DrawLabel(surface, u"About", right, m_titleFont);
            }
            break;
        case kSoftKeysBack: {
            if (!RectMeetsClip(left, clip)) {
                break;
            }
            DrawLabel(surface, u"Back", left, m_titleFont);
            CVekSurface& arrow = CSettingsShared::Get().m_backArrow;
            if (!arrow.IsEmpty()) {
                // The arrow's right edge lands at one eighth of the bar. For example, a 240-wide
                // bar and a 12-wide arrow give x 18.
                const int x = (bar.right - bar.left) / 8 - arrow.Width();
                const int y = bar.top + (bar.bottom - bar.top - arrow.Height()) / 2;
                surface->Draw(x, y, arrow.Width(), arrow.Height(), &arrow, 0, 0, VEK_DRAW_BLEND, 255);
            }
            break;
        }
        case kSoftKeysOkCancel:
        case kSoftKeysOkCancelNoMenu:
            // "Cancel" always shows, but the NoMenu kind drops "Ok" while the menu is open.
            if (kind == kSoftKeysOkCancel || !Menu().IsActive(FALSE)) {
                DrawLabel(surface, u"Ok", left, m_titleFont);
            }
            DrawLabel(surface, u"Cancel", right, m_titleFont);
            break;
    }
}

void CDlgSettingsBase::DrawListOrEmpty(CVekSurface* surface, RECT* client, RECT* clip, LPCWSTR emptyText) {
    CVekKineticList& list = List();
    if (list.GetCount() > 0) {
        list.Draw(surface, client, clip);
        return;
    }
    // The empty text is pushed down by a quarter of the small icon width.
    RECT rect = Moved(m_contentRect, 0, GetSystemMetrics(SM_CXSMICON) / 4);
    DrawTextShadow(surface->m_dc, emptyText, &rect, DT_CENTER, m_titleFont, kWhite, kBlack, TRANSPARENT);
}

HRESULT CDlgSettingsBase::PopupChoices(DWORD style) {
    RECT client = {};
    GetClientRect(m_window, &client);
    const int width = client.right - client.left;
    // The menu takes the right three quarters of the width, below the title, as tall as the
    // content. For example, a width of 240 gives x 60 and width 180.
    return Menu().Popup(m_window, m_instance, style, width / 4, m_titleRect.bottom, width * 3 / 4,
                        m_contentRect.bottom - m_contentRect.top, 0, 0, 0, 0, VEK_MENU_FIT_BOTTOM);
}

void CDlgSettingsBase::ShowMessage(LPCWSTR text) {
    CSettingsShared& shared = CSettingsShared::Get();
    CDlgMessage message;
    // The message draws with the same shared buffers, and this screen is invalidated so it
    // repaints once the message closes.
    message.Init(&shared.m_backBuffer, &shared.m_chrome, TRUE, TRUE);
    message.Show(text, m_window, m_instance, FALSE);
    InvalidateRect(m_window, nullptr, FALSE);
}

void CDlgSettingsBase::TellNotStored(BOOL full, DWORD error, LPCWSTR path) {
    // The beep comes first. A full list takes precedence, so error and path go unused in that
    // case.
    MessageBeep(MB_ICONHAND);
    if (full) {
        ShowMessage(GetListFullText());
        return;
    }
    WCHAR text[kNotStoredChars];
    FormatNotSavedText(error, path, text, kNotStoredChars);
    ShowMessage(text);
}
