// The contact list's layout and painting: the A-Z strip, the rows, and the letter bubble drawn straight
// to the screen while the pen is on the strip.
#include <algorithm>

#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekOneLineText.h"
#include "contacts/contactlist/ContactListPane.h"
#include "contacts/contactlist/ContactSortKeys.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kStripGrey = RGB(180, 180, 180);
// These image resource IDs are loaded by LoadBubbleAndFont.
const UINT kBubbleImage = 170;
const UINT kLetterFontImage = 173;
const UINT kLetterFontImageHiRes = 174;

// A contact without names (one with only a company, say) is shown by its file-as name.
void FileAsText(CEOID oid, LPWSTR buffer, int chars) {
    // With no PIM instance or no file-as value the buffer is left untouched, so RowTextOf still
    // sees it empty and tries its next fallback.
    CVekPoom* poom = CVekPoom::GetInstance();
    LPWSTR fileAs = poom != nullptr ? poom->GetFieldByOid(CF_FILEAS, oid) : nullptr;
    if (fileAs != nullptr) {
        CVekString::Instance()->Copy(buffer, chars, fileAs);
        // The field string is freed right after copying; only the buffer's copy remains.
        CVekString::Instance()->Free(&fileAs);
    }
}

void DrawPlainText(HDC dc, LPCWSTR text, RECT* rect, UINT flags, HFONT font, COLORREF colour) {
    // The previous font is selected back in, so the DC is left as it was found.
    HGDIOBJ previous = SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, -1, rect, flags);
    SelectObject(dc, previous);
}

}  // namespace

int CContactListPane::SetRect(int left, int top, int right, int bottom) {
    RECT wanted = {left, top, right, bottom};
    // An unchanged rectangle skips the layout and any strip re-render.
    if (EqualRect(&wanted, &m_paneRect)) {
        return 1;
    }
    CPane::SetRect(left, top, right, bottom);
    const BOOL hiRes = IsHiRes();
    // The strip is 16 px wide, or 32 at high resolution, plus the chrome margin. d insets the
    // list.
    const int W = hiRes ? 32 : 16;
    const int m = CVekChrome::GetMargin();
    const int d = hiRes ? 12 : 6;
    ::SetRect(&m_stripRect, right - W - m, top, right, bottom);
    // The last two arguments are extents. For a pane 0,0,240,300 at low resolution the list sits
    // at 6,3 with 212 and 297.
    CVekKineticList::SetRect(left + d, top + d / 2, right - W - 2 * d - left, bottom - d / 2 - top);
    // The strip surface is rebuilt only when it is missing or its size no longer matches
    // m_stripRect.
    if (m_stripSurface.IsEmpty() || m_stripSurface.Width() != m_stripRect.right - m_stripRect.left ||
        m_stripSurface.Height() != m_stripRect.bottom - m_stripRect.top) {
        RenderStrip();
    }
    // Each call loads only what is not yet loaded, so repeated SetRect calls are cheap.
    LoadBubbleAndFont();
    return 1;
}

void CContactListPane::LoadBubbleAndFont() {
    if (m_bubble.IsEmpty()) {
        m_bubble.LoadImageResource(kBubbleImage, m_window, CPane::m_instance, TRUE);
        // At high resolution the bubble is drawn at double size. If the resize yields nothing, the
        // original image is kept.
        if (IsHiRes() && !m_bubble.IsEmpty()) {
            CVekSurface doubled;
            m_bubble.Resize(&doubled, 2 * m_bubble.Width(), 2 * m_bubble.Height());
            if (!doubled.IsEmpty()) {
                doubled.MoveTo(&m_bubble);
            }
        }
    }
    if (!m_letterFont.IsLoaded()) {
        m_letterFont.Load(IsHiRes() ? kLetterFontImageHiRes : kLetterFontImage, m_window, CPane::m_instance,
                          -1);
    }
}

