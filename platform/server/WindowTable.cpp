/*
 * Keeps each window's record by handle, the stacking order of top-level windows, and the
 * foreground, focus, capture and hot key state. Each stacking change ends in Arrange, which puts
 * the topmost band above the rest, keeps each owner group together and puts owned windows above
 * their owners. Creating, showing, positioning, activating and destroying windows all move the
 * foreground through Activate or PassForegroundOn, and they report the window that lost it and the
 * one that gained it in an optional ActivationChange. Lookups clear a handle's low bit, and
 * SetForeground reads that bit to choose the last active popup.
 */
#include "WindowTable.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "protocol/TextCase.h"

namespace hs::server {

namespace {

// Special insertAfter values that SetPos checks before it treats insertAfter as a window handle;
// the constants after them are bits of its flags.
constexpr uint64_t kHwndTop = 0;
constexpr uint64_t kHwndBottom = 1;
constexpr uint64_t kHwndTopmost = ~uint64_t(0);
constexpr uint64_t kHwndNoTopmost = ~uint64_t(1);

constexpr uint32_t kSwpNoSize = 0x1;
constexpr uint32_t kSwpNoMove = 0x2;
constexpr uint32_t kSwpNoZOrder = 0x4;
constexpr uint32_t kSwpNoActivate = 0x10;
constexpr uint32_t kSwpShowWindow = 0x40;
constexpr uint32_t kSwpHideWindow = 0x80;

}  // namespace

WindowRecord* WindowTable::Find(uint64_t hwnd) {
    // Clearing the low bit means h and h|1 find the same record, so callers read the stored handle
    // back from the record, not from their argument.
    auto it = m_windows.find(hwnd & ~uint64_t(1));
    return it == m_windows.end() ? nullptr : &it->second;
}

const WindowRecord* WindowTable::Find(uint64_t hwnd) const {
    auto it = m_windows.find(hwnd & ~uint64_t(1));
    return it == m_windows.end() ? nullptr : &it->second;
}

uint64_t WindowTable::TopLevelOf(uint64_t hwnd) const {
    const WindowRecord* w = Find(hwnd);
    // The walk stops after 1000 steps at most, or when a parent is gone, and then returns the last
    // window found; an unknown hwnd gives 0.
    for (int depth = 0; w && w->parent && depth < 1000; ++depth) {
        const WindowRecord* p = Find(w->parent);
        if (!p)
            break;
        w = p;
    }
    return w ? w->hwnd : 0;
}

uint64_t WindowTable::Create(WindowRecord record, ActivationChange* change) {
    // A missing parent refuses the window (0), but a missing owner is only dropped, so the window
    // is made unowned.
    if (record.parent && !Find(record.parent))
        return 0;
    if (record.owner && !Find(record.owner))
        record.owner = 0;
    // Handles grow by two, so each is larger than any older one and no two share a key once the
    // low bit is cleared.
    record.hwnd = m_nextHwnd;
    m_nextHwnd += 2;
    record.visible = (record.style & kStyleVisible) != 0;
    record.enabled = (record.style & kStyleDisabled) == 0;
    // Only a window without a parent can be topmost.
    record.topmost = !record.parent && (record.exStyle & kExStyleTopmost) != 0;
    uint64_t hwnd = record.hwnd;
    bool topLevel = !record.parent;
    bool visible = record.visible;
    m_windows.emplace(hwnd, std::move(record));
    // Only top-level windows enter the stacking list; a visible one is also activated, which
    // raises it and may fill change.
    if (topLevel) {
        PlaceNew(hwnd);
        if (visible)
            Activate(hwnd, change);
    }
    return hwnd;
}

void WindowTable::CollectDescendants(uint64_t hwnd, std::vector<uint64_t>* out) const {
    // Depth first over children and owned windows; checking out keeps a window that is reached
    // twice from being added twice, and each window is pushed after what it holds, so hwnd comes
    // last.
    for (const auto& [h, w] : m_windows) {
        if ((w.parent == hwnd || w.owner == hwnd) && h != hwnd &&
            std::find(out->begin(), out->end(), h) == out->end()) {
            CollectDescendants(h, out);
        }
    }
    if (std::find(out->begin(), out->end(), hwnd) == out->end())
        out->push_back(hwnd);
}

std::vector<uint64_t> WindowTable::Destroy(uint64_t hwnd, ActivationChange* change) {
    std::vector<uint64_t> gone;
    WindowRecord* w = Find(hwnd);
    if (!w)
        return gone;
    CollectDescendants(w->hwnd, &gone);
    bool foregroundGoes = std::find(gone.begin(), gone.end(), m_foreground) != gone.end();
    // Each gone window is also taken out of the stacking list, the hot keys, the focus and the
    // capture.
    for (uint64_t h : gone) {
        m_windows.erase(h);
        m_zorder.erase(std::remove(m_zorder.begin(), m_zorder.end(), h), m_zorder.end());
        m_hotKeys.erase(
            std::remove_if(m_hotKeys.begin(), m_hotKeys.end(), [h](const HotKey& k) { return k.hwnd == h; }),
            m_hotKeys.end());
        if (m_focus == h)
            m_focus = 0;
        if (m_capture == h)
            m_capture = 0;
    }
    if (foregroundGoes) {
        // The foreground is cleared first, so the front visible window that is left takes it and
        // change reports 0 as deactivated.
        m_foreground = 0;
        PassForegroundOn(0, change);
    }
    return gone;
}

// Child windows are included as well as top-level ones.
std::vector<uint64_t> WindowTable::WindowsOf(ClientId client) const {
    std::vector<uint64_t> out;
    for (const auto& [h, w] : m_windows) {
        if (w.client == client)
            out.push_back(h);
    }
    return out;
}

bool WindowTable::InTopmostBand(const WindowRecord& w) const {
    const WindowRecord* r = &w;
    // A window is in the topmost band when it or any owner up its chain (at most 1000 steps) is
    // topmost.
    for (int depth = 0; r && depth < 1000; ++depth) {
        if (r->topmost)
            return true;
        r = r->owner ? Find(r->owner) : nullptr;
    }
    return false;
}

std::unordered_map<uint64_t, WindowTable::Place> WindowTable::Places() const {
    std::unordered_map<uint64_t, Place> places;
    // In creation order, so a window's owner, which is older, is placed before it.
    for (const auto& [h, w] : m_windows) {
        // A window whose owner is not yet in places starts its own group; otherwise it joins the
        // owner's root and is topmost if either one is. Example: topmost A owns B, B owns C, so
        // all three get root A and are topmost.
        auto owner = w.owner ? places.find(w.owner) : places.end();
        places[h] = owner == places.end() ? Place{h, w.topmost}
                                          : Place{owner->second.root, owner->second.topmost || w.topmost};
    }
    return places;
}

std::unordered_set<uint64_t> WindowTable::WithOwned(uint64_t hwnd) const {
    std::unordered_set<uint64_t> owned;
    // Creation order lets one pass find owned windows at any depth, because each one is reached
    // after its owner is already in the set.
    for (const auto& [h, w] : m_windows) {
        if (h == hwnd || (w.owner && owned.count(w.owner)))
            owned.insert(h);
    }
    return owned;
}

void WindowTable::Raise(uint64_t hwnd) {
    const std::unordered_set<uint64_t> raised = WithOwned(hwnd);
    std::vector<uint64_t> order;
    order.reserve(m_zorder.size());
    // Example: [X, B, A, Y] with A raised and A owning B gives [B, A, X, Y] before Arrange fixes
    // the bands and owner groups.
    std::copy_if(m_zorder.begin(), m_zorder.end(), std::back_inserter(order),
                 [&](uint64_t h) { return raised.count(h) != 0; });
    std::copy_if(m_zorder.begin(), m_zorder.end(), std::back_inserter(order),
                 [&](uint64_t h) { return raised.count(h) == 0; });
    // Arrange keeps the topmost band on top, so a normal window only reaches the top of its own
    // band.
    Arrange(order);
}

void WindowTable::PlaceNew(uint64_t hwnd) {
    // An unowned window goes in at the very front; Arrange then moves it below the topmost band if
    // it is not topmost.
    std::vector<uint64_t> order = m_zorder;
    auto pos = order.begin();
    // Made hidden, an owned window must not bring its owner over the program in front.
    if (Find(hwnd)->owner) {
        const std::unordered_map<uint64_t, Place> places = Places();
        const Place& place = places.at(hwnd);
        // It goes in just above the highest window of its owner group in the same band.
        pos = std::find_if(order.begin(), order.end(), [&](uint64_t h) {
            return places.at(h).root == place.root && places.at(h).topmost == place.topmost;
        });
        if (pos == order.end())
            pos = order.begin();
    }
    order.insert(pos, hwnd);
    Arrange(order);
}

void WindowTable::PlaceBelow(uint64_t hwnd, uint64_t above) {
    const std::unordered_set<uint64_t> owned = WithOwned(hwnd);
    // Going below a window it owns would change nothing, so no window moves.
    if (above && owned.count(above)) {
        Arrange(m_zorder);  // it cannot go below what it owns; only its band may have changed
        return;
    }
    const std::unordered_map<uint64_t, Place> places = Places();
    const uint64_t root = places.at(hwnd).root;
    const uint64_t aboveRoot = above ? places.at(above).root : 0;
    std::vector<uint64_t> moving, rest;
    for (uint64_t h : m_zorder) {
        // Below a window of its own group, only hwnd and what it owns move; below another group or
        // to the bottom, its whole group moves.
        const bool moves = aboveRoot == root ? owned.count(h) != 0 : places.at(h).root == root;
        (moves ? moving : rest).push_back(h);
    }
    auto pos = rest.end();
    // Same group: just below above. Other group: below that group's lowest window, where the
    // reverse search's base() points one past it; e.g. rest [P1, P2, Q1] puts the moving windows
    // between P2 and Q1. A zero above means the very bottom.
    if (aboveRoot == root) {
        pos = std::find(rest.begin(), rest.end(), above) + 1;
    } else if (above) {
        pos = std::find_if(rest.rbegin(), rest.rend(), [&](uint64_t h) {
                  return places.at(h).root == aboveRoot;
              }).base();
    }
    rest.insert(pos, moving.begin(), moving.end());
    Arrange(rest);
}

void WindowTable::Arrange(const std::vector<uint64_t>& order) {
    const std::unordered_map<uint64_t, Place> places = Places();
    std::vector<uint64_t> arranged;
    arranged.reserve(order.size());
    // The list runs top first, so the topmost band is laid down before the normal one.
    for (bool topmost : {true, false}) {
        // The band's windows by owner group, the groups in the order of their highest window.
        std::vector<uint64_t> roots;
        std::unordered_map<uint64_t, std::vector<uint64_t>> groups;  // top first
        for (uint64_t h : order) {
            const Place& place = places.at(h);
            if (place.topmost != topmost)
                continue;
            std::vector<uint64_t>& group = groups[place.root];
            if (group.empty())
                roots.push_back(place.root);
            group.push_back(h);
        }
        for (uint64_t root : roots) {
            const std::vector<uint64_t>& group = groups[root];
            const std::unordered_set<uint64_t> members(group.begin(), group.end());
            std::unordered_set<uint64_t> placed;
            std::unordered_map<uint64_t, std::vector<uint64_t>> waiting;  // by the owner they wait for
            std::vector<uint64_t> bottomUp;
            // Bottom up: an owned window below its owner waits for it and then goes right above it.
            for (auto it = group.rbegin(); it != group.rend(); ++it) {
                // Example: the group [A, B] (top first) with B owned by A: going bottom up, B
                // waits for A, then A is placed with B right above it, giving [B, A].
                const uint64_t owner = Find(*it)->owner;
                // An owner in another band, or one already placed, puts no limit on the window, so
                // it is placed at once.
                if (members.count(owner) && !placed.count(owner)) {
                    waiting[owner].push_back(*it);
                    continue;
                }
                std::vector<uint64_t> next = {*it};
                while (!next.empty()) {
                    const uint64_t h = next.back();
                    next.pop_back();
                    bottomUp.push_back(h);
                    placed.insert(h);
                    if (auto w = waiting.find(h); w != waiting.end()) {
                        // The waiting windows are pushed in reverse and popped from the back, so
                        // they keep their order above the owner, and each one's own waiting
                        // windows follow it at once.
                        next.insert(next.end(), w->second.rbegin(), w->second.rend());
                        waiting.erase(w);
                    }
                }
            }
            // Turned back to top first; the next group goes below this one.
            arranged.insert(arranged.end(), bottomUp.rbegin(), bottomUp.rend());
        }
    }
    m_zorder = std::move(arranged);
}

void WindowTable::Activate(uint64_t topLevel, ActivationChange* change) {
    // The window is raised even when it already has the foreground, but change is filled only when
    // the foreground moves.
    Raise(topLevel);
    if (m_foreground == topLevel)
        return;
    if (change) {
        change->deactivated = m_foreground;
        change->activated = topLevel;
    }
    BecomeForeground(topLevel);
}

void WindowTable::BecomeForeground(uint64_t hwnd) {
    m_foreground = hwnd;
    if (WindowRecord* w = Find(hwnd))
        w->activatedAt = ++m_activations;
}

void WindowTable::PassForegroundOn(uint64_t leaving, ActivationChange* change) {
    uint64_t next = 0;
    // The scan runs top first, so topmost windows come first; if no window is visible the
    // foreground is 0, and change is filled either way.
    for (uint64_t h : m_zorder) {
        if (h != leaving && Find(h)->visible) {
            next = h;
            break;
        }
    }
    if (change) {
        change->deactivated = leaving;
        change->activated = next;
    }
    BecomeForeground(next);
}

bool WindowTable::Show(uint64_t hwnd, int32_t cmdShow, ActivationChange* change) {
    WindowRecord* w = Find(hwnd);
    if (!w)
        return false;
    bool was = w->visible;
    bool topLevel = !w->parent;
    // Values 0 and 6 hide the window, and hiding the foreground top-level hands the foreground on;
    // a hidden window keeps its place in the stacking. Both paths return the earlier visibility.
    if (cmdShow == 0 || cmdShow == 6) {
        w->visible = false;
        if (topLevel && m_foreground == w->hwnd)
            PassForegroundOn(w->hwnd, change);
        return was;
    }
    w->visible = true;
    // Values 4, 7 and 8 show without activating; any other value also activates a top-level
    // window.
    bool activate = cmdShow != 4 && cmdShow != 7 && cmdShow != 8;
    if (topLevel && activate)
        Activate(w->hwnd, change);
    return was;
}

bool WindowTable::SetPos(uint64_t hwnd, uint64_t insertAfter, const WindowRect& rect, uint32_t flags,
                         ActivationChange* change) {
    WindowRecord* w = Find(hwnd);
    if (!w)
        return false;
    if (!(flags & kSwpNoMove)) {
        w->rect.x = rect.x;
        w->rect.y = rect.y;
    }
    if (!(flags & kSwpNoSize)) {
        // A negative size is clamped to 0.
        w->rect.cx = std::max(0, rect.cx);
        w->rect.cy = std::max(0, rect.cy);
    }
    bool topLevel = !w->parent;
    uint64_t self = w->hwnd;
    // The stacking changes only for a top-level window and only without kSwpNoZOrder.
    if (topLevel && !(flags & kSwpNoZOrder)) {
        if (insertAfter == kHwndTopmost) {
            w->topmost = true;
            Raise(self);
        } else if (insertAfter == kHwndNoTopmost) {
            w->topmost = false;
            Raise(self);
        } else if (insertAfter == kHwndTop) {
            Raise(self);
        } else if (insertAfter == kHwndBottom) {
            w->topmost = false;
            PlaceBelow(self, 0);
        } else if (const WindowRecord* after = Find(insertAfter);
                   after && !after->parent && after->hwnd != self) {
            w->topmost = InTopmostBand(*after);
            PlaceBelow(self, after->hwnd);
        }
    }
    // Hiding goes through Show so the foreground is passed on; the show flag only makes the window
    // visible and activates nothing by itself.
    if (flags & kSwpHideWindow) {
        Show(self, 0, change);
    } else if (flags & kSwpShowWindow) {
        w->visible = true;
    }
    // Sending a window to the bottom never activates it.
    bool activate = topLevel && w->visible && !(flags & kSwpNoActivate) && !(flags & kSwpNoZOrder) &&
                    insertAfter != kHwndBottom;
    if (activate && m_foreground != self) {
        // Activation raises within the band; keep a placement the caller asked for below another window.
        std::vector<uint64_t> order = m_zorder;
        Activate(self, change);
        // The foreground still moves, but a placement below a chosen window is kept.
        if (insertAfter != kHwndTop && insertAfter != kHwndTopmost && insertAfter != kHwndNoTopmost)
            m_zorder = order;
    }
    return true;
}

bool WindowTable::SetForeground(uint64_t hwnd, ActivationChange* change) {
    // A child handle resolves to its top-level window; with the low bit set, the top-level's last
    // active popup is activated instead.
    uint64_t top = TopLevelOf(hwnd);
    if (!top)
        return false;
    Activate((hwnd & 1) ? LastActivePopup(top) : top, change);
    return true;
}

uint64_t WindowTable::LastActivePopup(uint64_t topLevel) const {
    const WindowRecord* top = Find(topLevel);
    if (!top)
        return 0;
    // A disabled window runs a modal screen: its activation (by another program showing it) does not
    // make it the last active one.
    const WindowRecord* last = top->enabled ? top : nullptr;
    std::vector<uint64_t> owners = {top->hwnd};
    // Handles grow, so an owned window comes after its owner in creation order.
    for (const auto& [h, w] : m_windows) {
        // Only top-level windows that top owns, at any depth, are counted; children are skipped.
        if (!w.owner || w.parent || std::find(owners.begin(), owners.end(), w.owner) == owners.end())
            continue;
        owners.push_back(h);
        // Example: an enabled top with stamp 5 and a visible, enabled popup with stamp 7 gives the
        // popup; hidden or disabled popups are never chosen.
        if (w.visible && w.enabled && (!last || w.activatedAt > last->activatedAt))
            last = &w;
    }
    return last ? last->hwnd : top->hwnd;
}

bool WindowTable::SetEnabled(uint64_t hwnd, bool enabled) {
    WindowRecord* w = Find(hwnd);
    if (!w)
        return false;
    // This only sets a flag, which LastActivePopup reads.
    w->enabled = enabled;
    return true;
}

uint64_t WindowTable::SetFocus(uint64_t hwnd) {
    uint64_t previous = m_focus;
    const WindowRecord* w = Find(hwnd);
    // An unknown handle clears the focus; the stored value is the record's own handle, and the old
    // one is returned.
    m_focus = w ? w->hwnd : 0;
    return previous;
}

uint64_t WindowTable::SetCapture(uint64_t hwnd) {
    uint64_t previous = m_capture;
    const WindowRecord* w = Find(hwnd);
    // An unknown handle clears the capture, in the same way SetFocus clears the focus.
    m_capture = w ? w->hwnd : 0;
    return previous;
}

bool WindowTable::ReleaseCapture() {
    m_capture = 0;
    // The result is true whether or not a window held the capture.
    return true;
}

bool WindowTable::RegisterHotKey(uint64_t hwnd, int32_t id, uint32_t modifiers, uint32_t vk) {
    const WindowRecord* w = Find(hwnd);
    if (!w)
        return false;
    // Each vk and modifiers pair belongs to at most one window: another window's pair makes this
    // fail, while the same window's pair only gets the new id.
    for (HotKey& k : m_hotKeys) {
        if (k.vk == vk && k.modifiers == modifiers) {
            if (k.hwnd != w->hwnd)
                return false;
            k.id = id;
            return true;
        }
    }
    m_hotKeys.push_back({w->hwnd, id, modifiers, vk});
    return true;
}

bool WindowTable::UnregisterHotKey(uint64_t hwnd, int32_t id) {
    uint64_t h = hwnd & ~uint64_t(1);
    // Every entry with that window and id is removed; the result is true if any entry was.
    auto it = std::remove_if(m_hotKeys.begin(), m_hotKeys.end(),
                             [&](const HotKey& k) { return k.hwnd == h && k.id == id; });
    bool found = it != m_hotKeys.end();
    m_hotKeys.erase(it, m_hotKeys.end());
    return found;
}

const HotKey* WindowTable::MatchHotKey(uint32_t vk, uint32_t heldModifiers) const {
    for (const HotKey& k : m_hotKeys) {
        if (k.vk != vk)
            continue;
        // A registration of exactly kPhoneKeyModifiers fires only when no modifiers are held; any
        // other registration must match the held set in its low four bits, so 0x13 fires only for
        // 0x3. The first match in registration order wins.
        uint32_t wanted = k.modifiers == kPhoneKeyModifiers ? 0 : (k.modifiers & 0xF);
        if (wanted == heldModifiers)
            return &k;
    }
    return nullptr;
}

uint64_t WindowTable::FindWindow(bool hasClass, std::u16string_view cls, bool hasTitle,
                                 std::u16string_view title) const {
    // Only top-level windows are searched, top first, hidden ones too; the class is compared
    // ignoring ASCII case and the title exactly. With neither given, the front window is returned.
    for (uint64_t h : m_zorder) {
        const WindowRecord* w = Find(h);
        if (hasClass && !SameIgnoringAsciiCase(w->cls, cls))
            continue;
        if (hasTitle && w->title != title)
            continue;
        return h;
    }
    return 0;
}

uint64_t WindowTable::TopLevelAt(int32_t x, int32_t y) const {
    // The search runs top first, so the front visible window under the point wins; 0 when none.
    for (uint64_t h : m_zorder) {
        const WindowRecord* w = Find(h);
        // The server's own windows have no picture, so they must not eat taps meant for what shows.
        if (w->visible && w->client && w->rect.Contains(x, y))
            return h;
    }
    return 0;
}

uint64_t WindowTable::KeyTarget() const {
    // The focus counts only inside the foreground's top-level window, or when there is no
    // foreground; otherwise keys go to the foreground, which may be 0.
    if (m_focus && (!m_foreground || TopLevelOf(m_focus) == m_foreground))
        return m_focus;
    return m_foreground;
}

std::vector<const WindowRecord*> WindowTable::InZOrder() const {
    // Top-level windows come first in stacking order, then each child window in the table's own
    // order.
    std::vector<const WindowRecord*> out;
    for (uint64_t h : m_zorder)
        out.push_back(Find(h));
    for (const auto& [h, w] : m_windows) {
        if (w.parent)
            out.push_back(&w);
    }
    return out;
}

}  // namespace hs::server
