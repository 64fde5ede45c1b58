/*
 * Turns raw pen events and key presses into window messages, using the WindowTable for capture,
 * hit testing, the key target and hot keys. Pen state is the window that took the last pen down.
 * Key state is the held modifier bits plus the keys that are down, split into those that fired a
 * hot key and the rest. Each call returns at most one Delivery for the caller to send.
 */
#include "InputRouter.h"

#include <algorithm>

#include "WindowMessages.h"

namespace hs::server {

namespace {

// The generic and the left/right codes of each modifier map to one bit of m_heldModifiers; any
// other key gives 0.
uint32_t ModifierBit(uint32_t vk) {
    switch (vk) {
        case 0x10:
        case 0xA0:
        case 0xA1:
            return 4;  // shift
        case 0x11:
        case 0xA2:
        case 0xA3:
            return 2;  // control
        case 0x12:
        case 0xA4:
        case 0xA5:
            return 1;  // alt
        case 0x5B:
        case 0x5C:
            return 8;  // win
        default:
            return 0;
    }
}

int64_t PackPoint(int32_t x, int32_t y) {
    // Each coordinate is cut to 16 bits, x in the low half and y in the high half: x = -1, y = 2
    // gives 0x0002FFFF.
    uint32_t v = (uint32_t(uint16_t(x))) | (uint32_t(uint16_t(y)) << 16);
    return int64_t(v);
}

}  // namespace

std::vector<Delivery> InputRouter::Pen(uint32_t kind, int32_t x, int32_t y, ActivationChange* change) {
    std::vector<Delivery> out;
    uint64_t capture = m_table.Capture();
    uint64_t target = 0;
    uint32_t msg = 0;
    if (kind == kPenDown) {
        // A pen down while the pen is captured goes to the capture window and leaves the
        // foreground as it is.
        target = capture;
        if (!target) {
            target = m_table.TopLevelAt(x, y);
            if (target && m_table.Foreground() != target)
                m_table.SetForeground(target, change);
        }
        m_penTarget = target;
        msg = wm::kLButtonDown;
    } else if (kind == kPenMove || kind == kPenUp) {
        target = capture ? capture : m_penTarget;
        msg = kind == kPenMove ? wm::kMouseMove : wm::kLButtonUp;
        if (kind == kPenUp)
            m_penTarget = 0;
    }
    // Coordinates are made relative to the top-level window that contains the target, even when
    // the target is a child.
    const WindowRecord* top = m_table.Find(m_table.TopLevelOf(target));
    if (!target || !top)
        return out;
    // The button flag is set for down and move and cleared for up.
    uint64_t wParam = kind == kPenUp ? 0 : wm::kMkLButton;
    out.push_back({target, msg, wParam, PackPoint(x - top->rect.x, y - top->rect.y)});
    return out;
}

std::vector<Delivery> InputRouter::Key(uint32_t vk, bool up) {
    std::vector<Delivery> out;
    if (uint32_t bit = ModifierBit(vk)) {
        // Updated before the hot-key match, so a modifier key's own press counts toward a
        // combination.
        m_heldModifiers = up ? m_heldModifiers & ~bit : m_heldModifiers | bit;
    }
    auto down = std::find(m_hotKeysDown.begin(), m_hotKeysDown.end(), vk);
    if (up && down != m_hotKeysDown.end()) {
        m_hotKeysDown.erase(down);
        return out;
    }
    if (!up) {
        if (const HotKey* k = m_table.MatchHotKey(vk, m_heldModifiers)) {
            out.push_back({k->hwnd, wm::kHotKey, uint64_t(uint32_t(k->id)),
                           int64_t(uint32_t(uint16_t(k->modifiers)) | (uint32_t(uint16_t(vk)) << 16))});
            // Repeats of a held hot key send the hot key again but record the key only once.
            if (down == m_hotKeysDown.end())
                m_hotKeysDown.push_back(vk);
            return out;
        }
    }
    auto held = std::find(m_keysDown.begin(), m_keysDown.end(), vk);
    const bool repeat = !up && held != m_keysDown.end();
    // The list is kept up to date even when no window takes keys, so a later press is still told
    // apart from a repeat.
    if (up && held != m_keysDown.end())
        m_keysDown.erase(held);
    else if (!up && !repeat)
        m_keysDown.push_back(vk);
    uint64_t target = m_table.KeyTarget();
    if (!target)
        return out;
    // The repeat count is always 1. Bit 30 marks a key that was already down, and an up sets bits
    // 30 and 31.
    const int64_t lParam = up ? int64_t(0xC0000001u) : repeat ? int64_t(0x40000001) : int64_t(1);
    out.push_back({target, up ? wm::kKeyUp : wm::kKeyDown, vk, lParam});
    return out;
}

void InputRouter::WindowGone(uint64_t hwnd) {
    // Capture belongs to the table, so only the pen target is cleared here; later moves and ups of
    // that stroke go nowhere.
    if (m_penTarget == hwnd)
        m_penTarget = 0;
}

}  // namespace hs::server
