#include "callwarden/CallerState.h"

namespace {

const WCHAR kPhone[] = u"System\\State\\Vuzez";

int ReadString(LPCWSTR name, LPWSTR buffer, int chars) {
    if (buffer == nullptr || chars < 1) {
        return 0;
    }
    if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, kPhone, name, buffer, static_cast<UINT>(chars)))) {
        return 0;
    }
    buffer[chars - 1] = 0;
    return 1;
}

int ReadDword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD* out) {
    DWORD value = 0;
    if (out == nullptr || FAILED(RegistryGetDWORD(root, key, name, &value))) {
        return 0;
    }
    *out = value;
    return 1;
}

}  // namespace

int GetIncomingCallerNumber(LPWSTR buffer, int chars) {
    return ReadString(u"Incoming Caller Number", buffer, chars);
}

int GetIncomingCallerName(LPWSTR buffer, int chars) {
    return ReadString(u"Incoming Caller Name", buffer, chars);
}

int GetIncomingCallerOid(DWORD* oid) {
    return ReadDword(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", oid);
}

int GetCallerNumber(LPWSTR buffer, int chars) {
    return ReadString(u"Caller Number", buffer, chars);
}

int GetCallerName(LPWSTR buffer, int chars) {
    return ReadString(u"Caller Name", buffer, chars);
}

int GetCallerOid(DWORD* oid) {
    return ReadDword(HKEY_LOCAL_MACHINE, kPhone, u"Caller OID", oid);
}

int GetLastIncomingCallerPropName(LPWSTR buffer, int chars) {
    return ReadString(u"Last Incoming Caller PropName", buffer, chars);
}

int GetOperatorName(LPWSTR buffer, int chars) {
    return ReadString(u"Current Operator Name", buffer, chars);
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
    return ReadDword(HKEY_CURRENT_USER, u"System\\State\\Appointments\\Current", u"Busy Status", &busy) &&
           busy != 0;
}
