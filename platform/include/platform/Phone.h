// The phone library: the call log (newest entry first) and placing calls.
#pragma once

#include "platform/WinTypes.h"

typedef enum { IOM_MISSED = 0, IOM_INCOMING = 1, IOM_OUTGOING = 2 } IOM;

typedef enum {
    CALLERIDTYPE_UNAVAILABLE = 0,
    CALLERIDTYPE_BLOCKED = 1,
    CALLERIDTYPE_AVAILABLE = 2
} CALLERIDTYPE;

// One call of the call log. cbSize must be sizeof(CALLLOGENTRY). The strings that
// VuzezGetCallLogEntry fills are allocated with LocalAlloc and freed by the caller with LocalFree;
// each is null when the call has no such text.
typedef struct {
    DWORD cbSize;
    FILETIME ftStartTime;  // UTC
    FILETIME ftEndTime;    // UTC
    IOM iom;
    BOOL fOutgoing : 1;
    BOOL fConnected : 1;
    BOOL fEnded : 1;  // ended normally (not dropped)
    BOOL fRoam : 1;
    CALLERIDTYPE cidt;
    LPWSTR pszNumber;
    LPWSTR pszName;
    LPWSTR pszNameType;  // which of the contact's numbers matched: "m", "w", "h" ...
    LPWSTR pszNote;
} CALLLOGENTRY, *PCALLLOGENTRY;

#define CALLLOGSEEK_BEGINNING 2
#define CALLLOGSEEK_END 4

// Opens the call log at its newest entry.
HRESULT VuzezOpenCallLog(HANDLE* ph);
HRESULT VuzezCloseCallLog(HANDLE h);
// Reads the entry at the position and moves on to the next older one. Past the oldest entry it fails
// with HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS), so loops that read until a failure end there.
HRESULT VuzezGetCallLogEntry(HANDLE h, PCALLLOGENTRY pentry);
// Moves to record iRecord counted from the newest (CALLLOGSEEK_BEGINNING) or from the oldest
// (CALLLOGSEEK_END); *piRecord gets the new position counted from the newest.
HRESULT VuzezSeekCallLog(HANDLE h, DWORD dwSeek, DWORD iRecord, LPDWORD piRecord);

#define PMCF_DEFAULT 0x00000000
#define PMCF_PROMPTBEFORECALLING 0x00000002

typedef struct {
    DWORD cbSize;  // sizeof(PHONEMAKECALLINFO)
    DWORD dwFlags;
    LPCWSTR pszDestAddress;
    LPCWSTR pszAppName;
    LPCWSTR pszCalledParty;
    LPCWSTR pszComment;
} PHONEMAKECALLINFO, *PPHONEMAKECALLINFO;

// The phone dials the number (journaled as a "call"); 0 when the phone took the call.
LONG VuzezMakeCall(PHONEMAKECALLINFO* ppmci);