void CContactListPane::RenderStrip() {
    const int w = m_stripRect.right - m_stripRect.left;
    const int h = m_stripRect.bottom - m_stripRect.top;
    // A zero-sized strip or missing back buffer leaves the previous surface as it was.
    if (w <= 0 || h <= 0 || m_backBuffer == nullptr) {
        return;
    }
    m_stripSurface.Release();
    // If creation fails the surface stays empty, and Paint then skips the strip blit.
    if (FAILED(m_stripSurface.CreateWithSize(m_backBuffer->m_dc, w, h, FALSE, TRUE, FALSE, 0))) {
        return;
    }
    const int m = CVekChrome::GetMargin();
    RECT body = {m, 0, w, h};
    m_stripSurface.FillRect(&body, kStripGrey);
    // Rows are h/26 tall: a 300-px strip gives 11-px rows covering 286 px, drawn in a 13-px font.
    m_letterStep = h / 26;
    HFONT font = MakeFont(m_letterStep + 2, FW_NORMAL, TRUE, u"Tahoma", 0, 0, 0);
    const int paneHeight = m_paneRect.bottom - m_paneRect.top;
    // The 26 rows are centred on the pane. For a pane at top 0 and 300 high, y0 = 150 - 143 = 7,
    // and m_letterColumn ends symmetrically at 293.
    const int y0 = m_paneRect.top + paneHeight / 2 - 26 * m_letterStep / 2;
    ::SetRect(&m_letterColumn, m_stripRect.left, y0, m_stripRect.right,
              m_stripRect.bottom + m_stripRect.top - y0);
    WCHAR letter[2] = {u'A', 0};
    for (int i = 0; i < 26; ++i, ++letter[0]) {
        // Cell tops are relative to the strip surface, hence the subtraction of m_stripRect.top.
        const int top = y0 - m_stripRect.top + i * m_letterStep;
        RECT cell = {m, top, w, top + m_letterStep};
        DrawPlainText(m_stripSurface.m_dc, letter, &cell, DT_CENTER, font, kBlack);
    }
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&font));
    // The left margin shows the window's background, as if the strip were inset.
    CVekSurface& background = m_chrome->m_background;
    // The chrome background is rebuilt when it is missing or does not match the current screen
    // size.
    if (background.IsEmpty() || background.Width() != GetSystemMetrics(SM_CXSCREEN) ||
        background.Height() != GetSystemMetrics(SM_CYSCREEN)) {
        m_chrome->BuildBackground(m_backBuffer->m_dc);
    }
    // The margin column is copied from the background at the strip's own screen position.
    m_stripSurface.Draw(0, 0, m, h, &background, m_stripRect.left, m_stripRect.top, VEK_DRAW_COPY, 255);
}

WCHAR CContactListPane::LetterAt(int y) const {
    // y is clamped into the letter column, and the step is kept at least 1 for strips under 26 px.
    // With a column top of 7 and step 11, y = 40 gives index 3, 'D'. The clamp to 25 covers rows
    // past Z.
    y = std::max<int>(m_letterColumn.top, y);
    y = std::min<int>(m_letterColumn.bottom - 1, y);
    const int step = m_letterStep > 0 ? m_letterStep : 1;
    const int index = std::clamp(static_cast<int>((y - m_letterColumn.top) / step), 0, 25);
    return WCHAR(u'A' + index);
}

void CContactListPane::DrawSliderPopup(int, int y) {
    // Drawing needs the bubble image, the back buffer and a pane buffer already filled by Paint.
    if (m_bubble.IsEmpty() || m_backBuffer == nullptr || m_paneBuffer == nullptr || m_paneBuffer->IsEmpty()) {
        return;
    }
    y = std::max<int>(m_letterColumn.top, y);
    y = std::min<int>(m_letterColumn.bottom - 1, y);
    // The bubble goes straight to the window DC, so it follows the pen without a full repaint.
    HDC dc = GetDC(m_window);
    const int bw = m_bubble.Width();
    const int bh = m_bubble.Height();
    // The bubble is centred on the pen, kept within the strip's height and placed just left of it.
    int top = y - bh / 2;
    top = std::min<int>(top, m_stripRect.bottom - bh);
    top = std::max<int>(top, m_stripRect.top);
    RECT bubble = {m_stripRect.left - bw, top, m_stripRect.left, top + bh};
    const RECT previous = IsRectEmpty(&m_bubbleRect) ? bubble : m_bubbleRect;
    // The old bubble's area is restored in the back buffer from the pane buffer, which holds the
    // last frame without a bubble.
    BitBlt(m_backBuffer->m_dc, previous.left, previous.top, bw, bh, m_paneBuffer->m_dc, previous.left,
           previous.top, SRCCOPY);
    m_backBuffer->Draw(bubble.left, bubble.top, bw, bh, &m_bubble, 0, 0, VEK_DRAW_BLEND, 255);
    if (m_letterFont.IsLoaded()) {
        const WCHAR text[2] = {LetterAt(y), 0};
        const int letterHeight = m_letterFont.GetStrip().Height();
        // The letter is drawn over the bubble's left three-quarters, a sixth of its height below
        // centre.
        RECT place = {bubble.left, bubble.top + (bh - letterHeight) / 2 + letterHeight / 6,
                      bubble.left + bw * 3 / 4, bubble.bottom};
        m_letterFont.DrawText(m_backBuffer, text, &place, VEK_BFONT_CENTER, 255);
    }
    RECT both = {};
    UnionRect(&both, &previous, &bubble);
    // One blit of the union both erases the old bubble on screen and shows the new one.
    BitBlt(dc, both.left, both.top, both.right - both.left, both.bottom - both.top, m_backBuffer->m_dc,
           both.left, both.top, SRCCOPY);
    // This rectangle is erased by the next call; a new press or a release resets it.
    m_bubbleRect = bubble;
    ReleaseDC(m_window, dc);
}

void CContactListPane::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                       void* context) {
    // The callback's context must be the pane itself.
    static_cast<CContactListPane*>(context)->DrawRow(target, rect, item, selected);
}

