// The fixture of the call-order tests: a phone that writes its state values and tells their changes as the
// device's phone does (rings, late identifications, dialled calls, answers, hang-ups), and a clock of the
// test's own that the window counts durations by, so that no figure leans on how fast the machine is.
#pragma once

#include <algorithm>
#include <vector>

#include "CheekGuardFlowFixture.h"
#include "callwarden/CallLedger.h"

namespace {

struct Person {
    const char16_t* number;
    const char16_t* name;
    DWORD oid;
    const char16_t* numberType;
};

const Person kAlice = {u"2065550111", u"Able, Alice", static_cast<DWORD>(kContact), u"m"};
const Person kBob = {u"2065550122", u"Baker, Bob", 0x10006, u"w"};
const Person kCarol = {u"2065550144", u"Cole, Carol", 0x10007, u"h"};
const Person kDan = {u"2065550155", u"Dale, Dan", 0x10008, u"m"};

class CheekGuardCallOrderTest : public CheekGuardFlowTest {
  protected:
    struct Call {
        DWORD id;
        const Person* caller;
        bool connected;
        bool dialled = false;
        bool identified = true;
        DWORD connectTick = 0;
    };

    void SetUp() override {
        // The phone's values as the trackers below take them to stand: an earlier test's caller must not
        // pass for one this test's phone left unchanged, and so never told.
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Number", u"")));
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", u"")));
        EXPECT_TRUE(
            SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", kNoContact)));
        EXPECT_TRUE(
            SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Last Incoming Caller PropName", u"")));
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Caller Number", u"")));
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Caller Name", u"")));
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Caller OID", kNoContact)));
        CheekGuardFlowTest::SetUp();
        m_guard.ownClock = true;
        m_guard.now = 1000;
    }

    // Time passes: the test's clock first, so that each timer due within it finds it advanced.
    void Wait(int milliseconds) {
        m_guard.now += static_cast<DWORD>(milliseconds);
        Pump(milliseconds);
    }

    // A call rings: the incoming-caller values (their changes told before the status), then the count and
    // the status. Its identifier.
    DWORD RingCall(const Person& caller, bool identified = true) {
        const DWORD id = ++m_lastCall;
        m_calls.push_back(Call{id, &caller, false});
        m_calls.back().identified = identified;
        IncomingValues(m_calls.back());
        if (m_calls.size() == 1) {
            CallerValues(0, nullptr);
        }
        Publish();
        return id;
    }
    // The phone identifies a ringing caller late: the contact before the name.
    void IdentifyLate(DWORD id) {
        Call* call = Find(id);
        call->identified = true;
        IncomingValues(*call);
    }
    // Alice's call answered and the bound's worth of calls ringing beside it: Alice's call, and the others'
    // identifiers.
    DWORD FillToTheBound(std::vector<DWORD>* beside) {
        const DWORD alice = RingCall(kAlice);
        AnswerCall(alice);
        for (int i = 1; i < CCallLedger::kMaxCalls; ++i) {
            beside->push_back(RingCall(i % 2 != 0 ? kCarol : kBob));
        }
        return alice;
    }
    // The user dials: the caller values, then the count and the status.
    DWORD DialCall(const Person& callee) {
        const DWORD id = ++m_lastCall;
        m_calls.push_back(Call{id, &callee, false, true});
        CallerValues(id, &callee);
        Publish();
        return id;
    }
    void AnswerCall(DWORD id) {
        Call* call = Find(id);
        call->connected = true;
        call->identified = true;
        call->connectTick = m_guard.now;
        CallerValues(id, call->caller);
        Publish();
    }
    // The far end hangs up: the caller values are written again for the newest connected call left.
    void HangUp(DWORD id) {
        m_calls.erase(
            std::find_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.id == id; }));
        for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
            if (it->connected) {
                CallerValues(it->id, it->caller);
                break;
            }
        }
        Publish();
    }
    void IncomingValues(const Call& call) {
        const Person& caller = *call.caller;
        const DWORD oid = call.identified ? caller.oid : kNoContact;
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Call ID", call.id)));
        EXPECT_TRUE(SUCCEEDED(
            RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Number", caller.number)));
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", oid)));
        // An unchanged value is told to no one.
        if (oid != m_incomingOid) {
            m_incomingOid = oid;
            Send(WM_CALLSRV_INCOMINGOID, oid);
        }
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Last Incoming Caller PropName",
                                                call.identified ? caller.numberType : u"")));
        const std::u16string name = call.identified ? caller.name : caller.number;
        EXPECT_TRUE(
            SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", name.c_str())));
        if (name != m_incomingName) {
            m_incomingName = name;
            Send(WM_CALLSRV_INCOMINGNAME, 0);
        }
    }
    void CallerValues(DWORD id, const Person* caller) {
        const DWORD oid = caller != nullptr ? caller->oid : kNoContact;
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Caller Call ID", id)));
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Caller Number",
                                                caller != nullptr ? caller->number : u"")));
        EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Caller Name",
                                                caller != nullptr ? caller->name : u"")));
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Caller OID", oid)));
        if (oid != m_callerOid) {
            m_callerOid = oid;
            Send(WM_CALLSRV_CALLEROID, oid);
        }
    }
    // The count, then "Status"; one message for each bit that changed, in the order they were asked for.
    void Publish() {
        DWORD status = 0;
        for (const Call& c : m_calls) {
            status |= c.connected ? kStatusTalking : c.dialled ? kStatusCalling : kStatusIncoming;
        }
        const DWORD before = m_status;
        m_status = status;
        Phone(status, static_cast<DWORD>(m_calls.size()));
        if ((before ^ status) & kStatusIncoming) {
            Send(WM_CALLSRV_INCOMING, status);
        }
        if ((before ^ status) & kStatusCalling) {
            Send(WM_CALLSRV_CALLING, status);
        }
        if ((before ^ status) & kStatusTalking) {
            Send(WM_CALLSRV_TALKING, status);
        }
    }
    Call* Find(DWORD id) {
        for (Call& c : m_calls) {
            if (c.id == id) {
                return &c;
            }
        }
        return nullptr;
    }
    std::u16string Shown() const { return m_guard.GetName(); }
    std::u16string PostCallName() { return m_guard.GetPostCall().GetLastName(); }

    std::vector<Call> m_calls;
    DWORD m_status = 0;
    DWORD m_callerOid = kNoContact;
    DWORD m_incomingOid = kNoContact;
    std::u16string m_incomingName;
};

}  // namespace
