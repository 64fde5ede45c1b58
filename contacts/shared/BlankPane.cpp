/*
 * Fills only the part of the pane that lies inside the clip with one dark grey, then clears the
 * pane's invalid rectangle; Create just stores the handles through the base Init.
 */
#include "contacts/shared/BlankPane.h"

#include "common/gfx/VekDraw.h"

namespace {
const COLORREF kBackground = RGB(52, 52, 52);
}

int CBlankPane::Create(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
                       CVekChrome* chrome, ContactOptions* options) {
    return Init(window, instance, backBuffer, paneBuffer, chrome, options);
}

int CBlankPane::Paint(HDC target, const RECT* paneRect, const RECT* clip) {
    RECT area = {};
    if (!IntersectRect(&area, paneRect, clip)) {
        return 1;
    }
    FillSolidRect(target, &area, kBackground);
    // The pane is drawn now, so the area gathered by AddInvalidRect starts again from empty.
    SetRectEmpty(&m_invalidRect);
    return 1;
}
