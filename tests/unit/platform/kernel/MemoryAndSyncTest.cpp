/*
 * Tests the heap, local and global allocators, MulDiv, critical sections, the interlocked calls
 * and thread handles. The allocation test fills a block with a pattern before growing it, so kept
 * bytes can be told from zero-filled new ones. The thread test shares a Gate with a worker that
 * polls the gate's flag under its critical section. This lets the test check a running thread's
 * handle before opening the gate, and an ended one after.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/WinBase.h"

namespace {

// Returns true for zero bytes as well, since the loop never runs.
bool AllZero(const void* block, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(block);
    for (size_t i = 0; i < bytes; ++i) {
        if (p[i]) {
            return false;
        }
    }
    return true;
}

TEST(Memory, ZeroFillingAllocationsAndReallocations) {
    auto* block = static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 100));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllZero(block, 100));
    memset(block, 0xAB, 100);
    // The first 100 bytes still hold 0xAB, so block[99] shows that growing kept the old contents,
    // while the 4900 added bytes must be zero.
    block = static_cast<uint8_t*>(HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, block, 5000));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[99], 0xAB);
    EXPECT_TRUE(AllZero(block + 100, 4900));  // what a zero-filling reallocation adds is zero
    // Only a lower bound: the heap may hand back more than was asked.
    EXPECT_GE(HeapSize(GetProcessHeap(), 0, block), 5000u);
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, block));

    auto* local = static_cast<uint8_t*>(LocalAlloc(LPTR, 64));
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(AllZero(local, 64));
    // All 128 bytes are zero only because LPTR zeroed the first 64 and LMEM_ZEROINIT zeroes the 64
    // added.
    local = static_cast<uint8_t*>(LocalReAlloc(local, 128, LMEM_ZEROINIT));
    EXPECT_TRUE(AllZero(local, 128));
    EXPECT_EQ(LocalFree(local), nullptr);
    EXPECT_EQ(LocalFree(nullptr), nullptr);

    // Blocks of other areas come from malloc: LocalFree takes them as well.
    EXPECT_EQ(LocalFree(malloc(10)), nullptr);
    void* global = GlobalAlloc(GPTR, 8);
    EXPECT_EQ(GlobalLock(global), global);
    EXPECT_EQ(GlobalFree(global), nullptr);
}

struct MulDivCase {
    int a, b, c, want;
};

// Results round half away from zero: 10*3/4 is 7.5 and gives 8, and 5*5/-2 is -12.5 and gives -13.
// A zero divisor gives -1. 2000000000*2/4 passes through 4000000000 yet its result fits, while
// 2000000000*4/2 does not fit an int and gives -1.
TEST(Memory, MulDivRoundsAndReportsOverflow) {
    const MulDivCase cases[] = {
        {10, 3, 4, 8},          {10, 1, 4, 3},    {-10, 1, 4, -3},
        {7, 2, 4, 4},           {-7, 2, 4, -4},   {5, 5, -2, -13},
        {1, 1, 0, -1},          {0, 100, 7, 0},   {2000000000, 2, 4, 1000000000},
        {2000000000, 4, 2, -1}, {64, 45, 64, 45}, {480, 3, 4, 360},
    };
    for (const MulDivCase& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST(Sync, CriticalSectionsAreRecursiveAndExclusive) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);  // the owner may enter again
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);

    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&section);
                ++counter;
                LeaveCriticalSection(&section);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Four threads times 10000 increments; an update lost to a non-exclusive section would leave
    // less.
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&section);

    LONG value = 5;
    // Increment and decrement return the new value and Exchange the old one; CompareExchange
    // returns the old 9 and stores 1 because 9 matched the comparand.
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
    EXPECT_EQ(value, 1);
}

}  // namespace

namespace {

// State shared by the test and WaitAtGate; open is read and written only while lock is held.
struct Gate {
    CRITICAL_SECTION lock;
    bool open = false;
    DWORD ranOn = 0;
};

// Records the thread it runs on, then polls every millisecond until the gate opens and ends with
// exit code 42.
DWORD WINAPI WaitAtGate(LPVOID parameter) {
    auto* gate = static_cast<Gate*>(parameter);
    gate->ranOn = GetCurrentThreadId();
    for (;;) {
        EnterCriticalSection(&gate->lock);
        const bool open = gate->open;
        LeaveCriticalSection(&gate->lock);
        if (open) {
            return 42;
        }
        Sleep(1);
    }
}

}  // namespace

// A thread's handle names its end: a wait times out while it runs and returns once it has ended, with its
// exit code; a closed handle is no longer waited on.
TEST(Sync, ThreadsAreWaitedForByTheirHandles) {
    Gate gate;
    InitializeCriticalSection(&gate.lock);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // The gate is still closed, so a 20 ms wait must time out.
    EXPECT_EQ(WaitForSingleObject(thread, 20), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
    // The thread id is passed to getpriority, so below normal must put that thread's nice value at
    // least 5 above the caller's, capped at 19.
    EXPECT_GE(getpriority(PRIO_PROCESS, id_t(id)), std::min(19, getpriority(PRIO_PROCESS, 0) + 5))
        << "not below the caller";
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));

    EnterCriticalSection(&gate.lock);
    gate.open = true;
    LeaveCriticalSection(&gate.lock);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(gate.ranOn, id);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_OBJECT_0)) << "an ended thread stays ended";
    EXPECT_FALSE(SetThreadPriority(thread, THREAD_PRIORITY_IDLE)) << "an ended thread";
    EXPECT_TRUE(CloseHandle(thread));
    // After CloseHandle the handle is unknown, so a wait fails instead of reporting the ended
    // thread.
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    DeleteCriticalSection(&gate.lock);
}
