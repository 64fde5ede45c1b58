// What the window side asks of the window system outside the process: the device server (RemoteHost)
// or, for a process without a server, a stand-in that keeps everything in the process (LocalHost).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ipc/ServerLink.h"

namespace hs::user {

struct WindowCreation {
    std::u16string className;
    std::u16string title;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint64_t parent = 0;
    uint64_t owner = 0;
    int32_t x = 0, y = 0, cx = 0, cy = 0;
};

// A window as the window system describes it (for windows of other programs).
struct ForeignWindow {
    std::u16string className;
    std::u16string title;
    bool visible = false;
    bool topmost = false;
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    uint64_t owner = 0;
    uint64_t parent = 0;
};

class Host {
  public:
    virtual ~Host() = default;
    virtual DisplayInfo Display() = 0;
    // The new window's handle (0 on failure) and, for a top-level window of the server, its surface file.
    virtual uint64_t CreateWindow(const WindowCreation& creation, std::string* surfacePath) = 0;
    virtual void DestroyWindow(uint64_t hwnd) = 0;
    virtual void SetWindowText(uint64_t hwnd, const std::u16string& title) = 0;
    virtual void ShowWindow(uint64_t hwnd, int cmdShow) = 0;
    virtual void SetWindowPos(uint64_t hwnd, uint64_t insertAfter, int x, int y, int cx, int cy,
                              uint32_t flags) = 0;
    virtual bool SetForeground(uint64_t hwnd) = 0;
    virtual uint64_t Foreground() = 0;
    virtual uint64_t FindWindow(const std::u16string* className, const std::u16string* title) = 0;
    virtual bool Describe(uint64_t hwnd, ForeignWindow* info) = 0;
    virtual void SetFocus(uint64_t hwnd) = 0;
    virtual void SetCapture(uint64_t hwnd) = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool RegisterHotKey(uint64_t hwnd, int id, uint32_t modifiers, uint32_t vk) = 0;
    virtual bool UnregisterHotKey(uint64_t hwnd, int id) = 0;
    virtual void SurfacePainted(uint64_t hwnd) = 0;
    // WS_DISABLED of a top-level window changed: the server chooses the popup that the lowest bit of a
    // foreground request brings by it.
    virtual void WindowEnabled(uint64_t hwnd, bool enabled) = 0;
    // On failure error is why (a platform error number).
    virtual bool PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam,
                              uint32_t* error) = 0;
    // Blocks until the receiver answers; called on a helper thread while the UI thread serves its queue.
    // data is what the platform copies for the receiver, answer what the receiver copied back; on failure
    // error is why (a platform error number).
    virtual bool SendToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam,
                              const std::vector<uint8_t>& data, int64_t* result, std::vector<uint8_t>* answer,
                              uint32_t* error) = 0;
    virtual void SentResult(uint64_t token, int64_t result, const std::vector<uint8_t>& answer) = 0;
    virtual void KeyEvent(uint32_t vk, bool up) = 0;
    virtual void Journal(const std::string& kind, const std::string& text) = 0;
};

}  // namespace hs::user
