/*
 * Reads and writes two shell registry entries: the Today screen key and the contacts-application
 * command. Install and Replace first back up the shell's own values, but only when the entry is
 * not already ours. Uninstall and Restore copy the backups back and delete them, or write platform
 * defaults when the backups are gone. Each setter flushes the key, and the Today changes are
 * posted to the desktop window.
 */
#include "contacts/screens/SystemIntegration.h"

#include <platform/WinBase.h>

#include <cstdlib>

namespace {
constexpr int kValueChars = CSystemIntegration::kValueBytes / sizeof(WCHAR);
}  // namespace

CSystemIntegration::CSystemIntegration() : m_string(CVekString::Instance()) {}

// Null or empty subkeys are refused. An existing key is opened; a new one is created only when
// create is set.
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
    // The terminator goes after the chars read, clamped to the last slot. A full buffer of
    // kValueBytes gives index kValueChars, so the last char is overwritten.
    out[size / sizeof(WCHAR) < static_cast<DWORD>(kValueChars) ? size / sizeof(WCHAR) : kValueChars - 1] = 0;
    return TRUE;
}

BOOL CSystemIntegration::SetStringValue(HKEY key, LPCWSTR value, LPCWSTR text) {
    // The length plus one includes the terminator in the byte count.
    const DWORD bytes = static_cast<DWORD>((m_string->GetLength(text) + 1) * sizeof(WCHAR));
    const LONG result = RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
    return result == ERROR_SUCCESS && RegFlushKey(key) == ERROR_SUCCESS;
}

BOOL CSystemIntegration::CopyValue(HKEY key, LPCWSTR from, LPCWSTR to) {
    // Sized by the value itself: a long command would not fit the string buffer and would be lost.
    DWORD type = 0;
    DWORD size = 0;
    // The first query only asks for the size; the second reads the data into a buffer of that
    // size.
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
        // An empty string is not copied and counts as failure, which BackupValue and RestoreValue
        // depend on.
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
    // An existing backup is kept, so the shell's first value survives repeated installs.
    if (RegQueryValueExW(key, backup, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        return TRUE;
    }
    return CopyValue(key, value, backup) && RegFlushKey(key) == ERROR_SUCCESS;
}

BOOL CSystemIntegration::RestoreValue(HKEY key, LPCWSTR backup, LPCWSTR value) {
    // When the backup cannot be copied back, the value is deleted instead.
    BOOL stored = CopyValue(key, backup, value) || Gone(RegDeleteValueW(key, value));
    // The backup goes only once the value holds it again.
    stored = stored && Gone(RegDeleteValueW(key, backup));
    return RegFlushKey(key) == ERROR_SUCCESS && stored;
}

// A value that was already missing counts as removed.
BOOL CSystemIntegration::Gone(LONG deleted) {
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

BOOL CSystemIntegration::ValueContains(HKEY root, LPCWSTR subkey, LPCWSTR value, LPCWSTR text) {
    HKEY key = OpenKey(root, subkey, FALSE);
    if (key == nullptr) {
        return FALSE;
    }
    WCHAR stored[kValueChars] = {};
    // Substring match: the entry counts as ours if our quoted program path appears anywhere in it.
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

BOOL CSystemIntegration::InstallTodayKey() {
    // Once the entry is ours, what the key holds is no longer the shell's to keep.
    const BOOL installed = IsTodayKeyInstalled();
    HKEY key = OpenKey(HKEY_CURRENT_USER, kTodayKeyPath, TRUE);
    if (key == nullptr) {
        return FALSE;
    }
    if (!installed) {
        // A value the shell left empty has nothing to keep, which BackupValue does not tell from a
        // failed copy: the entry is written either way, as it always was.
        (void)BackupValue(key, u"", kBackupNameValue);
        (void)BackupValue(key, u"Open", kBackupLocationValue);
    }
    // & makes both writes run even when the first fails.
    const BOOL stored = SetStringValue(key, u"", kTodayLabel) & SetStringValue(key, u"Open", kTodayCommand);
    RegCloseKey(key);
    // Tells the desktop that the Today key changed.
    PostMessageW(GetDesktopWindow(), kTodayKeyChangedMessage, kTodayKeyNumber, 0);
    return stored;
}

BOOL CSystemIntegration::UninstallTodayKey() {
    // Nothing to undo when the entry is not ours.
    if (!IsTodayKeyInstalled()) {
        return TRUE;
    }
    HKEY key = OpenKey(HKEY_CURRENT_USER, kTodayKeyPath, FALSE);
    if (key == nullptr) {
        return FALSE;
    }
    BOOL stored = TRUE;
    DWORD nameSize = 0;
    DWORD locationSize = 0;
    // Restores only when both backups exist; otherwise the platform's defaults are written.
    if (RegQueryValueExW(key, kBackupNameValue, nullptr, nullptr, nullptr, &nameSize) == ERROR_SUCCESS &&
        RegQueryValueExW(key, kBackupLocationValue, nullptr, nullptr, nullptr, &locationSize) ==
            ERROR_SUCCESS) {
        stored = RestoreValue(key, kBackupNameValue, u"") & RestoreValue(key, kBackupLocationValue, u"Open");
    } else {
        stored = SetStringValue(key, u"", kPlatformTodayLabel) &
                 SetStringValue(key, u"Open", kPlatformTodayCommand);
        // A lone backup left here would be restored, out of its pair, by a later switch off.
        stored &=
            Gone(RegDeleteValueW(key, kBackupNameValue)) & Gone(RegDeleteValueW(key, kBackupLocationValue));
        stored &= RegFlushKey(key) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    PostMessageW(GetDesktopWindow(), kTodayKeyChangedMessage, kTodayKeyNumber, 0);
    return stored;
}

// Mirrors InstallTodayKey for one value, except that a missing shell key is left uncreated.
BOOL CSystemIntegration::ReplaceContactsApp() {
    const BOOL replaced = IsContactsAppReplaced();
    HKEY key = OpenKey(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, FALSE);
    if (key == nullptr) {
        return TRUE;  // no shell key: nothing to replace
    }
    if (!replaced) {
        (void)BackupValue(key, u"1", kBackupLocationValue);  // as for the Today key
    }
    const BOOL stored = SetStringValue(key, u"1", kContactsAppCommand);
    RegCloseKey(key);
    return stored;
}

BOOL CSystemIntegration::RestoreContactsApp() {
    if (!IsContactsAppReplaced()) {
        return TRUE;
    }
    HKEY key = OpenKey(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, FALSE);
    if (key == nullptr) {
        return TRUE;
    }
    // Restores the backed-up command into value "1", or deletes that value when there is no usable
    // backup.
    const BOOL stored = RestoreValue(key, kBackupLocationValue, u"1");
    RegCloseKey(key);
    return stored;
}
