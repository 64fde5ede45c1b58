// The registry places where the phone shows its state.
#pragma once

#include <cstdint>

namespace hs::server::phone {

constexpr uint32_t kHkcu = 0x80000001;
constexpr uint32_t kHklm = 0x80000002;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

constexpr char16_t kPhoneKey[] = u"System\\State\\Vuzez";  // HKLM, and HKCU for the missed calls
constexpr char16_t kStatus[] = u"Status";
// Each call's identifier (from 1, never 0, not reused while the server runs), beside the caller values
// that describe it: which call they are, also for two callers without a number.
constexpr char16_t kIncomingCallId[] = u"Incoming Call ID";
constexpr char16_t kCallerCallId[] = u"Caller Call ID";
constexpr char16_t kIncomingNumber[] = u"Incoming Caller Number";
constexpr char16_t kIncomingName[] = u"Incoming Caller Name";
constexpr char16_t kIncomingOid[] = u"Incoming Caller OID";
constexpr char16_t kLastPropName[] = u"Last Incoming Caller PropName";
constexpr char16_t kCallerNumber[] = u"Caller Number";
constexpr char16_t kCallerName[] = u"Caller Name";
constexpr char16_t kCallerOid[] = u"Caller OID";
constexpr char16_t kActiveCalls[] = u"Active Call Count";
constexpr char16_t kSignal[] = u"Signal Strength Raw";
constexpr char16_t kOperator[] = u"Current Operator Name";
constexpr char16_t kMissedCalls[] = u"Missed Call Count";
constexpr char16_t kUnreadSmsKey[] = u"System\\State\\Messages\\SMS\\Unread";  // HKCU
constexpr char16_t kCount[] = u"Count";
constexpr char16_t kBatteryKey[] = u"System\\State\\Battery";  // HKLM
constexpr char16_t kBatteryMain[] = u"Main";
constexpr char16_t kDateTimeKey[] = u"System\\State\\DateTime";  // HKLM
constexpr char16_t kTime[] = u"Time";
constexpr char16_t kDate[] = u"Date";
constexpr char16_t kAppointmentKey[] = u"System\\State\\Appointments\\Current";  // HKCU
constexpr char16_t kBusyStatus[] = u"Busy Status";
constexpr char16_t kSoundsKey[] = u"ControlPanel\\Sounds\\";  // HKCU, + category

constexpr uint32_t kStatusRadioOff = 0x10;
constexpr uint32_t kStatusIncoming = 0x10000;
constexpr uint32_t kStatusDialling = 0x20000;
constexpr uint32_t kStatusConnected = 0x20000000;

constexpr uint32_t kVkTalk = 0x72;
constexpr uint32_t kVkEnd = 0x73;

}  // namespace hs::server::phone
