// Orders generated rather than picked: rings from four callers (one of them blocked, and any of them
// identified late), a dialled call, answers, hang-ups of a chosen call and missed calls, in sequences from
// a fixed seed, each run on a phone that writes its values in its own order. After every event the window
// is checked against the phone's calls as the test keeps them: each post-call window tells the call that
// ended or no caller, the guard and the incoming-call screen show a call that is up or no caller, a
// blocked caller ringing alone is rejected, and no key press answers or ends a call nobody asked to.
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "CheekGuardCallOrderFixture.h"
#include "callwarden/GeneralOptions.h"

namespace {

const Person* const kPeople[] = {&kAlice, &kBob, &kCarol, &kDan};
const Person& kBlocked = kDan;
// 20,000 sequences in shards that run side by side.
const int kShards = 16;
const int kSequences = 1250;
const int kMostEvents = 7;
// Sequences of each shard that start with more calls than the ledger follows.
const int kPastTheBoundSequences = 20;
const uint32_t kSeed = 20261217;
// How long passes between two events: every call's duration is its own.
const int kStepMs = 1300;

enum EventKind { kRing, kRingUnidentified, kIdentify, kDial, kAnswer, kHangUp, kEventKinds };

struct Event {
    EventKind kind;
    int which;  // the caller rung or dialled, or the call hung up (its place among the calls up)
};

std::string Describe(const Event& e) {
    static const char* const kNames[] = {"ring", "ring-unidentified", "identify", "dial", "answer", "hangup"};
    std::ostringstream text;
    text << kNames[e.kind];
    if (e.kind == kRing || e.kind == kRingUnidentified || e.kind == kDial) {
        text << " " << (e.which < 4 ? "ABCD"[e.which] : '?');
    } else if (e.kind == kHangUp) {
        text << " #" << e.which;
    }
    return text.str();
}

std::u16string Digits(const std::u16string& text) {
    std::u16string digits;
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
        }
    }
    return digits.size() > 10 ? digits.substr(digits.size() - 10) : digits;
}

