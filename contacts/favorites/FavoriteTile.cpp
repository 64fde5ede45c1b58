/*
 * Holds one favourite tile's contact summary and grid cell, fills the summary from the contacts
 * store and draws the tile into a given rectangle. A picture is fetched in three steps.
 * LoadPicture cancels any request still pending and records the client. RequestPicture, called
 * later from the pane's paint, sends the request sized from the shared pitch and forgets the
 * client. TakePicture accepts only the answer whose ticket matches the pending one. Draw crops the
 * picture, or a grey fill with the default picture, to the cell and writes the two names over it
 * with a drop shadow.
 */
#include "contacts/favorites/FavoriteTile.h"

#include <platform/WinUser.h>

#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekOneLineText.h"

CFavoriteTile::CFavoriteTile()
    : m_pitch(nullptr),
      m_column(0),
      m_row(0),
      m_string(CVekString::Instance()),
      m_pictureTicket(0),
      m_pictureClient(nullptr) {}

CFavoriteTile::~CFavoriteTile() {
    if (m_pictureTicket != 0) {
        CVekPictureLoader::Instance()->Cancel(m_pictureTicket);
    }
    m_column = 0;
    m_row = 0;
    m_summary.Free();
}

// The pitch is kept as a pointer and read again in RequestPicture, so the array it points at must
// outlive the tile. The cell and oid are set even when LoadSummary then returns 0 (no contacts
// access, or the oid not found), leaving the summary empty.
int CFavoriteTile::Load(DWORD oid, int32_t column, int32_t row, const int32_t* pitch) {
    m_column = 0;
    m_row = 0;
    m_summary.Free();
    m_column = column;
    m_row = row;
    m_pitch = pitch;
    m_summary.m_oid = oid;
    return LoadSummary();
}

int CFavoriteTile::LoadSummary() {
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr) {
        return 0;
    }
    // The oid is kept aside and written back after the refill, so the summary keeps its oid
    // whatever Free and FillSummary leave in it.
    const DWORD oid = m_summary.m_oid;
    IContact* contact = poom->GetContact(oid);
    // A missing contact leaves the old summary as it was and returns 0.
    if (contact == nullptr) {
        return 0;
    }
    m_summary.Free();
    poom->FillSummary(contact, &m_summary, 0, 0, 0, 0);
    contact->Release();
    m_summary.m_oid = oid;
    return 1;
}

int CFavoriteTile::LoadPicture(IVekPictureClient* client) {
    if (CVekPoom::GetInstance() == nullptr) {
        return 0;
    }
    // Cancelling a pending request and zeroing the ticket makes TakePicture refuse any late answer
    // to it, so only the next request's picture can land.
    if (m_pictureTicket != 0) {
        CVekPictureLoader::Instance()->Cancel(m_pictureTicket);
        m_pictureTicket = 0;
    }
    m_pictureClient = client;
    return 1;
}

void CFavoriteTile::RequestPicture() {
    // Each LoadPicture yields at most one request, because the client is cleared once it is sent,
    // even though Paint calls this for every tile on every paint. Without a pitch from Load
    // nothing is sent.
    if (m_pictureClient == nullptr || m_pitch == nullptr) {
        return;
    }
    // Decoded away from the page, which has shown; 2 pixels larger than the cell each way.
    m_pictureTicket = CVekPictureLoader::Instance()->Request(m_pictureClient, m_summary.m_oid, m_pitch[0] - 2,
                                                             m_pitch[1] - 2, 0, 1);
    m_pictureClient = nullptr;
}

BOOL CFavoriteTile::TakePicture(DWORD ticket, CVekSurface* picture) {
    // Ticket 0 means nothing is pending, so it never matches. When FALSE comes back, the caller
    // keeps the picture.
    if (ticket == 0 || ticket != m_pictureTicket) {
        return FALSE;
    }
    m_pictureTicket = 0;
    // The old picture is deleted before the new one takes its place. A null answer leaves the tile
    // without one, so Draw falls back to the grey fill.
    if (m_summary.m_picture != nullptr) {
        DeleteContactPicture(m_summary.m_picture);
    }
    m_summary.m_picture = picture;
    return TRUE;
}

