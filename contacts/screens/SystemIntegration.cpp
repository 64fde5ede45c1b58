#include "contacts/screens/SystemIntegration.h"

#include <platform/WinBase.h>

#include <cstdlib>

namespace {
constexpr int kValueChars = CSystemIntegration::kValueBytes / sizeof(WCHAR);
}  // namespace

CSystemIntegration::CSystemIntegration() : m_string(CVekString::Instance()) {}

HKEY CSystemIntegration::OpenKey(HKEY root, LPCWSTR subkey, BOOL create) {
    if (subkey == nullptr || subkey[0] == 0) {
        return nullptr;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        return key;
    }
    if (!create) {
        return nullptr;
    }
    DWORD disposition = 0;
    if (RegCreateKeyExW(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

BOOL CSystemIntegration::GetStringValue(HKEY key, LPCWSTR value, LPWSTR out) {
    out[0] = 0;
    DWORD type = 0;
    DWORD size = kValueBytes;
    if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(out), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        out[0] = 0;
        return FALSE;
    }
    out[size / sizeof(WCHAR) < static_cast<DWORD>(kValueChars) ? size / sizeof(WCHAR) : kValueChars - 1] = 0;
    return TRUE;
}

BOOL CSystemIntegration::SetStringValue(HKEY key, LPCWSTR value, LPCWSTR text) {
    const DWORD bytes = static_cast<DWORD>((m_string->GetLength(text) + 1) * sizeof(WCHAR));
    const LONG result = RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
    RegFlushKey(key);
    return result == ERROR_SUCCESS;
}

BOOL CSystemIntegration::CopyValue(HKEY key, LPCWSTR from, LPCWSTR to) {
    // Sized by the value itself: a long command would not fit the string buffer and would be lost.
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, from, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0) {
        return FALSE;
    }
    auto* data = static_cast<BYTE*>(malloc(size));
    if (data == nullptr) {
        return FALSE;
    }
    BOOL copied = FALSE;
    if (RegQueryValueExW(key, from, nullptr, &type, data, &size) == ERROR_SUCCESS) {
        const bool isString = type == REG_SZ || type == REG_EXPAND_SZ;
        const bool empty = isString && (size < sizeof(WCHAR) || reinterpret_cast<const WCHAR*>(data)[0] == 0);
        if (!empty) {
            copied = RegSetValueExW(key, to, 0, type, data, size) == ERROR_SUCCESS;
        }
    }
    free(data);
    return copied;
}

BOOL CSystemIntegration::BackupValue(HKEY key, LPCWSTR value, LPCWSTR backup) {
    DWORD size = 0;
    if (RegQueryValueExW(key, backup, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        return TRUE;
    }
    const BOOL kept = CopyValue(key, value, backup);
    if (kept) {
        RegFlushKey(key);
    }
    return kept;
}

void CSystemIntegration::RestoreValue(HKEY key, LPCWSTR backup, LPCWSTR value) {
    if (!CopyValue(key, backup, value)) {
        RegDeleteValueW(key, value);
    }
    RegDeleteValueW(key, backup);
    RegFlushKey(key);
}

BOOL CSystemIntegration::ValueContains(HKEY root, LPCWSTR subkey, LPCWSTR value, LPCWSTR text) {
    HKEY key = OpenKey(root, subkey, FALSE);
    if (key == nullptr) {
        return FALSE;
    }
    WCHAR stored[kValueChars] = {};
    const BOOL found = GetStringValue(key, value, stored) && m_string->Find(stored, text) >= 0;
    RegCloseKey(key);
    return found;
}

BOOL CSystemIntegration::IsTodayKeyInstalled() {
    return ValueContains(HKEY_CURRENT_USER, kTodayKeyPath, u"Open", kProgramQuotedPath);
}

BOOL CSystemIntegration::IsContactsAppReplaced() {
    return ValueContains(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, u"1", kProgramQuotedPath);
}

void CSystemIntegration::InstallTodayKey() {
    // Once the entry is ours, what the key holds is no longer the shell's to keep.
    const BOOL installed = IsTodayKeyInstalled();
    HKEY key = OpenKey(HKEY_CURRENT_USER, kTodayKeyPath, TRUE);
    if (key == nullptr) {
        return;
    }
    if (!installed) {
        BackupValue(key, u"", kBackupNameValue);
        BackupValue(key, u"Open", kBackupLocationValue);
    }
    SetStringValue(key, u"", kTodayLabel);
    SetStringValue(key, u"Open", kTodayCommand);
    RegCloseKey(key);
    PostMessageW(GetDesktopWindow(), kTodayKeyChangedMessage, kTodayKeyNumber, 0);
}

void CSystemIntegration::UninstallTodayKey() {
    if (!IsTodayKeyInstalled()) {
        return;
    }
    HKEY key = OpenKey(HKEY_CURRENT_USER, kTodayKeyPath, FALSE);
    if (key == nullptr) {
        return;
    }
    DWORD nameSize = 0;
    DWORD locationSize = 0;
    if (RegQueryValueExW(key, kBackupNameValue, nullptr, nullptr, nullptr, &nameSize) == ERROR_SUCCESS &&
        RegQueryValueExW(key, kBackupLocationValue, nullptr, nullptr, nullptr, &locationSize) ==
            ERROR_SUCCESS) {
        RestoreValue(key, kBackupNameValue, u"");
        RestoreValue(key, kBackupLocationValue, u"Open");
    } else {
        SetStringValue(key, u"", kPlatformTodayLabel);
        SetStringValue(key, u"Open", kPlatformTodayCommand);
        // A lone backup left here would be restored, out of its pair, by a later switch off.
        RegDeleteValueW(key, kBackupNameValue);
        RegDeleteValueW(key, kBackupLocationValue);
        RegFlushKey(key);
    }
    RegCloseKey(key);
    PostMessageW(GetDesktopWindow(), kTodayKeyChangedMessage, kTodayKeyNumber, 0);
}

void CSystemIntegration::ReplaceContactsApp() {
    const BOOL replaced = IsContactsAppReplaced();
    HKEY key = OpenKey(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, FALSE);
    if (key == nullptr) {
        return;
    }
    if (!replaced) {
        BackupValue(key, u"1", kBackupLocationValue);
    }
    SetStringValue(key, u"1", kContactsAppCommand);
    RegCloseKey(key);
}

void CSystemIntegration::RestoreContactsApp() {
    if (!IsContactsAppReplaced()) {
        return;
    }
    HKEY key = OpenKey(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, FALSE);
    if (key == nullptr) {
        return;
    }
    RestoreValue(key, kBackupLocationValue, u"1");
    RegCloseKey(key);
}
