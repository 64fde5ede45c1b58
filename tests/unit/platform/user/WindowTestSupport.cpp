/*
 * Runs the window test fixture. Each test starts on a freshly reset 480 by 640 display with the
 * recording class registered. Every message to a window of that class is appended to s_received
 * before s_handler or DefWindowProcW answers it. Pump dispatches what is queued, DeliverPen posts
 * pen input on the queue, and MessagesOf and Of filter the record by window and message.
 */
#include "WindowTestSupport.h"

#include <cstring>

namespace hs::user::test {

std::vector<Received> WindowTest::s_received;
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> WindowTest::s_handler;

LRESULT CALLBACK WindowTest::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Recorded before answering, so messages sent from inside the handler or the default procedure
    // follow this one in the record.
    s_received.push_back({hwnd, msg, wParam, lParam});
    LRESULT result = 0;
    if (s_handler && s_handler(hwnd, msg, wParam, lParam, &result))
        return result;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void WindowTest::SetUp() {
    WindowManager::ResetWithLocalHost(DisplayInfo{480, 640, 16, 64});
    s_received.clear();
    s_handler = nullptr;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
}

void WindowTest::TearDown() {
    s_handler = nullptr;
    WindowManager::ResetWithLocalHost(DisplayInfo{480, 640, 16, 64});
}

HWND WindowTest::MakeWindow(DWORD style, RECT r, HWND parent, LPVOID param) {
    return CreateWindowExW(0, kClass, u"Recorder", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           parent, nullptr, nullptr, param);
}

void WindowTest::Pump() {
    MSG msg;
    // At most 1000 messages are dispatched, so a window that keeps posting can't hang a test.
    for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) {
            // WM_QUIT is put back, so a later GetMessageW still sees the quit.
            PostQuitMessage(int(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void WindowTest::DeliverPen(HWND top, UINT msg, int x, int y) {
    WindowManager::Get().Queue().PostInput(
        MSG{top, msg, msg == WM_LBUTTONUP ? 0u : WPARAM(MK_LBUTTON), MAKELPARAM(x, y), 0, {}});
}

std::vector<UINT> WindowTest::MessagesOf(HWND hwnd) const {
    std::vector<UINT> out;
    for (const auto& r : s_received) {
        if (r.hwnd == hwnd)
            out.push_back(r.msg);
    }
    return out;
}

std::vector<Received> WindowTest::Of(HWND hwnd, UINT msg) const {
    std::vector<Received> out;
    for (const auto& r : s_received) {
        if (r.hwnd == hwnd && r.msg == msg)
            out.push_back(r);
    }
    return out;
}

std::vector<WORD> MakeDialogTemplate(DWORD style, short cx, short cy, const char16_t* title,
                                     const char16_t* font) {
    // Nine WORDs are the 18 bytes of the DLGTEMPLATE header that the memcpy fills.
    std::vector<WORD> t(9);
    DLGTEMPLATE header{style, 0, 0, 0, 0, cx, cy};
    std::memcpy(t.data(), &header, sizeof header);
    t.push_back(0);  // no menu
    t.push_back(0);  // the dialog class
    for (const char16_t* p = title; *p; ++p)
        t.push_back(*p);
    t.push_back(0);
    if (style & DS_SETFONT) {
        // The point size, followed by the face name.
        t.push_back(8);
        for (const char16_t* p = font; *p; ++p)
            t.push_back(*p);
        t.push_back(0);
    }
    return t;
}

}  // namespace hs::user::test
