// The phone's TAPI line, opened only for a moment: to switch the radio off or on, and to read the
// phone's own number.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

class CVekTapi {
  public:
    CVekTapi();
    virtual ~CVekTapi();
    CVekTapi(const CVekTapi&) = delete;
    CVekTapi& operator=(const CVekTapi&) = delete;

    // S_OK when the line "Cellular Line" is open; on any failure the wrapper is shut down again.
    virtual HRESULT Initialize(HINSTANCE instance, DWORD userValue);
    HRESULT Shutdown();
    // 0 without an open line; otherwise switches the radio and returns 1.
    int SetRadio(BOOL off);

  private:
    bool m_open;
};

// The phone number of an address (from 1) of "Cellular Line" into a buffer of chars characters.
HRESULT GetOwnNumber(LPWSTR buffer, int chars, DWORD address);
