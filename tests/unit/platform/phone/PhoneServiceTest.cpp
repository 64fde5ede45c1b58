/*
 * Drives the phone service through a fake device and fake registry, and checks the registry
 * values, call log, message store, journal and window posts it produces. The fixture sends the
 * service encoded requests of two kinds: text commands (a verb and arguments, answered with a
 * status and a message) and numbered operations (an op code and fields, answered with a status).
 * Contacts are read and written through the same folder interfaces a program uses, and the call
 * log through the log functions. Each test starts from a fresh temporary device, so state carries
 * over only between the steps inside one test. The derived fixture builds the service again, after
 * writing a time zone, so dated events can be checked against fixed times.
 */
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeDevice.h"
#include "PhoneTestSupport.h"
#include "platform/Platform.h"
#include "protocol/PhoneProtocol.h"

namespace {

using proto::phone::Op;
// The two registry roots the checks read from; the phone key below exists under both, with the
// missed-call count under the first and the live call state under the second.
constexpr uint32_t HKCU = 0x80000001, HKLM = 0x80000002;
// Key where the service keeps its call state: status bits, call count, caller values and call
// identifiers.
constexpr char16_t kPhone[] = u"System\\State\\Vuzez";

// A copy of one call log record with its strings owned, so the log's strings can be freed as soon
// as an entry is read.
struct LogEntry {
    int iom;
    bool outgoing, connected, ended;
    std::u16string number, name, nameType, note;
};

// The contacts folder as a program opens it.
struct ContactsFolder {
    // Builds the application object, logs on, then takes the default contacts folder and its
    // items, in that order, since each step needs the object the one before gave.
    ContactsFolder() {
        CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                         reinterpret_cast<void**>(&app));
        app->Logon(0);
        app->GetDefaultFolder(olFolderContacts, &folder);
        folder->get_Items(&items);
    }
    // Releases the interfaces in the reverse of the order they were taken.
    ~ContactsFolder() {
        items->Release();
        folder->Release();
        app->Release();
    }
    // Copying is deleted so each raw interface pointer is released by exactly one object.
    ContactsFolder(const ContactsFolder&) = delete;
    ContactsFolder& operator=(const ContactsFolder&) = delete;
    IPOutlookApp2* app = nullptr;
    IFolder* folder = nullptr;
    IPOutlookItemCollection* items = nullptr;
};

class PhoneServiceTest : public TempDevice {
  protected:
    // The base must set up first so Dir() names the temporary device root the fake device and the
    // service are built over.
    void SetUp() override {
        TempDevice::SetUp();
        m_device = std::make_unique<FakeDevice>(Dir());
        m_service = hs::server::MakePhoneService(*m_device, m_registry);
    }
    // The service is destroyed before the base tears down the temporary device it was made over.
    void TearDown() override {
        m_service.reset();
        TempDevice::TearDown();
    }

    // The command's status and its message.
    std::string Answer(const std::string& verb, const std::vector<std::string>& args, uint32_t* status) {
        proto::Writer w;
        w.Str8(verb).U32(static_cast<uint32_t>(args.size()));
        for (const auto& a : args)
            w.Str8(a);
        proto::Reader r(w.Data());
        proto::Writer reply;
        EXPECT_TRUE(m_service->Handle(1, proto::MsgType::kPhoneCommand, r, reply));
        proto::Reader back(reply.Data());
        *status = back.U32();
        return back.Str8();
    }
    // "" on success, else the message.
    std::string Command(const std::string& verb, const std::vector<std::string>& args = {}) {
        uint32_t status = 0;
        std::string message = Answer(verb, args, &status);
        return status == 0 ? "" : message.empty() ? "error" : message;
    }
    // Returns the reply's first word as the status; 0xFFFFFFFF stands for a request the service
    // refused to handle at all, which no test expects as a real status.
    uint32_t Call(hs::server::ClientId client, Op op, const proto::Writer& fields) {
        proto::Writer w;
        w.U32(static_cast<uint32_t>(op));
        w.Raw(fields.Data().data(), fields.Data().size());
        proto::Reader r(w.Data());
        proto::Writer reply;
        if (!m_service->Handle(client, proto::MsgType::kPhoneCall, r, reply))
            return 0xFFFFFFFF;
        proto::Reader back(reply.Data());
        return back.U32();
    }
    // Delivers one key as the service sees it, the false call first; the tests use 0x72 as Talk
    // and 0x73 as End.
    void Key(uint32_t vk) {
        m_service->KeyPressed(vk, false);
        m_service->KeyPressed(vk, true);
    }
    // Opens its own folder for each contact so the contact is saved and the folder released before
    // the service is asked about it; numbers left null are not set at all. Returns 0 if the
    // identifier cannot be read.
    CEOID AddContact(const char16_t* first, const char16_t* last, const char16_t* mobile,
                     const char16_t* work = nullptr) {
        ContactsFolder contacts;
        IContact* c = nullptr;
        contacts.items->Add(&c);
        c->put_FirstName(first);
        c->put_LastName(last);
        if (mobile)
            c->put_MobileTelephoneNumber(mobile);
        if (work)
            c->put_BusinessTelephoneNumber(work);
        c->Save();
        CEOID oid = 0;
        c->get_Oid(&oid);
        c->Release();
        return oid;
    }
    // Returns an empty log when the log cannot be opened. Entries come in the order the log lists
    // them, which the tests treat as newest first.
    std::vector<LogEntry> CallLog() {
        std::vector<LogEntry> log;
        HANDLE h = nullptr;
        if (VuzezOpenCallLog(&h) != S_OK)
            return log;
        CALLLOGENTRY e = {};
        e.cbSize = sizeof e;
        while (VuzezGetCallLogEntry(h, &e) == S_OK) {
            // Each string the log hands out is copied and then freed with LocalFree; a null string
            // becomes empty.
            auto text = [](LPWSTR s) {
                std::u16string out = s ? s : u"";
                LocalFree(s);
                return out;
            };
            log.push_back({e.iom, e.fOutgoing != 0, e.fConnected != 0, e.fEnded != 0, text(e.pszNumber),
                           text(e.pszName), text(e.pszNameType), text(e.pszNote)});
        }
        VuzezCloseCallLog(h);
        return log;
    }
    // The HKLM status word; tests mask single bits of it: 0x10000 is seen set while a call rings
    // or waits, 0x20000 while a dialled call is unanswered, 0x20000000 while a call is connected,
    // 0x10 while the radio is off.
    uint32_t Status() { return m_registry.Dword(HKLM, kPhone, u"Status"); }

