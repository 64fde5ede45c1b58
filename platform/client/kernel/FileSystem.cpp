// Files and folders by name: delete, move, copy, attributes, folders.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kernel/DevicePath.h"
#include "kernel/OpenFiles.h"
#include "platform/WinBase.h"

namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Maps a path; false (with the last error set) when it cannot be used.
bool Map(LPCWSTR path, hs::MappedPath* mapped) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Each error MapDevicePath reports, such as ERROR_ACCESS_DENIED for a path that would leave
    // the device, becomes the last error unchanged.
    DWORD error = hs::MapDevicePath(path, mapped);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return false;
    }
    return true;
}

// The entry is passed as its device and inode pair, the same key CreateFileW registers with
// OpenFiles, so a handle open on the file is found whatever name it was opened by.
bool MayDelete(const struct stat& st) {
    return hs::OpenFiles::Instance().MayDelete({st.st_dev, st.st_ino});
}

// The two names of a move or a link mapped, and the entry of the existing one; false (with the last
// error set) when either name cannot be used.
bool MapTwoNames(LPCWSTR existing, LPCWSTR target, hs::MappedPath* from, hs::MappedPath* to,
                 struct stat* st) {
    // The existing name is mapped first, so its error is the one reported when both names are bad.
    if (!Map(existing, from) || !Map(target, to)) {
        return false;
    }
    // Neither name may be the device root: it can be neither moved nor replaced.
    if (from->isRoot || to->isRoot) {
        return Fail(ERROR_ACCESS_DENIED);
    }
    // lstat, not stat: a symbolic link given as the existing name is moved or linked as itself,
    // and st describes the link.
    if (lstat(from->host.c_str(), st) != 0) {
        return Fail(hs::ErrorFromErrno(errno, *from));
    }
    return true;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR path) {
    hs::MappedPath mapped;
    if (!Map(path, &mapped)) {
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat st {};
    if (stat(mapped.host.c_str(), &st) != 0) {
        SetLastError(hs::ErrorFromErrno(errno, mapped));
        return INVALID_FILE_ATTRIBUTES;
    }
    // stat follows links; a folder gives FILE_ATTRIBUTE_DIRECTORY, anything else ARCHIVE, and a
    // missing owner write bit adds READONLY, so mode 0444 gives ARCHIVE | READONLY.
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    return attributes;
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    hs::MappedPath mapped;
    if (!Map(path, &mapped)) {
        return FALSE;
    }
    struct stat st {};
    if (stat(mapped.host.c_str(), &st) != 0) {
        return Fail(hs::ErrorFromErrno(errno, mapped));
    }
    // Folders carry no read-only state here, so any attributes on a folder succeed without a
    // change.
    if (S_ISDIR(st.st_mode)) {
        return TRUE;
    }
    // READONLY clears all three write bits; otherwise only the owner's is set. 0644 becomes 0444
    // or stays 0644, and attribute bits other than READONLY are ignored.
    mode_t mode =
        (attributes & FILE_ATTRIBUTE_READONLY) ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
    // st_mode also carries the file type bits; the mask passes chmod only the permission and
    // special bits.
    if (chmod(mapped.host.c_str(), mode & 07777) != 0) {
        return Fail(hs::ErrorFromErrno(errno, mapped));
    }
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
    hs::MappedPath mapped;
    if (!path) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // A link is removed as itself: what it points to, inside the device or not, stays.
    if (DWORD error = hs::MapDeviceEntry(path, &mapped); error != ERROR_SUCCESS) {
        return Fail(error);
    }
    struct stat st {};
    if (lstat(mapped.host.c_str(), &st) != 0) {
        return Fail(hs::ErrorFromErrno(errno, mapped));
    }
    // For a symbolic link lstat gives the link's own mode, so whether its target is read-only does
    // not matter.
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) {
        return Fail(ERROR_ACCESS_DENIED);  // a folder, or a read-only file
    }
    if (!MayDelete(st)) {
        return Fail(ERROR_SHARING_VIOLATION);
    }
    if (unlink(mapped.host.c_str()) != 0) {
        return Fail(hs::ErrorFromErrno(errno, mapped));
    }
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    hs::MappedPath from;
    hs::MappedPath to;
    struct stat st {};
    if (!MapTwoNames(existing, target, &from, &to, &st)) {
        return FALSE;
    }
    // The source is checked like a delete: a move is refused while the handles open on the entry
    // do not allow deleting it.
    if (!MayDelete(st)) {
        return Fail(ERROR_SHARING_VIOLATION);
    }
    struct stat targetStat {};
    bool targetExists = lstat(to.host.c_str(), &targetStat) == 0;
    // When both names reach one entry, for example two hard links to one file, nothing is replaced
    // and the replace checks are skipped.
    bool sameEntry = targetExists && targetStat.st_ino == st.st_ino && targetStat.st_dev == st.st_dev;
    if (targetExists && !sameEntry) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            return Fail(ERROR_ALREADY_EXISTS);
        }
        // Replacing is only for files: a folder as target or as source is refused even with
        // MOVEFILE_REPLACE_EXISTING.
        if (S_ISDIR(targetStat.st_mode) || S_ISDIR(st.st_mode)) {
            return Fail(ERROR_ACCESS_DENIED);
        }
        if (!MayDelete(targetStat)) {
            return Fail(ERROR_SHARING_VIOLATION);
        }
    }
    // parentExists comes from mapping the target, so a target in a missing folder fails here
    // rather than in rename.
    if (!to.parentExists) {
        return Fail(ERROR_PATH_NOT_FOUND);
    }
    // With no target seen, RENAME_NOREPLACE keeps an entry created after the lstat above from
    // being overwritten; the kernel then fails with EEXIST, reported as ERROR_ALREADY_EXISTS.
    unsigned renameFlags = targetExists ? 0 : RENAME_NOREPLACE;
    int result = renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, to.host.c_str(), renameFlags);
    // Only the no-replace call is retried; when renameFlags is zero an EINVAL is reported at once.
    if (result != 0 && errno == EINVAL && renameFlags) {
        result = rename(from.host.c_str(), to.host.c_str());  // a file system without RENAME_NOREPLACE
    }
    if (result != 0) {
        // Errors other than EEXIST are converted with the target's mapping, not the source's.
        return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : hs::ErrorFromErrno(errno, to));
    }
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
    return MoveFileExW(existing, target, 0);
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
    // The copy goes through the handle calls, so CreateFileW's sharing and read-only rules apply
    // to both names; the source lets others read, the target shares nothing.
    HANDLE from = CreateFileW(existing, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (from == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    // failIfExists picks CREATE_NEW, which fails on an existing target; otherwise CREATE_ALWAYS
    // empties it. Only the bytes are copied: a new target gets mode 0600, not the source's
    // attributes.
    HANDLE to = CreateFileW(target, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (to == INVALID_HANDLE_VALUE) {
        // Saved first so that closing the source cannot change what the caller sees.
        DWORD error = GetLastError();
        CloseHandle(from);
        return Fail(error);
    }
    // ReadFile fills the whole chunk unless the file ends, so a read of 0 marks the end.
    std::vector<uint8_t> buffer(64 * 1024);
    BOOL ok = TRUE;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(from, buffer.data(), DWORD(buffer.size()), &read, nullptr)) {
            ok = FALSE;
            break;
        }
        if (read == 0) {
            break;
        }
        DWORD written = 0;
        if (!WriteFile(to, buffer.data(), read, &written, nullptr)) {
            ok = FALSE;
            break;
        }
    }
    // On failure this holds the ReadFile or WriteFile error; on success it is overwritten below.
    DWORD error = GetLastError();
    CloseHandle(to);
    CloseHandle(from);
    if (!ok) {
        // A part of the file is no copy of it; one that cannot go is still refused as a copy.
        (void)DeleteFileW(target);
        return Fail(error);
    }
    // Cleared so a successful copy does not leave the ERROR_ALREADY_EXISTS that CREATE_ALWAYS sets
    // for an existing target.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// The new name comes first and the existing one second, so they reach MapTwoNames swapped.
BOOL CreateHardLinkW(LPCWSTR fileName, LPCWSTR existingFileName, LPSECURITY_ATTRIBUTES) {
    hs::MappedPath from;
    hs::MappedPath to;
    struct stat st {};
    if (!MapTwoNames(existingFileName, fileName, &from, &to, &st)) {
        return FALSE;
    }
    // Only regular files get a second name; a folder, link or other entry seen by lstat is
    // refused.
    if (!S_ISREG(st.st_mode)) {
        return Fail(ERROR_ACCESS_DENIED);
    }
    if (!to.parentExists) {
        return Fail(ERROR_PATH_NOT_FOUND);
    }
    if (link(from.host.c_str(), to.host.c_str()) != 0) {
        return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : hs::ErrorFromErrno(errno, to));
    }
    return TRUE;
}

