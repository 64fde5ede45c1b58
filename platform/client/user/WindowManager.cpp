/*
 * Keeps every window of one program in a map keyed by handle, plus a creation-order list, and runs
 * their life cycle against a Host: a RemoteHost over the server link or an in-process LocalHost.
 * Create asks the host for a handle and surface, records the window, then sends WM_CREATE, WM_SIZE
 * and WM_MOVE and shows it if asked. Destroy clears owned windows, focus and capture, sends
 * WM_DESTROY down the tree and WM_NCDESTROY back up, then frees everything. Server frames reach
 * OnServerEvent on a listener thread and are only queued; ServeIncoming and RouteInput handle them
 * later on the UI thread. Any window-procedure call may destroy windows, so methods look the
 * window up again by handle after each CallProc instead of keeping a pointer.
 */
#include "user/WindowManager.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/WinError.h"
#include "protocol/MessageRules.h"
#include "user/DialogManager.h"
#include "user/LocalHost.h"
#include "user/RemoteHost.h"
#include "user/SentMessageCopy.h"
#include "user/UserErrors.h"

namespace hs::user {

// One instance for the process, made by the first Get or ResetWithLocalHost and never freed.
static WindowManager* g_manager = nullptr;

// Connect runs only on the call that creates the instance; later calls return it as it is.
WindowManager& WindowManager::Get() {
    if (!g_manager) {
        g_manager = new WindowManager();
        g_manager->Connect();
    }
    return *g_manager;
}

// With a server link, windows live on the server and its unprompted frames reach OnServerEvent
// through the sink. Without one, a LocalHost on a default DisplayInfo stands in. Either way the
// display is then read from the chosen host.
void WindowManager::Connect() {
    ServerLink* link = ServerLink::Get();
    if (link) {
        m_host = std::make_unique<RemoteHost>(*link);
        m_remote = true;
        link->SetEventSink(
            [this](proto::MsgType type, proto::Reader& payload) { OnServerEvent(type, payload); });
    } else {
        m_host = std::make_unique<LocalHost>(*this, DisplayInfo{});
    }
    // m_display is only ever read or written under m_displayMutex.
    std::lock_guard lock(m_displayMutex);
    m_display = m_host->Display();
}

void WindowManager::ResetWithLocalHost(const DisplayInfo& display) {
    if (!g_manager)
        g_manager = new WindowManager();
    WindowManager& m = *g_manager;
    // Mapped surfaces have to be unmapped by hand, because clearing the map only destroys the
    // Window objects. Windows whose pixels are their own buffer have mappedBytes 0 and are
    // skipped.
    for (auto& [hwnd, window] : m.m_windows) {
        if (window->pixels.mappedBytes)
            munmap(window->pixels.data, window->pixels.mappedBytes);
    }
    m.m_windows.clear();
    m.m_order.clear();
    // Replacing the table drops every class and restarts atom numbering at the table's first atom.
    m.m_classes = ClassTable();
    m.m_timers.Clear();
    m.m_focus = m.m_capture = nullptr;
    m.m_keyDown.fill(false);
    m.m_queue.Clear();
    // Unlike Connect, no event sink is set here, and m_remote goes false.
    m.m_host = std::make_unique<LocalHost>(m, display);
    m.m_remote = false;
    std::lock_guard lock(m.m_displayMutex);
    m.m_display = display;
}

DisplayInfo WindowManager::Display() const {
    std::lock_guard lock(m_displayMutex);
    return m_display;
}

// Null gives nullptr without a lookup. Any handle not made by Create, or already released, is
// simply absent.
Window* WindowManager::Find(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

// Climbs parent links to the root and does not follow owners. If the chain breaks on a handle that
// is not in the map, the result is nullptr.
HWND WindowManager::TopLevelOf(HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && w->parent)
        w = Find(w->parent);
    return w ? w->handle : nullptr;
}

// True only for a strict ancestor. IsDescendant(h, h) is false, because the walk starts at hwnd's
// parent.
bool WindowManager::IsDescendant(HWND ancestor, HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && w->parent) {
        if (w->parent == ancestor)
            return true;
        w = Find(w->parent);
    }
    return false;
}

