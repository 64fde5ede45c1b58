// Makes writes fail as on a full store while it lives: the process may not grow a file past the given
// size (RLIMIT_FSIZE), and a write that would is refused with an error instead of the signal that ends
// the process. Files already larger are left alone as long as nothing writes past the limit.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_ok = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        m_oldSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Ok() const { return m_ok; }

  private:
    rlimit m_old{};
    sighandler_t m_oldSignal;
    bool m_ok = false;
};

}  // namespace testsupport
