// How a screen opened from the history reaches the one contact details screen of the run without
// depending on it: the details screen opens the conversation, which opens these screens again.
#pragma once

#include <platform/WinTypes.h>

#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"

class CContactDetailsOpener {
  public:
    // Whether the details screen is open now, beneath the screen that asks.
    virtual BOOL IsDetailsOpen() const = 0;
    // The contact of that identifier, with "Conversation history" greyed, modal over the parent; what
    // the screen ended with.
    virtual INT_PTR ShowDetailsWithoutConversation(DWORD oid, CVekSurface* backBuffer, CVekChrome* chrome,
                                                   HWND parent, HINSTANCE instance) = 0;

  protected:
    ~CContactDetailsOpener() = default;
};