// Walks up from hwnd and fails on the first hidden window. A chain that breaks before it reaches a
// parentless window also counts as not shown.
bool WindowManager::IsShown(HWND hwnd) {
    for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
        if (!w->Visible())
            return false;
        if (!w->parent)
            return true;
    }
    return false;
}

// Adds up each rect's left and top along the chain, so a child's rect is relative to its parent's
// client area and a root's rect is on the screen. For example, a root at (100, 50) holding a child
// at (10, 20) gives (110, 70).
POINT WindowManager::ClientOrigin(HWND hwnd) {
    POINT p{0, 0};
    for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
        p.x += w->rect.left;
        p.y += w->rect.top;
        if (!w->parent)
            break;
    }
    return p;
}

// Descends one level at a time. At each level it tries the children from last to first, so the one
// added later wins where siblings overlap, and hidden children are not searched. The test is
// half-open, so a point on a right or bottom edge misses. For example, a child with rect (0, 0,
// 10, 10) contains local (9, 9) but not (10, 9).
HWND WindowManager::ChildAt(HWND top, POINT screen) {
    HWND hit = top;
    for (;;) {
        Window* w = Find(hit);
        // Only the starting handle can be missing, since deeper handles were just found; a missing
        // one gives back top unchanged.
        if (!w)
            return top;
        POINT origin = ClientOrigin(hit);
        POINT local{screen.x - origin.x, screen.y - origin.y};
        HWND deeper = nullptr;
        for (auto it = w->children.rbegin(); it != w->children.rend() && !deeper; ++it) {
            Window* c = Find(*it);
            if (c && c->Visible() && local.x >= c->rect.left && local.x < c->rect.right &&
                local.y >= c->rect.top && local.y < c->rect.bottom)
                deeper = *it;
        }
        if (!deeper)
            return hit;
        hit = deeper;
    }
}

// m_order holds children too, so parentless windows are picked out, still in creation order.
std::vector<HWND> WindowManager::TopLevelWindows() {
    std::vector<HWND> tops;
    for (HWND h : m_order) {
        Window* w = Find(h);
        if (w && !w->parent)
            tops.push_back(h);
    }
    return tops;
}

bool WindowManager::MapSurface(Window& window, const std::string& path) {
    DisplayInfo d = Display();
    // The pixel format is sized to the whole display, not to the window's rect.
    window.pixels.format = proto::WindowSurfaceFormat(d.width, d.height, d.depth);
    size_t bytes = window.pixels.format.Bytes();
    // With no surface file, the pixels are a zeroed buffer owned by the window. mappedBytes stays
    // 0, so Release and ResetWithLocalHost never unmap it.
    if (path.empty()) {
        window.pixels.local.assign(bytes, 0);
        window.pixels.data = window.pixels.local.data();
        return true;
    }
    // The server took the file's blocks when it made it, so drawing into the mapping needs no room.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The file must hold at least the format's byte count. A failed fstat or a short file gives
    // MAP_FAILED without mapping anything, so no page of the mapping lies past the file's end.
    struct stat st {};
    void* p = ::fstat(fd, &st) == 0 && uint64_t(st.st_size) >= bytes
                  ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                  : MAP_FAILED;
    ::close(fd);
    if (p == MAP_FAILED)
        return false;
    window.pixels.data = static_cast<uint8_t*>(p);
    window.pixels.mappedBytes = bytes;
    return true;
}

