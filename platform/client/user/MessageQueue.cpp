/*
 * Keeps the UI thread's separate inbound queues under one mutex. Every post appends to its deque
 * and calls Changed, which increments a version counter and wakes a waiter. A consumer reads
 * Version, checks the queues, then calls Wait with that version, so a post in between is not
 * missed. Posted messages carry a rising order number, and marks record the number the next post
 * will get. TakeReached then releases a mark once nothing posted before it is still at the front.
 */
#include "user/MessageQueue.h"

#include <algorithm>

namespace hs::user {

// min and max both zero mean any message; otherwise the range is inclusive. A null filter window
// takes everything. Otherwise the message must be for that window or, when owns is set, for a
// non-null window that owns reports.
bool MessageFilter::Matches(const MSG& msg) const {
    if (min || max) {
        if (msg.message < min || msg.message > max)
            return false;
    }
    if (!hwnd)
        return true;
    if (msg.hwnd == hwnd)
        return true;
    return owns && msg.hwnd && owns(msg.hwnd);
}

// Callers hold m_mutex. The version changes on every post, so a Wait begun with an older version
// returns.
void MessageQueue::Changed() {
    ++m_version;
    m_changed.notify_one();
}

void MessageQueue::Post(const MSG& msg) {
    std::lock_guard lock(m_mutex);
    m_posted.push_back({msg, m_nextOrder++});
    Changed();
}

void MessageQueue::PostFront(const MSG& msg) {
    std::lock_guard lock(m_mutex);
    // A message put in front takes an order one below the current front, so a front of 5 gives 4.
    // Marks already waiting for the queued messages then wait for this one as well.
    m_posted.push_front({msg, m_posted.empty() ? m_nextOrder++ : m_posted.front().order - 1});
    Changed();
}

void MessageQueue::PostMark(uint64_t token) {
    std::lock_guard lock(m_mutex);
    // The mark takes the next order without using it up, so the message posted next gets the same
    // number. Example: posts 0 and 1, then the mark at 2, then post 2. After 0 and 1 are taken the
    // front is 2, and 2 <= 2 releases the mark.
    m_marks.push_back({token, m_nextOrder});
    Changed();
}

std::vector<uint64_t> MessageQueue::TakeReached() {
    std::lock_guard lock(m_mutex);
    std::vector<uint64_t> reached;
    // With no posted message left, every remaining mark counts as reached.
    while (!m_marks.empty() && (m_posted.empty() || m_marks.front().order <= m_posted.front().order)) {
        reached.push_back(m_marks.front().token);
        m_marks.pop_front();
    }
    return reached;
}

void MessageQueue::PostInput(const MSG& msg) {
    std::lock_guard lock(m_mutex);
    m_input.push_back(msg);
    Changed();
}

void MessageQueue::PostIncomingSend(IncomingSend send) {
    std::lock_guard lock(m_mutex);
    m_sends.push_back(std::move(send));
    Changed();
}

void MessageQueue::PostDisplayChange(const DisplayInfo& display) {
    std::lock_guard lock(m_mutex);
    m_displays.push_back(display);
    Changed();
}

void MessageQueue::PostQuit(int exitCode) {
    std::lock_guard lock(m_mutex);
    // Only one quit is held; a later PostQuit overwrites the code.
    m_quit = true;
    m_quitCode = exitCode;
    Changed();
}

void MessageQueue::Shutdown() {
    std::lock_guard lock(m_mutex);
    m_shutdown = true;
    Changed();
}

bool MessageQueue::IsShutDown() const {
    std::lock_guard lock(m_mutex);
    return m_shutdown;
}

bool MessageQueue::TakeIncomingSend(IncomingSend* send) {
    std::lock_guard lock(m_mutex);
    if (m_sends.empty())
        return false;
    *send = std::move(m_sends.front());
    m_sends.pop_front();
    return true;
}

bool MessageQueue::HasIncomingSend() const {
    std::lock_guard lock(m_mutex);
    return !m_sends.empty();
}

bool MessageQueue::TakeDisplayChange(DisplayInfo* display) {
    std::lock_guard lock(m_mutex);
    if (m_displays.empty())
        return false;
    *display = m_displays.front();
    m_displays.pop_front();
    return true;
}

template <typename Entry, typename Of>
static bool TakeFrom(std::deque<Entry>& queue, const MessageFilter& filter, bool remove, MSG* msg, Of of) {
    // Scans oldest first and takes the first match, copying it before erase invalidates the
    // iterator; with remove false it only peeks.
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!filter.Matches(of(*it)))
            continue;
        *msg = of(*it);
        if (remove)
            queue.erase(it);
        return true;
    }
    return false;
}

bool MessageQueue::TakePosted(const MessageFilter& filter, bool remove, MSG* msg) {
    std::lock_guard lock(m_mutex);
    return TakeFrom(m_posted, filter, remove, msg, [](const Posted& p) -> const MSG& { return p.msg; });
}

bool MessageQueue::TakeInput(const MessageFilter& filter, bool remove, MSG* msg) {
    std::lock_guard lock(m_mutex);
    return TakeFrom(m_input, filter, remove, msg, [](const MSG& m) -> const MSG& { return m; });
}

bool MessageQueue::TakeQuit(bool remove, int* exitCode) {
    std::lock_guard lock(m_mutex);
    if (!m_quit)
        return false;
    *exitCode = m_quitCode;
    if (remove)
        m_quit = false;
    return true;
}

void MessageQueue::Forget(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    // WM_QUIT entries are kept even for the forgotten window.
    auto gone = [hwnd](const MSG& m) { return m.hwnd == hwnd && m.message != WM_QUIT; };
    std::erase_if(m_posted, [&](const Posted& p) { return gone(p.msg); });
    std::erase_if(m_input, gone);
}

// Resets the shutdown flag as well, but not the version or order counters. It still signals, so a
// waiter checks again.
void MessageQueue::Clear() {
    std::lock_guard lock(m_mutex);
    m_posted.clear();
    m_marks.clear();
    m_input.clear();
    m_sends.clear();
    m_displays.clear();
    m_quit = false;
    m_quitCode = 0;
    m_shutdown = false;
    Changed();
}

uint64_t MessageQueue::Version() const {
    std::lock_guard lock(m_mutex);
    return m_version;
}

void MessageQueue::Wait(uint64_t seen, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_mutex);
    // The predicate makes the call return at once if a change happened since seen, and it guards
    // against spurious wakeups; otherwise the call returns at the deadline.
    m_changed.wait_until(lock, deadline, [&] { return m_version != seen; });
}

void MessageQueue::Wake() {
    std::lock_guard lock(m_mutex);
    Changed();
}

}  // namespace hs::user
