/*
 * Maps a device path with '\' or '/' separators to a host path under the device directory. MapPath
 * splits the path, drops empty and "." parts, resolves ".." on the text alone and checks each
 * character. It then walks the host tree, matching each existing part without regard to case, and
 * confirms with realpath that the deepest existing part lies inside the resolved device root. The
 * two public entry points differ in wildcard use and in whether the last entry itself or only its
 * folder must resolve inside. ErrorFromErrno turns errno values from later host calls into Windows
 * error codes.
 */
#include "kernel/DevicePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/DeviceDirectory.h"
#include "platform/WideString.h"
#include "platform/WinBase.h"

namespace hs {

namespace {

bool ValidNameChar(char16_t c, bool wildcardsAllowed) {
    // Control characters are never allowed; separators never reach here, since the path was split
    // on them.
    if (c < 0x20) {
        return false;
    }
    switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '|':
            return false;
        case '*':
        case '?':
            return wildcardsAllowed;
        default:
            return true;
    }
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    std::u16string wa = DecodeUtf8(a);
    std::u16string wb = DecodeUtf8(b);
    // Both names are decoded from UTF-8 so the case-blind compare works on UTF-16 characters.
    return wa.size() == wb.size() && _wcsicmp(wa.c_str(), wb.c_str()) == 0;
}

// The entry of dir whose name is name without regard to case; name itself when it exists as given or
// nothing matches.
std::string MatchEntry(const std::string& dir, const std::string& name, bool* exists) {
    struct stat st {};
    // lstat means an existing symlink counts as found even when dangling, and an exact match skips
    // the directory scan.
    if (lstat((dir + "/" + name).c_str(), &st) == 0) {
        *exists = true;
        return name;
    }
    *exists = false;
    DIR* d = opendir(dir.c_str());
    if (!d) {
        return name;
    }
    std::string found = name;
    // Takes the first case-blind match in readdir order.
    while (dirent* entry = readdir(d)) {
        std::string candidate = entry->d_name;
        if (candidate != "." && candidate != ".." && SameNameIgnoringCase(candidate, name)) {
            found = candidate;
            *exists = true;
            break;
        }
    }
    closedir(d);
    return found;
}

bool Inside(const std::string& path, const std::string& root) {
    // The '/' boundary keeps /x/device2 from counting as inside /x/device.
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

}  // namespace

namespace {

DWORD MapPath(LPCWSTR path, MappedPath* mapped, bool allowWildcards, bool entryItself) {
    *mapped = MappedPath{};
    if (!path || !*path) {
        return ERROR_PATH_NOT_FOUND;
    }
    std::u16string text(path);
    std::vector<std::u16string> parts;
    size_t start = 0;
    // The <= takes the text after the last separator, so a trailing separator yields an empty
    // part, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\\/", start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == u".") {
            continue;
        }
        if (part == u"..") {
            // A climb above the device root, as in \a\..\..\b, is refused.
            if (parts.empty()) {
                return ERROR_ACCESS_DENIED;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        for (char16_t c : parts[i]) {
            if (!ValidNameChar(c, allowWildcards && last)) {
                return ERROR_INVALID_NAME;
            }
        }
    }

    // rootDir builds the host path; its resolved form, root, serves only the containment check.
    std::string rootDir = DeviceDirectory();
    char resolved[PATH_MAX];
    if (!realpath(rootDir.c_str(), resolved)) {
        return ERROR_PATH_NOT_FOUND;
    }
    std::string root = resolved;

    std::string current = rootDir;
    std::string deepestExisting = rootDir;
    std::string parentOfLast = rootDir;
    bool chainExists = true;
    mapped->parentExists = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        bool invalid = false;
        std::string name = EncodeUtf8(parts[i], &invalid);
        if (invalid) {
            return ERROR_INVALID_NAME;
        }
        bool exists = false;
        // Once a part is missing nothing below it can exist, so later parts keep their given case
        // and exists stays false.
        if (chainExists) {
            name = MatchEntry(current, name, &exists);
        }
        // Example: Docs\new.txt with a folder docs gives host <root>/docs/new.txt, parentExists
        // true, exists false, and deepestExisting <root>/docs.
        if (i + 1 == parts.size()) {
            mapped->parentExists = chainExists;
            parentOfLast = current;
        }
        current += "/" + name;
        chainExists = chainExists && exists;
        if (chainExists) {
            deepestExisting = current;
        }
    }

    // Whatever exists of the path must resolve inside the device; a dangling link is refused, since
    // creating through it would write wherever it points. An entry taken as itself (a link removed,
    // not what it points to) needs only its folder inside.
    if (entryItself && chainExists && !parts.empty()) {
        deepestExisting = parentOfLast;
    }
    if (!realpath(deepestExisting.c_str(), resolved)) {
        // Any realpath failure other than ENOENT reports ERROR_PATH_NOT_FOUND.
        return errno == ENOENT ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
    }
    if (!Inside(resolved, root)) {
        return ERROR_ACCESS_DENIED;
    }
    // host keeps the unresolved path built from rootDir and the matched names, not the realpath
    // result.
    mapped->host = current;
    mapped->exists = chainExists;
    // isRoot also holds when the parts cancel out, as in a\..
    mapped->isRoot = parts.empty();
    return ERROR_SUCCESS;
}

}  // namespace

DWORD MapDevicePath(LPCWSTR path, MappedPath* mapped, bool allowWildcards) {
    return MapPath(path, mapped, allowWildcards, false);
}

DWORD MapDeviceEntry(LPCWSTR path, MappedPath* mapped) {
    return MapPath(path, mapped, false, true);
}

DWORD ErrorFromErrno(int error, const MappedPath& mapped) {
    switch (error) {
        case ENOENT:
            // ENOENT is split on whether the folder holding the last part existed during mapping.
            return mapped.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        // Any errno not listed maps to ERROR_ACCESS_DENIED.
        default:
            return ERROR_ACCESS_DENIED;
    }
}

}  // namespace hs
