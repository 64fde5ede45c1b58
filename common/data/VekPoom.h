// The one door of every program to the device's contacts database: log-on, contacts by 1-based index,
// by object identifier and by file-as name, contact fields as texts, display names, summaries, new /
// show / delete contact, categories, and the ring-tone and picture properties of a contact.
//
// Texts returned as "new heap strings" are made with CVekString::Duplicate and belong to the caller,
// who frees them with CVekString::Free. Contact objects returned belong to the caller (Release).
#pragma once

#include <platform/Platform.h>

#include <cstdint>
#include <vector>

#include "common/data/ContactSummary.h"

class CVekSurface;

// The contact field codes read by CVekPoom::GetField; the contact screens also use them as row codes.
enum ContactField {
    CF_FIRSTNAME = 0,
    CF_LASTNAME = 1,  // the middle name when the last name is empty
    CF_MOBILE = 2,
    CF_HOME = 3,
    CF_HOME2 = 4,
    CF_HOMEFAX = 5,
    CF_SMS = 6,  // the mobile number, as the SMS row
    CF_BUSINESS = 7,
    CF_BUSINESS2 = 8,
    CF_BUSINESSFAX = 9,
    CF_PAGER = 10,
    CF_CAR = 11,
    CF_EMAIL1 = 12,
    CF_EMAIL2 = 13,
    CF_EMAIL3 = 14,
    CF_COMPANY = 15,
    CF_FILEAS = 16,
    CF_BIRTHDAY = 17,
    CF_ANNIVERSARY = 18,
    CF_DEPARTMENT = 19,
    CF_JOBTITLE = 20,
    CF_CATEGORIES = 21,
    CF_WEBPAGE = 22,
    CF_HOMEADDRESS = 23,
    CF_BUSINESSADDRESS = 24,
    CF_MOREINFO = 25,  // a row code only; GetField answers null
    CF_LAST_FIELD = 24
};

// A contact identifier names a real contact when (oid + 1), taken unsigned, is greater than 2.
inline bool IsRealContactOid(DWORD oid) {
    return static_cast<DWORD>(oid + 1) > 2;
}

class CVekPoom {
  public:
    static constexpr int kNameChars = 256;  // display-name and category buffers
    static constexpr int kDateChars = 64;   // long dates
    static constexpr int kPicturePathChars = 260;

    // The singleton; created (without a window) and logged on when there is none. Null only when
    // memory runs out; a failed log-on still yields the object, whose lookups then find nothing.
    static CVekPoom* GetInstance();
    // The contacts program's constructor: becomes the singleton and logs on with the window, so that
    // item notifications (0x8100-0x8102 local, 0x8105-0x8107 remote, wParam the oid) reach it.
    explicit CVekPoom(HWND window);
    ~CVekPoom();
    // Uninitialises COM for the thread, deletes the singleton and clears the pointer.
    static void Destroy();

    // 1 when logged on (also when it already was), 0 on any failure.
    int Logon(HWND window);
    bool IsLoggedOn() const { return m_loggedOn != 0; }

    // Items and lookups; indices are 1-based.
    int GetCount();
    IContact* GetItem(int index);
    int IndexFromOid(DWORD oid);
    // The contact of that identifier, never another one: null when there is none.
    IContact* GetContact(DWORD oid);
    // The identifiers of every contact, each once, in the folder's order, as one version of the folder
    // held them however other programs add, change or delete contacts meanwhile. Those who list contacts
    // read them this way and then by identifier: an index names another contact once a contact before
    // it has come or gone.
    void ReadOids(std::vector<DWORD>* oids);
    int FindByFileAs(LPCWSTR text);

    // Fields and names.
    LPWSTR GetField(int code, IContact* contact);
    LPWSTR GetFieldByOid(int code, DWORD oid);
    // buffer holds bufferChars characters (the callers' buffers are 256).
    int GetDisplayName(LPWSTR buffer, IContact* contact, int lastFirst, int bufferChars = kNameChars);
    int GetDisplayNameByOid(LPWSTR buffer, DWORD oid, int lastFirst, int bufferChars = kNameChars);
    int FillSummary(IContact* contact, ContactSummary* summary, int withPicture, int width, int height,
                    COLORREF background);

