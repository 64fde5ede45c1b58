// The incoming-call window's call flow, driven by the phone's state values and the call-server messages
// as the main window forwards them; the window's synthetic key presses are recorded instead of sent.
#include "CheekGuardFlowFixture.h"

namespace {

TEST_F(CheekGuardFlowTest, ABlockedCallerIsRejectedAtOnceWithoutScreenOrPostCall) {
    ASSERT_TRUE(BlockNumber(u"4255550199"));

    Ring(u"4255550199", kNoContact);
    EXPECT_EQ(m_guard.keys, std::vector<BYTE>({kVkEnd}));
    EXPECT_EQ(m_guard.GetDecision(), DECISION_BLOCKED);
    EXPECT_EQ(m_guard.GetState(), CALL_IDLE);
    EXPECT_FALSE(Visible());

    Phone(0, 0);
    Send(WM_CALLSRV_INCOMING, 0);
    Pump(450);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 0);
}

TEST_F(CheekGuardFlowTest, AnAllowedCallerGetsTheScreenWithTheFormattedNumber) {
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    EXPECT_TRUE(m_guard.keys.empty());
    EXPECT_EQ(m_guard.GetState(), CALL_RINGING);
    EXPECT_EQ(m_guard.GetCallKind(), CALL_KIND_MISSED);
    EXPECT_EQ(m_guard.GetCallerOid(), kContact);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(std::u16string(m_guard.GetName()), u"4255550100");
}

// Each case: what the phone reports, and whether the window may show itself.
struct QuietCase {
    const char* name;
    DWORD generalOptions;
    DWORD activeCalls;
    int state;
};

class CheekGuardQuietTest : public CheekGuardFlowTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(CheekGuardQuietTest, TheWindowStaysHiddenAndNothingIsPressed) {
    const QuietCase& c = GetParam();
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", c.generalOptions)));
    Ring(u"4255550100", static_cast<DWORD>(kContact), c.activeCalls);
    EXPECT_TRUE(m_guard.keys.empty());
    EXPECT_EQ(m_guard.GetState(), c.state);
    EXPECT_FALSE(Visible());
}

INSTANTIATE_TEST_SUITE_P(Calls, CheekGuardQuietTest,
                         ::testing::Values(QuietCase{"ScreenSwitchedOff", 0xE, 1, CALL_IDLE},
                                           QuietCase{"ASecondActiveCall", 0xF, 2, CALL_IDLE}),
                         [](const ::testing::TestParamInfo<QuietCase>& info) { return info.param.name; });

TEST_F(CheekGuardFlowTest, ASecondActiveCallIsNotDecided) {
    Ring(u"4255550100", kNoContact, 2);
    Pump(700);
    EXPECT_TRUE(m_guard.keys.empty());
    EXPECT_EQ(m_guard.GetCallKind(), CALL_KIND_ENDED);
}

// A busy appointment ignores every caller but one contact: before the contact is known the decision
// is "ignore", once it is known "ring".
class CheekGuardBusyTest : public CheekGuardFlowTest {
  protected:
    void SetUp() override {
        CheekGuardFlowTest::SetUp();
        EXPECT_TRUE(SUCCEEDED(
            RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Appointments\\Current", u"Busy Status", 2)));
        CallOption busy;
        InitCallOption(&busy);
        busy.kind = CO_VuzezOffBusy;
        ASSERT_EQ(m_guard.GetRules().GetCallOptions().Add(&busy), 1);
        // After the busy rule, as a file written in that order has it.
        auto* always = new CallOption;
        InitCallOption(always);
        always->kind = CO_AllowContactAlways;
        always->oid = kContact;
        CVekString().Copy(always->text, u"Ann");
        CCallOptionList& options = m_guard.GetRules().GetCallOptions();
        ASSERT_EQ(options.InsertAt(always, options.GetCount()), 1);
    }
};

class CheekGuardLateContactTest : public CheekGuardBusyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CheekGuardLateContactTest, AProvisionalIgnoreGivesWayToTheScreenWhenTheFinalDecisionRings) {
    const bool identifierMessage = GetParam();
    Ring(u"4255550100", kNoContact);
    EXPECT_EQ(m_guard.GetDecision(), DECISION_IGNORED);
    EXPECT_TRUE(m_guard.keys.empty()) << "a provisional decision rejects nothing";
    EXPECT_FALSE(Visible());

