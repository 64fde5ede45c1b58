// One favourite on one page: the contact's summary (names, numbers, picture) and its cell in the grid.
#pragma once

#include <platform/WinGdi.h>

#include <cstdint>

#include "common/data/ContactSummary.h"
#include "common/data/VekPictureLoader.h"
#include "common/data/VekString.h"
#include "common/gfx/VekSurface.h"

class CFavoriteTile {
  public:
    CFavoriteTile();
    ~CFavoriteTile();
    CFavoriteTile(const CFavoriteTile&) = delete;
    CFavoriteTile& operator=(const CFavoriteTile&) = delete;

    // 1 when the contact was found.
    int Load(DWORD oid, int32_t column, int32_t row, const int32_t* pitch);
    int LoadSummary();
    // The picture at the cell's size is wanted; it is asked for once the page has painted
    // (RequestPicture), and the client's answer goes to TakePicture. The picture shown meanwhile stays.
    // 1, or 0 without contacts access.
    int LoadPicture(IVekPictureClient* client);
    void RequestPicture();
    // Takes the answer to this tile's request (null: no picture); FALSE when the ticket is another's.
    BOOL TakePicture(DWORD ticket, CVekSurface* picture);
    void SetCell(int32_t column, int32_t row) {
        m_column = column;
        m_row = row;
    }
    void ResetCell(int32_t column, int32_t row) { SetCell(column, row); }
    int Draw(HDC dc, int left, int top, int right, int bottom, CVekSurface* defaultPicture, HFONT font,
             BOOL atOrigin, const POINT* placeAt, BOOL alwaysShowName);
    static void DrawShadowedText(HDC dc, LPCWSTR text, HFONT font, const RECT* rect, UINT format);
    // The drag label's text: the first name, a blank and the last name, on one line.
    void GetLabelText(LPWSTR buffer, int chars) const;

    const int32_t* m_pitch;
    int32_t m_column;
    int32_t m_row;
    ContactSummary m_summary;
    CVekString* m_string;
    DWORD m_pictureTicket;
    IVekPictureClient* m_pictureClient;  // while the picture is wanted and not yet asked for
};
