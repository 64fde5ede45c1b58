// Worker threads: a handle names the thread's end, which WaitForSingleObject waits for.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "kernel/HandleTable.h"
#include "platform/WinBase.h"

namespace {

// Shared by the handle table and the running thread. Finish stores the routine's return value and
// wakes all waiters. Until then Code reports STILL_ACTIVE.
class ThreadObject : public hs::KernelObject {
  public:
    explicit ThreadObject(pid_t hostId = 0) : m_hostId(hostId) {}
    pid_t HostId() const { return m_hostId; }
    void SetHostId(pid_t id) { m_hostId = id; }
    void Finish(DWORD code) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_code = code;
        m_done = true;
        m_ended.notify_all();
    }
    bool WaitEnd(DWORD milliseconds) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (milliseconds == INFINITE) {
            m_ended.wait(lock, [this] { return m_done; });
            return true;
        }
        // Returns false when the time runs out before Finish, which becomes WAIT_TIMEOUT. A
        // timeout of 0 only polls.
        return m_ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_done; });
    }
    DWORD Code() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_done ? m_code : DWORD(STILL_ACTIVE);
    }

  private:
    pid_t m_hostId;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    DWORD m_code = 0;
};

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD,
                    LPDWORD threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    // The new thread reports its kernel id through these locals. CreateThread waits until id is
    // set, so the id is known before the handle exists.
    std::mutex idMutex;
    std::condition_variable idKnown;
    DWORD id = 0;
    try {
        // Detached: the object, not the std::thread, is what a handle names and waits on.
        std::thread([object, start, parameter, &idMutex, &idKnown, &id] {
            {
                std::lock_guard<std::mutex> lock(idMutex);
                id = DWORD(gettid());
                idKnown.notify_all();
            }
            object->Finish(start(parameter));
        }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> lock(idMutex);
        idKnown.wait(lock, [&id] { return id != 0; });
    }
    if (threadId != nullptr) {
        *threadId = id;
    }
    object->SetHostId(pid_t(id));
    return hs::HandleTable::Instance().Add(object);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto thread = hs::HandleTable::Instance().Get<ThreadObject>(handle);
    if (thread == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return thread->WaitEnd(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    auto thread = hs::HandleTable::Instance().Get<ThreadObject>(handle);
    if (thread == nullptr || exitCode == nullptr) {
        SetLastError(thread == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = thread->Code();
    return TRUE;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    auto thread = hs::HandleTable::Instance().Get<ThreadObject>(handle);
    // Only a thread that has not finished can be changed.
    if (thread == nullptr || thread->Code() != DWORD(STILL_ACTIVE)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int nice = 0;
    // Idle maps to nice 19. Other negative priorities are multiplied by -5 and capped at 19, so -2
    // gives 10. Zero and above give 0.
    if (priority == THREAD_PRIORITY_IDLE) {
        nice = 19;
    } else if (priority < 0) {
        nice = priority * -5 > 19 ? 19 : priority * -5;
    }
    const int own = getpriority(PRIO_PROCESS, 0);
    // The nice value is never set below the process's own, so positive priorities end at the
    // process's value.
    if (nice < own) {
        nice = own;
    }
    // On Linux, PRIO_PROCESS with a thread id changes that thread alone.
    if (setpriority(PRIO_PROCESS, id_t(thread->HostId()), nice) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
