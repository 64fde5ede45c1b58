// Contacts made through the platform's contacts interfaces, for the tests that need some in the
// device's database.
#pragma once

#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace testdevice {

// Calls use(items) with the device's contacts folder; false, and no call, before the component
// library is started.
template <typename Use>
bool WithContactItems(Use use) {
    IPOutlookApp2* app = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                reinterpret_cast<void**>(&app))) ||
        app == nullptr) {
        return false;
    }
    app->Logon(0);
    IFolder* folder = nullptr;
    app->GetDefaultFolder(olFolderContacts, &folder);
    IPOutlookItemCollection* items = nullptr;
    folder->get_Items(&items);
    use(items);
    items->Release();
    folder->Release();
    app->Release();
    return true;
}

// Adds a contact with the given text properties and returns its identifier.
inline CEOID AddTestContact(const std::vector<std::pair<CEPROPID, const char16_t*>>& texts) {
    CEOID oid = 0;
    WithContactItems([&](IPOutlookItemCollection* items) {
        IContact* contact = nullptr;
        items->Add(&contact);
        for (const auto& [prop, text] : texts)
            contact->PutText(prop, text);
        contact->Save();
        contact->get_Oid(&oid);
        contact->Release();
    });
    return oid;
}

// Calls use(contact) with the contact of that identifier, when there is one.
template <typename Use>
void WithTestContact(CEOID oid, Use use) {
    WithContactItems([&](IPOutlookItemCollection* items) {
        IPOlItems2* items2 = nullptr;
        int index = -1;
        IContact* contact = nullptr;
        if (SUCCEEDED(items->QueryInterface(IID_IPOlItems2, reinterpret_cast<void**>(&items2)))) {
            if (SUCCEEDED(items2->GetItemIndexFromOid(oid, &index)) &&
                items->Item(index + 1, &contact) == S_OK) {
                use(contact);
                contact->Release();
            }
            items2->Release();
        }
    });
}

inline void SetTestContactText(CEOID oid, CEPROPID prop, const char16_t* text) {
    WithTestContact(oid, [&](IContact* contact) {
        contact->PutText(prop, text);
        contact->Save();
    });
}

inline void DeleteTestContact(CEOID oid) {
    WithTestContact(oid, [](IContact* contact) { contact->Delete(); });
}

// Deletes every contact of the device's contacts folder, so that a test finds the folder as it began.
// Before the component library is started no contact can have been made, and there is nothing to do.
inline void RemoveAllTestContacts() {
    WithContactItems([](IPOutlookItemCollection* items) {
        int count = 0;
        items->get_Count(&count);
        // From the last: the indices of those before stay as they are.
        for (int index = count; index >= 1; --index) {
            IContact* contact = nullptr;
            if (items->Item(index, &contact) == S_OK) {
                contact->Delete();
                contact->Release();
            }
        }
    });
}

}  // namespace testdevice
