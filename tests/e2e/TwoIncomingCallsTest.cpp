// Calls in several orders on a 240x320 device. Two calls up at once: the guarded call and one that rang
// beside it and was answered. One ends, then the other. The call that ended is told apart from the one that
// remains whatever their numbers (none, for a withheld caller), and each call's windows show its caller as
// a call of that caller alone shows it: the cheek guard of the call that remains, the post-call window and
// More Info of each call that ends, with the time that call was answered (each at a device time of its
// own). A third call beside those two is a call of its own, and a call that rings just after another ended
// gets its own screen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

const char kPhoneKey[] = "HKLM\\System\\State\\Vuzez";
const char kAlice[] = "2065550111";
const char kBob[] = "2065550122";
const char kCarol[] = "2065550144";
const char kDan[] = "2065550155";

struct Area {
    uint32_t left, top, right, bottom;
};
// The caller's name and number on the cheek guard and on the post-call window.
const Area kGuardCaller{112, 61, 232, 109};
const Area kPostCallCaller{72, 43, 232, 75};
// More Info's rows, 22 pixels high every 23 from the first: "Type:", "Vuzez:" (for a contact's number that
// called), "Duration:", "Call status:", "Location:".
const uint32_t kFirstRowTop = 87, kRowStride = 23, kRowHeight = 22;
const char kMoreInfoX[] = "190", kMoreInfoY[] = "89";
const char kQuitX[] = "60", kQuitY[] = "310";
// More Info's header line of the time the call was answered, to the minute.
const Area kMoreInfoWhen{60, 62, 236, 84};
// The device time at which each of the two calls is answered: two withheld callers look alike on every
// window, and what tells their calls apart is when each began.
const char kFirstAnswered[] = "2026-03-03 10:15";
const char kSecondAnswered[] = "2026-03-05 14:40";

struct TwoCallsCase {
    const char* name;
    const char* first;  // the callers' numbers, "" for a withheld one
    const char* second;
    bool secondIdentifiedLate;
    bool firstEndsFirst;
};

// What a call's windows show of its caller.
struct Shown {
    std::vector<uint32_t> guard, postCall, details;
    std::vector<uint32_t> when;  // More Info's start time, only for a call answered at a time set
    bool dialled = false;        // a dialled call has no number type, so no "Vuzez:" row
};

