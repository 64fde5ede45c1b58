// Where pen and key input goes: the decisions only; the server core sends the messages.
#pragma once

#include <cstdint>
#include <vector>

#include "WindowTable.h"

namespace hs::server {

struct Delivery {
    uint64_t hwnd;
    uint32_t msg;
    uint64_t wParam;
    int64_t lParam;
};

class InputRouter {
  public:
    static constexpr uint32_t kPenDown = 0, kPenMove = 1, kPenUp = 2;

    explicit InputRouter(WindowTable& table) : m_table(table) {}

    // Down goes to the capture window, else to the topmost visible top-level window under the point, which
    // becomes the foreground window; move and up follow the capture, else the window that got the down.
    std::vector<Delivery> Pen(uint32_t kind, int32_t x, int32_t y, ActivationChange* change);
    // A hot key (on the way down; its release is swallowed), else WM_KEYDOWN/WM_KEYUP to the key target;
    // a down of a key already down (a held key's repeat) has the previous-state bit (30) set.
    std::vector<Delivery> Key(uint32_t vk, bool up);
    void WindowGone(uint64_t hwnd);
    uint32_t HeldModifiers() const { return m_heldModifiers; }

  private:
    WindowTable& m_table;
    uint64_t m_penTarget = 0;
    uint32_t m_heldModifiers = 0;
    std::vector<uint32_t> m_hotKeysDown;
    std::vector<uint32_t> m_keysDown;
};

}  // namespace hs::server