namespace {
// Copies the rectangle's size from the middle of the picture: cut, not scaled.
void CopyMiddle(HDC dc, const RECT& rect, const CVekSurface* picture) {
    // The source offset centres the cut. A picture 100 wide in an 80-wide rectangle is copied from
    // x = 10.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    BitBlt(dc, rect.left, rect.top, width, height, picture->m_dc, (picture->Width() - width) / 2,
           (picture->Height() - height) / 2, SRCCOPY);
}
}  // namespace

int CFavoriteTile::Draw(HDC dc, int left, int top, int right, int bottom, CVekSurface* defaultPicture,
                        HFONT font, BOOL atOrigin, const POINT* placeAt, BOOL alwaysShowName) {
    RECT rect = {left, top, right, bottom};
    // placeAt moves the rectangle's top-left corner to that point and keeps its size. atOrigin
    // then moves it to (0,0) whatever placeAt did, which is what drawing into a cell-sized surface
    // needs.
    if (placeAt != nullptr) {
        OffsetRect(&rect, placeAt->x - rect.left, placeAt->y - rect.top);
    }
    if (atOrigin) {
        OffsetRect(&rect, -rect.left, -rect.top);
    }
    const CVekSurface* picture = m_summary.m_picture;
    // With a real picture the names are drawn only when alwaysShowName is set. Without one they
    // are always drawn.
    if (picture != nullptr && !picture->IsEmpty()) {
        CopyMiddle(dc, rect, picture);
        if (!alwaysShowName) {
            return 1;
        }
    } else {
        DrawRectangle(dc, &rect, RGB(122, 122, 122), RGB(122, 122, 122));
        if (defaultPicture != nullptr && !defaultPicture->IsEmpty()) {
            CopyMiddle(dc, rect, defaultPicture);
        }
    }
    // The first name sits at the bottom of the upper half and the last name in the lower half. For
    // a height of 81 the upper half is top..top+40 and the lower half top+41..top+81, so the
    // middle row is left to neither.
    const int height = rect.bottom - rect.top;
    RECT upper = rect;
    upper.bottom = rect.top + height / 2;
    RECT lower = rect;
    lower.top = rect.bottom - height / 2;
    const LPCWSTR first = m_summary.FirstName();
    const LPCWSTR last = m_summary.LastName();
    if (first != nullptr) {
        DrawShadowedText(dc, first, font, &upper, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_WORD_ELLIPSIS);
    }
    if (last != nullptr) {
        DrawShadowedText(dc, last, font, &lower, DT_CENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
    }
    return 1;
}

void CFavoriteTile::DrawShadowedText(HDC dc, LPCWSTR text, HFONT font, const RECT* rect, UINT format) {
    // The offset is computed once per process from the icon width: 32-pixel icons give 2 pixels.
    // The dark copy goes down first so the white text lies over it.
    static const int offset = GetSystemMetrics(SM_CXICON) / 16;
    RECT shadow = *rect;
    OffsetRect(&shadow, offset, offset);
    DrawOneLineText(dc, text, &shadow, format, font, RGB(50, 50, 50), TRANSPARENT);
    RECT place = *rect;
    DrawOneLineText(dc, text, &place, format, font, RGB(255, 255, 255), TRANSPARENT);
}

void CFavoriteTile::GetLabelText(LPWSTR buffer, int chars) const {
    const LPCWSTR first = m_summary.FirstName();
    const LPCWSTR last = m_summary.LastName();
    // All three parts share the same limit. A missing name counts as empty, so a contact with only
    // a last name gets a leading blank.
    m_string->Copy(buffer, chars, first != nullptr ? first : u"");
    m_string->Append(buffer, chars, u" ");
    m_string->Append(buffer, chars, last != nullptr ? last : u"");
    FoldLineBreaks(buffer);
}
