#include "contacts/shared/NotSavedMessage.h"

#include <platform/WinUser.h>

#include "common/data/VekString.h"
#include "common/ui/DlgMessage.h"

void CNotSavedMessage::Show(LPCWSTR text, HWND parent, HINSTANCE instance, CVekSurface* backBuffer,
                            CVekChrome* chrome) {
    MessageBeep(MB_ICONHAND);
    CDlgMessage message;
    message.Init(backBuffer, chrome, TRUE, TRUE);
    message.Show(text, parent, instance, FALSE);
    if (parent != nullptr) {
        InvalidateRect(parent, nullptr, FALSE);
    }
}

void CNotSavedMessage::ShowPictureKept(LPCWSTR path, HWND parent, HINSTANCE instance, CVekSurface* backBuffer,
                                       CVekChrome* chrome) {
    WCHAR text[512];
    CVekString::Instance()->Format(text, 512,
                                   u"The picture was not saved to the contact: the contacts could not be "
                                   u"written. The photo is kept in %s.",
                                   path);
    Show(text, parent, instance, backBuffer, chrome);
}
