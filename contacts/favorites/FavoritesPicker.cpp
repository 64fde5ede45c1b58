/*
 * Runs the shared contact picker for the favourites pane and returns the chosen contact's oid only
 * when the picker ends with Ok. The picker's static exclusion reader and keep-list flag are set
 * before the dialog is built. The other functions pass cache reset, ageing by tick count and
 * contact notifications to the picker's static state.
 */
#include "contacts/favorites/FavoritesPicker.h"

#include "common/ui/DlgSelectContact.h"
#include "contacts/favorites/FavoriteTile.h"

namespace {
// Each element of the exclusions vector is read as a CFavoriteTile, so every element there must be
// one.
DWORD TileOid(const void* element) {
    return static_cast<const CFavoriteTile*>(element)->m_summary.m_oid;
}
}  // namespace

BOOL PickFavoriteContact(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekChrome* chrome,
                         CVekVector* exclusions, DWORD* oid) {
    *oid = CDlgSelectContact::kNoContact;
    CDlgSelectContact::SetExclusionReader(TileOid);
    CDlgSelectContact::SetKeepList(TRUE);
    CDlgSelectContact picker(window, exclusions);
    picker.Init(backBuffer, chrome, TRUE, TRUE);
    if (picker.DoModal(window, instance, FALSE) != CVekDlg::kEndOk) {
        return FALSE;
    }
    *oid = picker.GetResult();
    return TRUE;
}

void ResetFavoritesPicker() {
    CDlgSelectContact::ResetCache();
}

void AgeFavoritesPicker() {
    CDlgSelectContact::DropIfOlderThanLimit(GetTickCount());
}

void OnFavoritesPickerContactNotification(UINT message, DWORD oid) {
    CDlgSelectContact::OnContactNotification(message, oid);
}
