// Device paths ("\windows\a.dat") to host paths inside the device directory.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace hs {

struct MappedPath {
    std::string host;           // absolute host path
    bool exists = false;        // the entry itself exists
    bool parentExists = false;  // the folder that holds it exists
    bool isRoot = false;        // the device root itself
};

// Backslashes and slashes separate; the leading one is the device root (a path without one starts
// there too); each part matches an existing entry without regard to case. Returns ERROR_SUCCESS, or
// ERROR_ACCESS_DENIED for a path that would leave the device directory (through ".." or a symbolic
// link), ERROR_INVALID_NAME for characters a name cannot hold (wildcards only when allowed, in the
// last part), ERROR_PATH_NOT_FOUND for an empty path or a missing device directory.
DWORD MapDevicePath(LPCWSTR path, MappedPath* mapped, bool allowWildcards = false);

// The same for a call on the entry itself: a symbolic link at the end of the path is the link, wherever
// it points (or whether it points anywhere); only the folder that holds it must be inside the device.
DWORD MapDeviceEntry(LPCWSTR path, MappedPath* mapped);

// The error of a failed host call, for a path mapped as above.
DWORD ErrorFromErrno(int error, const MappedPath& mapped);

}  // namespace hs
