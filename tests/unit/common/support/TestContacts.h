// Contacts made through the platform's contacts interfaces, for the tests that need some in the
// device's database.
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/Platform.h"

namespace testdevice {

// Adds a contact with the given text properties and returns its identifier.
inline CEOID AddTestContact(std::initializer_list<std::pair<CEPROPID, const char16_t*>> texts) {
    IPOutlookApp2* app = nullptr;
    CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                     reinterpret_cast<void**>(&app));
    app->Logon(0);
    IFolder* folder = nullptr;
    app->GetDefaultFolder(olFolderContacts, &folder);
    IPOutlookItemCollection* items = nullptr;
    folder->get_Items(&items);
    IContact* contact = nullptr;
    items->Add(&contact);
    for (const auto& [prop, text] : texts)
        contact->PutText(prop, text);
    contact->Save();
    CEOID oid = 0;
    contact->get_Oid(&oid);
    contact->Release();
    items->Release();
    folder->Release();
    app->Release();
    return oid;
}

}  // namespace testdevice
