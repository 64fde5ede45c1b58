#include "ProcessHandle.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include "protocol/ProcessStart.h"

namespace handset {

ProcessHandle::ProcessHandle(uint32_t pid, uint64_t startTicks) : m_pid(pid), m_startTicks(startTicks) {
    m_fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    // Checked after the pidfd is open: from then on the pid cannot pass to another process.
    m_theirs = StillTheSame();
    if (!m_theirs && m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ProcessHandle::~ProcessHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : m_pid(other.m_pid), m_startTicks(other.m_startTicks), m_fd(other.m_fd), m_theirs(other.m_theirs) {
    other.m_fd = -1;
    other.m_theirs = false;
}

bool ProcessHandle::StillTheSame() const {
    return m_startTicks != 0 && proto::ProcessStartTicks(m_pid) == m_startTicks;
}

void ProcessHandle::Signal(int signal) {
    if (!m_theirs || Exited())
        return;
    if (m_fd >= 0) {
        ::syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0);
    } else if (StillTheSame()) {
        // A kernel without pidfds: the start time checked at once before.
        ::kill(pid_t(m_pid), signal);
    }
}

bool ProcessHandle::Exited() const {
    if (!m_theirs)
        return true;
    if (m_fd < 0)
        return !StillTheSame();
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

}  // namespace handset
