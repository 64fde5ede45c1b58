// Drawing: DCs, bitmaps, DIB sections, blits, brushes, pens, shapes, fonts and text.
#pragma once

#include "platform/WinTypes.h"

// Bitmaps and DIB sections.
#define BI_RGB 0L
// Value for biCompression. BI_RGB (0) means plain pixels with no colour masks. With BI_BITFIELDS
// the header is followed by the masks described above BITMAPINFO.
#define BI_BITFIELDS 3L
// Usage argument of CreateDIBSection. DIB_RGB_COLORS says bmiColors holds RGBQUAD colours;
// DIB_PAL_COLORS says it holds palette indices.
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// Filled by GetObjectW for a bitmap handle. bmWidthBytes is the length of one pixel row in bytes,
// which can exceed bmWidth times the bytes per pixel.
typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

// The byte order is blue, green, red, reserved. COLORREF puts red in the low byte (see RGB), so
// copying a raw DWORD between the two swaps red and blue.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    // Callers set this to sizeof(BITMAPINFOHEADER), which is 40.
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
// Nine 4-byte fields plus the WORD pair biPlanes/biBitCount, which together fill one 4-byte slot,
// make 40 bytes with no padding. The assert stops the build if a field change alters that layout.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// With BI_BITFIELDS the three colour masks (red, green, blue) follow the header as DWORDs in bmiColors.
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Declared with one entry but used as a variable-length tail. With BI_BITFIELDS the three
    // masks take 12 bytes, so the buffer needs at least 40 + 12 = 52 bytes, while
    // sizeof(BITMAPINFO) is only 44.
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    // Has room for the three BI_BITFIELDS colour masks.
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *PDIBSECTION;

HDC WINAPI CreateCompatibleDC(HDC hdc);
BOOL WINAPI DeleteDC(HDC hdc);
// bits receives the address of the pixel memory, which callers write directly. section and offset
// place the pixels in a given memory section; otherwise pass NULL and 0.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// size is the byte size of out and is chosen by the kind of handle (see GetObjectType):
// sizeof(BITMAP), sizeof(DIBSECTION), sizeof(LOGFONTW) and so on.
int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID out);
// Returns the object of the same kind that was selected before. Selecting that one back before
// DeleteDC or DeleteObject keeps an object from being deleted while still selected.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
DWORD WINAPI GetObjectType(HGDIOBJ object);

// Results of GetObjectType and the type argument of GetCurrentObject. OBJ_MEMDC marks a DC made by
// CreateCompatibleDC, and OBJ_DC one that belongs to a window.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
// The same stock brush as NULL_BRUSH: it paints nothing, so Rectangle or Ellipse with it selected
// draws only the outline.
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
// Stock objects are shared, so callers select them but do not pass them to DeleteObject.
HGDIOBJ WINAPI GetStockObject(int object);

// Device capabilities and display settings.
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
// Logical pixels per inch, used for scaling to the screen. A 9-point font needs lfHeight = -(9 *
// LOGPIXELSY / 72), which is -12 at 96.
#define LOGPIXELSX 88
#define LOGPIXELSY 90
// Bits of the RASTERCAPS result. For example, (GetDeviceCaps(hdc, RASTERCAPS) & RC_STRETCHBLT) !=
// 0 says whether StretchBlt is supported.
#define RC_BITBLT 1
#define RC_STRETCHBLT 0x0800
int WINAPI GetDeviceCaps(HDC hdc, int index);

#define CCHDEVICENAME 32
#define CCHFORMNAME 32
// (DWORD)-1 and -2 are 0xFFFFFFFF and 0xFFFFFFFE. Both lie far above any mode number counted from
// 0, so they cannot be mistaken for one.
#define ENUM_CURRENT_SETTINGS ((DWORD)-1)
#define ENUM_REGISTRY_SETTINGS ((DWORD)-2)
// Bits of dmFields that say which display fields below hold values. A field whose bit is clear
// should not be read.
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFREQUENCY 0x00400000L
#define DM_DISPLAYORIENTATION 0x00800000L
// Compare dmDisplayOrientation against these by equality; DMDO_270 is 4, so the values do not run
// from 0 to 3.
#define DMDO_0 0
#define DMDO_90 1
#define DMDO_180 2
#define DMDO_270 4

// Callers set dmSize to sizeof(DEVMODEW) before calling EnumDisplaySettingsW, so the callee knows
// how much of the structure it may fill.
typedef struct _devicemodeW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmDisplayOrientation;
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;
// modeNum counts modes from 0 or takes ENUM_CURRENT_SETTINGS or ENUM_REGISTRY_SETTINGS. A loop
// over the modes stops when this returns FALSE.
BOOL WINAPI EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNum, DEVMODEW* devMode);

// Raster operations (ternary: bits 16-23 hold the truth table over pattern, source, destination).
#define SRCCOPY 0x00CC0020
// With the table inputs P = 0xF0, S = 0xCC and D = 0xAA, each operation's byte is its formula
// applied to them. SRCCOPY 0xCC is S, SRCPAINT 0xEE is S|D, SRCAND 0x88 is S&D, SRCINVERT 0x66 is
// S^D and NOTSRCCOPY 0x33 is ~S.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
// PATCOPY 0xF0 is P, MERGECOPY 0xC0 is P&S, PATINVERT 0x5A is P^D and DSTINVERT 0x55 is ~D.
// BLACKNESS (0x00) and WHITENESS (0xFF) ignore every input. Operations without S, like these, suit
// PatBlt, which has no source.
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Copies width by height pixels from (srcX, srcY) in src to (x, y) in dest without scaling.
// StretchBlt scales when its two sizes differ.
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop);
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);

