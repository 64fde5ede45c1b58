/*
 * Turns the fields of a call record into the fixed labels and time text of the call details
 * screens. It fills the shared kinetic list with one owner-drawn row per detail, and it draws
 * label and value pairs and the number and time block in white with a black shadow. Each row's
 * data is a heap int holding its row code: Fill registers FreeRowData to delete it, and RowCode
 * reads it back.
 */
#include "common/ui/CallDetailsRows.h"

#include <new>

#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const UINT kLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

struct NumberType {
    const WCHAR* code;
    const WCHAR* label;
};

// Searched in order; the first code that compares equal gives the label.
const NumberType kNumberTypes[] = {
    {u"w", u"Work"},    {u"wfx", u"Work Fax"}, {u"m", u"Mobile"},     {u"h", u"Home"},
    {u"pgr", u"Pager"}, {u"car", u"Car"},      {u"hfx", u"Home Fax"}, {u"co", u"Company"},
    {u"w2", u"Work 2"}, {u"h2", u"Home 2"},    {u"rdo", u"Radio"},    {u"ast", u"Assistant"},
};

}  // namespace

LPCWSTR CCallDetailsRows::NumberTypeLabel(LPCWSTR code) {
    CVekString* strings = CVekString::Instance();
    if (code != nullptr) {
        for (const NumberType& type : kNumberTypes) {
            if (strings->Compare(code, type.code) == 0) {
                return type.label;
            }
        }
    }
    return u"Unknown";
}

LPCWSTR CCallDetailsRows::CallTypeLabel(BOOL missed, BOOL incoming) {
    return missed ? u"Missed call" : incoming ? u"Incoming call" : u"Outgoing call";
}

LPCWSTR CCallDetailsRows::CallStatusLabel(BOOL missed, BOOL connected, BOOL ended) {
    return missed ? u"None" : !connected ? u"Busy/No answer" : ended ? u"Completed" : u"Call dropped";
}

void CCallDetailsRows::FormatStartTime(LPWSTR buffer, int chars, const SYSTEMTIME& time) {
    // Midnight and noon map to 12: 00:05 becomes "12:05 AM" and 13:30 becomes "1:30 PM".
    int hour = time.wHour % 12;
    if (hour == 0) {
        hour = 12;
    }
    CVekString::Instance()->Format(buffer, chars, u"%d:%02d %s - %02d/%02d/%04d", hour, time.wMinute,
                                   time.wHour < 12 ? u"AM" : u"PM", time.wMonth, time.wDay, time.wYear);
}

void CCallDetailsRows::Fill(CVekKineticList& list, HWND window, HINSTANCE instance, BOOL withNumberType,
                            VekDrawItemProc draw, void* context) {
    list.Initialize(window, window, instance, 0, FALSE);
    list.SetDrawItemCallback(draw, context);
    // The delete callback is in place before RemoveAllItems empties any earlier rows.
    list.SetDeleteItemCallback(FreeRowData);
    list.SetSelectionImage(0);
    list.RemoveAllItems();
    for (int row = kRowType; row <= kRowLast; ++row) {
        if (row == kRowNumberType && !withNumberType) {
            continue;
        }
        int* code = new (std::nothrow) int(row);
        // When allocation or adding fails, the int is deleted (a no-op when null) and filling
        // stops, keeping the rows already added.
        if (code == nullptr || FAILED(list.AddOwnerDrawItem(code, kRowCommand, 0, 0))) {
            delete code;
            break;
        }
        list.AddSeparator();
    }
    // An icon width of 32 gives rows 22 high.
    const int height = GetSystemMetrics(SM_CXICON) * 5 / 7;
    list.SetItemHeights(height, height);
    list.SetSelection(0, TRUE);
}

void CCallDetailsRows::FreeRowData(void* data) {
    delete static_cast<int*>(data);
}

int CCallDetailsRows::RowCode(const VekListItem* item) {
    return item != nullptr && item->data != nullptr ? *static_cast<const int*>(item->data) : -1;
}

void CCallDetailsRows::DrawRow(CVekSurface* target, const RECT& rect, LPCWSTR label, LPCWSTR value,
                               HFONT font) {
    if (target == nullptr) {
        return;
    }
    const int inset = GetSystemMetrics(SM_CXSMICON) / 8;
    // Label and value share one rectangle, inset SM_CXSMICON / 8 on each side (2 at 16); one is
    // drawn flush left and the other flush right.
    RECT left = {rect.left + inset, rect.top, rect.right - inset, rect.bottom};
    RECT right = left;
    DrawTextShadow(target->m_dc, label, &left, DT_LEFT | kLine, font, kWhite, kBlack, TRANSPARENT);
    DrawTextShadow(target->m_dc, value, &right, DT_RIGHT | kLine, font, kWhite, kBlack, TRANSPARENT);
}

void CCallDetailsRows::DrawNumberAndTime(CVekSurface* target, int left, int top, int right, int bottom,
                                         LPCWSTR number, LPCWSTR time, HFONT font) {
    if (target == nullptr) {
        return;
    }
    const int middle = top + (bottom - top) / 2;
    // An empty number leaves the upper half blank, and the time stays in the lower half.
    if (!CVekString::Instance()->IsEmpty(number)) {
        RECT upper = {left, top, right, middle};
        DrawTextShadow(target->m_dc, number, &upper, DT_LEFT | kLine, font, kWhite, kBlack, TRANSPARENT);
    }
    RECT lower = {left, middle, right, bottom};
    DrawTextShadow(target->m_dc, time, &lower, DT_LEFT | kLine, font, kWhite, kBlack, TRANSPARENT);
}
