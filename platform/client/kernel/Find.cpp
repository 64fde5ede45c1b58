// FindFirstFileW and FindNextFileW: the matching entries of one folder, in name order.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/DeviceClock.h"
#include "kernel/DevicePath.h"
#include "kernel/HandleTable.h"
#include "platform/WideString.h"
#include "platform/WinBase.h"

namespace {

// Holds each matching entry, gathered and sorted when the search starts, so later changes to the
// folder are not seen; next indexes the entry FindNextFileW returns.
class FindObject : public hs::KernelObject {
  public:
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// '*' any run, '?' one character, without regard to case; "x.*" also matches "x", as on the platform.
bool Matches(const char16_t* pattern, const char16_t* name) {
    // An empty pattern matches only the end of the name.
    if (!*pattern) {
        return !*name;
    }
    // "x.*" against "x" arrives here with pattern ".*" and an empty name, and matches.
    if (pattern[0] == '.' && pattern[1] == '*' && !pattern[2] && !*name) {
        return true;
    }
    // '*' tries each tail of the name, from the whole name down to the empty one, so "*.txt"
    // matches "a.b.txt" once the tail ".txt" is reached.
    if (*pattern == '*') {
        for (const char16_t* n = name;; ++n) {
            if (Matches(pattern + 1, n)) {
                return true;
            }
            if (!*n) {
                return false;
            }
        }
    }
    if (!*name) {
        return false;
    }
    // Case is folded by towlower one UTF-16 unit at a time.
    if (*pattern == '?' || towlower(*pattern) == towlower(*name)) {
        return Matches(pattern + 1, name + 1);
    }
    return false;
}

// stat follows links; an entry whose stat fails, such as a dangling link, is left out of the
// search instead of failing it.
bool FillEntry(const std::string& folder, const std::string& name, WIN32_FIND_DATAW* data) {
    struct stat st {};
    if (stat((folder + "/" + name).c_str(), &st) != 0) {
        return false;
    }
    memset(data, 0, sizeof *data);
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) {
        data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    }
    data->ftCreationTime = hs::DeviceFileTime(st.st_mtim);
    data->ftLastAccessTime = hs::DeviceFileTime(st.st_atim);
    data->ftLastWriteTime = hs::DeviceFileTime(st.st_mtim);
    // Folders report size 0.
    if (!S_ISDIR(st.st_mode)) {
        data->nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
        data->nFileSizeLow = DWORD(uint64_t(st.st_size));
    }
    // The name is cut to MAX_PATH - 1 units; the memset above keeps the unit after it 0 as
    // terminator.
    std::u16string wide = hs::DecodeUtf8(name).substr(0, MAX_PATH - 1);
    memcpy(data->cFileName, wide.data(), wide.size() * sizeof(WCHAR));
    return true;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string text(pattern);
    size_t cut = text.find_last_of(u"\\/");
    // The pattern splits at its last separator: "\docs\*.txt" gives folder "\docs\" and leaf
    // "*.txt"; a pattern with no separator searches the device root.
    std::u16string folder = cut == std::u16string::npos ? u"\\" : text.substr(0, cut + 1);
    std::u16string leaf = cut == std::u16string::npos ? text : text.substr(cut + 1);
    // A pattern ending in a separator names no entries and finds nothing.
    if (leaf.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    hs::MappedPath mapped;
    // The leaf is checked for what a name may hold, wildcards allowed; the folder is mapped alone.
    if (DWORD error = hs::MapDevicePath((folder + leaf).c_str(), &mapped, true); error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // This mapping replaces the first; only the folder's host path is used below.
    if (DWORD error = hs::MapDevicePath(folder.c_str(), &mapped); error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(mapped.host.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Each match keeps its decoded name for matching and sorting and its host bytes for stat.
    std::vector<std::pair<std::u16string, std::string>> names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::u16string wide = hs::DecodeUtf8(name);
        if (Matches(leaf.c_str(), wide.c_str())) {
            names.emplace_back(wide, name);
        }
    }
    closedir(dir);
    // Ordered without regard to case, ties broken by code unit so the order is fixed: "B" comes
    // before "b", both before "c".
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        int byCase = _wcsicmp(a.first.c_str(), b.first.c_str());
        return byCase != 0 ? byCase < 0 : a.first < b.first;
    });
    auto find = std::make_shared<FindObject>();
    for (const auto& [wide, name] : names) {
        WIN32_FIND_DATAW entry;
        if (FillEntry(mapped.host, name, &entry)) {
            find->entries.push_back(entry);
        }
    }
    // No handle is made when nothing matched or no match could be read.
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = find->entries[0];
    find->next = 1;
    return hs::HandleTable::Instance().Add(std::move(find));
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
    auto find = hs::HandleTable::Instance().Get<FindObject>(handle);
    // A handle that is no search fails with ERROR_INVALID_HANDLE; a search handle with null data
    // fails with ERROR_INVALID_PARAMETER.
    if (!find || !data) {
        SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Past the last entry each further call fails the same way.
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    // Only search handles are closed here; a file handle passed in stays open.
    if (!hs::HandleTable::Instance().Get<FindObject>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(handle);
}
