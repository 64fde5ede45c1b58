/*
 * Shows the device's desktop as one full-screen window: it reads the two soft keys from the
 * registry, builds two fonts sized from the icon width, creates the window and pushes it to the
 * bottom of the z-order. A one-second timer repaints only when the minute changes. Each paint
 * draws the background, the time, the date and a bottom bar that carries both key labels.
 * Releasing the pen on a half of the bar, or releasing F1 or F2, starts the command that key
 * opens.
 */
#include "TodayScreen.h"

#include <vector>

namespace hs::today {

namespace {

constexpr WCHAR kClassTitle[] = u"Today";
constexpr UINT_PTR kClockTimer = 1;
constexpr COLORREF kBackground = RGB(16, 40, 88);
constexpr COLORREF kBar = RGB(40, 40, 40);
constexpr COLORREF kText = RGB(255, 255, 255);

// Empty when the key or value is missing, when the value is not a string type, or when it is
// shorter than one character.
std::u16string ReadString(HKEY root, const std::u16string& path, LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return {};
    }
    DWORD type = 0;
    DWORD size = 0;
    std::u16string text;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size >= sizeof(WCHAR)) {
        // The size is in bytes. The buffer gets one zero element more than that, so the text ends
        // even when the stored value lacks its terminator: 10 bytes give 6 elements, the last
        // always zero.
        std::vector<WCHAR> data(size / sizeof(WCHAR) + 1, 0);
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size) ==
            ERROR_SUCCESS) {
            // Copies up to the first zero character.
            text = data.data();
        }
    }
    RegCloseKey(key);
    return text;
}

HFONT MakeFont(int height, LONG weight) {
    LOGFONTW font{};
    // A negative height asks GDI for a character height of that many pixels.
    font.lfHeight = -height;
    font.lfWeight = weight;
    font.lfQuality = ANTIALIASED_QUALITY;
    const WCHAR face[] = u"Tahoma";
    // sizeof counts the terminating zero, so the face name is copied with its end.
    for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) {
        font.lfFaceName[i] = face[i];
    }
    return CreateFontIndirectW(&font);
}

void DrawIn(HDC dc, HFONT font, const std::u16string& text, RECT rect, UINT format) {
    // The previous font is put back, so the device context is left with the font it had.
    HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, text.c_str(), -1, &rect, format | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

}  // namespace

SoftKey ReadSoftKey(int number) {
    // The number's decimal digits name the subkey: 112 reads "Software\Microsoft\Today\Keys\112".
    std::string digits = std::to_string(number);
    std::u16string path =
        u"Software\\Microsoft\\Today\\Keys\\" + std::u16string(digits.begin(), digits.end());
    // The label is the key's unnamed default value; the command is its "Open" value.
    return SoftKey{ReadString(HKEY_CURRENT_USER, path, u""), ReadString(HKEY_CURRENT_USER, path, u"Open")};
}

