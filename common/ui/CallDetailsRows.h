// What the call details screens of the call server and of the contacts program write alike: the kind of
// call, the kind of the matched number, the start time, the number and time under the name, and the
// rows themselves, a label on the left and its value on the right of each.
#pragma once

#include <platform/WinBase.h>

#include "common/gfx/VekSurface.h"
#include "common/ui/VekKineticList.h"

class CCallDetailsRows {
  public:
    static constexpr UINT kRowCommand = 5000;
    static constexpr int kRowType = 0;
    static constexpr int kRowNumberType = 1;
    static constexpr int kRowDuration = 2;
    static constexpr int kRowStatus = 3;
    static constexpr int kRowLast = 4;

    // The label of a number type code ("m" gives "Mobile"; any other code, case-sensitive, "Unknown").
    static LPCWSTR NumberTypeLabel(LPCWSTR code);
    static LPCWSTR CallTypeLabel(BOOL missed, BOOL incoming);
    // "None" for a missed call; a call never connected "Busy/No answer"; a connected one "Completed", or
    // "Call dropped" when it did not end normally.
    static LPCWSTR CallStatusLabel(BOOL missed, BOOL connected, BOOL ended);
    // "h:mm AM - MM/DD/YYYY" on the 12-hour clock.
    static void FormatStartTime(LPWSTR buffer, int chars, const SYSTEMTIME& time);

    // Binds the shared list to the screen and fills it with the rows 0 to 4, each followed by a
    // separator and holding its code; the number type's row only when there is a type.
    static void Fill(CVekKineticList& list, HWND window, HINSTANCE instance, BOOL withNumberType,
                     VekDrawItemProc draw, void* context);
    static void FreeRowData(void* data);
    // The code a row holds, -1 for none.
    static int RowCode(const VekListItem* item);

    static void DrawRow(CVekSurface* target, const RECT& rect, LPCWSTR label, LPCWSTR value, HFONT font);
    // The number (when there is one) in the upper half of the area, the time in the lower half.
    static void DrawNumberAndTime(CVekSurface* target, int left, int top, int right, int bottom,
                                  LPCWSTR number, LPCWSTR time, HFONT font);
};
