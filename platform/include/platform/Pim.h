// The contacts database: the object model's application, folder, item collection and contact
// interfaces, property identifiers and values, and the item notifications.
//
// The database is <device>/pim.db: a missing one is created at log-on; one that cannot be read as a
// database makes Logon fail and is left as it is. Item collections hold the contacts in file-as order
// (without regard to case), so indices are stable between changes. Object identifiers are stable and never 0,
// 1 or -1.
#pragma once

#include "platform/Com.h"
#include "platform/WinTypes.h"

typedef DWORD CEOID;
typedef DWORD CEPROPID;

// Folder numbers of GetDefaultFolder.
#define olFolderContacts 10

// Item notifications posted to the windows that logged on (wParam = the item's oid, lParam = 0):
// changes made by the program itself, and changes made by any other program or by the device.
#define PIM_ITEM_CREATED_LOCAL 0x8100
#define PIM_ITEM_DELETED_LOCAL 0x8101
#define PIM_ITEM_CHANGED_LOCAL 0x8102
#define PIM_ITEM_CREATED_REMOTE 0x8105
#define PIM_ITEM_DELETED_REMOTE 0x8106
#define PIM_ITEM_CHANGED_REMOTE 0x8107

// Value of the folder notification property: which notifications the logged-on window gets.
#define PIMFOLDERNOTIFICATION_LOCAL 0x01
#define PIMFOLDERNOTIFICATION_REMOTE 0x02
#define PIMFOLDERNOTIFICATION_ALL 0x03

// Property value types: the low word of a property identifier.
#define CEVT_I2 2
#define CEVT_I4 3
#define CEVT_R8 5
#define CEVT_BOOL 11
#define CEVT_UI2 18
#define CEVT_UI4 19
#define CEVT_LPWSTR 31
#define CEVT_FILETIME 64
#define CEVT_BLOB 65
#define CEVT_PIM_STREAM 100
#define TypeFromPropID(propid) LOWORD(propid)

// Property identifiers.
#define PIMPR_FOLDERNOTIFICATIONS 0x10010013  // folder: notifications wanted (PIMFOLDERNOTIFICATION_*)
#define PIMPR_FOLDER_CATEGORIES 0x101A001F    // folder: all categories, comma-separated
#define PIMPR_CATEGORIES 0x101D001F           // contact: its categories, comma-separated
#define PIMPR_RINGTONE 0x00A8001F             // contact: ring tone (a sound file path)
#define PIMPR_PICTURE 0x00FF0064              // contact: picture (the bytes of an image file)
// Contact fields, also reachable through IItem::GetProps / SetProps.
#define PIMPR_FIRST_NAME 0x3A06001F
#define PIMPR_MIDDLE_NAME 0x3A44001F
#define PIMPR_LAST_NAME 0x3A11001F
#define PIMPR_FILEAS 0x3A37001F
#define PIMPR_COMPANY_NAME 0x3A16001F
#define PIMPR_DEPARTMENT 0x3A18001F
#define PIMPR_JOB_TITLE 0x3A17001F
#define PIMPR_WEB_PAGE 0x3A51001F
#define PIMPR_MOBILE_TELEPHONE_NUMBER 0x3A1C001F
#define PIMPR_HOME_TELEPHONE_NUMBER 0x3A09001F
#define PIMPR_HOME2_TELEPHONE_NUMBER 0x3A2F001F
#define PIMPR_HOME_FAX_NUMBER 0x3A25001F
#define PIMPR_BUSINESS_TELEPHONE_NUMBER 0x3A08001F
#define PIMPR_BUSINESS2_TELEPHONE_NUMBER 0x3A1B001F
#define PIMPR_BUSINESS_FAX_NUMBER 0x3A24001F
#define PIMPR_PAGER_NUMBER 0x3A21001F
#define PIMPR_CAR_TELEPHONE_NUMBER 0x3A1E001F
#define PIMPR_EMAIL1_ADDRESS 0x3A56001F
#define PIMPR_EMAIL2_ADDRESS 0x3A57001F
#define PIMPR_EMAIL3_ADDRESS 0x3A58001F
#define PIMPR_HOME_ADDRESS_STREET 0x3A5D001F
#define PIMPR_HOME_ADDRESS_CITY 0x3A59001F
#define PIMPR_HOME_ADDRESS_STATE 0x3A5C001F
#define PIMPR_HOME_ADDRESS_POSTAL_CODE 0x3A5B001F
#define PIMPR_HOME_ADDRESS_COUNTRY 0x3A5A001F
#define PIMPR_BUSINESS_ADDRESS_STREET 0x3A29001F
#define PIMPR_BUSINESS_ADDRESS_CITY 0x3A27001F
#define PIMPR_BUSINESS_ADDRESS_STATE 0x3A28001F
#define PIMPR_BUSINESS_ADDRESS_POSTAL_CODE 0x3A2A001F
#define PIMPR_BUSINESS_ADDRESS_COUNTRY 0x3A26001F
#define PIMPR_BIRTHDAY 0x3A420005     // DATE (days since 30 December 1899)
#define PIMPR_ANNIVERSARY 0x3A410005  // DATE