    // Declared before the device and service, so it outlives both when the fixture is destroyed.
    FakeRegistry m_registry;
    std::unique_ptr<FakeDevice> m_device;
    std::unique_ptr<hs::server::Service> m_service;
};

// The upper 16 bits of the battery value hold the level, as the battery command cases below show.
TEST_F(PhoneServiceTest, AFreshDeviceLooksLikeAPhoneThatHasJustStarted) {
    EXPECT_EQ(Status(), 0u);
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 0u);
    EXPECT_EQ(m_registry.Dword(HKLM, u"System\\State\\Battery", u"Main") >> 16, 100u);
    EXPECT_EQ(m_registry.String(HKCU, u"ControlPanel\\Sounds\\RingTone0", u"Sound"),
              u"\\windows\\Ring Classic.wav");
    EXPECT_EQ(m_registry.String(HKCU, u"Software\\Microsoft\\Today\\Keys\\113", u"Open"), u":MSCONTACTS");
    EXPECT_EQ(m_device->visible.size(), 2u);
}

// The contact's mobile number is stored in another format than the one the network sends, yet it
// is matched; "m" is the name type the service records for a mobile-number match.
TEST_F(PhoneServiceTest, ACallFromAContactSetsItsNameAndIdentifierBeforeTheStatus) {
    CEOID oid = AddContact(u"Ann", u"Able", u"(425) 555-0100");
    ASSERT_EQ(Command("call", {"+1 425 555 0100"}), "");
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Incoming Caller Number"), u"+1 425 555 0100");
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Incoming Caller Name"), u"Able, Ann");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Incoming Caller OID"), oid);
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Last Incoming Caller PropName"), u"m");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 1u);
    EXPECT_EQ(Status() & 0x10000, 0x10000u);
    // The ordering checks mean a reader woken by a change of Status already finds the identifier,
    // the name and the count of the new call.
    EXPECT_LT(m_registry.LastWrite(u"Incoming Caller OID"), m_registry.LastWrite(u"Incoming Caller Name"));
    EXPECT_LT(m_registry.LastWrite(u"Incoming Caller Name"), m_registry.LastWrite(u"Status"));
    EXPECT_LT(m_registry.LastWrite(u"Active Call Count"), m_registry.LastWrite(u"Status"));
    EXPECT_EQ(m_device->titles[m_device->front], u"Vuzez - Incoming");
}

// With --identify-after 800 the caller values stay unidentified until the device clock has moved
// exactly 800 ms: after 799 nothing has changed, one more ms writes the contact's identifier and
// name. A business-number match records "w".
TEST_F(PhoneServiceTest, IdentificationCanComeLate) {
    CEOID oid = AddContact(u"Bob", u"Baker", nullptr, u"206-555-0199");
    ASSERT_EQ(Command("call", {"2065550199", "--identify-after", "800"}), "");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Incoming Caller OID"), 0xFFFFFFFFu);
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Incoming Caller Name"), u"<absent>");
    m_device->Advance(799);
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Incoming Caller OID"), 0xFFFFFFFFu);
    m_device->Advance(1);
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Incoming Caller OID"), oid);
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Incoming Caller Name"), u"Baker, Bob");
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Last Incoming Caller PropName"), u"w");
}

// The number only partly matches the stored contact, so the name the network gave is kept and both
// identifiers hold 0xFFFFFFFF.
TEST_F(PhoneServiceTest, AnUnknownCallerKeepsTheNetworkNameAndNoIdentifier) {
    AddContact(u"Ann", u"Able", u"(425) 555-0100");
    ASSERT_EQ(Command("call", {"555 0199", "--name", "Pay phone"}), "");
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Incoming Caller Name"), u"Pay phone");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Incoming Caller OID"), 0xFFFFFFFFu);
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Caller OID"), 0xFFFFFFFFu);
}

// Each case starts from no call and moves the clock 1000 ms after every step. The log keeps
// growing across cases, so it must hold one more entry each time and its front is the case just
// run. Only a ringing call the far end gives up raises the missed count; one the user ends or
// rejects is logged as missed with the note "rejected" but is not counted.
TEST_F(PhoneServiceTest, EveryCallEndsInACallLogEntry) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // call, dial, answer, hangup, reject, talk, end
        int iom;
        bool outgoing, connected, ended;
        const char16_t* note;
        uint32_t missed;
    } cases[] = {
        {"far end gives up while ringing", {"call", "hangup"}, IOM_MISSED, false, false, false, u"", 1},
        {"End while ringing", {"call", "end"}, IOM_MISSED, false, false, false, u"rejected", 0},
        {"reject while ringing", {"call", "reject"}, IOM_MISSED, false, false, false, u"rejected", 0},
        {"Talk then far end hangs up", {"call", "talk", "hangup"}, IOM_INCOMING, false, true, true, u"", 0},
        {"answered then End", {"call", "answer", "end"}, IOM_INCOMING, false, true, true, u"", 0},
        {"dialled, never picked up", {"dial", "hangup"}, IOM_OUTGOING, true, false, false, u"", 0},
        {"dialled, picked up, End", {"dial", "answer", "end"}, IOM_OUTGOING, true, true, true, u"", 0},
    };
    AddContact(u"Ann", u"Able", u"(425) 555-0100");
    size_t entries = 0;
    for (const Case& c : cases) {
        uint32_t missedBefore = m_registry.Dword(HKCU, kPhone, u"Missed Call Count");
        for (const std::string& step : c.steps) {
            // "call" is a far-end call arriving; "answer" and "hangup" are far-end commands;
            // "dial" is the phone placing the call through the make-call operation.
            if (step == "call") {
                ASSERT_EQ(Command("call", {"4255550100"}), "") << c.name;
            } else if (step == "dial") {
                proto::Writer w;
                w.Str(u"4255550100");
                ASSERT_EQ(Call(1, Op::kMakeCall, w), 0u) << c.name;
                EXPECT_EQ(Status() & 0x20000, 0x20000u) << c.name;
            } else if (step == "talk") {
                Key(0x72);
            } else if (step == "end") {
                Key(0x73);
            } else {
                ASSERT_EQ(Command(step), "") << c.name << " " << step;
            }
            m_device->Advance(1000);
        }
        auto log = CallLog();
        ASSERT_EQ(log.size(), ++entries) << c.name;
        const LogEntry& e = log.front();
        EXPECT_EQ(e.iom, c.iom) << c.name;
        EXPECT_EQ(e.outgoing, c.outgoing) << c.name;
        EXPECT_EQ(e.connected, c.connected) << c.name;
        EXPECT_EQ(e.ended, c.ended) << c.name;
        EXPECT_EQ(e.note, c.note) << c.name;
        EXPECT_EQ(e.name, u"Able, Ann") << c.name;
        EXPECT_EQ(e.nameType, u"m") << c.name;
        EXPECT_EQ(m_registry.Dword(HKCU, kPhone, u"Missed Call Count") - missedBefore, c.missed) << c.name;
        // After every case none of the ringing, dialling and connected bits may be left set.
        EXPECT_EQ(Status() & 0x20030000, 0u) << c.name;
        EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 0u) << c.name;
    }
}

