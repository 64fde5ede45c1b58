/*
 * Wraps GDI drawing for the suite: each helper creates the pens, brushes or font it needs, selects
 * them into the device context, draws, restores what was selected before and deletes what it
 * created. DrawTextEllipsis also saves and restores the text colour and background mode, and hands
 * end-ellipsis requests to DrawShortened, which asks VekEllipsisKeep how much of the text to keep
 * and appends three dots. DrawTextShadow calls DrawTextEllipsis twice to put a shadow under the
 * text.
 */
#include "common/gfx/VekDraw.h"

#include "common/gfx/VekEllipsis.h"
#include "common/gfx/VekSurface.h"

#include <cstring>
#include <new>

namespace {

// Size of a zero-terminated wide text.
int TextLength(const WCHAR* text) {
    int n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

HRESULT DrawShortened(HDC dc, const WCHAR* text, RECT* rect, UINT flags) {
    int length = TextLength(text);
    // measure reports the pixel width of count characters, how many of them fit within maxWidth,
    // and whether GDI could measure them.
    auto measure = [dc](const WCHAR* part, int count, int maxWidth, int* width, int* fit) {
        SIZE size{};
        BOOL measured = GetTextExtentExPointW(dc, part, count, maxWidth, fit, nullptr, &size);
        *width = int(size.cx);
        return measured != FALSE;
    };
    int keep = VekEllipsisKeep(text, length, int(rect->right - rect->left), measure);
    // A negative keep leaves the text whole.
    if (keep < 0) {
        DrawTextW(dc, text, -1, rect, flags);
        return S_OK;
    }
    // Room for the kept characters, three dots and the terminator.
    WCHAR* shortened = new (std::nothrow) WCHAR[size_t(keep) + 4];
    if (shortened == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(shortened, text, size_t(keep) * sizeof(WCHAR));
    shortened[keep] = u'.';
    shortened[keep + 1] = u'.';
    shortened[keep + 2] = u'.';
    shortened[keep + 3] = 0;
    DrawTextW(dc, shortened, -1, rect, flags);
    delete[] shortened;
    return S_OK;
}

// Moves every edge by the same amount, so the rectangle shifts diagonally, right and down for a
// positive by.
void Shift(RECT* rect, int by) {
    rect->left += by;
    rect->right += by;
    rect->top += by;
    rect->bottom += by;
}

}  // namespace

HRESULT FillSolidRect(HDC dc, const RECT* rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (brush == nullptr) {
        return E_OUTOFMEMORY;
    }
    ::FillRect(dc, rect, brush);
    // The brush is passed straight to FillRect, never selected, so it can be deleted at once.
    DeleteObject(brush);
    return S_OK;
}

HRESULT DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int width) {
    if (dc == nullptr) {
        return E_INVALIDARG;
    }
    HPEN pen = MakePen(colour, PS_SOLID, width);
    // No pen, from a negative width or a failed CreatePen, means nothing is drawn, still with
    // S_OK.
    if (pen == nullptr) {
        return S_OK;
    }
    HGDIOBJ previous = SelectObject(dc, pen);
    POINT points[2] = {{x1, y1}, {x2, y2}};
    Polyline(dc, points, 2);
    // The previous pen is reselected before the pen is deleted, since GDI objects must not be
    // deleted while selected.
    SelectObject(dc, previous);
    DeleteObject(pen);
    return S_OK;
}

HPEN MakePen(COLORREF colour, int style, int width) {
    // Negative widths give no pen; width 0 is passed on, which GDI draws one pixel wide.
    if (width < 0) {
        return nullptr;
    }
    return CreatePen(style, width, colour);
}

HRESULT DrawRectangle(HDC dc, const RECT* rect, COLORREF fill, COLORREF pen) {
    if (rect == nullptr) {
        return S_OK;
    }
    HPEN outline = CreatePen(PS_SOLID, 1, pen);
    // VEK_COLOR_HOLLOW draws the outline only, using the stock null brush, which is never deleted.
    HBRUSH brush = fill == VEK_COLOR_HOLLOW ? nullptr : CreateSolidBrush(fill);
    HGDIOBJ previousPen = SelectObject(dc, outline);
    HGDIOBJ previousBrush = SelectObject(dc, brush != nullptr ? brush : GetStockObject(NULL_BRUSH));
    Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    if (brush != nullptr) {
        DeleteObject(brush);
    }
    DeleteObject(outline);
    return S_OK;
}

int DrawRoundRect(HDC dc, const RECT* rect, COLORREF fill, COLORREF pen, int cornerWidth, int cornerHeight) {
    if (rect == nullptr) {
        return 1;
    }
    // VEK_COLOR_NONE drops the outline or the fill in favour of stock null objects; the result is
    // 1 in every case.
    HPEN outline = pen == VEK_COLOR_NONE ? nullptr : CreatePen(PS_SOLID, 1, pen);
    HBRUSH brush = fill == VEK_COLOR_NONE ? nullptr : CreateSolidBrush(fill);
    HGDIOBJ previousPen = SelectObject(dc, outline != nullptr ? outline : GetStockObject(NULL_PEN));
    HGDIOBJ previousBrush = SelectObject(dc, brush != nullptr ? brush : GetStockObject(NULL_BRUSH));
    RoundRect(dc, rect->left, rect->top, rect->right, rect->bottom, cornerWidth, cornerHeight);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    if (brush != nullptr) {
        DeleteObject(brush);
    }
    if (outline != nullptr) {
        DeleteObject(outline);
    }
    return 1;
}

HRESULT DrawTextEllipsis(HDC dc, const WCHAR* text, RECT* rect, UINT flags, HFONT font, COLORREF textColour,
                         int backgroundMode) {
    if (dc == nullptr || text == nullptr || rect == nullptr || rect->right < rect->left ||
        rect->bottom < rect->top) {
        return E_INVALIDARG;
    }
    HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    // VEK_COLOR_KEY leaves the context's current text colour in place.
    bool colourChanged = textColour != VEK_COLOR_KEY;
    COLORREF previousColour = colourChanged ? SetTextColor(dc, textColour) : 0;
    int previousMode = SetBkMode(dc, backgroundMode);

    HRESULT hr = S_OK;
    if ((flags & DT_VEK_END_ELLIPSIS) == 0) {
        DrawTextW(dc, text, -1, rect, flags);
    } else {
        // The suite's ellipsis flag is cleared before the flags reach DrawTextW.
        hr = DrawShortened(dc, text, rect, flags & ~UINT(DT_VEK_END_ELLIPSIS));
    }

    SetBkMode(dc, previousMode);
    if (colourChanged) {
        SetTextColor(dc, previousColour);
    }
    if (font != nullptr) {
        SelectObject(dc, previousFont);
    }
    return hr;
}

HRESULT DrawTextShadow(HDC dc, const WCHAR* text, RECT* rect, UINT flags, HFONT font, COLORREF textColour,
                       COLORREF shadowColour, int backgroundMode) {
    if (rect == nullptr) {
        return E_INVALIDARG;
    }
    // The shadow is drawn one pixel right and down first, then the rectangle is restored, so the
    // text covers the shadow at the given place.
    Shift(rect, 1);
    HRESULT hr = DrawTextEllipsis(dc, text, rect, flags, font, shadowColour, backgroundMode);
    Shift(rect, -1);
    if (FAILED(hr)) {
        return hr;
    }
    return DrawTextEllipsis(dc, text, rect, flags, font, textColour, backgroundMode);
}

HFONT MakeFont(int height, int weight, BOOL clearType, const WCHAR* faceName, int angle, int width,
               BYTE italic) {
    // Negative heights or weights, or a null face name, give no font.
    if (height < 0 || weight < 0 || faceName == nullptr) {
        return nullptr;
    }
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfWidth = width;
    // angle is in degrees and LOGFONT takes tenths, so 90 becomes 900.
    log.lfEscapement = angle * 10;
    log.lfOrientation = angle * 10;
    log.lfWeight = weight;
    log.lfItalic = italic;
    log.lfUnderline = 0;
    log.lfStrikeOut = 0;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfOutPrecision = OUT_DEFAULT_PRECIS;
    log.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    log.lfQuality = clearType ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
    log.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // At most LF_FACESIZE - 1 characters are copied and the zeroed LOGFONT supplies the
    // terminator, so a longer name is cut.
    for (int i = 0; i < LF_FACESIZE - 1 && faceName[i] != 0; ++i) {
        log.lfFaceName[i] = faceName[i];
    }
    return CreateFontIndirectW(&log);
}

int DeleteGdiObject(HGDIOBJ* holder) {
    // The holder is cleared so a second call does nothing; the result is 1 in every case.
    if (holder != nullptr && *holder != nullptr) {
        DeleteObject(*holder);
        *holder = nullptr;
    }
    return 1;
}
