// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "callwarden/CallServerMessages.h"
#include "callwarden/CallServerNotifications.h"
#include "callwarden/CallwardenWnd.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekWnd.h"

namespace {

// Every phone-state value in this file is read and written under this key.
const WCHAR kPhone[] = u"System\\State\\Vuzez";

// Counts the call-server messages that reach it.
class CountingWnd : public CVekWnd {
  public:
    // Records each message number and its latest wParam, and returns 1 so a SendMessage caller
    // sees the message as handled; the forwarding test checks that return value.
    LRESULT OnUserMessage(HWND, UINT message, WPARAM wParam, LPARAM) override {
        ++counts[message];
        lastWParam[message] = wParam;
        return 1;
    }
    std::map<UINT, int> counts;
    std::map<UINT, WPARAM> lastWParam;
};

// A counting object bound to another object's window for a while.
class StandInWnd : public CountingWnd {
  public:
    // Binds this object to another window's handle; the test unbinds it with nullptr once the
    // window's own pointer has been put back.
    void StandFor(HWND window) { m_window = window; }
};

// Dispatches what arrives for a while.
void Pump(int milliseconds) {
    // Change messages arrive through the message queue, so the loop pumps for a fixed time and
    // sleeps 5 ms between polls.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    MSG message = {};
    while (std::chrono::steady_clock::now() < until) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class CallServerNotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", 0)));
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", u"")));
        // After registering, a 50 ms pump and then clearing the counts drops any message set off
        // by SetUp's own registry writes.
        ASSERT_TRUE(m_window.Create(u"Counting", nullptr, nullptr, u"ClassCounting", 0, 0, 10, 10, 0, 0));
        RegisterStateNotifications(m_window.GetWindow());
        Pump(50);
        m_window.counts.clear();
    }
    void TearDown() override {
        // Notifications are closed before m_window is destroyed.
        CloseCallServerNotifications();
        // A radio-off bit left behind makes the next test's profile, read as its objects are made, Airplane.
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", 0)));
    }

    CountingWnd m_window;
};

TEST_F(CallServerNotificationsTest, SixteenEntriesAreRegistered) {
    // The first kCallServerNotificationCount slots must be filled and every slot after them, up to
    // kCallServerNotificationSlots, must be empty.
    for (int entry = 0; entry < kCallServerNotificationCount; ++entry) {
        EXPECT_NE(GetCallServerNotification(entry), nullptr) << entry;
    }
    for (int entry = kCallServerNotificationCount; entry < kCallServerNotificationSlots; ++entry) {
        EXPECT_EQ(GetCallServerNotification(entry), nullptr) << entry;
    }
}

TEST_F(CallServerNotificationsTest, StatusBitsSendTheirOwnMessages) {
    // Two bits set in one write give one message each, and each message carries the whole status
    // as its wParam; the calling bit stays clear, so it sends nothing.
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", kStatusIncoming | kStatusTalking)));
    Pump(300);
    EXPECT_EQ(m_window.counts[WM_CALLSRV_INCOMING], 1);
    EXPECT_EQ(m_window.counts[WM_CALLSRV_TALKING], 1);
    EXPECT_EQ(m_window.counts[WM_CALLSRV_CALLING], 0);
    EXPECT_EQ(m_window.lastWParam[WM_CALLSRV_INCOMING], kStatusIncoming | kStatusTalking);

    // The radio bit is none of theirs.
    EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status",
                                           kStatusIncoming | kStatusTalking | kStatusRadioOff)));
    // Adding the radio-off bit changes Status but not the incoming bit, so no second incoming
    // message comes.
    Pump(200);
    EXPECT_EQ(m_window.counts[WM_CALLSRV_INCOMING], 1);
}

TEST_F(CallServerNotificationsTest, EmptyCallerNameSendsNothing) {
    EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", u"Ann")));
    Pump(200);
    EXPECT_EQ(m_window.counts[WM_CALLSRV_INCOMINGNAME], 1);
    EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", u"")));
    // Clearing the name back to empty sends no message, so the count stays at 1.
    Pump(200);
    EXPECT_EQ(m_window.counts[WM_CALLSRV_INCOMINGNAME], 1);
}

TEST_F(CallServerNotificationsTest, RegisteringAgainDoesNotDoubleMessages) {
    // A second registration must not add a second watcher: each change below must still arrive
    // exactly once.
    RegisterStateNotifications(m_window.GetWindow());
    EXPECT_TRUE(SUCCEEDED(BumpChangeCounter(u"Blocklistchanged")));
    Pump(300);
    EXPECT_EQ(m_window.counts[WM_CALLSRV_BLOCKLIST], 1);
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 0xF)));
    Pump(200);
    EXPECT_EQ(m_window.counts[WM_CALLSRV_GENERALOPTIONS], 1);
}

// The main window hands the call-server range on to the incoming-call window and keeps the rest.
TEST(CallwardenWndTest, ForwardsTheCallServerRange) {
    CCallwardenWnd main;
    ASSERT_TRUE(
        main.Create(u"Callwarden", nullptr, nullptr, u"ClassCallwarden", 0, 0, 480, 640, 0, WS_VISIBLE));
    // The cheek-guard window must already exist when the main window is created, hidden and titled
    // "Cheek Guard".
    HWND guard = main.GetCheekGuard().GetWindow();
    ASSERT_NE(guard, nullptr);
    EXPECT_FALSE(IsWindowVisible(guard));
    WCHAR title[32] = {};
    GetWindowTextW(guard, title, 32);
    EXPECT_EQ(std::u16string(title), u"Cheek Guard");

    // A change of the block list reaches the engine through the main window.
    CBlockList other;
    auto* item = new BlockListItem;
    InitBlockListItem(item);
    item->kind = BLOCK_NUMBER;
    CVekString().Copy(item->text, u"5550123");
    ASSERT_EQ(other.Add(item), 1);
    EXPECT_EQ(main.GetCheekGuard().GetRules().GetBlockList()->GetCount(), 0);
    // The main window handles the block-list message itself, and the guard's rules reload, so the
    // count goes from 0 to 1.
    EXPECT_EQ(SendMessageW(main.GetWindow(), WM_CALLSRV_BLOCKLIST, 1, 0), 1);
    EXPECT_EQ(main.GetCheekGuard().GetRules().GetBlockList()->GetCount(), 1);

    // What reaches the incoming-call window, seen by an object standing in for it: the range's ends
    // and nothing beyond them.
    StandInWnd standIn;
    standIn.StandFor(guard);
    const LONG_PTR own = GetWindowLongW(guard, GWL_USERDATA);
    SetWindowLongW(guard, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&standIn));
    // The main window returns 1 for every one of these values, whether it forwards the message or
    // keeps it.
    for (UINT message : {1523u, kCallServerFirstMessage, kCallServerLastMessage, 1623u, 1700u}) {
        EXPECT_EQ(SendMessageW(main.GetWindow(), message, 7, 0), 1) << message;
    }
    SetWindowLongW(guard, GWL_USERDATA, own);
    standIn.StandFor(nullptr);
    EXPECT_EQ(standIn.counts,
              (std::map<UINT, int>{{kCallServerFirstMessage, 1}, {kCallServerLastMessage, 1}}));
    EXPECT_EQ(standIn.lastWParam[kCallServerLastMessage], 7u);

    // The entry is removed from the shared list, and the pump delivers whatever change message
    // follows, before notifications are closed.
    EXPECT_TRUE(other.Remove(other.GetAt(0)));
    Pump(100);
    CloseCallServerNotifications();
}

}  // namespace
