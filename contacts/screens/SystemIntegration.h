// Puts Peoplebook where the shell would start its own contacts application: an entry on the Today
// screen's soft key and the shell's contacts-application command. The shell's previous values are kept
// in backup values beside them, so that switching either off gives the shell back what it had.
#pragma once

#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "common/data/VekString.h"

inline constexpr const WCHAR* kTodayKeyPath = u"Software\\Microsoft\\Today\\Keys\\113";
inline constexpr const WCHAR* kContactsAppKeyPath = u"Software\\Microsoft\\Shell\\Rai\\:MSCONTACTS";
// The program's command as the shell stores it, quotes included.
inline constexpr const WCHAR* kProgramQuotedPath = u"\"\\windows\\peoplebook.exe\"";
// What the Today entry starts: the favourites page (a first start without a switch would stay hidden).
inline constexpr const WCHAR* kTodayCommand = u"\"\\windows\\peoplebook.exe\" -f";
inline constexpr const WCHAR* kContactsAppCommand = u"\"\\windows\\peoplebook.exe\" -c";
inline constexpr const WCHAR* kTodayLabel = u"Favorites";
inline constexpr const WCHAR* kPlatformTodayLabel = u"Contacts";
inline constexpr const WCHAR* kPlatformTodayCommand = u":MSCONTACTS";
inline constexpr const WCHAR* kBackupNameValue = u"KestName";
inline constexpr const WCHAR* kBackupLocationValue = u"KestLocation";
// Tells the shell's desktop that a Today soft key changed (wParam: the key's number).
inline constexpr UINT kTodayKeyChangedMessage = 0x8043;
inline constexpr WPARAM kTodayKeyNumber = 113;

class CSystemIntegration {
  public:
    // Registry strings are read through a buffer of this many bytes.
    static constexpr DWORD kValueBytes = 520;

    CSystemIntegration();

    BOOL IsTodayKeyInstalled();
    BOOL IsContactsAppReplaced();
    // Each 1 when every value it changes was stored.
    [[nodiscard]] BOOL InstallTodayKey();
    [[nodiscard]] BOOL UninstallTodayKey();
    [[nodiscard]] BOOL ReplaceContactsApp();
    [[nodiscard]] BOOL RestoreContactsApp();

    // 0 for an empty subkey or when the key can neither be opened nor (when asked) created.
    HKEY OpenKey(HKEY root, LPCWSTR subkey, BOOL create);
    // Keeps the value in the backup value unless a backup is already there; 1 when one is there after.
    BOOL BackupValue(HKEY key, LPCWSTR value, LPCWSTR backup);
    // Puts the backup back and deletes it; with no backup the value is deleted (an empty command would
    // leave the shell starting nothing).
    [[nodiscard]] BOOL RestoreValue(HKEY key, LPCWSTR backup, LPCWSTR value);
    // Whether a value deleted is gone (also when it was not there).
    static BOOL Gone(LONG deleted);
    [[nodiscard]] BOOL SetStringValue(HKEY key, LPCWSTR value, LPCWSTR text);
    // The string value into out (kValueBytes); FALSE when it is missing, not a string or too long.
    BOOL GetStringValue(HKEY key, LPCWSTR value, LPWSTR out);

  private:
    // Copies a value with its type and size; FALSE when the source is missing or an empty string.
    BOOL CopyValue(HKEY key, LPCWSTR from, LPCWSTR to);
    BOOL ValueContains(HKEY root, LPCWSTR subkey, LPCWSTR value, LPCWSTR text);

    CVekString* m_string;
};
