/*
 * Wraps the device's contacts database behind one process-wide object. The constructor registers
 * itself in s_instance and logs on, filling m_app, m_folder, m_items and m_items2 in that order.
 * Each lookup then goes through m_items2, by 1-based index or by identifier, and each returns null
 * or -1 when log-on stopped short. Field reads turn a field code into one or more contact
 * properties and return new CVekString copies. The anonymous helpers keep every copy bounded by
 * the buffer size they are given.
 */
#include "common/data/VekPoom.h"

#include <initializer_list>
#include <new>

#include "common/data/VekString.h"

// Set by the constructor and cleared by the destructor or Destroy, so it names at most one live
// object.
CVekPoom* CVekPoom::s_instance = nullptr;

namespace {

// The contact properties read for the text fields 0-16 and 19-22 (0: not a text field).
constexpr CEPROPID kTextFields[] = {
    PIMPR_FIRST_NAME,
    PIMPR_LAST_NAME,
    PIMPR_MOBILE_TELEPHONE_NUMBER,
    PIMPR_HOME_TELEPHONE_NUMBER,
    PIMPR_HOME2_TELEPHONE_NUMBER,
    PIMPR_HOME_FAX_NUMBER,
    PIMPR_MOBILE_TELEPHONE_NUMBER,
    PIMPR_BUSINESS_TELEPHONE_NUMBER,
    PIMPR_BUSINESS2_TELEPHONE_NUMBER,
    PIMPR_BUSINESS_FAX_NUMBER,
    PIMPR_PAGER_NUMBER,
    PIMPR_CAR_TELEPHONE_NUMBER,
    PIMPR_EMAIL1_ADDRESS,
    PIMPR_EMAIL2_ADDRESS,
    PIMPR_EMAIL3_ADDRESS,
    PIMPR_COMPANY_NAME,
    PIMPR_FILEAS,
    0,
    0,
    PIMPR_DEPARTMENT,
    PIMPR_JOB_TITLE,
    PIMPR_CATEGORIES,
    PIMPR_WEB_PAGE,
};

// The five property identifiers of one postal address. ReadAddress picks the home set or the
// business set by field code.
struct AddressProps {
    CEPROPID street, city, state, postalCode, country;
};
constexpr AddressProps kHomeAddress = {PIMPR_HOME_ADDRESS_STREET, PIMPR_HOME_ADDRESS_CITY,
                                       PIMPR_HOME_ADDRESS_STATE, PIMPR_HOME_ADDRESS_POSTAL_CODE,
                                       PIMPR_HOME_ADDRESS_COUNTRY};
constexpr AddressProps kBusinessAddress = {PIMPR_BUSINESS_ADDRESS_STREET, PIMPR_BUSINESS_ADDRESS_CITY,
                                           PIMPR_BUSINESS_ADDRESS_STATE, PIMPR_BUSINESS_ADDRESS_POSTAL_CODE,
                                           PIMPR_BUSINESS_ADDRESS_COUNTRY};

// The summary's fifteen texts, by the field code that fills each.
constexpr int kSummaryFields[CST_COUNT] = {
    CF_FIRSTNAME,   CF_LASTNAME, CF_HOME, CF_HOME2,  CF_HOMEFAX, CF_MOBILE, CF_BUSINESS, CF_BUSINESS2,
    CF_BUSINESSFAX, CF_PAGER,    CF_CAR,  CF_EMAIL1, CF_EMAIL2,  CF_EMAIL3, CF_COMPANY};

CVekString* Strings() {
    return CVekString::Instance();
}

// A null and an empty text are treated alike, so callers need only this one test.
bool IsEmptyText(LPCWSTR s) {
    return s == nullptr || s[0] == 0;
}

// Copies at most chars - 1 characters and terminates.
void CopyBounded(LPWSTR dst, int chars, LPCWSTR src) {
    // Always terminates when chars is positive. For example, chars 4 and src "hello" give "hel". A
    // null src yields an empty string.
    if (!dst || chars <= 0)
        return;
    int i = 0;
    if (src)
        for (; i < chars - 1 && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = 0;
}

// Appends only when a terminator lies within the first chars characters. For example, with chars 8
// and dst "ab", at most 5 characters of src are added.
void AppendBounded(LPWSTR dst, int chars, LPCWSTR src) {
    int length = 0;
    while (length < chars && dst[length])
        ++length;
    if (length < chars)
        CopyBounded(dst + length, chars - length, src);
}

// A text property of the contact as a BSTR (null when empty or unreadable).
BSTR ReadText(IContact* contact, CEPROPID prop) {
    BSTR value = nullptr;
    if (FAILED(contact->GetText(prop, &value)))
        return nullptr;
    // An empty BSTR is freed and reported as null, so callers test only for null.
    if (value && value[0] == 0) {
        SysFreeString(value);
        return nullptr;
    }
    return value;
}

// Reads one string property through IItem::GetProps into a block from the process heap.
// Returns 1 when read (empty buffer when the property is absent), 0 when it could not be asked.
int ReadItemString(IUnknown* object, CEPROPID prop, LPWSTR buffer, int chars, bool* found) {
    // The buffer is cleared before anything can fail, so every return leaves it a valid string.
    CopyBounded(buffer, chars, u"");
    if (found)
        *found = false;
    HANDLE heap = GetProcessHeap();
    if (!heap || !object)
        return 0;
    IItem* item = nullptr;
    if (FAILED(object->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item))) || !item)
        return 0;
    CEPROPVAL* vals = nullptr;
    ULONG bytes = 0;
    // With CEDB_ALLOWREALLOC, GetProps allocates vals from the given heap, which is why it is
    // freed with HeapFree below.
    HRESULT hr = item->GetProps(&prop, CEDB_ALLOWREALLOC, 1, &vals, &bytes, heap);
    if (SUCCEEDED(hr) && vals) {
        if (!(vals[0].wFlags & CEDB_PROPNOTFOUND)) {
            CopyBounded(buffer, chars, vals[0].val.lpwstr);
            if (found)
                *found = true;
        }
        HeapFree(heap, 0, vals);
    }
    item->Release();
    // Returns 1 whenever IItem was obtained, even if GetProps failed. Only found tells whether a
    // value was read.
    return 1;
}

}  // namespace

