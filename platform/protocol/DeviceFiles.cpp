/*
 * Opens or creates the file, then forces mode 0600 on it through its descriptor.
 */
#include "protocol/DeviceFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace proto {

bool MakeOwnerOnlyFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open applies only on creation and is reduced by umask.
    bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

}  // namespace proto
