// RegQueryValueExW, RegSetValueExW, RegDeleteValueW, RegEnumValueW.
#include <cstring>

#include "KeyHandles.h"
#include "RegistryRequests.h"
#include "platform/WinError.h"
#include "platform/WinReg.h"

using namespace hs::registry;

namespace {

// The caller's data buffer: null data with a size asks for the size; a buffer too small is left as it
// was, and the size says what would be needed.
LONG GiveData(const std::vector<uint8_t>& data, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpcbData)
        return ERROR_SUCCESS;
    // The room is read before the size is overwritten. A room of 4 for an 8-byte value sets
    // *lpcbData to 8, returns ERROR_MORE_DATA and leaves lpData as it was.
    DWORD room = *lpcbData;
    *lpcbData = static_cast<DWORD>(data.size());
    if (!lpData)
        return ERROR_SUCCESS;
    if (room < data.size())
        return ERROR_MORE_DATA;
    if (!data.empty())
        std::memcpy(lpData, data.data(), data.size());
    return ERROR_SUCCESS;
}

}  // namespace

LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData) {
    // A buffer without a size is refused before the server is asked. A null lpValueName queries
    // the default value.
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    KeyPath key;
    if (!ResolveKey(hKey, &key))
        return ERROR_INVALID_HANDLE;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    uint32_t status = RequestQueryValue(key, ValueName(lpValueName), &type, &data);
    if (status != ERROR_SUCCESS)
        return static_cast<LONG>(status);
    if (lpType)
        *lpType = type;
    return GiveData(data, lpData, lpcbData);
}

LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                           DWORD cbData) {
    // Null data with cbData 0 is allowed and stores an empty value.
    if (!lpData && cbData > 0)
        return ERROR_INVALID_PARAMETER;
    KeyPath key;
    if (!ResolveKey(hKey, &key))
        return ERROR_INVALID_HANDLE;
    return static_cast<LONG>(RequestSetValue(key, ValueName(lpValueName), dwType, lpData, cbData));
}

LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    KeyPath key;
    if (!ResolveKey(hKey, &key))
        return ERROR_INVALID_HANDLE;
    return static_cast<LONG>(RequestDeleteValue(key, ValueName(lpValueName)));
}

LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                          LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    // Here the name buffer and its count are required, unlike the data.
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    KeyPath key;
    if (!ResolveKey(hKey, &key))
        return ERROR_INVALID_HANDLE;
    std::u16string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    uint32_t status = RequestEnumValue(key, dwIndex, &name, &type, &data);
    if (status != ERROR_SUCCESS)
        return static_cast<LONG>(status);
    // Both sizes are checked before anything is copied, so on ERROR_MORE_DATA the caller's name
    // buffer is unchanged.
    if (name.size() + 1 > *lpcchValueName)
        return ERROR_MORE_DATA;
    if (lpData && *lpcbData < data.size()) {
        *lpcbData = static_cast<DWORD>(data.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpValueName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *lpcchValueName = static_cast<DWORD>(name.size());
    if (lpType)
        *lpType = type;
    // The data is already known to fit, so GiveData only copies it and sets the size.
    return GiveData(data, lpData, lpcbData);
}
