// Open files: CreateFileW and the calls on a file handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/DeviceClock.h"
#include "kernel/DevicePath.h"
#include "kernel/FileObject.h"
#include "kernel/OpenFiles.h"
#include "platform/WinBase.h"

namespace hs {

// Runs when the last holder lets go, which can be after CloseHandle if another call still holds
// the object; the descriptor is closed and the token from TryOpen is handed back to OpenFiles.
FileObject::~FileObject() {
    close(m_fd);
    OpenFiles::Instance().Closed(m_shareToken);
}

}  // namespace hs

namespace {

// Null both for a handle that is not live and for a live handle of another type, such as a search
// handle; either way the last error is ERROR_INVALID_HANDLE.
std::shared_ptr<hs::FileObject> FileOf(HANDLE handle) {
    auto file = hs::HandleTable::Instance().Get<hs::FileObject>(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return file;
}

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
    // A disposition outside CREATE_NEW through TRUNCATE_EXISTING is refused before the path is
    // mapped.
    if (!path || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // Only the GENERIC bits count: an access mask with neither, such as 0, opens the host file
    // read-only but lets the handle neither read nor write.
    bool read = access & (GENERIC_READ | GENERIC_ALL);
    bool write = access & (GENERIC_WRITE | GENERIC_ALL);
    if (disposition == TRUNCATE_EXISTING && !write) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    hs::MappedPath mapped;
    if (DWORD error = hs::MapDevicePath(path, &mapped); error != ERROR_SUCCESS) {
        return Fail(error);
    }
    struct stat st {};
    // stat follows links, so a link is judged by what it points to.
    bool existed = stat(mapped.host.c_str(), &st) == 0;
    // Truncating dispositions count as writing, so CREATE_ALWAYS on a read-only file is refused
    // even with GENERIC_READ alone. An existing folder is refused here before CREATE_NEW could
    // report it as existing.
    if (existed && (S_ISDIR(st.st_mode) ||
                    ((write || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) &&
                     !(st.st_mode & S_IWUSR)))) {
        return Fail(ERROR_ACCESS_DENIED);  // a folder, or a read-only file opened for writing
    }
    if (existed && !S_ISREG(st.st_mode)) {
        return Fail(ERROR_ACCESS_DENIED);  // a FIFO, socket or device is no file of the phone
    }
    bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    int flags = O_CLOEXEC;
    // GENERIC_WRITE with OPEN_EXISTING gives O_WRONLY; GENERIC_READ with CREATE_ALWAYS on an
    // existing file gives O_RDWR, since ftruncate below needs a writable descriptor.
    if (write || (truncate && existed)) {
        flags |= read || truncate ? O_RDWR : O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    if (disposition == CREATE_NEW) {
        flags |= O_CREAT | O_EXCL;
    } else if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) {
        flags |= O_CREAT;
    }
    // A file that open will create is opened O_RDWR even without write access: GENERIC_READ with
    // OPEN_ALWAYS on a missing file gives O_RDWR | O_CREAT.
    if (!existed && (flags & O_CREAT) && (flags & O_ACCMODE) == O_RDONLY) {
        flags = (flags & ~O_ACCMODE) | O_RDWR;
    }
    // The mode applies only when open creates the file; even 0400 leaves this descriptor writable,
    // since open checks permissions only on files that already exist.
    mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0400 : 0600;
    // Without blocking: a FIFO put in place after the check above must not hang the program in open.
    int fd = open(mapped.host.c_str(), flags | O_NONBLOCK, mode);
    // With O_EXCL an existing file fails here with EEXIST, converted by ErrorFromErrno.
    if (fd < 0) {
        return Fail(hs::ErrorFromErrno(errno, mapped));
    }
    // Checked again through the descriptor, since the entry stat saw by name may have been
    // replaced before open.
    if (fstat(fd, &st) != 0) {
        int error = errno;
        close(fd);
        return Fail(hs::ErrorFromErrno(error, mapped));
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // Blocking is restored once the descriptor is known to be a regular file, so reads and writes
    // wait as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    uint64_t token = 0;
    // Sharing is decided only now, on the device and inode of the file actually opened; the token
    // names this open until the destructor gives it back.
    if (!hs::OpenFiles::Instance().TryOpen({st.st_dev, st.st_ino}, read, write, shareMode, &token)) {
        close(fd);
        return Fail(ERROR_SHARING_VIOLATION);
    }
    // The object owns the descriptor and token before truncating, so a failed ftruncate closes
    // both through the destructor.
    auto file = std::make_shared<hs::FileObject>(fd, read, write, token);
    // An existing file is emptied only after the sharing check passed, so a refused open leaves
    // its contents alone.
    if (truncate && existed && ftruncate(fd, 0) != 0) {
        return Fail(hs::ErrorFromErrno(errno, mapped));
    }
    HANDLE handle = hs::HandleTable::Instance().Add(std::move(file));
    bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    // Success sets the last error too: ERROR_ALREADY_EXISTS tells a CREATE_ALWAYS or OPEN_ALWAYS
    // caller the file was there; every other case clears it.
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
    if (read) {
        *read = 0;
    }
    auto file = FileOf(handle);
    if (!file) {
        return FALSE;
    }
    // A null buffer is allowed only with a count of 0; overlapped calls are refused.
    if (overlapped || (!buffer && toRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file->CanRead()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    // Reads repeat until the count is met or the file ends, so short host reads are not passed on;
    // TRUE with fewer bytes than asked means end of file, and a call at the end returns TRUE with
    // 0.
    while (done < toRead) {
        ssize_t n = ::read(file->Fd(), bytes + done, toRead - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The bytes already placed in the buffer are still reported on failure.
        if (n < 0) {
            SetLastError(ERROR_READ_FAULT);
            if (read) {
                *read = done;
            }
            return FALSE;
        }
        if (n == 0) {
            break;
        }
        done += DWORD(n);
    }
    if (read) {
        *read = done;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
    if (written) {
        *written = 0;
    }
    auto file = FileOf(handle);
    if (!file) {
        return FALSE;
    }
    if (overlapped || (!buffer && toWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (done < toWrite) {
        ssize_t n = ::write(file->Fd(), bytes + done, toWrite - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 counts as failure so the loop cannot spin without progress; ENOSPC and
        // EDQUOT report ERROR_DISK_FULL.
        if (n <= 0) {
            SetLastError(n < 0 && (errno == ENOSPC || errno == EDQUOT) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            if (written) {
                *written = done;
            }
            return FALSE;
        }
        done += DWORD(n);
    }
    if (written) {
        *written = done;
    }
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size) {
    auto file = FileOf(handle);
    if (!file) {
        return FALSE;
    }
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st {};
    if (fstat(file->Fd(), &st) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    size->QuadPart = st.st_size;
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        return INVALID_FILE_SIZE;
    }
    if (sizeHigh) {
        *sizeHigh = DWORD(uint64_t(size.QuadPart) >> 32);
    }
    // A size of 0x100000005 gives high 1 and low 5; without sizeHigh the high part is lost.
    DWORD low = DWORD(uint64_t(size.QuadPart));
    // A low part of 0xFFFFFFFF equals INVALID_FILE_SIZE, so the last error is cleared to tell a
    // real size from failure.
    if (low == INVALID_FILE_SIZE) {
        SetLastError(NO_ERROR);
    }
    return low;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
    auto file = FileOf(handle);
    if (!file) {
        return INVALID_SET_FILE_POINTER;
    }
    // A method above FILE_END also maps to SEEK_END here, but is refused just below.
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // With distanceHigh the halves form one signed 64-bit move; without it distance is
    // sign-extended. Low -1 with high 0 moves by +4294967295, with high -1 by -1.
    int64_t move = distanceHigh ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance))
                                : int64_t(distance);
    // The target is computed here rather than by lseek so a negative result is caught as
    // ERROR_NEGATIVE_SEEK; FILE_BEGIN keeps base 0, FILE_END takes the size from fstat.
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = lseek(file->Fd(), 0, SEEK_CUR);
    } else if (whence == SEEK_END) {
        struct stat st {};
        base = fstat(file->Fd(), &st) == 0 ? st.st_size : -1;
    }
    if (base < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = int64_t(base) + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without distanceHigh only 32 bits come back, and 0xFFFFFFFF is the failure value, so
    // 0xFFFFFFFE is the furthest position.
    if (!distanceHigh && target > 0xFFFFFFFE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(file->Fd(), off_t(target), SEEK_SET) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) {
        *distanceHigh = LONG(uint64_t(target) >> 32);
    }
    DWORD low = DWORD(uint64_t(target));
    // Reached only with distanceHigh, for example at 0x1FFFFFFFF; the cleared error lets the
    // caller tell this position from failure.
    if (low == INVALID_SET_FILE_POINTER) {
        SetLastError(NO_ERROR);
    }
    return low;
}

BOOL SetEndOfFile(HANDLE handle) {
    auto file = FileOf(handle);
    if (!file) {
        return FALSE;
    }
    if (!file->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // ftruncate cuts or extends the file to the current position; a position past the end grows
    // it.
    off_t position = lseek(file->Fd(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->Fd(), position) != 0) {
        SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
    auto file = FileOf(handle);
    if (!file) {
        return FALSE;
    }
    // An EINVAL from fsync, given for descriptors that cannot be synced, counts as success.
    if (fsync(file->Fd()) != 0 && errno != EINVAL) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
    auto file = FileOf(handle);
    if (!file) {
        return FALSE;
    }
    struct stat st {};
    if (fstat(file->Fd(), &st) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // struct stat holds no creation time, so the last write time is reported for creation as well.
    if (creation) {
        *creation = hs::DeviceFileTime(st.st_mtim);
    }
    if (lastAccess) {
        *lastAccess = hs::DeviceFileTime(st.st_atim);
    }
    if (lastWrite) {
        *lastWrite = hs::DeviceFileTime(st.st_mtim);
    }
    return TRUE;
}
