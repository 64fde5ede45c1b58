/*
 * Shows a CVekKineticList in a topmost popup window painted over a copy of the screen beneath it.
 * Popup discards any earlier window and scroll state, fits the height, creates the window and
 * binds the list while keeping the owner's selection. It then lays out the list and takes the
 * focus and the capture. Draw builds a background from that screen copy blended with a frame
 * image, composes the list into a back buffer and, on the first paint, scrolls the selection into
 * view. Pen, key and timer messages go to the list. Many other events close the menu through
 * CloseMenu, which stamps the close time read by Popup and IsActive.
 */
#include "common/ui/VekMenu.h"

namespace {

// Only the z-order changes: position and size are kept and the window is not activated.
constexpr UINT kNoMoveNoSizeNoActivate = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;

// The HRESULT of a system error code; a failure without a code is still a failure.
HRESULT HresultFromLastError() {
    DWORD code = GetLastError();
    if (code == 0) {
        return E_FAIL;
    }
    // A positive code is mapped into the Win32 facility from its low 16 bits, so code 5 becomes
    // 0x80070005. A negative value is already an HRESULT and is returned as is.
    if (static_cast<LONG>(code) > 0) {
        return static_cast<HRESULT>(0x80070000u | (code & 0xFFFFu));
    }
    return static_cast<HRESULT>(code);
}

}  // namespace

CVekMenu::CVekMenu()
    : m_anchor{0, 0, 0, 0},
      m_firstPaintPending(0),
      m_backgroundImageId(0),
      m_closeTime(0),
      m_screenAtOpen{0, 0} {}

CVekMenu::~CVekMenu() {
    CVekWnd::Destroy();
}

int CVekMenu::GetMargin() {
    return GetSystemMetrics(SM_CXICON) / 4;
}

// The next MakeBackground then loads the frame image from the new id.
void CVekMenu::SetBackgroundImage(UINT id) {
    m_backgroundImageId = id;
    m_background.Release();
    m_backgroundImage.Release();
}

// The frame image loads only when an id is set and it is not loaded yet. The list's images always
// load. The frame image's failure is reported first.
HRESULT CVekMenu::LoadImages(HWND window, HINSTANCE instance) {
    HRESULT result = S_OK;
    if (m_backgroundImageId != 0 && !m_backgroundImage.IsLoaded()) {
        result = m_backgroundImage.Load(window, instance, m_backgroundImageId);
    }
    HRESULT listResult = CVekKineticList::LoadImages(window, instance);
    return FAILED(result) ? result : listResult;
}

HRESULT CVekMenu::Popup(HWND parent, HINSTANCE instance, DWORD style, int x, int y, int cx, int cy,
                        int anchorX, int anchorY, int anchorWidth, int anchorHeight, int fitMode) {
    // A second call while the menu is open closes it and reports S_OK.
    if (m_window != nullptr && IsWindow(m_window)) {
        Close();
        return S_OK;
    }
    // The delay runs from m_closeTime, which CloseMenu stamps on every close.
    if (Now() - m_closeTime < kReopenDelayMs) {
        return E_FAIL;
    }
    CVekWnd::Destroy();
    // When the system destroyed the last menu window, the destruction reached Close while the window
    // was still alive, so its class could not be unregistered then. No window of it is left now.
    UnregisterClassW(kClassName, instance);
    m_background.Release();
    // A back buffer left from the last opening would make this window's first WM_SIZE read as a resize.
    m_backBuffer.Release();
    ResetScroll();

    // May shrink cy and move y before the window is created.
    FitHeight(x, &y, cx, &cy, fitMode);
    m_anchor = RECT{anchorX, anchorY, anchorX + anchorWidth, anchorY + anchorHeight};

    // A Create failure that sets no error code then maps to E_FAIL.
    SetLastError(0);
    if (!Create(kTitle, parent, instance, kClassName, x, y, cx, cy, 0, kWindowStyle)) {
        return HresultFromLastError();
    }

    // Binding the list starts its selection over; the owner chose it before opening the menu.
    int selection = m_selection;
    HRESULT result = Initialize(GetParent(m_window), m_window, instance, style, TRUE);
    if (FAILED(result)) {
        Close();
        return result;
    }
    m_selection = selection;
    m_totalHeight = -1;

    LayOutList(cx, cy);
    // Recorded for OnSettingChange to detect a turned display.
    m_screenAtOpen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    InvalidateRect(parent, nullptr, FALSE);
    SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, kNoMoveNoSizeNoActivate);
    EnableWindow(m_window, TRUE);
    SetForegroundWindow(m_window);
    SetFocus(m_window);
    // The capture comes last. Losing it closes the menu through OnCaptureChanged.
    SetCapture(m_window);
    return result;
}

