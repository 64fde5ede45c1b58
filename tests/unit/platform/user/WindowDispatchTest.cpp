// Classes, creation and destruction, the default procedure and input routing to windows.
#include <algorithm>

#include "WindowTestSupport.h"
#include "gdi/WindowSurface.h"
#include "platform/ShellUi.h"
#include "support/TextBoundCases.h"

namespace hs::user::test {
namespace {

using Messages = std::vector<UINT>;

// SetUp has already registered kClass, so a name that differs only in case must be refused.
TEST_F(WindowTest, ClassRegistrationRules) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"recordingCLASS";
    EXPECT_EQ(RegisterClassW(&wc), 0) << "names match without regard to case";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));

    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    // A class can't be unregistered while one of its windows exists. After DestroyWindow the same
    // call succeeds, and a second call finds no class.
    EXPECT_FALSE(UnregisterClassW(kClass, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassW(kClass, nullptr));
    EXPECT_FALSE(UnregisterClassW(kClass, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(WindowTest, CreateByAtomOrNameAndUnknownClass) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"ByAtom";
    ATOM atom = RegisterClassW(&wc);
    ASSERT_NE(atom, 0);
    // MAKEINTATOM lets the atom stand in for the class name. GetClassNameW still gives back the
    // registered spelling, 6 characters, while FindWindowW matches it without regard to case.
    HWND byAtom =
        CreateWindowExW(0, MAKEINTATOM(atom), u"A", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(byAtom, nullptr);
    WCHAR name[32];
    EXPECT_EQ(GetClassNameW(byAtom, name, 32), 6);
    EXPECT_EQ(std::u16string(name), u"ByAtom");
    EXPECT_EQ(FindWindowW(u"byatom", u"A"), byAtom);
    EXPECT_EQ(CreateWindowExW(0, u"Nope", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// One creation path: the style, what the handler answers to WM_CREATE, whether CreateWindowExW
// gives a handle, and the messages the new window sees.
struct CreationCase {
    const char* name;
    DWORD style;
    LRESULT createResult;
    bool created;
    Messages expected;  // in order, for the new window, up to the end of CreateWindowExW
};

class CreationTest : public WindowTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(CreationTest, MessagesInOrder) {
    const CreationCase& c = GetParam();
    int param = 0;
    // Taken from the CREATESTRUCTW, to show that the last argument of MakeWindow reaches WM_CREATE
    // even when creation is refused.
    LPARAM createParams = 0;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_CREATE)
            return false;
        createParams = reinterpret_cast<LPARAM>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        *result = c.createResult;
        return true;
    };
    HWND hwnd = MakeWindow(c.style, {0, 0, 200, 100}, nullptr, &param);
    EXPECT_EQ(hwnd != nullptr, c.created);
    EXPECT_EQ(createParams, reinterpret_cast<LPARAM>(&param));
    ASSERT_FALSE(s_received.empty());
    // The handle comes from the first recorded message, not the return value, because a refused
    // creation returns null although the window did receive messages.
    HWND first = s_received.front().hwnd;
    EXPECT_EQ(MessagesOf(first), c.expected);
    EXPECT_EQ(IsWindow(first), c.created);
    if (c.created) {
        auto sizes = Of(first, WM_SIZE);
        ASSERT_EQ(sizes.size(), 1u);
        // MAKELPARAM(200, 100) packs the client width and height of the {0,0,200,100} rectangle.
        EXPECT_EQ(sizes[0].lParam, MAKELPARAM(200, 100));
        EXPECT_EQ(IsWindowVisible(first), (c.style & WS_VISIBLE) != 0);
    }
}

// A WM_CREATE answer of -1 refuses the window. It then gets WM_DESTROY and WM_NCDESTROY in place
// of WM_SIZE and WM_MOVE, and no WM_SHOWWINDOW although WS_VISIBLE is set.
INSTANTIATE_TEST_SUITE_P(
    Paths, CreationTest,
    ::testing::Values(CreationCase{"Hidden", 0, 0, true, {WM_CREATE, WM_SIZE, WM_MOVE}},
                      CreationCase{
                          "Visible", WS_VISIBLE, 0, true, {WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}},
                      CreationCase{"Refused", WS_VISIBLE, -1, false, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, VisibleWindowIsActivatedThenFocusedAndPainted) {
    HWND hwnd = MakeWindow(WS_VISIBLE);
    // Creation messages are dropped, so only what the queue brings afterwards is compared:
    // activation and focus first, then painting.
    s_received.clear();
    Pump();
    EXPECT_EQ(MessagesOf(hwnd), (Messages{WM_ACTIVATE, WM_SETFOCUS, WM_PAINT, WM_ERASEBKGND}));
    EXPECT_EQ(Of(hwnd, WM_ACTIVATE)[0].wParam, WPARAM(WA_ACTIVE));
    EXPECT_EQ(GetForegroundWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    s_received.clear();
    Pump();
    EXPECT_TRUE(s_received.empty()) << "the default WM_PAINT validates";
}

TEST_F(WindowTest, ActivationMovesBetweenWindows) {
    HWND a = MakeWindow(WS_VISIBLE);
    HWND b = MakeWindow(WS_VISIBLE);
    Pump();
    s_received.clear();
    // The handle with its lowest bit set must still name window a.
    EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(a) | 1)))
        << "the low bit of the handle may be set";
    Pump();
    ASSERT_EQ(Of(b, WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(Of(b, WM_ACTIVATE)[0].wParam, WPARAM(WA_INACTIVE));
    EXPECT_EQ(Of(b, WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(Of(a, WM_ACTIVATE)[0].wParam, WPARAM(WA_ACTIVE));
    EXPECT_EQ(GetFocus(), a);
    ShowWindow(a, SW_HIDE);
    Pump();
    EXPECT_EQ(GetForegroundWindow(), b) << "hiding the foreground window passes the foreground on";
}

// The back buffers of the programs hold only what they last painted, so a window that another one
// covered must repaint once it is uncovered.
TEST_F(WindowTest, UncoveredWindowsRepaint) {
    HWND below = MakeWindow(WS_VISIBLE);
    // aside, at {0,0,100,100}, lies outside top at {200,200,480,640}. below has the default
    // full-display rectangle, so top covers part of it.
    HWND aside = MakeWindow(WS_VISIBLE, {0, 0, 100, 100});
    HWND top = MakeWindow(WS_VISIBLE, {200, 200, 480, 640});
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, below);
    Pump();
    s_received.clear();
    ShowWindow(top, SW_HIDE);
    Pump();
    EXPECT_EQ(Of(below, WM_PAINT).size(), 1u) << "hiding uncovers the window beneath";
    EXPECT_EQ(Of(child, WM_PAINT).size(), 1u) << "and its children";
    EXPECT_TRUE(Of(aside, WM_PAINT).empty()) << "a window that never lay under it keeps its picture";

    // top is shown again and the record cleared, so the destroy below is measured on its own.
    ShowWindow(top, SW_SHOW);
    Pump();
    s_received.clear();
    DestroyWindow(top);
    Pump();
    EXPECT_EQ(Of(below, WM_PAINT).size(), 1u) << "destroying uncovers it as well";

    // The first hide may repaint what aside covered; only the repeated hide is checked.
    ShowWindow(aside, SW_HIDE);
    Pump();
    s_received.clear();
    ShowWindow(aside, SW_HIDE);
    Pump();
    EXPECT_TRUE(Of(below, WM_PAINT).empty()) << "hiding a hidden window uncovers nothing";
}

TEST_F(WindowTest, DestroyOrderFocusAndCapture) {
    HWND parent = MakeWindow(WS_VISIBLE);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, parent);
    Pump();
    SetFocus(child);
    SetCapture(parent);
    s_received.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    // Only focus, capture and destruction messages are compared; paint and activation messages in
    // between are left out.
    std::vector<std::pair<HWND, UINT>> seen;
    for (const auto& r : s_received) {
        if (r.msg == WM_KILLFOCUS || r.msg == WM_CAPTURECHANGED || r.msg == WM_DESTROY ||
            r.msg == WM_NCDESTROY)
            seen.push_back({r.hwnd, r.msg});
    }
    // WM_DESTROY goes down from parent to child while WM_NCDESTROY comes back up, so the child is
    // finished before its parent's last message.
    std::vector<std::pair<HWND, UINT>> expected{{child, WM_KILLFOCUS}, {parent, WM_CAPTURECHANGED},
                                                {parent, WM_DESTROY},  {child, WM_DESTROY},
                                                {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // A destroyed handle is no longer a window, so destroying it again fails.
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTest, DefaultCloseDestroysAndQuitEndsTheLoop) {
    HWND hwnd = MakeWindow();
    // The quit is posted after the close. The first GetMessageW therefore gets WM_CLOSE, whose
    // default handling destroys the window, and the second returns FALSE with WM_QUIT and exit
    // code 3.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    PostQuitMessage(3);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    DispatchMessageW(&msg);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WindowTest, UserDataHoldsAPointer) {
    HWND hwnd = MakeWindow();
    // The value needs more than 32 bits, so reading it back whole shows that GWL_USERDATA keeps a
    // pointer-sized value. The first set returns 0 as the previous value.
    auto value = static_cast<LONG_PTR>(0x7ffe12345678LL);
    EXPECT_EQ(SetWindowLongW(hwnd, GWL_USERDATA, value), 0);
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_USERDATA), value);
}

// One pen delivery: the window's screen rectangle, whether it holds capture, the coordinates sent,
// and the 16-bit words expected in lParam.
struct PenCase {
    const char* name;
    RECT window;  // screen
    bool capture;
    int x, y;  // as delivered, relative to the top-level window
    WORD expectX, expectY;
};

class PenRoutingTest : public WindowTest, public ::testing::WithParamInterface<PenCase> {};

TEST_P(PenRoutingTest, CoordinatesArriveUnsigned) {
    const PenCase& c = GetParam();
    HWND hwnd = MakeWindow(WS_VISIBLE, c.window);
    Pump();
    if (c.capture)
        SetCapture(hwnd);
    s_received.clear();
    DeliverPen(hwnd, WM_MOUSEMOVE, c.x, c.y);
    Pump();
    auto moves = Of(hwnd, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(LOWORD(moves[0].lParam), c.expectX);
    EXPECT_EQ(HIWORD(moves[0].lParam), c.expectY);
}

// Negative coordinates reach a captured window as unsigned words: -5 becomes 65536 - 5 = 65531,
// and -16 becomes 65520.
INSTANTIATE_TEST_SUITE_P(
    Routing, PenRoutingTest,
    ::testing::Values(PenCase{"Inside", {0, 0, 480, 640}, false, 16, 20, 16, 20},
                      PenCase{"CapturedLeft", {100, 100, 300, 300}, true, -5, 10, 65531, 10},
                      PenCase{"CapturedAbove", {100, 100, 300, 300}, true, 16, -16, 16, 65520}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, PenGoesToTheChildUnderIt) {
    HWND top = MakeWindow(WS_VISIBLE, {0, 0, 480, 640});
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {100, 200, 200, 260}, top);
    // This child covers the whole top window but is not visible, so it must never take the pen.
    HWND hidden = MakeWindow(WS_CHILD, {0, 0, 480, 640}, top);
    Pump();
    s_received.clear();
    // 150,210 in top lies inside the child at {100,200,200,260}, giving 50,10 in the child's
    // coordinates. 10,10 lies outside the child, so the button-up stays with top.
    DeliverPen(top, WM_LBUTTONDOWN, 150, 210);
    DeliverPen(top, WM_LBUTTONUP, 10, 10);
    Pump();
    ASSERT_EQ(Of(child, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(child, WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(50, 10));
    ASSERT_EQ(Of(top, WM_LBUTTONUP).size(), 1u);
    EXPECT_TRUE(Of(hidden, WM_LBUTTONDOWN).empty());
    EnableWindow(top, FALSE);
    s_received.clear();
    DeliverPen(top, WM_LBUTTONDOWN, 10, 10);
    Pump();
    EXPECT_TRUE(Of(top, WM_LBUTTONDOWN).empty()) << "a disabled window takes no pen input";
}

TEST_F(WindowTest, ChildSharesTheTopLevelSurface) {
    HWND top = MakeWindow(WS_VISIBLE, {0, 0, 480, 640});
    // The child runs past its parent: it starts at 400,600 in a 480 by 640 parent, so only 80 by
    // 40 of its 120 by 100 remains.
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {400, 600, 520, 700}, top);
    SurfaceView topView, childView;
    ASSERT_TRUE(GetWindowSurface(top, &topView));
    ASSERT_TRUE(GetWindowSurface(child, &childView));
    // Both views point at the same pixels; the child differs only in origin and clip.
    EXPECT_EQ(childView.pixels, topView.pixels);
    EXPECT_EQ(topView.width, 640) << "the surface is a square of the display's longer side";
    EXPECT_EQ(childView.originX, 400);
    EXPECT_EQ(childView.originY, 600);
    EXPECT_EQ(childView.clip.right, 80) << "clipped by the parent";
    EXPECT_EQ(childView.clip.bottom, 40);
}

TEST_F(WindowTest, KeysTranslateToCharacters) {
    HWND hwnd = MakeWindow(WS_VISIBLE);
    Pump();
    s_received.clear();
    // F1 and the up arrow give WM_KEYDOWN and WM_KEYUP but no WM_CHAR.
    const std::pair<BYTE, WCHAR> keys[] = {
        {'Q', u'q'}, {'7', u'7'}, {VK_RETURN, u'\r'}, {VK_F1, 0}, {VK_UP, 0}};
    for (auto [vk, ch] : keys) {
        keybd_event(vk, 0, 0, 0);
        keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    }
    // Shift held: letters come upper case, digits give their symbols; released: lower case again.
    keybd_event(VK_SHIFT, 0, 0, 0);
    for (BYTE vk : {BYTE('S'), BYTE('7'), BYTE('2'), BYTE(0xBE)}) {
        keybd_event(vk, 0, 0, 0);
        keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    }
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    keybd_event('S', 0, 0, 0);
    keybd_event('S', 0, KEYEVENTF_KEYUP, 0);
    Pump();
    std::vector<WCHAR> chars;
    for (const auto& r : Of(hwnd, WM_CHAR))
        chars.push_back(WCHAR(r.wParam));
    EXPECT_EQ(chars, (std::vector<WCHAR>{u'q', u'7', u'\r', u'S', u'&', u'@', u'>', u's'}));
    // Five unshifted keys, Shift, four shifted keys and 'S' again make 11 presses, each with one
    // down and one up.
    EXPECT_EQ(Of(hwnd, WM_KEYDOWN).size(), 11u);
    EXPECT_EQ(Of(hwnd, WM_KEYUP).size(), 11u);
}

TEST_F(WindowTest, HotKeysReachTheirWindowOnce) {
    HWND a = MakeWindow(WS_VISIBLE);
    HWND b = MakeWindow(WS_VISIBLE);
    Pump();
    EXPECT_TRUE(RegisterHotKey(a, 7, MOD_PHONEKEY, VK_F3));
    EXPECT_FALSE(RegisterHotKey(b, 1, MOD_PHONEKEY, VK_F3)) << "the first owner keeps the key";
    s_received.clear();
    // The down and up of the hot key must reach its owner as a single WM_HOTKEY carrying id 7,
    // with the modifiers in the low word and the key in the high word. They must reach no other
    // window as keys.
    keybd_event(VK_F3, 69, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(VK_F3, 69, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    Pump();
    auto hot = Of(a, WM_HOTKEY);
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(hot[0].wParam, 7u);
    EXPECT_EQ(HIWORD(hot[0].lParam), VK_F3);
    EXPECT_EQ(LOWORD(hot[0].lParam), MOD_PHONEKEY);
    EXPECT_TRUE(Of(b, WM_KEYDOWN).empty());
    EXPECT_TRUE(UnregisterHotKey(a, 7));
}

TEST_F(WindowTest, SystemMetricsFollowTheDisplay) {
    const std::pair<int, int> metrics[] = {{SM_CXSCREEN, 480}, {SM_CYSCREEN, 640}, {SM_CXICON, 64},
                                           {SM_CYICON, 64},    {SM_CXSMICON, 32},  {SM_CYSMICON, 32}};
    for (auto [index, value] : metrics)
        EXPECT_EQ(GetSystemMetrics(index), value) << index;
    // Resetting with a smaller display changes the metrics read afterwards. TearDown puts back the
    // 480 by 640 display for later tests.
    WindowManager::ResetWithLocalHost(DisplayInfo{240, 320, 16, 32});
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
}

TEST_F(WindowTest, FullScreenStateIsRecorded) {
    HWND hwnd = MakeWindow();
    // Flags are merged: showing the taskbar replaces the earlier hide of it, while the SIP button
    // stays hidden.
    EXPECT_TRUE(SHFullScreen(hwnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON));
    EXPECT_EQ(WindowManager::Get().Find(hwnd)->shellState, DWORD(SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON));
    EXPECT_TRUE(SHFullScreen(hwnd, SHFS_SHOWTASKBAR));
    EXPECT_EQ(WindowManager::Get().Find(hwnd)->shellState, DWORD(SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON));
    EXPECT_FALSE(SHFullScreen(nullptr, SHFS_HIDETASKBAR));
}

TEST_F(WindowTest, MoveWindowSendsSizeAndRepaints) {
    HWND hwnd = MakeWindow(WS_VISIBLE, {0, 0, 100, 100});
    Pump();
    s_received.clear();
    // Keeping the origin and changing only the size sends just WM_SIZE. The repaint flag leaves an
    // update region behind.
    MoveWindow(hwnd, 0, 0, 480, 640, TRUE);
    EXPECT_EQ(MessagesOf(hwnd), (Messages{WM_SIZE}));
    RECT r;
    GetClientRect(hwnd, &r);
    EXPECT_EQ(r.right, 480);
    EXPECT_TRUE(GetUpdateRect(hwnd, &r, FALSE));
    // With no move, size or activation asked for, HWND_TOPMOST only sets WS_EX_TOPMOST.
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(WindowManager::Get().Find(hwnd)->exStyle & WS_EX_TOPMOST);
}

TEST_F(WindowTest, RotationResizesFullScreenWindows) {
    HWND full = MakeWindow(WS_VISIBLE, {0, 0, 480, 640});
    HWND small = MakeWindow(WS_VISIBLE, {10, 10, 110, 110});
    Pump();
    s_received.clear();
    // The display turns to 640 by 480. The window that filled the old display is resized to fill
    // the new one, while the smaller one only learns of the change through WM_SETTINGCHANGE.
    WindowManager::Get().Queue().PostDisplayChange(DisplayInfo{640, 480, 16, 64});
    Pump();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    ASSERT_EQ(Of(full, WM_SIZE).size(), 1u);
    EXPECT_EQ(Of(full, WM_SIZE)[0].lParam, MAKELPARAM(640, 480));
    EXPECT_TRUE(Of(small, WM_SIZE).empty());
    EXPECT_EQ(Of(small, WM_SETTINGCHANGE).size(), 1u);
}

// Without a server the window side decides as the server does: the lowest bit brings the last active
// of the window's visible, enabled popups, even after the disabled window itself was activated.
TEST_F(WindowTest, TheLowestBitBringsTheLastActiveEnabledPopupWithoutAServerToo) {
    auto withBit = [](HWND hwnd) { return reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hwnd) | 1); };
    HWND main = MakeWindow(WS_VISIBLE);
    HWND screen = MakeWindow(WS_VISIBLE, {0, 0, 480, 640}, main);
    HWND other = MakeWindow(WS_VISIBLE);
    Pump();
    EnableWindow(main, FALSE);
    // main is activated while disabled, then other takes the foreground. The later call with the
    // bit must therefore pass over main to screen, the popup made with main as its parent.
    ASSERT_TRUE(SetForegroundWindow(main));
    ASSERT_TRUE(SetForegroundWindow(other));
    EXPECT_TRUE(SetForegroundWindow(withBit(main)));
    EXPECT_EQ(GetForegroundWindow(), screen);
    EnableWindow(screen, FALSE);
    EXPECT_TRUE(SetForegroundWindow(withBit(main)));
    EXPECT_EQ(GetForegroundWindow(), main) << "no enabled popup: the window itself";
    Pump();
}

// A title is kept within the bound of a window text in the program too, made so or set so (a surrogate
// pair at the bound kept whole): what the program reads of its own title is what the server lists.
TEST_F(WindowTest, TitlesAreCutAtTheTextBoundInTheProgram) {
    // Each case gives a text and the count of UTF-16 units kept. Creating the window with the text
    // and setting it afterwards must both keep exactly that many.
    for (const auto& c : testsupport::TextBoundCases()) {
        SCOPED_TRACE(c.text.size());
        HWND made =
            CreateWindowExW(0, kClass, c.text.c_str(), 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(size_t(GetWindowTextLengthW(made)), c.kept);
        ASSERT_TRUE(SetWindowTextW(made, c.text.c_str()));
        EXPECT_EQ(size_t(GetWindowTextLengthW(made)), c.kept);
        // The buffer is one longer than the text, so any cut can only come from the window's
        // bound. The length returned then trims the buffer.
        std::u16string read(c.text.size() + 1, u'\0');
        read.resize(size_t(GetWindowTextW(made, read.data(), int(read.size()))));
        EXPECT_TRUE(read == c.text.substr(0, c.kept)) << read.size();
        DestroyWindow(made);
    }
}

}  // namespace
}  // namespace hs::user::test