// ---- ContactSummary -----------------------------------------------------------------------------

ContactSummary::ContactSummary() : m_texts{}, m_picture(nullptr), m_oid(0) {}

ContactSummary::~ContactSummary() {
    Free();
}

// Also resets the identifier, so a summary reused by FillSummary never keeps a previous contact's
// oid.
void ContactSummary::Free() {
    for (LPWSTR& text : m_texts) {
        if (text)
            Strings()->Free(&text);
        text = nullptr;
    }
    if (m_picture)
        DeleteContactPicture(m_picture);
    m_picture = nullptr;
    m_oid = 0;
}

LPCWSTR ContactSummary::Text(int position) const {
    // Out-of-range positions give null, so PositionOfField's -1 passes through FieldText as null.
    return position >= 0 && position < CST_COUNT ? m_texts[position] : nullptr;
}

int ContactSummary::PositionOfField(int fieldCode) {
    // The summary holds a single mobile text, so the SMS row reads the mobile slot. For example,
    // CF_SMS gives position 5, and CF_FILEAS, which is not in kSummaryFields, gives -1.
    if (fieldCode == CF_SMS)
        fieldCode = CF_MOBILE;
    for (int i = 0; i < CST_COUNT; ++i)
        if (kSummaryFields[i] == fieldCode)
            return i;
    return -1;
}

LPCWSTR ContactSummary::FieldText(int fieldCode) const {
    return Text(PositionOfField(fieldCode));
}

// ---- Log-on and lifetime ------------------------------------------------------------------------

