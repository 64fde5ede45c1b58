// CoInitializeEx, CoUninitialize, CoCreateInstance and the task allocator.
#include <cstdlib>

#include "com/ComClasses.h"
#include "platform/Com.h"

namespace {

// Counts initialisations per thread, so CoCreateInstance works only on a thread that has called
// CoInitializeEx more times than CoUninitialize.
thread_local int t_comInitCount = 0;

}  // namespace

HRESULT WINAPI CoInitializeEx(LPVOID /*reserved*/, DWORD /*flags*/) {
    // The first call on a thread answers S_OK and each later one S_FALSE; the flags are ignored.
    return t_comInitCount++ == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize() {
    if (t_comInitCount > 0) {
        --t_comInitCount;
    }
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD /*context*/, REFIID iid,
                                LPVOID* object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (t_comInitCount == 0) {
        return CO_E_NOTINITIALIZED;
    }
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    hs::ComCreateFunction create = hs::FindComClass(clsid);
    if (create == nullptr) {
        return REGDB_E_CLASSNOTREG;
    }
    return create(iid, object);
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T size) {
    // A zero-size request still gets a distinct one-byte block.
    return std::malloc(size == 0 ? 1 : size);
}

void WINAPI CoTaskMemFree(LPVOID block) {
    std::free(block);
}
