#include "contacts/FavoritesPicker.h"

// FIXME: the contact picker of the library is not on this branch yet; until it is, an empty cell's tap
// picks nothing.
BOOL PickFavoriteContact(HWND, HINSTANCE, CVekSurface*, CVekChrome*, CVekVector*, DWORD* oid) {
    *oid = static_cast<DWORD>(-1);
    return FALSE;
}

void ResetFavoritesPicker() {}

void AgeFavoritesPicker() {}