class CallOrderTest : public e2e::DeviceTest {
  protected:
    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed"}).code, 0);
        ASSERT_EQ(
            Handset({"phone", "contact", "add", "first", "Alice", "last", "Able", "mobile", kAlice}).code, 0);
        e2e::HandsetResult bob =
            Handset({"phone", "contact", "add", "first", "Bob", "last", "Baker", "mobile", kBob});
        ASSERT_EQ(bob.code, 0);
        m_bobOid = static_cast<uint32_t>(std::stoul(bob.out));
        ASSERT_EQ(
            Handset({"phone", "contact", "add", "first", "Carol", "last", "Cole", "mobile", kCarol}).code, 0);
        ASSERT_EQ(Handset({"phone", "contact", "add", "first", "Dan", "last", "Dale", "mobile", kDan}).code,
                  0);
        ASSERT_NE(StartCallwardenReady(), 0u);
        m_callwarden = WaitWindow("ClassCallwarden");
        ASSERT_NE(m_callwarden, 0u);
    }

    // Callwarden has handled every notification of the phone so far: they are posted to its main window.
    void CallwardenCaughtUp() {
        char window[32];
        std::snprintf(window, sizeof(window), "0x%llx", static_cast<unsigned long long>(m_callwarden));
        ASSERT_EQ(Handset({"post", "--wait", window, "0"}).code, 0);
    }

    static std::vector<uint32_t> Pixels(const e2e::Image& image, const Area& area) {
        std::vector<uint32_t> pixels;
        for (uint32_t y = area.top; y < area.bottom; ++y)
            for (uint32_t x = area.left; x < area.right; ++x)
                pixels.push_back(image.Pixel(x, y));
        return pixels;
    }
    // An area once it has painted: not one colour, and the same on two shots in a row.
    std::vector<uint32_t> Settled(const Area& area) {
        std::vector<uint32_t> last;
        std::vector<uint32_t> now;
        EXPECT_TRUE(WaitFor([&] {
            now = Pixels(Screen(), area);
            const bool painted =
                std::count(now.begin(), now.end(), now.front()) != std::ptrdiff_t(now.size());
            const bool same = painted && now == last;
            last = now;
            return same;
        }));
        return now;
    }
    // Whether an area comes to show what it showed before.
    bool Shows(const Area& area, const std::vector<uint32_t>& pixels) {
        return WaitFor([&] { return Pixels(Screen(), area) == pixels; });
    }
    // More Info's rows but the duration, which depends on how long the call lasted.
    static std::vector<uint32_t> DetailRows(const e2e::Image& image, bool typeRow) {
        std::vector<uint32_t> pixels;
        const uint32_t durationRow = typeRow ? 2 : 1;
        for (uint32_t row = 0; row < (typeRow ? 5u : 4u); ++row) {
            if (row == durationRow)
                continue;
            const uint32_t top = kFirstRowTop + row * kRowStride;
            std::vector<uint32_t> part = Pixels(image, Area{0, top, image.width, top + kRowHeight});
            pixels.insert(pixels.end(), part.begin(), part.end());
        }
        return pixels;
    }

    // A call rings; its identifier.
    uint32_t Ring(const std::string& number, bool identifiedLate = false) {
        std::vector<std::string> args{"call", number.empty() ? "--withheld" : number};
        if (identifiedLate) {
            args.push_back("--identify-after");
            args.push_back("1000");
        }
        EXPECT_EQ(Handset(args).code, 0);
        return RegGetDword(kPhoneKey, "Incoming Call ID").value_or(0);
    }
    // The phone connects the call, at a device time set first when one is given.
    void Answer(const char* at = nullptr) {
        if (at != nullptr) {
            ASSERT_EQ(Handset({"clock", "--set", at}).code, 0);
        }
        const uint64_t from = JournalEnd();
        ASSERT_EQ(Handset({"answer"}).code, 0);
        ASSERT_FALSE(WaitLine(from, "phone", "connected").empty());
    }
    void HangUp(uint32_t call) { ASSERT_EQ(Handset({"hangup", "--call", std::to_string(call)}).code, 0); }
    // The far end of the newest call with the number hangs up.
    void HangUp(const std::string& number) { ASSERT_EQ(Handset({"hangup", number}).code, 0); }
    // The user dials, and the far end picks up.
    void DialAnswered(const std::string& number) {
        ASSERT_EQ(Handset({"dial", number}).code, 0);
        Answer();
    }

    // The post-call window of a call that ended: its caller and its More Info rows, read as they settle,
    // or compared with what they should show; the window is closed again.
    void Ended(const std::string& number, Shown* read, const Shown* expected = nullptr) {
        ASSERT_TRUE(WaitShown("ClassPostCall", true));
        if (expected != nullptr) {
            EXPECT_TRUE(Shows(kPostCallCaller, expected->postCall))
                << "the post-call window tells another caller than the call's own";
            Shot(Device() + "/post-call-" + std::to_string(++m_shots) + ".png");
        } else {
            read->postCall = Settled(kPostCallCaller);
        }
        WaitStill();
        const e2e::Image before = Screen();
        ASSERT_EQ(Handset({"tap", kMoreInfoX, kMoreInfoY}).code, 0);
        ASSERT_TRUE(WaitShown("#32770", true));
        ASSERT_TRUE(WaitStillFrom(before));
        const bool typeRow = !number.empty() && !(expected != nullptr ? expected->dialled : read->dialled);
        if (expected != nullptr) {
            EXPECT_TRUE(WaitFor([&] { return DetailRows(Screen(), typeRow) == expected->details; }))
                << "More Info tells another caller or place than the call's own";
            if (!expected->when.empty()) {
                EXPECT_TRUE(Pixels(Screen(), kMoreInfoWhen) == expected->when)
                    << "More Info tells the start of another call than its own";
            }
            Shot(Device() + "/more-info-" + std::to_string(m_shots) + ".png");
        } else {
            const e2e::Image shown = Screen();
            read->details = DetailRows(shown, typeRow);
            read->when = Pixels(shown, kMoreInfoWhen);
        }
        ASSERT_EQ(Handset({"key", "softleft"}).code, 0);  // Back
        ASSERT_TRUE(WaitShown("#32770", false));
        ASSERT_EQ(Handset({"tap", kQuitX, kQuitY}).code, 0);
        ASSERT_TRUE(WaitShown("ClassPostCall", false));
    }

    // What a caller's call alone shows: guarded while connected, then ended; answered at a device time
    // when one is given, and then with its start time. A call dialled when asked.
    Shown Alone(const std::string& number, const char* answeredAt = nullptr, bool dialled = false) {
        Shown shown;
        shown.dialled = dialled;
        uint32_t call = 0;
        if (dialled) {
            EXPECT_EQ(Handset({"dial", number}).code, 0);
            call = RegGetDword(kPhoneKey, "Caller Call ID").value_or(0);
        } else {
            call = Ring(number);
            EXPECT_TRUE(WaitShown("ClassCheekGuard", true));
        }
        Answer(answeredAt);
        EXPECT_TRUE(WaitShown("ClassCheekGuard", true));
        shown.guard = Settled(kGuardCaller);
        HangUp(call);
        Ended(number, &shown);
        if (answeredAt == nullptr) {
            shown.when.clear();
        }
        return shown;
    }

    uint64_t m_callwarden = 0;
    uint32_t m_bobOid = 0;
    int m_shots = 0;
};