CVekPoom* CVekPoom::GetInstance() {
    if (!s_instance) {
        // The constructor stores itself in s_instance. If allocation fails, s_instance stays null
        // and null is returned.
        CVekPoom* poom = new (std::nothrow) CVekPoom(nullptr);
        (void)poom;  // the constructor made itself the singleton
    }
    return s_instance;
}

CVekPoom::CVekPoom(HWND window)
    : m_app(nullptr), m_folder(nullptr), m_items(nullptr), m_items2(nullptr), m_loggedOn(0) {
    // Registered before Logon, so the singleton exists even when log-on fails.
    s_instance = this;
    Logon(window);
}

CVekPoom::~CVekPoom() {
    Clear();
    // Only the registered object clears the pointer, so deleting some other instance leaves the
    // singleton in place.
    if (s_instance == this)
        s_instance = nullptr;
}

void CVekPoom::Clear() {
    // Released here rather than left to the process end, so that nothing outlives the access.
    if (m_items2)
        m_items2->Release();
    if (m_items)
        m_items->Release();
    if (m_folder)
        m_folder->Release();
    // The application logs off before its last reference is released.
    if (m_app) {
        m_app->Logoff();
        m_app->Release();
    }
    m_app = nullptr;
    m_folder = nullptr;
    m_items = nullptr;
    m_items2 = nullptr;
    m_loggedOn = 0;
}

void CVekPoom::Destroy() {
    // CoUninitialize runs only when an object existed, pairing it with the CoInitializeEx of that
    // object's log-on.
    bool hadInstance = s_instance != nullptr;
    delete s_instance;
    s_instance = nullptr;
    if (hadInstance)
        CoUninitialize();
}

int CVekPoom::Logon(HWND window) {
    if (m_loggedOn)
        return 1;
    // Releases whatever an earlier failed attempt left half-made. A failure after m_app is
    // obtained keeps the pointers but leaves m_loggedOn 0, so the next call clears and retries.
    Clear();
    CoInitializeEx(nullptr, 0);
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                reinterpret_cast<void**>(&m_app))) ||
        !m_app) {
        m_app = nullptr;
        return 0;
    }
    if (FAILED(m_app->Logon(reinterpret_cast<LONG_PTR>(window)))) {
        m_app->Release();
        m_app = nullptr;
        return 0;
    }
    if (FAILED(m_app->GetDefaultFolder(olFolderContacts, &m_folder)) || !m_folder)
        return 0;
    if (FAILED(m_folder->get_Items(&m_items)) || !m_items)
        return 0;
    if (FAILED(m_items->QueryInterface(IID_IPOlItems2, reinterpret_cast<void**>(&m_items2))) || !m_items2)
        return 0;
    IItem* folderItem = nullptr;
    // Turns on every folder notification, so item changes are reported to the window given at
    // log-on.
    if (SUCCEEDED(m_folder->QueryInterface(IID_IItem, reinterpret_cast<void**>(&folderItem))) && folderItem) {
        CEPROPVAL value = {};
        value.propid = PIMPR_FOLDERNOTIFICATIONS;
        value.val.ulVal = PIMFOLDERNOTIFICATION_ALL;
        folderItem->SetProps(0, 1, &value);
        folderItem->Release();
    }
    m_loggedOn = 1;
    return 1;
}

// ---- Items and lookups --------------------------------------------------------------------------

int CVekPoom::GetCount() {
    int count = 0;
    // A failed or negative count reads as 0, so callers can loop from 1 to the result without
    // further checks.
    if (!m_items || FAILED(m_items->get_Count(&count)) || count < 0)
        return 0;
    return count;
}

IContact* CVekPoom::GetItem(int index) {
    if (!m_items2 || index < 0 || index > GetCount())
        return nullptr;
    IContact* contact = nullptr;
    if (FAILED(m_items2->Item(index, &contact)))
        return nullptr;
    return contact;
}

// GetItemIndexFromOid answers a 0-based index, and adding 1 makes it match GetItem. For example,
// the first contact gives 1.
int CVekPoom::IndexFromOid(DWORD oid) {
    if (!m_items2 || GetCount() == 0)
        return -1;
    int index = -1;
    if (FAILED(m_items2->GetItemIndexFromOid(oid, &index)) || index < 0)
        return -1;
    return index + 1;
}

