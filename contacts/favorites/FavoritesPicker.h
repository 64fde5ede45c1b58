// The favourites pane's use of the library's contact picker and of its shared, cached contact list.
#pragma once

#include <platform/WinUser.h>

#include "common/data/VekVector.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"

// Runs the picker with the page's tiles left out; TRUE when it ended with Ok, the choice in *oid (-1 for
// none).
BOOL PickFavoriteContact(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekChrome* chrome,
                         CVekVector* exclusions, DWORD* oid);
// Empties the picker's shared list, so that the next picker fills it again.
void ResetFavoritesPicker();
// Drops the shared list when it is older than ten minutes.
void AgeFavoritesPicker();
// A contact was created, deleted or changed: an open picker follows it, and the shared list is filled
// again at the next picker.
void OnFavoritesPickerContactNotification(UINT message, DWORD oid);