// With no call, Talk and End only add journal lines; the false return shows the service does not
// consume the key.
TEST_F(PhoneServiceTest, TalkAndEndWithoutACallChangeNothingAndAreJournaled) {
    Key(0x72);
    Key(0x73);
    EXPECT_TRUE(m_device->Journaled("phone", "talk: no call to answer"));
    EXPECT_TRUE(m_device->Journaled("phone", "end: no call"));
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(Status(), 0u);
    EXPECT_FALSE(m_service->KeyPressed(0x72, false));  // the key goes on to hot keys and windows
}

// While one call is connected a second rings beside it, setting the ringing bit with the connected
// bit; rejecting it removes only the waiting call, and the front window loses its incoming title.
TEST_F(PhoneServiceTest, ASecondCallWaitsAndTheFirstStaysUpWhenItEnds) {
    ASSERT_EQ(Command("call", {"4255550100"}), "");
    ASSERT_EQ(Command("answer"), "");
    EXPECT_EQ(Status() & 0x20010000, 0x20000000u);
    ASSERT_EQ(Command("call", {"2065550199"}), "");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 2u);
    EXPECT_EQ(Status() & 0x20010000, 0x20010000u);
    ASSERT_EQ(Command("reject"), "");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 1u);
    EXPECT_EQ(Status() & 0x20010000, 0x20000000u);
    EXPECT_EQ(m_device->titles[m_device->front], u"Vuzez");
}

// A network offers a call only to a phone with no call up, or as the one waiting call beside a connected
// call. Any other meets a busy subscriber: it never rings, takes no identifier, leaves the values of the
// calls up and the phone's sound as they are, and is logged as a missed call noted "busy".
TEST_F(PhoneServiceTest, ACallTheNetworkWouldNotOfferMeetsABusySubscriber) {
    // Each case builds its calls, takes a snapshot of the count, status, missed count, log size
    // and journal size, then offers one more call. Turning the radio off and on at the end of a
    // case ends every call, so each case starts with none.
    struct Case {
        const char* name;
        std::vector<std::string> before;  // call (a ringing call), answer, dial
        bool busy;
    } cases[] = {
        {"no call up", {}, false},
        {"a connected call", {"call", "answer"}, false},
        {"two connected calls", {"call", "answer", "call", "answer"}, false},
        {"a call rings", {"call"}, true},
        {"a dialled call not yet answered", {"dial"}, true},
        {"a call waits beside a connected one", {"call", "answer", "call"}, true},
    };
    AddContact(u"Bea", u"Busy", u"(206) 555-0177");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& step : c.before) {
            std::vector<std::string> args;
            if (step != "answer")
                args.push_back(step == "call" ? "4255550100" : "4255550111");
            ASSERT_EQ(Command(step, args), "");
        }
        const uint32_t count = m_registry.Dword(HKLM, kPhone, u"Active Call Count");
        const uint32_t status = Status();
        const uint32_t missed = m_registry.Dword(HKCU, kPhone, u"Missed Call Count");
        const size_t logged = CallLog().size();
        const size_t journaled = m_device->journal.size();
        // Clearing the write record leaves only the writes caused by the offered call.
        m_registry.writes.clear();

        uint32_t answer = 0;
        const std::string message = Answer("call", {"206-555-0177"}, &answer);
        if (!c.busy) {
            EXPECT_EQ(answer, 0u) << message;
            EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), count + 1);
            EXPECT_TRUE(m_device->Journaled("phone", "incoming 206-555-0177"));
        } else {
            EXPECT_EQ(answer, 170u) << "ERROR_BUSY";
            // rfind with position 0 only matches at the start, so this checks that the message
            // begins with the busy text.
            EXPECT_EQ(message.rfind("busy: 206-555-0177 met a busy subscriber", 0), 0u) << message;
            std::vector<std::u16string> written = m_registry.writes;
            EXPECT_EQ(written, std::vector<std::u16string>{u"Missed Call Count"})
                << "the calls' values were written";
            EXPECT_EQ(Status(), status);
            EXPECT_EQ(m_registry.Dword(HKCU, kPhone, u"Missed Call Count"), missed + 1);
            const std::vector<std::pair<std::string, std::string>> added(
                m_device->journal.begin() + std::ptrdiff_t(journaled), m_device->journal.end());
            EXPECT_EQ(added,
                      (std::vector<std::pair<std::string, std::string>>{{"phone", "busy 206-555-0177"}}))
                << "the busy call rang, sounded or showed";
            const std::vector<LogEntry> log = CallLog();
            ASSERT_EQ(log.size(), logged + 1);
            const LogEntry& e = log.front();
            EXPECT_EQ(e.iom, IOM_MISSED);
            EXPECT_FALSE(e.outgoing || e.connected || e.ended);
            EXPECT_EQ(e.note, u"busy");
            EXPECT_EQ(e.number, u"206-555-0177");
            EXPECT_EQ(e.name, u"Busy, Bea") << "the caller is named as the phone names its callers";
            // The call that rang or waits is still the one Talk answers.
            Key(0x72);
            EXPECT_TRUE(m_device->Journaled(
                "phone", c.before.back() == "dial" ? "talk: no call to answer" : "connected 4255550100"));
        }
        Command("radio", {"off"});  // ends every call
        Command("radio", {"on"});
        ASSERT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 0u);
        m_device->journal.clear();
    }
    // Identifiers go on from the waiting call that rang last: the busy one after it took none.
    const uint32_t last = m_registry.Dword(HKLM, kPhone, u"Incoming Call ID");
    ASSERT_EQ(Command("call", {"4255550100"}), "");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Incoming Call ID"), last + 1);
}

