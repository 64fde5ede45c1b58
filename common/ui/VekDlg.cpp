#include "common/ui/VekDlg.h"

#include <platform/ShellUi.h>

#include "common/data/VekHelpers.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekTransitions.h"

namespace {

constexpr RECT kNoRect{0, 0, 0, 0};

// A window that has never painted is not on the composed screen yet, and its own pixels are not what
// lies beneath it: give it the picture beneath and let it show, so that the slide pushes that picture
// out frame by frame instead of appearing only when the first paint ends.
void ShowScreenBeneath(HWND window, HDC dc, const RECT& client) {
    if (window == nullptr) {
        return;
    }
    HDC screen = GetDC(nullptr);
    if (screen != nullptr) {
        BitBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, screen, 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    HDC own = GetDC(window);
    if (own != nullptr) {
        ReleaseDC(window, own);
    }
}

}  // namespace

CVekDlg::CVekDlg()
    : m_chrome(nullptr),
      m_backBuffer(nullptr),
      m_titleFont(MakeFont(GetSystemMetrics(SM_CXICON) * 4 / 9, 700, TRUE, u"Tahoma", 0, 0, 0)),
      m_contentRect(kNoRect),
      m_titleRect(kNoRect),
      m_softKeyRect(kNoRect),
      m_hasTitle(TRUE),
      m_hasSoftKeyBar(TRUE),
      m_slideInPending(FALSE) {}

CVekDlg::~CVekDlg() {
    if (m_titleFont != nullptr) {
        DeleteObject(m_titleFont);
        m_titleFont = nullptr;
    }
}

int CVekDlg::Init(CVekSurface* backBuffer, CVekChrome* chrome, BOOL hasTitle, BOOL hasSoftKeyBar) {
    if (backBuffer == nullptr || chrome == nullptr) {
        return 0;
    }
    m_backBuffer = backBuffer;
    m_chrome = chrome;
    m_hasTitle = hasTitle;
    m_hasSoftKeyBar = hasSoftKeyBar;
    return 1;
}

INT_PTR CVekDlg::DoModal(HWND parent, HINSTANCE instance, BOOL animate) {
    if (m_backBuffer == nullptr || m_chrome == nullptr || instance == nullptr) {
        return 0;
    }
    // A pending slide of an earlier run that never painted must not leak into this one.
    m_slideInPending = animate ? TRUE : FALSE;
    CVekSurface snapshot;
    if (animate) {
        RECT area = kNoRect;
        GetClientRect(parent != nullptr ? parent : GetDesktopWindow(), &area);
        if (!m_backBuffer->IsEmpty()) {
            snapshot.Create(m_backBuffer->m_dc, &area, TRUE, TRUE, FALSE, -1);
        }
    }
    INT_PTR code = CVekWnd::DoModal(parent, instance, GetVekDialogTemplateId(), ModalExStyle());
    m_slideInPending = FALSE;
    if (animate && code == kEndOk && !snapshot.IsEmpty()) {
        HDC dc = GetDC(parent);
        // Each window keeps its own picture here, so the parent's DC still shows the parent: put the
        // closed screen's last picture (still in the shared back buffer) on it first, so that the slide
        // pushes the closed screen out instead of sliding the parent over itself.
        if (!m_backBuffer->IsEmpty()) {
            BitBlt(dc, 0, 0, m_backBuffer->Width(), m_backBuffer->Height(), m_backBuffer->m_dc, 0, 0,
                   SRCCOPY);
        }
        SlideInFromLeft(dc, &snapshot, kSlideMs);
        ReleaseDC(parent, dc);
    }
    snapshot.Release();
    return code;
}

void CVekDlg::LayOut(const RECT& client) {
    const int margin = CVekChrome::GetMargin();
    const int icon = GetSystemMetrics(SM_CXICON);
    m_titleRect = RECT{0, 0, client.right, icon / 2 + margin};
    m_softKeyRect = RECT{0, client.bottom - icon * 3 / 4, client.right, client.bottom};
    m_contentRect = RECT{margin, m_titleRect.bottom + 1, client.right - margin, m_softKeyRect.top - 1};
}

LRESULT CVekDlg::OnSize(HWND window, WPARAM, LPARAM) {
    if (m_backBuffer != nullptr && !m_backBuffer->IsEmpty() &&
        m_backBuffer->Width() != GetSystemMetrics(SM_CXSCREEN)) {
        m_backBuffer->Release();
    }
    if (m_chrome == nullptr) {
        return 1;
    }
    RECT client = kNoRect;
    GetClientRect(window, &client);
    LayOut(client);
    return 1;
}

LRESULT CVekDlg::Draw(HWND window, HDC dc, RECT* client) {
    if (m_backBuffer == nullptr || m_chrome == nullptr || client == nullptr) {
        return 0;
    }
    const int width = client->right - client->left;
    const int height = client->bottom - client->top;
    if (m_backBuffer->IsEmpty() || m_backBuffer->Width() != width || m_backBuffer->Height() != height) {
        m_backBuffer->CreateWithSize(dc, width, height, FALSE, TRUE, FALSE, -1);
    }
    RECT clip = kNoRect;
    GetClipBox(dc, &clip);

    const int yOffset = m_hasTitle ? GetSystemMetrics(SM_CXICON) / 2 : 0;
    m_chrome->DrawBackground(m_backBuffer, &clip, client, yOffset);
    if (m_hasTitle) {
        if (RectsOverlap(clip, m_titleRect)) {
            m_chrome->DrawTitleBar(m_backBuffer, &clip, client);
            DrawTitle(m_backBuffer, client, &clip);
        }
    } else if (RectsOverlap(clip, m_chrome->GetStripRect())) {
        m_chrome->DrawStrip(m_backBuffer, &clip, client);
        DrawTitle(m_backBuffer, client, &clip);
    }
    if (m_hasSoftKeyBar && RectsOverlap(clip, m_softKeyRect)) {
        m_chrome->DrawBottomBar(m_backBuffer, &clip, client);
        DrawBottomBar(m_backBuffer, client, &clip);
    }
    if (RectsOverlap(clip, m_contentRect) && DrawContent(m_backBuffer, client, &clip) == 0) {
        return 1;
    }
    if (m_slideInPending) {
        m_slideInPending = FALSE;
        ShowScreenBeneath(window, dc, *client);
        SlideInFromRight(dc, m_backBuffer, kSlideMs);
    } else {
        BitBlt(dc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, m_backBuffer->m_dc,
               clip.left, clip.top, SRCCOPY);
    }
    return 1;
}

LRESULT CVekDlg::OnKeyUp(HWND, WPARAM wParam, LPARAM) {
    switch (wParam) {
        case VK_F1:
            OnLeftSoftKey();
            return 1;
        case VK_F2:
            OnRightSoftKey();
            return 1;
        default:
            return kNotHandled;
    }
}

LRESULT CVekDlg::OnEraseBkgnd(HWND, WPARAM, LPARAM) {
    return 1;
}

LRESULT CVekDlg::OnLButtonUp(HWND, POINT* point) {
    if (!m_hasSoftKeyBar || point == nullptr || !PtInRect(&m_softKeyRect, *point)) {
        return kNotHandled;
    }
    if (point->x < GetSystemMetrics(SM_CXSCREEN) / 2) {
        OnLeftSoftKey();
    } else {
        OnRightSoftKey();
    }
    return 1;
}

LRESULT CVekDlg::OnActivate(HWND window, WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == WA_ACTIVE) {
        // A screen under a modal one may hear of its activation late (a popup menu closing); it must
        // not come back over the screen that now runs.
        if (IsWindowEnabled(window)) {
            SetForegroundWindow(window);
        }
        SHFullScreen(window, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
        MoveWindow(window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    }
    return kNotHandled;
}

void CVekDlg::DrawSoftKeyLabels(CVekSurface* surface, LPCWSTR left, LPCWSTR right) const {
    const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    RECT half = m_softKeyRect;
    half.right = (m_softKeyRect.left + m_softKeyRect.right) / 2;
    if (left != nullptr) {
        DrawTextShadow(surface->m_dc, left, &half, flags, m_titleFont, RGB(255, 255, 255), RGB(0, 0, 0),
                       TRANSPARENT);
    }
    half.left = half.right;
    half.right = m_softKeyRect.right;
    if (right != nullptr) {
        DrawTextShadow(surface->m_dc, right, &half, flags, m_titleFont, RGB(255, 255, 255), RGB(0, 0, 0),
                       TRANSPARENT);
    }
}

void CVekDlg::DrawTitle(CVekSurface*, RECT*, RECT*) {}

void CVekDlg::DrawBottomBar(CVekSurface*, RECT*, RECT*) {}

int CVekDlg::DrawContent(CVekSurface*, RECT*, RECT*) {
    return 1;
}

void CVekDlg::OnLeftSoftKey() {}

void CVekDlg::OnRightSoftKey() {}
