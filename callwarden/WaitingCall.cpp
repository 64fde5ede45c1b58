#include "callwarden/WaitingCall.h"

#include "callwarden/CallerState.h"

namespace {

// The digits of a number, to tell two numbers apart whatever their punctuation.
void Digits(LPCWSTR text, LPWSTR digits, int chars) {
    int at = 0;
    for (; text != nullptr && *text != 0 && at < chars - 1; ++text) {
        if (*text >= u'0' && *text <= u'9') {
            digits[at++] = *text;
        }
    }
    digits[at] = 0;
}

}  // namespace

CWaitingCall::CWaitingCall()
    : m_string(CVekString::Instance()),
      m_present(FALSE),
      m_answered(FALSE),
      m_name(),
      m_number(),
      m_numberType(),
      m_oid(-1),
      m_connectTime(),
      m_connectTick(0) {}

void CWaitingCall::Ring() {
    Clear();
    m_present = TRUE;
    if (!GetIncomingCallerName(m_name, 256)) {
        m_string->Copy(m_name, u"Unknown");
    }
    WCHAR number[256] = {};
    if (GetIncomingCallerNumber(number, 256)) {
        m_string->Trim(number);
        m_string->Copy(m_number, number);
    } else {
        m_string->Copy(m_number, u"Unknown");
    }
    if (!GetLastIncomingCallerPropName(m_numberType, 8)) {
        m_numberType[0] = 0;
    }
    DWORD oid = 0;
    if (GetIncomingCallerOid(&oid)) {
        m_oid = static_cast<INT>(oid);
    }
}

void CWaitingCall::Answer() {
    m_answered = TRUE;
    GetLocalTime(&m_connectTime);
    m_connectTick = GetTickCount();
}

void CWaitingCall::Clear() {
    m_present = FALSE;
    m_answered = FALSE;
    m_name[0] = 0;
    m_number[0] = 0;
    m_numberType[0] = 0;
    m_oid = -1;
    m_connectTime = SYSTEMTIME();
    m_connectTick = 0;
}

BOOL CWaitingCall::IsCaller(LPCWSTR number) const {
    if (!m_present || number == nullptr) {
        return FALSE;
    }
    WCHAR mine[64] = {};
    WCHAR theirs[64] = {};
    Digits(m_number, mine, 64);
    Digits(number, theirs, 64);
    return mine[0] != 0 && m_string->Compare(mine, theirs) == 0;
}

int CWaitingCall::GetSeconds() const {
    return m_answered ? static_cast<int>((GetTickCount() - m_connectTick) / 1000) : 0;
}
