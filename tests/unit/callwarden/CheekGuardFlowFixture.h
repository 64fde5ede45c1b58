// The fixture of the incoming-call window's flow tests: the window driven by the phone's state values and
// the call-server messages as the main window forwards them; its synthetic key presses are recorded
// instead of sent, and so is each reading of the caller's picture.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ListFiles.h"
#include "NormalSounds.h"
#include "callwarden/CallServerMessages.h"
#include "callwarden/CheekGuard.h"
#include "common/data/VekRegistry.h"

namespace {

const WCHAR kPhone[] = u"System\\State\\Vuzez";
const INT kContact = 0x10005;
const DWORD kNoContact = 0xFFFFFFFF;

// A small dialling-code table.
const char kTable[] =
    "1,,011,1,North America,,,5,20,30,,,,0,0\r\n"
    "1,425,011,1,United States,Washington,-8,3,15,35,Olympia,USD,English,0,0\r\n"
    "1,656,011,1,United States,Florida,-5,4,25,45,Tallahassee,USD,English,0,0\r\n"
    "1,472,011,1,United States,North Carolina,-5,4,26,40,Raleigh,USD,English,0,0\r\n"
    "1,649,011,1,Turks and Caicos Islands,,-5,4,27,50,Cockburn Town,USD,English,0,0\r\n"
    "44,,00,0,United Kingdom,,0,10,48,25,London,GBP,English,0,0\r\n"
    "45,,00,,Denmark,,1,10,50,20,Copenhagen,DKK,Danish,0,0\r\n"
    "47,,00,,Norway,,1,10,50,15,Oslo,NOK,Norwegian,0,0\r\n"
    "64,,00,0,New Zealand,,12,25,90,80,Wellington,NZD,English,0,0\r\n"
    "65,,000,,Singapore,,8,20,75,55,Singapore,SGD,English,0,0\r\n"
    "852,,001,,Hong Kong,,8,20,80,45,Hong Kong,HKD,Chinese,0,0\r\n";

class RecordingCheekGuard : public CCheekGuard {
  public:
    std::vector<BYTE> keys;
    // What the window did, in order: "End", "Talk", "contact picture" and "default picture".
    std::vector<std::string> steps;
    // The tick count the durations are counted by, once a test sets its own clock.
    bool ownClock = false;
    DWORD now = 0;

