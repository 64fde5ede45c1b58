// The window side of one program: its classes, windows, queue, timers, focus and capture, and the
// window system (the device server, or a stand-in in the process) behind them. Everything here runs
// on the UI thread except OnServerEvent, which only queues.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/MessageRules.h"
#include "protocol/Protocol.h"
#include "user/Host.h"
#include "user/MessageQueue.h"
#include "user/TimerList.h"
#include "user/Window.h"
#include "user/WindowClass.h"

namespace hs::user {

// The handle GetDesktopWindow answers; never one the window system gives out (those are small and even).
// A window's title as the window keeps it: at most the platform's bound for a window text.
inline std::u16string WindowTitle(const char16_t* text) {
    std::u16string title = text ? text : u"";
    title.resize(proto::WindowTextLength(title.data(), title.size()));
    return title;
}

inline HWND DesktopHandle() {
    return reinterpret_cast<HWND>(uintptr_t(proto::kDesktopWindow));
}
inline uint64_t HandleValue(HWND hwnd) {
    return reinterpret_cast<uintptr_t>(hwnd);
}
inline HWND HandleFrom(uint64_t value) {
    return reinterpret_cast<HWND>(uintptr_t(value));
}

struct CreateArgs {
    DWORD exStyle = 0;
    LPCWSTR className = nullptr;
    LPCWSTR title = nullptr;
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    HWND parent = nullptr;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    LPVOID param = nullptr;
    bool dialog = false;
    DLGPROC dialogProc = nullptr;
};

class WindowManager {
  public:
    static WindowManager& Get();
    // Drops every window, class, timer and queued message and runs on a stand-in window system with
    // this display: for tests in one process.
    static void ResetWithLocalHost(const DisplayInfo& display);

    Host& GetHost() { return *m_host; }
    bool HasServer() const { return m_remote; }
    MessageQueue& Queue() { return m_queue; }
    ClassTable& Classes() { return m_classes; }
    TimerList& Timers() { return m_timers; }
    DisplayInfo Display() const;

    Window* Find(HWND hwnd);
    bool IsOurs(HWND hwnd) { return Find(hwnd) != nullptr; }
    HWND TopLevelOf(HWND hwnd);
    bool IsDescendant(HWND ancestor, HWND hwnd);
    bool IsShown(HWND hwnd);        // visible with all its ancestors
    POINT ClientOrigin(HWND hwnd);  // the client (0, 0) on the screen
    HWND ChildAt(HWND top, POINT screen);
    std::vector<HWND> TopLevelWindows();
    const std::vector<HWND>& CreationOrder() const { return m_order; }

    HWND Create(const CreateArgs& args);
    bool Destroy(HWND hwnd);
    bool Show(HWND hwnd, int cmdShow);
    bool SetPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND Focus() const { return m_focus; }
    HWND SetFocus(HWND hwnd);
    HWND Capture() const { return m_capture; }
    HWND SetCapture(HWND hwnd);
    bool ReleaseCapture();
    void LoseFocusIn(HWND top);

    void Invalidate(HWND hwnd, const RECT* rect, bool erase, bool children);
    // A top-level window that goes away or hides leaves the program's other windows beneath it to
    // repaint, as on the device; programs keep their pictures in a back buffer and rely on that.
    void InvalidateUncovered(HWND gone);
    void Validate(HWND hwnd, const RECT* rect);
    HWND WindowToPaint(const MessageFilter& filter);

    // Listener thread: a frame the server sent on its own.
    void OnServerEvent(proto::MsgType type, proto::Reader& payload);
    // UI thread: display changes and messages other programs sent us.
    void ServeIncoming();
    // Rewrites delivered input for the window that takes it (children, capture, focus); false drops it.
    bool RouteInput(MSG* msg);
    void ApplyDisplayChange(const DisplayInfo& display);

    SHORT KeyState(int vk) const { return vk >= 0 && vk < 256 && m_keyDown[vk] ? SHORT(0x8000) : SHORT(0); }
    void NoteKey(const MSG& msg);

  private:
    WindowManager() = default;
    void Connect();
    // The window's pixels: its surface file mapped, or memory of its own without one; false when the file
    // cannot be mapped.
    bool MapSurface(Window& window, const std::string& path);
    void Release(HWND hwnd);
    void SendDestroy(HWND hwnd);
    void SendNcDestroy(HWND hwnd);

    std::unique_ptr<Host> m_host;
    bool m_remote = false;
    MessageQueue m_queue;
    ClassTable m_classes;
    TimerList m_timers;
    std::unordered_map<HWND, std::unique_ptr<Window>> m_windows;
    std::vector<HWND> m_order;
    HWND m_focus = nullptr;
    HWND m_capture = nullptr;
    mutable std::mutex m_displayMutex;
    DisplayInfo m_display;
    std::array<bool, 256> m_keyDown{};
};

}  // namespace hs::user