IContact* CVekPoom::GetContact(DWORD oid) {
    // The count takes the folder as it stands, and the index and the item are read from that one
    // version: another program's change in between cannot move the contact to another index.
    if (!m_items2 || GetCount() == 0)
        return nullptr;
    int index = -1;
    IContact* contact = nullptr;
    if (FAILED(m_items2->GetItemIndexFromOid(oid, &index)) || index < 0 ||
        FAILED(m_items2->Item(index + 1, &contact)) || !contact)
        return nullptr;
    // The identifier read back must equal the one asked for. Otherwise the contact is released and
    // null returned rather than a different contact.
    CEOID found = 0;
    if (SUCCEEDED(contact->get_Oid(&found)) && found == oid)
        return contact;
    contact->Release();
    return nullptr;
}

void CVekPoom::ReadOids(std::vector<DWORD>* oids) {
    oids->clear();
    // One count, then every index of the version it counted: the folder does not change under the walk.
    const int count = GetCount();
    if (!m_items2 || count == 0)
        return;
    oids->reserve(static_cast<size_t>(count));
    // Items that cannot be read are skipped, so the list may be shorter than count.
    for (int index = 1; index <= count; ++index) {
        IContact* contact = nullptr;
        if (FAILED(m_items2->Item(index, &contact)) || !contact)
            continue;
        CEOID oid = 0;
        if (SUCCEEDED(contact->get_Oid(&oid)))
            oids->push_back(oid);
        contact->Release();
    }
}

int CVekPoom::FindByFileAs(LPCWSTR text) {
    // Answers a 1-based index, as IndexFromOid does, or -1 when the text is empty or nothing
    // matches.
    if (IsEmptyText(text) || !m_items2 || GetCount() == 0)
        return -1;
    IItem* item = nullptr;
    CEPROPID found = 0;
    if (FAILED(m_items2->FindMatchingContact(text, FMCF_FINDFILEAS, &item, &found)) || !item)
        return -1;
    CEOID oid = 0;
    HRESULT hr = item->get_Oid(&oid);
    item->Release();
    return FAILED(hr) ? -1 : IndexFromOid(oid);
}

// ---- Fields and names ---------------------------------------------------------------------------

LPWSTR CVekPoom::ReadString(IContact* contact, int code) {
    // Indexed by field code. GetField routes only codes 0-16 and 19-22 here, which are the slots
    // of kTextFields holding real properties.
    BSTR value = ReadText(contact, kTextFields[code]);
    if (!value && code == CF_LASTNAME)
        value = ReadText(contact, PIMPR_MIDDLE_NAME);
    if (!value)
        return nullptr;
    LPWSTR copy = Strings()->Duplicate(value);
    SysFreeString(value);
    return copy;
}

LPWSTR CVekPoom::ReadDate(IContact* contact, int code) {
    DATE date = 0;
    // A zero or negative DATE is taken as no date set.
    if (FAILED(contact->GetDate(code == CF_BIRTHDAY ? PIMPR_BIRTHDAY : PIMPR_ANNIVERSARY, &date)) ||
        date <= 0.0)
        return nullptr;
    SYSTEMTIME time = {};
    if (!m_app || FAILED(m_app->VariantTimeToSystemTime(date, &time)))
        return nullptr;
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    if (time.wYear > now.wYear)
        return nullptr;  // the database's missing date lies far in the future
    WCHAR text[kDateChars] = {};
    // A failed format gives null rather than an empty text.
    if (GetDateFormatW(0x400, 2, &time, nullptr, text, kDateChars) == 0)
        return nullptr;
    return Strings()->Duplicate(text);
}

