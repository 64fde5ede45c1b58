// Critical sections hold a recursive mutex in their storage.
#include <mutex>
#include <new>

#include "platform/WinBase.h"

namespace {

// The mutex is built inside the section's storage, so it must fit there and need no alignment
// beyond 8.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::storage));
static_assert(alignof(std::recursive_mutex) <= 8);

std::recursive_mutex* MutexOf(LPCRITICAL_SECTION section) {
    return std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    // Must precede every other call on the section. After DeleteCriticalSection the storage holds
    // no mutex until this runs again.
    new (section->storage) std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    MutexOf(section)->~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    MutexOf(section)->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    MutexOf(section)->unlock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    return MutexOf(section)->try_lock() ? TRUE : FALSE;
}