class CheekGuardGeneratedOrdersTest : public CheekGuardCallOrderTest,
                                      public ::testing::WithParamInterface<int> {
  protected:
    // The calls that ended at the last event, as the phone had them.
    std::vector<Call> m_ended;
    std::vector<Event> m_events;
    int m_sequence = 0;

    std::string Where() const {
        std::ostringstream text;
        text << "seed " << m_seed << ", sequence " << m_sequence << ":";
        for (const Event& e : m_events) {
            text << " " << Describe(e);
        }
        return text.str();
    }

    // Whether a text the window shows names the caller of a call (by name, or by number before the
    // phone identified it).
    static bool Names(const std::u16string& name, const Call& call) {
        return name == call.caller->name || Digits(name) == call.caller->number;
    }

    void EndCall(DWORD id) {
        const Call ended = *Find(id);
        HangUp(id);
        m_ended.push_back(ended);
    }

    void Apply(const Event& e) {
        switch (e.kind) {
            case kRing:
            case kRingUnidentified:
                RingCall(*kPeople[e.which], e.kind == kRing);
                break;
            case kIdentify:
                for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
                    if (!it->identified && !it->connected) {
                        IdentifyLate(it->id);
                        break;
                    }
                }
                break;
            case kDial:
                DialCall(*kPeople[e.which]);
                break;
            case kAnswer: {
                // The phone's answer: the newest ringing call, else the newest one dialled.
                Call* chosen = nullptr;
                for (auto it = m_calls.rbegin(); it != m_calls.rend() && chosen == nullptr; ++it) {
                    chosen = !it->connected && !it->dialled ? &*it : nullptr;
                }
                for (auto it = m_calls.rbegin(); it != m_calls.rend() && chosen == nullptr; ++it) {
                    chosen = !it->connected && it->dialled ? &*it : nullptr;
                }
                if (chosen != nullptr) {
                    AnswerCall(chosen->id);
                }
                break;
            }
            case kHangUp:
                if (!m_calls.empty()) {
                    EndCall(m_calls[static_cast<size_t>(e.which) % m_calls.size()].id);
                }
                break;
            default:
                break;
        }
    }

    // The window's own key presses since the last look, as the phone takes them. Only the End key for a
    // blocked caller ringing alone is one nobody but the window asked for rightly.
    void TakeKeys(size_t* keysSeen) {
        while (*keysSeen < m_guard.keys.size()) {
            const BYTE key = m_guard.keys[(*keysSeen)++];
            ASSERT_EQ(key, kVkEnd) << Where() << ": the window answered a call";
            ASSERT_EQ(m_calls.size(), 1u) << Where() << ": the End key beside another call";
            ASSERT_FALSE(m_calls[0].connected) << Where() << ": the End key ended a connected call";
            ASSERT_EQ(m_calls[0].caller, &kBlocked) << Where() << ": an allowed caller rejected";
            EndCall(m_calls[0].id);
        }
    }

    void CheckAfter(int windowsBefore) {
        const CPostCall& window = m_guard.GetPostCall();
        const int windows = window.GetCallsShown();
        if (windows > windowsBefore) {
            const std::u16string name = window.GetLastName();
            if (name == u"Unknown") {
                EXPECT_EQ(Digits(window.GetNumber()), u"") << Where() << ": a number for no caller";
                EXPECT_EQ(window.GetOid(), -1) << Where();
            } else {
                const Call* ended = nullptr;
                for (const Call& c : m_ended) {
                    ended = Names(name, c) ? &c : ended;
                }
                ASSERT_NE(ended, nullptr)
                    << Where() << ": a window for a call that did not end: " << testing::PrintToString(name);
                EXPECT_EQ(Digits(window.GetNumber()), ended->caller->number) << Where();
                if (ended->connected) {
                    EXPECT_EQ(window.GetLastSeconds(),
                              static_cast<int>((m_guard.now - ended->connectTick) / 1000))
                        << Where() << ": another call's duration";
                } else {
                    EXPECT_EQ(window.GetLastSeconds(), 0) << Where();
                }
            }
        }
        // A connected call that was the only one ends: its window comes.
        const bool aloneEnded = m_ended.size() == 1 && m_ended[0].connected && m_calls.empty();
        if (aloneEnded && IsPostCallScreenEnabled()) {
            EXPECT_GT(windows, windowsBefore) << Where() << ": no window for the last call";
        }
        const std::u16string shown = Shown();
        const bool visible = Visible();
        if (visible && m_guard.GetState() == CALL_CONNECTED) {
            const bool up = std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& c) {
                return (c.connected || c.dialled) && Names(shown, c);
            });
            EXPECT_TRUE(shown == u"Unknown" || up)
                << Where() << ": the guard shows a caller not on the line: " << testing::PrintToString(shown);
        }
        if (visible && m_guard.GetState() == CALL_RINGING) {
            const bool ringing = std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& c) {
                return !c.connected && !c.dialled && Names(shown, c);
            });
            EXPECT_TRUE(shown == u"Unknown" || ringing)
                << Where()
                << ": the incoming-call screen shows a caller not ringing: " << testing::PrintToString(shown);
        }
        if (m_calls.size() == 1 && !m_calls[0].connected && !m_calls[0].dialled) {
            const Call& alone = m_calls[0];
            // Where the values could not tell which call remains, the screen shows no caller instead.
            const bool noCaller = visible && m_guard.GetState() == CALL_RINGING && shown == u"Unknown";
            EXPECT_TRUE(alone.caller != &kBlocked || noCaller)
                << Where() << ": a blocked caller rings on alone";
            if (alone.caller != &kBlocked && alone.identified) {
                EXPECT_TRUE(visible && m_guard.GetState() == CALL_RINGING)
                    << Where() << ": an allowed caller ringing alone has no screen";
            }
        }
    }

    // The phone's calls all end, far end first, so that the next sequence starts with none.
    void EndAll(size_t* keysSeen) {
        while (!m_calls.empty()) {
            EndCall(m_calls.back().id);
        }
        SendMessageW(m_guard.GetWindow(), WM_TIMER, CG_TIMER_CALL_ENDS, 0);
        SendMessageW(m_guard.GetWindow(), WM_TIMER, CG_TIMER_POST_CALL, 0);
        *keysSeen = m_guard.keys.size();
        m_guard.GetPostCall().Hide();
    }

    // One event, then the looks the window's timers take, then the checks.
    void Step(const Event& e, size_t* keysSeen) {
        m_events.push_back(e);
        m_ended.clear();
        const int windowsBefore = m_guard.GetPostCall().GetCallsShown();
        m_guard.now += kStepMs;
        Apply(e);
        // The look a moment later at a status the count came without, and a stopped ring's window.
        SendMessageW(m_guard.GetWindow(), WM_TIMER, CG_TIMER_CALL_ENDS, 0);
        const size_t keys = *keysSeen;
        TakeKeys(keysSeen);
        if (*keysSeen != keys) {
            SendMessageW(m_guard.GetWindow(), WM_TIMER, CG_TIMER_CALL_ENDS, 0);
        }
        SendMessageW(m_guard.GetWindow(), WM_TIMER, CG_TIMER_POST_CALL, 0);
        CheckAfter(windowsBefore);
    }

    // Every sequence starts with no call; the calls of one never stand for those of the next. With
    // pastTheBound, the bound's worth of calls and one more ring (some answered) before the sequence, and
    // all of them end one by one after it.
    void RunSequences(uint32_t seed, int sequences, bool pastTheBound) {
        ASSERT_TRUE(BlockNumber(kBlocked.number));
        m_seed = seed;
        std::mt19937 random(seed);
        size_t keysSeen = 0;
        for (m_sequence = 0; m_sequence < sequences && !HasFatalFailure(); ++m_sequence) {
            m_events.clear();
            for (int rung = 0; pastTheBound && rung <= CCallLedger::kMaxCalls && !HasFatalFailure();) {
                const bool answer = random() % 4 == 0;
                rung += answer ? 0 : 1;
                Step(Event{answer ? kAnswer : kRing, static_cast<int>(random() % 4)}, &keysSeen);
            }
            const int length = 1 + static_cast<int>(random() % kMostEvents);
            for (int i = 0; i < length && !HasFatalFailure(); ++i) {
                Step(Event{static_cast<EventKind>(random() % kEventKinds), static_cast<int>(random() % 4)},
                     &keysSeen);
            }
            while (pastTheBound && !m_calls.empty() && !HasFatalFailure()) {
                Step(Event{kHangUp, static_cast<int>(random() % m_calls.size())}, &keysSeen);
            }
            EndAll(&keysSeen);
            ASSERT_EQ(m_guard.GetState(), CALL_IDLE)
                << Where() << ": a call followed after the phone has none";
            if (HasFailure()) {
                break;
            }
        }
    }

    uint32_t m_seed = 0;
};

TEST_P(CheekGuardGeneratedOrdersTest, EveryOrderShowsEachCallAsItself) {
    RunSequences(kSeed + static_cast<uint32_t>(GetParam()), kSequences, false);
}

// A call past the ledger's bound is taken for no other, whichever calls end around it.
TEST_P(CheekGuardGeneratedOrdersTest, CallsPastTheBoundShowNoOtherCaller) {
    RunSequences(kSeed + kShards + static_cast<uint32_t>(GetParam()), kPastTheBoundSequences, true);
}

INSTANTIATE_TEST_SUITE_P(Shards, CheekGuardGeneratedOrdersTest, ::testing::Range(0, kShards));

}  // namespace