class TwoIncomingCallsTest : public CallOrderTest, public ::testing::WithParamInterface<TwoCallsCase> {};

TEST_P(TwoIncomingCallsTest, EachCallEndsAsItselfAndShowsItsOwnCaller) {
    const TwoCallsCase& c = GetParam();
    const Shown first = Alone(c.first, kFirstAnswered);
    const Shown second = Alone(c.second, kSecondAnswered);
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(first.when, second.when) << "More Info shows no start time that tells the calls apart";

    const uint32_t firstCall = Ring(c.first);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    Answer(kFirstAnswered);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    const uint32_t secondCall = Ring(c.second, c.secondIdentifiedLate);
    ASSERT_NE(secondCall, firstCall);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", false));
    if (c.secondIdentifiedLate) {
        ASSERT_TRUE(WaitRegDword(kPhoneKey, "Incoming Caller OID", m_bobOid));
    }
    Answer(kSecondAnswered);

    const std::string& remainingNumber = c.firstEndsFirst ? c.second : c.first;
    const Shown& remaining = c.firstEndsFirst ? second : first;
    if (c.firstEndsFirst) {
        HangUp(firstCall);
        EXPECT_TRUE(WaitShown("ClassCheekGuard", true));
        EXPECT_TRUE(Shows(kGuardCaller, second.guard)) << "the guard is not the remaining call's";
        CallwardenCaughtUp();
        EXPECT_FALSE(WindowShown("ClassPostCall")) << "a post-call window for the call that goes on";
    } else {
        HangUp(secondCall);
        Shown unused;
        Ended(c.second, &unused, &second);
        EXPECT_TRUE(WaitShown("ClassCheekGuard", true));
        EXPECT_TRUE(Shows(kGuardCaller, first.guard)) << "the guard beneath is not the first call's";
    }
    HangUp(c.firstEndsFirst ? secondCall : firstCall);
    Shown unused;
    Ended(remainingNumber, &unused, &remaining);
    EXPECT_FALSE(InJournal(0, "key", "")) << "Callwarden pressed a key of the phone";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TwoIncomingCallsTest,
    ::testing::Values(TwoCallsCase{"AWithheldWaitingCallRemains", kAlice, "", false, true},
                      TwoCallsCase{"TwoWithheldCallsTheFirstEnds", "", "", false, true},
                      TwoCallsCase{"AWaitingContactEnds", kAlice, kBob, false, false},
                      TwoCallsCase{"AWaitingContactEndsBesideAWithheldCall", "", kBob, false, false},
                      TwoCallsCase{"AWaitingContactIdentifiedLateEnds", kAlice, kBob, true, false}),
    [](const ::testing::TestParamInfo<TwoCallsCase>& info) { return info.param.name; });

// Alice's call is guarded, Bob's rang beside it and was answered, Carol's rings beside both and is missed.
// Then one of the two connected calls ends, then the other: each window that comes tells its own caller,
// and the guard shows the call that is still up.
struct ThirdCallCase {
    const char* name;
    bool guardedEndsFirst;
};

class ThirdCallTest : public CallOrderTest, public ::testing::WithParamInterface<ThirdCallCase> {};

