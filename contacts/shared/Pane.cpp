/*
 * Gives every forwarded event a default of 0, which declines it, so a derived pane overrides only
 * what it handles. Init and SetRect just store what the main window hands in. The invalid
 * rectangle is grown by AddInvalidRect, reset to the whole pane by InvalidateAll, and kept inside
 * the pane rectangle.
 */
#include "contacts/shared/Pane.h"

// Only m_string is set here; the other members wait for Init and the Set calls.
CPane::CPane()
    : m_string(CVekString::Instance()),
      m_chrome(nullptr),
      m_backBuffer(nullptr),
      m_paneBuffer(nullptr),
      m_highlightImage(nullptr),
      m_options(nullptr),
      m_window(nullptr),
      m_instance(nullptr),
      m_paneRect{},
      m_invalidRect{},
      m_menu(nullptr),
      m_resources(nullptr),
      m_host(nullptr) {}

int CPane::Init(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
                CVekChrome* chrome, ContactOptions* options) {
    m_window = window;
    m_instance = instance;
    m_backBuffer = backBuffer;
    m_paneBuffer = paneBuffer;
    m_chrome = chrome;
    m_options = options;
    return 1;
}

int CPane::SetRect(int left, int top, int right, int bottom) {
    ::SetRect(&m_paneRect, left, top, right, bottom);
    return 1;
}

int CPane::Paint(HDC, const RECT*, const RECT*) {
    return 0;
}

int CPane::OnLButtonDown(int, int) {
    return 0;
}

int CPane::OnLButtonUp(int, int) {
    return 0;
}

int CPane::OnMouseMove(int, int) {
    return 0;
}

int CPane::OnTimer(WPARAM, LPARAM) {
    return 0;
}

int CPane::OnChar(WPARAM, LPARAM) {
    return 0;
}

int CPane::OnKeyDown(WPARAM, LPARAM) {
    return 0;
}

int CPane::OnKeyUp(WPARAM, LPARAM) {
    return 0;
}

int CPane::OnActivate(WPARAM, LPARAM) {
    return 0;
}

int CPane::OnUserMessage(UINT, WPARAM, LPARAM) {
    return 0;
}

int CPane::OnCommand(WPARAM, LPARAM) {
    return 0;
}

int CPane::AddMenuItems() {
    return 0;
}

// Directions 0 and 4 both give VK_UP, and 1 and 5 give VK_DOWN; anything outside 0 to 5 gives 0,
// which is no key.
UINT CPane::MapDirection(int direction) {
    switch (direction) {
        case 0:
        case 4:
            return VK_UP;
        case 1:
        case 5:
            return VK_DOWN;
        case 2:
            return VK_LEFT;
        case 3:
            return VK_RIGHT;
        default:
            return 0;
    }
}

int CPane::IsLandscape() {
    // The screen metrics are read on each call, so the answer follows a rotation without any
    // stored state.
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN) ? 1 : 0;
}

int CPane::OnPimNotify(UINT, WPARAM, LPARAM) {
    return 0;
}

void CPane::InvalidateAll() {
    m_invalidRect = m_paneRect;
}

int CPane::HasFocus() {
    return 0;
}

void CPane::CancelInput(int) {}

void CPane::AddInvalidRect(const RECT* rect) {
    if (IsRectEmpty(&m_invalidRect)) {
        m_invalidRect = *rect;
    } else {
        UnionRect(&m_invalidRect, &m_invalidRect, rect);
    }
    // Pane (0,40,240,280), invalid (10,50,20,60) and a new (200,270,260,300) unite to
    // (10,50,260,300), then clip to (10,50,240,280).
    m_invalidRect.left = m_invalidRect.left > m_paneRect.left ? m_invalidRect.left : m_paneRect.left;
    m_invalidRect.top = m_invalidRect.top > m_paneRect.top ? m_invalidRect.top : m_paneRect.top;
    m_invalidRect.right = m_invalidRect.right < m_paneRect.right ? m_invalidRect.right : m_paneRect.right;
    m_invalidRect.bottom =
        m_invalidRect.bottom < m_paneRect.bottom ? m_invalidRect.bottom : m_paneRect.bottom;
}
