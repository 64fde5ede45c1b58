/*
 * Keeps a process-wide table of registry change registrations, each turning a change of one
 * registry value into a message for a window. RegisterStateNotification looks up a known message
 * in kStateValues and passes its key and value to AddStateNotification. AddStateNotification takes
 * the next slot in order. g_count is both the next free slot and the number of slots filled.
 * CloseStateNotifications releases every handle and empties the table. Two free functions reset or
 * read single state values directly.
 */
#include "common/data/StateNotifications.h"

namespace {

struct StateValue {
    UINT message;
    HKEY root;
    const WCHAR* subkey;
    const WCHAR* name;
};

// Searched by message and the first match wins. Both phone status messages name the same value, so
// registering both watches it twice.
const StateValue kStateValues[] = {
    {WM_STATE_TIME, HKEY_LOCAL_MACHINE, u"System\\State\\DateTime", u"Time"},
    {WM_STATE_DATE, HKEY_LOCAL_MACHINE, u"System\\State\\DateTime", u"Date"},
    {WM_STATE_MISSEDCALLS, HKEY_CURRENT_USER, u"System\\State\\Vuzez", u"Missed Call Count"},
    {WM_STATE_UNREADSMS, HKEY_CURRENT_USER, u"System\\State\\Messages\\SMS\\Unread", u"Count"},
    {WM_STATE_VOICEMAIL, HKEY_CURRENT_USER, u"System\\State\\Messages\\VMail\\Total\\Unread", u"Count"},
    {WM_STATE_EMAIL, HKEY_CURRENT_USER, u"System\\State\\Messages\\TotalEmail\\Unread", u"Count"},
    {WM_STATE_PHONESTATUS2, HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Status"},
    {WM_STATE_PHONESTATUS, HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Status"},
};

HREGNOTIFY g_handles[kStateNotificationSlots] = {};
// Counts slots handed out, whether or not the registration call inside succeeded.
int g_count = 0;

}  // namespace

void InitStateNotifications() {
    for (HREGNOTIFY& handle : g_handles) {
        handle = nullptr;
    }
    g_count = 0;
}

void CloseStateNotifications() {
    for (HREGNOTIFY& handle : g_handles) {
        if (handle != nullptr) {
            RegistryCloseNotification(handle);
        }
        handle = nullptr;
    }
    g_count = 0;
}

int AddStateNotification(HWND window, HKEY root, LPCWSTR subkey, LPCWSTR name, UINT message) {
    // The 21st call returns 0 and registers nothing.
    if (g_count >= kStateNotificationSlots) {
        return 0;
    }
    HREGNOTIFY& handle = g_handles[g_count];
    if (handle != nullptr) {
        RegistryCloseNotification(handle);
        handle = nullptr;
    }
    RegistryNotifyWindow(root, subkey, name, window, message, 0, nullptr, &handle);
    ++g_count;
    return 1;
}

int RegisterStateNotification(HWND window, UINT message) {
    for (const StateValue& value : kStateValues) {
        if (value.message == message) {
            return AddStateNotification(window, value.root, value.subkey, value.name, message);
        }
    }
    // An unknown message is not treated as an error: nothing is registered and the count stays.
    return 1;
}

int GetStateNotificationCount() {
    return g_count;
}

int ResetMissedCallCount() {
    return SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Vuzez", u"Missed Call Count", 0))
               ? 1
               : 0;
}

DWORD GetUnreadSmsCount() {
    DWORD count = 0;
    if (FAILED(
            RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Messages\\SMS\\Unread", u"Count", &count))) {
        // A missing or unreadable value reads as 0, the same as no unread messages.
        return 0;
    }
    return count;
}
