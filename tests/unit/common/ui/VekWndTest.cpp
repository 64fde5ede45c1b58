// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ui/VekWnd.h"

namespace {

// One recorded slot call. Only OnUserMessage and DefWindowProc fill message, and only the pen
// slots fill x and y.
struct Call {
    std::string slot;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LONG x = 0;
    LONG y = 0;
};

// Records which slot each message reaches, with its arguments; every slot answers `answer`.
class RecordingWnd : public CVekWnd {
  public:
    // Public entry point to the base Dispatch, so the tests can route a message to the slots
    // without a real window.
    LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        return CVekWnd::Dispatch(window, message, wParam, lParam);
    }

// Each generated slot records its own name through the stringized macro argument, with message 0,
// and returns answer, so one field can make every slot report kNotHandled at once.
#define RECORD(name)                                            \
    LRESULT name(HWND, WPARAM wParam, LPARAM lParam) override { \
        calls.push_back({#name, 0, wParam, lParam});            \
        return answer;                                          \
    }
    RECORD(OnPaint)
    RECORD(OnSettingChange)
    RECORD(OnSize)
    RECORD(OnNotify)
    RECORD(OnDrawItem)
    RECORD(OnMeasureItem)
    RECORD(OnChar)
    RECORD(OnKeyDown)
    RECORD(OnKeyUp)
    RECORD(OnEraseBkgnd)
    RECORD(OnInitDialog)
    RECORD(OnTimer)
    RECORD(OnDestroy)
    RECORD(OnCommand)
    RECORD(OnActivate)
    RECORD(OnHotKey)
    RECORD(OnHScroll)
    RECORD(OnVScroll)
    RECORD(OnKillFocus)
    RECORD(OnSetFocus)
    RECORD(OnHibernate)
    RECORD(OnSysColorChange)
    RECORD(OnCtlColorStatic)
    RECORD(OnCtlColorBtn)
    RECORD(OnCopyData)
    RECORD(OnHelp)
    RECORD(OnEnterMenuLoop)
    RECORD(OnExitMenuLoop)
    RECORD(OnCaptureChanged)
    RECORD(OnClose)
#undef RECORD

    LRESULT OnUserMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override {
        calls.push_back({"OnUserMessage", message, wParam, lParam});
        return answer;
    }
    LRESULT OnLButtonUp(HWND, POINT* p) override {
        return Point("OnLButtonUp", p);
    }
    LRESULT OnLButtonDown(HWND, POINT* p) override {
        return Point("OnLButtonDown", p);
    }
    LRESULT OnMouseMove(HWND, POINT* p) override {
        return Point("OnMouseMove", p);
    }
    // Stands in for the platform default. Its fixed 77 differs from answer's 5, so a result shows
    // whether a message fell through to it.
    LRESULT DefWindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) override {
        calls.push_back({"DefWindowProc", message, wParam, lParam});
        return 77;
    }

    // The pen slots receive a POINT instead of raw parameters, so the recorded x and y show how
    // Dispatch unpacked lParam.
    LRESULT Point(const char* slot, POINT* p) {
        Call call{slot};
        call.x = p->x;
        call.y = p->y;
        calls.push_back(call);
        return answer;
    }

    std::vector<Call> calls;
    LRESULT answer = 5;
};

struct RouteCase {
    UINT message;
    const char* slot;
};

// WM_QUIT is expected at OnClose together with WM_CLOSE. The user range is checked at WM_USER,
// inside it and at a value above WM_USER + 500, and all three reach OnUserMessage. WM_SETTEXT and
// WM_SHOWWINDOW have no slot and go straight to the default.
const RouteCase kRoutes[] = {
    {WM_PAINT, "OnPaint"},
    {WM_SETTINGCHANGE, "OnSettingChange"},
    {WM_SIZE, "OnSize"},
    {WM_NOTIFY, "OnNotify"},
    {WM_DRAWITEM, "OnDrawItem"},
    {WM_MEASUREITEM, "OnMeasureItem"},
    {WM_CHAR, "OnChar"},
    {WM_KEYDOWN, "OnKeyDown"},
    {WM_KEYUP, "OnKeyUp"},
    {WM_ERASEBKGND, "OnEraseBkgnd"},
    {WM_TIMER, "OnTimer"},
    {WM_DESTROY, "OnDestroy"},
    {WM_COMMAND, "OnCommand"},
    {WM_ACTIVATE, "OnActivate"},
    {WM_HOTKEY, "OnHotKey"},
    {WM_HSCROLL, "OnHScroll"},
    {WM_VSCROLL, "OnVScroll"},
    {WM_KILLFOCUS, "OnKillFocus"},
    {WM_SETFOCUS, "OnSetFocus"},
    {WM_HIBERNATE, "OnHibernate"},
    {WM_SYSCOLORCHANGE, "OnSysColorChange"},
    {WM_CTLCOLORSTATIC, "OnCtlColorStatic"},
    {WM_CTLCOLORBTN, "OnCtlColorBtn"},
    {WM_COPYDATA, "OnCopyData"},
    {WM_HELP, "OnHelp"},
    {WM_ENTERMENULOOP, "OnEnterMenuLoop"},
    {WM_EXITMENULOOP, "OnExitMenuLoop"},
    {WM_CAPTURECHANGED, "OnCaptureChanged"},
    {WM_CLOSE, "OnClose"},
    {WM_QUIT, "OnClose"},
    {WM_USER, "OnUserMessage"},
    {WM_USER + 500, "OnUserMessage"},
    {0x8100, "OnUserMessage"},
    {WM_SETTEXT, "DefWindowProc"},
    {WM_SHOWWINDOW, "DefWindowProc"},
};

// A handle that belongs to no window; the recording slots never use it, so no window has to exist.
HWND FakeWindow() {
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x42));
}

