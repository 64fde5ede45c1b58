#include "common/data/VekRecordFile.h"

#include <cstdio>
#include <string>

#include "common/data/VekString.h"

namespace {

const int kPathChars = 280;
const int kMostCopies = 99;

// A device path for a message; its characters outside ASCII become '?'.
std::string Narrow(LPCWSTR text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return out;
}

BOOL WriteAll(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

BOOL CVekRecordFile::ReadStart(LPCWSTR path, DWORD limit, std::vector<BYTE>* data, DWORD* fileSize) {
    data->clear();
    *fileSize = 0;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    if (size == 0xFFFFFFFF && GetLastError() != ERROR_SUCCESS) {
        size = 0;
    } else if (high != 0) {
        size = 0xFFFFFFFF;
    }
    *fileSize = size;
    data->resize(size < limit ? size : limit);
    DWORD total = 0;
    while (total < data->size()) {
        DWORD read = 0;
        if (!ReadFile(file, data->data() + total, static_cast<DWORD>(data->size()) - total, &read, nullptr) ||
            read == 0) {
            break;
        }
        total += read;
    }
    CloseHandle(file);
    data->resize(total);
    return 1;
}

BOOL CVekRecordFile::ReadWholeRecords(LPCWSTR path, DWORD recordSize, std::vector<BYTE>* data) {
    DWORD size = 0;
    const DWORD limit = kMostRecords * recordSize;
    if (!ReadStart(path, limit, data, &size)) {
        return 0;
    }
    // Nothing to keep in an empty file, and nothing lost by leaving it.
    const DWORD read = static_cast<DWORD>(data->size());
    if (read % recordSize != 0 || size > limit) {
        // A torn, damaged or overgrown file still holds good records: they are kept, and the file as it
        // was is set aside for whoever looks into it.
        data->resize(read - read % recordSize);
        SetAside(path, *data, recordSize, size);
    }
    return data->empty() ? 0 : 1;
}

void CVekRecordFile::SetAside(LPCWSTR path, const std::vector<BYTE>& whole, DWORD recordSize, DWORD size) {
    // Every damage is kept: an earlier copy may be the one that shows what went wrong.
    CVekString text;
    WCHAR aside[kPathChars];
    BOOL kept = FALSE;
    for (int copy = 1; copy <= kMostCopies && !kept; ++copy) {
        text.Copy(aside, path);
        text.Append(aside, u".damaged");
        if (copy > 1) {
            WCHAR number[16];
            text.Format(number, u".%d", copy);
            text.Append(aside, number);
        }
        // A second name costs nothing whatever the file's size; a copy only where names cannot be made.
        kept = CreateHardLinkW(aside, path, nullptr);
        DWORD error = kept ? 0 : GetLastError();
        if (!kept && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            kept = CopyFileW(path, aside, TRUE);
            error = kept ? 0 : GetLastError();
        }
        if (!kept && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    std::vector<void*> records;
    for (size_t offset = 0; offset < whole.size(); offset += recordSize) {
        records.push_back(const_cast<BYTE*>(whole.data()) + offset);
    }
    BOOL rewritten = kept && Write(path, records.data(), static_cast<int>(records.size()), recordSize);
    if (kept && !rewritten && records.empty()) {
        rewritten = DeleteFileW(path);
    }
    if (kept && !rewritten) {
        // The file stays as it was: a name beside it would only say otherwise. A copy that cannot go
        // is only a copy too many.
        (void)DeleteFileW(aside);
    }
    const bool overgrown = size > kMostRecords * recordSize;
    std::fprintf(stderr, "%s: %lu bytes are %s of %lu; %zu whole records kept, %s\n", Narrow(path).c_str(),
                 static_cast<unsigned long>(size),
                 overgrown ? "more than a list's records" : "not whole records",
                 static_cast<unsigned long>(recordSize), records.size(),
                 rewritten ? ("the damaged file was set aside as " + Narrow(aside)).c_str()
                           : "the damaged file could not be set aside and stays as it is");
}

BOOL CVekRecordFile::ClearTemporary(LPCWSTR temporary) {
    // A link goes, never what it points to; a read-only file or an empty folder goes too.
    if (DeleteFileW(temporary) || GetLastError() == ERROR_FILE_NOT_FOUND) {
        return 1;
    }
    const DWORD attributes = GetFileAttributesW(temporary);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // A folder with something in it is not ours to empty: the save says so instead.
        return RemoveDirectoryW(temporary);
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return SetFileAttributesW(temporary, FILE_ATTRIBUTE_NORMAL) && DeleteFileW(temporary);
    }
    return 0;
}

BOOL CVekRecordFile::Write(LPCWSTR path, void* const* records, int count, DWORD recordSize) {
    CVekString text;
    WCHAR temporary[kPathChars];
    text.Copy(temporary, path);
    text.Append(temporary, u".new");
    if (!ClearTemporary(temporary)) {
        return 0;
    }
    // A new name only: whatever came there meanwhile is not written through.
    HANDLE file =
        CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    BOOL complete = 1;
    for (int i = 0; i < count && complete; ++i) {
        complete = WriteAll(file, records[i], recordSize);
    }
    if (complete) {
        complete = FlushFileBuffers(file);
    }
    DWORD error = complete ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (complete && !MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
        complete = 0;
        error = GetLastError();
    }
    if (!complete) {
        // What is left there is cleared by the next write.
        (void)DeleteFileW(temporary);
        SetLastError(error);
        return 0;
    }
    return 1;
}
