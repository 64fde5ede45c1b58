// A store of a test's own, as small as a phone's can be: a tmpfs of a given size mounted on a directory,
// which a test fills until only a little room is left. Mounting needs the right to mount (root, or a
// mount namespace of the test's own); where it cannot, Reason() says why, for the test to skip.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

class SmallStore {
  public:
    SmallStore(const std::string& dir, size_t bytes) : m_dir(dir) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            m_mounted = true;
        else
            m_reason = "a tmpfs cannot be mounted on " + dir + ": " + std::strerror(errno);
    }
    ~SmallStore() {
        // Lazily: a program the test started may still hold a file of it open.
        if (m_mounted)
            ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    SmallStore(const SmallStore&) = delete;
    SmallStore& operator=(const SmallStore&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Reason() const { return m_reason; }

    // The bytes still free.
    size_t Room() const {
        struct statvfs fs {};
        return ::statvfs(m_dir.c_str(), &fs) == 0 ? size_t(fs.f_bavail) * fs.f_bsize : 0;
    }

    // Writes a file on the store until at most room bytes are free; false when that could not be done.
    bool FillTo(size_t room, const std::string& name = "ballast") {
        int fd = ::open((m_dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::vector<char> block(4096, 'b');
        bool ok = true;
        while (ok && Room() > room) {
            size_t want = std::min(block.size(), Room() - room);
            ok = ::write(fd, block.data(), want) == ssize_t(want);
        }
        ::close(fd);
        return Room() <= room;
    }

  private:
    std::string m_dir;
    std::string m_reason;
    bool m_mounted = false;
};

}  // namespace testsupport
