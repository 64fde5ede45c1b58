// A call that rang while another was up: the phone's to ring, decide and answer, but the call server
// follows it so that it knows which of the two remains when one ends, and what to tell of the one that
// ended.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>

#include "common/data/VekString.h"

class CWaitingCall {
  public:
    CWaitingCall();

    // Takes the caller from the phone's incoming-caller values.
    void Ring();
    // The phone connected it: its duration counts from now.
    void Answer();
    void Clear();

    BOOL IsPresent() const { return m_present; }
    BOOL IsRinging() const { return m_present && !m_answered; }
    BOOL IsAnswered() const { return m_present && m_answered; }
    // Whether a number the phone reports is this call's (the same digits).
    BOOL IsCaller(LPCWSTR number) const;

    LPCWSTR GetName() const { return m_name; }
    LPCWSTR GetNumber() const { return m_number; }
    LPCWSTR GetNumberType() const { return m_numberType; }
    INT GetOid() const { return m_oid; }
    const SYSTEMTIME& GetConnectTime() const { return m_connectTime; }
    // Whole seconds since it connected.
    int GetSeconds() const;

  private:
    CVekString* m_string;
    BOOL m_present;
    BOOL m_answered;
    WCHAR m_name[256];
    WCHAR m_number[64];
    WCHAR m_numberType[8];
    INT m_oid;
    SYSTEMTIME m_connectTime;
    DWORD m_connectTick;
};
