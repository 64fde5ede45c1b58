// Heap blocks. Every block comes from the C library's heap, so the platform's free functions and
// free() are interchangeable (other areas hand out blocks that programs free with LocalFree).
#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/WinBase.h"

namespace {

int g_processHeap;

// The bytes between the size asked for and the block's usable end are zeroed, so that a later
// zero-filling reallocation only has to clear what it adds.
void* Allocate(SIZE_T bytes, bool zero) {
    void* block = malloc(bytes ? bytes : 1);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    size_t usable = malloc_usable_size(block);
    if (zero) {
        memset(block, 0, usable);
    } else if (usable > bytes) {
        memset(static_cast<char*>(block) + bytes, 0, usable - bytes);
    }
    return block;
}

void* Reallocate(void* block, SIZE_T bytes, bool zero) {
    size_t before = malloc_usable_size(block);
    void* grown = realloc(block, bytes ? bytes : 1);
    if (!grown) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    size_t after = malloc_usable_size(grown);
    if (zero && after > before) {
        memset(static_cast<char*>(grown) + before, 0, after - before);
    }
    return grown;
}

}  // namespace

HANDLE GetProcessHeap() {
    return &g_processHeap;
}

LPVOID HeapAlloc(HANDLE, DWORD flags, SIZE_T bytes) {
    return Allocate(bytes, flags & HEAP_ZERO_MEMORY);
}

LPVOID HeapReAlloc(HANDLE, DWORD flags, LPVOID block, SIZE_T bytes) {
    if (!block) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (flags & HEAP_REALLOC_IN_PLACE_ONLY) {
        if (malloc_usable_size(block) >= bytes) {
            return block;
        }
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return Reallocate(block, bytes, flags & HEAP_ZERO_MEMORY);
}

BOOL HeapFree(HANDLE, DWORD, LPVOID block) {
    free(block);
    return TRUE;
}

SIZE_T HeapSize(HANDLE, DWORD, LPCVOID block) {
    return block ? malloc_usable_size(const_cast<void*>(block)) : SIZE_T(-1);
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    return Allocate(bytes, flags & LMEM_ZEROINIT);
}

HLOCAL LocalReAlloc(HLOCAL block, SIZE_T bytes, UINT flags) {
    if (!block) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Reallocate(block, bytes, flags & LMEM_ZEROINIT);
}

HLOCAL LocalFree(HLOCAL block) {
    free(block);
    return nullptr;
}

SIZE_T LocalSize(HLOCAL block) {
    return block ? malloc_usable_size(block) : 0;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    return Allocate(bytes, flags & GMEM_ZEROINIT);
}

HGLOBAL GlobalFree(HGLOBAL block) {
    free(block);
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL block) {
    return block;
}

BOOL GlobalUnlock(HGLOBAL) {
    return TRUE;
}

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    int64_t product = int64_t(a) * b;
    int64_t half = (c < 0 ? -int64_t(c) : int64_t(c)) / 2;
    // Round half away from zero.
    bool negative = (product < 0) != (c < 0);
    int64_t magnitude = (product < 0 ? -product : product) + half;
    int64_t result = magnitude / (c < 0 ? -int64_t(c) : int64_t(c));
    if (negative) {
        result = -result;
    }
    if (result > INT_MAX || result < INT_MIN) {
        return -1;
    }
    return int(result);
}
