/*
 * The common part of a history row: its time format, its drawing of the kind icon and separator
 * line, and its layout of the name, time and second line. Draw measures the widest time text once
 * into the file-wide g_timeWidth, which LayOut takes off the name's width; ResetTimeWidth clears
 * it so the next Draw measures again. Row kinds draw their texts with DrawName and DrawTime into
 * the rectangles LayOut gives.
 */
#include "contacts/history/HistoryEntry.h"

#include "common/data/VekHelpers.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekOneLineText.h"

namespace {

const COLORREF kSeparatorColour = RGB(69, 69, 69);
// The widest time text, measured once: the name never runs under the time.
const WCHAR kWidestTime[] = u"00:00p 00//00";
int g_timeWidth = -1;

// The strip holds kIconCells equal cells side by side; a missing or empty strip gives 0, and then
// no icon is drawn.
int CellWidth(const CVekSurface* iconStrip) {
    return iconStrip != nullptr && !iconStrip->IsEmpty() ? iconStrip->Width() / CHistoryEntry::kIconCells : 0;
}

}  // namespace

// m_iconSize is the small-icon width, used as the height of each text line.
CHistoryEntry::CHistoryEntry(int kind) : m_iconSize(GetSystemMetrics(SM_CXSMICON)), m_kind(kind) {}

CHistoryEntry::~CHistoryEntry() = default;

void CHistoryEntry::ResetTimeWidth() {
    g_timeWidth = -1;
}

void CHistoryEntry::FormatTime(const FILETIME* utc, LPWSTR buffer, int chars) {
    if (buffer == nullptr || chars <= 0) {
        return;
    }
    buffer[0] = 0;
    FILETIME local = {};
    SYSTEMTIME time = {};
    // The output stays empty when there is no time or a conversion fails.
    if (utc == nullptr || !FileTimeToLocalFileTime(utc, &local) || !FileTimeToSystemTime(&local, &time)) {
        return;
    }
    // 12-hour clock: 13:05 becomes "1:05p" and 0:30 becomes "12:30a".
    int hour = time.wHour % 12;
    if (hour == 0) {
        hour = 12;
    }
    CVekString::Instance()->Format(buffer, chars, u"%d:%02d%s %02d/%02d", hour, time.wMinute,
                                   time.wHour >= 12 ? u"p" : u"a", time.wMonth, time.wDay);
}

HRESULT CHistoryEntry::Draw(CVekSurface* target, CDrawingResources& resources, const RECT* rect, BOOL,
                            COLORREF, BOOL) {
    if (target == nullptr || target->IsEmpty() || rect == nullptr) {
        return E_INVALIDARG;
    }
    if (g_timeWidth < 0) {
        // Measured in the font the time is drawn in.
        HFONT font = resources.GetNormalFont();
        HGDIOBJ previous = font != nullptr ? SelectObject(target->m_dc, font) : nullptr;
        SIZE size = {};
        const int length = CVekString::Instance()->GetLength(kWidestTime);
        // A failed measurement stores 0, so names keep their full width and nothing is measured
        // again until ResetTimeWidth.
        g_timeWidth = GetTextExtentPoint32W(target->m_dc, kWidestTime, length, &size) ? size.cx : 0;
        if (font != nullptr) {
            SelectObject(target->m_dc, previous);
        }
    }
    CVekSurface* iconStrip = resources.GetIconStrip();
    const int cell = CellWidth(iconStrip);
    if (cell > 0) {
        // The cell IconIndex picks is copied from x = index * cell in the strip, blended at full
        // opacity.
        target->Draw(rect->left, rect->top, cell, iconStrip->Height(), iconStrip, IconIndex() * cell, 0,
                     VEK_DRAW_BLEND, 255);
    }
    // The separator runs along the row's last pixel row, inset 4 pixels at each side, 2 pixels
    // thick on high-resolution screens.
    DrawLine(target->m_dc, rect->left + 4, rect->bottom - 1, rect->right - 4, rect->bottom - 1,
             kSeparatorColour, IsHiRes() ? 2 : 1);
    return S_OK;
}

CHistoryEntry::Lines CHistoryEntry::LayOut(CVekSurface* iconStrip, const RECT* rect) const {
    const int quarter = GetSystemMetrics(SM_CXSMICON) / 4;
    const int h = m_iconSize;
    Lines lines = {};
    // Example: a 16-pixel small icon with a 32-pixel cell gives quarter = 4, so with rect.left 0
    // the first line runs from 36 to right minus 4 and is 16 pixels tall.
    lines.first = {rect->left + CellWidth(iconStrip) + quarter, rect->top, rect->right - quarter,
                   rect->top + h};
    lines.name = lines.first;
    lines.name.right -= g_timeWidth > 0 ? g_timeWidth : 0;
    lines.second = lines.first;
    // The second line sits directly under the first, one icon height lower.
    OffsetRect(&lines.second, 0, h);
    return lines;
}

void CHistoryEntry::DrawName(HDC dc, const CDrawingResources& resources, LPCWSTR name, RECT* place,
                             COLORREF colour) const {
    if (name == nullptr || name[0] == 0) {
        return;
    }
    DrawOneLineText(dc, name, place, DT_VCENTER | DT_VEK_END_ELLIPSIS, resources.GetBoldFont(), colour,
                    TRANSPARENT);
}

void CHistoryEntry::DrawTime(HDC dc, const CDrawingResources& resources, RECT* place, COLORREF colour) const {
    FILETIME time = {};
    GetTime(&time);
    WCHAR text[kTimeChars];
    FormatTime(&time, text, kTimeChars);
    // Right-aligned in its place and cut with an ellipsis when the place is narrower than the
    // text.
    DrawTextEllipsis(dc, text, place, DT_RIGHT | DT_VCENTER, resources.GetNormalFont(), colour, TRANSPARENT);
}
