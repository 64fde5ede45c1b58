// tp_windows: a small program for the window tests across programs. Its command line picks a role:
//   peer NAME [hotkey]   a visible "TpPeer" window titled NAME that reports what reaches it in its title
//   hidden NAME          the same window, hidden until another program shows it
//   show NAME            shows and brings forward the window of peer NAME; shows "shown"
//   send NAME TEXT       sends TEXT by WM_COPYDATA to peer NAME; shows "sent:<result>"
//   sendsize NAME BYTES  sends BYTES bytes by WM_COPYDATA to peer NAME; shows "sent:<result>:<last error>"
//   post NAME N          posts WM_APP+1 with N to peer NAME; shows "posted"
//   foreground NAME      brings peer NAME to the front; shows "fg:<ok>:<is foreground>"
//   destroy NAME         destroys peer NAME's window; shows "destroy:<ok>:<last error>"
//   retitle NAME TEXT    sets peer NAME's title to TEXT; shows "retitle:<ok>"
//   msgbox TYPE          asks a question with MessageBoxW; shows "answer:<result>"
//   clock                shows "clock:<year>-<month>-<day> <hour>:<minute>:<second>" of GetSystemTime
// Reports are titles of a "TpResult" window, which the tests find with FindWindow.
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace {

constexpr UINT kPing = WM_APP + 1;

std::vector<std::u16string> Split(LPCWSTR line) {
    std::vector<std::u16string> words;
    std::u16string word;
    for (const WCHAR* p = line; p && *p; ++p) {
        if (*p == u' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

std::u16string Number(long long n) {
    std::u16string s;
    bool negative = n < 0;
    unsigned long long u =
        negative ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    do {
        s.insert(s.begin(), char16_t(u'0' + u % 10));
        u /= 10;
    } while (u);
    return negative ? u"-" + s : s;
}

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COPYDATA: {
            auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
            if (cds->cbData > 256) {
                SetWindowTextW(hwnd, (u"copybytes:" + Number(cds->cbData)).c_str());
                return 77;
            }
            std::u16string text(static_cast<const char16_t*>(cds->lpData), cds->cbData / 2);
            SetWindowTextW(hwnd, (u"copy:" + text).c_str());
            return 77;
        }
        case kPing:
            SetWindowTextW(hwnd, (u"posted:" + Number(static_cast<long long>(wParam))).c_str());
            return 0;
        case WM_HOTKEY:
            SetWindowTextW(
                hwnd, (u"hotkey:" + Number(static_cast<long long>(wParam)) + u":" + Number(HIWORD(lParam)))
                          .c_str());
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(hdc, &client, red);
            DeleteObject(red);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

HWND MakeWindow(LPCWSTR cls, const std::u16string& title, DWORD style) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    return CreateWindowExW(0, cls, title.c_str(), style, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN) / 2, nullptr, nullptr, nullptr, nullptr);
}

void Report(const std::u16string& title) {
    MakeWindow(u"TpResult", title, 0);
}

int Loop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

HWND Peer(const std::u16string& name) {
    for (int i = 0; i < 200; ++i) {
        if (HWND h = FindWindowW(u"TpPeer", name.c_str()))
            return h;
        Sleep(20);
    }
    return nullptr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    std::vector<std::u16string> args = Split(commandLine);
    if (args.empty())
        return 2;
    const std::u16string& role = args[0];
    if (role == u"peer" && args.size() >= 2) {
        HWND hwnd = MakeWindow(u"TpPeer", args[1], WS_VISIBLE);
        if (args.size() >= 3 && args[2] == u"hotkey")
            RegisterHotKey(hwnd, 7, MOD_PHONEKEY, VK_F3);
        return Loop();
    }
    if (role == u"hidden" && args.size() >= 2) {
        MakeWindow(u"TpPeer", args[1], 0);
        return Loop();
    }
    if (role == u"show" && args.size() >= 2) {
        HWND peer = Peer(args[1]);
        ShowWindow(peer, SW_SHOW);
        SetForegroundWindow(peer);
        Report(peer ? u"shown" : u"notshown");
        return Loop();
    }
    if (role == u"send" && args.size() >= 3) {
        HWND peer = Peer(args[1]);
        COPYDATASTRUCT cds{0, DWORD(args[2].size() * 2), args[2].data()};
        LRESULT result = peer ? SendMessageW(peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)) : -1;
        Report(u"sent:" + Number(result));
        return Loop();
    }
    if (role == u"sendsize" && args.size() >= 3) {
        HWND peer = Peer(args[1]);
        std::vector<char> bytes(size_t(_wtoi(args[2].c_str())), 'x');
        COPYDATASTRUCT cds{0, DWORD(bytes.size()), bytes.data()};
        SetLastError(0);
        LRESULT result = peer ? SendMessageW(peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)) : -1;
        Report(u"sent:" + Number(result) + u":" + Number(GetLastError()));
        return Loop();
    }
    if (role == u"post" && args.size() >= 3) {
        HWND peer = Peer(args[1]);
        BOOL ok = peer && PostMessageW(peer, kPing, WPARAM(_wtoi(args[2].c_str())), 0);
        Report(ok ? u"posted" : u"notposted");
        return Loop();
    }
    if (role == u"foreground" && args.size() >= 2) {
        HWND peer = Peer(args[1]);
        BOOL ok = peer && SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(peer) | 1));
        Sleep(50);
        Report(u"fg:" + Number(ok) + u":" + Number(GetForegroundWindow() == peer));
        return Loop();
    }
    if (role == u"destroy" && args.size() >= 2) {
        HWND peer = Peer(args[1]);
        SetLastError(0);
        BOOL ok = peer && DestroyWindow(peer);
        Report(u"destroy:" + Number(ok) + u":" + Number(GetLastError()));
        return Loop();
    }
    if (role == u"retitle" && args.size() >= 3) {
        HWND peer = Peer(args[1]);
        BOOL ok = peer && SetWindowTextW(peer, args[2].c_str());
        Report(u"retitle:" + Number(ok));
        return Loop();
    }
    if (role == u"clock") {
        SYSTEMTIME t{};
        GetSystemTime(&t);
        Report(u"clock:" + Number(t.wYear) + u"-" + Number(t.wMonth) + u"-" + Number(t.wDay) + u" " +
               Number(t.wHour) + u":" + Number(t.wMinute) + u":" + Number(t.wSecond));
        return Loop();
    }
    if (role == u"msgbox" && args.size() >= 2) {
        int answer =
            MessageBoxW(nullptr, u"Would you like to close it?", u"TpBox", UINT(_wtoi(args[1].c_str())));
        Report(u"answer:" + Number(answer));
        return Loop();
    }
    return 2;
}
