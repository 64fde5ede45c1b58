/*
 * Draws data text on one line: a copy of the text has its line breaks turned into blanks, then
 * DrawTextEllipsis draws it with the single-line, no-prefix flags added.
 */
#include "common/gfx/VekOneLineText.h"

#include <cstring>
#include <new>

#include "common/gfx/VekDraw.h"

void FoldLineBreaks(WCHAR* text) {
    if (text == nullptr) {
        return;
    }
    WCHAR* out = text;
    // The output never gets ahead of the input, so folding in place works; "a\r\nb\rc" becomes "a
    // b c".
    for (const WCHAR* in = text; *in != 0; ++in) {
        if (*in == u'\r' && in[1] == u'\n') {
            ++in;
        }
        *out++ = *in == u'\r' || *in == u'\n' ? u' ' : *in;
    }
    *out = 0;
}

HRESULT DrawOneLineText(HDC dc, const WCHAR* text, RECT* rect, UINT flags, HFONT font, COLORREF textColour,
                        int backgroundMode) {
    if (text == nullptr) {
        return E_INVALIDARG;
    }
    size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    // A copy is needed because the text is const and folding writes into it; length + 1 keeps the
    // terminator.
    WCHAR* folded = new (std::nothrow) WCHAR[length + 1];
    if (folded == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(folded, text, (length + 1) * sizeof(WCHAR));
    FoldLineBreaks(folded);
    const HRESULT hr =
        DrawTextEllipsis(dc, folded, rect, flags | DT_VEK_ONE_LINE, font, textColour, backgroundMode);
    delete[] folded;
    return hr;
}
