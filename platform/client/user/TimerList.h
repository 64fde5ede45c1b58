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
    // A due timer's WM_TIMER; with remove the timer starts its next interval, and the message is the one
    // whose dispatch may call the timer's procedure.
    bool TakeDue(const MessageFilter& filter, Clock::time_point now, bool remove, MSG* msg);
    // The procedure a dispatched WM_TIMER may call: only that of the message this list handed out last,
    // of a timer still set with it. Null for any other WM_TIMER, whoever posted or sent it.
    TIMERPROC ClaimProc(const MSG& msg);
    // Another message was taken: the one handed out before it calls nothing any more.
    void ForgetHandedOut() { m_handedOut.reset(); }
    std::optional<Clock::time_point> NextDue() const;
    void Clear() {
        m_timers.clear();
        m_handedOut.reset();
    }

  private:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT intervalMs;
        TIMERPROC proc;
        Clock::time_point due;
    };
    struct HandedOut {
        HWND hwnd;
        UINT_PTR id;
        TIMERPROC proc;
    };
    std::vector<Timer> m_timers;
    std::optional<HandedOut> m_handedOut;
    UINT_PTR m_nextThreadTimerId = 0x7000;
};

}  // namespace hs::user
