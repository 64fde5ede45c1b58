// Every key of the incoming-call window and of the post-call window, in every state and focus the window
// can be in: only ANSWER and IGNORE, and the Talk hot key, answer or end a call, and only while the
// screen shows the call ringing alone. Where one call rings alone, the phone's own answer to Talk and End
// is played after the key, so that what the window does of itself afterwards is seen too.
#include "CheekGuardFlowFixture.h"
#include "MakeCallOption.h"
#include "unit/common/support/JournalReads.h"

namespace {

enum class Key {
    TalkHotKey,
    Talk,
    End,
    Enter,
    LeftSoftKey,
    RightSoftKey,
    Left,
    Right,
    Up,
    Down,
    TapAnswer,
    TapIgnore
};

struct KeyCase {
    const char* name;
    Key key;
    WPARAM virtualKey;  // 0 for the hot key and the taps
};

const KeyCase kKeys[] = {
    {"TalkHotKey", Key::TalkHotKey, 0},
    {"TalkAnotherProgramHolds", Key::Talk, kVkTalk},
    {"End", Key::End, kVkEnd},
    {"Enter", Key::Enter, VK_RETURN},
    {"LeftSoftKey", Key::LeftSoftKey, VK_F1},
    {"RightSoftKey", Key::RightSoftKey, VK_F2},
    {"Left", Key::Left, VK_LEFT},
    {"Right", Key::Right, VK_RIGHT},
    {"Up", Key::Up, VK_UP},
    {"Down", Key::Down, VK_DOWN},
    {"TapAnswer", Key::TapAnswer, 0},
    {"TapIgnore", Key::TapIgnore, 0},
};

constexpr int kNotShown = -2;

class CheekGuardKeysTest;

struct StateCase {
    const char* name;
    void (CheekGuardKeysTest::*enter)();
    // The focus of the buttons while the screen shows the ringing call; kNotShown otherwise.
    int shownFocus;
    // One call rings and no other is up: Talk connects it and End rejects it.
    bool ringsAlone;
    // The rules ignore the call once the deferred decision comes, unless it was answered or ended.
    bool ignoredLater;
    // The keys go to the post-call window.
    bool postCall;
};

struct Case {
    StateCase state;
    KeyCase key;
};

class CheekGuardKeysTest : public CheekGuardFlowTest, public ::testing::WithParamInterface<Case> {
  public:
    void Ringing() { Ring(u"4255550100", static_cast<DWORD>(kContact)); }
    void RingingAnswerFocused() {
        Ringing();
        Press(VK_RIGHT);
    }
    void RingingIgnoreFocused() {
        Ringing();
        Press(VK_LEFT);
    }
    void GuardUp() {
        Ringing();
        Connect();
    }
    void GuardUpWithTheRingsFocus() {
        RingingAnswerFocused();
        Connect();
    }
    void Answering() {
        Ringing();
        SendMessageW(m_guard.GetWindow(), WM_HOTKEY, kCheekGuardTalkHotKey, TalkHotKeyParam());
    }
    void WaitingCallBesideTheGuard() { RingWhileConnected(); }
    // A second call rings while the screen's call still rings: both are the phone's.
    void SecondCallRingsBesideTheScreen() {
        Ringing();
        Caller(u"2065550177", kNoContact);
        Phone(kStatusIncoming, 2);
        Send(WM_CALLSRV_INCOMING, kStatusIncoming);
    }
    void SecondCallRingsBesideTheFocusedScreen() {
        RingingAnswerFocused();
        Caller(u"2065550177", kNoContact);
        Phone(kStatusIncoming, 2);
        Send(WM_CALLSRV_INCOMING, kStatusIncoming);
    }
    void ScreenSwitchedOff() {
        EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", 0xE)));
        Ringing();
    }
    // A busy appointment ignores an unknown caller, once the 600 ms for the contact to arrive are over.
    void DecisionPending() {
        EXPECT_TRUE(SUCCEEDED(
            RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Appointments\\Current", u"Busy Status", 2)));
        CallOption busy = MakeCallOption(CO_VuzezOffBusy);
        ASSERT_EQ(m_guard.GetRules().GetCallOptions().Add(&busy), 1);
        Ring(u"4255550100", kNoContact);
    }
    void GuardUnlocked() {
        GuardUp();
        const RECT track = m_guard.GetLayout().sliderTrack;
        const int travel = SliderTravel(track);
        Tap(WM_LBUTTONDOWN, track);
        Tap(WM_MOUSEMOVE, track, travel + 50);
        Tap(WM_LBUTTONUP, track, travel + 50);
    }
    // IGNORE was pressed; the phone has not yet told that the call stopped ringing.
    void JustIgnored() {
        RingingIgnoreFocused();
        Press(VK_RETURN);
    }
    void PostCallAfterAMissedCall() {
        Ringing();
        Phone(0, 0);
        Send(WM_CALLSRV_INCOMING, 0);
        Pump(350);
    }

  protected:
    void TearDown() override {
        EXPECT_TRUE(SUCCEEDED(
            RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Appointments\\Current", u"Busy Status", 0)));
        listfiles::Remove("kest_calloptionlist.dat");
        CheekGuardFlowTest::TearDown();
    }

    static LPARAM TalkHotKeyParam() {
        return (static_cast<LPARAM>(kVkTalk) << 16) | kCheekGuardHotKeyModifiers;
    }
    void Press(WPARAM key, HWND window = nullptr) {
        window = window != nullptr ? window : m_guard.GetWindow();
        SendMessageW(window, WM_KEYDOWN, key, 1);
        SendMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
    void Deliver(const KeyCase& key, HWND window) {
        const CheekGuardLayout layout = m_guard.GetLayout();
        switch (key.key) {
            case Key::TalkHotKey:
                // Hot keys go to the window that holds them, whichever has the focus.
                SendMessageW(m_guard.GetWindow(), WM_HOTKEY, kCheekGuardTalkHotKey, TalkHotKeyParam());
                break;
            case Key::TapAnswer:
                Tap(WM_LBUTTONDOWN, layout.answer);
                Tap(WM_LBUTTONUP, layout.answer);
                break;
            case Key::TapIgnore:
                Tap(WM_LBUTTONDOWN, layout.ignore);
                Tap(WM_LBUTTONUP, layout.ignore);
                break;
            default:
                Press(key.virtualKey, window);
                break;
        }
    }
    // The phone acts on Talk and End whoever else hears them.
    void PhoneAnswersTheKey(Key key) {
        if (key == Key::TalkHotKey || key == Key::Talk) {
            Connect();
        } else if (key == Key::End) {
            Phone(0, 0);
            Send(WM_CALLSRV_INCOMING, 0);
        }
    }
    static std::vector<BYTE> Expected(const StateCase& state, Key key) {
        const std::vector<BYTE> answer = {kVkTalk, kVkTalk};
        const std::vector<BYTE> reject = {kVkEnd};
        if (state.shownFocus != kNotShown) {
            switch (key) {
                case Key::TalkHotKey:
                case Key::TapAnswer:
                    return answer;
                case Key::TapIgnore:
                    return reject;
                case Key::Enter:
                    return state.shownFocus == 0   ? answer
                           : state.shownFocus == 1 ? reject
                                                   : std::vector<BYTE>();
                default:
                    return {};
            }
        }
        const bool settled = key == Key::TalkHotKey || key == Key::Talk || key == Key::End;
        return state.ignoredLater && !settled ? reject : std::vector<BYTE>();
    }
};

std::string Names(const std::vector<BYTE>& keys) {
    std::string names;
    for (BYTE key : keys) {
        names += key == kVkTalk ? "Talk " : key == kVkEnd ? "End " : "other ";
    }
    return names.empty() ? "nothing" : names;
}

TEST_P(CheekGuardKeysTest, OnlyTheShownButtonsAnswerOrEndTheCall) {
    const StateCase& state = GetParam().state;
    const KeyCase& key = GetParam().key;
    (this->*state.enter)();
    if (HasFatalFailure()) {
        return;
    }
    m_guard.keys.clear();
    if (state.shownFocus != kNotShown) {
        ASSERT_TRUE(Visible());
        ASSERT_EQ(m_guard.GetFocus(), state.shownFocus);
    }
    HWND target = state.postCall ? m_guard.GetPostCall().GetWindow() : m_guard.GetWindow();
    if (state.postCall) {
        ASSERT_TRUE(IsWindowVisible(target));
    }
    const uint64_t journal = journalreads::End();

    Deliver(key, target);
    if (state.ringsAlone) {
        PhoneAnswersTheKey(key.key);
    }
    // What the key set going (a posted command, a deferred decision) has had its time.
    Pump(state.ignoredLater ? 700 : 20);

    EXPECT_EQ(Names(m_guard.keys), Names(Expected(state, key.key)));
    // The post-call window shows its first row chosen, and Enter takes it: "Call Back" for this caller.
    const bool callsBack = state.postCall && key.key == Key::Enter;
    EXPECT_EQ(journalreads::Texts("call", journal), callsBack ? "dial 4255550100|" : "");
}

const StateCase kStates[] = {
    {"Ringing", &CheekGuardKeysTest::Ringing, -1, true, false, false},
    {"RingingAnswerFocused", &CheekGuardKeysTest::RingingAnswerFocused, 0, true, false, false},
    {"RingingIgnoreFocused", &CheekGuardKeysTest::RingingIgnoreFocused, 1, true, false, false},
    {"GuardUp", &CheekGuardKeysTest::GuardUp, kNotShown, false, false, false},
    {"GuardUpWithTheRingsFocus", &CheekGuardKeysTest::GuardUpWithTheRingsFocus, kNotShown, false, false,
     false},
    {"Answering", &CheekGuardKeysTest::Answering, kNotShown, false, false, false},
    {"WaitingCallBesideTheGuard", &CheekGuardKeysTest::WaitingCallBesideTheGuard, kNotShown, false, false,
     false},
    {"SecondCallRingsBesideTheScreen", &CheekGuardKeysTest::SecondCallRingsBesideTheScreen, kNotShown, false,
     false, false},
    {"SecondCallRingsBesideTheFocusedScreen", &CheekGuardKeysTest::SecondCallRingsBesideTheFocusedScreen,
     kNotShown, false, false, false},
    {"ScreenSwitchedOff", &CheekGuardKeysTest::ScreenSwitchedOff, kNotShown, true, false, false},
    {"DecisionPending", &CheekGuardKeysTest::DecisionPending, kNotShown, true, true, false},
    {"GuardUnlocked", &CheekGuardKeysTest::GuardUnlocked, kNotShown, false, false, false},
    {"JustIgnored", &CheekGuardKeysTest::JustIgnored, kNotShown, false, false, false},
    {"PostCallAfterAMissedCall", &CheekGuardKeysTest::PostCallAfterAMissedCall, kNotShown, false, false,
     true},
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const StateCase& state : kStates) {
        for (const KeyCase& key : kKeys) {
            // The pen on the post-call window taps its own rows, which are the post-call tests'.
            const bool pen = key.key == Key::TapAnswer || key.key == Key::TapIgnore;
            if (!(state.postCall && pen)) {
                cases.push_back({state, key});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKeyInEveryState, CheekGuardKeysTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.state.name) + "_" + info.param.key.name;
                         });

}  // namespace
