// Calls in every order on a phone that writes its state values and tells their changes as the device's
// phone does: a third call beside two, a call that rings just after another ended, a caller rejected
// before any picture work, and a call taken over with the fraction of a second it had.
#include "CheekGuardCallOrderFixture.h"

namespace {

// Alice's call is guarded, Bob's rang beside it and was answered a second later, Carol's rings beside
// both. Whatever the order the three end in, each call that ends gets its own post-call window with its
// own duration (the guarded one none while another takes over), a call that stops ringing unanswered is
// missed, and the guard shows a call that is still up.
enum Who { kA, kB, kC, kNobody };

struct End {
    Who who;
    bool answeredFirst;  // Carol's call is answered before it ends
    Who postCall;        // whose window the end brings (kNobody: none)
    Who guarded;         // whose call the guard then shows (kNobody: the guard is away)
};

struct ThreeCallsCase {
    const char* name;
    std::vector<End> ends;
};

class CheekGuardThreeCallsTest : public CheekGuardCallOrderTest,
                                 public ::testing::WithParamInterface<ThreeCallsCase> {};

TEST_P(CheekGuardThreeCallsTest, EachCallEndsAsItself) {
    const Person* callers[] = {&kAlice, &kBob, &kCarol};
    DWORD ids[3] = {};
    ids[kA] = RingCall(kAlice);
    AnswerCall(ids[kA]);
    ASSERT_EQ(Shown(), kAlice.name);
    Wait(1100);
    ids[kB] = RingCall(kBob);
    AnswerCall(ids[kB]);
    ids[kC] = RingCall(kCarol);
    ASSERT_FALSE(Visible());

    int windows = 0;
    for (const End& end : GetParam().ends) {
        SCOPED_TRACE(testing::Message() << "the end of " << end.who);
        if (end.answeredFirst) {
            AnswerCall(ids[end.who]);
        }
        HangUp(ids[end.who]);
        Wait(150);  // a look at the status the count came with
        if (end.postCall != kNobody) {
            ++windows;
            EXPECT_EQ(PostCallName(), callers[end.postCall]->name);
            EXPECT_EQ(std::u16string(m_guard.GetPostCall().GetNumberType()),
                      callers[end.postCall]->numberType);
            EXPECT_EQ(m_guard.GetPostCall().GetLastKind(), CALL_KIND_ANSWERED);
            // Only Alice's call lasted a second.
            EXPECT_EQ(m_guard.GetPostCall().GetLastSeconds() >= 1, end.postCall == kA);
        }
        EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), windows);
        if (end.guarded != kNobody) {
            EXPECT_EQ(m_guard.GetState(), CALL_CONNECTED);
            EXPECT_EQ(Shown(), callers[end.guarded]->name);
            EXPECT_EQ(std::u16string(m_guard.GetNumberType()), callers[end.guarded]->numberType);
            EXPECT_EQ(m_guard.GetCallerOid(), static_cast<INT>(callers[end.guarded]->oid));
            EXPECT_TRUE(Visible());
        } else if (!m_calls.empty()) {
            EXPECT_FALSE(Visible()) << "the guard over a call that is the phone's";
        }
    }
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(m_guard.GetState(), CALL_IDLE);
    EXPECT_TRUE(m_guard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CheekGuardThreeCallsTest,
    ::testing::Values(
        ThreeCallsCase{"TheThirdIsMissedThenTheWaitingOneEnds",
                       {{kC, false, kNobody, kNobody}, {kB, false, kB, kA}, {kA, false, kA, kNobody}}},
        ThreeCallsCase{"TheThirdIsMissedThenTheGuardedOneEnds",
                       {{kC, false, kNobody, kNobody}, {kA, false, kNobody, kB}, {kB, false, kB, kNobody}}},
        ThreeCallsCase{"TheWaitingOneEndsWhileTheThirdRings",
                       {{kB, false, kB, kNobody}, {kC, false, kNobody, kA}, {kA, false, kA, kNobody}}},
        ThreeCallsCase{"TheGuardedOneEndsWhileTheThirdRings",
                       {{kA, false, kNobody, kNobody}, {kC, false, kNobody, kB}, {kB, false, kB, kNobody}}},
        ThreeCallsCase{"TheThirdIsAnsweredAndEndsFirst",
                       {{kC, true, kC, kNobody}, {kB, false, kB, kA}, {kA, false, kA, kNobody}}},
        ThreeCallsCase{"TheThirdIsAnsweredThenTheGuardedOneEnds",
                       {{kA, false, kNobody, kNobody}, {kC, true, kC, kB}, {kB, false, kB, kNobody}}}),
    [](const ::testing::TestParamInfo<ThreeCallsCase>& info) { return info.param.name; });