void CContactListPane::DrawRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected) {
    // Headers and dataless items draw nothing here.
    if (item == nullptr || item->type != VLIT_OWNERDRAW || item->data == nullptr || m_options == nullptr) {
        return;
    }
    const auto* summary = static_cast<const ContactSummary*>(item->data);
    // q, a quarter of the icon width, insets the row so text lines up with the inset selection
    // bar.
    const int q = GetSystemMetrics(SM_CXICON) / 4;
    RECT area = {rect->left + q, rect->top, rect->right - q, rect->bottom};
    WCHAR text[CContactSortKeys::kTextChars];
    RowTextOf(summary, text, CContactSortKeys::kTextChars);
    RECT place = {area.left + q, area.top, area.right, area.bottom};
    HFONT normal = Resources().GetNormalFont();
    // An unselected row is one line in the normal font. A selected row is bold and gains a second
    // line.
    if (!selected) {
        DrawOneLineText(target->m_dc, text, &place, 0, normal, kWhite, TRANSPARENT);
        return;
    }
    DrawOneLineText(target->m_dc, text, &place, 0, m_boldFont, kWhite, TRANSPARENT);
    LPCWSTR second = CContactSortKeys::FirstNumberOrAddress(summary);
    // The second line is left blank when it matches the row text, as it does when RowTextOf fell
    // back to it.
    if (second != nullptr && CVekString::Instance()->Compare(second, text) == 0) {
        second = nullptr;  // already the row's text
    }
    // The second line starts one small-icon width below the row top, indented by a further 2q.
    RECT line = {area.left + 2 * q, area.top + GetSystemMetrics(SM_CXSMICON), area.right, area.bottom};
    DrawOneLineText(target->m_dc, second != nullptr ? second : u"", &line, DT_VEK_END_ELLIPSIS, normal,
                    kWhite, TRANSPARENT);
}

void CContactListPane::RowTextOf(const ContactSummary* summary, LPWSTR text, int chars) {
    // Fallbacks run in order: text for the sort field, then the file-as name, then the first
    // number or address, else an empty string.
    CContactSortKeys::RowText(summary, SortField(), text, chars);
    if (text[0] == 0) {
        FileAsText(summary->m_oid, text, chars);
    }
    if (text[0] == 0) {
        const LPCWSTR reach = CContactSortKeys::FirstNumberOrAddress(summary);
        CVekString::Instance()->Copy(text, chars, reach != nullptr ? reach : u"");
    }
}

void CContactListPane::DrawSelectionBar(CVekSurface* surface, RECT* rect) {
    // The selection bar gets the same q inset as the row text area in DrawRow.
    const int q = GetSystemMetrics(SM_CXICON) / 4;
    RECT bar = {rect->left + q, rect->top, rect->right - q, rect->bottom};
    CVekKineticList::DrawSelectionBar(surface, &bar);
}

int CContactListPane::Paint(HDC target, const RECT* paneRect, const RECT* clip) {
    // If the clip misses the pane, nothing is drawn, but the call still reports success.
    if (!RectsOverlap(*paneRect, *clip)) {
        return 1;
    }
    // The pane buffer is created on first paint at the window's client size, and later calls reuse
    // it.
    if (m_paneBuffer->IsEmpty()) {
        RECT window = {};
        GetClientRect(m_window, &window);
        m_paneBuffer->Create(target, &window, FALSE, TRUE, FALSE, 0);
    }
    // The background area is limited to the pane's left, right and bottom; its top comes from the
    // clip.
    RECT area = {std::max(clip->left, paneRect->left), clip->top, std::min(clip->right, paneRect->right),
                 std::min(clip->bottom, paneRect->bottom)};
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    m_chrome->DrawBackground(m_paneBuffer, &area, &screen, 0);
    // The strip is copied from its cached surface, not drawn again letter by letter.
    if (!m_stripSurface.IsEmpty() && RectsOverlap(m_stripRect, *clip)) {
        BitBlt(m_paneBuffer->m_dc, m_stripRect.left, m_stripRect.top, m_stripRect.right - m_stripRect.left,
               m_stripRect.bottom - m_stripRect.top, m_stripSurface.m_dc, 0, 0, SRCCOPY);
    }
    // An empty list shows "no entries" centred in the list's client rectangle.
    if (GetCount() == 0) {
        RECT list = m_clientRect;
        DrawPlainText(m_paneBuffer->m_dc, u"no entries", &list, DT_CENTER, Resources().GetNormalFont(),
                      m_normalTextColor);
    } else {
        RECT pane = *paneRect;
        RECT clipCopy = *clip;
        Draw(m_paneBuffer, &pane, &clipCopy);
    }
    const int left = std::max(clip->left, paneRect->left);
    const int bottom = std::min(clip->bottom, paneRect->bottom);
    // The finished region is copied from the pane buffer to the target at the same coordinates.
    BitBlt(target, left, clip->top, clip->right - left, bottom - clip->top, m_paneBuffer->m_dc, left,
           clip->top, SRCCOPY);
    // The whole invalid area counts as painted once the copy is done.
    SetRectEmpty(&m_invalidRect);
    return 1;
}
