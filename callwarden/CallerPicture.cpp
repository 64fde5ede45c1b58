/*
 * Keeps at most one picture request open. Request cancels the earlier request, then stores the
 * loader's ticket and the callback. OnPictureReady hands over only the picture for the current
 * ticket and deletes any other.
 */
#include "callwarden/CallerPicture.h"

#include "common/data/ContactSummary.h"

CCallerPicture::CCallerPicture() : m_ticket(0) {}

CCallerPicture::~CCallerPicture() {
    Cancel();
}

CVekSurface* CCallerPicture::Request(DWORD oid, int boxWidth, int boxHeight, COLORREF background,
                                     Arrived arrived) {
    Cancel();
    CVekSurface* kept = nullptr;
    m_ticket = CVekPictureLoader::Instance()->Request(this, oid, boxWidth, boxHeight, background, 0, &kept);
    // With no ticket the callback is dropped: nothing will arrive for it.
    m_arrived = m_ticket != 0 ? std::move(arrived) : Arrived();
    return kept;
}

void CCallerPicture::Cancel() {
    if (m_ticket != 0) {
        CVekPictureLoader::Instance()->Cancel(m_ticket);
        m_ticket = 0;
    }
    m_arrived = Arrived();
}

void CCallerPicture::OnPictureReady(DWORD ticket, CVekSurface* picture) {
    // A late picture from a cancelled request is deleted, not shown.
    if (ticket != m_ticket) {
        DeleteContactPicture(picture);
        return;
    }
    m_ticket = 0;
    Arrived arrived = std::move(m_arrived);
    m_arrived = Arrived();
    if (arrived) {
        arrived(picture);
    } else {
        DeleteContactPicture(picture);
    }
}