TEST(VekWndDispatchTest, EachMessageReachesItsSlotWithItsArguments) {
    for (const RouteCase& route : kRoutes) {
        RecordingWnd wnd;
        // Distinct wParam and lParam values show that each slot gets the arguments unchanged. The
        // result must be answer's 5, unless the message went to the default and returned its 77.
        LRESULT result = wnd.Dispatch(FakeWindow(), route.message, 0x1234, 0x5678);
        ASSERT_EQ(wnd.calls.size(), 1u) << route.slot;
        EXPECT_EQ(wnd.calls[0].slot, route.slot) << std::hex << route.message;
        EXPECT_EQ(wnd.calls[0].wParam, 0x1234u) << route.slot;
        EXPECT_EQ(wnd.calls[0].lParam, 0x5678) << route.slot;
        EXPECT_EQ(result, std::string(route.slot) == "DefWindowProc" ? 77 : 5) << route.slot;
    }
}

TEST(VekWndDispatchTest, NotHandledGoesOnToTheDefaultProcedure) {
    for (const RouteCase& route : kRoutes) {
        RecordingWnd wnd;
        // When every slot answers kNotHandled, Dispatch falls back to DefWindowProc with the
        // original message, and the 77 becomes the result. Messages that have no slot reach it
        // directly and pass the same checks.
        wnd.answer = CVekWnd::kNotHandled;
        LRESULT result = wnd.Dispatch(FakeWindow(), route.message, 1, 2);
        EXPECT_EQ(result, 77) << route.slot;
        EXPECT_EQ(wnd.calls.back().slot, "DefWindowProc") << route.slot;
        EXPECT_EQ(wnd.calls.back().message, route.message) << route.slot;
    }
}

