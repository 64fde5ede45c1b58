#include "contacts/shared/NotSavedMessage.h"

#include <platform/WinUser.h>

#include <algorithm>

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
    // The folder and the name apart: a whole device path is wider than the box and has no blank to wrap at.
    WCHAR folder[260] = {};
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p != 0; ++p) {
        if (*p == u'\\') {
            name = p + 1;
        }
    }
    const int folderChars = static_cast<int>(name - path);
    CVekString* strings = CVekString::Instance();
    // Copy bounds the text to the buffer's characters less its end: the folder without its last backslash.
    strings->Copy(folder, folderChars > 1 ? std::min(folderChars, 260) : 1, path);
    WCHAR text[512];
    strings->Format(text, 512,
                    u"The picture was not saved: the contacts could not be written. The photo is kept as %s "
                    u"in %s.",
                    name, folder[0] == u'\\' ? folder + 1 : folder);
    Show(text, parent, instance, backBuffer, chrome);
}