    EXPECT_TRUE(SUCCEEDED(
        RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", static_cast<DWORD>(kContact))));
    if (identifierMessage) {
        Send(WM_CALLSRV_INCOMINGOID, 0);
    } else {
        Pump(800);  // the deferred decision
    }
    EXPECT_EQ(m_guard.GetDecision(), DECISION_RING);
    EXPECT_EQ(m_guard.GetState(), CALL_RINGING);
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(m_guard.keys.empty());
}

TEST_F(CheekGuardBusyTest, AnUnknownCallerIsIgnoredWhenTheDeferredDecisionComes) {
    Ring(u"4255550100", kNoContact);
    Pump(800);
    EXPECT_EQ(m_guard.keys, std::vector<BYTE>({kVkEnd}));
    EXPECT_FALSE(Visible());
}

INSTANTIATE_TEST_SUITE_P(Paths, CheekGuardLateContactTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "IdentifierArrives" : "RetryTimerFires";
                         });

TEST_F(CheekGuardFlowTest, TheTalkHotKeyAnswersOnceAndTheOwnPressesComingBackAreIgnored) {
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    const LPARAM talk = (static_cast<LPARAM>(kVkTalk) << 16) | kCheekGuardHotKeyModifiers;
    SendMessageW(m_guard.GetWindow(), WM_HOTKEY, kCheekGuardTalkHotKey, talk);
    EXPECT_EQ(Count(kVkTalk), 2);
    EXPECT_EQ(m_guard.GetState(), CALL_ANSWERING);
    EXPECT_FALSE(Visible());

    // The two synthetic presses come back as the hot key, before and after the call connects.
    SendMessageW(m_guard.GetWindow(), WM_HOTKEY, kCheekGuardTalkHotKey, talk);
    Connect();
    SendMessageW(m_guard.GetWindow(), WM_HOTKEY, kCheekGuardTalkHotKey, talk);
    EXPECT_EQ(Count(kVkTalk), 2);
    EXPECT_EQ(m_guard.GetState(), CALL_CONNECTED);
    EXPECT_TRUE(Visible()) << "the cheek guard is not hidden by a returning press";

    // Other hot keys are not the window's.
    SendMessageW(m_guard.GetWindow(), WM_HOTKEY, 9, 0x732001);
    EXPECT_EQ(Count(kVkTalk) + Count(kVkEnd), 2);
}

TEST_F(CheekGuardFlowTest, AConnectedCallKeepsTheCheekGuardUntilItEndsAndHandsOverItsDuration) {
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    Connect();
    EXPECT_EQ(m_guard.GetState(), CALL_CONNECTED);
    EXPECT_EQ(m_guard.GetCallKind(), CALL_KIND_ANSWERED);
    EXPECT_TRUE(m_guard.IsCheekGuardUp());
    EXPECT_TRUE(Visible());
    Pump(1300);
    EXPECT_GE(m_guard.GetDurationSeconds(), 1);

    Phone(0, 0);
    Send(WM_CALLSRV_TALKING, 0);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(m_guard.GetState(), CALL_IDLE);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 1);
    EXPECT_EQ(m_guard.GetPostCall().GetLastKind(), CALL_KIND_ANSWERED);
    EXPECT_GE(m_guard.GetPostCall().GetLastSeconds(), 1);
}

// Showing the window brings it forward once more 250 ms later; a call that is over by then stays hidden.
TEST_F(CheekGuardFlowTest, ACallThatStopsRingingBeforeTheReassertStaysHidden) {
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    ASSERT_TRUE(Visible());
    Phone(0, 0);
    Send(WM_CALLSRV_INCOMING, 0);
    EXPECT_FALSE(Visible());
    Pump(450);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 1);
    EXPECT_EQ(m_guard.GetPostCall().GetLastKind(), CALL_KIND_MISSED);
}

TEST_F(CheekGuardFlowTest, WithoutCheekGuardTheConnectedCallHidesTheWindow) {
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 0xB)));
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    Connect();
    EXPECT_EQ(m_guard.GetState(), CALL_CONNECTED);
    EXPECT_FALSE(Visible());
}

// A call waits while another is connected; the connected one ends. The one that remains rings alone and is
// decided as a call that rang alone: its caller is let through and gets the incoming-call screen, the cheek
// guard comes up for it only once it connects, and the post-call window tells its own caller.
struct RemainingCallCase {
    const char* name;
    bool answered;
};

class CheekGuardRemainingCallTest : public CheekGuardFlowTest,
                                    public ::testing::WithParamInterface<RemainingCallCase> {};