// The date by which the database marks a date that is not set (1 January 4501).
#define PIM_DATE_NONE 949998.0

// Flags of GetProps / SetProps and of a property value.
#define CEDB_ALLOWREALLOC 0x00000001  // GetProps: allocate the block from the given heap
#define CEDB_PROPNOTFOUND 0x0100      // value flag: the item has no such property
#define CEDB_PROPDELETE 0x0200        // SetProps value flag: remove the property

// Flags of FindMatchingContact: which names to search.
#define FMCF_FINDFILEAS 0x00000004

// Modes of IItem::OpenProperty (the file access values).
#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000
#endif
#ifndef GENERIC_WRITE
#define GENERIC_WRITE 0x40000000
#endif

typedef struct _CEBLOB {
    DWORD dwCount;
    LPBYTE lpb;
} CEBLOB;

typedef union _CEVALUNION {
    SHORT iVal;
    USHORT uiVal;
    LONG lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
} CEVALUNION;

typedef struct _CEPROPVAL {
    CEPROPID propid;
    WORD wLenData;
    WORD wFlags;
    CEVALUNION val;
} CEPROPVAL;

struct IFolder;
struct IItem;
struct IContact;
struct IPOutlookItemCollection;

// {05058F23-20BE-11D2-8F18-0000F87A4335}
inline constexpr CLSID CLSID_Application = {
    0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
// {AF7D0DC7-3D35-424B-AA60-27A38B8B629E}
inline constexpr IID IID_IPOutlookApp2 = {
    0xAF7D0DC7, 0x3D35, 0x424B, {0xAA, 0x60, 0x27, 0xA3, 0x8B, 0x8B, 0x62, 0x9E}};
// {6E3DBE90-5411-11D3-8F39-0000F87A4335}
inline constexpr IID IID_IPOlItems2 = {
    0x6E3DBE90, 0x5411, 0x11D3, {0x8F, 0x39, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
// {FB8998D0-38F0-4D12-AC56-4EC8FCE9F3D5}
inline constexpr IID IID_IItem = {
    0xFB8998D0, 0x38F0, 0x4D12, {0xAC, 0x56, 0x4E, 0xC8, 0xFC, 0xE9, 0xF3, 0xD5}};
// Our own identifiers of the remaining interfaces.
inline constexpr IID IID_IContact = {
    0x7E9F2C01, 0x5A3B, 0x4C11, {0x9D, 0x20, 0x6B, 0x11, 0x70, 0x00, 0x00, 0x01}};
inline constexpr IID IID_IFolder = {
    0x7E9F2C01, 0x5A3B, 0x4C11, {0x9D, 0x20, 0x6B, 0x11, 0x70, 0x00, 0x00, 0x02}};
inline constexpr IID IID_IPOutlookItemCollection = {
    0x7E9F2C01, 0x5A3B, 0x4C11, {0x9D, 0x20, 0x6B, 0x11, 0x70, 0x00, 0x00, 0x03}};
inline constexpr IID IID_IPOutlookApp = {
    0x7E9F2C01, 0x5A3B, 0x4C11, {0x9D, 0x20, 0x6B, 0x11, 0x70, 0x00, 0x00, 0x04}};

// The application object: log-on, folders, items by identifier, date conversion.
struct IPOutlookApp : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Logon(LONG_PTR hwnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE Logoff() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDefaultFolder(int olFolder, IFolder** folder) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemFromOid(CEOID oid, IContact** contact) = 0;
    // Fails for a date outside 1 January 100 - 31 December 9999.
    virtual HRESULT STDMETHODCALLTYPE VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) = 0;
    virtual HRESULT STDMETHODCALLTYPE SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date) = 0;
};

struct IPOutlookApp2 : public IPOutlookApp {
    // flags 0; the item of the oid, which the caller releases.
    virtual HRESULT STDMETHODCALLTYPE GetItemFromOidEx(CEOID oid, DWORD flags, IItem** item) = 0;
};

// A folder; QueryInterface(IID_IItem) gives its properties (notifications, categories).
struct IFolder : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Items(IPOutlookItemCollection** items) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultItemType(int* type) = 0;
};

