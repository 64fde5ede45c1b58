// Test program for the contacts database across programs.
//   tp_pimwatch            logs on with its window and writes every item notification it hears to
//                          HKEY_CURRENT_USER "Test\PimWatch": "Log" (one "message:oid;" per notification)
//                          and "Count"; "Ready" is 1 once it listens.
//   tp_pimwatch change OID NAME   gives the contact OID the first name NAME, then exits.
#include <string>

#include <platform/Platform.h>

namespace {

// "Test\PimWatch" is the key for every report this program writes, both from the window procedure
// and from WinMain's "Ready".
const WCHAR kOut[] = u"Test\\PimWatch";
// g_log keeps every notification heard since start, so each write of "Log" replaces the value with
// the whole history in order, and g_count stays equal to the number of entries in it.
std::u16string g_log;
DWORD g_count = 0;

std::u16string Number(unsigned long long value) {
    std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

LRESULT CALLBACK WatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Every message numbered from PIM_ITEM_CREATED_LOCAL through PIM_ITEM_CHANGED_REMOTE, ends
    // included, is logged; all other messages pass through.
    if (msg >= PIM_ITEM_CREATED_LOCAL && msg <= PIM_ITEM_CHANGED_REMOTE) {
        // For a message M with wParam 42 this appends "M:42;", so "Count" 2 means two such entries
        // in "Log".
        g_log += Number(msg) + u":" + Number(wParam) + u";";
        (void)RegistrySetString(HKEY_CURRENT_USER, kOut, u"Log", g_log.c_str());
        (void)RegistrySetDWORD(HKEY_CURRENT_USER, kOut, u"Count", ++g_count);
        return 0;
    }
    // Destroying the window posts WM_QUIT, which ends the message loop in WinMain.
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// COM is set up before the application object is created; Logon gets hwnd, so the change verb,
// passing null, logs on without a window to hear notifications.
IPOutlookApp2* LogOn(HWND hwnd) {
    IPOutlookApp2* app = nullptr;
    CoInitializeEx(nullptr, 0);
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                reinterpret_cast<void**>(&app))) ||
        FAILED(app->Logon(reinterpret_cast<LONG_PTR>(hwnd))))
        return nullptr;
    return app;
}

// Exit codes: 2 when logon fails, 3 when no item has that oid, 4 when Save fails, 0 on success.
int Change(CEOID oid, LPCWSTR name) {
    IPOutlookApp2* app = LogOn(nullptr);
    if (!app)
        return 2;
    IContact* contact = nullptr;
    if (FAILED(app->GetItemFromOid(oid, &contact)))
        return 3;
    contact->put_FirstName(name);
    HRESULT hr = contact->Save();
    contact->Release();
    app->Release();
    return SUCCEEDED(hr) ? 0 : 4;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    std::u16string args = commandLine ? commandLine : u"";
    // rfind at position 0 tests only for the prefix "change ".
    if (args.rfind(u"change ", 0) == 0) {
        // 7 is the length of "change ", so "change 42 Anna" leaves "42 Anna", space is 2, oid 42
        // and name "Anna"; the name keeps everything after the first space.
        std::u16string rest = args.substr(7);
        size_t space = rest.find(u' ');
        if (space == std::u16string::npos)
            return 1;
        CEOID oid = static_cast<CEOID>(
            std::stoul(std::string(rest.begin(), rest.begin() + static_cast<long>(space))));
        return Change(oid, rest.substr(space + 1).c_str());
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = WatchProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"ClassPimWatch";
    if (!RegisterClassW(&wc))
        return 1;
    HWND hwnd =
        CreateWindowExW(0, u"ClassPimWatch", u"PimWatch", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    IPOutlookApp2* app = LogOn(hwnd);
    if (!app)
        return 2;
    IFolder* folder = nullptr;
    if (FAILED(app->GetDefaultFolder(olFolderContacts, &folder)))
        return 3;
    IItem* item = nullptr;
    // The folder's IItem interface is where the folder-notification property is set.
    folder->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item));
    CEPROPVAL notifications = {};
    notifications.propid = PIMPR_FOLDERNOTIFICATIONS;
    // PIMFOLDERNOTIFICATION_ALL asks for local and remote item changes alike to be sent to the
    // window given to Logon.
    notifications.val.ulVal = PIMFOLDERNOTIFICATION_ALL;
    if (!item || FAILED(item->SetProps(0, 1, &notifications)))
        return 4;
    item->Release();
    folder->Release();
    (void)RegistrySetDWORD(HKEY_CURRENT_USER, kOut, u"Ready", 1);
    MSG msg;
    // Testing for > 0 ends the loop on WM_QUIT and also when GetMessageW returns -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    app->Release();
    CoUninitialize();
    return 0;
}
