// The window system of a program that has no device server (and of the window side's own tests):
// handles, z-order, activation, hot keys and key routing kept in the process.
#pragma once

#include <map>
#include <utility>

#include "protocol/MessageRules.h"
#include "user/Host.h"

namespace hs::user {

class WindowManager;

class LocalHost : public Host {
  public:
    LocalHost(WindowManager& manager, const DisplayInfo& display) : m_manager(manager), m_display(display) {}

    DisplayInfo Display() override { return m_display; }
    uint64_t CreateWindow(const WindowCreation& creation, std::string* surfacePath) override;
    void DestroyWindow(uint64_t hwnd) override;
    void SetWindowText(uint64_t, const std::u16string&) override {}
    void ShowWindow(uint64_t hwnd, int cmdShow) override;
    void SetWindowPos(uint64_t, uint64_t, int, int, int, int, uint32_t) override {}
    bool SetForeground(uint64_t hwnd) override;
    uint64_t Foreground() override { return m_foreground; }
    uint64_t FindWindow(const std::u16string* className, const std::u16string* title) override;
    bool Describe(uint64_t hwnd, ForeignWindow* info) override;
    void SetFocus(uint64_t) override {}
    void SetCapture(uint64_t) override {}
    void ReleaseCapture() override {}
    bool RegisterHotKey(uint64_t hwnd, int id, uint32_t modifiers, uint32_t vk) override;
    bool UnregisterHotKey(uint64_t hwnd, int id) override;
    void SurfacePainted(uint64_t) override {}
    void WindowEnabled(uint64_t, bool) override {}
    bool PostToWindow(uint64_t, uint32_t, uint64_t, int64_t, uint32_t* error) override {
        *error = proto::kErrorInvalidWindowHandle;
        return false;
    }
    bool SendToWindow(uint64_t, uint32_t, uint64_t, int64_t, const std::vector<uint8_t>&, int64_t*,
                      std::vector<uint8_t>*, uint32_t* error) override {
        *error = proto::kErrorInvalidWindowHandle;
        return false;
    }
    void SentResult(uint64_t, int64_t, const std::vector<uint8_t>&) override {}
    void KeyEvent(uint32_t vk, bool up) override;
    void Journal(const std::string& kind, const std::string& text) override;

    const std::vector<std::pair<std::string, std::string>>& JournalEntries() const { return m_journal; }

  private:
    struct HotKey {
        uint64_t hwnd;
        int id;
        uint32_t modifiers;
    };
    void Activate(uint64_t hwnd);
    // As the server chooses it: of the window and its visible, enabled owned windows, the last active.
    uint64_t LastActivePopup(uint64_t topLevel);
    bool IsOwnedBy(uint64_t hwnd, uint64_t owner);
    void PassForegroundOn(uint64_t leaving);
    void Deliver(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, bool input);

    WindowManager& m_manager;
    DisplayInfo m_display;
    uint64_t m_nextHandle = 0x10000;
    std::vector<uint64_t> m_zOrder;  // top-level windows, top first
    uint64_t m_foreground = 0;
    uint64_t m_activations = 0;
    std::map<uint64_t, uint64_t> m_activatedAt;  // top-level window -> when it last became the foreground
    std::map<uint32_t, HotKey> m_hotKeys;        // by virtual key
    std::vector<std::pair<std::string, std::string>> m_journal;
};

}  // namespace hs::user
