// Tells the user that a change was not stored, in the suite's message box over the window that made it,
// with the texts Peoplebook gives for each kind of change.
#pragma once

#include <platform/WinTypes.h>

#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"

inline constexpr const WCHAR* kFavoritesNotSaved =
    u"The change was not saved: the favourites could not be written. The page shows them as they are "
    u"stored.";
inline constexpr const WCHAR* kOptionsNotSaved =
    u"The change was not saved: the options could not be written. They stay as they were.";
inline constexpr const WCHAR* kRingtoneNotSaved =
    u"The ring tone was not saved: the contact could not be written. It keeps the one it had.";
inline constexpr const WCHAR* kPictureNotSaved =
    u"The picture was not saved: the contacts could not be written. It keeps the one it had.";
inline constexpr const WCHAR* kContactNotSaved =
    u"The contact was not saved: the contacts could not be written.";

class CNotSavedMessage {
  public:
    // Beeps and shows the text until the user answers; back buffer and chrome are the caller's skin.
    static void Show(LPCWSTR text, HWND parent, HINSTANCE instance, CVekSurface* backBuffer,
                     CVekChrome* chrome);
    // The camera's picture kept in its file (a device path) when the contact could not take it.
    static void ShowPictureKept(LPCWSTR path, HWND parent, HINSTANCE instance, CVekSurface* backBuffer,
                                CVekChrome* chrome);
};
