// Registry: keys, values, enumeration, and the shell's registry notifications and helpers.
#pragma once

#include "platform/WinTypes.h"

// Predefined roots. HKEY_CLASSES_ROOT is known by name only: the device keeps HKCU and HKLM.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
// Fixed pointer-sized constants, not opened handles. Pass them as hKey to open or create keys
// beneath them.
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)

// Value types.
#define REG_NONE 0
// REG_SZ and REG_EXPAND_SZ hold zero-terminated WCHAR strings. REG_MULTI_SZ holds a sequence of
// them closed by an extra zero, and REG_DWORD holds 4 bytes.
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

// Access rights (accepted and not enforced: every key of the device is readable and writable).
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
// 0x20019 is KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY (0x19) plus the 0x20000 bit.
// KEY_WRITE 0x20006 is KEY_SET_VALUE | KEY_CREATE_SUB_KEY (0x6) plus the same bit.
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_RESERVED 0x0000
// Both are 0, so passing 0 as dwOptions asks for a non-volatile key.
#define REG_OPTION_NON_VOLATILE 0x0000
#define REG_OPTION_VOLATILE 0x0001

// RegCreateKeyExW writes one of these to lpdwDisposition to say whether it had to make the key.
#define REG_CREATED_NEW_KEY 0x0001
#define REG_OPENED_EXISTING_KEY 0x0002

// An incomplete type here. RegCreateKeyExW can still take a pointer to it, and callers pass NULL.
struct _SECURITY_ATTRIBUTES;

LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// [[nodiscard]] on the writing calls makes the compiler warn when their status is dropped. The key
// opened here arrives in phkResult and is later handed to RegCloseKey.
[[nodiscard]] LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                                          DWORD dwOptions, REGSAM samDesired,
                                          struct _SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                                          LPDWORD lpdwDisposition);
LONG WINAPI RegCloseKey(HKEY hKey);
[[nodiscard]] LONG WINAPI RegFlushKey(HKEY hKey);
[[nodiscard]] LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
// lpcbData counts bytes both ways: it goes in as the buffer size and comes back as the stored
// size. A string of n WCHARs plus its terminating zero reports 2(n+1).
LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                             LPBYTE lpData, LPDWORD lpcbData);
[[nodiscard]] LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                                         const BYTE* lpData, DWORD cbData);
[[nodiscard]] LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Call with dwIndex 0, 1, 2 and so on until the result is non-zero. lpcchValueName counts WCHARs
// and lpcbData counts bytes.
LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                          LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                          LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);

// The shell's registry helpers and change notifications.
DECLARE_HANDLE(HREGNOTIFY);

typedef enum tagREG_COMPARISONTYPE {
    REG_CT_EQUAL = 0,
    REG_CT_NOT_EQUAL = 1,
    REG_CT_GREATER = 2,
    REG_CT_GREATER_OR_EQUAL = 3,
    REG_CT_LESS = 4,
    REG_CT_LESS_OR_EQUAL = 5,
    REG_CT_ANYCHANGE = 9,
} REG_COMPARISONTYPE;

// Says when a watched value counts as changed: the value is compared with TargetValue by
// ctComparisonType. Only one union member is meaningful, the one that matches the value's type.
typedef struct tagNOTIFICATIONCONDITION {
    REG_COMPARISONTYPE ctComparisonType;
    DWORD dwMask;
    union {
        LPCWSTR psz;
        DWORD dw;
    } TargetValue;
} NOTIFICATIONCONDITION;

HRESULT WINAPI RegistryGetDWORD(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, DWORD* pdwData);
// Reads or writes one value under hKey and pszSubKey in a single call. cchData counts the WCHARs
// of pszData.
HRESULT WINAPI RegistryGetString(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, LPWSTR pszData,
                                 UINT cchData);
[[nodiscard]] HRESULT WINAPI RegistrySetDWORD(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName,
                                              DWORD dwData);
[[nodiscard]] HRESULT WINAPI RegistrySetString(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName,
                                               LPCWSTR pszData);
// Sends msg to hWnd when the value changes as pCondition describes, and dwUserData travels with
// it. The handle returned in phNotify ends the watch through RegistryCloseNotification.
HRESULT WINAPI RegistryNotifyWindow(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, HWND hWnd, UINT msg,
                                    DWORD dwUserData, NOTIFICATIONCONDITION* pCondition,
                                    HREGNOTIFY* phNotify);
HRESULT WINAPI RegistryCloseNotification(HREGNOTIFY hNotify);
