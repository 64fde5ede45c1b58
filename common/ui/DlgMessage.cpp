/*
 * Shows one message as a modal screen. Show first frees any earlier copy of the text, then keeps
 * its own copy (a null text becomes empty) and the yes/no mode before running the modal loop.
 * OnSize builds the font and a six-line box centred down the client, and DrawContent paints the
 * text with a shadow inside that box. The soft keys, F1, F2 and Escape end the loop, and the mode
 * decides which answer each of them gives.
 */
#include "common/ui/DlgMessage.h"

#include "common/gfx/VekDraw.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The text box is this many lines of the font's height, whatever the text's real length.
constexpr int kTextLines = 6;

void DeleteFont(HFONT* font) {
    if (*font != nullptr) {
        DeleteObject(*font);
        *font = nullptr;
    }
}

}  // namespace

CDlgMessage::CDlgMessage() : m_textFont(nullptr), m_text(nullptr), m_textRect{0, 0, 0, 0}, m_yesNo(FALSE) {}

CDlgMessage::~CDlgMessage() {
    DeleteFont(&m_textFont);
    m_string->Free(&m_text);
}

int CDlgMessage::Show(LPCWSTR text, HWND parent, HINSTANCE module, BOOL yesNo) {
    // Freed before duplicating, so a second Show on the same object keeps only the newest text.
    m_string->Free(&m_text);
    m_text = m_string->Duplicate(text != nullptr ? text : u"");
    m_yesNo = yesNo;
    return int(DoModal(parent, module, FALSE));
}

LRESULT CDlgMessage::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    const int icon = GetSystemMetrics(SM_CXICON);
    // Half an icon per line: a 32-pixel icon gives a 16-pixel font and a 96-pixel box.
    const int lineHeight = icon * 3 / 6;
    // The font is rebuilt on each size change; the old one is deleted first.
    DeleteFont(&m_textFont);
    m_textFont = MakeFont(lineHeight, 700, TRUE, u"Tahoma", 0, 0, 0);
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    const int height = lineHeight * kTextLines;
    // Vertical centring: a 320-pixel client with a 96-pixel box gives top 112 and bottom 208.
    m_textRect.top = (client.bottom - height) / 2;
    m_textRect.bottom = m_textRect.top + height;
    m_textRect.left = client.left + icon;
    m_textRect.right = client.right - icon;
    return 1;
}

LRESULT CDlgMessage::OnKeyUp(HWND, WPARAM wParam, LPARAM) {
    switch (wParam) {
        case VK_F1:
            OnLeftSoftKey();
            return 1;
        case VK_F2:
        case VK_ESCAPE:
            // In an Ok box there is no "No": F2 and Escape end it with the same answer as Ok.
            EndModal(NegativeAnswer());
            return 1;
        default:
            return kNotHandled;
    }
}

// Left empty, so the message screen draws no title.
void CDlgMessage::DrawTitle(CVekSurface*, RECT*, RECT*) {}

void CDlgMessage::DrawBottomBar(CVekSurface* surface, RECT*, RECT*) {
    DrawSoftKeyLabels(surface, m_yesNo ? u"Yes" : u"Ok", m_yesNo ? u"No" : nullptr);
}

int CDlgMessage::DrawContent(CVekSurface* surface, RECT*, RECT*) {
    if (m_text != nullptr) {
        RECT text = m_textRect;
        // The text comes from data ("Delete AT&T?"): an '&' in it is no mnemonic prefix.
        DrawTextShadow(surface->m_dc, m_text, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, m_textFont,
                       kWhite, kBlack, TRANSPARENT);
    }
    return 1;
}

void CDlgMessage::OnLeftSoftKey() {
    EndModal(m_yesNo ? kEndYes : kEndOk);
}

void CDlgMessage::OnRightSoftKey() {
    // An Ok box draws no right label and ignores the right soft key.
    if (m_yesNo) {
        EndModal(kEndNo);
    }
}
