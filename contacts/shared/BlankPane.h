// A content pane that shows only its background: the stand-in for the pages that are not there yet.
#pragma once

#include "contacts/shared/Pane.h"

class CBlankPane : public CPane {
  public:
    int Create(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
               CVekChrome* chrome, ContactOptions* options);
    int Paint(HDC target, const RECT* paneRect, const RECT* clip) override;
    void ReloadSchemeImages() {}

  protected:
    ~CBlankPane() = default;
};
