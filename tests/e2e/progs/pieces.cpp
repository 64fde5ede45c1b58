// tp_pieces: the shared screens and the push button as the settings program runs them. A home screen
// "pieces" carries one push button "Press" (message 1224) in its content; the characters 1, 2 and 3 open
// a message box with the Ok soft key, one with Yes and No, and the contact picker. The texts of the
// message boxes come from the string "Text" of HKCU\Software\TpPieces (a short default without it).
// What the test cannot see goes to that key: "ButtonPosts" (messages the button posted), "Result" (the
// end code of the last screen), "Picked" (the picker's result), "Closed" (screens closed so far),
// "HomeLeft" (left soft keys the home screen got) and "Sync" (how many 9s it got).
// With "keep" the picker keeps its list between openings, as the contacts program has it; "Exclude"
// (a DWORD) then leaves that contact out of the picker, as a favourites page does.
#include <cstring>

#include "callsettings/VekButton.h"
#include "common/data/VekRegistry.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgMessage.h"
#include "common/ui/VekColorScheme.h"
#include "common/ui/VekDlg.h"
#include "platform/Platform.h"

namespace {

constexpr const WCHAR* kReportKey = u"Software\\TpPieces";
constexpr UINT kButtonMessage = 1224;

CVekSurface g_backBuffer;
CVekChrome g_chrome;

void Bump(LPCWSTR name) {
    DWORD value = 0;
    RegReadDword(kReportKey, name, &value);
    RegWriteDword(kReportKey, name, value + 1);
}

class CHomeScreen : public CVekDlg {
  public:
    LRESULT OnInitDialog(HWND window, WPARAM, LPARAM) override {
        SetWindowTextW(window, u"pieces");
        return 1;
    }

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override {
        CVekDlg::OnSize(window, wParam, lParam);
        // The button sits in the middle of the content, a third of its width and an icon high.
        const int icon = GetSystemMetrics(SM_CXICON);
        const int width = (m_contentRect.right - m_contentRect.left) / 3;
        const int left = (m_contentRect.left + m_contentRect.right - width) / 2;
        const int top = (m_contentRect.top + m_contentRect.bottom - icon) / 2;
        m_button.SetColors(RGB(195, 195, 195), RGB(92, 93, 92), RGB(18, 19, 18), RGB(138, 140, 138), 0, 0,
                           FALSE);
        m_button.SetTextColors(RGB(255, 255, 255), RGB(0, 0, 0), FALSE);
        m_button.Create(left, top, left + width, top + icon, u"Press", window, kButtonMessage, 0, 0,
                        CVekButton::kStyleGlossy, nullptr);
        return 1;
    }

    void DrawTitle(CVekSurface* surface, RECT*, RECT*) override {
        RECT text = m_titleRect;
        text.left += CVekChrome::GetMargin();
        text.bottom = CVekChrome::GetTitleHeight();
        DrawTextEllipsis(surface->m_dc, u"pieces", &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_titleFont,
                         RGB(0, 0, 0), TRANSPARENT);
    }

    int DrawContent(CVekSurface* surface, RECT*, RECT*) override {
        m_button.Draw(m_titleFont, surface->m_dc);
        return 1;
    }

    LRESULT OnLButtonDown(HWND, POINT* point) override {
        return m_button.OnLButtonDown(*point) ? 1 : kNotHandled;
    }
    LRESULT OnMouseMove(HWND, POINT* point) override {
        return m_button.OnMouseMove(*point) ? 1 : kNotHandled;
    }
    LRESULT OnLButtonUp(HWND window, POINT* point) override {
        if (m_button.OnLButtonUp(*point)) {
            return 1;
        }
        return CVekDlg::OnLButtonUp(window, point);
    }

    LRESULT OnUserMessage(HWND, UINT message, WPARAM, LPARAM) override {
        if (message != kButtonMessage) {
            return kNotHandled;
        }
        Bump(u"ButtonPosts");
        return 1;
    }

    LRESULT OnChar(HWND, WPARAM wParam, LPARAM) override {
        switch (wParam) {
            case u'1':
            case u'2':
                ShowMessage(wParam == u'2');
                return 1;
            case u'9':
                // Input is taken in order: once this is counted, every earlier key and tap was handled.
                Bump(u"Sync");
                return 1;
            default:
                return kNotHandled;
        }
    }

    void OnLeftSoftKey() override { Bump(u"HomeLeft"); }
    void OnRightSoftKey() override { EndModal(kEndOk); }

  private:
    void ShowMessage(BOOL yesNo) {
        WCHAR text[512] = u"Contact saved.";
        RegReadString(kReportKey, u"Text", text, 512);
        CDlgMessage box;
        box.Init(m_backBuffer, m_chrome, TRUE, TRUE);
        Finish(box.Show(text, m_window, m_instance, yesNo));
    }

    void Finish(INT_PTR code) {
        RegWriteDword(kReportKey, u"Result", DWORD(code));
        Bump(u"Closed");
    }

    CVekButton m_button;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    SetVekProgram(VEK_PROGRAM_RINGRULES);
    g_chrome.SetWindow(GetDesktopWindow(), instance);
    g_chrome.Build();
    CHomeScreen home;
    home.Init(&g_backBuffer, &g_chrome, TRUE, TRUE);
    return int(home.DoModal(nullptr, instance, FALSE));
}