// Two calls connected; the far end of a chosen one hangs up. The call that remains is the phone's call
// again: the caller values are its own, written before the count and the status.
TEST_F(PhoneServiceTest, TheFarEndOfAChosenCallHangsUpAndTheCallerValuesNameTheOneThatRemains) {
    // After both answers the caller values describe the latest connected call.
    ASSERT_EQ(Command("call", {"4255550100"}), "");
    ASSERT_EQ(Command("answer"), "");
    ASSERT_EQ(Command("call", {"2065550199"}), "");
    ASSERT_EQ(Command("answer"), "");
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Caller Number"), u"2065550199");
    // Hangup takes a number that names the call to end; punctuation does not matter, so
    // "206-555-0199" names the call from 2065550199.
    EXPECT_NE(Command("hangup", {"555 0000"}), "") << "no call has that number";
    ASSERT_EQ(Command("hangup", {"206-555-0199"}), "");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 1u);
    EXPECT_EQ(Status() & 0x20010000, 0x20000000u);
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Caller Number"), u"4255550100");
    // The same check with the roles swapped: ending the older call leaves the caller values on the
    // newer one.
    ASSERT_EQ(Command("call", {"2065550199"}), "");
    ASSERT_EQ(Command("answer"), "");
    ASSERT_EQ(Command("hangup", {"4255550100"}), "");
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Caller Number"), u"2065550199");
    ASSERT_EQ(Command("hangup"), "");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 0u);
    const std::vector<LogEntry> log = CallLog();
    // Three calls were answered and all three end in the log as connected and ended.
    ASSERT_EQ(log.size(), 3u);
    for (const LogEntry& entry : log) {
        EXPECT_TRUE(entry.connected && entry.ended) << std::string(entry.number.begin(), entry.number.end());
    }
}

// Two callers without a number: only the identifiers beside the caller values tell their calls apart,
// also when the older one ends and the caller values are written again for the one that remains.
TEST_F(PhoneServiceTest, EachCallsIdentifierStandsBesideTheCallerValuesThatDescribeIt) {
    // Reads an identifier, taking 0 when the value is absent.
    auto id = [&](const char16_t* name) { return m_registry.Dword(HKLM, kPhone, name, 0); };
    ASSERT_EQ(Command("call", {"--withheld"}), "");
    const uint32_t first = id(u"Incoming Call ID");
    EXPECT_NE(first, 0u);
    // The call identifier is written before the caller values it belongs to.
    EXPECT_LT(m_registry.LastWrite(u"Incoming Call ID"), m_registry.LastWrite(u"Incoming Caller OID"));
    EXPECT_EQ(id(u"Caller Call ID"), 0u) << "no earlier call stands for the only one";
    ASSERT_EQ(Command("answer"), "");
    EXPECT_EQ(id(u"Caller Call ID"), first);

    // A second withheld call gets a new identifier while the caller values still describe the
    // connected first call until the second is answered.
    ASSERT_EQ(Command("call", {"--withheld"}), "");
    const uint32_t second = id(u"Incoming Call ID");
    EXPECT_NE(second, first);
    EXPECT_EQ(id(u"Caller Call ID"), first) << "the connected call's values stay while the second rings";
    ASSERT_EQ(Command("answer"), "");
    EXPECT_EQ(id(u"Caller Call ID"), second);

    // --call names a call by identifier; an identifier no call has and a non-numeric one are both
    // refused.
    EXPECT_NE(Command("hangup", {"--call", std::to_string(second + 1)}), "") << "no such call";
    EXPECT_NE(Command("hangup", {"--call", "x"}), "");
    m_registry.writes.clear();
    ASSERT_EQ(Command("hangup", {"--call", std::to_string(first)}), "");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 1u);
    EXPECT_EQ(id(u"Caller Call ID"), second);
    // When the older call ends, the remaining call's identifier is written back before the count
    // changes.
    EXPECT_LT(m_registry.LastWrite(u"Caller Call ID"), m_registry.LastWrite(u"Active Call Count"));
    ASSERT_EQ(Command("hangup", {"--call", std::to_string(second)}), "");
    EXPECT_EQ(m_registry.Dword(HKLM, kPhone, u"Active Call Count"), 0u);
    EXPECT_EQ(CallLog().size(), 2u);

    // Identifiers keep growing past ended calls: the next call gets one above the last, and with a
    // single call up the caller identifier is back to 0.
    ASSERT_EQ(Command("call", {"4255550100"}), "");
    EXPECT_EQ(id(u"Incoming Call ID"), second + 1);
    EXPECT_EQ(id(u"Caller Call ID"), 0u);
}

TEST_F(PhoneServiceTest, TheRadioFollowsTheEquipmentStateAndRefusesCallsWhenOff) {
    proto::Writer off;
    // An equipment state of 1 turns the radio off, setting the 0x10 status bit; 3 is refused with
    // a non-zero status.
    off.U32(1);
    EXPECT_EQ(Call(1, Op::kEquipmentState, off), 0u);
    EXPECT_EQ(Status() & 0x10, 0x10u);
    EXPECT_TRUE(m_device->Journaled("radio", "off"));
    EXPECT_NE(Command("call", {"4255550100"}), "");
    proto::Writer dial;
    dial.Str(u"4255550100");
    EXPECT_NE(Call(1, Op::kMakeCall, dial), 0u);
    EXPECT_EQ(Command("radio", {"on"}), "");
    EXPECT_EQ(Status() & 0x10, 0u);
    proto::Writer bad;
    bad.U32(3);
    EXPECT_EQ(Call(1, Op::kEquipmentState, bad), 87u);
}