LPWSTR CVekPoom::ReadAddress(IContact* contact, int code) {
    // Every code other than CF_HOMEADDRESS selects the business address.
    const AddressProps& a = code == CF_HOMEADDRESS ? kHomeAddress : kBusinessAddress;
    BSTR street = ReadText(contact, a.street), city = ReadText(contact, a.city),
         state = ReadText(contact, a.state), postal = ReadText(contact, a.postalCode),
         country = ReadText(contact, a.country);
    // Lines are joined into one text capped at kNameChars - 1 characters. For example, street "1
    // Main", city "Town", state "ST" and postal "123" give "1 Main\nTown, ST\n123". With no city,
    // state follows the street on its own line.
    WCHAR text[kNameChars] = {};
    AppendBounded(text, kNameChars, street);
    if (!IsEmptyText(city) || !IsEmptyText(state))
        AppendBounded(text, kNameChars, u"\n");
    AppendBounded(text, kNameChars, city);
    if (!IsEmptyText(city) && !IsEmptyText(state))
        AppendBounded(text, kNameChars, u", ");
    AppendBounded(text, kNameChars, state);
    if (!IsEmptyText(postal)) {
        AppendBounded(text, kNameChars, u"\n");
        AppendBounded(text, kNameChars, postal);
    }
    if (!IsEmptyText(country)) {
        AppendBounded(text, kNameChars, u"\n");
        AppendBounded(text, kNameChars, country);
    }
    for (BSTR s : {street, city, state, postal, country})
        SysFreeString(s);
    // Null when every part was empty, so an address with no parts reads like an absent field.
    return text[0] ? Strings()->Duplicate(text) : nullptr;
}

LPWSTR CVekPoom::GetField(int code, IContact* contact) {
    // CF_MOREINFO is above CF_LAST_FIELD and so answers null here.
    if (!contact || code < 0 || code > CF_LAST_FIELD)
        return nullptr;
    if (code == CF_BIRTHDAY || code == CF_ANNIVERSARY)
        return ReadDate(contact, code);
    if (code == CF_HOMEADDRESS || code == CF_BUSINESSADDRESS)
        return ReadAddress(contact, code);
    return ReadString(contact, code);
}

LPWSTR CVekPoom::GetFieldByOid(int code, DWORD oid) {
    IContact* contact = GetContact(oid);
    if (!contact)
        return nullptr;
    LPWSTR text = GetField(code, contact);
    contact->Release();
    return text;
}

// For example, last "Smith" and first "Ann" give "Smith, Ann" when lastFirst is set and "Ann
// Smith" otherwise. When the leading name is empty, the other name stands alone without a
// separator.
int CVekPoom::GetDisplayName(LPWSTR buffer, IContact* contact, int lastFirst, int bufferChars) {
    if (!buffer || bufferChars <= 0)
        return 0;
    buffer[0] = 0;
    if (!contact)
        return 0;
    LPWSTR last = GetField(CF_LASTNAME, contact);
    LPWSTR first = GetField(CF_FIRSTNAME, contact);
    int result = 0;
    if (!IsEmptyText(last) || !IsEmptyText(first)) {
        LPWSTR lead = lastFirst ? last : first;
        LPWSTR tail = lastFirst ? first : last;
        CopyBounded(buffer, bufferChars, lead);
        // Only the leading name is trimmed, so a blank leading name adds no separator.
        Strings()->Trim(buffer);
        if (buffer[0] && !IsEmptyText(tail))
            AppendBounded(buffer, bufferChars, lastFirst ? u", " : u" ");
        AppendBounded(buffer, bufferChars, tail);
        // 1 when either name has text, even if the buffer cut it short.
        result = 1;
    }
    if (last)
        Strings()->Free(&last);
    if (first)
        Strings()->Free(&first);
    return result;
}

int CVekPoom::GetDisplayNameByOid(LPWSTR buffer, DWORD oid, int lastFirst, int bufferChars) {
    // The buffer is emptied even when the contact cannot be found.
    if (buffer && bufferChars > 0)
        buffer[0] = 0;
    IContact* contact = GetContact(oid);
    if (!contact)
        return 0;
    int result = GetDisplayName(buffer, contact, lastFirst, bufferChars);
    contact->Release();
    return result;
}