// The contacts of a folder in file-as order. Indices are 1-based.
struct IPOutlookItemCollection : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Count(int* count) = 0;
    // S_OK and the contact, or E_INVALIDARG for an index outside 1..count.
    virtual HRESULT STDMETHODCALLTYPE Item(int index, IContact** contact) = 0;
    // A new, unsaved contact; it exists from its first Save on.
    virtual HRESULT STDMETHODCALLTYPE Add(IContact** contact) = 0;
};

struct IPOlItems2 : public IPOutlookItemCollection {
    // The 0-based index of the item, or E_INVALIDARG when the collection has no such item.
    virtual HRESULT STDMETHODCALLTYPE GetItemIndexFromOid(CEOID oid, int* index) = 0;
    // The first contact (in file-as order) whose names match the text exactly, without regard to case,
    // among the names the flags select (FMCF_FINDFILEAS: the file-as name); S_FALSE and null when none.
    virtual HRESULT STDMETHODCALLTYPE FindMatchingContact(LPCWSTR name, ULONG flags, IItem** item,
                                                          CEPROPID* propFound) = 0;
};

// The properties of an item (a contact or a folder).
struct IItem : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) = 0;
    // Reads cProps properties into one block. With CEDB_ALLOWREALLOC the block is allocated from heap
    // (HeapAlloc; the caller frees it with HeapFree), *pcbBuffer its size; otherwise the caller's block
    // of *pcbBuffer bytes is used, and a block that is too small gives ERROR_INSUFFICIENT_BUFFER with the
    // needed size. A property the item lacks comes back with wFlags CEDB_PROPNOTFOUND.
    virtual HRESULT STDMETHODCALLTYPE GetProps(const CEPROPID* rgPropID, ULONG ulFlags, WORD cProps,
                                               CEPROPVAL** prgVals, ULONG* pcbBuffer, HANDLE hHeap) = 0;
    // A null string stores an empty value (the property is then present); CEDB_PROPDELETE removes it.
    // A contact's values take effect in the database at Save; a folder's at once.
    [[nodiscard]] virtual HRESULT STDMETHODCALLTYPE SetProps(ULONG ulFlags, WORD cProps,
                                                             CEPROPVAL* rgVals) = 0;
    // A stream over a stream property; GENERIC_READ alone, or GENERIC_READ | GENERIC_WRITE. What is
    // written reaches the item at Commit (and the database at Save).
    virtual HRESULT STDMETHODCALLTYPE OpenProperty(CEPROPID propId, DWORD dwMode, IStream** stream) = 0;
    [[nodiscard]] virtual HRESULT STDMETHODCALLTYPE Save() = 0;
    [[nodiscard]] virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
    // The platform's contact card and contact editor, modal over the window.
    virtual HRESULT STDMETHODCALLTYPE Display(HWND hwnd) = 0;
    [[nodiscard]] virtual HRESULT STDMETHODCALLTYPE Edit(HWND hwnd) = 0;
};

