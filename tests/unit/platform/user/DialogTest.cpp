// Modal dialogs on in-memory templates: initialisation, the dialog keys, nested loops, quitting.
#include "WindowTestSupport.h"
#include "user/DialogManager.h"

namespace hs::user::test {
namespace {

constexpr DWORD kScreenStyle = 0x80080048;  // the empty full-screen template of the programs
// Private messages for the nested-dialog tests. They are posted, not sent, so the outer dialog
// first finishes WM_INITDIALOG and then opens the inner dialog from inside its own running loop.
constexpr UINT kOpenInner = WM_USER + 1;
constexpr UINT kCheckInner = WM_USER + 2;

// Everything one run records: each message that reached the dialog procedure in arrival order, and
// the test's optional handler that decides the procedure's answer.
struct DialogRun {
    std::vector<Received> received;
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
};
// The dialog procedure is a plain function, so it reaches the current test's run through this
// pointer, which SetUp points at the fixture's run; nested dialogs share one log and one handler.
DialogRun* g_run = nullptr;

// Records before asking the handler, so a message the handler ends the dialog on is still logged;
// with no handler every message gets 0, which leaves it to default dialog processing.
INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_run->received.push_back({hwnd, msg, wParam, lParam});
    return g_run->handler ? g_run->handler(hwnd, msg, wParam, lParam) : 0;
}

class DialogTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_run = &m_run;
        // Every test uses this same 186 by 95 template with the screen style and no title; tests
        // differ only in their handler and the parameter they pass.
        m_template = MakeDialogTemplate(kScreenStyle, 186, 95);
    }
    // Returns what the modal loop returns, the EndDialog value in most tests; param arrives as the
    // WM_INITDIALOG lParam, which the nested tests use to tell the outer dialog (1) from the inner
    // (2).
    INT_PTR Run(HWND parent, LPARAM param = 0) {
        return DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(m_template.data()), parent,
                                       RecordingDialogProc, param);
    }
    // Keeps only the listed message kinds, in logged order and with repeats; for example a log of
    // WM_NCCREATE, WM_INITDIALOG, WM_ACTIVATE filtered by {WM_CREATE, WM_INITDIALOG} gives just
    // {WM_INITDIALOG}.
    std::vector<UINT> Sequence(std::initializer_list<UINT> of) const {
        std::vector<UINT> out;
        for (const auto& r : m_run.received) {
            if (std::find(of.begin(), of.end(), r.msg) != of.end())
                out.push_back(r.msg);
        }
        return out;
    }
    DialogRun m_run;
    std::vector<WORD> m_template;
};

TEST(DialogTemplateTest, ParsesTheStandardLayout) {
    auto t = MakeDialogTemplate(kScreenStyle, 186, 95, u"Title");
    DialogTemplate parsed;
    // The parser takes a length in bytes, hence twice the WORD count.
    ASSERT_TRUE(ParseDialogTemplate(t.data(), t.size() * 2, &parsed));
    EXPECT_EQ(parsed.style, kScreenStyle);
    EXPECT_EQ(parsed.cx, 186);
    EXPECT_EQ(parsed.cy, 95);
    EXPECT_EQ(parsed.title, u"Title");
    EXPECT_EQ(parsed.pointSize, 8);
    EXPECT_EQ(parsed.faceName, u"MS Shell Dlg");
    // Lengths of 10 and 19 bytes, and the whole template minus its last WORD, must each be
    // rejected as truncated.
    for (size_t cut : {size_t(10), size_t(19), t.size() * 2 - 2}) {
        EXPECT_FALSE(ParseDialogTemplate(t.data(), cut, &parsed)) << "cut at " << cut;
    }
}

