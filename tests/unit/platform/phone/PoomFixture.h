// The contacts application of a temporary device for the contacts database's tests: log-on, contacts
// added by name and number, items by identifier, the file-as name at an index.
#pragma once

#include <string>

#include "PhoneTestSupport.h"
#include "platform/Platform.h"

class PoomFixture : public TempDevice {
  protected:
    void SetUp() override {
        TempDevice::SetUp();
        // The base SetUp runs first, so COM is initialised and HANDSET_DEVICE is set before the
        // application object is created in-process.
        ASSERT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                   reinterpret_cast<void**>(&m_app)),
                  S_OK);
    }
    void TearDown() override {
        // LogOff releases the items and folder before the application is released, and the base
        // TearDown calls CoUninitialize last, after every interface is gone.
        LogOff();
        if (m_app)
            m_app->Release();
        TempDevice::TearDown();
    }
    // Lets the folder go and logs off; LogOn again opens it afresh.
    void LogOff() {
        if (m_items)
            m_items->Release();
        if (m_folder)
            m_folder->Release();
        // Nulling both pointers lets a test call LogOff itself, and lets TearDown call it again
        // later without releasing anything twice.
        m_items = nullptr;
        m_folder = nullptr;
        if (m_app)
            m_app->Logoff();
    }
    void LogOn() {
        // AddContact and FileAsAt use m_items, so they need LogOn first.
        ASSERT_EQ(m_app->Logon(0), S_OK);
        ASSERT_EQ(m_app->GetDefaultFolder(olFolderContacts, &m_folder), S_OK);
        IPOutlookItemCollection* items = nullptr;
        ASSERT_EQ(m_folder->get_Items(&items), S_OK);
        // Only the IPOlItems2 reference is kept; the IPOutlookItemCollection reference is dropped
        // right after the query.
        ASSERT_EQ(items->QueryInterface(IID_IPOlItems2, reinterpret_cast<void**>(&m_items)), S_OK);
        items->Release();
    }
    // A null name or number skips that property. The result of get_Oid is not checked, so the
    // returned oid stays 0 if no value was written.
    CEOID AddContact(const char16_t* first, const char16_t* last, const char16_t* mobile = nullptr) {
        IContact* c = nullptr;
        EXPECT_EQ(m_items->Add(&c), S_OK);
        if (first)
            c->put_FirstName(first);
        if (last)
            c->put_LastName(last);
        if (mobile)
            c->put_MobileTelephoneNumber(mobile);
        EXPECT_EQ(c->Save(), S_OK);
        CEOID oid = 0;
        c->get_Oid(&oid);
        c->Release();
        return oid;
    }
    IItem* ItemOf(CEOID oid) {
        IItem* item = nullptr;
        // The caller owns the returned item and must Release it.
        EXPECT_EQ(m_app->GetItemFromOidEx(oid, 0, &item), S_OK);
        return item;
    }
    std::u16string FileAsAt(int index) {
        IContact* c = nullptr;
        if (m_items->Item(index, &c) != S_OK)
            return u"<none>";
        BSTR s = nullptr;
        c->get_FileAs(&s);
        c->Release();
        return FromBstr(s);
    }

    IPOutlookApp2* m_app = nullptr;
    IFolder* m_folder = nullptr;
    IPOlItems2* m_items = nullptr;
};