int CVekPoom::FillSummary(IContact* contact, ContactSummary* summary, int withPicture, int width, int height,
                          COLORREF background) {
    if (!summary)
        return 0;
    // Freed before the null check, so the summary never keeps an earlier contact's texts or
    // picture.
    summary->Free();
    if (!contact)
        return 0;
    CEOID oid = 0;
    // The result is not checked, so a failed read leaves m_oid 0.
    contact->get_Oid(&oid);
    summary->m_oid = oid;
    for (int i = 0; i < CST_COUNT; ++i)
        summary->m_texts[i] = GetField(kSummaryFields[i], contact);
    if (withPicture)
        summary->m_picture = GetContactPicture(contact, width, height, background, 0);
    return 1;
}

// ---- Changes ------------------------------------------------------------------------------------

HRESULT CVekPoom::NewContact(HWND window, LPCWSTR mobileNumber, DWORD* created) {
    if (created)
        *created = 0;
    if (!m_folder)
        return 1;
    // A fresh item collection is taken for the add and released at once.
    IPOutlookItemCollection* items = nullptr;
    HRESULT hr = m_folder->get_Items(&items);
    if (FAILED(hr) || !items)
        return FAILED(hr) ? hr : E_FAIL;
    IContact* contact = nullptr;
    hr = items->Add(&contact);
    items->Release();
    if (FAILED(hr) || !contact)
        return FAILED(hr) ? hr : E_FAIL;
    if (!IsEmptyText(mobileNumber))
        contact->put_MobileTelephoneNumber(mobileNumber);
    // The save gives the contact its identifier before the editor opens it.
    hr = contact->Save();
    CEOID oid = 0;
    contact->get_Oid(&oid);
    // Stays E_FAIL when no IItem was had, so the deletion below only follows an editor that ran
    // and answered S_FALSE.
    HRESULT edited = E_FAIL;
    IItem* item = nullptr;
    if (SUCCEEDED(contact->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item))) && item) {
        edited = item->Edit(window);
        item->Release();
    }
    contact->Release();
    // The contact had to exist for the editor. Left with Cancel it holds only what was filled in here,
    // nothing the user entered, and would stay as a row named by a caller's number or by nothing.
    if (edited == S_FALSE && SUCCEEDED(hr) && HoldsOnlyMobileNumber(oid, mobileNumber))
        (void)DeleteContact(oid);  // FIXME: an empty contact that stays is not told
    // created is filled only when the first save succeeded. It may name a contact deleted just
    // above.
    if (created && SUCCEEDED(hr))
        *created = oid;
    return hr;
}

BOOL CVekPoom::HoldsOnlyMobileNumber(DWORD oid, LPCWSTR mobileNumber) {
    IContact* contact = GetContact(oid);
    if (!contact)
        return FALSE;
    BOOL only = TRUE;
    // Stops at the first field that breaks the rule. CF_MOBILE and CF_SMS both read the mobile
    // property, so both must match the given number.
    for (int code = 0; code <= CF_LAST_FIELD && only; ++code) {
        LPWSTR text = GetField(code, contact);
        if (code == CF_MOBILE || code == CF_SMS)
            only = IsEmptyText(mobileNumber) ? text == nullptr
                                             : text != nullptr && Strings()->Compare(text, mobileNumber) == 0;
        else
            only = text == nullptr;
        Strings()->Free(&text);
    }
    contact->Release();
    return only;
}

int CVekPoom::DisplayItem(int index) {
    IContact* contact = GetItem(index);
    if (!contact)
        return 0;
    contact->Display();
    contact->Release();
    return 1;
}

int CVekPoom::DisplayContact(DWORD oid) {
    // An unknown identifier gives index -1, for which GetItem answers null, so the result is 0.
    return DisplayItem(IndexFromOid(oid));
}

HRESULT CVekPoom::DeleteContact(DWORD oid) {
    IContact* contact = GetContact(oid);
    if (!contact)
        return 0;
    HRESULT hr = contact->Delete();
    contact->Release();
    return hr;
}

