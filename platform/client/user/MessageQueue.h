// The UI thread's queue. The server link's listener thread and the UI thread both put messages in;
// only the UI thread takes them out. Sent messages from other programs, posted messages, input and
// the device's own events are kept apart so that GetMessageW can take them in the platform's order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "ipc/ServerLink.h"
#include "platform/WinUser.h"

namespace hs::user {

// A message that another program sent to one of ours and waits for.
struct IncomingSend {
    uint64_t token = 0;
    uint64_t hwnd = 0;
    uint32_t msg = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    std::vector<uint8_t> data;
};

// Which messages a GetMessageW or PeekMessageW call takes. A null window takes all; otherwise the
// window and (through owns) its children.
struct MessageFilter {
    HWND hwnd = nullptr;
    UINT min = 0;
    UINT max = 0;
    std::function<bool(HWND)> owns;
    bool Matches(const MSG& msg) const;
};

class MessageQueue {
  public:
    void Post(const MSG& msg);
    void PostFront(const MSG& msg);
    void PostInput(const MSG& msg);
    void PostIncomingSend(IncomingSend send);
    void PostDisplayChange(const DisplayInfo& display);
    void PostQuit(int exitCode);
    // A mark answered (TakeReached) once every message posted before it has been taken.
    void PostMark(uint64_t token);
    void Shutdown();
    bool IsShutDown() const;

    bool TakeIncomingSend(IncomingSend* send);
    bool TakeDisplayChange(DisplayInfo* display);
    bool TakePosted(const MessageFilter& filter, bool remove, MSG* msg);
    bool TakeQuit(bool remove, int* exitCode);
    bool TakeInput(const MessageFilter& filter, bool remove, MSG* msg);
    // The marks whose earlier messages have all been taken.
    std::vector<uint64_t> TakeReached();
    // Drops every queued message of a window that no longer exists.
    void Forget(HWND hwnd);
    bool HasIncomingSend() const;
    // Empties everything, the shutdown included (a fresh start for tests).
    void Clear();

    // Change counter: Wait returns once it differs from seen, or at the deadline.
    uint64_t Version() const;
    void Wait(uint64_t seen, std::chrono::steady_clock::time_point deadline);
    void Wake();

  private:
    void Changed();  // with m_mutex held

    // Posted messages in ascending order: a mark waits for those below its own number.
    struct Posted {
        MSG msg;
        int64_t order;
    };
    struct Mark {
        uint64_t token;
        int64_t order;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_version = 0;
    std::deque<Posted> m_posted;
    int64_t m_nextOrder = 0;
    std::deque<Mark> m_marks;
    std::deque<MSG> m_input;
    std::deque<IncomingSend> m_sends;
    std::deque<DisplayInfo> m_displays;
    bool m_quit = false;
    int m_quitCode = 0;
    bool m_shutdown = false;
};

}  // namespace hs::user
