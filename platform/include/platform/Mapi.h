// The messaging store: sessions, the table of stores, the "SMS" store with its folders, contents and
// recipient tables, messages and their properties. Messages live in <device>/pim.db.
#pragma once

#include "platform/Com.h"
#include "platform/WinTypes.h"

typedef LONG SCODE;

// Property types (the low word of a property tag) and tags.
#define PT_UNSPECIFIED 0x0000
#define PT_I2 0x0002
#define PT_LONG 0x0003
#define PT_ERROR 0x000A
#define PT_BOOLEAN 0x000B
#define PT_I8 0x0014
#define PT_STRING8 0x001E
#define PT_UNICODE 0x001F
#define PT_SYSTIME 0x0040
#define PT_BINARY 0x0102
#define PROP_TYPE(tag) ((ULONG)(tag)&0xFFFF)
#define PROP_ID(tag) ((ULONG)(tag) >> 16)
#define PROP_TAG(type, id) ((((ULONG)(id)) << 16) | ((ULONG)(type)))

#define PR_DISPLAY_NAME 0x3001001F
#define PR_ENTRYID 0x0FFF0102
#define PR_SENDER_NAME 0x0C1A001F
#define PR_SENDER_EMAIL_ADDRESS 0x0C1F001F  // the address (for SMS the number) a message came from
#define PR_SUBJECT 0x0037001F
#define PR_MESSAGE_DELIVERY_TIME 0x0E060040
#define PR_MESSAGE_FLAGS 0x0E070003
#define PR_CONTENT_COUNT 0x36020003
#define PR_CONTENT_UNREAD 0x36030003
#define PR_EMAIL_ADDRESS 0x3003001F
#define PR_RECIPIENT_TYPE 0x0C150003
#define PR_CE_IPM_INBOX_ENTRYID 0x81060102   // store: the received messages
#define PR_CE_IPM_DRAFTS_ENTRYID 0x81040102  // store: outgoing messages
#define PR_IPM_SENTMAIL_ENTRYID 0x35E40102   // store: the sent-items folder

#define MSGFLAG_READ 0x00000001

// Flags.
#define MAPI_MODIFY 0x00000001
#define MAPI_UNICODE 0x80000000
#define MAPI_BEST_ACCESS 0x00000010
#define TBL_BATCH 0x00000002
#define TABLE_SORT_ASCEND 0x00000000
#define TABLE_SORT_DESCEND 0x00000001

// Where IMAPITable::SeekRow counts from.
typedef ULONG BOOKMARK;
#define BOOKMARK_BEGINNING ((BOOKMARK)0)
#define BOOKMARK_CURRENT ((BOOKMARK)1)
#define BOOKMARK_END ((BOOKMARK)2)

// Object types of OpenEntry.
#define MAPI_STORE 0x00000001
#define MAPI_FOLDER 0x00000003
#define MAPI_MESSAGE 0x00000005

#define MAPI_E_CALL_FAILED E_FAIL
#define MAPI_E_TOO_COMPLEX ((HRESULT)0x80040117)
#define MAPI_E_NOT_FOUND ((HRESULT)0x8004010F)
#define MAPI_E_NO_ACCESS E_ACCESSDENIED
#define MAPI_E_INVALID_PARAMETER E_INVALIDARG
#define MAPI_E_NOT_ENOUGH_MEMORY E_OUTOFMEMORY
// The store's file is there but is no store, or is damaged (MAPILogonEx).
#define MAPI_E_CORRUPT_STORE ((HRESULT)0x80040600)
#define MAPI_W_ERRORS_RETURNED ((HRESULT)0x00040380)

typedef struct _SBinary {
    ULONG cb;
    LPBYTE lpb;
} SBinary, *LPSBinary;

typedef union _PV {
    SHORT i;
    LONG l;
    ULONG ul;
    double dbl;
    USHORT b;
    FILETIME ft;
    LPSTR lpszA;
    LPWSTR lpszW;
    SBinary bin;
    LARGE_INTEGER li;
    SCODE err;
    LONG x;
} PV;

typedef struct _SPropValue {
    ULONG ulPropTag;
    ULONG dwAlignPad;
    PV Value;
} SPropValue, *LPSPropValue;

typedef struct _SPropTagArray {
    ULONG cValues;
    ULONG aulPropTag[1];
} SPropTagArray, *LPSPropTagArray;

// A tag array of n tags, as a literal: SizedSPropTagArray(2, tags) = {2, {PR_ENTRYID, PR_SUBJECT}}.
#define SizedSPropTagArray(n, name) \
    struct _SPropTagArray_##name {  \
        ULONG cValues;              \
        ULONG aulPropTag[n];        \
    } name

typedef struct _SRow {
    ULONG ulAdrEntryPad;
    ULONG cValues;
    LPSPropValue lpProps;  // a MAPIAllocateBuffer block
} SRow, *LPSRow;

typedef struct _SRowSet {
    ULONG cRows;
    SRow aRow[1];
} SRowSet, *LPSRowSet;

typedef struct _SSortOrder {
    ULONG ulPropTag;
    ULONG ulOrder;
} SSortOrder;

typedef struct _SSortOrderSet {
    ULONG cSorts;
    ULONG cCategories;
    ULONG cExpanded;
    SSortOrder aSort[1];
} SSortOrderSet, *LPSSortOrderSet;

#define SizedSSortOrderSet(n, name) \
    struct _SSortOrderSet_##name {  \
        ULONG cSorts;               \
        ULONG cCategories;          \
        ULONG cExpanded;            \
        SSortOrder aSort[n];        \
    } name