TEST_P(CheekGuardRemainingCallTest, TheRemainingCallIsItsOwnAndGuardedOnlyOnceConnected) {
    const RemainingCallCase& c = GetParam();
    RingWhileConnected();

    // The first call ends while the second still rings.
    Phone(kStatusIncoming, 1);
    Send(WM_CALLSRV_TALKING, kStatusIncoming);
    EXPECT_TRUE(Visible()) << "no incoming-call screen for the call that rings alone";
    EXPECT_EQ(m_guard.GetState(), CALL_RINGING);
    EXPECT_FALSE(m_guard.IsCheekGuardUp());
    EXPECT_EQ(std::u16string(m_guard.GetName()), u"2065550177");
    EXPECT_EQ(m_guard.GetCallerOid(), -1);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 0);
    Pump(300);  // the second look and a stopped ring's window have come
    EXPECT_TRUE(Visible());

    if (c.answered) {
        Phone(kStatusTalking, 1);
        Send(WM_CALLSRV_INCOMING, kStatusTalking);
        Send(WM_CALLSRV_TALKING, kStatusTalking);
        EXPECT_TRUE(Visible());
        EXPECT_TRUE(m_guard.IsCheekGuardUp());
        EXPECT_EQ(m_guard.GetState(), CALL_CONNECTED);
        EXPECT_EQ(std::u16string(m_guard.GetName()), u"2065550177");
        Phone(0, 0);
        Send(WM_CALLSRV_TALKING, 0);
    } else {
        Phone(0, 0);
        Send(WM_CALLSRV_INCOMING, 0);
    }
    Pump(450);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(m_guard.GetState(), CALL_IDLE);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 1);
    EXPECT_EQ(std::u16string(m_guard.GetPostCall().GetLastName()), u"2065550177");
    EXPECT_EQ(m_guard.GetPostCall().GetLastKind(), c.answered ? CALL_KIND_ANSWERED : CALL_KIND_MISSED);
    EXPECT_TRUE(m_guard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, CheekGuardRemainingCallTest,
                         ::testing::Values(RemainingCallCase{"IsAnswered", true},
                                           RemainingCallCase{"StopsRinging", false}),
                         [](const ::testing::TestParamInfo<RemainingCallCase>& info) {
                             return info.param.name;
                         });

