// The program's kernel handles: files, searches, processes. A handle names a shared object, so a
// call that is using it keeps it alive while another thread closes the handle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/WinTypes.h"

namespace hs {

class KernelObject {
  public:
    virtual ~KernelObject() = default;
};

class HandleTable {
  public:
    static HandleTable& Instance();

    HANDLE Add(std::shared_ptr<KernelObject> object);
    // The object of a live handle of type T; null (ERROR_INVALID_HANDLE) otherwise.
    template <typename T>
    std::shared_ptr<T> Get(HANDLE handle) {
        return std::dynamic_pointer_cast<T>(Find(handle));
    }
    // False when the handle is not live.
    bool Close(HANDLE handle);
    // The live handles: a test's way to see that a caller closed what it was given.
    size_t Count();

  private:
    std::shared_ptr<KernelObject> Find(HANDLE handle);

    std::mutex m_mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> m_objects;
    uintptr_t m_next = 0x1000;
};

}  // namespace hs
