// Files made immutable while the object lives (root may write any file it can open, so a mode does not
// refuse it): the store then refuses every write to them, as a store that has gone read-only would.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

class ImmutableFiles {
  public:
    explicit ImmutableFiles(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            if (!Set(path, true)) {
                m_ok = false;
                break;
            }
            m_paths.push_back(path);
        }
    }
    ~ImmutableFiles() { Release(); }
    ImmutableFiles(const ImmutableFiles&) = delete;
    ImmutableFiles& operator=(const ImmutableFiles&) = delete;

    // False when the file system keeps no such flag (the test then has no store to refuse it).
    bool Ok() const { return m_ok; }
    void Release() {
        for (const std::string& path : m_paths)
            Set(path, false);
        m_paths.clear();
    }

  private:
    static bool Set(const std::string& path, bool on) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::vector<std::string> m_paths;
    bool m_ok = true;
};

}  // namespace testsupport