TEST_P(ThirdCallTest, AThirdCallIsACallOfItsOwn) {
    const Shown alice = Alone(kAlice);
    const Shown bob = Alone(kBob);
    ASSERT_FALSE(HasFailure());

    const uint32_t aliceCall = Ring(kAlice);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    Answer();
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    const uint32_t bobCall = Ring(kBob);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", false));
    Answer();
    const uint32_t carolCall = Ring(kCarol);
    ASSERT_NE(carolCall, bobCall);
    HangUp(carolCall);
    CallwardenCaughtUp();
    EXPECT_FALSE(WindowShown("ClassPostCall")) << "a window for a call that went unanswered beside two";

    Shown unused;
    if (GetParam().guardedEndsFirst) {
        HangUp(aliceCall);
        EXPECT_TRUE(WaitShown("ClassCheekGuard", true));
        EXPECT_TRUE(Shows(kGuardCaller, bob.guard)) << "the guard is not the remaining call's";
        CallwardenCaughtUp();
        EXPECT_FALSE(WindowShown("ClassPostCall")) << "a post-call window for the call that goes on";
        HangUp(bobCall);
        Ended(kBob, &unused, &bob);
    } else {
        HangUp(bobCall);
        Ended(kBob, &unused, &bob);
        EXPECT_TRUE(WaitShown("ClassCheekGuard", true));
        EXPECT_TRUE(Shows(kGuardCaller, alice.guard)) << "the guard beneath is not the first call's";
        HangUp(aliceCall);
        Ended(kAlice, &unused, &alice);
    }
    EXPECT_FALSE(InJournal(0, "key", "")) << "Callwarden pressed a key of the phone";
}

INSTANTIATE_TEST_SUITE_P(Ends, ThirdCallTest,
                         ::testing::Values(ThirdCallCase{"TheWaitingCallEndsFirst", false},
                                           ThirdCallCase{"TheGuardedCallEndsFirst", true}),
                         [](const ::testing::TestParamInfo<ThirdCallCase>& info) { return info.param.name; });

// Alice's call stops ringing unanswered and Bob's rings at once: after a short ring, or after one long
// enough for Callwarden to have put the phone's own dialog away. Bob's call gets Callwarden's screen, on
// top, and keeps it past the time the post-call window of Alice's call would have come.
struct NextCallCase {
    const char* name;
    bool longRing;
};

class NextCallTest : public CallOrderTest, public ::testing::WithParamInterface<NextCallCase> {
  protected:
    bool PhoneDialogShown() { return WindowShown("Dialog", "Vuzez - Incoming"); }
};

TEST_P(NextCallTest, ACallRightAfterAnotherGetsItsScreen) {
    Ring(kBob);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    const std::vector<uint32_t> bobRinging = Settled(kGuardCaller);
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassPostCall", true));
    ASSERT_EQ(Handset({"tap", kQuitX, kQuitY}).code, 0);
    ASSERT_TRUE(WaitShown("ClassPostCall", false));

    Ring(kAlice);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    if (GetParam().longRing) {
        ASSERT_TRUE(WaitFor([&] { return !PhoneDialogShown(); }));
    }
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    Ring(kBob);
    // Callwarden puts the phone's dialog away only after the ended call's post-call window was due.
    EXPECT_TRUE(WaitFor([&] { return !PhoneDialogShown(); })) << "the phone's dialog stays over the call";
    CallwardenCaughtUp();
    EXPECT_TRUE(WindowShown("ClassCheekGuard")) << "the new call's screen is hidden";
    EXPECT_EQ(TopWindowClass(), "ClassCheekGuard");
    EXPECT_FALSE(WindowShown("ClassPostCall"));
    EXPECT_TRUE(Shows(kGuardCaller, bobRinging)) << "the screen is not the new caller's";
    Shot(Device() + "/next-call.png");
}

INSTANTIATE_TEST_SUITE_P(Rings, NextCallTest,
                         ::testing::Values(NextCallCase{"AfterAShortRing", false},
                                           NextCallCase{"AfterALongRing", true}),
                         [](const ::testing::TestParamInfo<NextCallCase>& info) { return info.param.name; });