// A dialog procedure gets WM_INITDIALOG with the Run parameter as lParam, and never WM_CREATE;
// ending the dialog inside WM_INITDIALOG still makes the loop return its value.
TEST_F(DialogTest, InitDialogGetsTheParameterAndNoCreate) {
    m_run.handler = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG)
            EndDialog(hwnd, 5);
        return msg == WM_INITDIALOG;
    };
    EXPECT_EQ(Run(nullptr, 1234), 5);
    EXPECT_EQ(Sequence({WM_CREATE, WM_INITDIALOG}), (std::vector<UINT>{WM_INITDIALOG}));
    for (const auto& r : m_run.received) {
        if (r.msg == WM_INITDIALOG) {
            EXPECT_EQ(r.lParam, 1234);
        }
    }
    // The first logged message belongs to the dialog itself, so its handle tells whether the
    // dialog was destroyed.
    EXPECT_FALSE(IsWindow(m_run.received.front().hwnd)) << "the dialog is gone when the loop ends";
}

TEST_F(DialogTest, SizeFollowsInitDialogWhenMovedToFullScreenOnActivation) {
    m_run.handler = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (msg == WM_ACTIVATE && LOWORD(wParam) == WA_ACTIVE) {
            MoveWindow(hwnd, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
            // Posting WM_CLOSE instead of ending here lets the resize messages arrive before the
            // loop ends.
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        }
        // Only the size whose width is 480 is checked, and its height must then be 640.
        if (msg == WM_SIZE && LOWORD(lParam) == 480) {
            EXPECT_EQ(HIWORD(lParam), 640);
        }
        if (msg == WM_CLOSE)
            EndDialog(hwnd, 2);
        return msg == WM_CLOSE;
    };
    EXPECT_EQ(Run(nullptr), 2);
    auto order = Sequence({WM_INITDIALOG, WM_ACTIVATE, WM_SIZE});
    // Whatever comes before WM_INITDIALOG is ignored; after it, exactly one WM_INITDIALOG,
    // WM_ACTIVATE and WM_SIZE must follow, in that order.
    auto init = std::find(order.begin(), order.end(), UINT(WM_INITDIALOG));
    ASSERT_NE(init, order.end());
    std::vector<UINT> after(init, order.end());
    EXPECT_EQ(after, (std::vector<UINT>{WM_INITDIALOG, WM_ACTIVATE, WM_SIZE}));
}

// An expectedMsg of WM_COMMAND means the dialog manager turned the press into a command with that
// ID; WM_KEYDOWN means the press passed through unchanged, with the key as wParam.
struct KeyCase {
    const char* name;
    BYTE vk;
    UINT expectedMsg;  // what the dialog procedure sees for the press
    WPARAM expectedWParam;
};

class DialogKeyTest : public DialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeyTest, TheDialogManagerTurnsEnterAndEscapeIntoCommands) {
    const KeyCase& c = GetParam();
    // Injects the press and release once the dialog has focus, so both travel through the dialog's
    // own loop; returning 0 leaves every message unhandled by the procedure.
    m_run.handler = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_SETFOCUS) {
            keybd_event(c.vk, 0, 0, 0);
            keybd_event(c.vk, 0, KEYEVENTF_KEYUP, 0);
        }
        // Ending on the release shows that it still reaches the procedure after the press was
        // turned into a command.
        if (msg == WM_KEYUP && wParam == c.vk)
            EndDialog(hwnd, 1);
        return 0;
    };
    EXPECT_EQ(Run(nullptr), 1);
    auto keyish = Sequence({WM_KEYDOWN, WM_COMMAND, WM_KEYUP});
    // Exactly two entries: the press, as either a command or a key-down, then the release; a
    // key-down plus a command would make three.
    ASSERT_EQ(keyish.size(), 2u);
    EXPECT_EQ(keyish[0], c.expectedMsg);
    EXPECT_EQ(keyish[1], UINT(WM_KEYUP)) << "the release still reaches the dialog";
    for (const auto& r : m_run.received) {
        if (r.msg == c.expectedMsg) {
            EXPECT_EQ(LOWORD(r.wParam), c.expectedWParam);
        }
    }
}

