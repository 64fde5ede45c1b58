// TAPI line functions and the cellular extensions. The device has one line device, "Cellular Line",
// with one address whose number is the phone's own number (device.conf own_number). Nothing is
// signalled back: the line callback is never called.
#pragma once

#include "platform/WinTypes.h"

DECLARE_HANDLE(HLINEAPP);
DECLARE_HANDLE(HLINE);
DECLARE_HANDLE(HCALL);
typedef HLINEAPP* LPHLINEAPP;
typedef HLINE* LPHLINE;
typedef HCALL* LPHCALL;

typedef void(CALLBACK* LINECALLBACK)(DWORD hDevice, DWORD dwMessage, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                     DWORD_PTR dwParam2, DWORD_PTR dwParam3);

// Line messages.
#define LINE_CALLINFO 1
#define LINE_CALLSTATE 2
#define LINE_CLOSE 3
#define LINE_LINEDEVSTATE 8
#define LINE_MONITORDIGITS 9
#define LINE_REPLY 12
#define LINE_APPNEWCALL 23

// Results (negative values are errors).
#define LINEERR_BADDEVICEID ((LONG)0x80000002)
#define LINEERR_INVALAPPHANDLE ((LONG)0x80000015)
#define LINEERR_INVALLINEHANDLE ((LONG)0x8000002B)
#define LINEERR_INVALCALLHANDLE ((LONG)0x80000018)
#define LINEERR_INVALPOINTER ((LONG)0x80000035)
#define LINEERR_INVALPARAM ((LONG)0x80000032)
#define LINEERR_INCOMPATIBLEAPIVERSION ((LONG)0x8000000C)
#define LINEERR_INCOMPATIBLEEXTVERSION ((LONG)0x8000000D)
#define LINEERR_STRUCTURETOOSMALL ((LONG)0x8000004D)
#define LINEERR_OPERATIONFAILED ((LONG)0x80000048)
#define LINEERR_INVALADDRESSID ((LONG)0x80000012)
#define LINEERR_NODEVICE ((LONG)0x80000042)

// lineInitializeEx options.
#define LINEINITIALIZEEXOPTION_USEHIDDENWINDOW 0x00000001
#define LINEINITIALIZEEXOPTION_USEEVENT 0x00000002

#define LINECALLPRIVILEGE_NONE 0x00000001
#define LINECALLPRIVILEGE_MONITOR 0x00000002
#define LINECALLPRIVILEGE_OWNER 0x00000004

#define LINEMEDIAMODE_INTERACTIVEVOICE 0x00000004
#define LINEMEDIAMODE_AUTOMATEDVOICE 0x00000008
#define LINEMEDIAMODE_DATAMODEM 0x00000010

// Equipment states (lineSetEquipmentState) and registration modes (lineRegister).
#define LINEEQUIPSTATE_MINIMUM 0x00000001
#define LINEEQUIPSTATE_RXONLY 0x00000002
#define LINEEQUIPSTATE_TXONLY 0x00000003
#define LINEEQUIPSTATE_NOTXRX 0x00000004
#define LINEEQUIPSTATE_FULL 0x00000005
#define LINEREGMODE_AUTOMATIC 0x00000001
#define LINEREGMODE_MANUAL 0x00000002

#define LINEDEVSTATE_RINGING 0x00000004
#define LINEDEVSTATE_CONNECTED 0x00000008
#define LINEDEVSTATE_DISCONNECTED 0x00000010
#define LINEDEVSTATE_INSERVICE 0x00000040
#define LINEDEVSTATE_OUTOFSERVICE 0x00000080
#define LINEDEVSTATE_DEVSPECIFIC 0x00000800

#define STRINGFORMAT_UNICODE 0x00000003

typedef struct {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwOptions;
    union {
        HANDLE hEvent;
        HANDLE hCompletionPort;
    } Handles;
    DWORD dwCompletionKey;
} LINEINITIALIZEEXPARAMS, *LPLINEINITIALIZEEXPARAMS;

typedef struct {
    DWORD dwVersion;
} LINEEXTENSIONID, *LPLINEEXTENSIONID;

