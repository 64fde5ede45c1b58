// The contacts a program saved for the contact editor and has not yet seen the editor finish with: each is
// noted in the registry, under the program's own key, while its editor is up. A program killed meanwhile
// leaves the note, and its next run removes the contact when it still holds only what was filled in
// for the editor, so no empty contact stays behind.
#pragma once

#include <platform/WinTypes.h>

class CVekPoom;

class CUnfinishedContacts {
  public:
    // mobileNumber is what the contact was saved with (null or empty for none).
    [[nodiscard]] static HRESULT Note(DWORD oid, LPCWSTR mobileNumber);
    [[nodiscard]] static HRESULT Forget(DWORD oid);
    // Deletes each noted contact that holds only what it was saved with, and forgets the notes that are
    // done with; the number of contacts deleted.
    static int RemoveLeftovers(CVekPoom* poom);

    // The key of this program's notes under HKEY_CURRENT_USER.
    static void GetKey(LPWSTR buffer, int chars);
};
