// The details screen's painting: title, picture with reflection, rows and soft keys.
#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekOneLineText.h"
#include "common/ui/VekColorScheme.h"
#include "contacts/screens/DlgContactDetails.h"

namespace {
// Shared by both text lines of a row: white text with a black shadow. The title uses its own dark
// grey, and values not selected use a light grey.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kTitleColour = RGB(51, 51, 51);
const COLORREF kValueColour = RGB(167, 167, 167);
// A scheme image identifier passed through GetSchemeImageId. DrawRow loads that image lazily, the
// first time it draws a selected row.
const UINT kSelectedRowImage = 156;
}  // namespace

// Joins the first and last names with a single space, and only when both are non-empty; a null
// name counts as empty. For example, "Ann" with a null last name gives "Ann", and "Ann" with "Lee"
// gives "Ann Lee". The buffer has room for two 256-character names, the space and the terminator.
void CDlgContactDetails::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    WCHAR name[2 * 256 + 2] = {};
    CVekString* string = CVekString::Instance();
    LPCWSTR first = m_summary.FirstName();
    LPCWSTR last = m_summary.LastName();
    string->Copy(name, first != nullptr ? first : u"");
    if (first != nullptr && first[0] != 0 && last != nullptr && last[0] != 0) {
        string->Append(name, u" ");
    }
    string->Append(name, last != nullptr ? last : u"");
    RECT title = m_titleRect;
    title.left += GetSystemMetrics(SM_CXSMICON) / 4;
    DrawOneLineText(surface->m_dc, name, &title, DT_LEFT | DT_VCENTER, m_titleFont, kTitleColour,
                    TRANSPARENT);
}

// The Back label and its icon are drawn only when m_backRect meets the clip, but Menu is drawn on
// every call.
void CDlgContactDetails::DrawBottomBar(CVekSurface* surface, RECT*, RECT* clip) {
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (RectMeetsClip(m_backRect, clip)) {
        RECT back = m_backRect;
        DrawTextShadow(surface->m_dc, u"Back", &back, centred, m_titleFont, kWhite, kBlack, TRANSPARENT);
        if (!m_backIcon.IsEmpty()) {
            // The icon's right edge sits at one eighth of the soft-key bar's width, measured from
            // x = 0. For a bar 240 wide and an icon 16 wide, x = 30 − 16 = 14. Vertically, the
            // icon is centred in the bar.
            const int x = (m_softKeyRect.right - m_softKeyRect.left) / 8 - m_backIcon.Width();
            const int y =
                m_softKeyRect.top + (m_softKeyRect.bottom - m_softKeyRect.top - m_backIcon.Height()) / 2;
            surface->Draw(x, y, m_backIcon.Width(), m_backIcon.Height(), &m_backIcon, 0, 0, VEK_DRAW_BLEND,
                          255);
        }
    }
    RECT menu = m_menuRect;
    DrawTextShadow(surface->m_dc, u"Menu", &menu, centred, m_titleFont, kWhite, kBlack, TRANSPARENT);
}

// The picture is drawn before the list, so the list paints over it where the two overlap. The
// method returns 1 on every call.
int CDlgContactDetails::DrawContent(CVekSurface* surface, RECT*, RECT* clip) {
    DrawPicture(surface, clip);
    RECT content = m_contentRect;
    m_list.Draw(surface, &content, clip);
    return 1;
}

// Centres the picture in m_pictureRect. For a rectangle from 10 to 110 and a picture 60 wide, x =
// 10 + 20 = 30. The reflection starts right under the picture, at the same x, and can reach below
// m_pictureRect.
void CDlgContactDetails::DrawPicture(CVekSurface* surface, RECT* clip) {
    if (!RectMeetsClip(m_pictureRect, clip) || m_picture.IsEmpty()) {
        return;
    }
    const int w = m_picture.Width();
    const int h = m_picture.Height();
    const int x = m_pictureRect.left + (m_pictureRect.right - m_pictureRect.left - w) / 2;
    const int y = m_pictureRect.top + (m_pictureRect.bottom - m_pictureRect.top - h) / 2;
    surface->Draw(x, y, w, h, &m_picture, 0, 0, VEK_DRAW_BLEND, 255);
    if (!m_reflection.IsEmpty()) {
        surface->Draw(x, y + h, m_reflection.Width(), m_reflection.Height(), &m_reflection, 0, 0,
                      VEK_DRAW_BLEND, 255);
    }
}

// A static trampoline for the list. The context must be the dialog that registered the callback.
void CDlgContactDetails::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                         void* context) {
    static_cast<CDlgContactDetails*>(context)->DrawRow(target, rect, item, selected);
}

// item->data points to an int field code. The row's top half holds the label and its bottom half
// holds the value.
void CDlgContactDetails::DrawRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected) {
    if (item == nullptr || item->data == nullptr) {
        return;
    }
    const int code = *static_cast<const int*>(item->data);
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    if (selected && !m_selectedRowBackground.IsLoaded()) {
        m_selectedRowBackground.Load(m_window, m_instance, GetSchemeImageId(kSelectedRowImage));
    }
    CVekNineGrid& background = selected ? m_selectedRowBackground : m_rowBackground;
    if (background.IsLoaded()) {
        // The nine-grid is re-rendered only when its size differs from the row's, so rows of equal
        // size reuse the last rendering.
        if (background.Width() != w || background.Height() != h) {
            background.Render(w, h);
        }
        background.Draw(target, rect->left, rect->top, VEK_DRAW_BLEND);
    }
    const int inset = GetSystemMetrics(SM_CXSMICON) / 2;
    RECT label = {rect->left + inset, rect->top, rect->right - inset, rect->top + h / 2};
    LPCWSTR text = RowLabel(code);
    DrawTextShadow(target->m_dc, text != nullptr ? text : u"", &label,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, m_titleFont, kWhite, kBlack,
                   TRANSPARENT);
    // The More Info row has a label and no value. Every other code reads its value from the
    // summary, and a null value is drawn as empty.
    LPCWSTR value = code == CF_MOREINFO ? nullptr : m_summary.FieldText(code);
    RECT place = {rect->left + inset, rect->top + h / 2, rect->right - inset, rect->bottom};
    // On the selected background the value is drawn in black, and on other rows in light grey.
    DrawTextEllipsis(target->m_dc, value != nullptr ? value : u"", &place,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VEK_END_ELLIPSIS, m_valueFont,
                     selected ? kBlack : kValueColour, TRANSPARENT);
}
