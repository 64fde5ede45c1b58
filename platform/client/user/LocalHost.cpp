/*
 * Keeps the window system inside the process. Handles come from a counter, and only top-level
 * windows enter a z-order list. Activation is tracked with a running counter per window, and hot
 * keys are keyed by virtual key. Activation changes reach windows as posted WM_ACTIVATE messages,
 * and keys as input messages, both through the WindowManager's queue. Queries about windows read
 * the manager's own Window records.
 */
#include "user/LocalHost.h"

#include <algorithm>
#include <cstdio>

#include "protocol/TextCase.h"
#include "user/WindowManager.h"

namespace hs::user {

// Handles start at 0x10000 and step by 2, so bit 0 stays clear for SetForeground's popup flag. A
// parentless window goes on top of the z-order but is not activated.
uint64_t LocalHost::CreateWindow(const WindowCreation& creation, std::string* surfacePath) {
    surfacePath->clear();
    uint64_t hwnd = m_nextHandle;
    m_nextHandle += 2;
    if (!creation.parent)
        m_zOrder.insert(m_zOrder.begin(), hwnd);
    return hwnd;
}

// Drops the window from the z-order, the activation times and every hot key it holds; if it was
// the foreground, that passes to the next shown window.
void LocalHost::DestroyWindow(uint64_t hwnd) {
    std::erase(m_zOrder, hwnd);
    m_activatedAt.erase(hwnd);
    std::erase_if(m_hotKeys, [&](const auto& entry) { return entry.second.hwnd == hwnd; });
    if (m_foreground == hwnd)
        PassForegroundOn(hwnd);
}

// Windows outside the z-order (child windows) are ignored. Hiding or minimizing gives up the
// foreground, the no-activate shows leave it alone, and every other command activates.
void LocalHost::ShowWindow(uint64_t hwnd, int cmdShow) {
    if (!std::count(m_zOrder.begin(), m_zOrder.end(), hwnd))
        return;
    bool hide = cmdShow == SW_HIDE || cmdShow == SW_MINIMIZE;
    bool noActivate = cmdShow == SW_SHOWNOACTIVATE || cmdShow == SW_SHOWNA || cmdShow == SW_SHOWMINNOACTIVE;
    if (hide) {
        if (m_foreground == hwnd)
            PassForegroundOn(hwnd);
    } else if (!noActivate) {
        Activate(hwnd);
    }
}

bool LocalHost::SetForeground(uint64_t hwnd) {
    // Bit 0 is stripped before the lookup and then picks the target: for example 0x10001 activates
    // the last active popup of 0x10000's top-level window, while 0x10000 activates that window
    // itself.
    uint64_t top = HandleValue(m_manager.TopLevelOf(HandleFrom(hwnd & ~uint64_t(1))));
    if (!top || !m_manager.IsShown(HandleFrom(top)))
        return false;
    Activate((hwnd & 1) ? LastActivePopup(top) : top);
    return true;
}

uint64_t LocalHost::LastActivePopup(uint64_t topLevel) {
    Window* top = m_manager.Find(HandleFrom(topLevel));
    // A disabled top-level window only wins if no shown, enabled owned window exists, and then by
    // the fallback below. operator[] counts a window never activated as time 0.
    uint64_t last = top && top->Enabled() ? topLevel : 0;
    for (uint64_t hwnd : m_zOrder) {
        Window* w = m_manager.Find(HandleFrom(hwnd));
        if (hwnd != topLevel && w && w->Enabled() && m_manager.IsShown(HandleFrom(hwnd)) &&
            IsOwnedBy(hwnd, topLevel) && (!last || m_activatedAt[hwnd] > m_activatedAt[last]))
            last = hwnd;
    }
    return last ? last : topLevel;
}

bool LocalHost::IsOwnedBy(uint64_t hwnd, uint64_t owner) {
    Window* w = m_manager.Find(HandleFrom(hwnd));
    // The depth bound stops a cycle of owners from looping forever.
    for (int depth = 0; w && w->owner && depth < 1000; ++depth) {
        if (HandleValue(w->owner) == owner)
            return true;
        w = m_manager.Find(w->owner);
    }
    return false;
}

// The window is raised even when it is already the foreground; WM_ACTIVATE goes out only on a
// change, and each side's lParam names the other window.
void LocalHost::Activate(uint64_t hwnd) {
    std::erase(m_zOrder, hwnd);
    m_zOrder.insert(m_zOrder.begin(), hwnd);
    if (m_foreground == hwnd)
        return;
    uint64_t old = m_foreground;
    m_foreground = hwnd;
    m_activatedAt[hwnd] = ++m_activations;
    if (old)
        Deliver(old, WM_ACTIVATE, WA_INACTIVE, int64_t(hwnd), false);
    Deliver(hwnd, WM_ACTIVATE, WA_ACTIVE, int64_t(old), false);
}

// The first shown window in z-order after the leaving one takes over; with none, the foreground
// stays 0.
void LocalHost::PassForegroundOn(uint64_t leaving) {
    m_foreground = 0;
    Deliver(leaving, WM_ACTIVATE, WA_INACTIVE, 0, false);
    for (uint64_t hwnd : m_zOrder) {
        if (hwnd != leaving && m_manager.IsShown(HandleFrom(hwnd))) {
            m_foreground = hwnd;
            m_activatedAt[hwnd] = ++m_activations;
            Deliver(hwnd, WM_ACTIVATE, WA_ACTIVE, 0, false);
            return;
        }
    }
}

void LocalHost::Deliver(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, bool input) {
    MSG m{HandleFrom(hwnd), msg, wParam, lParam, 0, {}};
    if (input) {
        m_manager.Queue().PostInput(m);
    } else {
        m_manager.Queue().Post(m);
    }
}

// Only top-level windows are searched, top first; a null criterion matches anything, the class
// compares ignoring ASCII case, and the title compares exactly.
uint64_t LocalHost::FindWindow(const std::u16string* className, const std::u16string* title) {
    for (uint64_t hwnd : m_zOrder) {
        Window* w = m_manager.Find(HandleFrom(hwnd));
        if (!w)
            continue;
        if (className && !SameIgnoringAsciiCase(w->windowClass->name, *className))
            continue;
        if (title && w->title != *title)
            continue;
        return hwnd;
    }
    return 0;
}

bool LocalHost::Describe(uint64_t hwnd, ForeignWindow* info) {
    Window* w = m_manager.Find(HandleFrom(hwnd));
    if (!w)
        return false;
    info->className = w->windowClass->name;
    info->title = w->title;
    info->visible = w->Visible();
    info->topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    info->x = w->rect.left;
    info->y = w->rect.top;
    info->cx = w->Width();
    info->cy = w->Height();
    info->owner = HandleValue(w->owner);
    info->parent = HandleValue(w->parent);
    return true;
}

// One registration per virtual key: a key held by another window is refused. The same window's
// earlier key under this id is dropped, so each id maps to one key.
bool LocalHost::RegisterHotKey(uint64_t hwnd, int id, uint32_t modifiers, uint32_t vk) {
    auto it = m_hotKeys.find(vk);
    if (it != m_hotKeys.end() && it->second.hwnd != hwnd)
        return false;
    std::erase_if(m_hotKeys,
                  [&](const auto& entry) { return entry.second.hwnd == hwnd && entry.second.id == id; });
    m_hotKeys[vk] = HotKey{hwnd, id, modifiers};
    return true;
}

bool LocalHost::UnregisterHotKey(uint64_t hwnd, int id) {
    return std::erase_if(m_hotKeys, [&](const auto& entry) {
               return entry.second.hwnd == hwnd && entry.second.id == id;
           }) > 0;
}

// A hot key consumes both the press and the release, but only the press posts WM_HOTKEY. Other
// keys go to the focus, else the foreground; the release lParam sets the previous-state and
// transition bits with a repeat count of 1.
void LocalHost::KeyEvent(uint32_t vk, bool up) {
    char name[16];
    std::snprintf(name, sizeof name, "0x%02X", vk);
    Journal("key", std::string(name) + (up ? " up" : " down"));
    auto it = m_hotKeys.find(vk);
    if (it != m_hotKeys.end()) {
        if (!up)
            Deliver(it->second.hwnd, WM_HOTKEY, WPARAM(it->second.id), MAKELPARAM(it->second.modifiers, vk),
                    true);
        return;
    }
    HWND target = m_manager.Focus() ? m_manager.Focus() : HandleFrom(m_foreground);
    if (!target)
        return;
    Deliver(HandleValue(target), up ? WM_KEYUP : WM_KEYDOWN, vk, up ? LPARAM(0xC0000001u) : 1, true);
}

void LocalHost::Journal(const std::string& kind, const std::string& text) {
    m_journal.emplace_back(kind, text);
}

}  // namespace hs::user
