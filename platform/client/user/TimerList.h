// SetTimer's timers: a WM_TIMER is due when its interval has passed since it was set or last taken.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "user/MessageQueue.h"

namespace hs::user {

class TimerList {
  public:
    using Clock = std::chrono::steady_clock;

    UINT_PTR Set(HWND hwnd, UINT_PTR id, UINT intervalMs, TIMERPROC proc);
    bool Kill(HWND hwnd, UINT_PTR id);
    void KillAll(HWND hwnd);
    // A due timer's WM_TIMER; with remove the timer starts its next interval.
    bool TakeDue(const MessageFilter& filter, Clock::time_point now, bool remove, MSG* msg);
    std::optional<Clock::time_point> NextDue() const;
    void Clear() { m_timers.clear(); }

  private:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT intervalMs;
        TIMERPROC proc;
        Clock::time_point due;
    };
    std::vector<Timer> m_timers;
    UINT_PTR m_nextThreadTimerId = 0x7000;
};

}  // namespace hs::user
