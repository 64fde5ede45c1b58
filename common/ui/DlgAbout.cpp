/*
 * Draws the About screen on the dialog's surface: the title inset from the left of the title area,
 * a "Close" label on the left half of the soft-key bar, and the product line, version and
 * description centred below the top of the content area.
 */
#include "common/ui/DlgAbout.h"

#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"

void CDlgAbout::GetContentText(LPWSTR buffer, int chars) {
    CVekString::Instance()->Format(buffer, chars, u"Contacts Ostrel\n%s\n\nA contacts manager for your phone",
                                   kVersion);
}

void CDlgAbout::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    RECT rect = GetTitleRect();
    rect.left += GetSystemMetrics(SM_CXSMICON) / 4;
    DrawTextEllipsis(surface->m_dc, kTitle, &rect, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, m_titleFont,
                     RGB(51, 51, 51), TRANSPARENT);
}

void CDlgAbout::DrawBottomBar(CVekSurface* surface, RECT* client, RECT*) {
    const RECT& bar = GetSoftKeyRect();
    // The label spans from the bar's left edge to the middle of the client area.
    RECT left = {bar.left, bar.top, client->right / 2, bar.bottom};
    DrawTextShadow(surface->m_dc, u"Close", &left, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                   m_titleFont, RGB(255, 255, 255), RGB(0, 0, 0), TRANSPARENT);
}

int CDlgAbout::DrawContent(CVekSurface* surface, RECT*, RECT*) {
    WCHAR text[256] = {};
    GetContentText(text, 256);
    RECT rect = GetContentRect();
    rect.top += GetSystemMetrics(SM_CXICON) / 2;
    DrawTextShadow(surface->m_dc, text, &rect, DT_CENTER | DT_NOPREFIX, m_titleFont, RGB(255, 255, 255),
                   RGB(0, 0, 0), TRANSPARENT);
    return 1;
}