HWND WindowManager::Create(const CreateArgs& a) {
    // Every check before the host call sets the user error and leaves the host untouched.
    WindowClass* cls = m_classes.Find(a.className);
    if (!cls) {
        SetUserError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (a.style & WS_CHILD) != 0;
    Window* parent = Find(a.parent);
    if (child && !parent) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    DisplayInfo d = Display();
    // x and y default to 0. Sizes default to the whole display for a top-level window and to 0 for
    // a child, and negative sizes clamp to 0. CW_USEDEFAULT in x also makes y 0, and in cx also
    // decides cy. For example, on an 800x600 display a top-level window with cx = CW_USEDEFAULT
    // gets (0, 0, 800, 600).
    int x = a.x == CW_USEDEFAULT ? 0 : a.x;
    int y = a.x == CW_USEDEFAULT ? 0 : a.y;
    int cx = a.cx == CW_USEDEFAULT ? (child ? 0 : int(d.width)) : std::max(a.cx, 0);
    int cy = a.cx == CW_USEDEFAULT ? (child ? 0 : int(d.height)) : std::max(a.cy, 0);
    // Only a top-level window with a parent argument gets an owner. A parent in the map resolves
    // to its root, and any other handle is kept as given.
    HWND owner = child || !a.parent ? nullptr : (parent ? TopLevelOf(a.parent) : a.parent);

    WindowCreation creation;
    creation.className = cls->name;
    creation.title = WindowTitle(a.title);
    // WS_VISIBLE is held back so the window stays hidden through WM_CREATE; Show applies it at the
    // end.
    creation.style = a.style & ~WS_VISIBLE;
    creation.exStyle = a.exStyle;
    creation.parent = child ? HandleValue(a.parent) : 0;
    creation.owner = HandleValue(owner);
    creation.x = x;
    creation.y = y;
    creation.cx = cx;
    creation.cy = cy;
    std::string surfacePath;
    // A value of 0 from the host means no window was made, and this is reported as out of memory.
    uint64_t value = m_host->CreateWindow(creation, &surfacePath);
    if (!value) {
        SetUserError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HWND hwnd = HandleFrom(value);
    auto window = std::make_unique<Window>();
    // A window the server shows but its program could not draw into is not made.
    if (!child && !MapSurface(*window, surfacePath)) {
        m_host->DestroyWindow(value);
        SetUserError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    window->handle = hwnd;
    window->windowClass = cls;
    window->proc = cls->info.lpfnWndProc;
    window->instance = a.instance;
    window->parent = child ? a.parent : nullptr;
    window->owner = owner;
    window->title = creation.title;
    window->style = creation.style;
    window->exStyle = a.exStyle;
    // For a child, the menu argument carries the control id.
    window->id = child ? LONG_PTR(a.menu) : 0;
    window->rect = RECT{x, y, x + cx, y + cy};
    window->isDialog = a.dialog;
    window->dialog.proc = a.dialogProc;
    // The count lets ClassTable::Unregister refuse the class while any of its windows lives;
    // Release decrements it.
    cls->windowCount++;
    m_windows[hwnd] = std::move(window);
    m_order.push_back(hwnd);
    if (child)
        parent->children.push_back(hwnd);

    // Dialog windows get no WM_CREATE here. WM_SIZE and WM_MOVE below still reach them through
    // CallDialogProc.
    if (!a.dialog) {
        // The fields run in reverse of CreateArgs (cy, cx, y, x) and carry the sizes computed
        // above, not the raw arguments. An atom class name is passed as null.
        CREATESTRUCTW cs{a.param,
                         a.instance,
                         a.menu,
                         a.parent,
                         cy,
                         cx,
                         y,
                         x,
                         LONG(a.style),
                         a.title,
                         IS_INTRESOURCE(a.className) ? nullptr : a.className,
                         a.exStyle};
        // Returning -1 from WM_CREATE vetoes creation. The half-made window goes through a full
        // Destroy, so it still gets WM_DESTROY and WM_NCDESTROY, and then ERROR_CANCELLED is set.
        if (CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
            Destroy(hwnd);
            SetUserError(ERROR_CANCELLED);
            return nullptr;
        }
        // The procedure may have destroyed the window itself; creation then fails without setting
        // an error here.
        if (!Find(hwnd))
            return nullptr;
    }
    // Until created is set, WindowToPaint skips the window, so no WM_PAINT is served before this
    // point.
    Find(hwnd)->created = true;
    CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
    CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    if (!Find(hwnd))
        return nullptr;
    if (a.style & WS_VISIBLE)
        Show(hwnd, SW_SHOW);
    // The handle is returned only if the window survived the messages and Show.
    return Find(hwnd) ? hwnd : nullptr;
}

// Works top-down: the parent gets WM_DESTROY before its children. The child list is copied because
// a handler may change it.
void WindowManager::SendDestroy(HWND hwnd) {
    CallProc(hwnd, WM_DESTROY, 0, 0);
    Window* w = Find(hwnd);
    if (!w)
        return;
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        SendDestroy(c);
}

// The last message of each window, children before their parent: only a window really going gets it.
void WindowManager::SendNcDestroy(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    // The list is copied because handlers may destroy windows. Each child finishes its whole
    // subtree before the parent's own WM_NCDESTROY.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        SendNcDestroy(c);
    CallProc(hwnd, WM_NCDESTROY, 0, 0);
}

// Frees the tree bottom-up once every message has gone out. For each window it drops timers,
// queued messages, the host window, the mapping, the class count, the parent's link, focus and
// capture. Erasing from m_windows last destroys the Window, so w must not be touched after that.
void WindowManager::Release(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        Release(c);
    w = Find(hwnd);
    m_timers.KillAll(hwnd);
    m_queue.Forget(hwnd);
    m_host->DestroyWindow(HandleValue(hwnd));
    if (w->pixels.mappedBytes)
        munmap(w->pixels.data, w->pixels.mappedBytes);
    w->windowClass->windowCount--;
    if (Window* parent = Find(w->parent))
        std::erase(parent->children, hwnd);
    if (m_focus == hwnd)
        m_focus = nullptr;
    if (m_capture == hwnd)
        m_capture = nullptr;
    std::erase(m_order, hwnd);
    m_windows.erase(hwnd);
}

bool WindowManager::Destroy(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // A second Destroy of a window already going, for example from one of its own handlers below,
    // does nothing and reports success.
    if (w->destroying)
        return true;
    w->destroying = true;
    // Owned windows (dialogs, popups) go first.
    std::vector<HWND> owned;
    for (HWND h : m_order) {
        Window* o = Find(h);
        if (o && o->owner == hwnd)
            owned.push_back(h);
    }
    for (HWND h : owned)
        Destroy(h);
    w = Find(hwnd);
    // The window is hidden before any message goes out, so roots under it repaint.
    // InvalidateUncovered skips windows marked destroying, so other dying windows are not
    // repainted.
    if (w->Visible()) {
        w->style &= ~WS_VISIBLE;
        InvalidateUncovered(hwnd);
    }
    // Focus and capture inside the dying tree are cleared before the notice is sent, so a handler
    // that reads Focus() or Capture() already sees none.
    if (m_focus && (m_focus == hwnd || IsDescendant(hwnd, m_focus))) {
        HWND lost = m_focus;
        m_focus = nullptr;
        CallProc(lost, WM_KILLFOCUS, 0, 0);
    }
    if (m_capture && (m_capture == hwnd || IsDescendant(hwnd, m_capture))) {
        HWND lost = m_capture;
        m_capture = nullptr;
        m_host->ReleaseCapture();
        CallProc(lost, WM_CAPTURECHANGED, 0, 0);
    }
    SendDestroy(hwnd);
    SendNcDestroy(hwnd);
    Release(hwnd);
    return true;
}

bool WindowManager::Show(HWND hwnd, int cmdShow) {
    Window* w = Find(hwnd);
    if (!w)
        return false;
    // Returns the old visibility. Only SW_HIDE and SW_MINIMIZE hide; any other command shows.
    // WM_SHOWWINDOW goes out, before the style bit changes, only when visibility really flips,
    // while the host gets every command.
    bool wasVisible = w->Visible();
    bool show = cmdShow != SW_HIDE && cmdShow != SW_MINIMIZE;
    if (show != wasVisible) {
        CallProc(hwnd, WM_SHOWWINDOW, show, 0);
        w = Find(hwnd);
        // If the handler destroyed the window, the host is not told and the old visibility is
        // returned.
        if (!w)
            return wasVisible;
        if (show) {
            w->style |= WS_VISIBLE;
        } else {
            w->style &= ~WS_VISIBLE;
        }
    }
    m_host->ShowWindow(HandleValue(hwnd), cmdShow);
    if (!show && wasVisible)
        InvalidateUncovered(hwnd);
    // A newly shown window and its children are marked for a full erase and repaint. Hiding
    // instead repaints the roots it uncovered and drops any focus held inside it.
    if (show && !wasVisible) {
        Invalidate(hwnd, nullptr, true, true);
    } else if (!show && m_focus && (m_focus == hwnd || IsDescendant(hwnd, m_focus))) {
        HWND lost = m_focus;
        m_focus = nullptr;
        CallProc(lost, WM_KILLFOCUS, 0, 0);
    }
    return wasVisible;
}

bool WindowManager::SetPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Find(hwnd);
    if (!w) {
        // A handle that is not in the map is passed straight to the host and reported as success.
        m_host->SetWindowPos(HandleValue(hwnd), HandleValue(insertAfter), x, y, cx, cy, flags);
        return true;
    }
    RECT old = w->rect;
    // NOMOVE and NOSIZE fill in the current values, so the code below can treat x, y, cx and cy
    // the same in every case.
    if (flags & SWP_NOMOVE) {
        x = old.left;
        y = old.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = old.right - old.left;
        cy = old.bottom - old.top;
    }
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    // Only top-level windows take the topmost flag, and only HWND_TOPMOST and HWND_NOTOPMOST
    // change it. Other insertAfter values reach the host with no local effect.
    if (!(flags & SWP_NOZORDER) && !w->parent) {
        if (insertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
    }
    w->rect = RECT{x, y, x + cx, y + cy};
    m_host->SetWindowPos(HandleValue(hwnd), HandleValue(insertAfter), x, y, cx, cy, flags);
    if (flags & SWP_SHOWWINDOW)
        Show(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        Show(hwnd, SW_HIDE);
    // WM_SIZE goes out whenever the size was not excluded, even if it did not change, but WM_MOVE
    // goes out only on a real move. For example, old (0, 0, 100, 50) and new x = 10 at the same
    // size give WM_SIZE 100x50, WM_MOVE (10, 0) and a repaint.
    bool moved = old.left != x || old.top != y;
    bool resized = (old.right - old.left) != cx || (old.bottom - old.top) != cy;
    if (!(flags & SWP_NOSIZE))
        CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
    if (!(flags & SWP_NOMOVE) && moved)
        CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    if (!(flags & SWP_NOREDRAW) && (moved || resized))
        Invalidate(hwnd, nullptr, true, true);
    return true;
}

LRESULT WindowManager::CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    // Dialog windows go to CallDialogProc. Others go to the procedure copied from the class at
    // creation, or to DefWindowProcW when the class had none.
    if (w->isDialog)
        return CallDialogProc(hwnd, msg, wParam, lParam);
    WNDPROC proc = w->proc;
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Null clears focus, and asking for the current focus sends nothing. m_focus is set before
// WM_KILLFOCUS, so the losing window sees its successor. WM_SETFOCUS is skipped if that handler
// moved focus elsewhere.
HWND WindowManager::SetFocus(HWND hwnd) {
    if (hwnd && !Find(hwnd)) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND previous = m_focus;
    if (previous == hwnd)
        return previous;
    m_focus = hwnd;
    m_host->SetFocus(HandleValue(hwnd));
    if (previous)
        CallProc(previous, WM_KILLFOCUS, WPARAM(hwnd), 0);
    if (hwnd && m_focus == hwnd)
        CallProc(hwnd, WM_SETFOCUS, WPARAM(previous), 0);
    return previous;
}

void WindowManager::LoseFocusIn(HWND top) {
    // Focus anywhere in top's tree is dropped, and WM_KILLFOCUS carries no successor.
    if (m_focus && (m_focus == top || IsDescendant(top, m_focus))) {
        HWND lost = m_focus;
        m_focus = nullptr;
        CallProc(lost, WM_KILLFOCUS, 0, 0);
    }
}

HWND WindowManager::SetCapture(HWND hwnd) {
    // A window not in the map cannot take capture. Capture stays as it was and nullptr is
    // returned.
    if (!Find(hwnd))
        return nullptr;
    HWND previous = m_capture;
    m_capture = hwnd;
    m_host->SetCapture(HandleValue(hwnd));
    // The window losing capture learns the new holder from lParam.
    if (previous && previous != hwnd)
        CallProc(previous, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    return previous;
}

// Always returns true. With no capture held, the host is not called and no message is sent.
bool WindowManager::ReleaseCapture() {
    HWND previous = m_capture;
    if (!previous)
        return true;
    m_capture = nullptr;
    m_host->ReleaseCapture();
    CallProc(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

// Rects are half-open. An empty overlap is zeroed and reported false. For example, (0, 0, 10, 10)
// and (5, 5, 20, 20) give (5, 5, 10, 10), while rects that only touch at an edge give nothing.
static bool Intersect(RECT* out, const RECT& a, const RECT& b) {
    out->left = std::max(a.left, b.left);
    out->top = std::max(a.top, b.top);
    out->right = std::min(a.right, b.right);
    out->bottom = std::min(a.bottom, b.bottom);
    if (out->left >= out->right || out->top >= out->bottom) {
        *out = RECT{};
        return false;
    }
    return true;
}

void WindowManager::Invalidate(HWND hwnd, const RECT* rect, bool erase, bool children) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    // Areas are in client coordinates and clipped to the window's size; a null rect means the
    // whole client area.
    RECT client{0, 0, w->Width(), w->Height()};
    RECT area;
    if (Intersect(&area, rect ? *rect : client, client)) {
        // The pending area is the bounding box of every invalidation, not their exact union. For
        // example, (0, 0, 10, 10) followed by (50, 50, 60, 60) leaves (0, 0, 60, 60). The erase
        // request stays set until Validate.
        if (w->hasUpdate) {
            w->update.left = std::min(w->update.left, area.left);
            w->update.top = std::min(w->update.top, area.top);
            w->update.right = std::max(w->update.right, area.right);
            w->update.bottom = std::max(w->update.bottom, area.bottom);
        } else {
            w->update = area;
            w->hasUpdate = true;
        }
        w->eraseUpdate = w->eraseUpdate || erase;
        m_queue.Wake();
    }
    // Children are always invalidated in full, whatever rect was given for the parent.
    if (children) {
        std::vector<HWND> kids = w->children;
        for (HWND c : kids)
            Invalidate(c, nullptr, erase, true);
    }
}

void WindowManager::InvalidateUncovered(HWND gone) {
    const Window* g = Find(gone);
    // Only a departing top-level window matters. Every other visible root that is not being
    // destroyed and whose rect overlaps it is repainted in full, with erase.
    if (!g || g->parent)
        return;
    const RECT area = g->rect;
    const std::vector<HWND> order = m_order;
    for (HWND h : order) {
        const Window* o = Find(h);
        RECT both;
        if (h != gone && o && !o->parent && !o->destroying && o->Visible() && Intersect(&both, area, o->rect))
            Invalidate(h, nullptr, true, true);
    }
}

void WindowManager::Validate(HWND hwnd, const RECT* rect) {
    Window* w = Find(hwnd);
    if (!w || !w->hasUpdate)
        return;
    if (rect) {
        // Only a rectangle that covers the whole box empties it; a partial one leaves the box as it is.
        const RECT& u = w->update;
        if (!(rect->left <= u.left && rect->top <= u.top && rect->right >= u.right &&
              rect->bottom >= u.bottom))
            return;
    }
    w->hasUpdate = false;
    w->eraseUpdate = false;
    w->update = RECT{};
}

HWND WindowManager::WindowToPaint(const MessageFilter& filter) {
    for (HWND h : m_order) {
        Window* w = Find(h);
        // Returns the first window in creation order that has a pending update, has finished
        // creation and is shown along its whole ancestor chain.
        if (!w || !w->hasUpdate || !w->created || !IsShown(h))
            continue;
        // filter.hwnd accepts that window or any of its descendants. A message range, once either
        // bound is set, must include WM_PAINT.
        if (filter.hwnd && filter.hwnd != h && !IsDescendant(filter.hwnd, h))
            continue;
        if ((filter.min || filter.max) && (WM_PAINT < filter.min || WM_PAINT > filter.max))
            continue;
        return h;
    }
    return nullptr;
}

// Runs on the listener thread, so it only decodes and queues. A frame that fails to decode is
// dropped whole.
void WindowManager::OnServerEvent(proto::MsgType type, proto::Reader& r) {
    switch (type) {
        case proto::MsgType::kEventDeliver: {
            uint64_t hwnd = r.U64();
            uint32_t msg = r.U32();
            uint64_t wParam = r.U64();
            int64_t lParam = r.I64();
            bool input = r.U8() != 0;
            // Posted messages that the rules do not allow between programs are dropped. Frames
            // flagged as input go to the input side of the queue.
            if (!r.Ok() || !proto::MayPostBetweenPrograms(msg))
                return;
            MSG m{HandleFrom(hwnd), msg, wParam, lParam, 0, {}};
            if (input) {
                m_queue.PostInput(m);
            } else {
                m_queue.Post(m);
            }
            break;
        }
        case proto::MsgType::kEventSent: {
            // A sent message carries a token that ServeIncoming echoes back in SentResult, plus a
            // byte payload that SentMessageCopy::Deliver receives.
            IncomingSend s;
            s.token = r.U64();
            s.hwnd = r.U64();
            s.msg = r.U32();
            s.wParam = r.U64();
            s.lParam = r.I64();
            r.Bytes(s.data);
            if (r.Ok())
                m_queue.PostIncomingSend(std::move(s));
            break;
        }
        case proto::MsgType::kEventTaken: {
            uint64_t token = r.U64();
            if (r.Ok())
                m_queue.PostMark(token);
            break;
        }
        case proto::MsgType::kEventDisplay: {
            // Display changes are applied later, on the UI thread, by ServeIncoming.
            DisplayInfo d;
            d.width = r.U32();
            d.height = r.U32();
            d.depth = r.U32();
            d.iconSize = r.U32();
            if (r.Ok())
                m_queue.PostDisplayChange(d);
            break;
        }
        case proto::MsgType::kEventShutdown:
            m_queue.Shutdown();
            break;
        default:
            break;
    }
}

void WindowManager::ServeIncoming() {
    DisplayInfo display;
    // Pending display changes are applied first, before any sent message is served.
    while (m_queue.TakeDisplayChange(&display))
        ApplyDisplayChange(display);
    IncomingSend s;
    // Each incoming send gets exactly one SentResult. When the window is gone or the message is
    // not allowed, the result is 0 with an empty answer.
    while (m_queue.TakeIncomingSend(&s)) {
        HWND hwnd = HandleFrom(s.hwnd);
        LRESULT result = 0;
        std::vector<uint8_t> answer;
        // The server lets no other program send a life-cycle message or an uncopied pointer; a message
        // that came anyway does not reach the window.
        if (Find(hwnd) && proto::MaySendBetweenPrograms(s.msg)) {
            auto window = [this, hwnd](UINT msg, WPARAM wParam, LPARAM lParam) {
                return CallProc(hwnd, msg, wParam, lParam);
            };
            result =
                SentMessageCopy::Deliver(window, s.msg, WPARAM(s.wParam), LPARAM(s.lParam), s.data, &answer);
        }
        m_host->SentResult(s.token, result, answer);
    }
}

static bool IsMouseMessage(UINT msg) {
    return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST;
}
static bool IsKeyMessage(UINT msg) {
    return msg >= WM_KEYFIRST && msg <= WM_KEYLAST;
}

bool WindowManager::RouteInput(MSG* msg) {
    Window* target = Find(msg->hwnd);
    // Returning false drops the message. With an unknown target, mouse and key messages are
    // dropped and anything else passes unchanged.
    if (!target)
        return IsMouseMessage(msg->message) || IsKeyMessage(msg->message) ? false : true;
    if (IsMouseMessage(msg->message)) {
        HWND top = TopLevelOf(msg->hwnd);
        Window* topWindow = Find(top);
        // The incoming lParam is taken relative to the root's rect. For example, a root at (100,
        // 50) and lParam (5, 7) give screen (105, 57).
        POINT screen{topWindow->rect.left + GET_X_LPARAM(msg->lParam),
                     topWindow->rect.top + GET_Y_LPARAM(msg->lParam)};
        HWND dest;
        // Capture wins. Otherwise a message already aimed at a child stays there, and one aimed at
        // a root goes to the deepest visible child under the point.
        if (m_capture && Find(m_capture)) {
            dest = m_capture;
        } else if (target->parent) {
            dest = msg->hwnd;
        } else {
            dest = ChildAt(top, screen);
        }
        Window* d = Find(dest);
        // A disabled destination drops the message. Otherwise lParam is rewritten into the
        // destination's client coordinates and pt holds the screen point.
        if (!d || !d->Enabled())
            return false;
        POINT origin = ClientOrigin(dest);
        msg->hwnd = dest;
        msg->lParam = MAKELPARAM(screen.x - origin.x, screen.y - origin.y);
        msg->pt = screen;
        return true;
    }
    if (IsKeyMessage(msg->message)) {
        // Keys go to the focus window when it shares the target's root; otherwise they stay with
        // the target. Either way, the receiving window must be enabled.
        if (m_focus && Find(m_focus) && TopLevelOf(m_focus) == TopLevelOf(msg->hwnd))
            msg->hwnd = m_focus;
        Window* d = Find(msg->hwnd);
        return d && d->Enabled();
    }
    return true;
}

void WindowManager::NoteKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP)
        return;
    // The table is indexed by virtual-key code; codes of 256 and above are not tracked, and
    // KeyState reports them as up.
    if (msg.wParam < 256)
        m_keyDown[msg.wParam] = msg.message == WM_KEYDOWN;
}

void WindowManager::ApplyDisplayChange(const DisplayInfo& display) {
    // Roots that exactly filled the old display, at (0, 0) with its size, are resized to the new
    // one. For example, with old 800x600 and new 1024x768, a root at (0, 0, 800, 600) becomes (0,
    // 0, 1024, 768).
    DisplayInfo old = Display();
    {
        std::lock_guard lock(m_displayMutex);
        m_display = display;
    }
    for (HWND h : TopLevelWindows()) {
        Window* w = Find(h);
        if (w && w->rect.left == 0 && w->rect.top == 0 && w->Width() == int(old.width) &&
            w->Height() == int(old.height))
            SetPos(h, nullptr, 0, 0, int(display.width), int(display.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The list is fetched again because handlers run by SetPos may have destroyed windows.
    for (HWND h : TopLevelWindows())
        CallProc(h, WM_SETTINGCHANGE, kSettingChangeReset, 0);
}

}  // namespace hs::user
