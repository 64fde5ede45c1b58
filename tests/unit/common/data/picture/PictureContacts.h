// Contacts of the test device for the picture tests, and files in its root folder to give them.
#pragma once

#include <platform/Platform.h>

#include <string>

#include "unit/common/data/picture/PictureTestSupport.h"
#include "unit/common/support/TestDevice.h"

namespace picturetest {

// The contacts application, logged on; the caller releases it.
inline IPOutlookApp2* App() {
    IPOutlookApp2* app = nullptr;
    CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                     reinterpret_cast<void**>(&app));
    app->Logon(0);
    return app;
}

// A new contact with the first name; its identifier.
inline DWORD AddContact(const char16_t* firstName) {
    IContact* contact = nullptr;
    IPOutlookApp2* app = App();
    IFolder* folder = nullptr;
    app->GetDefaultFolder(olFolderContacts, &folder);
    IPOutlookItemCollection* items = nullptr;
    folder->get_Items(&items);
    items->Add(&contact);
    contact->put_FirstName(firstName);
    contact->Save();
    CEOID oid = 0;
    contact->get_Oid(&oid);
    contact->Release();
    items->Release();
    folder->Release();
    app->Release();
    return oid;
}

// Writes a file into the device's root folder and returns its device path.
inline std::u16string DeviceFile(const std::string& name, const std::string& bytes) {
    WriteHostFile(testdevice::TestDevice::Dir() + "/" + name, bytes);
    return u"\\" + std::u16string(name.begin(), name.end());
}

}  // namespace picturetest
