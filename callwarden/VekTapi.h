// The phone's TAPI line, opened only for a moment: to switch the radio off or on, and to read the
// phone's own number. No line message is waited for; the handlers do nothing.
#pragma once

#include <platform/Tapi.h>
#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "common/data/VekString.h"

inline constexpr int kCallerIdChars = 256;

struct VekTapiLine {
    HLINEAPP app;
    DWORD apiVersion;
    DWORD deviceCount;
    DWORD deviceId;
    HLINE line;
    HCALL call;
};

class CVekTapi {
  public:
    CVekTapi();
    virtual ~CVekTapi();
    CVekTapi(const CVekTapi&) = delete;
    CVekTapi& operator=(const CVekTapi&) = delete;

    // S_OK when the line "Cellular Line" is open; on any failure the wrapper is shut down again.
    virtual HRESULT Initialize(HINSTANCE instance, DWORD userValue);
    virtual void OnCallState(DWORD device, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);
    virtual void OnLineDevState(DWORD device, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);
    virtual void OnReply(DWORD device, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);
    virtual void OnClose(DWORD device, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);
    virtual void OnCallInfo(DWORD device, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);
    virtual void OnMonitorDigits(DWORD device, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);
    virtual void OnAppNewCall(DWORD device, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);

    HRESULT Shutdown();
    // 0 without an open line; otherwise switches the radio and returns 1.
    int SetRadio(BOOL off);
    // The id of the last line device with that name (the first with firstOnly), -1 when none.
    static int FindLineDevice(HLINEAPP app, DWORD deviceCount, DWORD lowVersion, DWORD highVersion,
                              LPCWSTR lineName, BOOL firstOnly = FALSE);
    // The open device's capabilities grown to their needed size (free with LocalFree); null on error.
    LINEDEVCAPS* GetDevCaps();
    HRESULT SetAppPriority();
    static void CALLBACK TAPIProc(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                                  DWORD_PTR param2, DWORD_PTR param3);

    bool IsOpen() const { return m_state != nullptr && !m_lineClosed; }

  private:
    VekTapiLine* m_state;
    HINSTANCE m_instance;
    DWORD m_userValue;
    LONG m_lastDrop;
    BOOL m_lineClosed;
    CVekString* m_string;
    WCHAR m_callerNumber[kCallerIdChars];
    WCHAR m_callerName[kCallerIdChars];
};

// The phone number of an address (from 1) of "Cellular Line" into a buffer of chars characters.
HRESULT GetOwnNumber(LPWSTR buffer, int chars, DWORD address);