TEST(VekWndDispatchTest, PenCoordinatesAreUnsigned) {
    const struct {
        UINT message;
        const char* slot;
        LPARAM lParam;
        LONG x;
        LONG y;
    } cases[] = {{WM_MOUSEMOVE, "OnMouseMove", static_cast<LPARAM>(0xFFF00010u), 16, 65520},
                 {WM_LBUTTONDOWN, "OnLButtonDown", MAKELPARAM(3, 4), 3, 4},
                 {WM_LBUTTONUP, "OnLButtonUp", static_cast<LPARAM>(0x0001FFFFu), 65535, 1}};
    for (const auto& c : cases) {
        RecordingWnd wnd;
        wnd.Dispatch(FakeWindow(), c.message, 0, c.lParam);
        ASSERT_EQ(wnd.calls.size(), 1u);
        EXPECT_EQ(wnd.calls[0].slot, c.slot);
        EXPECT_EQ(wnd.calls[0].x, c.x);
        EXPECT_EQ(wnd.calls[0].y, c.y);
    }
}

// The real windows of the platform: creation, the single-instance rule and the class it registers.
class ClosingWnd : public CVekWnd {
  public:
    // Returns initResult so that a test can make initialisation answer -1 and cancel Create.
    LRESULT OnInitDialog(HWND, WPARAM, LPARAM) override {
        ++inits;
        return initResult;
    }
    // Counts each destruction, then keeps the base behaviour, which clears the object's handle.
    LRESULT OnDestroy(HWND window, WPARAM wParam, LPARAM lParam) override {
        ++destroyed;
        return CVekWnd::OnDestroy(window, wParam, lParam);
    }
    LRESULT initResult = 1;
    int inits = 0;
    int destroyed = 0;
};

TEST(VekWndTest, CreateRegistersTheDefaultClassAndDestroyUnregistersIt) {
    ClosingWnd wnd;
    // With a null class name, Create uses the default class VekClassDefault. The window's
    // GWL_USERDATA holds the object's address so WndProc can find it.
    ASSERT_TRUE(wnd.Create(u"Plain", nullptr, nullptr, u"", 0, 0, 50, 50, 0, 0));
    EXPECT_EQ(std::u16string(wnd.GetWindowClassName()), u"VekClassDefault");
    HWND window = wnd.GetWindow();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(GetWindowLongW(window, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&wnd));
    EXPECT_EQ(wnd.Destroy(), 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(wnd.GetWindow(), nullptr);
    EXPECT_EQ(wnd.destroyed, 0);  // the handle is forgotten before the window goes

    // The class is free again for the next object.
    ClosingWnd next;
    EXPECT_TRUE(next.Create(u"Plain", nullptr, nullptr, nullptr, 0, 0, 50, 50, 0, 0));
}

TEST(VekWndTest, SecondWindowOfTheSameClassAndTitleIsRefused) {
    ClosingWnd first;
    ASSERT_TRUE(first.Create(u"Only One", nullptr, nullptr, u"ClassOnlyOne", 0, 0, 50, 50, 0, WS_VISIBLE));
    ClosingWnd second;
    // A live window with the same class and title makes a second Create fail. The refused object's
    // handle stays null and the first window is brought to the foreground.
    EXPECT_FALSE(second.Create(u"Only One", nullptr, nullptr, u"ClassOnlyOne", 0, 0, 50, 50, 0, WS_VISIBLE));
    EXPECT_EQ(second.GetWindow(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), first.GetWindow());
}

TEST(VekWndTest, InitResultOfMinusOneCancelsCreation) {
    ClosingWnd wnd;
    wnd.initResult = -1;
    EXPECT_FALSE(wnd.Create(u"Refused", nullptr, nullptr, u"ClassRefused", 0, 0, 50, 50, 0, 0));
}

TEST(VekWndTest, MessageForAnotherObjectsWindowIsLeftToTheDefault) {
    ClosingWnd wnd;
    ASSERT_TRUE(wnd.Create(u"Owner", nullptr, nullptr, u"ClassOwner", 0, 0, 50, 50, 0, 0));
    ClosingWnd stranger;
    HWND window = wnd.GetWindow();
    // Pointing GWL_USERDATA at a different object makes WndProc treat the window as not its own.
    // WM_DESTROY then gets exactly DefWindowProcW's answer and the stranger's OnDestroy never
    // runs. The original pointer is put back so that the later destruction reaches wnd.
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&stranger));
    EXPECT_EQ(CVekWnd::WndProc(window, WM_DESTROY, 0, 0), DefWindowProcW(window, WM_DESTROY, 0, 0));
    EXPECT_EQ(stranger.destroyed, 0);
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&wnd));
}

