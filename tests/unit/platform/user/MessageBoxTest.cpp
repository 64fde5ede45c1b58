// The platform's message box: buttons by type, its layout, and answers by key and by tap.
#include "WindowTestSupport.h"
#include "user/MessageBox.h"

namespace hs::user::test {
namespace {

// The command IDs of the buttons, in the order MessageBoxButtons returns them.
struct ButtonsCase {
    UINT type;
    std::vector<int> results;
};

TEST(MessageBoxLayoutTest, ButtonsByType) {
    // An icon flag does not change the buttons: MB_OK with MB_ICONINFORMATION still gives a single
    // OK.
    const ButtonsCase cases[] = {{MB_OK, {IDOK}},
                                 {MB_OK | MB_ICONINFORMATION, {IDOK}},
                                 {MB_YESNO, {IDYES, IDNO}},
                                 {MB_OKCANCEL, {IDOK, IDCANCEL}},
                                 {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}}};
    for (const auto& c : cases) {
        std::vector<int> got;
        for (const auto& b : MessageBoxButtons(c.type))
            got.push_back(b.result);
        EXPECT_EQ(got, c.results) << c.type;
    }
}

TEST(MessageBoxLayoutTest, ButtonsLieInsideTheBoxWithoutOverlap) {
    // Icon sizes 32 and 64 scale the screen along with them: 240 by 320 at 32 and 480 by 640 at 64
    // (240 * 64 / 32 = 480).
    for (int icon : {32, 64}) {
        for (UINT type : {UINT(MB_OK), UINT(MB_YESNO), UINT(MB_YESNOCANCEL)}) {
            auto l = LayOutMessageBox(type, 240 * icon / 32, 320 * icon / 32, icon, 40);
            int w = l.window.right - l.window.left, h = l.window.bottom - l.window.top;
            EXPECT_GE(l.window.top, 0);
            for (size_t i = 0; i < l.buttons.size(); ++i) {
                const RECT& r = l.buttons[i].rect;
                // Button rectangles are relative to the window: each must fit its width and height
                // and lie below the text, and each must end before the next one starts.
                EXPECT_TRUE(r.left >= 0 && r.right <= w && r.top >= l.text.bottom && r.bottom <= h);
                if (i) {
                    EXPECT_LE(l.buttons[i - 1].rect.right, r.left);
                }
            }
        }
    }
}

class MessageBoxTest : public WindowTest {
  protected:
    // Null while no message box is open.
    static HWND Box() { return FindWindowW(kMessageBoxClass, nullptr); }
};

struct AnswerCase {
    const char* name;
    UINT type;
    BYTE vk;
    int expected;
};

class MessageBoxKeyTest : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageBoxKeyTest, AnswersByKey) {
    // The timer callback is a captureless lambda, so the key reaches it through a static.
    static BYTE s_vk;
    s_vk = GetParam().vk;
    // MessageBoxW blocks in its own loop, so the test acts through this timer: it waits until the
    // box exists and has focus, then stops itself and injects a single press and release.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (!Box() || GetFocus() != Box())
            return;
        KillTimer(nullptr, id);
        keybd_event(s_vk, 0, 0, 0);
        keybd_event(s_vk, 0, KEYEVENTF_KEYUP, 0);
    });
    HWND owner = MakeWindow(WS_VISIBLE);
    EXPECT_EQ(MessageBoxW(owner, u"Would you like to close it?", u"Caption", GetParam().type),
              GetParam().expected);
    // After answering, the box is gone and its owner is enabled again.
    EXPECT_EQ(Box(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Enter picks the first button, Escape and the right soft key pick No, and Y and N pick by letter.
INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxKeyTest,
                         ::testing::Values(AnswerCase{"OkByEnter", MB_OK, VK_RETURN, IDOK},
                                           AnswerCase{"YesByEnter", MB_YESNO, VK_RETURN, IDYES},
                                           AnswerCase{"NoByEscape", MB_YESNO, VK_ESCAPE, IDNO},
                                           AnswerCase{"YesByY", MB_YESNO, 'Y', IDYES},
                                           AnswerCase{"NoByN", MB_YESNO, 'N', IDNO},
                                           AnswerCase{"NoByRightSoftKey", MB_YESNO, VK_F2, IDNO}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, AnswersByTapOnAButtonOnly) {
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND box = Box();
        if (!box)
            return;
        KillTimer(nullptr, id);
        // Recomputes the layout the box is expected to have, at 480 by 640 with a 64 icon, to find
        // the text and the No button.
        auto l = LayOutMessageBox(MB_YESNO, 480, 640, 64, 0);
        RECT text = l.text;
        RECT no = l.buttons[1].rect;
        auto& queue = WindowManager::Get().Queue();
        // A tap on the text comes first and must be ignored; the tap at the centre of No then
        // answers IDNO.
        for (auto [x, y] : {std::pair<LONG, LONG>{text.left + 2, text.top + 2},
                            std::pair<LONG, LONG>{(no.left + no.right) / 2, (no.top + no.bottom) / 2}}) {
            // A press and a release at the same point make one tap, posted as raw input to the
            // box.
            queue.PostInput(MSG{box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y), 0, {}});
            queue.PostInput(MSG{box, WM_LBUTTONUP, 0, MAKELPARAM(x, y), 0, {}});
        }
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Call Ostrel", MB_YESNO), IDNO);
}

// With an owner the box stands above it only; without one nothing else would keep it in sight.
TEST_F(MessageBoxTest, TheBoxIsTitledByTheCaptionAndTopmostOnlyWithoutAnOwner) {
    // Statics, because the timer callback cannot capture the loop's state.
    static bool s_checked;
    static bool s_topmost;
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owned" : "without an owner");
        s_checked = false;
        s_topmost = !owned;
        SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
            HWND box = Box();
            if (!box)
                return;
            KillTimer(nullptr, id);
            WCHAR title[32];
            GetWindowTextW(box, title, 32);
            EXPECT_EQ(std::u16string(title), u"About");
            // Topmost exactly when there is no owner; either way the box is the foreground window.
            EXPECT_EQ((WindowManager::Get().Find(box)->exStyle & WS_EX_TOPMOST) != 0, s_topmost);
            EXPECT_EQ(GetForegroundWindow(), box);
            s_checked = true;
            // Closing a box whose only button is OK answers IDOK.
            PostMessageW(box, WM_CLOSE, 0, 0);
        });
        HWND owner = owned ? MakeWindow(WS_VISIBLE) : nullptr;
        EXPECT_EQ(MessageBoxW(owner, u"Call Ostrel\r\n1.1.0", u"About", MB_ICONINFORMATION), IDOK);
        EXPECT_TRUE(s_checked);
        if (owned) {
            // After the box closes, the foreground returns to the owner.
            EXPECT_EQ(GetForegroundWindow(), owner);
        }
    }
}

}  // namespace
}  // namespace hs::user::test
