#include "common/data/VekRecordFile.h"

#include "common/data/VekString.h"

namespace {

const int kPathChars = 280;

BOOL WriteAll(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

BOOL CVekRecordFile::Read(LPCWSTR path, DWORD recordSize, std::vector<BYTE>* data) {
    data->clear();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD size = GetFileSize(file, nullptr);
    if (size == 0 || size == 0xFFFFFFFF || size % recordSize != 0) {
        CloseHandle(file);
        DeleteFileW(path);
        return 0;
    }
    data->resize(size);
    DWORD total = 0;
    while (total < size) {
        DWORD read = 0;
        if (!ReadFile(file, data->data() + total, size - total, &read, nullptr) || read == 0) {
            break;
        }
        total += read;
    }
    CloseHandle(file);
    // A file that shrank while it was read keeps only its whole records.
    data->resize(total - total % recordSize);
    return 1;
}

BOOL CVekRecordFile::Write(LPCWSTR path, void* const* records, int count, DWORD recordSize) {
    CVekString text;
    WCHAR temporary[kPathChars];
    text.Copy(temporary, path);
    text.Append(temporary, u".new");
    HANDLE file =
        CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    CloseHandle(file);
    if (!complete || !MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary);
        return 0;
    }
    return 1;
}
