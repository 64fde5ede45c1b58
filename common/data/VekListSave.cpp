/*
 * Writes a record file and then bumps its change counter. When the counter cannot be set, the
 * write is undone so that readers never miss a change. Run keeps the old records before writing.
 * PutBack restores them, or deletes the file when it did not exist before.
 */
#include "common/data/VekListSave.h"

#include <cstdio>
#include <vector>

#include "common/data/VekRecordFile.h"
#include "common/data/VekRegistry.h"

BOOL CVekListSave::Run(LPCWSTR path, void* const* records, int count, DWORD recordSize, LPCWSTR counter) {
    const BOOL existed = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    std::vector<BYTE> old;
    if (counter != nullptr) {
        // Read before the write, the only moment the old contents still exist, and only when there
        // is a counter that could fail.
        CVekRecordFile::ReadWholeRecords(path, recordSize, &old);
    }
    if (!CVekRecordFile::Write(path, records, count, recordSize)) {
        return 0;
    }
    if (counter == nullptr || SUCCEEDED(BumpChangeCounter(counter))) {
        return 1;
    }
    // Saved across PutBack, whose file calls may replace it, so the caller sees the registry's
    // error.
    const DWORD error = GetLastError();
    PutBack(path, existed, old.data(), static_cast<DWORD>(old.size()), recordSize);
    SetLastError(error);
    return 0;
}

void CVekListSave::PutBack(LPCWSTR path, BOOL existed, const void* old, DWORD oldSize, DWORD recordSize) {
    if (!existed) {
        if (!DeleteFileW(path)) {
            std::fprintf(stderr, "a list file was written but not announced, and could not be removed\n");
        }
        return;
    }
    std::vector<void*> pointers;
    // Only whole records are rebuilt. With recordSize 8 and 20 old bytes, offsets 0 and 8 are
    // written and the last 4 bytes are dropped.
    for (DWORD offset = 0; offset + recordSize <= oldSize; offset += recordSize) {
        pointers.push_back(const_cast<BYTE*>(static_cast<const BYTE*>(old) + offset));
    }
    if (!CVekRecordFile::Write(path, pointers.data(), static_cast<int>(pointers.size()), recordSize)) {
        std::fprintf(stderr, "a list file was written but not announced, and could not be put back\n");
    }
}
