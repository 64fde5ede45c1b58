// tp_screenbase: two screens on the screen base. "home" (blue block) opens "child" (green block),
// animated, with its left soft key and ends the program with its right one; "child" ends with 1 by its
// left soft key (the home screen slides back in) and with 2 by its right one (no slide). What the test
// cannot see in a screenshot goes to HKCU\Software\TpScreenBase: SlideInMs (how long the child's first
// paint took), BackCode and BackMs (the child's end code, and the time from its end to the home
// screen's DoModal returning), Opened (how many times the child was opened).
#include "common/data/VekRegistry.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/VekDlg.h"
#include "platform/Platform.h"

namespace {

constexpr const WCHAR* kReportKey = u"Software\\TpScreenBase";
const COLORREF kHomeBlock = RGB(40, 80, 200);
const COLORREF kChildBlock = RGB(40, 180, 60);

CVekSurface g_backBuffer;
CVekChrome g_chrome;
DWORD g_closedAt = 0;

// A screen with a title, two soft-key labels and one coloured block in its content.
class CTestScreen : public CVekDlg {
  public:
    CTestScreen(const WCHAR* title, const WCHAR* left, const WCHAR* right, COLORREF block)
        : m_title(title), m_left(left), m_right(right), m_block(block) {}

    LRESULT OnInitDialog(HWND window, WPARAM, LPARAM) override {
        SetWindowTextW(window, m_title);
        return 1;
    }

    void DrawTitle(CVekSurface* surface, RECT*, RECT*) override {
        RECT text = m_titleRect;
        text.left += CVekChrome::GetMargin();
        text.bottom = CVekChrome::GetTitleHeight();
        DrawTextEllipsis(surface->m_dc, m_title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_titleFont,
                         RGB(0, 0, 0), TRANSPARENT);
    }

    void DrawBottomBar(CVekSurface* surface, RECT*, RECT*) override {
        RECT half = m_softKeyRect;
        half.right = m_softKeyRect.right / 2;
        const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        DrawTextShadow(surface->m_dc, m_left, &half, flags, m_titleFont, RGB(255, 255, 255), RGB(0, 0, 0),
                       TRANSPARENT);
        half.left = half.right;
        half.right = m_softKeyRect.right;
        DrawTextShadow(surface->m_dc, m_right, &half, flags, m_titleFont, RGB(255, 255, 255), RGB(0, 0, 0),
                       TRANSPARENT);
    }

    int DrawContent(CVekSurface* surface, RECT*, RECT*) override {
        const int inset = GetSystemMetrics(SM_CXICON);
        RECT block{m_contentRect.left + inset, m_contentRect.top + inset, m_contentRect.right - inset,
                   m_contentRect.bottom - inset};
        FillSolidRect(surface->m_dc, &block, m_block);
        RECT line{block.left, block.top + 4, block.right, block.top + 4 + inset};
        DrawTextShadow(surface->m_dc, m_title, &line, DT_CENTER | DT_SINGLELINE, m_titleFont,
                       RGB(255, 255, 255), RGB(0, 0, 0), TRANSPARENT);
        return 1;
    }

  private:
    const WCHAR* m_title;
    const WCHAR* m_left;
    const WCHAR* m_right;
    COLORREF m_block;
};

class CChildScreen : public CTestScreen {
  public:
    CChildScreen() : CTestScreen(u"child", u"Back", u"Cancel", kChildBlock) {}

    LRESULT Draw(HWND window, HDC dc, RECT* client) override {
        const bool sliding = m_slideInPending != FALSE;
        const DWORD start = GetTickCount();
        LRESULT result = CVekDlg::Draw(window, dc, client);
        if (sliding) {
            (void)RegWriteDword(kReportKey, u"SlideInMs", GetTickCount() - start);
        }
        return result;
    }
    void OnLeftSoftKey() override { Close(kEndOk); }
    void OnRightSoftKey() override { Close(kEndCancel); }

  private:
    void Close(INT_PTR code) {
        g_closedAt = GetTickCount();
        EndModal(code);
    }
};

class CHomeScreen : public CTestScreen {
  public:
    CHomeScreen() : CTestScreen(u"home", u"Open", u"Exit", kHomeBlock) {}

    void OnLeftSoftKey() override {
        CChildScreen child;
        child.Init(m_backBuffer, m_chrome, TRUE, TRUE);
        DWORD opened = 0;
        RegReadDword(kReportKey, u"Opened", &opened);
        (void)RegWriteDword(kReportKey, u"Opened", opened + 1);
        INT_PTR code = child.DoModal(m_window, m_instance, TRUE);
        (void)RegWriteDword(kReportKey, u"BackMs", GetTickCount() - g_closedAt);
        (void)RegWriteDword(kReportKey, u"BackCode", DWORD(code));
    }
    void OnRightSoftKey() override { EndModal(kEndOk); }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    SetVekProgram(VEK_PROGRAM_CALLWARDEN);
    g_chrome.SetWindow(GetDesktopWindow(), instance);
    g_chrome.Build();
    CHomeScreen home;
    home.Init(&g_backBuffer, &g_chrome, TRUE, TRUE);
    return int(home.DoModal(nullptr, instance, FALSE));
}
