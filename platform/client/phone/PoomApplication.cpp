/*
 * Implements the application object that callers create first. Create hands out an interface
 * pointer. Logon checks that the contact store can be opened and remembers the caller's window.
 * GetDefaultFolder and GetItemFromOid build folder and contact objects only while logged on. The
 * window is passed to each folder it creates, and on log-off it is sent to the phone with
 * kPimLogoff; the destructor logs off if the caller never did. The date conversions hand their
 * work to the PropBlock helpers.
 */
#include "phone/PoomApplication.h"

#include "phone/ContactStore.h"
#include "phone/PhoneLink.h"
#include "phone/PoomContact.h"
#include "phone/PoomFolder.h"
#include "phone/PropBlock.h"

namespace hs::phone {

HRESULT PoomApplication::Create(REFIID iid, void** object) {
    // The new object starts with one reference. QueryInterface adds a second for the caller and
    // Release drops the first, so a failed query deletes the object and the caller gets nothing.
    auto* app = new PoomApplication();
    HRESULT hr = app->QueryInterface(iid, object);
    app->Release();
    return hr;
}

PoomApplication::~PoomApplication() {
    if (m_loggedOn)
        Logoff();
}

HRESULT PoomApplication::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    // All three interface ids return the same IPOutlookApp2 pointer, so any of them reaches every
    // method.
    if (iid == IID_IUnknown || iid == IID_IPOutlookApp || iid == IID_IPOutlookApp2) {
        *object = static_cast<IPOutlookApp2*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG PoomApplication::AddRef() {
    return ++m_refs;
}

ULONG PoomApplication::Release() {
    ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT PoomApplication::Logon(LONG_PTR hwnd) {
    // A missing database is created; one that cannot be read fails the log-on and is left alone.
    if (!ContactStore::Get())
        return E_FAIL;
    m_loggedOn = true;
    m_window = reinterpret_cast<HWND>(hwnd);
    return S_OK;
}

HRESULT PoomApplication::Logoff() {
    if (!m_loggedOn)
        return S_FALSE;
    // Only a log-on that gave a window is reported to the phone; the handle is written as a 64-bit
    // value whatever the pointer width.
    if (m_window) {
        proto::Writer w;
        w.U64(reinterpret_cast<uintptr_t>(m_window));
        PhoneCall(proto::phone::Op::kPimLogoff, w);
    }
    m_loggedOn = false;
    m_window = nullptr;
    return S_OK;
}

HRESULT PoomApplication::GetDefaultFolder(int olFolder, IFolder** folder) {
    if (!folder)
        return E_POINTER;
    *folder = nullptr;
    if (!m_loggedOn)
        return E_FAIL;
    if (olFolder != olFolderContacts)
        return E_INVALIDARG;
    *folder = new PoomFolder(m_window);
    return S_OK;
}

HRESULT PoomApplication::GetItemFromOid(CEOID oid, IContact** contact) {
    if (!contact)
        return E_POINTER;
    *contact = nullptr;
    // Items are handed out only while logged on, and an oid the store does not hold gives
    // E_INVALIDARG rather than E_FAIL.
    ContactStore* store = m_loggedOn ? ContactStore::Get() : nullptr;
    if (!store)
        return E_FAIL;
    if (!store->Exists(oid))
        return E_INVALIDARG;
    *contact = new PoomContact(oid);
    return S_OK;
}

HRESULT PoomApplication::GetItemFromOidEx(CEOID oid, DWORD, IItem** item) {
    if (!item)
        return E_POINTER;
    *item = nullptr;
    // The flags are ignored. The contact is found as GetItemFromOid finds it and then asked for
    // IItem, and the temporary reference is released either way.
    IContact* contact = nullptr;
    HRESULT hr = GetItemFromOid(oid, &contact);
    if (FAILED(hr))
        return hr;
    hr = contact->QueryInterface(IID_IItem, reinterpret_cast<void**>(item));
    contact->Release();
    return hr;
}

HRESULT PoomApplication::VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) {
    return DateToSystemTime(date, time) ? S_OK : E_INVALIDARG;
}

HRESULT PoomApplication::SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date) {
    return time && SystemTimeToDate(*time, date) ? S_OK : E_INVALIDARG;
}

}  // namespace hs::phone
