/*
 * Implements the contacts folder as IFolder and IItem. Each get_Items call makes a new PoomItems
 * collection. Most folder properties are read and written through ContactStore's folder
 * properties. Two are handled here instead. The category list is built from the folder's own list
 * plus the categories of each cached contact. The notification setting is kept in one process-wide
 * value shared by all folder objects and passed to the phone together with the folder's window.
 */
#include "phone/PoomFolder.h"

#include <set>

#include "phone/ContactStore.h"
#include "phone/PhoneLink.h"
#include "phone/PoomItems.h"
#include "phone/PropBlock.h"

namespace hs::phone {

namespace {

// Every folder object in the process shares this value: SetProps writes it, while GetProps and
// Notifications read it.
DWORD g_notifications = 0;

// Only spaces and tabs are stripped, from both ends.
std::u16string Trim(std::u16string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == u' ' || s[a] == u'\t'))
        ++a;
    while (b > a && (s[b - 1] == u' ' || s[b - 1] == u'\t'))
        --b;
    return std::u16string(s.substr(a, b - a));
}

// The folder's category list: the one kept for it, followed by any that only contacts carry.
std::u16string FolderCategories(ContactStore& store) {
    std::u16string list;
    std::set<std::u16string> seen;
    // Splits the text on commas, trims each name, and appends it unless it is empty or already
    // seen (compared exactly). Example: " a, b,,a " adds "a" and then "b" to give "a,b". The loop
    // runs while start <= size so that the piece after the last comma is read too.
    auto add = [&](std::u16string_view text) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t comma = text.find(u',', start);
            if (comma == std::u16string_view::npos)
                comma = text.size();
            std::u16string name = Trim(text.substr(start, comma - start));
            if (!name.empty() && seen.insert(name).second)
                list += (list.empty() ? u"" : u",") + name;
            start = comma + 1;
        }
    };
    if (auto kept = store.FolderProp(olFolderContacts, PIMPR_FOLDER_CATEGORIES))
        add(kept->text);
    // Contacts are visited in the store's order, walking a copy of that order, so a name only
    // contacts carry appears where the first contact carrying it stands. Contacts whose properties
    // are not cached add nothing.
    for (CEOID oid : std::vector<CEOID>(store.Order())) {
        std::shared_ptr<const PimProps> props = store.Cached(oid);
        auto it = props ? props->find(PIMPR_CATEGORIES) : PimProps::const_iterator();
        if (props && it != props->end() && it->second.kind == PimValue::Kind::kText)
            add(it->second.text);
    }
    return list;
}

}  // namespace

DWORD PoomFolder::Notifications() {
    return g_notifications;
}

HRESULT PoomFolder::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IFolder)
        *object = static_cast<IFolder*>(this);
    else if (iid == IID_IItem)
        *object = static_cast<IItem*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG PoomFolder::AddRef() {
    return ++m_refs;
}

ULONG PoomFolder::Release() {
    ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT PoomFolder::get_Items(IPOutlookItemCollection** items) {
    if (!items)
        return E_POINTER;
    *items = ContactStore::Get() ? new PoomItems() : nullptr;
    return *items ? S_OK : E_FAIL;
}

HRESULT PoomFolder::get_DefaultItemType(int* type) {
    if (!type)
        return E_POINTER;
    *type = 2;  // contacts
    return S_OK;
}

// Reports olFolderContacts as the folder's oid.
HRESULT PoomFolder::get_Oid(CEOID* oid) {
    if (!oid)
        return E_POINTER;
    *oid = olFolderContacts;
    return S_OK;
}

HRESULT PoomFolder::GetProps(const CEPROPID* rgPropID, ULONG ulFlags, WORD cProps, CEPROPVAL** prgVals,
                             ULONG* pcbBuffer, HANDLE hHeap) {
    if (!rgPropID || !prgVals || !pcbBuffer)
        return E_INVALIDARG;
    ContactStore* store = ContactStore::Get();
    if (!store)
        return E_FAIL;
    // The two special properties are computed on every read. Any other property is whatever the
    // store keeps for the contacts folder, or absent.
    std::vector<std::optional<PimValue>> values;
    for (WORD i = 0; i < cProps; ++i) {
        if (rgPropID[i] == PIMPR_FOLDER_CATEGORIES)
            values.push_back(PimValue::Text(FolderCategories(*store)));
        else if (rgPropID[i] == PIMPR_FOLDERNOTIFICATIONS)
            values.push_back(PimValue::Int(g_notifications));
        else
            values.push_back(store->FolderProp(olFolderContacts, rgPropID[i]));
    }
    return PackProps(rgPropID, cProps, values, ulFlags, prgVals, pcbBuffer, hHeap);
}

HRESULT PoomFolder::SetProps(ULONG, WORD cProps, CEPROPVAL* rgVals) {
    if (!rgVals && cProps)
        return E_INVALIDARG;
    ContactStore* store = ContactStore::Get();
    if (!store)
        return E_FAIL;
    for (WORD i = 0; i < cProps; ++i) {
        std::optional<PimValue> v;
        if (FAILED(UnpackProp(rgVals[i], &v)))
            return E_INVALIDARG;
        // Notifications are not stored with the folder. The value becomes the process-wide
        // setting, and a removal sets it to 0. It goes to the phone as the window as a 64-bit
        // value followed by the 32-bit flags.
        if (rgVals[i].propid == PIMPR_FOLDERNOTIFICATIONS) {
            g_notifications = v ? static_cast<DWORD>(v->integer) : 0;
            // Only a window can be told; without one the value is only kept.
            if (m_window) {
                proto::Writer w;
                w.U64(reinterpret_cast<uintptr_t>(m_window)).U32(g_notifications);
                PhoneCall(proto::phone::Op::kPimLogon, w);
            }
            continue;
        }
        // Entries are applied one at a time. A failure here, or a bad entry later, returns after
        // the earlier entries have already been stored.
        HRESULT hr = store->SetFolderProp(olFolderContacts, rgVals[i].propid, v);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Folder properties cannot be opened as streams; the output is cleared whenever a pointer is
// given.
HRESULT PoomFolder::OpenProperty(CEPROPID, DWORD, IStream** stream) {
    if (stream)
        *stream = nullptr;
    return E_NOTIMPL;
}

}  // namespace hs::phone