    // Changes.
    // A contact left with Cancel, or whose editing the store refused, holding only what was filled in
    // here (nothing, or the mobile number given) is deleted again. created, when given, gets the
    // identifier of the contact made (0 when none), which that Cancel may have deleted again. A failure
    // of the save or of the editor's save is the result: what the user typed was not stored.
    [[nodiscard]] HRESULT NewContact(HWND window, LPCWSTR mobileNumber, DWORD* created = nullptr);
    // Deletes the contacts this program saved for an editor it never saw finish (a run cut short while
    // the editor was up) that still hold only what they were saved with; how many.
    int RemoveUnfinishedContacts();
    // Whether every field of the contact is empty but the mobile number, which is the one given (none
    // for a null or empty number).
    BOOL HoldsOnlyMobileNumber(DWORD oid, LPCWSTR mobileNumber);
    int DisplayItem(int index);
    int DisplayContact(DWORD oid);
    [[nodiscard]] HRESULT DeleteContact(DWORD oid);

    // Categories; buffer holds bufferChars characters (256 in the callers).
    int GetContactCategories(DWORD oid, LPWSTR buffer, int bufferChars = kNameChars);
    HRESULT GetFolderCategories(LPWSTR buffer, int bufferChars = kNameChars);

    // Ring tone of a contact (property 0x00A8001F).
    int GetRingtone(IContact* contact, SNDFILEINFO* info);
    [[nodiscard]] int SetRingtone(IContact* contact, const SNDFILEINFO* info);
    [[nodiscard]] int ClearRingtone(IContact* contact);

    // Picture of a contact (stream property 0x00FF0064). Surfaces returned belong to the caller.
    CVekSurface* GetPicture(DWORD oid, int boxWidth, int boxHeight, COLORREF background, int fill);
    CVekSurface* GetContactPicture(IContact* contact, int boxWidth, int boxHeight, COLORREF background,
                                   int fill);
    CVekSurface* DecodePicture(IStream* stream, int boxWidth, int boxHeight, COLORREF background, int fill);
    // What names the stored picture without reading it: its size and its change (when it was written, as
    // its stream tells); 0 when the contact has none.
    int GetPictureIdentity(DWORD oid, uint64_t* size, uint64_t* changed);
    // The picture's bytes as stored, for decoding elsewhere, with the identity of what was read (either
    // may be null); 0 when the contact has none (or one beyond what the imaging factory takes).
    int ReadPictureBytes(DWORD oid, std::vector<uint8_t>* bytes, uint64_t* size = nullptr,
                         uint64_t* changed = nullptr);
    static constexpr ULONG kMaxPictureBytes = 64u << 20;
    CVekSurface* RenderThumbnail(IImage* image, COLORREF background);
    int GetStreamSize(IStream* stream, ULONG* size);
    [[nodiscard]] HRESULT SetPicture(DWORD oid, LPCWSTR filePath);
    [[nodiscard]] HRESULT CopyFileToStream(LPCWSTR filePath, IStream* stream, int setSize);
    // 1 when a picked picture was stored; stored, when given, gets S_FALSE for no picture picked and the
    // store's result otherwise, so that a refused one can be told.
    [[nodiscard]] int SetPictureFromFile(DWORD oid, HRESULT* stored = nullptr);

  private:
    // The contact's picture stream for reading, or null.
    IStream* OpenPictureStream(DWORD oid);

    void Clear();
    LPWSTR ReadString(IContact* contact, int code);
    LPWSTR ReadDate(IContact* contact, int code);
    LPWSTR ReadAddress(IContact* contact, int code);

    IPOutlookApp2* m_app;
    IFolder* m_folder;
    IPOutlookItemCollection* m_items;
    IPOlItems2* m_items2;
    int m_loggedOn;

    static CVekPoom* s_instance;
};

// Fits an image of width x height into a box (fill 0) or makes it cover the box (fill 1).
void FitSize(int boxWidth, int boxHeight, int* width, int* height, int fill);
// The image decoded at the size that fits it to the box (FitSize), as a new image; null on failure.
IImage* FitImage(IImage* image, int boxWidth, int boxHeight, int fill);
// A decoded picture drawn onto the background in a new surface of its size (CVekPoom::RenderThumbnail).
CVekSurface* RenderPicture(IImage* image, COLORREF background);
// The platform's picture picker into a buffer of 260 characters.
HRESULT PickPictureFile(LPWSTR buffer);
