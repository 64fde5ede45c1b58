// Update regions, WM_PAINT and the DCs of windows; the surfaces the renderer draws on.
#include <algorithm>

#include "gdi/WindowSurface.h"
#include "user/UserErrors.h"
#include "user/WindowManager.h"

using hs::user::DesktopHandle;
using hs::user::HandleValue;
using hs::user::Window;
using hs::user::WindowManager;

static WindowManager& Manager() {
    return WindowManager::Get();
}

namespace hs {

// Child windows share their top-level window's pixel buffer. The view points at that buffer, and
// originX and originY give where this window's client origin lies in it. Example: a client origin
// at (30, 40) on the screen with the top-level window at (10, 20) gives origin (20, 20). Fails
// when the window is unknown, view is null or the top-level window has no pixels.
bool GetWindowSurface(HWND hwnd, SurfaceView* view) {
    WindowManager& m = Manager();
    Window* w = m.Find(hwnd);
    if (!w || !view)
        return false;
    Window* top = m.Find(m.TopLevelOf(hwnd));
    if (!top || !top->pixels.data)
        return false;
    const proto::SurfaceFormat& f = top->pixels.format;
    view->pixels = top->pixels.data;
    view->width = int(f.width);
    view->height = int(f.height);
    view->stride = int(f.Stride());
    view->depth = int(f.depth);
    POINT origin = m.ClientOrigin(hwnd);
    view->originX = origin.x - top->rect.left;
    view->originY = origin.y - top->rect.top;
    // Visible part: the window's client area inside every ancestor and inside the surface.
    RECT clip{0, 0, w->Width(), w->Height()};
    // Each ancestor's client area is moved into this window's client coordinates before
    // intersecting, so clip stays in those coordinates.
    for (Window* a = m.Find(w->parent); a; a = m.Find(a->parent)) {
        POINT ao = m.ClientOrigin(a->handle);
        RECT ar{ao.x - origin.x, ao.y - origin.y, ao.x - origin.x + a->Width(),
                ao.y - origin.y + a->Height()};
        clip = RECT{std::max(clip.left, ar.left), std::max(clip.top, ar.top), std::min(clip.right, ar.right),
                    std::min(clip.bottom, ar.bottom)};
    }
    // Next come the surface bounds, also taken relative to the client origin.
    clip.left = std::max<LONG>(clip.left, -view->originX);
    clip.top = std::max<LONG>(clip.top, -view->originY);
    clip.right = std::min<LONG>(clip.right, view->width - view->originX);
    clip.bottom = std::min<LONG>(clip.bottom, view->height - view->originY);
    // A clip lying wholly outside collapses to zero width or height instead of an inverted
    // rectangle.
    if (clip.right < clip.left)
        clip.right = clip.left;
    if (clip.bottom < clip.top)
        clip.bottom = clip.top;
    view->clip = clip;
    return true;
}

// Reports by the top-level handle, because that window holds the surface.
void WindowSurfacePainted(HWND hwnd) {
    WindowManager& m = Manager();
    HWND top = m.TopLevelOf(hwnd);
    if (top)
        m.GetHost().SurfacePainted(HandleValue(top));
}

}  // namespace hs

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    WindowManager& m = Manager();
    // A null window invalidates the whole of every top-level window.
    if (!hwnd) {
        for (HWND h : m.TopLevelWindows())
            m.Invalidate(h, nullptr, erase, true);
        return TRUE;
    }
    if (!m.IsOurs(hwnd))
        return FALSE;
    m.Invalidate(hwnd, rect, erase, false);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
    if (!Manager().IsOurs(hwnd))
        return FALSE;
    Manager().Validate(hwnd, rect);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    WindowManager& m = Manager();
    Window* w = m.Find(hwnd);
    if (!w)
        return FALSE;
    // Calls the procedure directly, and only when there is an update pending and the window is
    // shown.
    if (w->hasUpdate && m.IsShown(hwnd))
        m.CallProc(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    Window* w = Manager().Find(hwnd);
    if (!w)
        return FALSE;
    // With no update pending the rectangle is reported empty.
    if (rect)
        *rect = w->hasUpdate ? w->update : RECT{};
    return w->hasUpdate ? TRUE : FALSE;
}

static HDC WindowDC(HWND hwnd) {
    // Null and the desktop handle get a screen DC. Other windows get a DC on their surface, or
    // null when they have none.
    if (!hwnd || hwnd == DesktopHandle())
        return hs::CreateScreenDC();
    hs::SurfaceView view;
    if (!hs::GetWindowSurface(hwnd, &view))
        return nullptr;
    return hs::CreateWindowDC(hwnd, view);
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    WindowManager& m = Manager();
    Window* w = m.Find(hwnd);
    if (!w || !paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    // The update rectangle and erase flag are read before Validate clears them. The window is
    // validated even when no DC can be made.
    RECT update = w->hasUpdate ? w->update : RECT{};
    bool erase = w->eraseUpdate;
    m.Validate(hwnd, nullptr);
    HDC hdc = WindowDC(hwnd);
    if (!hdc)
        return nullptr;
    hs::SetWindowDCClip(hdc, update);
    paint->hdc = hdc;
    paint->rcPaint = update;
    if (erase)
        paint->fErase = m.CallProc(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint && paint->hdc)
        hs::ReleaseWindowDC(paint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND hwnd) {
    return WindowDC(hwnd);
}

HDC WINAPI GetWindowDC(HWND hwnd) {
    return WindowDC(hwnd);
}

// Returns 1 after releasing, 0 for a null DC.
int WINAPI ReleaseDC(HWND, HDC hdc) {
    if (!hdc)
        return 0;
    hs::ReleaseWindowDC(hdc);
    return 1;
}
