// Test program for the platform's contact editor.
//   tp_contactedit   logs on to the contacts database, opens the editor on the first contact and, once
//                    the editor ends, writes to HKEY_CURRENT_USER "Test\ContactEdit" "Oid" (the contact)
//                    and "Result" (what Edit returned), prints the result and writes it (8 hex
//                    digits) to contactedit.out in the device directory.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <platform/Platform.h>

namespace {

const WCHAR kOut[] = u"Test\\ContactEdit";

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    CoInitializeEx(nullptr, 0);
    IPOutlookApp2* app = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                reinterpret_cast<void**>(&app))) ||
        FAILED(app->Logon(0)))
        return 2;
    IFolder* folder = nullptr;
    IPOutlookItemCollection* items = nullptr;
    IContact* contact = nullptr;
    if (FAILED(app->GetDefaultFolder(olFolderContacts, &folder)) || FAILED(folder->get_Items(&items)) ||
        FAILED(items->Item(1, &contact)))
        return 3;
    IItem* item = nullptr;
    if (FAILED(contact->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item))))
        return 4;
    CEOID oid = 0;
    contact->get_Oid(&oid);
    (void)RegistrySetDWORD(HKEY_CURRENT_USER, kOut, u"Oid", DWORD(oid));
    HRESULT hr = item->Edit(nullptr);
    (void)RegistrySetDWORD(HKEY_CURRENT_USER, kOut, u"Result", DWORD(hr));
    std::printf("edit %lu: 0x%08lX\n", static_cast<unsigned long>(oid), static_cast<unsigned long>(hr));
    // The registry is gone once the server stops, so the result also goes to a file of the device.
    if (const char* device = std::getenv("HANDSET_DEVICE")) {
        if (std::FILE* f = std::fopen((std::string(device) + "/contactedit.out").c_str(), "w")) {
            std::fprintf(f, "%08lX\n", static_cast<unsigned long>(hr));
            std::fclose(f);
        }
    }
    item->Release();
    contact->Release();
    items->Release();
    folder->Release();
    app->Release();
    CoUninitialize();
    return 0;
}