// EEXIST is still checked after mkdir because the entry can appear after mapping found it missing;
// folders are created owner-only.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    hs::MappedPath mapped;
    if (!Map(path, &mapped)) {
        return FALSE;
    }
    if (mapped.exists) {
        return Fail(ERROR_ALREADY_EXISTS);
    }
    if (mkdir(mapped.host.c_str(), 0700) != 0) {
        return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : hs::ErrorFromErrno(errno, mapped));
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
    hs::MappedPath mapped;
    if (!Map(path, &mapped)) {
        return FALSE;
    }
    // The device root can never be removed, even when empty.
    if (mapped.isRoot) {
        return Fail(ERROR_ACCESS_DENIED);
    }
    struct stat st {};
    if (lstat(mapped.host.c_str(), &st) != 0) {
        return Fail(hs::ErrorFromErrno(errno, mapped));
    }
    // With lstat a symbolic link to a folder is no folder, so it fails with ERROR_DIRECTORY and
    // nothing is removed.
    if (!S_ISDIR(st.st_mode)) {
        return Fail(ERROR_DIRECTORY);
    }
    if (rmdir(mapped.host.c_str()) != 0) {
        // rmdir may report a folder that is not empty as EEXIST; any other errno goes through
        // ErrorFromErrno.
        return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : hs::ErrorFromErrno(errno, mapped));
    }
    return TRUE;
}
