/*
 * Follows one waiting call through its life. Ring resets every field, then reads the call's
 * identifier and number from the phone's incoming-caller values, and ReadCaller fills in the name,
 * number type and contact id. Identify runs ReadCaller again only while those values still carry
 * this call's identifier. Answer stamps the wall-clock time and the tick count that GetSeconds
 * measures from, and Clear returns every field to the constructor's empty state.
 */
#include "callwarden/WaitingCall.h"

#include "callwarden/CallerState.h"

CWaitingCall::CWaitingCall()
    : m_string(CVekString::Instance()),
      m_present(FALSE),
      m_answered(FALSE),
      m_callId(0),
      m_name(),
      m_number(),
      m_shownNumber(),
      m_location(),
      m_numberType(),
      m_oid(-1),
      m_connectTime(),
      m_connectTick(0) {}

void CWaitingCall::Ring() {
    // Clearing first means nothing from a previous call survives in a reused object.
    Clear();
    m_present = TRUE;
    if (!GetIncomingCallId(&m_callId)) {
        // An id of 0 is never matched by IsCall, so a call whose identifier could not be read is
        // never found by Find or Identify.
        m_callId = 0;
    }
    WCHAR number[256] = {};
    // The number is trimmed and then copied at most 64 characters long, the size of m_number.
    if (GetIncomingCallerNumber(number, 256)) {
        m_string->Trim(number);
        m_string->Copy(m_number, 64, number);
    } else {
        m_string->Copy(m_number, u"Unknown");
    }
    // Until SetShown is called again, the shown number is the raw one and the location reads
    // "Unknown".
    SetShown(m_number, u"Unknown");
    ReadCaller();
}

BOOL CWaitingCall::Identify() {
    DWORD callId = 0;
    if (!m_present || !GetIncomingCallId(&callId) || !IsCall(callId)) {
        return FALSE;
    }
    ReadCaller();
    return TRUE;
}

void CWaitingCall::ReadCaller() {
    if (!GetIncomingCallerName(m_name, 256)) {
        m_string->Copy(m_name, u"Unknown");
    }
    if (!GetLastIncomingCallerPropName(m_numberType, 8)) {
        m_numberType[0] = 0;
    }
    DWORD oid = 0;
    // When the contact id can't be read, m_oid keeps its value, which is -1 after Clear.
    if (GetIncomingCallerOid(&oid)) {
        m_oid = static_cast<INT>(oid);
    }
}

void CWaitingCall::SetShown(LPCWSTR number, LPCWSTR location) {
    m_string->Copy(m_shownNumber, 64, number);
    m_string->Copy(m_location, 256, location);
}

void CWaitingCall::Answer() {
    m_answered = TRUE;
    GetLocalTime(&m_connectTime);
    m_connectTick = GetTickCount();
}

void CWaitingCall::Clear() {
    m_present = FALSE;
    m_answered = FALSE;
    m_callId = 0;
    m_name[0] = 0;
    m_number[0] = 0;
    m_shownNumber[0] = 0;
    m_location[0] = 0;
    m_numberType[0] = 0;
    m_oid = -1;
    m_connectTime = SYSTEMTIME();
    m_connectTick = 0;
}

BOOL CWaitingCall::IsCall(DWORD callId) const {
    return m_present && m_callId != 0 && callId == m_callId;
}

int CWaitingCall::GetSeconds() const {
    // The unsigned DWORD subtraction survives the tick counter wrapping. For example, a connect
    // tick of 0xFFFFFF00 and a current tick of 0x00000100 give 0x200, which is 512 ms, or 0 whole
    // seconds.
    return m_answered ? static_cast<int>((GetTickCount() - m_connectTick) / 1000) : 0;
}
