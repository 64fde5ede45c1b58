// tp_menu NAME [open|watch]: a full-screen screen "TpMenuScreen" titled NAME that opens a popup menu of
// four items when it is tapped, at once with "open", and with "watch" whenever the test sets the DWORD
// "Go" of its key to 1 (without any input, as while another program's menu holds the pen). It writes what
// happens to HKEY_CURRENT_USER "Test\TpMenu\NAME": "Popup" (the HRESULT of the last opening, as a DWORD),
// "Opened" (count of successful openings), "Command" (the last WM_COMMAND received) and "Generation" (the
// colour of the screen, which changes once, 400 ms after each successful opening, beneath the frozen menu).
#include <string>

#include <platform/Platform.h>

#include "common/ui/VekMenu.h"

namespace {

constexpr UINT kOpenNow = WM_APP + 1;
constexpr UINT_PTR kRecolourTimer = 1;
constexpr UINT_PTR kWatchTimer = 2;
constexpr UINT kFrameImage = 141;
constexpr UINT kStripLo = 144;
constexpr UINT kStripHi = 145;
constexpr UINT kSelectionImage = 146;

// Item commands: 201 "Call", 202 "Send text", 203 "Delete" (disabled), 204 "Edit".
struct MenuItem {
    const WCHAR* text;
    UINT command;
    DWORD flags;
};
constexpr MenuItem kItems[] = {
    {u"Call", 201, 0},
    {u"Send text", 202, 0},
    {u"Delete", 203, VLIF_DISABLED},
    {u"Edit", 204, 0},
};

const COLORREF kColours[] = {RGB(40, 80, 200), RGB(40, 170, 60)};

class CMenuScreen : public CVekWnd {
  public:
    explicit CMenuScreen(std::u16string name) : m_key(u"Test\\TpMenu\\" + name) {}

    void Start(HINSTANCE instance, const std::u16string& name, bool openAtOnce, bool watch) {
        Create(name.c_str(), nullptr, instance, u"TpMenuScreen", 0, 0, GetSystemMetrics(SM_CXSCREEN),
               GetSystemMetrics(SM_CYSCREEN), 0, WS_VISIBLE);
        Write(u"Generation", m_generation);
        bool hiRes = GetSystemMetrics(SM_CXICON) >= 64;
        m_menu.SetBackgroundImage(kFrameImage);
        m_menu.SetCheckImage(hiRes ? kStripHi : kStripLo);
        m_menu.SetSelectionImage(kSelectionImage);
        m_menu.SetTextColors(RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255));
        m_menu.LoadImages(m_window, instance);
        if (openAtOnce) {
            PostMessageW(m_window, kOpenNow, 0, 0);
        }
        if (watch) {
            SetTimer(m_window, kWatchTimer, 50, nullptr);
        }
    }

    LRESULT Draw(HWND, HDC dc, RECT* client) override {
        // Two colour bands, so that a frozen picture and a live one can be told apart.
        RECT top = *client;
        top.bottom = client->bottom / 2;
        RECT bottom = *client;
        bottom.top = top.bottom;
        Fill(dc, top, kColours[m_generation % 2]);
        Fill(dc, bottom, kColours[(m_generation + 1) % 2]);
        return 1;
    }

    LRESULT OnEraseBkgnd(HWND, WPARAM, LPARAM) override { return 1; }

    LRESULT OnLButtonUp(HWND, POINT*) override {
        Open();
        return 0;
    }

    LRESULT OnUserMessage(HWND, UINT message, WPARAM, LPARAM) override {
        if (message == kOpenNow) {
            Open();
            return 0;
        }
        return kNotHandled;
    }

    LRESULT OnCommand(HWND, WPARAM wParam, LPARAM) override {
        Write(u"Command", static_cast<DWORD>(LOWORD(wParam)));
        return 0;
    }

    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM) override {
        if (wParam == kWatchTimer) {
            DWORD go = 0;
            if (SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, m_key.c_str(), u"Go", &go)) && go == 1) {
                Write(u"Go", 0);
                Open();
            }
            return 0;
        }
        if (wParam != kRecolourTimer) {
            return kNotHandled;
        }
        KillTimer(window, kRecolourTimer);
        ++m_generation;
        Write(u"Generation", m_generation);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }

    LRESULT OnDestroy(HWND window, WPARAM wParam, LPARAM lParam) override {
        PostQuitMessage(0);
        return CVekWnd::OnDestroy(window, wParam, lParam);
    }

  private:
    void Open() {
        m_menu.RemoveAllItems();
        for (const MenuItem& item : kItems) {
            m_menu.AddItem(item.text, item.command, item.flags, 0);
        }
        m_menu.SetSelection(1, TRUE);
        int width = GetSystemMetrics(SM_CXSCREEN);
        int height = GetSystemMetrics(SM_CYSCREEN);
        int bar = GetSystemMetrics(SM_CXICON) * 3 / 4;
        // Above a soft-key bar at the bottom left, keeping its bottom edge there.
        HRESULT result =
            m_menu.Popup(m_window, m_instance, VLS_SELECTION, width / 8, height / 8, width * 3 / 4,
                         height - height / 8 - bar, 0, height - bar, width / 2, bar, VEK_MENU_FIT_BOTTOM);
        Write(u"Popup", static_cast<DWORD>(result));
        if (result == S_OK && m_menu.IsActive(FALSE)) {
            Write(u"Opened", ++m_opened);
            SetTimer(m_window, kRecolourTimer, 400, nullptr);
        }
    }

    void Write(const WCHAR* name, DWORD value) {
        (void)RegistrySetDWORD(HKEY_CURRENT_USER, m_key.c_str(), name, value);
    }

    static void Fill(HDC dc, const RECT& rect, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }

    std::u16string m_key;
    CVekMenu m_menu;
    DWORD m_generation = 0;
    DWORD m_opened = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    std::u16string line = commandLine != nullptr ? commandLine : u"";
    std::u16string name = line.substr(0, line.find(u' '));
    if (name.empty()) {
        return 2;
    }
    bool openAtOnce = line.find(u" open") != std::u16string::npos;
    bool watch = line.find(u" watch") != std::u16string::npos;
    CMenuScreen screen(name);
    screen.Start(instance, name, openAtOnce, watch);
    MSG message = {};
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
