/*
 * Builds and runs the platform's message box. MessageBoxW measures the text with a probe layout,
 * then lays the box out again with the measured height. It creates a popup window whose creation
 * parameter is a BoxState on its own stack. MessageBoxProc finds that state through the window's
 * user data, paints it, and turns clicks, keys and closing into Answer, which records the result
 * and wakes the queue. RunPlatformModal pumps messages until the state's done flag is set;
 * MessageBoxW then returns the result and frees both fonts.
 */
#include "user/MessageBox.h"

#include <algorithm>

#include "platform/WinGdi.h"
#include "user/UserErrors.h"
#include "user/PlatformModal.h"
#include "user/WindowManager.h"

namespace hs::user {

// Only the MB_TYPEMASK bits are looked at, so icon and default-button flags leave the set
// unchanged. Every case yields at least one button, which the layout's division and the
// procedure's front() and back() rely on. The last button is the one Escape, F2 and closing
// choose: Cancel, No, Ignore or OK. Rectangles start empty here and are filled by
// LayOutMessageBox.
std::vector<MessageBoxButton> MessageBoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{u"OK", IDOK, {}}, {u"Cancel", IDCANCEL, {}}};
        case MB_ABORTRETRYIGNORE:
            return {{u"Abort", IDABORT, {}}, {u"Retry", IDRETRY, {}}, {u"Ignore", IDIGNORE, {}}};
        case MB_YESNOCANCEL:
            return {{u"Yes", IDYES, {}}, {u"No", IDNO, {}}, {u"Cancel", IDCANCEL, {}}};
        case MB_YESNO:
            return {{u"Yes", IDYES, {}}, {u"No", IDNO, {}}};
        case MB_RETRYCANCEL:
            return {{u"Retry", IDRETRY, {}}, {u"Cancel", IDCANCEL, {}}};
        default:
            return {{u"OK", IDOK, {}}};
    }
}

// Every size derives from iconSize. For iconSize 64 on a 480 by 640 display with textHeight 40,
// margin and pad are 16, the caption is 40 and buttons are 48 high. The box is 448 wide and
// 40+16+40+16+48+16 = 176 high, placed at y 232, so window is {16, 232, 464, 408}. Two buttons are
// then (448 - 3*16)/2 = 200 wide, at x 16 and 232, with top 176 - 16 - 48 = 112.
MessageBoxLayout LayOutMessageBox(UINT type, int width, int height, int iconSize, int textHeight) {
    MessageBoxLayout l;
    int margin = iconSize / 4;
    int pad = iconSize / 4;
    int captionHeight = iconSize / 2 + iconSize / 8;
    int buttonHeight = iconSize * 3 / 4;
    // The box never narrows below four pads, so the text rectangle keeps a positive width even on
    // a tiny display.
    int boxWidth = std::max(width - 2 * margin, 4 * pad);
    // Text gets at least half an icon and at most half the display, but never less than that
    // minimum. A zero height from the probe pass or from a failed measurement still leaves room
    // for a line.
    textHeight = std::clamp(textHeight, iconSize / 2, std::max(iconSize / 2, height / 2));
    int boxHeight = captionHeight + pad + textHeight + pad + buttonHeight + pad;
    // A box taller than the display is pinned to the top instead of getting a negative y.
    int y = std::max((height - boxHeight) / 2, 0);
    l.window = RECT{margin, y, margin + boxWidth, y + boxHeight};
    // Caption, text and button rectangles are in the box's client coordinates, unlike window,
    // which is on the screen.
    l.caption = RECT{0, 0, boxWidth, captionHeight};
    l.text = RECT{pad, captionHeight + pad, boxWidth - pad, captionHeight + pad + textHeight};
    l.buttons = MessageBoxButtons(type);
    int n = int(l.buttons.size());
    // Buttons share the width left after n+1 pads; the floor of 1 keeps each rectangle at least
    // one pixel wide when the box is too narrow.
    int buttonWidth = std::max((boxWidth - (n + 1) * pad) / n, 1);
    int top = boxHeight - pad - buttonHeight;
    for (int i = 0; i < n; ++i) {
        int left = pad + i * (buttonWidth + pad);
        l.buttons[i].rect = RECT{left, top, left + buttonWidth, top + buttonHeight};
    }
    return l;
}

