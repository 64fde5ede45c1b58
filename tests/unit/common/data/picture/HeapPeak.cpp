/*
 * Replaces the global operator new and delete so that each block allocated through them is counted
 * by its usable size. It keeps a running total of bytes held and the highest total reached. A
 * HeapPeak resets that high mark to the current total when made, and Rise reads how far it climbed
 * since. The measured work must therefore run between construction and Rise.
 */
#include "unit/common/data/picture/HeapPeak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Bytes held now, counted as malloc_usable_size rather than the requested size, so Give can
// subtract the same figure without knowing the request.
std::atomic<long long> g_held{0};
std::atomic<long long> g_peak{0};

void* Take(size_t size) {
    // A zero-byte request asks malloc for one byte, so a usable non-null block still comes back.
    void* block = std::malloc(size ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    const long long held = g_held += static_cast<long long>(malloc_usable_size(block));
    long long peak = g_peak;
    // Raises the peak only while held exceeds it. A failed compare_exchange_weak reloads peak, so
    // the loop ends once peak is at least held. For example, held 500 and peak 400 gives a peak of
    // 500.
    while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
    }
    return block;
}

void Give(void* block) {
    if (block == nullptr)
        return;
    // Measures the same block again before freeing, matching exactly what Take added for it.
    g_held -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}
}  // namespace

void* operator new(size_t size) {
    return Take(size);
}
void* operator new[](size_t size) {
    return Take(size);
}
// The nothrow forms turn Take's bad_alloc into a null result.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return Take(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    Give(block);
}
void operator delete[](void* block) noexcept {
    Give(block);
}
// The size argument is ignored because Give measures the block itself.
void operator delete(void* block, size_t) noexcept {
    Give(block);
}
void operator delete[](void* block, size_t) noexcept {
    Give(block);
}

// Setting the shared peak to the current total drops any earlier high, so Rise counts only what is
// allocated after this point.
HeapPeak::HeapPeak() : m_start(g_held) {
    g_peak = m_start;
}

// For example, a start of 1000 and a peak of 1600 gives 600.
size_t HeapPeak::Rise() const {
    return static_cast<size_t>(g_peak - m_start);
}