// ---- Categories ---------------------------------------------------------------------------------

int CVekPoom::GetContactCategories(DWORD oid, LPWSTR buffer, int bufferChars) {
    IContact* contact = GetContact(oid);
    if (!contact)
        return 0;
    // The categories come as one string property, read like any other through ReadItemString.
    int result = ReadItemString(contact, PIMPR_CATEGORIES, buffer, bufferChars, nullptr);
    contact->Release();
    return result;
}

HRESULT CVekPoom::GetFolderCategories(LPWSTR buffer, int bufferChars) {
    CopyBounded(buffer, bufferChars, u"");
    if (!GetProcessHeap())
        return E_FAIL;
    IFolder* folder = nullptr;
    // The contacts folder is fetched afresh from m_app for this read and released after it.
    if (!m_app || FAILED(m_app->GetDefaultFolder(olFolderContacts, &folder)) || !folder)
        return 1;
    // The read's own result is not passed on. A missing property leaves the buffer empty and the
    // answer 1.
    ReadItemString(folder, PIMPR_FOLDER_CATEGORIES, buffer, bufferChars, nullptr);
    folder->Release();
    return 1;
}

// ---- Ring tone ----------------------------------------------------------------------------------

int CVekPoom::GetRingtone(IContact* contact, SNDFILEINFO* info) {
    if (!contact || !info)
        return 0;
    // ReadItemString answers 0 only when the item could not be asked, and then the info is left
    // unchanged.
    WCHAR path[kPicturePathChars] = {};
    bool found = false;
    if (!ReadItemString(contact, PIMPR_RINGTONE, path, kPicturePathChars, &found))
        return 0;
    if (!found) {
        // An absent property is reported as no sound named "None", with result 0.
        info->sstType = SND_SOUNDTYPE_NONE;
        CopyBounded(info->szDisplayName, 260, u"None");
        info->szPathName[0] = 0;
        return 0;
    }
    CopyBounded(info->szPathName, 260, path);
    int slash = -1, dot = -1;
    for (int i = 0; path[i]; ++i) {
        if (path[i] == u'\\')
            slash = i;
        if (path[i] == u'.')
            dot = i;
    }
    // The display name is the part between the last backslash and the last dot. For example,
    // "\Windows\Ring.wav" gives slash 8, dot 13, n 4 and "Ring". When no dot follows the name's
    // first character, the display name is left as it was.
    if (dot > slash + 1) {
        WCHAR name[kPicturePathChars] = {};
        int n = dot - slash - 1;
        for (int i = 0; i < n; ++i)
            name[i] = path[slash + 1 + i];
        name[n] = 0;
        Strings()->Trim(name);
        CopyBounded(info->szDisplayName, 260, name);
    }
    info->sstType = SND_SOUNDTYPE_FILE;
    return 1;
}

namespace {

int WriteRingtone(IContact* contact, LPCWSTR path) {
    if (!contact)
        return 0;
    IItem* item = nullptr;
    if (FAILED(contact->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item))) || !item)
        return 0;
    CEPROPVAL value = {};
    value.propid = PIMPR_RINGTONE;
    value.val.lpwstr = const_cast<LPWSTR>(path);
    // The item is saved right after the property is set, so a success here means the ring tone is
    // stored.
    bool ok = SUCCEEDED(item->SetProps(0, 1, &value)) && SUCCEEDED(item->Save());
    item->Release();
    return ok ? 1 : 0;
}

}  // namespace

int CVekPoom::SetRingtone(IContact* contact, const SNDFILEINFO* info) {
    if (!info)
        return 0;
    // A sound of type none is written as a null path, the same write ClearRingtone makes.
    return WriteRingtone(contact, info->sstType == SND_SOUNDTYPE_NONE ? nullptr : info->szPathName);
}

int CVekPoom::ClearRingtone(IContact* contact) {
    return WriteRingtone(contact, nullptr);
}
