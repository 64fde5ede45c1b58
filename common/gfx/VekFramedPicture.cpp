/*
 * Builds a framed contact picture in target: a black DIB of the requested size, the picture's
 * centre copied onto it, alpha taken from the mask nine-grid rendered at that size, then the frame
 * nine-grid blended on top.
 */
#include "common/gfx/VekFramedPicture.h"

HRESULT MakeFramedPicture(CVekSurface* target, const CVekSurface* picture, int width, int height,
                          CVekNineGrid* mask, CVekNineGrid* frame) {
    if (target == nullptr || picture == nullptr || picture->IsEmpty() || width <= 0 || height <= 0) {
        return E_INVALIDARG;
    }
    target->Release();
    if (FAILED(target->CreateWithSize(picture->m_dc, width, height, FALSE, TRUE, FALSE, 0))) {
        target->Release();
        return E_FAIL;
    }
    RECT all = {0, 0, width, height};
    target->FillRect(&all, RGB(0, 0, 0));
    // Crop and placement per axis: for example, a 120x80 picture in a 96x96 box gives sx 12, sy 0,
    // x 0, y 8, w 96, h 80.
    int sx = picture->Width() > width ? (picture->Width() - width) / 2 : 0;
    int sy = picture->Height() > height ? (picture->Height() - height) / 2 : 0;
    int x = picture->Width() < width ? (width - picture->Width()) / 2 : 0;
    int y = picture->Height() < height ? (height - picture->Height()) / 2 : 0;
    int w = picture->Width() < width ? picture->Width() : width;
    int h = picture->Height() < height ? picture->Height() : height;
    target->Draw(x, y, w, h, picture, sx, sy, VEK_DRAW_COPY, 255);
    if (mask != nullptr && mask->IsLoaded() && SUCCEEDED(mask->SetSize(width, height))) {
        // SetSize leaves the mask's rendering at exactly width x height, which SetAlphaFromMask
        // requires.
        target->SetAlphaFromMask(&mask->m_rendered);
    } else {
        target->CreateAlpha(FALSE);
    }
    if (frame != nullptr && frame->IsLoaded() && SUCCEEDED(frame->SetSize(width, height))) {
        frame->Draw(target, 0, 0, VEK_DRAW_BLEND_MASK);
    }
    return S_OK;
}