// Copies with one colour of the source (compared in the source's pixel format) left out; stretches
// when the sizes differ. The source is a DC or a bitmap.
BOOL WINAPI TransparentImage(HDC dest, int x, int y, int width, int height, HANDLE src, int srcX, int srcY,
                             int srcWidth, int srcHeight, COLORREF transparent);
// Takes the same inputs as TransparentImage, except that the source must be a DC and the left-out
// colour is passed as a UINT.
BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                           int srcWidth, int srcHeight, UINT transparent);

#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
// BlendOp is AC_SRC_OVER and BlendFlags is 0. SourceConstantAlpha fades the whole source: 255
// leaves it as is and 128 roughly halves it. AlphaFormat is 0 or AC_SRC_ALPHA.
typedef struct _BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    // With AC_SRC_ALPHA each colour must already be multiplied by alpha/255. A half-transparent
    // pure red pixel is therefore stored as red 128 with alpha 128, not red 255.
    BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;
// AC_SRC_ALPHA reads premultiplied alpha from a 32-bit source.
BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, BLENDFUNCTION blend);

// Gradients.
typedef USHORT COLOR16;
// One corner of a gradient: its position plus 16-bit colour channels.
typedef struct _TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
} TRIVERTEX, *PTRIVERTEX;
// Two indices into the vertices array given to GradientFill, naming the opposite corners of one
// rectangle. meshCount counts these pairs.
typedef struct _GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
} GRADIENT_RECT, *PGRADIENT_RECT;
// GradientFill modes: _H blends from the left vertex to the right one, _V from the top to the
// bottom.
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
BOOL WINAPI GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertexCount, PVOID mesh, ULONG meshCount,
                         ULONG mode);

// Brushes, pens and shapes. Shapes exclude their right and bottom edges, as rectangles do everywhere.
#define PS_SOLID 0
#define PS_DASH 1
// A pen that draws nothing, so Rectangle or Ellipse with it only fills.
#define PS_NULL 5
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    LONG lbHatch;
} LOGBRUSH, *PLOGBRUSH;
typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN;

HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
// Uses the brush passed in, not the one selected, and draws no border. The right column and bottom
// row stay untouched, so {0,0,10,5} paints 10 by 5 pixels.
int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Outlines with the selected pen and fills with the selected brush. Rectangle(hdc, 0, 0, 10, 5)
// covers x 0 to 9 and y 0 to 4.
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count);
// Unlike Polyline, joins the last point back to the first and fills the inside with the selected
// brush.
BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count);
// Sets the DC's current position, and previous receives the old one. Each LineTo draws from that
// position to (x, y) and moves it there, so repeated LineTo calls chain the segments.
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL WINAPI LineTo(HDC hdc, int x, int y);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF colour);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
// No RGB() result can equal this, because RGB leaves the top byte zero and so tops out at
// 0x00FFFFFF.
#define CLR_INVALID 0xFFFFFFFF

// Clipping.
#define ERROR 0
// Results of IntersectClipRect, GetClipBox and SelectClipRgn. ERROR (0) means failure, and
// NULLREGION means nothing is left to draw in.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
// Narrows the current clip to its overlap with the rectangle, so repeated calls can only shrink
// it.
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI GetClipBox(HDC hdc, LPRECT rect);
// Regions are rectangles here. A null region removes the DC's own clip.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
int WINAPI SelectClipRgn(HDC hdc, HRGN region);

// Fonts.
#define LF_FACESIZE 32
// Values for lfWeight from 0 to 900. FW_DONTCARE lets the font chooser decide.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define CLEARTYPE_COMPAT_QUALITY 6
// The pitch values sit in the low bits of lfPitchAndFamily and the FF_ families in the high
// nibble, so FIXED_PITCH | FF_SWISS is 0x21.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_SWISS 0x20

typedef struct tagLOGFONTW {
    LONG lfHeight;  // < 0: character height (em) in pixels; > 0: cell height; 0: the default size
    LONG lfWidth;
    // 900 turns the baseline a quarter turn, so the text runs upward.
    LONG lfEscapement;  // tenths of a degree, counter-clockwise
    LONG lfOrientation;
    LONG lfWeight;
    // These three bytes switch their style on when non-zero.
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // LF_FACESIZE counts WCHARs including the terminating zero, which leaves room for a
    // 31-character face name.
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
// 92 bytes = 5 LONGs (20) + 8 BYTEs (8) + 32 WCHARs (64).
static_assert(sizeof(LOGFONTW) == 92);

// Filled by GetTextMetricsW for the font selected into the DC.
typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

// The font takes effect once SelectObject puts it in a DC. Once it has been selected out again, it
// is released with DeleteObject.
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);

// Text.
#define TRANSPARENT 1
// Values for SetBkMode. OPAQUE fills behind text with the SetBkColor colour, while TRANSPARENT
// leaves what is there.
#define OPAQUE 2
// DT_TOP and DT_LEFT are 0. They are the default when no other alignment bit is set, and testing
// them with & always gives 0.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
// Only measures: rect is resized to fit the text, and nothing is drawn.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_END_ELLIPSIS 0x00008000
#define DT_WORD_ELLIPSIS 0x00040000
// Both options refer to ExtTextOutW's rect. ETO_OPAQUE fills the rect with the background colour,
// and ETO_CLIPPED keeps the text inside it.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF colour);
COLORREF WINAPI GetTextColor(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF colour);
COLORREF WINAPI GetBkColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
// count -1: the text ends at its terminating zero.
int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
// dx, when not NULL, gives count advances, one per character, in place of the font's own widths.
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* dx);
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
// fit receives how many leading characters fit within maxExtent, and dx receives the running
// widths. Together they let a caller cut text to a width.
BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                                  LPSIZE size);
BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics);
