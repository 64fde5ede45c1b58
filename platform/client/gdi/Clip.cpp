// The DC's own clip rectangle.
#include "gdi/DeviceContext.h"
#include "gdi/DrawingTools.h"
#include "gdi/Rects.h"
#include "platform/WinGdi.h"

using namespace hs::gdi;

namespace {

// Only one rectangle is kept, so the answer is either no region or a simple one.
int RegionType(DeviceContext* dc) {
    return IsEmptyRect(dc->ClipBox()) ? NULLREGION : SIMPLEREGION;
}

}  // namespace

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr) {
        return ERROR;
    }
    // The corners may come in either order. The answer describes the clip box after the change.
    dc->IntersectUserClip(Normalised(left, top, right, bottom));
    return RegionType(dc);
}

int WINAPI GetClipBox(HDC hdc, LPRECT rect) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || rect == nullptr) {
        return ERROR;
    }
    *rect = dc->ClipBox();
    return RegionType(dc);
}

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    auto* region = new GdiRegion(Normalised(left, top, right, bottom));
    return static_cast<HRGN>(Register(region));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
    return rect != nullptr ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN regionHandle) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr) {
        return ERROR;
    }
    // The user clip is cleared before the lookup. A null handle therefore resets the clip, and an
    // unknown handle returns ERROR with the clip already cleared.
    dc->ClearUserClip();
    if (regionHandle != nullptr) {
        GdiRegion* region = LookupAs<GdiRegion>(regionHandle);
        if (region == nullptr) {
            return ERROR;
        }
        // The region contributes only its box, applied as a user clip.
        dc->IntersectUserClip(region->Box());
    }
    return RegionType(dc);
}
