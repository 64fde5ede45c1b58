// The item list's test bench: a real host window on the test device (480 x 640, SM_CXICON 64, 16 bits)
// for timers, invalidation and posted commands, and a clock the tests move by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ui/VekKineticList.h"
#include "common/ui/VekWnd.h"

namespace kinetictest {

inline DWORD g_now = 1000000;

inline DWORD FakeNow() {
    return g_now;
}

// Records the list's context calls.
class RecordingList : public CVekKineticList {
  public:
    void OnItemTapped(POINT penDown, VekListItem* item) override {
        tapped.push_back(item);
        tapPoints.push_back(penDown);
    }
    std::vector<VekListItem*> tapped;
    std::vector<POINT> tapPoints;
};

// A host that hands its timers to the list, as the screens do.
class HostWnd : public CVekWnd {
  public:
    LRESULT OnTimer(HWND, WPARAM wParam, LPARAM) override {
        if (list == nullptr) {
            return kNotHandled;
        }
        ++ticks;
        return list->OnTimer(wParam);
    }
    CVekKineticList* list = nullptr;
    int ticks = 0;
};

class KineticTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_now = 1000000;
        CVekKineticList::SetTickSource(&FakeNow);
        ASSERT_TRUE(
            m_host.Create(u"KineticHost", nullptr, nullptr, u"KineticHostClass", 0, 0, 480, 640, 0, 0));
        Drain();
    }

    void TearDown() override {
        CVekKineticList::SetTickSource(nullptr);
        m_host.list = nullptr;
        m_host.Destroy();
        Drain();
    }

    HWND Host() const { return m_host.GetWindow(); }

    // Binds the list to the host and gives it the rectangle (strip first: it decides the column width).
    void Bind(CVekKineticList* list, DWORD style, int x, int y, int width, int height) {
        ASSERT_EQ(list->Initialize(Host(), Host(), nullptr, style, TRUE), S_OK);
        list->SetRect(x, y, width, height);
        m_host.list = list;
    }

    // Adds n text items "Item 0" ... with commands 100 + i and values i.
    static void AddItems(CVekKineticList* list, int n, DWORD flags = 0) {
        for (int i = 0; i < n; ++i) {
            std::u16string text = u"Item " + ToU16(i);
            ASSERT_EQ(list->AddItem(text.c_str(), 100 + i, flags, i), S_OK);
        }
    }

    static std::u16string ToU16(int n) {
        std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }

    // The commands posted to the host since the last call.
    std::vector<WPARAM> Commands() {
        std::vector<WPARAM> commands;
        MSG message = {};
        while (PeekMessageW(&message, Host(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
            commands.push_back(message.wParam);
        }
        return commands;
    }

    static void Drain() {
        MSG message = {};
        for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            DispatchMessageW(&message);
        }
    }

    static void Advance(DWORD ms) { g_now += ms; }

    HostWnd m_host;
};

}  // namespace kinetictest
