// The table of every window of every program on the device: z-order (top-level windows only, the
// topmost band above the rest, owned windows above their owner and moving with it), activation, focus,
// capture and hot keys. Pure bookkeeping: the server core turns the activation changes it reports into
// WM_ACTIVATE messages.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Service.h"

namespace hs::server {

struct WindowRect {
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    bool Contains(int32_t px, int32_t py) const { return px >= x && py >= y && px < x + cx && py < y + cy; }
};

struct WindowRecord {
    uint64_t hwnd = 0;
    ClientId client = 0;  // 0: a window of the server itself (the phone's)
    uint32_t pid = 0;
    std::u16string cls;
    std::u16string title;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint64_t parent = 0;  // non-zero: a child window, not in the z-order
    uint64_t owner = 0;
    bool visible = false;
    bool topmost = false;      // asked for; an owned window also stands in its owner's band
    bool enabled = true;       // mirrors WS_DISABLED, which the window's program keeps
    uint64_t activatedAt = 0;  // when it last became the foreground window (0: never)
    WindowRect rect;
    std::string surfacePath;
    bool painted = false;
};

// Which window lost and which gained the foreground (0: none, or destroyed).
struct ActivationChange {
    uint64_t deactivated = 0;
    uint64_t activated = 0;
    bool Changed() const { return deactivated || activated; }
};

struct HotKey {
    uint64_t hwnd;
    int32_t id;
    uint32_t modifiers;
    uint32_t vk;
};

class WindowTable {
  public:
    static constexpr uint32_t kStyleVisible = 0x10000000;   // WS_VISIBLE
    static constexpr uint32_t kStyleDisabled = 0x08000000;  // WS_DISABLED
    static constexpr uint32_t kExStyleTopmost = 0x8;        // WS_EX_TOPMOST
    static constexpr uint32_t kPhoneKeyModifiers = 0x2001;

    // A visible top-level window becomes the foreground window. 0 when the parent is unknown.
    uint64_t Create(WindowRecord record, ActivationChange* change);
    // The handle the next window made will have.
    uint64_t NextHandle() const { return m_nextHwnd; }
    // Destroys the window, its children and the windows it owns; returns them, innermost first.
    std::vector<uint64_t> Destroy(uint64_t hwnd, ActivationChange* change);
    std::vector<uint64_t> WindowsOf(ClientId client) const;

    WindowRecord* Find(uint64_t hwnd);
    const WindowRecord* Find(uint64_t hwnd) const;
    uint64_t TopLevelOf(uint64_t hwnd) const;
    // Whether the window stands in the topmost band: it asked for it, or its owner stands there.
    bool InTopmostBand(const WindowRecord& w) const;
    size_t Count() const { return m_windows.size(); }

    // nCmdShow: SW_HIDE 0 and SW_MINIMIZE 6 hide; SW_SHOWNOACTIVATE 4, SW_SHOWMINNOACTIVE 7 and SW_SHOWNA 8
    // show without activating; the rest show, raise and activate. Returns whether it was visible.
    bool Show(uint64_t hwnd, int32_t cmdShow, ActivationChange* change);
    // insertAfter: HWND_TOP 0, HWND_BOTTOM 1, HWND_TOPMOST ~0, HWND_NOTOPMOST ~1, or a window to go below.
    bool SetPos(uint64_t hwnd, uint64_t insertAfter, const WindowRect& rect, uint32_t swpFlags,
                ActivationChange* change);
    // Raises and activates the top-level window of hwnd; with the lowest bit of the handle set, its last
    // active popup instead (LastActivePopup).
    bool SetForeground(uint64_t hwnd, ActivationChange* change);
    // Of a top-level window (when enabled) and the visible, enabled windows it owns (also through other
    // owned windows), the one that was the foreground window last; else the window itself.
    uint64_t LastActivePopup(uint64_t topLevel) const;
    bool SetEnabled(uint64_t hwnd, bool enabled);
    uint64_t Foreground() const { return m_foreground; }

    uint64_t SetFocus(uint64_t hwnd);
    uint64_t Focus() const { return m_focus; }
    uint64_t SetCapture(uint64_t hwnd);
    uint64_t Capture() const { return m_capture; }
    bool ReleaseCapture();

    // The first window to register a key with given modifiers keeps it; its own window may register it again.
    bool RegisterHotKey(uint64_t hwnd, int32_t id, uint32_t modifiers, uint32_t vk);
    bool UnregisterHotKey(uint64_t hwnd, int32_t id);
    // heldModifiers: MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8 currently down. The phone-key
    // modifiers 0x2001 match the bare key.
    const HotKey* MatchHotKey(uint32_t vk, uint32_t heldModifiers) const;

    // Top-level windows only, z-order first; class without regard to case, title exactly.
    uint64_t FindWindow(bool hasClass, std::u16string_view cls, bool hasTitle,
                        std::u16string_view title) const;
    // The topmost visible top-level window of a program under a screen point.
    uint64_t TopLevelAt(int32_t x, int32_t y) const;
    // Key input goes to the focus window when it lies in the foreground window, else to the foreground
    // window.
    uint64_t KeyTarget() const;

    // Top-level windows top first, then child windows in creation order.
    std::vector<const WindowRecord*> InZOrder() const;
    const std::vector<uint64_t>& ZOrder() const { return m_zorder; }

  private:
    struct Place {
        uint64_t root;  // the owner at the end of the window's chain of owners, or the window itself
        bool topmost;   // its band
    };
    // Every window's owner group and band.
    std::unordered_map<uint64_t, Place> Places() const;
    // The window and the windows it owns, directly or through other owned windows.
    std::unordered_set<uint64_t> WithOwned(uint64_t hwnd) const;
    // Raises the window with the windows it owns to the top of their bands, the rest of its owner group
    // along beneath.
    void Raise(uint64_t hwnd);
    // A window just made: above its owner's windows of its band, else at the top of its band.
    void PlaceNew(uint64_t hwnd);
    // Puts the window right below another (0: at the bottom): with those it owns below a window of its own
    // owner group, else with its whole group below the other's.
    void PlaceBelow(uint64_t hwnd, uint64_t above);
    // Sets the z-order from one in which some windows moved: bands, then owner groups in the order of
    // their highest window, each owned window above its owner and the rest as they stand.
    void Arrange(const std::vector<uint64_t>& order);
    void Activate(uint64_t topLevel, ActivationChange* change);
    void PassForegroundOn(uint64_t leaving, ActivationChange* change);
    void BecomeForeground(uint64_t hwnd);
    void CollectDescendants(uint64_t hwnd, std::vector<uint64_t>* out) const;

    std::map<uint64_t, WindowRecord> m_windows;  // handles grow, so this is creation order
    std::vector<uint64_t> m_zorder;              // top-level windows, top first
    std::vector<HotKey> m_hotKeys;               // registration order
    uint64_t m_nextHwnd = 0x10000;
    uint64_t m_foreground = 0;
    uint64_t m_activations = 0;
    uint64_t m_focus = 0;
    uint64_t m_capture = 0;
};

}  // namespace hs::server
