/*
 * Implements one contact as both IContact and IItem on top of ContactStore. Reads go through
 * StoredOrPending: a pending change in m_changes wins, then the shared property snapshot the store
 * caches, loaded on first need by EnsureLoaded, and for stream and blob properties only, a direct
 * read from the store. PutText, PutDate, SetProps and Edit only record changes. Save hands those
 * changes to the store, then drops the snapshot so the next read sees what was written. Delete
 * marks the object, after which it can no longer be saved or edited.
 */
#include "phone/PoomContact.h"

#include <initializer_list>

#include "phone/ContactEditor.h"
#include "phone/PhoneLink.h"
#include "phone/PropBlock.h"
#include "phone/PropertyStream.h"

namespace hs::phone {

namespace {

struct CardLine {
    CEPROPID prop;
    const char16_t* label;
};
// These are the lines ShowCard shows after the file-as name, in this order; a property with no
// text is left out.
constexpr CardLine kCardLines[] = {
    {PIMPR_COMPANY_NAME, u"Company"},           {PIMPR_MOBILE_TELEPHONE_NUMBER, u"Mobile"},
    {PIMPR_BUSINESS_TELEPHONE_NUMBER, u"Work"}, {PIMPR_HOME_TELEPHONE_NUMBER, u"Home"},
    {PIMPR_EMAIL1_ADDRESS, u"E-mail"},          {PIMPR_CATEGORIES, u"Categories"},
};

struct EditLine {
    CEPROPID prop;
    const char16_t* label;
};
// These are the fields Edit offers. Edit pairs the editor's field i with entry i here, so this
// order decides which property each edited text goes to.
constexpr EditLine kEditLines[] = {
    {PIMPR_FIRST_NAME, u"First name"},          {PIMPR_LAST_NAME, u"Last name"},
    {PIMPR_COMPANY_NAME, u"Company"},           {PIMPR_MOBILE_TELEPHONE_NUMBER, u"Mobile"},
    {PIMPR_BUSINESS_TELEPHONE_NUMBER, u"Work"}, {PIMPR_HOME_TELEPHONE_NUMBER, u"Home"},
    {PIMPR_EMAIL1_ADDRESS, u"E-mail"},
};

}  // namespace

// A new contact (oid 0) counts as loaded from the start, since it has nothing stored to read.
PoomContact::PoomContact(CEOID oid) : m_oid(oid), m_loaded(oid == 0) {}

HRESULT PoomContact::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IContact)
        *object = static_cast<IContact*>(this);
    else if (iid == IID_IItem)
        *object = static_cast<IItem*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG PoomContact::AddRef() {
    return ++m_refs;
}

