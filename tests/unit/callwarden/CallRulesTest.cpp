// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <string>

#include "ListFiles.h"
#include "NormalSounds.h"
#include "callwarden/CallDecision.h"
#include "callwarden/CallRules.h"
#include "callwarden/CallServerMessages.h"
#include "common/data/VekRegistry.h"

namespace {

// The window side of a call, as the decision protocol sees it.
class FakeCallHost : public ICallDecisionHost {
  public:
    // Each counter records how often the decision object asked the host for that action, so the
    // tests check the requests made rather than any window effect.
    void StartRetryTimer() override { ++retryTimersStarted; }
    void StopRetryTimer() override { ++retryTimersStopped; }
    // While oidKnown is false this returns 0 and leaves *oid untouched, like a caller whose
    // contact is not identified yet; once a test sets oidKnown it writes callerOid and returns 1.
    int ReadCallerOid(INT* oid) override {
        if (!oidKnown) {
            return 0;
        }
        *oid = callerOid;
        return 1;
    }
    void RejectCall() override { ++rejects; }

    bool oidKnown = false;
    INT callerOid = -1;
    int retryTimersStarted = 0;
    int retryTimersStopped = 0;
    int rejects = 0;
};

// Builds a block-list entry on the heap with oid 0 unless given; the tests hand the pointer to Add
// and never free it themselves.
BlockListItem* NewBlock(int kind, const char16_t* text, int oid = 0) {
    auto* item = new BlockListItem;
    InitBlockListItem(item);
    item->kind = kind;
    CVekString().Copy(item->text, text);
    item->oid = oid;
    return item;
}

// Builds a call option by value with a fixed display text; the tests pass its address to Add while
// it still lives on the stack.
CallOption Option(int kind, int oid = 0) {
    CallOption option;
    InitCallOption(&option);
    option.kind = kind;
    option.oid = oid;
    CVekString().Copy(option.text, u"Someone");
    return option;
}

class CallRulesTest : public ::testing::Test {
  protected:
    // Every test starts with no saved block, call-option or ringtone-rule files, no stored
    // GeneralOptions, and both the phone Status and the appointments' Busy Status at 0, so nothing
    // from an earlier test decides a call.
    void SetUp() override {
        listfiles::Remove("kest_blocklist.dat");
        listfiles::Remove("kest_calloptionlist.dat");
        // A default rule saved before holds the phone's ring tone of its day, not the one set here.
        listfiles::Remove("kest_ringtonerulelist.dat");
        normalsounds::Set();
        (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Status", 0)));
        EXPECT_TRUE(SUCCEEDED(
            RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Appointments\\Current", u"Busy Status", 0)));
    }
    // The ringtone-rule file is not removed here; SetUp removes it, and the one test that writes
    // it deletes it at its end.
    void TearDown() override {
        listfiles::Remove("kest_blocklist.dat");
        listfiles::Remove("kest_calloptionlist.dat");
        normalsounds::Set();
    }

    // The number is set before the oid because setting a number resets the caller's oid to 0, as
    // SetCallerNumberStartsAFreshCaller shows; in the other order the oid would be lost. Flags are
    // zeroed so each result is read from a clean value.
    int Decide(CCallRules& rules, const char16_t* number, int oid, int* flags) {
        rules.SetCallerNumber(number);
        rules.SetCallerOid(oid);
        *flags = 0;
        return rules.Evaluate(flags);
    }
};

TEST_F(CallRulesTest, EvaluateFollowsBlockListOptionsAndProfile) {
    CCallRules rules;
    // The block entry keeps the area code inside a label, yet the first Decide shows that "+1 206
    // 555 0100", with its country code and spaces, still matches it.
    ASSERT_EQ(rules.GetBlockList()->Add(NewBlock(BLOCK_AREA_CODE, u"#'s with area code: (206)")), 1);
    CallOption never = Option(CO_AllowContactNever, 77);
    ASSERT_EQ(rules.GetCallOptions().Add(&never), 1);

    int flags = -1;
    // A blocked call leaves flags at 0: ring flags come only with a ring decision.
    EXPECT_EQ(Decide(rules, u"+1 206 555 0100", -1, &flags), DECISION_BLOCKED);
    EXPECT_EQ(flags, 0);
    // Contact 77 has the CO_AllowContactNever option and is ignored; contact 78 has no option and
    // rings with the same number, so the option goes by oid, not by number.
    EXPECT_EQ(Decide(rules, u"4255550100", 77, &flags), DECISION_IGNORED);
    EXPECT_EQ(Decide(rules, u"4255550100", 78, &flags), DECISION_RING);
    EXPECT_EQ(flags, RING_FLAG_RING);

    // Each row sets a profile and decides the same caller, contact 78, whom no option covers; only
    // Airplane turns the ring into an ignore, with flags 0.
    const struct {
        int profile;
        int decision;
        int flags;
    } byProfile[] = {{PROFILE_VIBRATE, DECISION_RING, 3},
                     {PROFILE_SILENT, DECISION_RING, 7},
                     {PROFILE_AIRPLANE, DECISION_IGNORED, 0},
                     {PROFILE_LOUD, DECISION_RING, 1}};
    for (const auto& c : byProfile) {
        EXPECT_TRUE(SUCCEEDED(rules.GetProfile().Set(c.profile)));
        // The phone status is written back to 0 before each decision, so every case starts from
        // the same status that SetUp leaves.
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Status", 0)));
        EXPECT_EQ(Decide(rules, u"4255550100", 78, &flags), c.decision) << c.profile;
        EXPECT_EQ(flags, c.flags) << c.profile;
    }
    // The profile is kept outside this rules object (the reload test writes VuzezProfile to the
    // settings store directly), so it is set back to normal for later tests.
    EXPECT_TRUE(SUCCEEDED(rules.GetProfile().Set(PROFILE_NORMAL)));
}

TEST_F(CallRulesTest, BusyRuleIgnoresWhateverTheProfile) {
    CCallRules rules;
    CallOption busy = Option(CO_VuzezOffBusy);
    ASSERT_EQ(rules.GetCallOptions().Add(&busy), 1);
    // With Busy Status at 2 the busy option ignores the call; at 0 the same caller rings, so the
    // outcome follows that value, not the caller.
    EXPECT_TRUE(SUCCEEDED(
        RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Appointments\\Current", u"Busy Status", 2)));
    int flags = 0;
    EXPECT_EQ(Decide(rules, u"4255550100", 5, &flags), DECISION_IGNORED);
    EXPECT_TRUE(SUCCEEDED(
        RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Appointments\\Current", u"Busy Status", 0)));
    EXPECT_EQ(Decide(rules, u"4255550100", 5, &flags), DECISION_RING);
}

TEST_F(CallRulesTest, ListsReloadWhenTheirCountersChange) {
    CCallRules rules;
    int flags = 0;
    ASSERT_EQ(Decide(rules, u"5550100", -1, &flags), DECISION_RING);

    // The second list writes the shared file, but rules keeps the copy it loaded, so the call
    // still rings until WM_CALLSRV_BLOCKLIST tells it to reload.
    CBlockList other;  // another program's copy
    ASSERT_EQ(other.Add(NewBlock(BLOCK_NUMBER, u"5550100")), 1);
    EXPECT_EQ(Decide(rules, u"5550100", -1, &flags), DECISION_RING);
    rules.OnNotify(WM_CALLSRV_BLOCKLIST, 1, 0);
    EXPECT_EQ(Decide(rules, u"5550100", -1, &flags), DECISION_BLOCKED);

    CCallOptionList options;
    CallOption never = Option(CO_AllowContactNever, 9);
    ASSERT_EQ(options.Add(&never), 1);
    EXPECT_EQ(Decide(rules, u"2065550100", 9, &flags), DECISION_RING);
    // Options reload the same way, on WM_CALLSRV_RINGRULES; before that, contact 9 still rings.
    rules.OnNotify(WM_CALLSRV_RINGRULES, 1, 0);
    EXPECT_EQ(Decide(rules, u"2065550100", 9, &flags), DECISION_IGNORED);

    // Profile, ring sound and ring volume are written straight to the settings store; only after
    // WM_CALLSRV_RINGVOLUME does the engine give the same flags as the vibrate row of the profile
    // table.
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"VuzezProfile", PROFILE_VIBRATE)));
    EXPECT_TRUE(SUCCEEDED(RegWriteString(u"ControlPanel\\Sounds\\RingTone0", u"Sound", u"*vibrate*")));
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(u"ControlPanel\\SoundCategories\\Ring", u"InitVol", 0)));
    rules.OnNotify(WM_CALLSRV_RINGVOLUME, 0, 0);
    EXPECT_EQ(Decide(rules, u"2065550100", 10, &flags), DECISION_RING);
    EXPECT_EQ(flags, 3);
}

TEST_F(CallRulesTest, SetCallerNumberStartsAFreshCaller) {
    CCallRules rules;
    rules.SetCallerNumber(u"123");
    rules.SetCallerName(u"Ann");
    rules.SetCallerOid(5);
    // A second SetCallerNumber drops the name and the oid set for the first caller.
    rules.SetCallerNumber(u"456");
    EXPECT_EQ(std::u16string(rules.GetCaller().number), u"456");
    EXPECT_EQ(std::u16string(rules.GetCaller().name), u"");
    EXPECT_EQ(rules.GetCaller().oid, 0);
    WCHAR own[64] = u"x";
    // ReadOwnNumber returns 1 with a real buffer, and 0 for a null buffer or a size of 0.
    EXPECT_EQ(rules.ReadOwnNumber(own, 64), 1);
    EXPECT_EQ(rules.ReadOwnNumber(nullptr, 64), 0);
    EXPECT_EQ(rules.ReadOwnNumber(own, 0), 0);
}

// Adds a fake host to the same SetUp and TearDown, so the call-decision tests also start from
// empty lists.
class CallDecisionTest : public CallRulesTest {
  protected:
    FakeCallHost m_host;
};

TEST_F(CallDecisionTest, BlockedCallerIsRejectedAtOnceEvenWithoutAContact) {
    CCallRules rules;
    ASSERT_EQ(rules.GetBlockList()->Add(NewBlock(BLOCK_NUMBER, u"5550100")), 1);
    CCallDecision decision(&rules, &m_host);
    // "555-0100" still matches the blocked "5550100", so dashes do not stop a match; the call is
    // rejected at once and no retry timer starts.
    decision.Decide(TRUE, u"555-0100", u"Unknown");
    EXPECT_EQ(decision.GetDecision(), DECISION_BLOCKED);
    EXPECT_EQ(m_host.rejects, 1);
    EXPECT_EQ(m_host.retryTimersStarted, 0);
    EXPECT_FALSE(decision.IsRinging());
}

TEST_F(CallDecisionTest, UnknownContactIsDecidedAgainLater) {
    CCallRules rules;
    CCallDecision decision(&rules, &m_host);
    // With the contact unknown, the first Decide neither rings nor rejects; it starts one retry
    // timer and records no decision yet.
    decision.Decide(TRUE, u"4255550100", u"Unknown");
    EXPECT_EQ(m_host.retryTimersStarted, 1);
    EXPECT_EQ(m_host.rejects, 0);
    EXPECT_FALSE(decision.IsRinging());
    EXPECT_EQ(decision.GetLastDecision(), DECISION_NONE);

    // The timer fires: the final decision, without another retry.
    decision.Decide(FALSE, u"4255550100", u"Unknown");
    // The timer count stays at 1: a Decide with FALSE as its first argument never starts a timer.
    EXPECT_EQ(m_host.retryTimersStarted, 1);
    EXPECT_TRUE(decision.IsRinging());
    EXPECT_EQ(decision.GetLastDecision(), DECISION_RING);
    EXPECT_EQ(decision.GetLastFlags(), RING_FLAG_RING);
}

TEST_F(CallDecisionTest, KnownContactIsDecidedAtOnceAndARepeatKeepsRinging) {
    CCallRules rules;
    CCallDecision decision(&rules, &m_host);
    m_host.oidKnown = true;
    m_host.callerOid = 42;
    // A contact known on the first Decide is decided at once, with no timer, and its oid is copied
    // into the rules.
    decision.Decide(TRUE, u"4255550100", u"Ann");
    EXPECT_EQ(decision.GetCallerOid(), 42);
    EXPECT_EQ(m_host.retryTimersStarted, 0);
    EXPECT_TRUE(decision.IsRinging());
    // A repeated Decide for the same ringing caller keeps the ring and rejects nothing.
    decision.Decide(FALSE, u"4255550100", u"Ann");
    EXPECT_TRUE(decision.IsRinging());
    EXPECT_EQ(m_host.rejects, 0);
    EXPECT_EQ(rules.GetCaller().oid, 42);
}

TEST_F(CallDecisionTest, ContactWhoArrivesLateCanStillBeIgnored) {
    CCallRules rules;
    CallOption never = Option(CO_AllowContactNever, 42);
    ASSERT_EQ(rules.GetCallOptions().Add(&never), 1);
    CCallDecision decision(&rules, &m_host);
    // While the contact is unknown, the never option for 42 cannot match, so nothing is rejected.
    decision.Decide(TRUE, u"4255550100", u"Unknown");
    EXPECT_EQ(m_host.rejects, 0);
    m_host.oidKnown = true;
    m_host.callerOid = 42;
    // Once the retry finds contact 42, the call is ignored and rejected through the host, just as
    // a blocked call is.
    decision.Decide(FALSE, u"4255550100", u"Ann");
    EXPECT_EQ(decision.GetDecision(), DECISION_IGNORED);
    EXPECT_EQ(m_host.rejects, 1);
}

TEST_F(CallDecisionTest, AirplaneIgnoresEveryCallThatIsNotBlocked) {
    CCallRules rules;
    // The profile is set back to normal at the end, so later tests do not start in Airplane.
    EXPECT_TRUE(SUCCEEDED(rules.GetProfile().Set(PROFILE_AIRPLANE)));
    CCallDecision decision(&rules, &m_host);
    m_host.oidKnown = true;
    m_host.callerOid = 12;
    decision.Decide(TRUE, u"4255550100", u"Ann");
    EXPECT_EQ(decision.GetDecision(), DECISION_IGNORED);
    EXPECT_EQ(m_host.rejects, 1);
    EXPECT_TRUE(SUCCEEDED(rules.GetProfile().Set(PROFILE_NORMAL)));
}

TEST_F(CallDecisionTest, CallsAreDecidedWithRingtoneHandlingOff) {
    // Even under this GeneralOptions value a blocked call is rejected; the value is removed at the
    // end, so later tests see none.
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 0x7)));
    CCallRules rules;
    ASSERT_EQ(rules.GetBlockList()->Add(NewBlock(BLOCK_NUMBER, u"5550100")), 1);
    CCallDecision decision(&rules, &m_host);
    decision.Decide(TRUE, u"5550100", u"Unknown");
    EXPECT_EQ(m_host.rejects, 1);
    (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
}

// With ring-tone handling on, the ring is chosen again when the contact becomes known after the ring
// started, even though the decision and its flags stay the same.
TEST_F(CallDecisionTest, AContactKnownAfterTheRingStartedRingsWithItsOwnTone) {
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 0xF)));
    {
        // The scope ends this list object, with its rule saved, before CCallRules is built.
        CRingtoneRuleList file;
        file.Load();
        auto* rule = new RingtoneRule{};
        rule->kind = RULE_CONTACT;
        rule->ringType = RING_ONCE;
        rule->oid = 42;
        CVekString().Copy(rule->sound.szPathName, 260, u"\\windows\\ann.wav");
        rule->sound.sstType = SND_SOUNDTYPE_FILE;
        ASSERT_EQ(file.Add(rule, TRUE), 1);
    }
    // Reads back the sound written under RingToneKest, which is how the test sees which tone is
    // ringing.
    auto ringing = [] {
        WCHAR sound[256] = {};
        RegReadString(u"ControlPanel\\Sounds\\RingToneKest", u"Sound", sound, 256);
        return std::u16string(sound);
    };
    CCallRules rules;
    CCallDecision decision(&rules, &m_host);
    decision.Decide(TRUE, u"4255550100", u"Unknown");
    decision.Decide(FALSE, u"4255550100", u"Unknown");
    ASSERT_TRUE(decision.IsRinging());
    // The unknown caller rings with \windows\ring.wav, not with the contact's file.
    EXPECT_EQ(ringing(), u"\\windows\\ring.wav");
    m_host.oidKnown = true;
    m_host.callerOid = 42;
    // A further Decide with the contact now known switches the tone to the rule's file, although
    // the decision itself stays a ring.
    decision.Decide(FALSE, u"4255550100", u"Ann");
    EXPECT_EQ(ringing(), u"\\windows\\ann.wav");
    // The ring is stopped, and the rule file and options are removed, so no later test rings with
    // this contact's tone.
    decision.StopRinging();
    listfiles::Remove("kest_ringtonerulelist.dat");
    (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
}

}  // namespace