// A waiting caller the phone identifies only while a third call rings takes her own name, not the
// third caller's.
TEST_F(CheekGuardCallOrderTest, AWaitingCallerIdentifiedLateBesideAThirdKeepsHerOwnName) {
    const DWORD alice = RingCall(kAlice);
    AnswerCall(alice);
    const DWORD bob = RingCall(kBob, false);
    RingCall(kCarol);
    IdentifyLate(bob);
    AnswerCall(bob);
    HangUp(bob);
    Pump(150);  // a look at the status the count came with
    EXPECT_EQ(PostCallName(), kBob.name);
    EXPECT_EQ(m_guard.GetPostCall().GetOid(), static_cast<INT>(kBob.oid));
}

// The guarded call ends and the call that rang beside it remains: its duration counts on from when it
// was answered, to the millisecond, not from the whole seconds it had.
TEST_F(CheekGuardCallOrderTest, ACallTakenOverKeepsTheFractionOfASecondItHad) {
    const DWORD alice = RingCall(kAlice);
    AnswerCall(alice);
    const DWORD bob = RingCall(kBob);
    AnswerCall(bob);
    Wait(1500);
    HangUp(alice);
    ASSERT_EQ(Shown(), kBob.name);
    Wait(700);  // 2.2 s since Bob answered; 1 s and 0.7 s counted from whole seconds
    EXPECT_EQ(m_guard.GetDurationSeconds(), 2);
    HangUp(bob);
    EXPECT_EQ(PostCallName(), kBob.name);
    EXPECT_EQ(m_guard.GetPostCall().GetLastSeconds(), 2);
}

// A call ends and the next rings at once, or once the ended call's window came. The post-call timer of
// the call before, whether its tick is still due or was already queued, neither hides the new call's
// screen nor takes the ringing call for ended.
struct NextCallCase {
    const char* name;
    enum Ending { kMissed, kMissedLate, kIgnored, kAnsweredAndEnded } ending;
    bool windowCameFirst;  // the ended call's window came before the next ring
};

class CheekGuardNextCallTest : public CheekGuardCallOrderTest,
                               public ::testing::WithParamInterface<NextCallCase> {};

TEST_P(CheekGuardNextCallTest, TheNextCallGetsItsScreen) {
    const NextCallCase& c = GetParam();
    const DWORD alice = RingCall(kAlice);
    ASSERT_TRUE(Visible());
    if (c.ending == NextCallCase::kMissedLate) {
        Pump(250);  // the phone's dialog is looked for and the window brought forward again
    }
    if (c.ending == NextCallCase::kIgnored) {
        Tap(WM_LBUTTONDOWN, m_guard.GetLayout().ignore);
        Tap(WM_LBUTTONUP, m_guard.GetLayout().ignore);
        ASSERT_EQ(m_guard.keys, std::vector<BYTE>({kVkEnd}));
    }
    if (c.ending == NextCallCase::kAnsweredAndEnded) {
        AnswerCall(alice);
    }
    HangUp(alice);
    if (c.windowCameFirst) {
        Pump(450);
        ASSERT_EQ(m_guard.GetPostCall().GetCallsShown(), 1);
    }
    const int windows = m_guard.GetPostCall().GetCallsShown();

    RingCall(kBob);
    // A tick of the ended call's timer reaches the window after the ring.
    SendMessageW(m_guard.GetWindow(), WM_TIMER, CG_TIMER_POST_CALL, 0);
    Pump(450);
    EXPECT_TRUE(Visible()) << "the new call's screen is hidden";
    EXPECT_FALSE(IsWindowVisible(m_guard.GetPostCall().GetWindow()));
    EXPECT_EQ(m_guard.GetState(), CALL_RINGING);
    EXPECT_EQ(Shown(), kBob.name);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), windows) << "a window over the ringing call";

    HangUp(m_calls.back().id);
    Pump(450);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), windows + 1);
    EXPECT_EQ(PostCallName(), kBob.name);
    EXPECT_EQ(m_guard.GetPostCall().GetLastKind(), CALL_KIND_MISSED);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, CheekGuardNextCallTest,
    ::testing::Values(NextCallCase{"RightAfterAShortRing", NextCallCase::kMissed, false},
                      NextCallCase{"RightAfterALongerRing", NextCallCase::kMissedLate, false},
                      NextCallCase{"RightAfterAnIgnoredCall", NextCallCase::kIgnored, false},
                      NextCallCase{"RightAfterAnAnsweredCall", NextCallCase::kAnsweredAndEnded, false},
                      NextCallCase{"AfterTheMissedCallsWindow", NextCallCase::kMissed, true},
                      NextCallCase{"AfterTheAnsweredCallsWindow", NextCallCase::kAnsweredAndEnded, true}),
    [](const ::testing::TestParamInfo<NextCallCase>& info) { return info.param.name; });

