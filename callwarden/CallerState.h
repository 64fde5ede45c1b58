// Readers of the phone's current state values. String readers take a buffer and its size in characters
// and return 1 when the value was read: a name longer than the buffer is read as far as it fits, a number
// or its kind only whole. DWORD readers return 1 and write their out value on success.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

int GetIncomingCallerNumber(LPWSTR buffer, int chars);
int GetIncomingCallerName(LPWSTR buffer, int chars);
int GetIncomingCallerOid(DWORD* oid);
int GetCallerNumber(LPWSTR buffer, int chars);
int GetCallerName(LPWSTR buffer, int chars);
int GetCallerOid(DWORD* oid);
int GetLastIncomingCallerPropName(LPWSTR buffer, int chars);
int GetOperatorName(LPWSTR buffer, int chars);
int GetSignalStrength(DWORD* value);
int GetActiveCallCount(DWORD* count);
// The identifiers of the calls the incoming-caller values and the caller values describe (0 is none).
int GetIncomingCallId(DWORD* id);
int GetCallerCallId(DWORD* id);
// "Status", the phone's call state bits.
int GetPhoneStatus(DWORD* status);
// 1 when "Busy Status" of the current appointment was read and is not 0.
int IsBusyAppointment();