TEST_F(PhoneServiceTest, ContactChangesReachLoggedOnWindowsAsLocalOrRemote) {
    // A logon registers a window and flags for a client; flags 3 receive changes made by any
    // client, flags 1 only the client's own.
    auto logon = [&](hs::server::ClientId client, uint64_t hwnd, uint32_t flags) {
        proto::Writer w;
        w.U64(hwnd).U32(flags);
        EXPECT_EQ(Call(client, Op::kPimLogon, w), 0u);
    };
    logon(1, 0x10, 3);
    logon(2, 0x20, 3);
    logon(3, 0x30, 1);  // local changes only
    proto::Writer change;
    // A change of kind 2 to contact 0x10005 made by client 1: its own window gets 0x8102 and
    // client 2's window 0x8107, carrying the contact in wParam, and client 3 gets nothing. The
    // messages seen are 0x8100 plus the kind for a client's own change and 0x8105 plus the kind
    // for another's.
    change.U32(2).U32(0x10005);
    ASSERT_EQ(Call(1, Op::kPimChanged, change), 0u);
    ASSERT_EQ(m_device->posts.size(), 2u);
    EXPECT_EQ(m_device->posts[0].hwnd, 0x10u);
    EXPECT_EQ(m_device->posts[0].msg, 0x8102u);
    EXPECT_EQ(m_device->posts[0].wParam, 0x10005u);
    EXPECT_EQ(m_device->posts[1].hwnd, 0x20u);
    EXPECT_EQ(m_device->posts[1].msg, 0x8107u);
    // Once client 2's window is gone it receives nothing, so a creation by client 3 reaches only
    // client 1 (remote) and client 3 (local).
    m_service->WindowGone(0x20);
    m_device->posts.clear();
    proto::Writer created;
    created.U32(0).U32(0x10008);
    Call(3, Op::kPimChanged, created);
    ASSERT_EQ(m_device->posts.size(), 2u);
    EXPECT_EQ(m_device->posts[0].msg, 0x8105u);  // to client 1, remote
    EXPECT_EQ(m_device->posts[1].msg, 0x8100u);  // to client 3 itself, local
}

TEST_F(PhoneServiceTest, ContactsChangedFromOutsideAreStoredByTheProgramsRulesAndReachWindowsAsRemote) {
    // Sends a "contact" command; its reply message carries the new contact's identifier on success
    // or the error text.
    auto answer = [&](const std::vector<std::string>& args, uint32_t* status) {
        return Answer("contact", args, status);
    };
    ContactsFolder contacts;
    IPOutlookItemCollection* items = contacts.items;
    // "file-as|mobile" of a contact as a program reads it, or "gone".
    auto read = [&](CEOID oid) {
        IPOlItems2* items2 = nullptr;
        items->QueryInterface(IID_IPOlItems2, reinterpret_cast<void**>(&items2));
        int index = -1;
        items2->GetItemIndexFromOid(oid, &index);
        items2->Release();
        IContact* c = nullptr;
        if (index < 0 || items->Item(index + 1, &c) != S_OK)
            return std::u16string(u"gone");
        BSTR fileAs = nullptr, mobile = nullptr;
        c->get_FileAs(&fileAs);
        c->get_MobileTelephoneNumber(&mobile);
        c->Release();
        return FromBstr(fileAs) + u"|" + FromBstr(mobile);
    };
    proto::Writer logon;
    // Client 2 logs on window 0x10 for all changes; the contact commands come from no logged-on
    // client, so each reaches it as a remote change.
    logon.U64(0x10).U32(3);
    ASSERT_EQ(Call(2, Op::kPimLogon, logon), 0u);

    uint32_t status = 1;
    std::string reply =
        answer({"add", "first", "Ada", "last", "O'Hara", "mobile", "+1 425 555 0199"}, &status);
    ASSERT_EQ(status, 0u) << reply;
    const auto oid = static_cast<CEOID>(std::stoul(reply));
    EXPECT_GE(oid, proto::phone::kFirstContactOid);
    EXPECT_EQ(read(oid), u"O'Hara, Ada|+1 425 555 0199");
    ASSERT_EQ(m_device->posts.size(), 1u);
    EXPECT_EQ(m_device->posts[0].msg, 0x8105u) << "a remote creation";
    EXPECT_EQ(m_device->posts[0].wParam, oid);

    // Identifiers only grow, whoever adds the contact.
    const CEOID byProgram = AddContact(u"Bo", u"Berg", nullptr);
    EXPECT_GT(byProgram, oid);
    reply = answer({"add", "company", "Kest"}, &status);
    ASSERT_EQ(status, 0u) << reply;
    EXPECT_GT(std::stoul(reply), byProgram);
    EXPECT_EQ(read(static_cast<CEOID>(std::stoul(reply))), u"Kest|")
        << "the company files a nameless contact";

    m_device->posts.clear();
    // Setting the last name to "" removes it, and the file-as name falls back to the first name
    // alone; an edit posts 0x8107.
    ASSERT_EQ(answer({"set", std::to_string(oid), "last", "", "mobile", "555 0100"}, &status), "");
    EXPECT_EQ(read(oid), u"Ada|555 0100") << "an emptied field is removed and the file-as name follows";
    ASSERT_EQ(m_device->posts.size(), 1u);
    EXPECT_EQ(m_device->posts[0].msg, 0x8107u);
    ASSERT_EQ(answer({"rename", std::to_string(oid), "Ada", "Byron"}, &status), "");
    EXPECT_EQ(read(oid), u"Byron, Ada|555 0100");

    // The categories list is stored without the space after the comma.
    ASSERT_EQ(answer({"categories", "Friends, Work"}, &status), "");
    EXPECT_EQ(status, 0u);
    CEPROPID id = PIMPR_FOLDER_CATEGORIES;
    CEPROPVAL* vals = nullptr;
    ULONG bytes = 0;
    IItem* folderItem = nullptr;
    contacts.folder->QueryInterface(IID_IItem, reinterpret_cast<void**>(&folderItem));
    // With CEDB_ALLOWREALLOC the property buffer is allocated on the process heap, so it is freed
    // with HeapFree.
    ASSERT_EQ(folderItem->GetProps(&id, CEDB_ALLOWREALLOC, 1, &vals, &bytes, GetProcessHeap()), S_OK);
    EXPECT_EQ(std::u16string(vals[0].val.lpwstr), u"Friends,Work");
    HeapFree(GetProcessHeap(), 0, vals);
    folderItem->Release();

    m_device->posts.clear();
    // A deletion posts 0x8106; afterwards both delete and set of that identifier fail with the
    // same message and post nothing.
    ASSERT_EQ(answer({"delete", std::to_string(oid)}, &status), "");
    EXPECT_EQ(read(oid), u"gone");
    ASSERT_EQ(m_device->posts.size(), 1u);
    EXPECT_EQ(m_device->posts[0].msg, 0x8106u);
    for (const char* verb : {"delete", "set"}) {
        reply = verb == std::string("set") ? answer({verb, std::to_string(oid), "first", "X"}, &status)
                                           : answer({verb, std::to_string(oid)}, &status);
        EXPECT_NE(status, 0u) << verb;
        EXPECT_EQ(reply, "no contact " + std::to_string(oid)) << verb;
    }
    EXPECT_EQ(m_device->posts.size(), 1u) << "a failed change notifies nobody";
}