// A blocked or ignored caller is rejected before any picture work: the End key comes first, and her
// picture is never read (the notifications of her contact come before those of the ring, as the phone
// writes them).
struct RejectCase {
    const char* name;
    enum Rule { kBlockNumber, kIgnoreContact, kNone } rule;
    bool identifiedLate;
    std::vector<std::string> steps;
};

class CheekGuardRejectTest : public CheekGuardCallOrderTest,
                             public ::testing::WithParamInterface<RejectCase> {};

TEST_P(CheekGuardRejectTest, TheRejectionComesBeforeAnyPicture) {
    const RejectCase& c = GetParam();
    if (c.rule == RejectCase::kBlockNumber) {
        ASSERT_TRUE(BlockNumber(kAlice.number));
    } else if (c.rule == RejectCase::kIgnoreContact) {
        auto* never = new CallOption;
        InitCallOption(never);
        never->kind = CO_AllowContactNever;
        never->oid = static_cast<INT>(kAlice.oid);
        CVekString().Copy(never->text, kAlice.name);
        ASSERT_EQ(m_guard.GetRules().GetCallOptions().InsertAt(never, 0), 1);
    }
    const DWORD alice = RingCall(kAlice, !c.identifiedLate);
    if (c.identifiedLate) {
        IdentifyLate(alice);
    }
    EXPECT_EQ(m_guard.steps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CheekGuardRejectTest,
    ::testing::Values(RejectCase{"ABlockedContact", RejectCase::kBlockNumber, false, {"End"}},
                      RejectCase{"AnIgnoredContact", RejectCase::kIgnoreContact, false, {"End"}},
                      RejectCase{"AnIgnoredContactIdentifiedLate",
                                 RejectCase::kIgnoreContact,
                                 true,
                                 {"default picture", "End"}},
                      RejectCase{"AContactLetThrough", RejectCase::kNone, false, {"contact picture"}}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

}  // namespace

namespace {

// More calls ring beside a connected one than the ledger follows: the one past the bound is taken for no
// other. Answered as the first ends, the guard shows it or no caller, never the call that ended, and every
// window after tells its own call or none.
TEST_F(CheekGuardCallOrderTest, ACallPastTheBoundIsTakenForNoOther) {
    const DWORD alice = RingCall(kAlice);
    AnswerCall(alice);
    std::vector<DWORD> waiting;
    for (int i = 0; i < CCallLedger::kMaxCalls; ++i) {
        waiting.push_back(RingCall(i % 2 != 0 ? kCarol : kBob));
    }
    const DWORD past = waiting.back();
    const std::u16string pastName = Find(past)->caller->name;
    AnswerCall(past);
    HangUp(alice);
    Wait(150);
    EXPECT_TRUE(Shown() == u"Unknown" || Shown() == pastName) << testing::PrintToString(Shown());
    const int windows = m_guard.GetPostCall().GetCallsShown();
    for (DWORD id : waiting) {
        if (id != past) {
            HangUp(id);
        }
    }
    Wait(150);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), windows) << "a window for a call that rang beside";
    HangUp(past);
    Wait(400);
    EXPECT_TRUE(PostCallName() == u"Unknown" || PostCallName() == pastName)
        << testing::PrintToString(PostCallName());
    EXPECT_EQ(m_guard.GetState(), CALL_IDLE);
    EXPECT_TRUE(m_guard.keys.empty());
}

}  // namespace

