// A fixture for the window side on the in-process window system, and a window class that records
// every message its windows receive.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "user/WindowManager.h"

namespace hs::user::test {

struct Received {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class WindowTest : public ::testing::Test {
  protected:
    static constexpr const char16_t* kClass = u"RecordingClass";

    void SetUp() override;
    void TearDown() override;

    // A top-level window of the recording class; visible windows are activated as on the device.
    HWND MakeWindow(DWORD style = 0, RECT rect = {0, 0, 480, 640}, HWND parent = nullptr,
                    LPVOID param = nullptr);
    // Dispatches what is queued now (paint and due timers included), without waiting.
    void Pump();
    // Delivers pen input as the server does: lParam relative to the top-level window.
    void DeliverPen(HWND top, UINT msg, int x, int y);
    std::vector<UINT> MessagesOf(HWND hwnd) const;
    std::vector<Received> Of(HWND hwnd, UINT msg) const;

    static std::vector<Received> s_received;
    // Answers a message instead of DefWindowProcW when set and returning true.
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> s_handler;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// An empty dialog template of the layout the resource compiler writes.
std::vector<WORD> MakeDialogTemplate(DWORD style, short cx, short cy, const char16_t* title = u"",
                                     const char16_t* font = u"MS Shell Dlg");

}  // namespace hs::user::test