// A restriction of a table's rows (IMAPITable::Restrict): a property compared with a value.
#define RES_PROPERTY 0x00000004
#define RELOP_LT 0
#define RELOP_LE 1
#define RELOP_GT 2
#define RELOP_GE 3
#define RELOP_EQ 4
#define RELOP_NE 5

typedef struct _SPropertyRestriction {
    ULONG relop;
    ULONG ulPropTag;
    LPSPropValue lpProp;
} SPropertyRestriction;

typedef struct _SRestriction {
    ULONG rt;
    union {
        SPropertyRestriction resProperty;
    } res;
} SRestriction, *LPSRestriction;

typedef struct _SPropProblemArray SPropProblemArray, *LPSPropProblemArray;
typedef struct _ENTRYID {
    BYTE abFlags[4];
    BYTE ab[1];
} ENTRYID, *LPENTRYID;

// A table: rows of property values, read from the current row on.
struct IMAPITable : public IUnknown {
    // The columns of the rows that QueryRows returns, in this order.
    virtual HRESULT STDMETHODCALLTYPE SetColumns(LPSPropTagArray lpPropTagArray, ULONG ulFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SortTable(LPSSortOrderSet lpSortCriteria, ULONG ulFlags) = 0;
    // Up to lRowCount rows from the current row on (0 rows at the end); free them with FreeProws.
    virtual HRESULT STDMETHODCALLTYPE QueryRows(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRowCount(ULONG ulFlags, ULONG* lpulCount) = 0;
    // Moves the current row by lRowCount (negative: back) from the origin, stopping at either end;
    // *lplRowsSought (when given) says how far it moved.
    virtual HRESULT STDMETHODCALLTYPE SeekRow(BOOKMARK bkOrigin, LONG lRowCount, LONG* lplRowsSought) = 0;
    // Keeps only the rows the restriction lets through (null: every row again) and moves to the first.
    // A restriction the table cannot apply answers MAPI_E_TOO_COMPLEX and changes nothing.
    virtual HRESULT STDMETHODCALLTYPE Restrict(LPSRestriction lpRestriction, ULONG ulFlags) = 0;
};

// What stores, folders and messages share: their properties.
struct IMAPIProp : public IUnknown {
    // Values in the order asked; a property that is missing comes back as PT_ERROR with
    // MAPI_E_NOT_FOUND and the call answers MAPI_W_ERRORS_RETURNED. Free the block with MAPIFreeBuffer.
    virtual HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray lpPropTagArray, ULONG ulFlags,
                                               ULONG* lpcValues, LPSPropValue* lppPropArray) = 0;
    [[nodiscard]] virtual HRESULT STDMETHODCALLTYPE SetProps(ULONG cValues, LPSPropValue lpPropArray,
                                                             LPSPropProblemArray* lppProblems) = 0;
    [[nodiscard]] virtual HRESULT STDMETHODCALLTYPE SaveChanges(ULONG ulFlags) = 0;
};

struct IMAPIContainer : public IMAPIProp {
    // A folder's messages as they were when the table was made. Its default columns are PR_ENTRYID,
    // PR_SENDER_NAME, PR_SUBJECT, PR_MESSAGE_DELIVERY_TIME, PR_MESSAGE_FLAGS and PR_SENDER_EMAIL_ADDRESS;
    // until SortTable the rows stand in the order the store took the messages, the oldest first (sorted
    // by PR_ENTRYID: that order either way). Restrict takes RELOP_GT on PR_ENTRYID: the messages the
    // store took after that one, whether or not it is still there.
    virtual HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG ulFlags, IMAPITable** lppTable) = 0;
};

struct IMAPIFolder : public IMAPIContainer {};

struct IMessage : public IMAPIProp {
    // One row per recipient; its default columns are PR_RECIPIENT_TYPE, PR_DISPLAY_NAME (the number or
    // address as given) and PR_EMAIL_ADDRESS.
    virtual HRESULT STDMETHODCALLTYPE GetRecipientTable(ULONG ulFlags, IMAPITable** lppTable) = 0;
};

struct IMsgStore : public IMAPIProp {
    virtual HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, const IID* lpInterface,
                                                ULONG ulFlags, ULONG* lpulObjType, IUnknown** lppUnk) = 0;
};

struct IMAPISession : public IUnknown {
    // Columns PR_DISPLAY_NAME and PR_ENTRYID; the device has the one store "SMS".
    virtual HRESULT STDMETHODCALLTYPE GetMsgStoresTable(ULONG ulFlags, IMAPITable** lppTable) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenMsgStore(ULONG_PTR ulUIParam, ULONG cbEntryID, LPENTRYID lpEntryID,
                                                   const IID* lpInterface, ULONG ulFlags,
                                                   IMsgStore** lppMDB) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, const IID* lpInterface,
                                                ULONG ulFlags, ULONG* lpulObjType, IUnknown** lppUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR ulUIParam, ULONG ulFlags, ULONG ulReserved) = 0;
};

HRESULT MAPIInitialize(LPVOID lpMapiInit);
void MAPIUninitialize();
HRESULT MAPILogonEx(ULONG_PTR ulUIParam, LPWSTR lpszProfileName, LPWSTR lpszPassword, ULONG ulFlags,
                    IMAPISession** lppSession);
SCODE MAPIAllocateBuffer(ULONG cbSize, LPVOID* lppBuffer);
ULONG MAPIFreeBuffer(LPVOID lpBuffer);
// Frees a row set and the property blocks of its rows.
void FreeProws(LPSRowSet lpRows);
