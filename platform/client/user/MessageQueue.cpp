#include "user/MessageQueue.h"

#include <algorithm>

namespace hs::user {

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

void MessageQueue::Changed() {
    ++m_version;
    m_changed.notify_one();
}

void MessageQueue::Post(const MSG& msg) {
    std::lock_guard lock(m_mutex);
    m_posted.push_back(msg);
    Changed();
}

void MessageQueue::PostFront(const MSG& msg) {
    std::lock_guard lock(m_mutex);
    m_posted.push_front(msg);
    Changed();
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

static bool TakeFrom(std::deque<MSG>& queue, const MessageFilter& filter, bool remove, MSG* msg) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!filter.Matches(*it))
            continue;
        *msg = *it;
        if (remove)
            queue.erase(it);
        return true;
    }
    return false;
}

bool MessageQueue::TakePosted(const MessageFilter& filter, bool remove, MSG* msg) {
    std::lock_guard lock(m_mutex);
    return TakeFrom(m_posted, filter, remove, msg);
}

bool MessageQueue::TakeInput(const MessageFilter& filter, bool remove, MSG* msg) {
    std::lock_guard lock(m_mutex);
    return TakeFrom(m_input, filter, remove, msg);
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
    auto gone = [hwnd](const MSG& m) { return m.hwnd == hwnd && m.message != WM_QUIT; };
    m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(), gone), m_posted.end());
    m_input.erase(std::remove_if(m_input.begin(), m_input.end(), gone), m_input.end());
}

void MessageQueue::Clear() {
    std::lock_guard lock(m_mutex);
    m_posted.clear();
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
    m_changed.wait_until(lock, deadline, [&] { return m_version != seen; });
}

void MessageQueue::Wake() {
    std::lock_guard lock(m_mutex);
    Changed();
}

}  // namespace hs::user
