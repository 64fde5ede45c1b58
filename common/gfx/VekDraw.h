// Drawing helpers on any DC: fills, lines, rectangles, text with an own end ellipsis and a drop shadow,
// fonts and pens. Each selects back what it displaced and deletes what it made.
#pragma once

#include <platform/WinError.h>
#include <platform/WinGdi.h>

// DrawTextEllipsis shortens the text with three dots itself; the flag never reaches DrawTextW.
#define DT_VEK_END_ELLIPSIS 0x8000

HRESULT FillSolidRect(HDC dc, const RECT* rect, COLORREF colour);
HRESULT DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int width);
HPEN MakePen(COLORREF colour, int style, int width);
HRESULT DrawRectangle(HDC dc, const RECT* rect, COLORREF fill, COLORREF pen);
int DrawRoundRect(HDC dc, const RECT* rect, COLORREF fill, COLORREF pen, int cornerWidth, int cornerHeight);
// A text colour of VEK_COLOR_KEY leaves the DC's text colour as it is. With DT_VEK_END_ELLIPSIS a text
// too wide for the rectangle is cut to its first n - 4 characters and "...", again until it fits; a
// text of three characters or fewer is drawn as it is, and one that never fits ends as "..." alone
// (both clipped by the rectangle as DrawTextW clips).
HRESULT DrawTextEllipsis(HDC dc, const WCHAR* text, RECT* rect, UINT flags, HFONT font, COLORREF textColour,
                         int backgroundMode);
// The shadow is the text moved by (+1, +1); the caller's rectangle is the same afterwards.
HRESULT DrawTextShadow(HDC dc, const WCHAR* text, RECT* rect, UINT flags, HFONT font, COLORREF textColour,
                       COLORREF shadowColour, int backgroundMode);
HFONT MakeFont(int height, int weight, BOOL clearType, const WCHAR* faceName, int angle, int width,
               BYTE italic);
int DeleteGdiObject(HGDIOBJ* holder);