// The orders beside those: calls that ring, are dialled, are missed and end in an order where the phone's
// values tell late which call it was, or tell it only through a call left ringing alone.
// Callwarden catches up with each of the phone's events before the next, as a user's pace lets it: a
// reader that falls several events behind finds values the phone has written over, and tells no call
// apart until they agree again.
class EveryOrderTest : public CallOrderTest {
  protected:
    // The post-call window of a call whose caller the values could not tell: no caller's name or number.
    void EndedWithoutCaller(const std::vector<const Shown*>& others) {
        ASSERT_TRUE(WaitShown("ClassPostCall", true));
        const std::vector<uint32_t> shown = Settled(kPostCallCaller);
        for (const Shown* other : others) {
            EXPECT_NE(shown, other->postCall) << "the window names a caller who may still be on the line";
        }
        Shot(Device() + "/post-call-without-caller.png");
        ASSERT_EQ(Handset({"tap", kQuitX, kQuitY}).code, 0);
        ASSERT_TRUE(WaitShown("ClassPostCall", false));
    }
};

// A call waits beside a connected one and is missed; another then waits and is left ringing alone when
// the connected call ends. The call that rings on is never shown as the missed caller: it rings as Bob,
// is guarded as Bob and ends as his.
TEST_F(EveryOrderTest, TheCallThatRingsOnIsNotTheMissedCaller) {
    const Shown bob = Alone(kBob);
    const Shown carol = Alone(kCarol);
    ASSERT_FALSE(HasFailure());

    Ring(kAlice);
    CallwardenCaughtUp();
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    Answer();
    CallwardenCaughtUp();
    Ring(kCarol);
    CallwardenCaughtUp();
    HangUp(std::string(kCarol));
    CallwardenCaughtUp();
    Ring(kBob);
    CallwardenCaughtUp();
    HangUp(std::string(kAlice));
    CallwardenCaughtUp();
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true)) << "the call that rings alone has no screen";
    const std::vector<uint32_t> ringing = Settled(kGuardCaller);
    EXPECT_NE(ringing, carol.guard) << "the screen names the missed caller";
    Shot(Device() + "/rings-on.png");
    Answer();
    CallwardenCaughtUp();
    EXPECT_TRUE(Shows(kGuardCaller, bob.guard)) << "Bob's guard is not his";
    Shown unused;
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    Ended(kBob, &unused, &bob);
}

// A call the network does not offer (another rings, or one already waits) meets a busy subscriber: the
// phone and Callwarden go on with the calls that were up as if it never came. Talk answers the call that
// rings, the call that waits is the one missed, and no window is ever the busy caller's.
TEST_F(EveryOrderTest, ACallThatMeetsABusySubscriberLeavesTheCallsAsTheyWere) {
    const Shown alice = Alone(kAlice);
    ASSERT_FALSE(HasFailure());
    auto busy = [&](const char* number) {
        const uint64_t from = JournalEnd();
        const e2e::HandsetResult r = Handset({"call", number});
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_NE(r.err.find(std::string("busy: ") + number + " met a busy subscriber"), std::string::npos)
            << r.err;
        EXPECT_TRUE(InJournal(from, "phone", std::string("busy ") + number));
        CallwardenCaughtUp();
    };

    // Beside a call that rings alone.
    Ring(kAlice);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    const std::vector<uint32_t> aliceRinging = Settled(kGuardCaller);
    busy(kBob);
    EXPECT_TRUE(Shows(kGuardCaller, aliceRinging)) << "the screen is not the ringing caller's";
    EXPECT_EQ(RegGetDword(kPhoneKey, "Active Call Count").value_or(0), 1u);
    const uint64_t talk = JournalEnd();
    ASSERT_EQ(Handset({"key", "talk"}).code, 0);
    EXPECT_EQ(WaitLine(talk, "phone", "connected"), std::string(" ") + kAlice) << "Talk answered another";
    EXPECT_TRUE(WaitShown("ClassCheekGuard", true));
    EXPECT_TRUE(Shows(kGuardCaller, alice.guard));

    // Beside a call that waits: the waiting one is missed, and once the connected call ends nothing rings.
    Ring(kCarol);
    CallwardenCaughtUp();
    busy(kDan);
    HangUp(std::string(kCarol));
    CallwardenCaughtUp();
    EXPECT_FALSE(WindowShown("ClassPostCall")) << "a window for a call that went unanswered beside another";
    HangUp(std::string(kAlice));
    Shown unused;
    Ended(kAlice, &unused, &alice);
    EXPECT_EQ(RegGetDword(kPhoneKey, "Active Call Count").value_or(1), 0u);
    EXPECT_FALSE(WindowShown("ClassCheekGuard")) << "a screen for the busy caller";
    EXPECT_FALSE(InJournal(0, "key", "")) << "Callwarden pressed a key of the phone";
}