namespace {

// Per-box state living in MessageBoxW's stack frame and reached by the window procedure through
// the window's user data. pressed is the index of the button held down, -1 for none; done and
// result are what RunPlatformModal and MessageBoxW read afterwards.
struct BoxState {
    std::u16string text;
    UINT type = 0;
    MessageBoxLayout layout;
    HFONT font = nullptr;
    HFONT boldFont = nullptr;
    int pressed = -1;
    bool done = false;
    int result = 0;
};

// Null before WM_CREATE stores the pointer and after RunPlatformModal clears the user data; the
// procedure treats null as having no state.
BoxState* StateOf(HWND hwnd) {
    return reinterpret_cast<BoxState*>(GetWindowLongW(hwnd, GWL_USERDATA));
}

// A negative lfHeight asks GDI for the character height rather than the cell height. The face name
// is copied with its terminating null, since std::end of the array lies past the terminator.
HFONT MakeFont(int height, int weight) {
    LOGFONTW lf{};
    lf.lfHeight = -height;
    lf.lfWeight = weight;
    const char16_t face[] = u"Tahoma";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// Setting done alone would not end a loop that is waiting for messages. Waking the queue bumps its
// change counter, so the waiting call returns and the loop checks done again.
void Answer(HWND hwnd, BoxState* s, int result) {
    s->done = true;
    s->result = result;
    WindowManager::Get().Queue().Wake();
    (void)hwnd;
}

// Hit test in client coordinates with right and bottom excluded, so adjacent rectangles never both
// match; -1 when the point is over no button.
int ButtonAt(const BoxState* s, POINT p) {
    for (size_t i = 0; i < s->layout.buttons.size(); ++i) {
        const RECT& r = s->layout.buttons[i].rect;
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return int(i);
    }
    return -1;
}

// Paints the whole client area itself, since WM_ERASEBKGND is answered as done. It draws a
// one-pixel frame, the face, the caption bar with the window title, the wrapped text and the
// buttons, the pressed one in a darker fill. The five brushes are made for each paint and deleted
// at the end, after the original font is put back into the DC.
void Paint(HWND hwnd, BoxState* s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH frame = CreateSolidBrush(RGB(0x40, 0x40, 0x40));
    HBRUSH face = CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF));
    HBRUSH bar = CreateSolidBrush(RGB(0x1C, 0x3C, 0x78));
    HBRUSH button = CreateSolidBrush(RGB(0xD8, 0xD8, 0xD8));
    HBRUSH pressed = CreateSolidBrush(RGB(0x90, 0x90, 0x90));
    FillRect(hdc, &client, frame);
    RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    FillRect(hdc, &inner, face);
    RECT caption = s->layout.caption;
    FillRect(hdc, &caption, bar);
    SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(hdc, s->boldFont);
    SetTextColor(hdc, RGB(0xFF, 0xFF, 0xFF));
    // The title is cut at 255 characters plus the terminator.
    WCHAR title[256] = {};
    GetWindowTextW(hwnd, title, 256);
    RECT captionText = caption;
    // Indents the title by a quarter of the caption's height.
    captionText.left += caption.bottom / 4;
    DrawTextW(hdc, title, -1, &captionText,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(hdc, s->font);
    SetTextColor(hdc, RGB(0, 0, 0));
    RECT text = s->layout.text;
    DrawTextW(hdc, s->text.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(hdc, s->boldFont);
    for (size_t i = 0; i < s->layout.buttons.size(); ++i) {
        RECT r = s->layout.buttons[i].rect;
        FillRect(hdc, &r, frame);
        RECT f{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        // Shows the button recorded at WM_LBUTTONDOWN as pressed until the mouse button is
        // released.
        FillRect(hdc, &f, int(i) == s->pressed ? pressed : button);
        DrawTextW(hdc, s->layout.buttons[i].label.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(hdc, oldFont);
    for (HBRUSH b : {frame, face, bar, button, pressed})
        DeleteObject(b);
    EndPaint(hwnd, &ps);
}

// WM_CREATE stores the BoxState passed as the creation parameter; any later message that finds no
// state goes to DefWindowProcW.
LRESULT CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return 0;
    }
    BoxState* s = StateOf(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    const auto& buttons = s->layout.buttons;
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            // The press only records which button is under the pointer; the answer comes at
            // release.
            s->pressed = ButtonAt(s, POINT{LOWORD(lParam), HIWORD(lParam)});
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            // The release answers with whatever button it lands on, even if the press was
            // elsewhere. Releasing over no button answers nothing and just clears the highlight.
            int hit = ButtonAt(s, POINT{LOWORD(lParam), HIWORD(lParam)});
            s->pressed = -1;
            InvalidateRect(hwnd, nullptr, FALSE);
            if (hit >= 0)
                Answer(hwnd, s, buttons[hit].result);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                // Enter picks the second button when MB_DEFBUTTON2 is set and a second button
                // exists, otherwise the first.
                size_t def = (s->type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
                Answer(hwnd, s, buttons[def].result);
            } else if (wParam == VK_ESCAPE) {
                Answer(hwnd, s, buttons.back().result);
            }
            return 0;
        // F1 and F2 answer on key up, with the first and the last button.
        case WM_KEYUP:
            if (wParam == VK_F1)
                Answer(hwnd, s, buttons.front().result);
            if (wParam == VK_F2)
                Answer(hwnd, s, buttons.back().result);
            return 0;
        case WM_CHAR: {
            WCHAR c = WCHAR(wParam);
            // Y and N, in either case, answer only when the box has a Yes or a No button; other
            // characters are ignored.
            for (const auto& b : buttons) {
                bool yes = b.result == IDYES && (c == u'y' || c == u'Y');
                bool no = b.result == IDNO && (c == u'n' || c == u'N');
                if (yes || no)
                    Answer(hwnd, s, b.result);
            }
            return 0;
        }
        // Closing answers like Escape, with the last button.
        case WM_CLOSE:
            Answer(hwnd, s, buttons.back().result);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// Registers the class only when the class table does not have it yet.
void EnsureClass() {
    ClassTable& classes = WindowManager::Get().Classes();
    if (classes.Find(kMessageBoxClass))
        return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = MessageBoxProc;
    wc.lpszClassName = kMessageBoxClass;
    DWORD error = 0;
    classes.Register(wc, &error);
}

// DT_CALCRECT makes DrawTextW only compute the rectangle the wrapped text needs at this width. It
// uses the same flags Paint draws with, so the height matches. Returns 0 when no memory DC can be
// made.
int MeasureText(HFONT font, const std::u16string& text, int width) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return 0;
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteDC(dc);
    return r.bottom - r.top;
}

}  // namespace
}  // namespace hs::user

using namespace hs::user;

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    WindowManager& m = WindowManager::Get();
    EnsureClass();
    hs::DisplayInfo d = m.Display();
    int icon = int(d.iconSize);
    BoxState state;
    state.text = text ? text : u"";
    state.type = type;
    // Both fonts are 3/8 of the icon size high, with weights 400 and 700.
    state.font = MakeFont(icon * 3 / 8, 400);
    state.boldFont = MakeFont(icon * 3 / 8, 700);
    // The first pass only supplies the text rectangle's width, which does not depend on
    // textHeight. The second pass uses the height the text wraps to at that width.
    MessageBoxLayout probe = LayOutMessageBox(type, int(d.width), int(d.height), icon, 0);
    int textHeight = MeasureText(state.font, state.text, probe.text.right - probe.text.left);
    state.layout = LayOutMessageBox(type, int(d.width), int(d.height), icon, textHeight);
    const RECT& r = state.layout.window;

    // Only a window of this program can own the box, and then through its top-level window.
    HWND ownerTop = m.IsOurs(owner) ? m.TopLevelOf(owner) : nullptr;
    HWND box = CreateWindowExW(PlatformModalExStyle(ownerTop) | WS_EX_HANDSET_NOTICE, kMessageBoxClass,
                               caption ? caption : u"Error", WS_POPUP, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, ownerTop, nullptr, nullptr, &state);
    int result = 0;
    if (box) {
        // The box's procedure writes state.done and state.result. RunPlatformModal clears the user
        // data and destroys the window before it returns, so the state on this stack outlives the
        // window's use of it.
        RunPlatformModal(box, ownerTop, state.done);
        // result stays 0 when the window could not be made or the loop ended without an answer,
        // for a quit or when the window went away.
        if (state.done)
            result = state.result;
    }
    DeleteObject(state.font);
    DeleteObject(state.boldFont);
    return result;
}