ULONG PoomContact::Release() {
    ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

// On failure m_loaded stays false, so a later call asks the store again.
bool PoomContact::EnsureLoaded() {
    if (m_loaded)
        return true;
    ContactStore* store = ContactStore::Get();
    if (!store || !(m_stored = store->Cached(m_oid)))
        return false;
    m_loaded = true;
    return true;
}

std::optional<PimValue> PoomContact::Value(CEPROPID prop) {
    if (prop == PIMPR_FILEAS) {
        // Unless set, the file-as name follows the names as they stand now.
        auto own = StoredOrPending(prop);
        if (own && own->kind == PimValue::Kind::kText && !own->text.empty())
            return own;
        // Example: with no file-as text of its own, a pending first name and a stored last name,
        // the name is built from both by FileAsName. If all three parts are empty, the property
        // reads as absent.
        auto text = [&](CEPROPID p) {
            auto v = StoredOrPending(p);
            return v && v->kind == PimValue::Kind::kText ? v->text : std::u16string();
        };
        std::u16string fileAs = proto::phone::FileAsName(std::u16string(), text(PIMPR_FIRST_NAME),
                                                         text(PIMPR_LAST_NAME), text(PIMPR_COMPANY_NAME));
        if (fileAs.empty())
            return std::nullopt;
        return PimValue::Text(fileAs);
    }
    return StoredOrPending(prop);
}

std::optional<PimValue> PoomContact::StoredOrPending(CEPROPID prop) {
    // A pending change that holds no value is a removal, so the property reads as absent even when
    // a stored value exists.
    auto change = m_changes.find(prop);
    if (change != m_changes.end())
        return change->second;
    if (!EnsureLoaded() || !m_stored)
        return std::nullopt;
    auto it = m_stored->find(prop);
    if (it != m_stored->end())
        return it->second;
    // Streams are read when asked for, not with the folder.
    WORD type = TypeFromPropID(prop);
    // A new contact has nothing in the database, so only a stored contact reaches the store here.
    if (m_oid && (type == CEVT_PIM_STREAM || type == CEVT_BLOB)) {
        if (ContactStore* store = ContactStore::Get())
            return store->LoadOne(m_oid, prop);
    }
    return std::nullopt;
}

HRESULT PoomContact::get_Oid(CEOID* oid) {
    if (!oid)
        return E_POINTER;
    *oid = m_oid;
    return S_OK;
}

HRESULT PoomContact::Save() {
    if (m_deleted)
        return E_FAIL;
    ContactStore* store = ContactStore::Get();
    if (!store)
        return E_FAIL;
    // The oid goes by pointer, so the store can set it for a new contact.
    HRESULT hr = store->Save(&m_oid, m_changes);
    if (FAILED(hr))
        return hr;
    // After a save the pending changes are dropped and the snapshot is released, so the next read
    // loads the store's copy afresh.
    m_changes.clear();
    m_loaded = false;
    m_stored.reset();
    return S_OK;
}

HRESULT PoomContact::Delete() {
    // A contact never saved has nothing to delete. A deleted one stays marked, and Save then
    // refuses it.
    if (m_oid == 0 || m_deleted)
        return E_FAIL;
    ContactStore* store = ContactStore::Get();
    if (!store)
        return E_FAIL;
    HRESULT hr = store->Delete(m_oid);
    if (SUCCEEDED(hr))
        m_deleted = true;
    return hr;
}

HRESULT PoomContact::GetText(CEPROPID propId, BSTR* value) {
    if (!value)
        return E_POINTER;
    *value = nullptr;
    if (TypeFromPropID(propId) != CEVT_LPWSTR)
        return E_INVALIDARG;
    // A stored contact whose properties cannot be loaded fails, unless the requested property has
    // a pending change that can answer without them.
    if (m_oid && !EnsureLoaded() && !m_changes.count(propId))
        return E_FAIL;
    auto v = Value(propId);
    // An absent, non-text or empty value succeeds with a null BSTR, so a caller sees empty and
    // missing alike.
    if (!v || v->kind != PimValue::Kind::kText || v->text.empty())
        return S_OK;
    *value = SysAllocStringLen(v->text.data(), static_cast<UINT>(v->text.size()));
    return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT PoomContact::PutText(CEPROPID propId, LPCWSTR value) {
    if (TypeFromPropID(propId) != CEVT_LPWSTR)
        return E_INVALIDARG;
    std::u16string text;
    if (value)
        for (const WCHAR* p = value; *p; ++p)
            text.push_back(*p);
    // A null or empty string records a removal, not an empty value, which matches how GetText
    // reports both.
    if (text.empty())
        SetValue(propId, std::nullopt);
    else
        SetValue(propId, PimValue::Text(std::move(text)));
    return S_OK;
}

HRESULT PoomContact::GetDate(CEPROPID propId, DATE* value) {
    if (!value)
        return E_POINTER;
    if (TypeFromPropID(propId) != CEVT_R8)
        return E_INVALIDARG;
    if (m_oid && !EnsureLoaded() && !m_changes.count(propId))
        return E_FAIL;
    auto v = Value(propId);
    *value = v && v->kind == PimValue::Kind::kReal ? v->real : PIM_DATE_NONE;
    return S_OK;
}

HRESULT PoomContact::PutDate(CEPROPID propId, DATE value) {
    if (TypeFromPropID(propId) != CEVT_R8)
        return E_INVALIDARG;
    if (value == PIM_DATE_NONE)
        SetValue(propId, std::nullopt);
    else
        SetValue(propId, PimValue::Real(value));
    return S_OK;
}

HRESULT PoomContact::GetProps(const CEPROPID* rgPropID, ULONG ulFlags, WORD cProps, CEPROPVAL** prgVals,
                              ULONG* pcbBuffer, HANDLE hHeap) {
    if (!rgPropID || !prgVals || !pcbBuffer)
        return E_INVALIDARG;
    // Unlike GetText, a failed load fails the whole call, even for properties with pending
    // changes.
    if (m_oid && !EnsureLoaded())
        return E_FAIL;
    std::vector<std::optional<PimValue>> values;
    for (WORD i = 0; i < cProps; ++i)
        values.push_back(Value(rgPropID[i]));
    return PackProps(rgPropID, cProps, values, ulFlags, prgVals, pcbBuffer, hHeap);
}

HRESULT PoomContact::SetProps(ULONG, WORD cProps, CEPROPVAL* rgVals) {
    if (!rgVals && cProps)
        return E_INVALIDARG;
    // Every entry is unpacked before any is applied, so one bad entry leaves the contact
    // unchanged. For a repeated propid the last entry wins.
    PimChanges changes;
    for (WORD i = 0; i < cProps; ++i) {
        std::optional<PimValue> v;
        if (FAILED(UnpackProp(rgVals[i], &v)))
            return E_INVALIDARG;
        changes[rgVals[i].propid] = std::move(v);
    }
    for (auto& [prop, value] : changes)
        SetValue(prop, std::move(value));
    return S_OK;
}

HRESULT PoomContact::OpenProperty(CEPROPID propId, DWORD dwMode, IStream** stream) {
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    if (TypeFromPropID(propId) != CEVT_PIM_STREAM)
        return E_INVALIDARG;
    if (m_oid && !EnsureLoaded())
        return E_FAIL;
    const bool writable = (dwMode & GENERIC_WRITE) != 0;
    // Only a read of a stored contact with no pending change for the property streams straight
    // from the database. A write, a new contact or a pending value gets a stream over the value as
    // it stands now.
    if (!writable && m_oid && m_changes.count(propId) == 0) {
        // What is stored is read from the database as the reader asks: nothing is held here.
        ContactStore* store = ContactStore::Get();
        std::optional<PimStreamInfo> stored = store ? store->StreamInfo(m_oid, propId) : std::nullopt;
        if (stored) {
            *stream = new PropertyStream(this, propId, *stored);
            return S_OK;
        }
    }
    // Value returns its result by value, so moving the bytes out leaves the snapshot untouched. An
    // absent or non-blob value gives an empty stream.
    auto v = Value(propId);
    std::vector<uint8_t> bytes;
    if (v && v->kind == PimValue::Kind::kBlob)
        bytes = std::move(v->blob);
    *stream = new PropertyStream(this, propId, std::move(bytes), writable);
    return S_OK;
}

HRESULT PoomContact::ShowCard(HWND owner, LPCWSTR caption) {
    if (m_oid && !EnsureLoaded())
        return E_FAIL;
    std::u16string text;
    // Each line reads "Label: text", lines are separated by a newline, and a property with no text
    // adds nothing. The file-as line has no label.
    auto line = [&](CEPROPID prop, const char16_t* label) {
        auto v = Value(prop);
        if (!v || v->kind != PimValue::Kind::kText || v->text.empty())
            return;
        if (!text.empty())
            text += u"\n";
        if (label)
            text += std::u16string(label) + u": ";
        text += v->text;
    };
    line(PIMPR_FILEAS, nullptr);
    for (const CardLine& l : kCardLines)
        line(l.prop, l.label);
    Journal("phone", "contact card " + std::to_string(m_oid));
    MessageBoxW(owner, text.c_str(), caption, MB_OK);
    return S_OK;
}

HRESULT PoomContact::Display() {
    return ShowCard(nullptr, u"Contact");
}
HRESULT PoomContact::Display(HWND hwnd) {
    return ShowCard(hwnd, u"Contact");
}
HRESULT PoomContact::Edit(HWND hwnd) {
    // A deleted contact, or a stored one that cannot be loaded, cannot be edited.
    if (m_deleted || (m_oid && !EnsureLoaded()))
        return E_FAIL;
    std::vector<EditorField> fields;
    for (const EditLine& l : kEditLines) {
        auto v = Value(l.prop);
        fields.push_back({l.label, v && v->kind == PimValue::Kind::kText ? v->text : std::u16string()});
    }
    ContactEditor editor(fields);
    Journal("phone", "contact editor " + std::to_string(m_oid));
    // Cancelling leaves the contact as it was and returns S_FALSE.
    if (!editor.Run(hwnd))
        return S_FALSE;
    // Only the fields the user changed are recorded, and a field cleared to empty becomes a
    // removal.
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::u16string& text = editor.Fields()[i].text;
        if (text != fields[i].text)
            SetValue(kEditLines[i].prop, text.empty() ? std::nullopt : std::optional(PimValue::Text(text)));
    }
    // Done without a change saves nothing, so no change notification goes out.
    if (m_changes.empty())
        return S_OK;
    // Changes still pending from earlier Put calls are saved along with the edited fields. Any
    // success code from Save is reported as S_OK.
    HRESULT hr = Save();
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace hs::phone