// A contact. Strings come back as BSTRs that the caller frees with SysFreeString (null when the
// property is empty); dates as DATE, PIM_DATE_NONE when not set.
struct IContact : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetText(CEPROPID propId, BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE PutText(CEPROPID propId, LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDate(CEPROPID propId, DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE PutDate(CEPROPID propId, DATE value) = 0;
    [[nodiscard]] virtual HRESULT STDMETHODCALLTYPE Save() = 0;
    [[nodiscard]] virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
    virtual HRESULT STDMETHODCALLTYPE Display() = 0;

#define PIM_TEXT_PROPERTY(Name, id)     \
    HRESULT get_##Name(BSTR* value) {   \
        return GetText(id, value);      \
    }                                   \
    HRESULT put_##Name(LPCWSTR value) { \
        return PutText(id, value);      \
    }
    PIM_TEXT_PROPERTY(FirstName, PIMPR_FIRST_NAME)
    PIM_TEXT_PROPERTY(MiddleName, PIMPR_MIDDLE_NAME)
    PIM_TEXT_PROPERTY(LastName, PIMPR_LAST_NAME)
    PIM_TEXT_PROPERTY(FileAs, PIMPR_FILEAS)
    PIM_TEXT_PROPERTY(CompanyName, PIMPR_COMPANY_NAME)
    PIM_TEXT_PROPERTY(Department, PIMPR_DEPARTMENT)
    PIM_TEXT_PROPERTY(JobTitle, PIMPR_JOB_TITLE)
    PIM_TEXT_PROPERTY(WebPage, PIMPR_WEB_PAGE)
    PIM_TEXT_PROPERTY(Categories, PIMPR_CATEGORIES)
    PIM_TEXT_PROPERTY(MobileTelephoneNumber, PIMPR_MOBILE_TELEPHONE_NUMBER)
    PIM_TEXT_PROPERTY(HomeTelephoneNumber, PIMPR_HOME_TELEPHONE_NUMBER)
    PIM_TEXT_PROPERTY(Home2TelephoneNumber, PIMPR_HOME2_TELEPHONE_NUMBER)
    PIM_TEXT_PROPERTY(HomeFaxNumber, PIMPR_HOME_FAX_NUMBER)
    PIM_TEXT_PROPERTY(BusinessTelephoneNumber, PIMPR_BUSINESS_TELEPHONE_NUMBER)
    PIM_TEXT_PROPERTY(Business2TelephoneNumber, PIMPR_BUSINESS2_TELEPHONE_NUMBER)
    PIM_TEXT_PROPERTY(BusinessFaxNumber, PIMPR_BUSINESS_FAX_NUMBER)
    PIM_TEXT_PROPERTY(PagerNumber, PIMPR_PAGER_NUMBER)
    PIM_TEXT_PROPERTY(CarTelephoneNumber, PIMPR_CAR_TELEPHONE_NUMBER)
    PIM_TEXT_PROPERTY(Email1Address, PIMPR_EMAIL1_ADDRESS)
    PIM_TEXT_PROPERTY(Email2Address, PIMPR_EMAIL2_ADDRESS)
    PIM_TEXT_PROPERTY(Email3Address, PIMPR_EMAIL3_ADDRESS)
    PIM_TEXT_PROPERTY(HomeAddressStreet, PIMPR_HOME_ADDRESS_STREET)
    PIM_TEXT_PROPERTY(HomeAddressCity, PIMPR_HOME_ADDRESS_CITY)
    PIM_TEXT_PROPERTY(HomeAddressState, PIMPR_HOME_ADDRESS_STATE)
    PIM_TEXT_PROPERTY(HomeAddressPostalCode, PIMPR_HOME_ADDRESS_POSTAL_CODE)
    PIM_TEXT_PROPERTY(HomeAddressCountry, PIMPR_HOME_ADDRESS_COUNTRY)
    PIM_TEXT_PROPERTY(BusinessAddressStreet, PIMPR_BUSINESS_ADDRESS_STREET)
    PIM_TEXT_PROPERTY(BusinessAddressCity, PIMPR_BUSINESS_ADDRESS_CITY)
    PIM_TEXT_PROPERTY(BusinessAddressState, PIMPR_BUSINESS_ADDRESS_STATE)
    PIM_TEXT_PROPERTY(BusinessAddressPostalCode, PIMPR_BUSINESS_ADDRESS_POSTAL_CODE)
    PIM_TEXT_PROPERTY(BusinessAddressCountry, PIMPR_BUSINESS_ADDRESS_COUNTRY)
#undef PIM_TEXT_PROPERTY
    HRESULT get_Birthday(DATE* value) {
        return GetDate(PIMPR_BIRTHDAY, value);
    }
    HRESULT put_Birthday(DATE value) {
        return PutDate(PIMPR_BIRTHDAY, value);
    }
    HRESULT get_Anniversary(DATE* value) {
        return GetDate(PIMPR_ANNIVERSARY, value);
    }
    HRESULT put_Anniversary(DATE value) {
        return PutDate(PIMPR_ANNIVERSARY, value);
    }
};

namespace hs {
// Registers the phone's in-process classes (the contacts database, the media player) and modules
// ("\windows\ossvcs.dll"); every program that sees this header pulls the registration in.
bool PhoneServicesRegistered();
inline const bool g_phoneServicesRegistered = PhoneServicesRegistered();
}  // namespace hs
