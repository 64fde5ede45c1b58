#include "ReadableText.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>

namespace hs::registry {
namespace {

// The kernel copies the bytes into a pipe and reports an unreadable address as EFAULT, instead of the
// process faulting on it.
class Pipe {
  public:
    Pipe() {
        if (::pipe2(m_fds, O_CLOEXEC) != 0)
            m_fds[0] = m_fds[1] = -1;
    }
    ~Pipe() {
        if (m_fds[0] >= 0)
            ::close(m_fds[0]);
        if (m_fds[1] >= 0)
            ::close(m_fds[1]);
    }
    bool Ok() const { return m_fds[0] >= 0; }
    bool Copy(const void* from, void* to, size_t size) {
        ssize_t written;
        do {
            written = ::write(m_fds[1], from, size);
        } while (written < 0 && errno == EINTR);
        if (written != static_cast<ssize_t>(size))
            return false;
        size_t done = 0;
        while (done < size) {
            ssize_t got = ::read(m_fds[0], static_cast<char*>(to) + done, size - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }

  private:
    int m_fds[2];
};

}  // namespace

bool ReadTextSafely(const char16_t* p, size_t maxLength, std::u16string* text) {
    if (!p || reinterpret_cast<uintptr_t>(p) % alignof(char16_t) != 0)
        return false;
    Pipe pipe;
    if (!pipe.Ok())
        return false;
    // One character at a time, so that nothing past the terminator is touched.
    std::u16string out;
    for (size_t i = 0; i <= maxLength; ++i) {
        char16_t c = 0;
        if (!pipe.Copy(p + i, &c, sizeof(c)))
            return false;
        if (c == 0) {
            *text = std::move(out);
            return true;
        }
        out += c;
    }
    return false;
}

}  // namespace hs::registry