TEST_F(PhoneServiceTest, MalformedRequestsAreRefused) {
    // A change request that stops before its contact identifier is refused by Handle itself, not
    // answered with a status.
    proto::Writer truncated;
    truncated.U32(static_cast<uint32_t>(Op::kPimChanged)).U32(2);  // the oid is missing
    proto::Reader r(truncated.Data());
    proto::Writer reply;
    EXPECT_FALSE(m_service->Handle(1, proto::MsgType::kPhoneCall, r, reply));
    // An unknown op code is answered with a non-zero status; the commands below fail for a missing
    // number, a non-numeric delay, a battery level of 120 and an unknown verb.
    EXPECT_EQ(Call(1, static_cast<Op>(999), proto::Writer()), 87u);
    EXPECT_NE(Command("call"), "");
    EXPECT_NE(Command("call", {"123", "--identify-after", "soon"}), "");
    EXPECT_NE(Command("battery", {"120"}), "");
    EXPECT_NE(Command("fly"), "");
}

TEST_F(PhoneServiceTest, StateCommandsSetTheirValues) {
    struct Case {
        std::string verb;
        std::vector<std::string> args;
        uint32_t root;
        std::u16string path, name;
        uint32_t dword;
    } cases[] = {
        {"battery", {"42"}, HKLM, u"System\\State\\Battery", u"Main", (42u << 16) | 1},
        {"battery", {"15", "--charging"}, HKLM, u"System\\State\\Battery", u"Main", (15u << 16) | 8},
        {"signal", {"33"}, HKLM, kPhone, u"Signal Strength Raw", 33},
        {"appointment", {"busy"}, HKCU, u"System\\State\\Appointments\\Current", u"Busy Status", 2},
        {"appointment", {"free"}, HKCU, u"System\\State\\Appointments\\Current", u"Busy Status", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Command(c.verb, c.args), "") << c.verb;
        EXPECT_EQ(m_registry.Dword(c.root, c.path, c.name), c.dword) << c.verb;
    }
    // The operator name keeps non-ASCII letters, quotes and commas as given.
    ASSERT_EQ(Command("operator", {"Ünïcode Telecom, \"Ltd\""}), "");
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Current Operator Name"), u"Ünïcode Telecom, \"Ltd\"");
}

// A message from a contact and one from an unknown number both count as unread.
TEST_F(PhoneServiceTest, ArrivingMessagesCountAsUnread) {
    AddContact(u"Ann", u"Able", u"(425) 555-0100");
    ASSERT_EQ(Command("sms", {"+14255550100", "Hi, \"you\" — 你好"}), "");
    ASSERT_EQ(Command("sms", {"+15555550123", "second"}), "");
    EXPECT_EQ(m_registry.Dword(HKCU, u"System\\State\\Messages\\SMS\\Unread", u"Count"), 2u);
}

