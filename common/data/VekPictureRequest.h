// A contact's picture on its way to a screen: a picture kept from before comes at once; any other is
// decoded away from the screen and comes from the message loop, unless a later request has taken its
// place.
#pragma once

#include <platform/Platform.h>

#include <functional>

#include "common/data/VekPictureLoader.h"

class CVekSurface;

class CVekPictureRequest : public IVekPictureClient {
  public:
    // What a picture that comes later is handed to; the callee owns it (null: none to be had).
    typedef std::function<void(CVekSurface*)> Arrived;

    CVekPictureRequest();
    ~CVekPictureRequest();
    CVekPictureRequest(const CVekPictureRequest&) = delete;
    CVekPictureRequest& operator=(const CVekPictureRequest&) = delete;

    // Drops the request before; returns the kept picture (the caller owns it) or null, and then, when
    // the contact has a picture still to decode, it comes to `arrived` later.
    CVekSurface* Request(DWORD oid, int boxWidth, int boxHeight, COLORREF background, Arrived arrived,
                         int fill = 0);
    // Hands the kept picture, or null, to `show` at once, and a picture decoded later to `show` again;
    // the pictures are deleted once shown.
    void Show(DWORD oid, int boxWidth, int boxHeight, COLORREF background, int fill, const Arrived& show);
    void Cancel();

    void OnPictureReady(DWORD ticket, CVekSurface* picture) override;

  private:
    DWORD m_ticket;
    Arrived m_arrived;
};
