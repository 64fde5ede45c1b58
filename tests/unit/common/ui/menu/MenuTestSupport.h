// A parent screen for menus under test, a message pump and a clock the tests move by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "common/ui/VekMenu.h"

namespace menutest {

inline DWORD g_now = 100000;
inline DWORD FakeNow() {
    return g_now;
}

// A full-screen parent painted in one colour that records the commands posted to it.
class ParentWnd : public CVekWnd {
  public:
    static constexpr COLORREF kColour = RGB(200, 40, 40);

    LRESULT Draw(HWND, HDC dc, RECT* client) override {
        HBRUSH brush = CreateSolidBrush(kColour);
        FillRect(dc, client, brush);
        DeleteObject(brush);
        return 1;
    }
    LRESULT OnCommand(HWND, WPARAM wParam, LPARAM) override {
        commands.push_back(static_cast<UINT>(wParam));
        return 0;
    }

    std::vector<UINT> commands;
};

// Dispatches what arrives until pred holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        MSG message = {};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (pred()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Sleep(5);
    }
}

// Lets the messages in flight (activation from the server, posted commands) arrive.
inline void Settle() {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
}

class MenuTest : public ::testing::Test {
  protected:
    static constexpr int kX = 20;
    static constexpr int kY = 100;
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 400;

    void SetUp() override {
        CVekKineticList::SetTickSource(FakeNow);
        ASSERT_TRUE(parent.Create(u"Menu Parent", nullptr, nullptr, u"ClassMenuParent", 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0,
                                  WS_VISIBLE));
        UpdateWindow(parent.GetWindow());
        Settle();
    }

    void TearDown() override {
        menu.Close();
        parent.Destroy();
        Settle();
        CVekKineticList::SetTickSource(nullptr);
    }

    // Items "Item 0".. with commands 100 + index; disabled ones as given.
    void Fill(CVekMenu* target, int count, std::vector<int> disabled = {}) {
        for (int i = 0; i < count; ++i) {
            bool off = std::find(disabled.begin(), disabled.end(), i) != disabled.end();
            std::u16string text = u"Item " + std::u16string(1, char16_t(u'0' + i % 10));
            ASSERT_EQ(target->AddItem(text.c_str(), 100 + i, off ? VLIF_DISABLED : 0, i), S_OK);
        }
    }

    HRESULT Open(CVekMenu* target, int fitMode = VEK_MENU_FIT_TOP) {
        return target->Popup(parent.GetWindow(), nullptr, VLS_SELECTION, kX, kY, kWidth, kHeight, kX, kY - 40,
                             80, 40, fitMode);
    }

    // The centre of item index in the menu's client coordinates.
    POINT ItemCentre(const CVekMenu& target, int index) {
        int top = target.GetItemTopByIndex(index) - target.m_scrollOffset;
        int height = target.GetItemHeight(index, target.GetItem(index));
        return POINT{(target.m_listArea.left + target.m_listArea.right) / 2,
                     target.m_listArea.top + top + height / 2};
    }

    static void Pen(HWND window, UINT message, POINT point) {
        SendMessageW(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    }

    static void Tap(HWND window, POINT point) {
        Pen(window, WM_LBUTTONDOWN, point);
        Pen(window, WM_LBUTTONUP, point);
    }

    // Closes a menu of one case of a table and lets the activation that goes back to the parent arrive
    // before the next case opens a menu (it would take the new menu's focus), past the reopening delay.
    static void EndCase(CVekMenu* target) {
        target->Close();
        Settle();
        g_now += CVekMenu::kReopenDelayMs;
    }

    ParentWnd parent;
    CVekMenu menu;
};

}  // namespace menutest
