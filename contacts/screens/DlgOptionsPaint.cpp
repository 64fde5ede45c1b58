/*
 * Paints the Options screen. Each owner-drawn row gets an arrow cell at the right, its value text
 * right-aligned before that cell, and its label with a drop shadow filling the rest. While the
 * value chooser is open, the content is tinted dark and the Ok label is hidden. The first content
 * paint after OnInitDialog also plays a one-time cross-fade.
 */
#include <platform/WinBase.h>

#include <cstdint>

#include "common/gfx/VekDraw.h"
#include "common/gfx/VekTransitions.h"
#include "contacts/screens/DlgOptions.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kTitleColour = RGB(51, 51, 51);
const COLORREF kValueColour = RGB(167, 167, 167);
// Cell indices in the list's image strip; the cells are square, as wide as the strip is high.
const int kArrowCellSelected = 2;
const int kArrowCell = 3;
const UINT kTintStrength = 150;
const double kOpeningFadeMs = 900.0;
}  // namespace

// context is the dialog that registered the callback, and the item's data is the malloc'd option
// number.
void CDlgOptions::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                  void* context) {
    if (context != nullptr && item != nullptr && item->data != nullptr) {
        static_cast<CDlgOptions*>(context)->DrawRow(target, selected, rect,
                                                    *static_cast<const int32_t*>(item->data));
    }
}

// Example: with a 24-pixel row and a 16-pixel strip, the arrow is drawn at top + 4, taken from x =
// 2×16 when selected or 3×16 otherwise.
void CDlgOptions::DrawRow(CVekSurface* target, BOOL selected, RECT* rect, int option) {
    const int cell = m_list.m_imageStrip.IsEmpty() ? 0 : m_list.m_imageStrip.Height();
    if (cell > 0) {
        const int y = rect->top + (rect->bottom - rect->top - cell) / 2;
        target->Draw(rect->right - cell, y, cell, cell, &m_list.m_imageStrip,
                     (selected ? kArrowCellSelected : kArrowCell) * cell, 0, VEK_DRAW_BLEND, 255);
    }
    const int* value = GetOptionValue(option);
    const LPCWSTR valueText = value != nullptr ? GetValueText(option, *value) : u"";
    RECT valueRect = *rect;
    valueRect.right -= cell;
    // The selection bar is deep enough for the white label, so the selected value turns white too.
    DrawTextEllipsis(target->m_dc, valueText, &valueRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, m_valueFont,
                     selected ? kWhite : kValueColour, TRANSPARENT);
    // A long label on a narrow screen ends in dots before the value instead of running under it.
    SIZE valueSize = {};
    HGDIOBJ previous = SelectObject(target->m_dc, m_valueFont);
    GetTextExtentPoint32W(target->m_dc, valueText, m_string->GetLength(valueText), &valueSize);
    SelectObject(target->m_dc, previous);
    WCHAR label[kLabelChars] = {};
    GetOptionLabel(option, label, kLabelChars);
    RECT labelRect = *rect;
    labelRect.left += GetSystemMetrics(SM_CXSMICON) / 4;
    // The label stops a quarter cell before the measured value text, so the two never overlap.
    labelRect.right = valueRect.right - valueSize.cx - cell / 4;
    const UINT flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_VEK_END_ELLIPSIS;
    // Black is drawn one pixel down and right, then white over it.
    RECT shadow = labelRect;
    OffsetRect(&shadow, 1, 1);
    DrawTextEllipsis(target->m_dc, label, &shadow, flags, m_titleFont, kBlack, TRANSPARENT);
    DrawTextEllipsis(target->m_dc, label, &labelRect, flags, m_titleFont, kWhite, TRANSPARENT);
}

void CDlgOptions::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    RECT title = m_titleRect;
    title.left += GetSystemMetrics(SM_CXSMICON) / 4;
    title.right += GetSystemMetrics(SM_CXSMICON) / 4;
    DrawTextEllipsis(surface->m_dc, u"Options", &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_titleFont,
                     kTitleColour, TRANSPARENT);
}

void CDlgOptions::DrawBottomBar(CVekSurface* surface, RECT*, RECT*) {
    // Ok is hidden while the chooser is open, because Ok cannot close the chooser.
    DrawSoftKeyLabels(surface, m_chooser.IsActive(FALSE) ? nullptr : u"Ok", u"Cancel");
}

int CDlgOptions::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    m_list.Draw(surface, client, clip);
    if (m_chooser.IsActive(FALSE)) {
        RECT content = m_contentRect;
        surface->TintRect(&content, kBlack, kTintStrength);
    }
    if (!m_firstPaint) {
        return 1;
    }
    PlayOpeningFade();
    return 0;
}

// The flag is cleared first so the fade plays only once, cross-fading the window's screen DC
// against m_backBuffer over kOpeningFadeMs.
void CDlgOptions::PlayOpeningFade() {
    m_firstPaint = FALSE;
    HDC dc = GetDC(m_window);
    CrossFadeScreen(dc, m_backBuffer, kOpeningFadeMs, nullptr, nullptr);
    ReleaseDC(m_window, dc);
}