std::u16string ResolveCommand(const std::u16string& open) {
    // A lone ":" is shorter than 2 characters, so it is taken as a command line itself.
    if (open.size() > 1 && open[0] == u':') {
        std::u16string command =
            ReadString(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\" + open, u"1");
        if (!command.empty()) {
            return command;
        }
    }
    return open;
}

bool TodayScreen::Create(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = proto::kTodayClass;
    if (!RegisterClassW(&wc)) {
        return false;
    }
    // Keys and fonts come before the window, because painting the new window needs both.
    ReadKeys();
    MakeFonts();
    m_window =
        CreateWindowExW(0, proto::kTodayClass, kClassTitle, WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, this);
    if (m_window == nullptr) {
        return false;
    }
    // Until this is set, Proc finds no object and passes every message, creation messages
    // included, to DefWindowProcW.
    SetWindowLongPtrW(m_window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Beneath whatever already runs: the desktop never covers a program.
    SetWindowPos(m_window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetTimer(m_window, kClockTimer, 1000, nullptr);
    InvalidateRect(m_window, nullptr, FALSE);
    return true;
}

void TodayScreen::ReadKeys() {
    m_keys[kLeft] = ReadSoftKey(112);
    m_keys[kRight] = ReadSoftKey(113);
}

bool TodayScreen::Open(int side) {
    std::u16string line = ResolveCommand(m_keys[side].open);
    if (line.empty()) {
        return false;
    }
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, hence the mutable copy.
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                          &process) != FALSE;
}

void TodayScreen::MakeFonts() {
    const int icon = GetSystemMetrics(SM_CXICON);
    // With a 32-pixel icon the time font is 32 pixels bold and the text font is 32 * 7 / 16 = 14.
    m_timeFont = MakeFont(icon, FW_BOLD);
    m_textFont = MakeFont(icon * 7 / 16, FW_NORMAL);
}

void TodayScreen::DeleteFonts() {
    DeleteObject(m_timeFont);
    DeleteObject(m_textFont);
    m_timeFont = m_textFont = nullptr;
}

RECT TodayScreen::BarRect() const {
    RECT client{};
    GetClientRect(m_window, &client);
    // The bar is three quarters of an icon tall at the bottom of the client area: 24 pixels for a
    // 32-pixel icon.
    const int height = GetSystemMetrics(SM_CXICON) * 3 / 4;
    return RECT{client.left, client.bottom - height, client.right, client.bottom};
}

void TodayScreen::FitToScreen() {
    MoveWindow(m_window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    InvalidateRect(m_window, nullptr, FALSE);
}

void TodayScreen::Paint(HDC dc) {
    RECT client{};
    GetClientRect(m_window, &client);
    HBRUSH background = CreateSolidBrush(kBackground);
    FillRect(dc, &client, background);
    DeleteObject(background);
    const RECT bar = BarRect();
    HBRUSH barBrush = CreateSolidBrush(kBar);
    FillRect(dc, &bar, barBrush);
    DeleteObject(barBrush);

    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Recorded so WM_TIMER repaints only when the minute differs. The initial 0xFFFF matches no
    // minute.
    m_shownMinute = now.wMinute;
    WCHAR time[64] = {};
    WCHAR date[64] = {};
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, time, 64);
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date, 64);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kText);
    const int icon = GetSystemMetrics(SM_CXICON);
    // The time line starts a quarter icon down and is 1.5 icons tall, and the date line follows
    // it, 0.75 icons tall. A 32-pixel icon puts them at 8–56 and 56–80.
    RECT line{client.left, client.top + icon / 4, client.right, client.top + icon / 4 + icon * 3 / 2};
    DrawIn(dc, m_timeFont, time, line, DT_CENTER | DT_VCENTER);
    line.top = line.bottom;
    line.bottom = line.top + icon * 3 / 4;
    DrawIn(dc, m_textFont, date, line, DT_CENTER | DT_VCENTER);

    const int middle = (bar.left + bar.right) / 2;
    DrawIn(dc, m_textFont, m_keys[kLeft].label, RECT{bar.left, bar.top, middle, bar.bottom},
           DT_CENTER | DT_VCENTER);
    DrawIn(dc, m_textFont, m_keys[kRight].label, RECT{middle, bar.top, bar.right, bar.bottom},
           DT_CENTER | DT_VCENTER);
}

LRESULT CALLBACK TodayScreen::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TodayScreen*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
    // The window check drops messages for any window other than the one this object created.
    if (self == nullptr || self->m_window != hwnd) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return self->Handle(msg, wParam, lParam);
}

LRESULT TodayScreen::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(m_window, &paint);
            Paint(dc);
            EndPaint(m_window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            // Skipping the erase works because Paint fills the whole client area itself.
            return 1;
        case WM_TIMER: {
            SYSTEMTIME now{};
            GetLocalTime(&now);
            if (now.wMinute != m_shownMinute) {
                InvalidateRect(m_window, nullptr, FALSE);
            }
            return 0;
        }
        case kTodayKeyChanged:
            // Both keys are read again, whatever key number wParam carries.
            ReadKeys();
            InvalidateRect(m_window, nullptr, FALSE);
            return 0;
        case WM_SETTINGCHANGE:
            FitToScreen();
            return 0;
        case WM_LBUTTONUP: {
            const RECT bar = BarRect();
            // The SHORT casts keep negative coordinates negative.
            const POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            if (PtInRect(&bar, point)) {
                // A point left of the bar's middle opens the left key; the middle itself and
                // anything right of it opens the right key.
                Open(point.x < (bar.left + bar.right) / 2 ? kLeft : kRight);
            }
            return 0;
        }
        case WM_KEYUP:
            // F1 opens the left key and F2 the right, both on release.
            if (wParam == VK_F1 || wParam == VK_F2) {
                Open(wParam == VK_F1 ? kLeft : kRight);
            }
            return 0;
        case WM_DESTROY:
            KillTimer(m_window, kClockTimer);
            DeleteFonts();
            // Ends the GetMessageW loop in WinMain.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(m_window, msg, wParam, lParam);
    }
}

}  // namespace hs::today