  protected:
    DWORD TickNow() const override { return ownClock ? now : CCheekGuard::TickNow(); }
    void PressKey(BYTE virtualKey) override {
        keys.push_back(virtualKey);
        steps.push_back(virtualKey == kVkEnd ? "End" : "Talk");
    }
    int LoadPicture() override {
        const int result = CCheekGuard::LoadPicture();
        steps.push_back(GetCallerOid() != -1 ? "contact picture" : "default picture");
        return result;
    }
};

// Handles messages until a marker timer set now for the time has come. Timers come in the order they
// fall due and never early, so by then the time has passed and every timer due within it (the window's
// 250 ms second look, its 1000 ms duration) has come and done what it does, however slow the machine:
// what a test sees next is neither a timer not yet come nor one that came by luck of a margin.
inline void Pump(int milliseconds) {
    static bool markerCame;
    markerCame = false;
    const UINT_PTR marker = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds) + 1,
                                     [](HWND, UINT, UINT_PTR, DWORD) { markerCame = true; });
    ASSERT_NE(marker, 0u);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    MSG message = {};
    while (!markerCame && std::chrono::steady_clock::now() < bound) {
        while (!markerCame && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!markerCame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    KillTimer(nullptr, marker);
    EXPECT_TRUE(markerCame) << "no timer came within a minute";
}

class CheekGuardFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        listfiles::Remove("kest_blocklist.dat");
        listfiles::Remove("kest_calloptionlist.dat");
        (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
        normalsounds::Set();
        EXPECT_TRUE(SUCCEEDED(
            RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Appointments\\Current", u"Busy Status", 0)));
        // No caller values of an earlier test's call stand for a call of this one.
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Caller Call ID", 0)));
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Call ID", 0)));
        Phone(0, 0);
        m_guard.LoadImages(nullptr, nullptr);
        ASSERT_EQ(m_guard.Create(nullptr), 1);
        Pump(20);
    }
    void TearDown() override {
        listfiles::Remove("kest_blocklist.dat");
        listfiles::Remove("kest_calloptionlist.dat");
        (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
    }

    // The state values a phone writes for a new call before it changes "Status"; the call's identifier.
    DWORD Caller(const char16_t* number, DWORD oid) {
        const DWORD call = ++m_lastCall;
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Call ID", call)));
        EXPECT_TRUE(
            SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Number", number)));
        EXPECT_TRUE(
            SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", number)));
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", oid)));
        return call;
    }
    // The caller values the phone writes again for the connected call that remains when another ends.
    void Remaining(DWORD call, const char16_t* number, DWORD oid) {
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Caller Call ID", call)));
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Caller Number", number)));
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Caller Name", number)));
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Caller OID", oid)));
    }
    // The count and "Status"; a change of the count is told as the platform tells it, before the status.
    void Phone(DWORD status, DWORD activeCalls) {
        EXPECT_TRUE(
            SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Active Call Count", activeCalls)));
        if (activeCalls != m_activeCalls && m_guard.GetWindow() != nullptr) {
            Send(WM_CALLSRV_ACTIVECALLS, activeCalls);
        }
        m_activeCalls = activeCalls;
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", status)));
    }
    // What the notifications would bring for a change of "Status".
    void Send(UINT message, WPARAM status) {
        if (m_holding) {
            m_held.emplace_back(message, status);
        } else {
            SendMessageW(m_guard.GetWindow(), message, status, 0);
        }
    }
    // The notifications are read only later, in their order, as a busy program reads them.
    void Hold() { m_holding = true; }
    void Deliver() {
        m_holding = false;
        for (const auto& [message, status] : m_held) {
            Send(message, status);
        }
        m_held.clear();
    }
    void LoadSmallTable() {
        CLocationTable& table = m_guard.GetLocationTable();
        ASSERT_TRUE(table.LoadFromText(kTable, sizeof(kTable) - 1));
        table.SetHome(m_guard.GetOwnNumber());
    }
    DWORD Ring(const char16_t* number, DWORD oid, DWORD activeCalls = 1) {
        const DWORD call = Caller(number, oid);
        Phone(kStatusIncoming, activeCalls);
        Send(WM_CALLSRV_INCOMING, kStatusIncoming);
        return call;
    }
    void Connect(DWORD activeCalls = 1) {
        Phone(kStatusTalking, activeCalls);
        Send(WM_CALLSRV_INCOMING, kStatusTalking);
        Send(WM_CALLSRV_TALKING, kStatusTalking);
    }
    bool Visible() { return IsWindowVisible(m_guard.GetWindow()) != 0; }
    // A contact's call is connected and guarded; an unknown caller's call rings beside it.
    void RingWhileConnected() {
        m_firstCall = Ring(u"4255550100", static_cast<DWORD>(kContact));
        Connect();
        ASSERT_TRUE(Visible());
        m_secondCall = Caller(u"2065550177", kNoContact);
        Phone(kStatusTalking | kStatusIncoming, 2);
        Send(WM_CALLSRV_INCOMING, kStatusTalking | kStatusIncoming);
        ASSERT_FALSE(Visible());
    }
    int Count(BYTE key) {
        int n = 0;
        for (BYTE k : m_guard.keys) {
            n += k == key;
        }
        return n;
    }
    void Tap(UINT message, const RECT& rect, int dx = 0) {
        int x = rect.left + 2 + dx;
        int y = (rect.top + rect.bottom) / 2;
        SendMessageW(m_guard.GetWindow(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     MAKELPARAM(x, y));
    }

    bool BlockNumber(const char16_t* number) {
        auto* item = new BlockListItem;
        InitBlockListItem(item);
        item->kind = BLOCK_NUMBER;
        CVekString().Copy(item->text, number);
        return m_guard.GetRules().GetBlockList()->Add(item) == 1;
    }

    RecordingCheekGuard m_guard;
    DWORD m_activeCalls = 0;
    DWORD m_lastCall = 0;
    DWORD m_firstCall = 0;
    DWORD m_secondCall = 0;
    bool m_holding = false;
    std::vector<std::pair<UINT, WPARAM>> m_held;
};

}  // namespace
