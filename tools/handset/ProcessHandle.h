// A program's process as handset stop holds it: pinned by a pidfd once its start time has shown it to be
// the client the server listed, so that a pid another process took over since is never signalled.
#pragma once

#include <cstdint>

namespace handset {

class ProcessHandle {
  public:
    ProcessHandle(uint32_t pid, uint64_t startTicks);
    ~ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&&) = delete;

    uint32_t Pid() const { return m_pid; }
    // Whether a client the server lists is this process.
    bool Is(uint32_t pid, uint64_t startTicks) const { return pid == m_pid && startTicks == m_startTicks; }
    // Does nothing once the process has gone, or when the pid was never the client's.
    void Signal(int signal);
    bool Exited() const;

  private:
    bool StillTheSame() const;

    uint32_t m_pid;
    uint64_t m_startTicks;
    int m_fd = -1;          // the pidfd
    bool m_theirs = false;  // the pid was the client's when it was opened
};

}  // namespace handset