// Needed is the list height plus half an icon. Example: total 300 and icon 32 give 316. With cy
// 400, the top mode sets cy to 316, the bottom mode also moves y down by 84, and the none mode
// changes nothing. x and cx are unused.
void CVekMenu::FitHeight(int, int* y, int, int* cy, int fitMode) {
    int needed = GetTotalHeight() + GetSystemMetrics(SM_CXICON) * 2 / 4;
    if (needed >= *cy) {
        return;
    }
    if (fitMode == VEK_MENU_FIT_TOP) {
        *cy = needed;
    } else if (fitMode == VEK_MENU_FIT_BOTTOM) {
        *y += *cy - needed;
        *cy = needed;
    }
}

void CVekMenu::Close() {
    CloseMenu(TRUE);
}

// The parent is looked up before the window is destroyed so that it can be repainted over the area
// the menu covered. The callbacks are cleared and the time is stamped even when no window exists.
void CVekMenu::CloseMenu(BOOL releaseCapture) {
    HWND window = m_window != nullptr && IsWindow(m_window) ? m_window : nullptr;
    HWND parent = window != nullptr ? GetParent(window) : nullptr;
    if (window != nullptr) {
        // Releasing the capture re-enters through OnCaptureChanged, which destroys the window already.
        if (releaseCapture) {
            ReleaseCapture();
        }
        CVekWnd::Destroy();
    }
    m_drawProc = nullptr;
    m_drawContext = nullptr;
    m_closeTime = Now();
    if (window != nullptr) {
        InvalidateRect(parent, nullptr, FALSE);
    }
}

// A non-null handle counts even when the window is already gone.
BOOL CVekMenu::IsActive(BOOL recent) const {
    if (m_window != nullptr) {
        return 1;
    }
    if (recent && Now() - m_closeTime < kRecentMs) {
        return 1;
    }
    return 0;
}

// The menu closes only when the list accepted the activation.
BOOL CVekMenu::ActivateItem(int index) {
    if (!CVekKineticList::ActivateItem(index)) {
        return 0;
    }
    Close();
    return 1;
}

void CVekMenu::ResetScroll() {
    CVekKineticList::ResetScroll();
    // The first paint then scrolls the selection into view.
    m_firstPaintPending = 1;
}

void CVekMenu::LayOutList(int width, int height) {
    int margin = GetMargin();
    int inset = GetSystemMetrics(SM_CXICON) * 2 / 4;
    // Example: icon 32 and a 240x320 window give a list rectangle (8, 8, 224, 304).
    SetRect(margin, margin, width - inset, height - inset);
}

LRESULT CVekMenu::OnInitDialog(HWND, WPARAM, LPARAM) {
    m_firstPaintPending = 1;
    return 1;
}