// A call dialled during a call is followed: the guard goes to it when the first ends, and its end is its
// own, with its own time.
TEST_F(EveryOrderTest, ACallDialledDuringACallIsFollowed) {
    const Shown bob = Alone(kBob, kSecondAnswered, true);
    ASSERT_FALSE(HasFailure());

    DialAnswered(kAlice);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_EQ(Handset({"dial", kBob}).code, 0);
    CallwardenCaughtUp();
    Answer(kSecondAnswered);
    CallwardenCaughtUp();
    HangUp(std::string(kAlice));
    CallwardenCaughtUp();
    EXPECT_TRUE(Shows(kGuardCaller, bob.guard)) << "the guard still shows the call that ended";
    Shown unused;
    HangUp(std::string(kBob));
    CallwardenCaughtUp();
    Ended(kBob, &unused, &bob);
}

// Three calls connected and the middle one ends: the values cannot tell it from the first until the third
// ends, so its window names no caller; then the third and the first each end as themselves, and the guard
// shows the first again.
TEST_F(EveryOrderTest, TheMiddleOfThreeConnectedCallsIsNeverGuessed) {
    const Shown alice = Alone(kAlice, kFirstAnswered);
    const Shown bob = Alone(kBob);
    const Shown carol = Alone(kCarol, kSecondAnswered);
    ASSERT_FALSE(HasFailure());

    Ring(kAlice);
    CallwardenCaughtUp();
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    Answer(kFirstAnswered);
    CallwardenCaughtUp();
    Ring(kBob);
    CallwardenCaughtUp();
    Answer();
    CallwardenCaughtUp();
    Ring(kCarol);
    CallwardenCaughtUp();
    Answer(kSecondAnswered);
    CallwardenCaughtUp();
    Ring(kDan);
    CallwardenCaughtUp();
    HangUp(std::string(kDan));
    CallwardenCaughtUp();
    HangUp(std::string(kBob));
    CallwardenCaughtUp();
    EndedWithoutCaller({&alice, &bob, &carol});
    Shown unused;
    HangUp(std::string(kCarol));
    CallwardenCaughtUp();
    Ended(kCarol, &unused, &carol);
    EXPECT_TRUE(Shows(kGuardCaller, alice.guard)) << "the guard is not the call that remains";
    HangUp(std::string(kAlice));
    CallwardenCaughtUp();
    Ended(kAlice, &unused, &alice);
}

// A blocked caller rings beside a call; once that call ends he rings alone and is rejected as a blocked
// caller alone is, and the phone's ring stops.
TEST_F(EveryOrderTest, ABlockedCallerLeftRingingAloneIsRejected) {
    // A block-list record: kind 1 (a number), the number in 256 UTF-16 characters, no contact.
    std::string record(520, '\0');
    record[0] = 1;
    for (size_t i = 0; kDan[i] != 0; ++i)
        record[4 + 2 * i] = kDan[i];
    std::ofstream(Device() + "/windows/kest_blocklist.dat", std::ios::binary) << record;
    // The counter's notification reaches Callwarden before the calls'.
    ASSERT_TRUE(RegSetDword("HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel", "Blocklistchanged", 1));

    Ring(kAlice);
    CallwardenCaughtUp();
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    Answer();
    CallwardenCaughtUp();
    const uint64_t from = JournalEnd();
    Ring(kDan);
    CallwardenCaughtUp();
    CallwardenCaughtUp();
    EXPECT_FALSE(InJournal(from, "key", "end")) << "a call rejected while another is up";
    HangUp(std::string(kAlice));
    CallwardenCaughtUp();
    EXPECT_FALSE(WaitLine(from, "phone", "rejected").empty()) << "the blocked caller rings on alone";
    EXPECT_TRUE(WaitFor([&] { return InJournal(from, "sound", "stop RingTone0"); })) << "the phone rings on";
    EXPECT_FALSE(WindowShown("Dialog", "Vuzez - Incoming"));
}

}  // namespace