TEST_F(PhoneServiceTest, TheTimeValueMovesOnEachMinute) {
    std::vector<uint8_t> first, second;
    // The time value is an 8-byte count of 100 ns ticks; moving the device clock 60,000 ms moves
    // it by 60 × 10,000,000 ticks.
    m_registry.GetValue(HKLM, u"System\\State\\DateTime", u"Time", nullptr, &first);
    ASSERT_EQ(first.size(), 8u);
    m_device->Advance(60'000);
    m_registry.GetValue(HKLM, u"System\\State\\DateTime", u"Time", nullptr, &second);
    int64_t a = 0, b = 0;
    std::memcpy(&a, first.data(), 8);
    std::memcpy(&b, second.data(), 8);
    EXPECT_EQ(b - a, 60LL * 10'000'000);
}

TEST_F(PhoneServiceTest, RingingIsJournaledWithTheCategorysFile) {
    // A ring tone category is a key under ControlPanel\Sounds; starting its sound journals the
    // category with the Sound and Script values written there.
    m_registry.SetString(HKCU, u"ControlPanel\\Sounds\\RingToneKest", u"Sound", u"\\windows\\Ring Bells.wav");
    m_registry.SetString(HKCU, u"ControlPanel\\Sounds\\RingToneKest", u"Script", u"f15apw3r");
    proto::Writer w;
    w.Str(u"RingToneKest");
    EXPECT_EQ(Call(1, Op::kSoundStart, w), 0u);
    EXPECT_EQ(Call(1, Op::kSoundStop, w), 0u);
    EXPECT_TRUE(m_device->Journaled("sound", "start RingToneKest \\windows\\Ring Bells.wav f15apw3r"));
    EXPECT_TRUE(m_device->Journaled("sound", "stop RingToneKest"));
}

TEST_F(PhoneServiceTest, SeedIsDeterministic) {
    // Every contact's file-as name and mobile number, in file-as order.
    auto contacts = [] {
        std::vector<std::u16string> out;
        ContactsFolder contacts;
        IPOutlookItemCollection* items = contacts.items;
        int count = 0;
        items->get_Count(&count);
        for (int i = 1; i <= count; ++i) {
            IContact* c = nullptr;
            items->Item(i, &c);
            BSTR fileAs = nullptr, mobile = nullptr;
            c->get_FileAs(&fileAs);
            c->get_MobileTelephoneNumber(&mobile);
            out.push_back(FromBstr(fileAs) + u"|" + FromBstr(mobile));
            c->Release();
        }
        return out;
    };
    ASSERT_EQ(Command("seed"), "");
    auto first = contacts();
    auto firstLog = CallLog();
    EXPECT_GE(first.size(), 200u);
    EXPECT_GT(firstLog.size(), 20u);
    // The device now holds contacts: the sample would replace them, so only when asked to.
    ASSERT_EQ(Command("calllog", {"incoming", "2065550100"}), "");
    EXPECT_NE(Command("seed").find("holds 320 contact(s); seed replaces its contacts, call log and messages: "
                                   "give --force"),
              std::string::npos);
    EXPECT_EQ(CallLog().size(), firstLog.size() + 1) << "a refused seed changed the device";
    EXPECT_NE(Command("seed", {"--contacts"}).find("--contacts needs a value"), std::string::npos);
    // With --force the seed runs again and yields the same contacts in the same order and the same
    // log numbers, so the sample is deterministic.
    ASSERT_EQ(Command("seed", {"--force"}), "");
    EXPECT_EQ(contacts(), first);
    auto secondLog = CallLog();
    ASSERT_EQ(secondLog.size(), firstLog.size());
    for (size_t i = 0; i < firstLog.size(); ++i)
        EXPECT_EQ(secondLog[i].number, firstLog[i].number);
    // The seed also writes files under the device root and leaves unread messages.
    EXPECT_TRUE(std::filesystem::exists(Dir() + "/windows/Ring Bells.wav"));
    EXPECT_TRUE(std::filesystem::exists(Dir() + "/camera/IMG_0001.png"));
    EXPECT_GT(m_registry.Dword(HKCU, u"System\\State\\Messages\\SMS\\Unread", u"Count"), 0u);
}

// The rows of pim.db's messages: folder, sender, recipient, text, delivery time, flags; oldest id first.
struct StoredSms {
    int folder;
    std::string sender, recipient, text;
    int64_t time;
    int flags;
    // The defaulted comparison lets whole vectors of rows be compared in one check.
    bool operator==(const StoredSms&) const = default;
};

// Opens the device's message database read-only and returns its rows ordered by id; a null sender
// or recipient reads as "", and the subject column holds the message text.
std::vector<StoredSms> StoredMessages(const std::string& dir) {
    std::vector<StoredSms> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT folder, IFNULL(sender, ''), IFNULL(recipient, ''), subject, delivery_time, flags "
        "FROM sms ORDER BY id",
        -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int i) {
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        };
        out.push_back({sqlite3_column_int(st, 0), text(1), text(2), text(3), sqlite3_column_int64(st, 4),
                       sqlite3_column_int(st, 5)});
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The device five hours west of UTC.
class PhoneHistoryEventsTest : public PhoneServiceTest {
  protected:
    // The base builds a service before device.conf exists, so the service is made again to read a
    // bias of 300 minutes, then the device clock is set to the fixed noon in Unix milliseconds.
    void SetUp() override {
        PhoneServiceTest::SetUp();
        WriteFile("device.conf", "tz_bias=300\n");
        m_service = hs::server::MakePhoneService(*m_device, m_registry);
        m_device->now = proto::phone::FileTimeToUnixMs(kNoon);
    }
    // 2009-03-02 12:00 UTC.
    static constexpr int64_t kNoon = 128804688000000000LL;
    // One minute in 100 ns ticks: 60 × 10,000,000.
    static constexpr int64_t kMinute = 600000000LL;
};

// Expected rows: a contact's message names the sender by file-as; --sent gives folder 2 and
// --outbox folder 1; sent and outbox messages are flagged 1 even without --read; --ago counts
// seconds, so 60 is kNoon - kMinute. Local 07:00:30 is 12:00:30 UTC, kNoon + 30 s, and --count 2
// adds " 1" and " 2" to the text. The three rows with flags 0 make the unread count 3.
TEST_F(PhoneHistoryEventsTest, MessagesGoToTheirFolderAtTheirTimeAndReadState) {
    AddContact(u"Ann", u"Able", u"(425) 555-0100");
    ASSERT_EQ(Command("sms", {"+14255550100", "from a contact"}), "");
    ASSERT_EQ(Command("sms", {"+15555550123", "sent", "--sent", "--ago", "60"}), "");
    ASSERT_EQ(Command("sms", {"+15555550124", "waiting", "--outbox", "--read"}), "");
    // Device-local 2009-03-02 08:30 is 13:30 UTC.
    ASSERT_EQ(Command("sms", {"+15555550125", "dated", "--at", "2009-03-02 08:30", "--read"}), "");
    ASSERT_EQ(Command("sms", {"+15555550126", "twin", "--count", "2", "--at", "2009-03-02 07:00:30"}), "");
    const std::vector<StoredSms> expected = {
        {0, "Able, Ann", "", "from a contact", kNoon, 0},
        {2, "", "+15555550123", "sent", kNoon - kMinute, 1},
        {1, "", "+15555550124", "waiting", kNoon, 1},
        {0, "+15555550125", "", "dated", kNoon + 90 * kMinute, 1},
        {0, "+15555550126", "", "twin 1", kNoon + 30 * 10000000LL, 0},
        {0, "+15555550126", "", "twin 2", kNoon + 30 * 10000000LL, 0},
    };
    EXPECT_EQ(StoredMessages(Dir()), expected);
    EXPECT_EQ(m_registry.Dword(HKCU, u"System\\State\\Messages\\SMS\\Unread", u"Count"), 3u);

    // Each malformed command answers with the usage text and stores nothing, so the row count is
    // unchanged afterwards.
    for (std::vector<std::string> wrong :
         std::vector<std::vector<std::string>>{{"x"},
                                               {"", "text"},
                                               {"1", "t", "--at", "2009-02-30x"},
                                               {"1", "t", "--at", "2009-13-01 00:00"},
                                               {"1", "t", "--count", "0"},
                                               {"1", "t", "--ago", "-5"},
                                               {"1", "t", "--flag"}}) {
        EXPECT_NE(Command("sms", wrong).find("usage: sms ADDRESS TEXT"), std::string::npos) << wrong[0];
    }
    EXPECT_EQ(StoredMessages(Dir()).size(), expected.size());
}

TEST_F(PhoneHistoryEventsTest, AMessageReadFromOutsideIsCountedRead) {
    AddContact(u"Ann", u"Able", u"(425) 555-0100");
    ASSERT_EQ(Command("sms", {"+14255550100", "one"}), "");
    ASSERT_EQ(Command("sms", {"+15555550123", "two", "--count", "2"}), "");
    // The contact's number in another format marks only its message read, leaving the two twins
    // unread; with no address every message is marked read.
    ASSERT_EQ(Command("sms-read", {"(425) 555-0100"}), "");
    EXPECT_EQ(m_registry.Dword(HKCU, u"System\\State\\Messages\\SMS\\Unread", u"Count"), 2u);
    ASSERT_EQ(Command("sms-read"), "");
    EXPECT_EQ(m_registry.Dword(HKCU, u"System\\State\\Messages\\SMS\\Unread", u"Count"), 0u);
}

TEST_F(PhoneHistoryEventsTest, CallLogEntriesAreDatedFlaggedAndIdentified) {
    AddContact(u"Ann", u"Able", u"(425) 555-0100");
    // Local 08:07 is 13:07 UTC, kNoon + 67 minutes; 3723 seconds is 1 h 2 min 3 s, 3723 ×
    // 10,000,000 ticks.
    ASSERT_EQ(Command("calllog", {"incoming", "4255550100", "--at", "2009-03-02 08:07", "--seconds", "3723"}),
              "");
    ASSERT_EQ(Command("calllog", {"outgoing", "5550123", "--dropped", "--name", "Bob", "--roam"}), "");
    ASSERT_EQ(Command("calllog", {"outgoing", "5550124", "--unanswered"}), "");
    ASSERT_EQ(Command("calllog", {"missed", "--withheld", "--ago", "30"}), "");
    // Only the missed entry adds to the missed count.
    EXPECT_EQ(m_registry.Dword(HKCU, kPhone, u"Missed Call Count"), 1u);
    const std::vector<LogEntry> log = CallLog();
    ASSERT_EQ(log.size(), 4u);
    // Newest first: the three at noon, then the dated one at 13:07 UTC is the newest of all.
    EXPECT_EQ(log[0].number, u"4255550100");
    EXPECT_EQ(log[0].name, u"Able, Ann");
    EXPECT_EQ(log[0].nameType, u"m");
    EXPECT_TRUE(log[0].connected && log[0].ended);
    HANDLE h = nullptr;
    // The log is opened again to read the raw times of its first entry, the dated one.
    ASSERT_EQ(VuzezOpenCallLog(&h), S_OK);
    CALLLOGENTRY e = {};
    e.cbSize = sizeof e;
    ASSERT_EQ(VuzezGetCallLogEntry(h, &e), S_OK);
    // A file time is two 32-bit halves; the high half is shifted up 32 bits and combined with the
    // low one.
    const int64_t start =
        (static_cast<int64_t>(e.ftStartTime.dwHighDateTime) << 32) | e.ftStartTime.dwLowDateTime;
    const int64_t end = (static_cast<int64_t>(e.ftEndTime.dwHighDateTime) << 32) | e.ftEndTime.dwLowDateTime;
    EXPECT_EQ(start, kNoon + 67 * kMinute);
    EXPECT_EQ(end - start, 3723 * 10000000LL);
    for (LPWSTR text : {e.pszNumber, e.pszName, e.pszNameType, e.pszNote})
        LocalFree(text);
    VuzezCloseCallLog(h);
    struct Flags {
        int iom;
        bool outgoing, connected, ended;
        std::u16string number, name;
    };
    const std::vector<Flags> rest = {{IOM_OUTGOING, true, true, false, u"5550123", u"Bob"},
                                     {IOM_OUTGOING, true, false, false, u"5550124", u""},
                                     {IOM_MISSED, false, false, false, u"", u""}};
    // The three undated ones share noon but for the missed call 30 s before; the log lists equal times
    // newest id first.
    const std::vector<LogEntry> undated(log.begin() + 1, log.end());
    ASSERT_EQ(undated.size(), rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        SCOPED_TRACE(i);
        // Among the two entries at noon the newer id comes first, so the unanswered call precedes
        // the dropped one; the missed call, 30 s earlier, is last.
        const LogEntry& got = undated[i == 0 ? 1 : i == 1 ? 0 : 2];
        EXPECT_EQ(got.iom, rest[i].iom);
        EXPECT_EQ(got.outgoing, rest[i].outgoing);
        EXPECT_EQ(got.connected, rest[i].connected);
        EXPECT_EQ(got.ended, rest[i].ended);
        EXPECT_EQ(got.number, rest[i].number);
        EXPECT_EQ(got.name, rest[i].name);
    }
    EXPECT_NE(Command("calllog", {"unknown", "1"}).find("usage: calllog"), std::string::npos);
    EXPECT_NE(Command("calllog", {"missed", "--name"}).find("usage: calllog"), std::string::npos);
}

TEST_F(PhoneHistoryEventsTest, AWithheldCallRingsWithoutANumberAndIsLoggedWithout) {
    // A withheld number reads as "<absent>" while ringing; the far end hanging up before an answer
    // logs a missed call with an empty number.
    ASSERT_EQ(Command("call", {"--withheld"}), "");
    EXPECT_EQ(m_registry.String(HKLM, kPhone, u"Incoming Caller Number"), u"<absent>");
    ASSERT_EQ(Command("hangup"), "");
    // An unavailable number with a network name is answered and logged as incoming under that
    // name; it is newer, so it is log[0].
    ASSERT_EQ(Command("call", {"--unavailable", "--name", "Caller"}), "");
    ASSERT_EQ(Command("answer"), "");
    ASSERT_EQ(Command("hangup"), "");
    const std::vector<LogEntry> log = CallLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].iom, IOM_MISSED);
    EXPECT_EQ(log[1].number, u"");
    EXPECT_EQ(log[0].iom, IOM_INCOMING);
    EXPECT_EQ(log[0].name, u"Caller");
    EXPECT_NE(Command("call", {"--bogus"}).find("usage: call"), std::string::npos);
}

TEST_F(PhoneHistoryEventsTest, FillAddsCallsAndMessagesBeforeNow) {
    // Fill adds exactly the requested counts, every message dated before the device's noon; the
    // folder sum checks that every folder is 0, 1 or 2, and both non-default folders must receive
    // some messages.
    ASSERT_EQ(Command("fill", {"--calls", "30", "--messages", "100"}), "");
    EXPECT_EQ(CallLog().size(), 30u);
    const std::vector<StoredSms> messages = StoredMessages(Dir());
    ASSERT_EQ(messages.size(), 100u);
    int folders[3] = {};
    for (const StoredSms& m : messages) {
        ++folders[m.folder];
        EXPECT_LT(m.time, kNoon);
    }
    EXPECT_EQ(folders[0] + folders[1] + folders[2], 100);
    EXPECT_GT(folders[1], 0);
    EXPECT_GT(folders[2], 0);
    EXPECT_NE(Command("fill").find("usage: fill"), std::string::npos);
}

}  // namespace
