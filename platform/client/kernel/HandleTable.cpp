#include "kernel/HandleTable.h"

#include "platform/WinBase.h"

namespace hs {

HandleTable& HandleTable::Instance() {
    static HandleTable* table = new HandleTable;  // outlives every static destructor that closes handles
    return *table;
}

HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Values step by 4 and are never reused, so a stale handle never names a newer object.
    uintptr_t value = m_next;
    m_next += 4;
    m_objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::Find(HANDLE handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == m_objects.end() ? nullptr : it->second;
}

bool HandleTable::Close(HANDLE handle) {
    std::shared_ptr<KernelObject> object;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == m_objects.end()) {
            return false;
        }
        object = std::move(it->second);
        m_objects.erase(it);
    }
    return true;  // object is released here, outside the lock
}

size_t HandleTable::Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_objects.size();
}

}  // namespace hs

BOOL CloseHandle(HANDLE handle) {
    if (!hs::HandleTable::Instance().Close(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
