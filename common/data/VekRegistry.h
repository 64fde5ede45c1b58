// The suite's registry layer: one value under HKEY_CURRENT_USER per call (the key is opened or created,
// used once and closed again), a value removed, a key tree deleted.
//
// Every failure gives E_INVALIDARG and leaves the caller's buffer as it was; success is S_OK. The typed
// readers take a value of another type or size as missing, and strings always come back terminated
// inside the caller's buffer. A writer that fails leaves the registry's code as the last error
// (ERROR_FILE_NOT_FOUND when the value to remove, or its key, is not there).
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

// The value as it lies, whatever its type; size is the buffer's size in bytes on entry and the bytes
// read on return. type, when given, receives the value's type.
HRESULT RegReadValue(LPCWSTR subkey, LPCWSTR name, void* buffer, DWORD* size, DWORD* type = nullptr);
HRESULT RegReadDword(LPCWSTR subkey, LPCWSTR name, DWORD* value);
// A REG_SZ (or REG_EXPAND_SZ) value into a buffer of chars characters.
HRESULT RegReadString(LPCWSTR subkey, LPCWSTR name, LPWSTR buffer, int chars);
// A REG_BINARY value of exactly size bytes.
HRESULT RegReadBinary(LPCWSTR subkey, LPCWSTR name, void* buffer, DWORD size);

[[nodiscard]] HRESULT RegWriteBinary(LPCWSTR subkey, LPCWSTR name, const void* data, DWORD size);
[[nodiscard]] HRESULT RegWriteDword(LPCWSTR subkey, LPCWSTR name, DWORD value);
[[nodiscard]] HRESULT RegWriteString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text);
[[nodiscard]] HRESULT RegRemoveValue(LPCWSTR subkey, LPCWSTR name);

// Deletes the subkey with every key below it; a registry error code (0 on success), E_INVALIDARG for a
// null parent or subkey.
[[nodiscard]] LONG RegDeleteKeyTree(HKEY parent, LPCWSTR subkey);

// Sets a DWORD change counter under the suite's key to (old value + 1) & 15, a missing value counting as 0.
// Those who watch the counter reload on its change only: a list whose counter was not set is not seen.
[[nodiscard]] HRESULT BumpChangeCounter(LPCWSTR name);

// The suite's settings key under HKEY_CURRENT_USER.
inline constexpr const WCHAR* kVekSettingsKey = u"SOFTWARE\\Tessaly\\VuzezOstrel";
