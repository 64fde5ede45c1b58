// The post-call window: what the incoming-call window hands a finished call to.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

class CBlockList;
class CVekChrome;
class CVekSurface;

// How a call went, as the post-call window shows it.
enum CallKind {
    CALL_KIND_ANSWERED = 0,
    CALL_KIND_MISSED = 1,
    CALL_KIND_OUTGOING_CONNECTED = 3,
    CALL_KIND_DIALLING = 4,
    CALL_KIND_ENDED = 5
};

// One finished call; the window copies what it keeps and frees nothing of it.
struct CallRecord {
    LPCWSTR name;
    LPCWSTR number;
    LPCWSTR numberType;
    LPCWSTR location;
    INT oid;
    SYSTEMTIME startTime;
    INT seconds;
    CBlockList* blockList;
    INT kind;
};

// FIXME: a stand-in of the post-call window (PostCallStub.cpp): it keeps the last call it was handed and
// shows nothing, so that the call flow ends with the incoming-call window hidden.
class CPostCall {
  public:
    CPostCall();
    ~CPostCall();
    CPostCall(const CPostCall&) = delete;
    CPostCall& operator=(const CPostCall&) = delete;

    int Init(CVekSurface* backBuffer, CVekChrome* chrome, BOOL hasTitle, BOOL hasSoftKeyBar);
    HRESULT LoadImages(HWND window, HINSTANCE instance);
    int Create(HWND parent);
    void SetCall(const CallRecord* record);
    int Show(BOOL reassert);
    void Hide();

    // What the stand-in was last handed, for the tests.
    int GetCallsShown() const { return m_callsShown; }
    int GetLastKind() const { return m_lastKind; }
    int GetLastSeconds() const { return m_lastSeconds; }
    LPCWSTR GetLastName() const { return m_lastName; }

  private:
    int m_callsShown;
    int m_lastKind;
    int m_lastSeconds;
    WCHAR m_lastName[256];
};