LRESULT CVekMenu::OnSize(HWND window, WPARAM, LPARAM) {
    RECT client = {};
    GetClientRect(window, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    // Empty sizes and the back buffer's own size are ignored. The first real size, before any back
    // buffer exists, lays out the list, while any later change closes the menu.
    if (width <= 0 || height <= 0 ||
        (!m_backBuffer.IsEmpty() && m_backBuffer.Width() == width && m_backBuffer.Height() == height)) {
        return 0;
    }
    if (m_backBuffer.IsEmpty()) {
        m_backBuffer.Release();
        m_background.Release();
        LayOutList(width, height);
        return 1;
    }
    // The frozen picture beneath no longer matches a resized (for example rotated) screen.
    Close();
    return 1;
}

LRESULT CVekMenu::OnSettingChange(HWND, WPARAM, LPARAM) {
    if (GetSystemMetrics(SM_CXSCREEN) != m_screenAtOpen.cx ||
        GetSystemMetrics(SM_CYSCREEN) != m_screenAtOpen.cy) {
        Close();
        return 1;
    }
    // Other setting changes are left to the default handling.
    return kNotHandled;
}

// Copies the screen under the window's rectangle, then blends the frame image stretched to the
// window's size over it. Only a failure to create the surface is returned; an image that fails to
// load or resize is skipped.
HRESULT CVekMenu::MakeBackground(HWND window, int width, int height) {
    m_background.Release();
    HRESULT result = m_background.CreateWithSize(nullptr, width, height, FALSE, TRUE, FALSE, 0);
    if (FAILED(result)) {
        return result;
    }
    RECT windowRect = {};
    GetWindowRect(window, &windowRect);
    HDC screen = GetDC(nullptr);
    BitBlt(m_background.m_dc, 0, 0, width, height, screen, windowRect.left, windowRect.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    if (m_backgroundImageId != 0 && !m_backgroundImage.IsLoaded()) {
        m_backgroundImage.Load(window, CVekWnd::m_instance, m_backgroundImageId);
    }
    if (m_backgroundImage.IsLoaded() && SUCCEEDED(m_backgroundImage.SetSize(width, height))) {
        m_backgroundImage.Draw(&m_background, 0, 0, VEK_DRAW_BLEND);
    }
    return S_OK;
}

LRESULT CVekMenu::Draw(HWND window, HDC dc, RECT* client) {
    int width = client->right - client->left;
    int height = client->bottom - client->top;
    if (m_backBuffer.IsEmpty() || m_backBuffer.Width() != width || m_backBuffer.Height() != height) {
        m_backBuffer.Release();
        // If the back buffer cannot be made, nothing is painted and the message still counts as
        // handled.
        if (FAILED(m_backBuffer.CreateWithSize(dc, width, height, FALSE, TRUE, FALSE, 0))) {
            return 1;
        }
    }
    RECT clip = {};
    GetClipBox(dc, &clip);
    if (m_background.IsEmpty() || m_background.Width() != width || m_background.Height() != height) {
        MakeBackground(window, width, height);
    }
    // Only the clip box is composed and copied to the window.
    int clipWidth = clip.right - clip.left;
    int clipHeight = clip.bottom - clip.top;
    if (!m_background.IsEmpty()) {
        m_backBuffer.Draw(clip.left, clip.top, clipWidth, clipHeight, &m_background, clip.left, clip.top,
                          VEK_DRAW_COPY, 255);
    }
    DrawItems(&m_backBuffer, &clip);
    DrawArrows(&m_backBuffer, &clip);
    DrawScrollBar(&m_backBuffer, &clip);
    if (m_firstPaintPending) {
        m_firstPaintPending = 0;
        // This starts an animated scroll and invalidates the window, so the scroll appears on
        // later paints.
        EnsureSelectionVisible(TRUE);
    }
    BitBlt(dc, clip.left, clip.top, clipWidth, clipHeight, m_backBuffer.m_dc, clip.left, clip.top, SRCCOPY);
    return 1;
}

LRESULT CVekMenu::OnEraseBkgnd(HWND, WPARAM, LPARAM) {
    // Nothing is erased, because Draw covers the whole clip box.
    return 1;
}

LRESULT CVekMenu::OnLButtonDown(HWND window, POINT* point) {
    // The menu holds the capture, so a tap anywhere on the screen arrives here; one outside the menu
    // (left or above it arrives as a large unsigned coordinate) dismisses it.
    RECT client = {};
    GetClientRect(window, &client);
    if (point->x >= client.right || point->y >= client.bottom) {
        Close();
        return 1;
    }
    return CVekKineticList::OnLButtonDown(*point);
}

LRESULT CVekMenu::OnLButtonUp(HWND, POINT* point) {
    return CVekKineticList::OnLButtonUp(*point);
}

LRESULT CVekMenu::OnMouseMove(HWND, POINT* point) {
    // Moves above or below the screen are left unhandled.
    if (point->y > GetSystemMetrics(SM_CYSCREEN) || point->y < 0) {
        return kNotHandled;
    }
    return CVekKineticList::OnMouseMove(*point);
}

LRESULT CVekMenu::OnTimer(HWND, WPARAM wParam, LPARAM) {
    // wParam carries the timer id.
    return CVekKineticList::OnTimer(static_cast<UINT_PTR>(wParam));
}

LRESULT CVekMenu::OnKeyDown(HWND, WPARAM wParam, LPARAM) {
    return CVekKineticList::OnKeyDown(static_cast<UINT>(wParam));
}

LRESULT CVekMenu::OnKeyUp(HWND, WPARAM wParam, LPARAM) {
    // A key-up from F1 to F4 closes the menu; every key-up is reported as handled.
    if (wParam >= VK_F1 && wParam <= VK_F4) {
        Close();
    }
    return 1;
}

LRESULT CVekMenu::OnActivate(HWND window, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case WA_ACTIVE:
            // Reactivation takes the capture back, and deactivation closes the menu.
            SetCapture(window);
            break;
        case WA_INACTIVE:
            Close();
            break;
        default:
            break;
    }
    return 1;
}

LRESULT CVekMenu::OnKillFocus(HWND, WPARAM, LPARAM) {
    Close();
    return 1;
}

LRESULT CVekMenu::OnCaptureChanged(HWND, WPARAM, LPARAM) {
    // The capture is already gone, so it is not released again.
    CloseMenu(FALSE);
    return 0;
}