// Enter and Escape become IDOK and IDCANCEL commands, while the arrow and both soft keys reach the
// procedure as plain key-downs.
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeyTest,
                         ::testing::Values(KeyCase{"Enter", VK_RETURN, WM_COMMAND, IDOK},
                                           KeyCase{"Escape", VK_ESCAPE, WM_COMMAND, IDCANCEL},
                                           KeyCase{"Up", VK_UP, WM_KEYDOWN, VK_UP},
                                           KeyCase{"LeftSoftKey", VK_F1, WM_KEYDOWN, VK_F1},
                                           KeyCase{"RightSoftKey", VK_F2, WM_KEYDOWN, VK_F2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The outer dialog (param 1) posts itself kOpenInner and runs the inner dialog (param 2) from
// inside its own loop. The inner dialog ends with 7 and then the outer with 6, so the results are
// {2, 7} then {1, 6}.
TEST_F(DialogTest, NestedLoopsReturnInnerThenOuter) {
    HWND main = MakeWindow(WS_VISIBLE);
    Pump();
    std::vector<std::pair<int, INT_PTR>> results;
    HWND outer = nullptr;
    m_run.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
        if (msg == WM_INITDIALOG && lParam == 1) {
            outer = hwnd;
            PostMessageW(hwnd, kOpenInner, 0, 0);
        }
        if (msg == WM_INITDIALOG && lParam == 2)
            PostMessageW(hwnd, kCheckInner, 0, 0);
        if (msg == kCheckInner) {
            EXPECT_FALSE(IsWindowEnabled(outer)) << "the owner is disabled while its dialog runs";
            EndDialog(hwnd, 7);
        }
        if (msg == kOpenInner) {
            results.push_back({2, Run(hwnd, 2)});
            EndDialog(hwnd, 6);
        }
        return 0;
    };
    results.push_back({1, Run(main, 1)});
    EXPECT_EQ(results, (std::vector<std::pair<int, INT_PTR>>{{2, 7}, {1, 6}}));
    // Once both loops have ended, the main window, owner of the outer dialog, must be enabled
    // again.
    EXPECT_TRUE(IsWindowEnabled(main));
}

// The inner dialog posts a quit during WM_INITDIALOG. Both loops return 0, the outer dialog is not
// marked ended as EndDialog would mark it, and the quit with code 4 stays in the thread's queue.
TEST_F(DialogTest, QuitInANestedLoopEndsEveryLoop) {
    m_run.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
        if (msg == WM_INITDIALOG && lParam == 1)
            PostMessageW(hwnd, kOpenInner, 0, 0);
        if (msg == WM_INITDIALOG && lParam == 2)
            PostQuitMessage(4);
        if (msg == kOpenInner) {
            EXPECT_EQ(Run(hwnd, 2), 0);
            EXPECT_FALSE(WindowManager::Get().Find(hwnd)->dialog.ended);
        }
        return 0;
    };
    EXPECT_EQ(Run(nullptr, 1), 0);
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 4u) << "the quit is handed on to the program's own loop";
}

// Shutting the queue down during the inner dialog's initialisation makes both loops return 0, and
// GetMessageW keeps returning false afterwards.
TEST_F(DialogTest, ShutdownEndsNestedLoops) {
    m_run.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
        if (msg == WM_INITDIALOG && lParam == 1)
            PostMessageW(hwnd, kOpenInner, 0, 0);
        if (msg == WM_INITDIALOG && lParam == 2)
            WindowManager::Get().Queue().Shutdown();
        if (msg == kOpenInner)
            Run(hwnd, 2);
        return 0;
    };
    EXPECT_EQ(Run(nullptr, 1), 0);
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
}

TEST_F(DialogTest, MissingTemplateFails) {
    // A null template fails with -1.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, nullptr, RecordingDialogProc, 0), -1);
}

}  // namespace
}  // namespace hs::user::test