// The phone identifies the caller late and writes the contact before the name: the name is shown, is the
// rules' caller's, and goes to the post-call window.
TEST_F(CheekGuardFlowTest, ANameThatArrivesAfterTheContactIsShownAndUsed) {
    Ring(u"4255550100", kNoContact);
    EXPECT_TRUE(SUCCEEDED(
        RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", static_cast<DWORD>(kContact))));
    Send(WM_CALLSRV_INCOMINGOID, 0);
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", u"Ann Example")));
    Send(WM_CALLSRV_INCOMINGNAME, 0);
    EXPECT_EQ(std::u16string(m_guard.GetName()), u"Ann Example");
    EXPECT_EQ(std::u16string(m_guard.GetRules().GetCaller().name), u"Ann Example");
    EXPECT_EQ(m_guard.GetCallerOid(), kContact);

    Phone(0, 0);
    Send(WM_CALLSRV_INCOMING, 0);
    Pump(450);
    EXPECT_EQ(std::u16string(m_guard.GetPostCall().GetLastName()), u"Ann Example");
}

// The name of a call waiting behind a connected one is not the connected caller's.
TEST_F(CheekGuardFlowTest, AWaitingCallersNameLeavesTheConnectedCallAlone) {
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    Connect();
    Caller(u"2065550177", kNoContact);
    Phone(kStatusTalking | kStatusIncoming, 2);
    Send(WM_CALLSRV_INCOMINGNAME, 0);
    EXPECT_EQ(std::u16string(m_guard.GetName()), u"4255550100");
}

// Blanks in front of a number must not push its digits past what the screen keeps.
TEST_F(CheekGuardFlowTest, ANumberBehindManyBlanksIsStillMatched) {
    ASSERT_TRUE(BlockNumber(u"4255550199"));
    const std::u16string number = std::u16string(70, u' ') + u"4255550199";
    Ring(number.c_str(), kNoContact);
    EXPECT_EQ(m_guard.keys, std::vector<BYTE>({kVkEnd}));
    EXPECT_EQ(m_guard.GetDecision(), DECISION_BLOCKED);
}

// Under the cheek guard the buttons are not shown, so keys do nothing to the call.
TEST_F(CheekGuardFlowTest, KeysUnderTheCheekGuardPressNothing) {
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    Connect();
    ASSERT_TRUE(m_guard.IsCheekGuardUp());
    for (WPARAM key : {VK_LEFT, VK_RETURN, VK_RIGHT, VK_RETURN, VK_RIGHT, VK_RIGHT, VK_RETURN}) {
        SendMessageW(m_guard.GetWindow(), WM_KEYUP, key, 0);
    }
    EXPECT_TRUE(m_guard.keys.empty());
    EXPECT_EQ(m_guard.GetFocus(), -1);
    EXPECT_EQ(m_guard.GetState(), CALL_CONNECTED);
    EXPECT_TRUE(Visible());
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// A window the user brings up while a call rings is not the phone's incoming dialog: it is left as it is.
TEST_F(CheekGuardFlowTest, AnotherProgramsWindowComingForwardDuringACallStaysShown) {
    WNDCLASSW plain = {};
    plain.lpfnWndProc = PlainWindowProc;
    plain.lpszClassName = u"PlainTestWindow";
    RegisterClassW(&plain);
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    Pump(300);
    HWND other = CreateWindowExW(0, u"PlainTestWindow", u"Zonefinder", WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    Pump(300);
    EXPECT_TRUE(IsWindowVisible(other));
    Phone(0, 0);
    Send(WM_CALLSRV_INCOMING, 0);
    Pump(100);
    EXPECT_TRUE(IsWindowVisible(other));
    DestroyWindow(other);
    UnregisterClassW(u"PlainTestWindow", nullptr);
}

// The caller's place from a small dialling-code table: a number after '+', the home exit code or "00"
// starts with its country code; only a number without one is read as a North American number, formatted
// when its area code is known.
constexpr int kDeviceTime = 99;  // no place: the phone's own time

struct PlaceCase {
    const char16_t* number;
    const char16_t* shown;
    const char16_t* place;
    int utcOffset;
};

class CheekGuardPlaceTest : public CheekGuardFlowTest, public ::testing::WithParamInterface<PlaceCase> {};

std::u16string LocalTimeText(int utcOffset) {
    SYSTEMTIME time = {};
    if (utcOffset == kDeviceTime) {
        GetLocalTime(&time);
    } else {
        GetSystemTime(&time);
        time.wHour = static_cast<WORD>((time.wHour + utcOffset + 24) % 24);
    }
    WCHAR text[64];
    CVekString().Format(text, u"Local Time: %.2i:%.2i", static_cast<int>(time.wHour),
                        static_cast<int>(time.wMinute));
    return text;
}

TEST_P(CheekGuardPlaceTest, TheNumberIsShownAndPlacedAsTheTableAllows) {
    LoadSmallTable();
    const PlaceCase& c = GetParam();
    Ring(c.number, kNoContact);
    EXPECT_EQ(std::u16string(m_guard.GetNumber()), std::u16string(c.shown));
    EXPECT_EQ(std::u16string(m_guard.GetLocation()), std::u16string(c.place));
    // The time of the place, or the phone's own when there is no place (either side of a minute's turn).
    const std::u16string shown = m_guard.GetLocalTimeText();
    const std::u16string before = LocalTimeText(c.utcOffset);
    EXPECT_TRUE(shown == before || shown == LocalTimeText(c.utcOffset))
        << std::string(shown.begin(), shown.end());
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, CheekGuardPlaceTest,
    ::testing::Values(PlaceCase{u"4255550100", u"+1 (425) 555-0100", u"Washington", -8},
                      PlaceCase{u"14255550100", u"+1 (425) 555-0100", u"Washington", -8},
                      PlaceCase{u"+1 425 555 0100", u"+1 (425) 555-0100", u"Washington", -8},
                      PlaceCase{u"6561234567", u"+1 (656) 123-4567", u"Florida", -5},
                      PlaceCase{u"2065550100", u"2065550100", u"North America", kDeviceTime},
                      PlaceCase{u"+44 20 7946 0000", u"+44 20 7946 0000", u"United Kingdom", 0},
                      PlaceCase{u"+65 6123 4567", u"+65 6123 4567", u"Singapore", 8},
                      PlaceCase{u"+64 9 123 4567", u"+64 9 123 4567", u"New Zealand", 12},
                      PlaceCase{u"+47 2212 3456", u"+47 2212 3456", u"Norway", 1},
                      PlaceCase{u"+45 32 12 34 56", u"+45 32 12 34 56", u"Denmark", 1},
                      PlaceCase{u"00852 2123 4567", u"00852 2123 4567", u"Hong Kong", 8},
                      PlaceCase{u"011 44 20 7946 0000", u"011 44 20 7946 0000", u"United Kingdom", 0},
                      PlaceCase{u"+1 649 123 4567", u"+1 (649) 123-4567", u"Turks and Caicos Islands", -5},
                      PlaceCase{u"12345", u"12345", u"Unknown", kDeviceTime}));

TEST_F(CheekGuardFlowTest, LeftAndRightCycleTheFocusAndEnterActsOnIt) {
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    struct Step {
        WPARAM key;
        int focus;
    } steps[] = {{VK_LEFT, 1},  {VK_LEFT, 0},  {VK_LEFT, 1},  {VK_UP, -1},
                 {VK_RIGHT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 0}, {VK_RIGHT, 1}};
    for (const Step& step : steps) {
        EXPECT_EQ(SendMessageW(m_guard.GetWindow(), WM_KEYUP, step.key, 0), 1);
        EXPECT_EQ(m_guard.GetFocus(), step.focus) << step.key;
    }
    SendMessageW(m_guard.GetWindow(), WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(m_guard.keys, std::vector<BYTE>({kVkEnd}));
    EXPECT_EQ(m_guard.GetState(), CALL_IDLE);
}

TEST_F(CheekGuardFlowTest, TappingTheButtonsAnswersOrIgnores) {
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    const CheekGuardLayout layout = m_guard.GetLayout();
    ASSERT_GT(layout.answer.right, layout.answer.left);
    Tap(WM_LBUTTONDOWN, layout.ignore);
    EXPECT_EQ(m_guard.GetFocus(), 1);
    Tap(WM_LBUTTONUP, layout.ignore);
    EXPECT_EQ(m_guard.keys, std::vector<BYTE>({kVkEnd}));
    EXPECT_EQ(m_guard.GetFocus(), -1);

    Phone(0, 0);
    Send(WM_CALLSRV_INCOMING, 0);
    m_guard.keys.clear();
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    Tap(WM_LBUTTONDOWN, layout.answer);
    Tap(WM_LBUTTONUP, layout.answer);
    EXPECT_EQ(m_guard.keys, std::vector<BYTE>({kVkTalk, kVkTalk}));
    EXPECT_EQ(m_guard.GetState(), CALL_ANSWERING);
}

TEST_F(CheekGuardFlowTest, TheSliderUnlocksOnlyAtItsEndAndOtherwiseGlidesBack) {
    Ring(u"4255550100", static_cast<DWORD>(kContact));
    Connect();
    const RECT track = m_guard.GetLayout().sliderTrack;
    const int travel = SliderTravel(track);
    ASSERT_GT(travel, 0);

    // Buttons do not react under the cheek guard.
    Tap(WM_LBUTTONDOWN, m_guard.GetLayout().ignore);
    Tap(WM_LBUTTONUP, m_guard.GetLayout().ignore);
    EXPECT_TRUE(m_guard.keys.empty());

    Tap(WM_LBUTTONDOWN, track);
    EXPECT_TRUE(m_guard.IsDragging());
    Tap(WM_MOUSEMOVE, track, travel / 2);
    EXPECT_EQ(m_guard.GetKnobOffset(), travel / 2);
    auto started = std::chrono::steady_clock::now();
    Tap(WM_LBUTTONUP, track, travel / 2);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_EQ(m_guard.GetKnobOffset(), 0);
    EXPECT_GE(ms.count(), 90);
    EXPECT_TRUE(Visible());

    Tap(WM_LBUTTONDOWN, track);
    Tap(WM_MOUSEMOVE, track, travel + 50);
    EXPECT_EQ(m_guard.GetKnobOffset(), travel);
    Tap(WM_LBUTTONUP, track, travel + 50);
    EXPECT_FALSE(Visible());
    // The call goes on: its duration still counts for the post-call window.
    Pump(1200);
    EXPECT_FALSE(Visible());
    Phone(0, 0);
    Send(WM_CALLSRV_TALKING, 0);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 1);
    EXPECT_GE(m_guard.GetPostCall().GetLastSeconds(), 1);
}

// A call rings while the guarded one is connected, and ends again: the guard comes back for the call
// that remains. A waiting call that was answered gets its own post-call window when it ends, above the
// guard of the call that goes on.
class CheekGuardWaitingCallTest : public CheekGuardFlowTest,
                                  public ::testing::WithParamInterface<RemainingCallCase> {};

TEST_P(CheekGuardWaitingCallTest, TheFirstCallIsGuardedAgainAfterIt) {
    const RemainingCallCase& c = GetParam();
    RingWhileConnected();

    if (c.answered) {
        Phone(kStatusTalking, 2);
        Send(WM_CALLSRV_INCOMING, kStatusTalking);
        EXPECT_FALSE(Visible()) << "no guard of the first call over the second";
        Pump(1000);  // a second of the waiting call
        // The second ends; the phone's caller values name the call that remains.
        Remaining(m_firstCall, u"4255550100", static_cast<DWORD>(kContact));
        Phone(kStatusTalking, 1);
        EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 1);
        EXPECT_EQ(std::u16string(m_guard.GetPostCall().GetLastName()), u"2065550177");
        EXPECT_EQ(m_guard.GetPostCall().GetLastKind(), CALL_KIND_ANSWERED);
        EXPECT_GE(m_guard.GetPostCall().GetLastSeconds(), 1);
        EXPECT_TRUE(IsWindowVisible(m_guard.GetPostCall().GetWindow()));
    } else {
        Phone(kStatusTalking, 1);
        Send(WM_CALLSRV_INCOMING, kStatusTalking);
        EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 0);
    }
    Pump(300);  // the second look and a stopped ring's window have come
    EXPECT_TRUE(Visible()) << "the first call is guarded again";
    EXPECT_TRUE(m_guard.IsCheekGuardUp());
    EXPECT_EQ(m_guard.GetState(), CALL_CONNECTED);
    EXPECT_EQ(std::u16string(m_guard.GetName()), u"4255550100");
    EXPECT_EQ(m_guard.GetCallerOid(), kContact);
    if (c.answered) {
        EXPECT_TRUE(IsWindowVisible(m_guard.GetPostCall().GetWindow())) << "the second call's window stays";
    }

    Phone(0, 0);
    Send(WM_CALLSRV_TALKING, 0);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), c.answered ? 2 : 1);
    EXPECT_EQ(std::u16string(m_guard.GetPostCall().GetLastName()), u"4255550100");
    EXPECT_EQ(m_guard.GetPostCall().GetLastKind(), CALL_KIND_ANSWERED);
    EXPECT_TRUE(m_guard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, CheekGuardWaitingCallTest,
                         ::testing::Values(RemainingCallCase{"IsRejectedOrHungUp", false},
                                           RemainingCallCase{"IsAnsweredAndEnded", true}),
                         [](const ::testing::TestParamInfo<RemainingCallCase>& info) {
                             return info.param.name;
                         });

// The guarded call ends while the waiting one is already connected: the one that remains is taken over
// as the answered incoming call it is, with its number type, and its start and duration run on.
struct TakeOverCase {
    const char* name;
    bool answeredBefore;  // else it connects just as the other ends
};

class CheekGuardTakeOverTest : public CheekGuardFlowTest,
                               public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(CheekGuardTakeOverTest, TheRemainingCallStaysAnAnsweredIncomingCall) {
    const TakeOverCase& c = GetParam();
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Last Incoming Caller PropName", u"m")));
    RingWhileConnected();
    if (c.answeredBefore) {
        Phone(kStatusTalking, 2);
        Send(WM_CALLSRV_INCOMING, kStatusTalking);
        Pump(1000);  // a second of the waiting call
    }
    // The first call ends; the phone's caller values are now those of the second.
    Remaining(m_secondCall, u"2065550177", kNoContact);
    Phone(kStatusTalking, 1);
    if (!c.answeredBefore) {
        // The notifications of the end come after the second call connected.
        Send(WM_CALLSRV_TALKING, 0);
        Send(WM_CALLSRV_INCOMING, kStatusTalking);
        Send(WM_CALLSRV_TALKING, kStatusTalking);
    }
    EXPECT_EQ(m_guard.GetState(), CALL_CONNECTED);
    EXPECT_EQ(m_guard.GetCallKind(), CALL_KIND_ANSWERED);
    EXPECT_EQ(std::u16string(m_guard.GetName()), u"2065550177");
    EXPECT_EQ(std::u16string(m_guard.GetNumberType()), u"m");
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 0) << "no window for the call that ended";
    EXPECT_TRUE(Visible());
    if (c.answeredBefore) {
        EXPECT_GE(m_guard.GetDurationSeconds(), 1) << "the duration runs on";
    }

    Phone(0, 0);
    Send(WM_CALLSRV_TALKING, 0);
    EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 1);
    EXPECT_EQ(m_guard.GetPostCall().GetLastKind(), CALL_KIND_ANSWERED);
    EXPECT_EQ(std::u16string(m_guard.GetPostCall().GetLastName()), u"2065550177");
    if (c.answeredBefore) {
        EXPECT_GE(m_guard.GetPostCall().GetLastSeconds(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, CheekGuardTakeOverTest,
                         ::testing::Values(TakeOverCase{"AnsweredBefore", true},
                                           TakeOverCase{"ConnectingAsTheOtherEnds", false}),
                         [](const ::testing::TestParamInfo<TakeOverCase>& info) { return info.param.name; });

// Two calls up at once: the guarded one and one that rang beside it and was answered; one of them ends,
// then the other. The phone's call identifiers tell which one ended (two callers may both be without a
// number), and each call's post-call window tells its own caller as a first call's would: the name (also
// one the phone found late), the number as shown and the place.
struct Party {
    const char16_t* number;  // null: withheld
    const char16_t* name;
    DWORD oid;
    const char16_t* numberType;
    const char16_t* shown;
    const char16_t* place;
};

const Party kAnn = {u"4255550100", u"Able, Ann",         static_cast<DWORD>(kContact),
                    u"m",          u"+1 (425) 555-0100", u"Washington"};
const Party kBob = {u"6561234567", u"Baker, Bob", 0x10006, u"w", u"+1 (656) 123-4567", u"Florida"};
const Party kWithheld = {nullptr, nullptr, kNoContact, nullptr, u"Unknown", u"Unknown"};

struct TwoCallsCase {
    const char* name;
    const Party* first;
    const Party* second;
    bool secondIdentifiedLate;
    bool firstEndsFirst;
    // Notifications read after the phone has moved on, in their order: those of the first call's
    // connection only after the second rang; those of the second call's answer and of the first end
    // after both.
    enum Late { kNone, kConnection, kAnswerAndEnd } readLate;
};

class CheekGuardTwoCallsTest : public CheekGuardFlowTest, public ::testing::WithParamInterface<TwoCallsCase> {
  protected:
    static void Write(LPCWSTR name, const char16_t* text) {
        if (text != nullptr) {
            EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, name, text)));
            return;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPhone, 0, 0, &key) == ERROR_SUCCESS) {
            (void)RegDeleteValueW(key, name);
            RegCloseKey(key);
        }
    }
    // The incoming-caller values of a new call, as identified by then.
    DWORD Incoming(const Party& c, bool identified) {
        const DWORD call = ++m_lastCall;
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Call ID", call)));
        Write(u"Incoming Caller Number", c.number);
        Identified(c, identified);
        return call;
    }
    void Identified(const Party& c, bool identified) {
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID",
                                               identified ? c.oid : kNoContact)));
        Write(u"Last Incoming Caller PropName", identified ? c.numberType : nullptr);
        Write(u"Incoming Caller Name", identified ? c.name : nullptr);
    }
    // The caller values of a connected call.
    void CallerValues(DWORD call, const Party& c) {
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Caller Call ID", call)));
        Write(u"Caller Number", c.number);
        EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Caller OID", c.oid)));
        Write(u"Caller Name", c.name);
    }
    void ExpectPostCall(const Party& c, int shown) {
        const CPostCall& window = m_guard.GetPostCall();
        ASSERT_EQ(window.GetCallsShown(), shown);
        EXPECT_EQ(std::u16string(window.GetLastName()), c.name != nullptr ? c.name : u"Unknown");
        EXPECT_EQ(std::u16string(window.GetNumber()), c.shown);
        EXPECT_EQ(std::u16string(window.GetLocation()), c.place);
        EXPECT_EQ(std::u16string(window.GetNumberType()), c.numberType != nullptr ? c.numberType : u"");
        EXPECT_EQ(window.GetOid(), static_cast<INT>(c.oid));
        EXPECT_EQ(window.GetLastKind(), CALL_KIND_ANSWERED);
    }
    void ExpectGuarding(const Party& c) {
        EXPECT_EQ(m_guard.GetState(), CALL_CONNECTED);
        EXPECT_TRUE(m_guard.IsCheekGuardUp());
        EXPECT_EQ(std::u16string(m_guard.GetName()), c.name != nullptr ? c.name : u"Unknown");
        EXPECT_EQ(std::u16string(m_guard.GetNumber()), c.shown);
        EXPECT_EQ(std::u16string(m_guard.GetLocation()), c.place);
        EXPECT_EQ(m_guard.GetCallerOid(), static_cast<INT>(c.oid));
    }
};

