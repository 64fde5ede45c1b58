// The ledger past its bound: more calls than it follows, ended in every order the case names. Whatever it
// follows or gives up on, it never takes a call that is still up for one that ended, nor says a call is up
// that the phone no longer has.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

#include "callwarden/CallLedger.h"
#include "callwarden/CallServerMessages.h"

namespace {

// The phone's calls as the ledger is told of them: the count and the status, the newest call rung and the
// call the caller values name.
class Phone {
  public:
    DWORD Ring() {
        const DWORD id = ++m_last;
        m_calls.push_back({id, false});
        m_incomingId = id;
        return id;
    }
    void Answer(DWORD id) {
        Find(id)->connected = true;
        m_callerId = id;
    }
    // The caller values are written again for the newest connected call left.
    void HangUp(DWORD id) {
        m_calls.erase(
            std::find_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.id == id; }));
        m_callerId = 0;
        for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
            if (it->connected) {
                m_callerId = it->id;
                break;
            }
        }
    }
    bool Has(DWORD id) const {
        return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.id == id; });
    }
    PhoneCallValues Values(bool statusKnown) const {
        PhoneCallValues values = {};
        values.count = static_cast<DWORD>(m_calls.size());
        for (const Call& c : m_calls) {
            values.status |= c.connected ? kStatusTalking : kStatusIncoming;
        }
        values.statusKnown = statusKnown;
        values.incomingId = m_incomingId;
        values.callerId = m_callerId;
        return values;
    }
    DWORD Last() const { return m_last; }

  private:
    struct Call {
        DWORD id;
        bool connected;
    };
    Call* Find(DWORD id) {
        for (Call& c : m_calls) {
            if (c.id == id) {
                return &c;
            }
        }
        return nullptr;
    }

    std::vector<Call> m_calls;
    DWORD m_last = 0;
    DWORD m_incomingId = 0;
    DWORD m_callerId = 0;
};

// The first call is answered and the bound's worth beside it ring; the call past the bound rings (and is
// answered, if the case says so), then the calls end in the case's order.
enum Who { kFirst, kPast, kBeside };

struct PastCase {
    const char* name;
    bool pastAnswered;
    std::vector<Who> ends;  // kBeside: every call that rang beside, newest first
};

void PrintTo(const PastCase& c, std::ostream* os) {
    *os << c.name;
}

class CallLedgerPastTheBoundTest : public ::testing::TestWithParam<PastCase> {
  protected:
    // The phone tells the count, then the status that goes with it.
    void Tell() {
        for (bool statusKnown : {false, true}) {
            std::vector<LedgerEnd> ended;
            m_ledger.Reconcile(m_phone.Values(statusKnown), 0, &ended);
            Check(ended);
        }
    }
    void Check(const std::vector<LedgerEnd>& ended) {
        for (const LedgerEnd& end : ended) {
            if (end.known) {
                EXPECT_FALSE(m_phone.Has(end.call.id))
                    << "call " << end.call.id << " told ended while it is up";
                EXPECT_TRUE(m_endedUntold.erase(end.call.id) == 1) << "call " << end.call.id << " told twice";
            } else {
                // One not known is still one of the calls that ended.
                const bool anyEnded = std::any_of(end.candidates.begin(), end.candidates.end(),
                                                  [&](DWORD id) { return m_endedUntold.count(id) != 0; });
                EXPECT_TRUE(anyEnded) << "an end among calls that are all up";
            }
        }
        for (DWORD id = 1; id <= m_phone.Last(); ++id) {
            EXPECT_TRUE(!m_ledger.IsUp(id) || m_phone.Has(id)) << "call " << id << " up after it ended";
        }
    }
    void HangUp(DWORD id) {
        m_phone.HangUp(id);
        m_endedUntold.insert(id);
        Tell();
    }

    Phone m_phone;
    CCallLedger m_ledger;
    std::set<DWORD> m_endedUntold;
};

TEST_P(CallLedgerPastTheBoundTest, TakesNoCallForAnother) {
    const DWORD first = m_phone.Ring();
    Tell();
    m_phone.Answer(first);
    Tell();
    std::vector<DWORD> beside;
    for (int i = 1; i < CCallLedger::kMaxCalls; ++i) {
        beside.push_back(m_phone.Ring());
        Tell();
    }
    ASSERT_FALSE(m_ledger.IsLost()) << "the bound's worth is followed";
    ASSERT_TRUE(m_ledger.IsUp(first));
    const DWORD past = m_phone.Ring();
    Tell();
    if (GetParam().pastAnswered) {
        m_phone.Answer(past);
        Tell();
    }
    for (Who who : GetParam().ends) {
        SCOPED_TRACE(testing::Message() << "the end of " << who);
        if (who == kBeside) {
            for (auto it = beside.rbegin(); it != beside.rend(); ++it) {
                HangUp(*it);
            }
        } else {
            HangUp(who == kFirst ? first : past);
        }
    }
    // With no call left the ledger follows calls again.
    EXPECT_EQ(m_ledger.Count(), 0);
    EXPECT_FALSE(m_ledger.IsLost());
    const DWORD next = m_phone.Ring();
    Tell();
    EXPECT_TRUE(m_ledger.IsUp(next));
    HangUp(next);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CallLedgerPastTheBoundTest,
    ::testing::Values(PastCase{"ThePastCallIsMissedFirst", false, {kPast, kBeside, kFirst}},
                      PastCase{"ThePastCallIsAnsweredAndEndsFirst", true, {kPast, kBeside, kFirst}},
                      PastCase{"TheCallsBesideEndFirst", false, {kBeside, kPast, kFirst}},
                      PastCase{"TheAnsweredPastCallOutlastsTheOthers", true, {kBeside, kFirst, kPast}},
                      PastCase{"TheFirstEndsFirst", false, {kFirst, kPast, kBeside}}),
    [](const ::testing::TestParamInfo<PastCase>& info) { return info.param.name; });

}  // namespace
