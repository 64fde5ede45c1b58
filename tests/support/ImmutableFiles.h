// Files a test makes immutable for a while (the file system's "i" attribute, as chattr +i sets it): every
// write to them fails, also through a descriptor a program opened before, while reads go on. A store
// that refuses writes where a window's surface can still be had. Needs the right to set the attribute
// and a file system that keeps it; where it cannot, Reason() says why, for the test to skip.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

class ImmutableFiles {
  public:
    explicit ImmutableFiles(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            if (!Set(path, true)) {
                m_reason = path + " cannot be made immutable: " + std::strerror(errno);
                Release();
                return;
            }
            m_paths.push_back(path);
        }
    }
    ~ImmutableFiles() { Release(); }
    ImmutableFiles(const ImmutableFiles&) = delete;
    ImmutableFiles& operator=(const ImmutableFiles&) = delete;

    bool Ok() const { return m_reason.empty(); }
    const std::string& Reason() const { return m_reason; }

    // Writable again.
    void Release() {
        for (const std::string& path : m_paths)
            Set(path, false);
        m_paths.clear();
    }

  private:
    static bool Set(const std::string& path, bool on) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return ok;
    }

    std::vector<std::string> m_paths;
    std::string m_reason;
};

}  // namespace testsupport
