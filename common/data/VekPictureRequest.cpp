/*
 * Connects one picture slot to the shared loader. Each Request cancels the previous ticket,
 * returns any picture the loader already kept, and holds the callback only while a ticket is
 * outstanding. OnPictureReady compares the delivered ticket with the current one, so a picture for
 * a replaced request is deleted rather than shown.
 */
#include "common/data/VekPictureRequest.h"

#include "common/data/ContactSummary.h"

CVekPictureRequest::CVekPictureRequest() : m_ticket(0) {}

CVekPictureRequest::~CVekPictureRequest() {
    Cancel();
}

CVekSurface* CVekPictureRequest::Request(DWORD oid, int boxWidth, int boxHeight, COLORREF background,
                                         Arrived arrived, int fill) {
    Cancel();
    CVekSurface* kept = nullptr;
    m_ticket =
        CVekPictureLoader::Instance()->Request(this, oid, boxWidth, boxHeight, background, fill, &kept);
    // A zero ticket means nothing will arrive later, so the callback is dropped rather than held.
    m_arrived = m_ticket != 0 ? std::move(arrived) : Arrived();
    return kept;
}

void CVekPictureRequest::Show(DWORD oid, int boxWidth, int boxHeight, COLORREF background, int fill,
                              const Arrived& show) {
    CVekSurface* kept = Request(
        oid, boxWidth, boxHeight, background,
        [show](CVekSurface* arrived) {
            show(arrived);
            DeleteContactPicture(arrived);
        },
        fill);
    show(kept);
    DeleteContactPicture(kept);
}

void CVekPictureRequest::Cancel() {
    if (m_ticket != 0) {
        CVekPictureLoader::Instance()->Cancel(m_ticket);
        m_ticket = 0;
    }
    m_arrived = Arrived();
}

void CVekPictureRequest::OnPictureReady(DWORD ticket, CVekSurface* picture) {
    if (ticket != m_ticket) {
        DeleteContactPicture(picture);
        return;
    }
    m_ticket = 0;
    // Moved out first, so the callback may start a new Request on this object without its own
    // callback being overwritten.
    Arrived arrived = std::move(m_arrived);
    m_arrived = Arrived();
    if (arrived) {
        arrived(picture);
    } else {
        DeleteContactPicture(picture);
    }
}