TEST_P(CheekGuardTwoCallsTest, EachCallEndsAsItselfWithItsOwnCaller) {
    const TwoCallsCase& c = GetParam();
    LoadSmallTable();
    const DWORD first = Incoming(*c.first, true);
    // No earlier call's caller values stand for the only call.
    CallerValues(0, kWithheld);
    Phone(kStatusIncoming, 1);
    Send(WM_CALLSRV_INCOMING, kStatusIncoming);
    if (c.readLate == TwoCallsCase::kConnection) {
        Hold();
    }
    CallerValues(first, *c.first);
    Send(WM_CALLSRV_CALLEROID, c.first->oid);
    Connect();

    const DWORD second = Incoming(*c.second, !c.secondIdentifiedLate);
    Phone(kStatusTalking | kStatusIncoming, 2);
    Send(WM_CALLSRV_INCOMING, kStatusTalking | kStatusIncoming);
    Deliver();
    ASSERT_EQ(m_guard.GetState(), CALL_CONNECTED);
    ASSERT_FALSE(Visible());
    if (c.secondIdentifiedLate) {
        // The phone writes the contact before the name.
        Identified(*c.second, true);
        Send(WM_CALLSRV_INCOMINGOID, 0);
        Send(WM_CALLSRV_INCOMINGNAME, 0);
    }
    EXPECT_EQ(std::u16string(m_guard.GetName()), c.first->name != nullptr ? c.first->name : u"Unknown")
        << "the waiting call's caller is not the guarded one's";
    const LocationEntry* place = m_guard.GetLocationTable().GetSelected();
    EXPECT_EQ(std::u16string(place != nullptr ? place->region : u"Unknown"), c.first->place)
        << "the guard's globe turned to the waiting caller's place";

    if (c.readLate == TwoCallsCase::kAnswerAndEnd) {
        Hold();
    }
    CallerValues(second, *c.second);
    Send(WM_CALLSRV_CALLEROID, c.second->oid);
    Phone(kStatusTalking, 2);
    Send(WM_CALLSRV_INCOMING, kStatusTalking);
    if (c.readLate != TwoCallsCase::kAnswerAndEnd) {
        Pump(1000);  // a second of both calls
    }
    const Party& ended = c.firstEndsFirst ? *c.first : *c.second;
    const Party& remains = c.firstEndsFirst ? *c.second : *c.first;
    CallerValues(c.firstEndsFirst ? second : first, remains);
    Send(WM_CALLSRV_CALLEROID, remains.oid);
    Phone(kStatusTalking, 1);
    Deliver();
    if (c.firstEndsFirst) {
        EXPECT_EQ(m_guard.GetPostCall().GetCallsShown(), 0) << "a window for the call that goes on";
    } else {
        ExpectPostCall(ended, 1);
        if (c.readLate != TwoCallsCase::kAnswerAndEnd) {
            EXPECT_GE(m_guard.GetPostCall().GetLastSeconds(), 1);
        }
        Pump(300);  // the guard's second look has come
        EXPECT_TRUE(IsWindowVisible(m_guard.GetPostCall().GetWindow()))
            << "the guard beneath came back over the window of the call that ended";
    }
    ExpectGuarding(remains);

    Phone(0, 0);
    Send(WM_CALLSRV_TALKING, 0);
    ExpectPostCall(remains, c.firstEndsFirst ? 1 : 2);
    EXPECT_TRUE(m_guard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CheekGuardTwoCallsTest,
    ::testing::Values(
        TwoCallsCase{"AWithheldWaitingCallRemains", &kAnn, &kWithheld, false, true, TwoCallsCase::kNone},
        TwoCallsCase{"TwoWithheldCallsTheFirstEnds", &kWithheld, &kWithheld, false, true,
                     TwoCallsCase::kNone},
        TwoCallsCase{"AWaitingContactEnds", &kAnn, &kBob, false, false, TwoCallsCase::kNone},
        TwoCallsCase{"AWaitingContactEndsBesideAWithheldCall", &kWithheld, &kBob, false, false,
                     TwoCallsCase::kNone},
        TwoCallsCase{"AWaitingContactIdentifiedLateEnds", &kAnn, &kBob, true, false, TwoCallsCase::kNone},
        TwoCallsCase{"TheFirstConnectionReadAfterTheSecondRang", &kAnn, &kBob, false, false,
                     TwoCallsCase::kConnection},
        TwoCallsCase{"ReadLateTheWaitingCallEnds", &kAnn, &kBob, false, false, TwoCallsCase::kAnswerAndEnd},
        TwoCallsCase{"ReadLateTheFirstCallEnds", &kAnn, &kBob, false, true, TwoCallsCase::kAnswerAndEnd}),
    [](const ::testing::TestParamInfo<TwoCallsCase>& info) { return info.param.name; });

}  // namespace
