/*
 * Reads the phone's state values from the registry. String values go through ReadString and DWORD
 * values through ReadDword. Both return 0 on a bad buffer or a failed read. ReadDword leaves the
 * out value untouched when the read fails.
 */
#include "callwarden/CallerState.h"

namespace {

const WCHAR kPhone[] = u"System\\State\\Vuzez";

// How a text longer than the buffer is read: a name is shortened on the screens anyway, so its start
// will do; a number or a number's kind cut short would be another one, so it is not read at all.
enum class Overlong { kStart, kFails };

int ReadString(LPCWSTR name, LPWSTR buffer, int chars, Overlong overlong) {
    if (buffer == nullptr || chars < 1) {
        return 0;
    }
    const HRESULT result =
        RegistryGetString(HKEY_LOCAL_MACHINE, kPhone, name, buffer, static_cast<UINT>(chars));
    const bool cut = result == HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    // Only a value that was too long, and only under kStart, gets past a failure; any other
    // failure returns 0.
    if (FAILED(result) && !(cut && overlong == Overlong::kStart)) {
        return 0;
    }
    // The last slot is always terminated. Example: with chars 4 and a cut name, slot 3 becomes 0
    // and at most three characters are kept.
    buffer[chars - 1] = 0;
    // Half a character at the cut is no character.
    if (cut && chars >= 2 && buffer[chars - 2] >= 0xD800 && buffer[chars - 2] <= 0xDBFF) {
        buffer[chars - 2] = 0;
    }
    return 1;
}

int ReadDword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD* out) {
    DWORD value = 0;
    // A null out pointer fails before the registry is read.
    if (out == nullptr || FAILED(RegistryGetDWORD(root, key, name, &value))) {
        return 0;
    }
    *out = value;
    return 1;
}

}  // namespace

int GetIncomingCallerNumber(LPWSTR buffer, int chars) {
    return ReadString(u"Incoming Caller Number", buffer, chars, Overlong::kFails);
}

int GetIncomingCallerName(LPWSTR buffer, int chars) {
    return ReadString(u"Incoming Caller Name", buffer, chars, Overlong::kStart);
}

int GetIncomingCallerOid(DWORD* oid) {
    return ReadDword(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", oid);
}

int GetCallerNumber(LPWSTR buffer, int chars) {
    return ReadString(u"Caller Number", buffer, chars, Overlong::kFails);
}

int GetCallerName(LPWSTR buffer, int chars) {
    return ReadString(u"Caller Name", buffer, chars, Overlong::kStart);
}

int GetCallerOid(DWORD* oid) {
    return ReadDword(HKEY_LOCAL_MACHINE, kPhone, u"Caller OID", oid);
}

int GetLastIncomingCallerPropName(LPWSTR buffer, int chars) {
    return ReadString(u"Last Incoming Caller PropName", buffer, chars, Overlong::kFails);
}

int GetOperatorName(LPWSTR buffer, int chars) {
    return ReadString(u"Current Operator Name", buffer, chars, Overlong::kStart);
}

int GetSignalStrength(DWORD* value) {
    return ReadDword(HKEY_LOCAL_MACHINE, kPhone, u"Signal Strength Raw", value);
}

int GetActiveCallCount(DWORD* count) {
    return ReadDword(HKEY_LOCAL_MACHINE, kPhone, u"Active Call Count", count);
}

int GetIncomingCallId(DWORD* id) {
    return ReadDword(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Call ID", id);
}

int GetCallerCallId(DWORD* id) {
    return ReadDword(HKEY_LOCAL_MACHINE, kPhone, u"Caller Call ID", id);
}

int GetPhoneStatus(DWORD* status) {
    return ReadDword(HKEY_LOCAL_MACHINE, kPhone, u"Status", status);
}

int IsBusyAppointment() {
    DWORD busy = 0;
    // A value that cannot be read counts as not busy.
    return ReadDword(HKEY_CURRENT_USER, u"System\\State\\Appointments\\Current", u"Busy Status", &busy) &&
           busy != 0;
}