namespace {

// A call past the bound rings beside a guarded one and the bound's worth of others; then the calls end in
// the case's order. No window comes for a call that is still up, every window shows the call that ended or
// no caller, and the guard shows its own call or no caller.
struct PastTheBoundCase {
    const char* name;
    bool pastAnswered;
    bool pastEndsFirst;
};

void PrintTo(const PastTheBoundCase& c, std::ostream* os) {
    *os << c.name;
}

class CheekGuardPastTheBoundTest : public CheekGuardCallOrderTest,
                                   public ::testing::WithParamInterface<PastTheBoundCase> {
  protected:
    // The end of one call; a window only for one connected, and only its caller's or none.
    void End(DWORD id) {
        const Call* call = Find(id);
        const bool connected = call->connected;
        const std::u16string name = call->caller->name;
        const int windows = m_guard.GetPostCall().GetCallsShown();
        HangUp(id);
        Wait(150);  // a look at the status the count came with
        const int shown = m_guard.GetPostCall().GetCallsShown() - windows;
        EXPECT_LE(shown, connected ? 1 : 0) << "a window for a call that is still up";
        if (shown == 1) {
            EXPECT_TRUE(PostCallName() == u"Unknown" || PostCallName() == name)
                << testing::PrintToString(PostCallName());
        }
        if (Visible()) {
            EXPECT_TRUE(Shown() == u"Unknown" || Shown() == kAlice.name) << testing::PrintToString(Shown());
        }
    }
};

TEST_P(CheekGuardPastTheBoundTest, NoWindowShowsAnotherCaller) {
    std::vector<DWORD> beside;
    const DWORD alice = FillToTheBound(&beside);
    const DWORD past = RingCall(kDan);
    if (GetParam().pastAnswered) {
        AnswerCall(past);
    }
    if (GetParam().pastEndsFirst) {
        End(past);
    }
    for (auto it = beside.rbegin(); it != beside.rend(); ++it) {
        End(*it);
    }
    if (!GetParam().pastEndsFirst) {
        End(past);
    }
    End(alice);
    Wait(400);
    EXPECT_EQ(m_guard.GetState(), CALL_IDLE);
    EXPECT_TRUE(m_guard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Orders, CheekGuardPastTheBoundTest,
                         ::testing::Values(PastTheBoundCase{"MissedFirst", false, true},
                                           PastTheBoundCase{"AnsweredAndEndedFirst", true, true},
                                           PastTheBoundCase{"MissedAfterTheOthers", false, false},
                                           PastTheBoundCase{"AnsweredAndEndedAfterTheOthers", true, false}),
                         [](const ::testing::TestParamInfo<PastTheBoundCase>& info) {
                             return info.param.name;
                         });

// A blocked caller past the bound rings on once every other call has ended: he is never shown as a caller
// the user knows, nor answered.
TEST_F(CheekGuardCallOrderTest, ABlockedCallerPastTheBoundNeverRingsAsAKnownCaller) {
    ASSERT_TRUE(BlockNumber(kDan.number));
    std::vector<DWORD> beside;
    const DWORD alice = FillToTheBound(&beside);
    const DWORD dan = RingCall(kDan);
    m_guard.steps.clear();
    for (auto it = beside.rbegin(); it != beside.rend(); ++it) {
        HangUp(*it);
    }
    HangUp(alice);
    Wait(400);
    EXPECT_EQ(std::count(m_guard.steps.begin(), m_guard.steps.end(), "contact picture"), 0);
    EXPECT_EQ(std::count(m_guard.steps.begin(), m_guard.steps.end(), "Talk"), 0);
    EXPECT_NE(Shown(), kDan.name);
    EXPECT_TRUE(Shown() == u"Unknown" || Shown() == kAlice.name || !Visible())
        << testing::PrintToString(Shown());
    HangUp(dan);
    Wait(400);
    EXPECT_EQ(m_guard.GetState(), CALL_IDLE);
    EXPECT_TRUE(PostCallName().empty() || PostCallName() == u"Unknown" || PostCallName() == kAlice.name)
        << testing::PrintToString(PostCallName());
}

}  // namespace
