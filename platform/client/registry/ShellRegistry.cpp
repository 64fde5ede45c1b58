// The shell's one-call registry helpers: RegistryGetDWORD, RegistryGetString, RegistrySetDWORD,
// RegistrySetString.
#include <cstring>

#include "KeyHandles.h"
#include "RegistryRequests.h"
#include "platform/WinError.h"
#include "platform/WinReg.h"

using namespace hs::registry;

namespace {

// HRESULT_FROM_WIN32 turns ERROR_SUCCESS into S_OK, so a successful request needs no special case.
HRESULT FromError(uint32_t error) {
    return HRESULT_FROM_WIN32(static_cast<LONG>(error));
}

// The value under hKey\pszSubKey, or the HRESULT of the failure.
HRESULT Read(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, uint32_t* type, std::vector<uint8_t>* data) {
    // A null or empty pszSubKey reads from hKey's own key, and a null value name reads the default
    // value.
    KeyPath base;
    if (!ResolveKey(hKey, &base))
        return FromError(ERROR_INVALID_HANDLE);
    KeyPath key{base.root, JoinKeyPath(base.path, pszSubKey)};
    return FromError(RequestQueryValue(key, ValueName(pszValueName), type, data));
}

// The value is written straight under hKey\pszSubKey; no handle is opened or kept.
HRESULT Write(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, uint32_t type, const void* data,
              size_t size) {
    KeyPath base;
    if (!ResolveKey(hKey, &base))
        return FromError(ERROR_INVALID_HANDLE);
    KeyPath key{base.root, JoinKeyPath(base.path, pszSubKey)};
    return FromError(RequestSetValue(key, ValueName(pszValueName), type, data, size));
}

}  // namespace

HRESULT WINAPI RegistryGetDWORD(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, DWORD* pdwData) {
    if (!pdwData)
        return E_INVALIDARG;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    HRESULT hr = Read(hKey, pszSubKey, pszValueName, &type, &data);
    if (FAILED(hr))
        return hr;
    // Anything but a four-byte DWORD is not read as one.
    if (type != REG_DWORD || data.size() != sizeof(DWORD))
        return E_INVALIDARG;
    // The size check above guarantees that exactly four bytes are present.
    std::memcpy(pdwData, data.data(), sizeof(DWORD));
    return S_OK;
}

HRESULT WINAPI RegistryGetString(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, LPWSTR pszData,
                                 UINT cchData) {
    if (!pszData || cchData == 0)
        return E_INVALIDARG;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    HRESULT hr = Read(hKey, pszSubKey, pszValueName, &type, &data);
    if (FAILED(hr))
        return hr;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return E_INVALIDARG;
    // The stored text may lack its terminator or end in half a character.
    std::u16string value(data.size() / sizeof(WCHAR), u'\0');
    if (!value.empty())
        std::memcpy(value.data(), data.data(), value.size() * sizeof(WCHAR));
    size_t end = value.find(u'\0');
    if (end != std::u16string::npos)
        value.resize(end);
    // One place is kept for the terminator. With cchData 2 and the value "abc", the buffer gets
    // "a", and the result is ERROR_INSUFFICIENT_BUFFER.
    size_t copied = std::min<size_t>(value.size(), cchData - 1);
    std::memcpy(pszData, value.data(), copied * sizeof(WCHAR));
    pszData[copied] = 0;
    // The shortened text stays in the buffer even when the call fails.
    return copied < value.size() ? FromError(ERROR_INSUFFICIENT_BUFFER) : S_OK;
}

HRESULT WINAPI RegistrySetDWORD(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, DWORD dwData) {
    return Write(hKey, pszSubKey, pszValueName, REG_DWORD, &dwData, sizeof(dwData));
}

HRESULT WINAPI RegistrySetString(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, LPCWSTR pszData) {
    if (!pszData)
        return E_INVALIDARG;
    size_t length = std::char_traits<char16_t>::length(pszData);
    // The stored size includes the terminator: "ab" is stored as 6 bytes.
    return Write(hKey, pszSubKey, pszValueName, REG_SZ, pszData, (length + 1) * sizeof(WCHAR));
}
