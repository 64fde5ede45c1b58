// One line of text that comes from data (a name, a number, a message): its line breaks are drawn as
// blanks, so that a row of one line keeps inside its edges, and an "&" is drawn as it stands.
#pragma once

#include <platform/WinError.h>
#include <platform/WinGdi.h>

// The DrawTextW flags every one-line text from data takes.
#define DT_VEK_ONE_LINE (DT_SINGLELINE | DT_NOPREFIX)

// Turns each line break (CR LF, CR or LF) of the text into one blank, in place.
void FoldLineBreaks(WCHAR* text);
// DrawTextEllipsis of the text with its line breaks folded and DT_VEK_ONE_LINE added to the flags.
HRESULT DrawOneLineText(HDC dc, const WCHAR* text, RECT* rect, UINT flags, HFONT font, COLORREF textColour,
                        int backgroundMode);
