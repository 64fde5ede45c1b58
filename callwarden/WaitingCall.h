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

    // Takes the call and its caller from the phone's incoming-caller values.
    void Ring();
    // The phone identified the caller late: its name, contact and number type are taken again while the
    // incoming-caller values are still this call's. True when they were.
    BOOL Identify();
    // The number as the screens show it and its place, as the call server placed them.
    void SetShown(LPCWSTR number, LPCWSTR location);
    // The phone connected it: its duration counts from now.
    void Answer();
    void Clear();

    BOOL IsPresent() const { return m_present; }
    BOOL IsRinging() const { return m_present && !m_answered; }
    BOOL IsAnswered() const { return m_present && m_answered; }
    // Whether the phone's call identifier names this call.
    BOOL IsCall(DWORD callId) const;
    DWORD GetId() const { return m_callId; }

    LPCWSTR GetName() const { return m_name; }
    // As the phone reported it ("Unknown" without one).
    LPCWSTR GetNumber() const { return m_number; }
    LPCWSTR GetShownNumber() const { return m_shownNumber; }
    LPCWSTR GetLocation() const { return m_location; }
    LPCWSTR GetNumberType() const { return m_numberType; }
    INT GetOid() const { return m_oid; }
    const SYSTEMTIME& GetConnectTime() const { return m_connectTime; }
    // The tick count when it connected: a call taken over counts on from there, to the millisecond.
    DWORD GetConnectTick() const { return m_connectTick; }
    // Whole seconds since it connected.
    int GetSeconds() const;

  private:
    void ReadCaller();

    CVekString* m_string;
    BOOL m_present;
    BOOL m_answered;
    DWORD m_callId;
    WCHAR m_name[256];
    WCHAR m_number[64];
    WCHAR m_shownNumber[64];
    WCHAR m_location[256];
    WCHAR m_numberType[8];
    INT m_oid;
    SYSTEMTIME m_connectTime;
    DWORD m_connectTick;
};
