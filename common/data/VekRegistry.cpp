/*
 * Implements a registry layer over HKEY_CURRENT_USER. Each reader opens the key for query, reads
 * once and closes it. Each writer creates or opens the key, sets or deletes one value, then
 * flushes and closes it through Finish. Failures map to E_INVALIDARG, and through Failed the
 * writers also leave the registry code as the last error. The string and binary readers first
 * Probe the value's type and size, so a mismatch is refused before any byte reaches the caller's
 * buffer.
 */
#include "common/data/VekRegistry.h"

namespace {

// A failed write leaves the registry's code as the last error, for the text that tells the user.
HRESULT Failed(LONG code) {
    SetLastError(static_cast<DWORD>(code));
    return E_INVALIDARG;
}

// The key's flush counts: a value set but never stored is no write.
HRESULT Finish(HKEY key, LONG result) {
    // The flush runs before the close and counts only when the set succeeded, so the earlier error
    // wins. A set failing with code E returns Failed(E) whatever the flush gave.
    const LONG flushed = RegFlushKey(key);
    RegCloseKey(key);
    if (result == ERROR_SUCCESS) {
        result = flushed;
    }
    return result == ERROR_SUCCESS ? S_OK : Failed(result);
}

HRESULT Write(LPCWSTR subkey, LPCWSTR name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // Creates any missing keys along subkey, so the first write to a new path succeeds.
    const LONG opened = RegCreateKeyExW(HKEY_CURRENT_USER, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (opened != ERROR_SUCCESS) {
        return Failed(opened);
    }
    return Finish(key, RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size));
}

// Type and size of a value without reading it.
bool Probe(LPCWSTR subkey, LPCWSTR name, DWORD* type, DWORD* size) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    *size = 0;
    // With a null data pointer, RegQueryValueExW reports only the type and the size in bytes.
    LONG result = RegQueryValueExW(key, name, nullptr, type, nullptr, size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

}  // namespace

HRESULT RegReadValue(LPCWSTR subkey, LPCWSTR name, void* buffer, DWORD* size, DWORD* type) {
    if (buffer == nullptr || size == nullptr) {
        return E_INVALIDARG;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return E_INVALIDARG;
    }
    // A local count keeps *size unchanged on failure. A buffer too small for the value makes the
    // query fail, and that counts as failure here.
    DWORD bytes = *size;
    LONG result = RegQueryValueExW(key, name, nullptr, type, static_cast<LPBYTE>(buffer), &bytes);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        return E_INVALIDARG;
    }
    *size = bytes;
    return S_OK;
}

HRESULT RegReadDword(LPCWSTR subkey, LPCWSTR name, DWORD* value) {
    if (value == nullptr) {
        return E_INVALIDARG;
    }
    DWORD read = 0;
    DWORD size = sizeof(read);
    DWORD type = REG_NONE;
    // Only a REG_DWORD of exactly four bytes is accepted; anything else reads as missing.
    if (FAILED(RegReadValue(subkey, name, &read, &size, &type)) || type != REG_DWORD ||
        size != sizeof(read)) {
        return E_INVALIDARG;
    }
    *value = read;
    return S_OK;
}

HRESULT RegReadString(LPCWSTR subkey, LPCWSTR name, LPWSTR buffer, int chars) {
    if (buffer == nullptr || chars < 1) {
        return E_INVALIDARG;
    }
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (!Probe(subkey, name, &type, &size) || (type != REG_SZ && type != REG_EXPAND_SZ) ||
        size > static_cast<DWORD>(chars) * sizeof(WCHAR)) {
        return E_INVALIDARG;
    }
    DWORD bytes = static_cast<DWORD>(chars) * sizeof(WCHAR);
    if (FAILED(RegReadValue(subkey, name, buffer, &bytes, &type))) {
        return E_INVALIDARG;
    }
    DWORD end = bytes / sizeof(WCHAR);
    // The terminator goes just past what was read, or over the last character when the value fills
    // the buffer. For example, with chars 10, "abc" plus its terminator is 8 bytes, so end is 4
    // and buffer[4] becomes 0.
    buffer[end < static_cast<DWORD>(chars) ? end : static_cast<DWORD>(chars) - 1] = 0;
    return S_OK;
}

HRESULT RegReadBinary(LPCWSTR subkey, LPCWSTR name, void* buffer, DWORD size) {
    DWORD type = REG_NONE;
    DWORD actual = 0;
    // The size must match exactly, so a longer or shorter stored value is refused without touching
    // buffer.
    if (buffer == nullptr || !Probe(subkey, name, &type, &actual) || type != REG_BINARY || actual != size) {
        return E_INVALIDARG;
    }
    return RegReadValue(subkey, name, buffer, &actual, &type);
}

HRESULT RegWriteBinary(LPCWSTR subkey, LPCWSTR name, const void* data, DWORD size) {
    return Write(subkey, name, REG_BINARY, data, size);
}

HRESULT RegWriteDword(LPCWSTR subkey, LPCWSTR name, DWORD value) {
    return Write(subkey, name, REG_DWORD, &value, sizeof(value));
}

HRESULT RegWriteString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text) {
    if (text == nullptr) {
        return E_INVALIDARG;
    }
    DWORD length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return Write(subkey, name, REG_SZ, text, (length + 1) * sizeof(WCHAR));
}

HRESULT RegRemoveValue(LPCWSTR subkey, LPCWSTR name) {
    HKEY key = nullptr;
    // Only an existing key is opened, so a missing key fails with its code and nothing is created.
    const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, KEY_SET_VALUE, &key);
    if (opened != ERROR_SUCCESS) {
        return Failed(opened);
    }
    return Finish(key, RegDeleteValueW(key, name));
}

LONG RegDeleteKeyTree(HKEY parent, LPCWSTR subkey) {
    if (parent == nullptr || subkey == nullptr) {
        return E_INVALIDARG;
    }
    // An empty subkey (or one of separators only) names the parent itself: everything under a root would go.
    LPCWSTR name = subkey;
    while (*name == u'\\') {
        ++name;
    }
    if (*name == 0) {
        return E_INVALIDARG;
    }
    HKEY key = nullptr;
    // Opens the key with subkey as given; the stripped name served only the emptiness check.
    LONG result = RegOpenKeyExW(parent, subkey, 0, KEY_ALL_ACCESS, &key);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    for (;;) {
        WCHAR name[260] = {};
        DWORD chars = 260;
        // Index 0 is asked for each time, because deleting a child shifts the rest down. Once all
        // children are gone, the enumeration ends with ERROR_NO_MORE_ITEMS.
        result = RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_SUCCESS) {
            result = RegDeleteKeyTree(key, name);
            if (result == ERROR_SUCCESS) {
                continue;
            }
        }
        // A failing child stops the loop with its code and keeps this key. The flush and close
        // happen on every exit, and the key itself is deleted only after a successful flush.
        const LONG flushed = RegFlushKey(key);
        RegCloseKey(key);
        if (result == ERROR_NO_MORE_ITEMS) {
            result = flushed == ERROR_SUCCESS ? RegDeleteKeyW(parent, subkey) : flushed;
        }
        return result;
    }
}

HRESULT BumpChangeCounter(LPCWSTR name) {
    DWORD value = 0;
    if (FAILED(RegReadDword(kVekSettingsKey, name, &value))) {
        value = 0;
    }
    // Wraps from 15 to 0. A missing or malformed value starts from 0, so the first bump writes 1.
    return RegWriteDword(kVekSettingsKey, name, (value + 1) & 15);
}
