// RegOpenKeyExW, RegCreateKeyExW, RegCloseKey, RegFlushKey, RegDeleteKeyW, RegEnumKeyExW.
#include <cstring>

#include "KeyHandles.h"
#include "RegistryRequests.h"
#include "platform/WinError.h"
#include "platform/WinReg.h"

using namespace hs::registry;

namespace {

// Resolves hKey, appends lpSubKey and asks the server to open the key, or to create it when create
// is set. For example, HKEY_CURRENT_USER with a null or empty subkey gives back HKEY_CURRENT_USER
// itself, while "Software" gives a new handle that must be closed.
LONG OpenOrCreate(HKEY hKey, LPCWSTR lpSubKey, bool create, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    KeyPath base;
    if (!ResolveKey(hKey, &base))
        return ERROR_INVALID_HANDLE;
    KeyPath key{base.root, JoinKeyPath(base.path, lpSubKey)};
    bool created = false;
    uint32_t status = RequestOpenKey(key, create, &created);
    if (status != ERROR_SUCCESS)
        return static_cast<LONG>(status);
    // A root opened as itself stays the root, so that closing it is harmless.
    *phkResult = (IsPredefinedKey(hKey) && key.path.empty()) ? hKey : OpenKeyHandle(std::move(key));
    // Only RegCreateKeyExW passes a disposition, and RegOpenKeyExW passes null.
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

}  // namespace

// The options and the access mask are ignored, so every key opens with the same rights.
LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, false, phkResult, nullptr);
}

LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM,
                            struct _SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
    return OpenOrCreate(hKey, lpSubKey, true, phkResult, lpdwDisposition);
}

LONG WINAPI RegCloseKey(HKEY hKey) {
    // Closing a root succeeds. A handle that was never opened, or that is closed a second time,
    // gives ERROR_INVALID_HANDLE.
    return CloseKeyHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG WINAPI RegFlushKey(HKEY hKey) {
    KeyPath key;
    if (!ResolveKey(hKey, &key))
        return ERROR_INVALID_HANDLE;
    return static_cast<LONG>(RequestFlush(key));
}

LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    KeyPath base;
    if (!ResolveKey(hKey, &base))
        return ERROR_INVALID_HANDLE;
    // A null or empty subkey names the key that hKey stands for.
    return static_cast<LONG>(RequestDeleteKey(KeyPath{base.root, JoinKeyPath(base.path, lpSubKey)}));
}

LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                          LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    if (!lpName || !lpcchName)
        return ERROR_INVALID_PARAMETER;
    KeyPath key;
    if (!ResolveKey(hKey, &key))
        return ERROR_INVALID_HANDLE;
    std::u16string name;
    uint32_t status = RequestEnumKey(key, dwIndex, &name);
    if (status != ERROR_SUCCESS)
        return static_cast<LONG>(status);
    // The count includes the terminator: the name "Run" needs 4 characters, so lpcchName 3 gives
    // ERROR_MORE_DATA and leaves the buffer untouched. On success, *lpcchName becomes 3.
    if (name.size() + 1 > *lpcchName)
        return ERROR_MORE_DATA;
    std::memcpy(lpName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *lpcchName = static_cast<DWORD>(name.size());
    // Keys have no class and no recorded write time on this device.
    if (lpClass && lpcchClass && *lpcchClass > 0)
        lpClass[0] = 0;
    if (lpcchClass)
        *lpcchClass = 0;
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{};
    return ERROR_SUCCESS;
}
