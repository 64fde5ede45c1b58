/*
 * Implements the folder's contact collection over FolderReading snapshots taken from ContactStore.
 * get_Count takes a fresh reading and pins it in m_counted. Item and GetItemIndexFromOid use that
 * pinned reading, or the current one before any count, so the indices stay consistent between a
 * count and the calls after it. Each Item or search call builds a new PoomContact.
 */
#include "phone/PoomItems.h"

#include "phone/ContactStore.h"
#include "phone/PoomContact.h"

namespace hs::phone {

HRESULT PoomItems::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPOutlookItemCollection || iid == IID_IPOlItems2) {
        *object = static_cast<IPOlItems2*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG PoomItems::AddRef() {
    return ++m_refs;
}

ULONG PoomItems::Release() {
    ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

std::shared_ptr<const FolderReading> PoomItems::Counted() {
    if (m_counted)
        return m_counted;
    ContactStore* store = ContactStore::Get();
    return store ? store->Reading() : nullptr;
}

HRESULT PoomItems::get_Count(int* count) {
    if (!count)
        return E_POINTER;
    ContactStore* store = ContactStore::Get();
    // Each count replaces the pinned reading. Without a store the reading is cleared, the count is
    // 0 and the call fails.
    m_counted = store ? store->Reading() : nullptr;
    *count = m_counted ? static_cast<int>(m_counted->order.size()) : 0;
    return store ? S_OK : E_FAIL;
}

HRESULT PoomItems::Item(int index, IContact** contact) {
    if (!contact)
        return E_POINTER;
    *contact = nullptr;
    std::shared_ptr<const FolderReading> reading = Counted();
    if (!reading)
        return E_FAIL;
    // Indices are 1-based. With 3 contacts, 1 to 3 are valid and Item(1) is order[0].
    if (index < 1 || static_cast<size_t>(index) > reading->order.size())
        return E_INVALIDARG;
    *contact = new PoomContact(reading->order[static_cast<size_t>(index) - 1]);
    return S_OK;
}

HRESULT PoomItems::Add(IContact** contact) {
    if (!contact)
        return E_POINTER;
    *contact = new PoomContact(0);
    return S_OK;
}

HRESULT PoomItems::GetItemIndexFromOid(CEOID oid, int* index) {
    if (!index)
        return E_POINTER;
    *index = -1;
    std::shared_ptr<const FolderReading> reading = Counted();
    if (!reading)
        return E_FAIL;
    *index = reading->IndexOf(oid);
    return *index < 0 ? E_INVALIDARG : S_OK;
}

HRESULT PoomItems::FindMatchingContact(LPCWSTR name, ULONG flags, IItem** item, CEPROPID* propFound) {
    if (!item)
        return E_POINTER;
    *item = nullptr;
    if (propFound)
        *propFound = 0;
    if (!name || !*name)
        return E_INVALIDARG;
    ContactStore* store = ContactStore::Get();
    if (!store)
        return E_FAIL;
    // Only a file-as search is supported. A request without FMCF_FINDFILEAS returns S_FALSE with
    // no item, just as a name with no match does.
    if (!(flags & FMCF_FINDFILEAS))
        return S_FALSE;
    CEOID oid = store->FindByFileAs(name);
    if (!oid)
        return S_FALSE;
    IContact* contact = new PoomContact(oid);
    HRESULT hr = contact->QueryInterface(IID_IItem, reinterpret_cast<void**>(item));
    contact->Release();
    if (SUCCEEDED(hr) && propFound)
        *propFound = PIMPR_FILEAS;
    return hr;
}

}  // namespace hs::phone