TEST(VekWndTest, DestroyMessageForgetsTheHandle) {
    ClosingWnd wnd;
    ASSERT_TRUE(wnd.Create(u"Gone", nullptr, nullptr, u"ClassGone", 0, 0, 50, 50, 0, 0));
    HWND window = wnd.GetWindow();
    // Destroying the window directly, not through Destroy, still reaches OnDestroy once and clears
    // the object's handle.
    DestroyWindow(window);
    EXPECT_EQ(wnd.destroyed, 1);
    EXPECT_EQ(wnd.GetWindow(), nullptr);
}

// Creation and destruction messages that reach a live window outside its creation and destruction are no
// creation or destruction: the window stays bound to its object and keeps receiving its messages. (The
// platform lets no other program send or post them; WM_CREATE, which carries a pointer, is only sent.)
TEST(VekWndTest, PostedCreationAndDestructionMessagesLeaveTheWindowBound) {
    ClosingWnd wnd;
    ASSERT_TRUE(wnd.Create(u"Bound", nullptr, nullptr, u"ClassBound", 0, 0, 50, 50, 0, 0));
    HWND window = wnd.GetWindow();
    ClosingWnd stranger;
    for (UINT message : {WM_CREATE, WM_INITDIALOG, WM_DESTROY}) {
        // WM_INITDIALOG carries the stranger's address in lParam, so if it were taken as creation
        // the window would be rebound to the stranger. WM_CREATE is sent, since it is not posted;
        // the other two are posted and then pumped.
        const LPARAM lParam = message == WM_INITDIALOG ? reinterpret_cast<LPARAM>(&stranger) : 0;
        if (message == WM_CREATE) {
            SendMessageW(window, message, 0, lParam);
        } else {
            ASSERT_TRUE(PostMessageW(window, message, 0, lParam));
        }
        MSG posted = {};
        // Drains the queue so the posted messages reach WndProc before the binding is checked.
        while (PeekMessageW(&posted, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&posted);
        }
        EXPECT_EQ(wnd.GetWindow(), window) << message;
        EXPECT_EQ(GetWindowLongW(window, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&wnd)) << message;
    }
    EXPECT_EQ(stranger.GetWindow(), nullptr);
    // OnInitDialog ran once, during Create; the posted WM_INITDIALOG did not run it again.
    EXPECT_EQ(wnd.inits, 1);
    DestroyWindow(window);
    EXPECT_EQ(wnd.GetWindow(), nullptr);
}

TEST(VekWndTest, CloseOfAWindowPostsQuit) {
    ClosingWnd wnd;
    ASSERT_TRUE(wnd.Create(u"Closing", nullptr, nullptr, u"ClassClosing", 0, 0, 50, 50, 0, 0));
    // Sending runs the close handler at once. The quit it posts waits in the queue, and the window
    // itself is still alive afterwards.
    SendMessageW(wnd.GetWindow(), WM_CLOSE, 0, 0);
    MSG message = {};
    bool sawQuit = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The loop only looks at the messages without dispatching them, and it leaves the queue
        // empty.
        sawQuit = sawQuit || message.message == WM_QUIT;
    }
    EXPECT_TRUE(sawQuit);
    EXPECT_TRUE(IsWindow(wnd.GetWindow()));
}

}  // namespace
