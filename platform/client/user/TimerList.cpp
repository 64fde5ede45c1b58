/*
 * Keeps the timers set with SetTimer, each keyed by window and id, and finds the next WM_TIMER to
 * deliver. TakeDue picks the earliest due timer that passes the filter. When it removes, it
 * restarts that timer's interval and remembers the timer as handed out. ClaimProc then releases
 * that timer's procedure only for the matching message, and only once. Set, Kill and KillAll
 * change the list between these calls, and NextDue gives the soonest due time for a wait.
 */
#include "user/TimerList.h"

#include <algorithm>
#include <utility>

namespace hs::user {

UINT_PTR TimerList::Set(HWND hwnd, UINT_PTR id, UINT intervalMs, TIMERPROC proc) {
    // Without a window the id argument is ignored and a fresh id counting up from 0x7000 is used.
    if (!hwnd)
        id = m_nextThreadTimerId++;
    // A zero interval becomes 1 ms, so a timer always waits at least a millisecond.
    intervalMs = std::max<UINT>(intervalMs, 1);
    auto due = Clock::now() + std::chrono::milliseconds(intervalMs);
    for (auto& t : m_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.intervalMs = intervalMs;
            t.proc = proc;
            t.due = due;
            // A window timer with id 0 reports 1 rather than 0, which would read as failure.
            return hwnd && !id ? 1 : id;
        }
    }
    m_timers.push_back({hwnd, id, intervalMs, proc, due});
    return hwnd && !id ? 1 : id;
}

bool TimerList::Kill(HWND hwnd, UINT_PTR id) {
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    return true;
}

void TimerList::KillAll(HWND hwnd) {
    std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool TimerList::TakeDue(const MessageFilter& filter, Clock::time_point now, bool remove, MSG* msg) {
    Timer* best = nullptr;
    for (auto& t : m_timers) {
        if (t.due > now)
            continue;
        MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), 0, {}};
        if (!filter.Matches(m))
            continue;
        // On equal due times the first in list order is kept.
        if (!best || t.due < best->due)
            best = &t;
    }
    if (!best)
        return false;
    *msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), 0, {}};
    if (remove) {
        // Without remove the timer stays due, so the same message can be peeked again.
        best->due = now + std::chrono::milliseconds(best->intervalMs);
        if (best->proc)
            m_handedOut = HandedOut{best->hwnd, best->id, best->proc};
    }
    return true;
}

TIMERPROC TimerList::ClaimProc(const MSG& msg) {
    // Taken out first, so each handed-out message can be claimed at most once.
    std::optional<HandedOut> handed = std::exchange(m_handedOut, std::nullopt);
    if (!handed || msg.message != WM_TIMER || handed->hwnd != msg.hwnd || handed->id != msg.wParam ||
        reinterpret_cast<LPARAM>(handed->proc) != msg.lParam)
        return nullptr;
    // Killed or set again with another procedure since it was taken: not that timer's any more.
    bool stillSet = std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) {
        return t.hwnd == handed->hwnd && t.id == handed->id && t.proc == handed->proc;
    });
    return stillSet ? handed->proc : nullptr;
}

std::optional<TimerList::Clock::time_point> TimerList::NextDue() const {
    std::optional<Clock::time_point> next;
    for (auto& t : m_timers) {
        if (!next || t.due < *next)
            next = t.due;
    }
    return next;
}

}  // namespace hs::user