// The capabilities of a line device. Texts lie behind the fixed part, named by size (bytes, with the
// terminator) and offset (from the start of the structure). When dwTotalSize is smaller than needed,
// the fixed part is filled, dwNeededSize tells the whole size, and the texts are left out.
typedef struct {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwProviderInfoSize;
    DWORD dwProviderInfoOffset;
    DWORD dwSwitchInfoSize;
    DWORD dwSwitchInfoOffset;
    DWORD dwPermanentLineID;
    DWORD dwLineNameSize;
    DWORD dwLineNameOffset;
    DWORD dwStringFormat;
    DWORD dwAddressModes;
    DWORD dwNumAddresses;
    DWORD dwBearerModes;
    DWORD dwMaxRate;
    DWORD dwMediaModes;
    DWORD dwDevCapFlags;
    DWORD dwMaxNumActiveCalls;
    DWORD dwRingModes;
    DWORD dwLineStates;
    DWORD dwLineFeatures;
} LINEDEVCAPS, *LPLINEDEVCAPS;

// The capabilities of an address; dwAddressSize / dwAddressOffset name its number.
typedef struct {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwLineDeviceID;
    DWORD dwAddressSize;
    DWORD dwAddressOffset;
    DWORD dwDevSpecificSize;
    DWORD dwDevSpecificOffset;
    DWORD dwAddressSharing;
    DWORD dwAddressStates;
    DWORD dwCallInfoStates;
    DWORD dwMaxNumActiveCalls;
    DWORD dwAddrCapFlags;
    DWORD dwCallFeatures;
} LINEADDRESSCAPS, *LPLINEADDRESSCAPS;

LONG lineInitializeEx(LPHLINEAPP lphLineApp, HINSTANCE hInstance, LINECALLBACK lpfnCallback,
                      LPCWSTR lpszFriendlyAppName, LPDWORD lpdwNumDevs, LPDWORD lpdwAPIVersion,
                      LPLINEINITIALIZEEXPARAMS lpLineInitializeExParams);
LONG lineShutdown(HLINEAPP hLineApp);
// The device speaks versions 0x10000-0x20000; extension version 0x10000.
LONG lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPILowVersion,
                             DWORD dwAPIHighVersion, LPDWORD lpdwAPIVersion, LPLINEEXTENSIONID lpExtensionID);
LONG lineNegotiateExtVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion, DWORD dwExtLowVersion,
                             DWORD dwExtHighVersion, LPDWORD lpdwExtVersion);
LONG lineGetDevCaps(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion, DWORD dwExtVersion,
                    LPLINEDEVCAPS lpLineDevCaps);
LONG lineGetAddressCaps(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAddressID, DWORD dwAPIVersion,
                        DWORD dwExtVersion, LPLINEADDRESSCAPS lpAddressCaps);
LONG lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, LPHLINE lphLine, DWORD dwAPIVersion, DWORD dwExtVersion,
              DWORD_PTR dwCallbackInstance, DWORD dwPrivileges, DWORD dwMediaModes, LPVOID lpCallParams);
LONG lineClose(HLINE hLine);
LONG lineSetStatusMessages(HLINE hLine, DWORD dwLineStates, DWORD dwAddressStates);
LONG lineSetAppPriority(LPCWSTR lpszAppFilename, DWORD dwMediaMode, LPVOID lpExtensionID, DWORD dwRequestMode,
                        LPCWSTR lpszExtensionName, DWORD dwPriority);
// Cellular extensions: LINEEQUIPSTATE_MINIMUM switches the radio off, LINEEQUIPSTATE_FULL on (the
// "Status" radio bit and the journal follow); lineRegister registers with the network.
LONG lineSetEquipmentState(HLINE hLine, DWORD dwState);
LONG lineRegister(HLINE hLine, DWORD dwRegisterMode, LPCWSTR lpszOperator, DWORD dwOperatorFormat);
// Drops the call that the phone has up (the far end is hung up on); no call: LINEERR_INVALCALLHANDLE.
LONG lineDrop(HCALL hCall, LPCSTR lpsUserUserInfo, DWORD dwSize);
LONG lineDeallocateCall(HCALL hCall);
