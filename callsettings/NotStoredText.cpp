#include "callsettings/NotStoredText.h"

#include "common/data/VekRecordFile.h"
#include "common/data/VekString.h"

namespace {

// The file's own name, after the folders.
LPCWSTR FileName(LPCWSTR path) {
    LPCWSTR name = path;
    for (LPCWSTR c = path; c != nullptr && *c != 0; ++c) {
        if (*c == u'\\' || *c == u'/') {
            name = c + 1;
        }
    }
    return name;
}

}  // namespace

LPCWSTR GetListFullText() {
    static_assert(CVekRecordFile::kMostRecords == 1024, "the text names the bound");
    return u"The list is full: it holds 1,024 entries. Remove one to make room for another.";
}

void FormatNotSavedText(DWORD error, LPCWSTR path, LPWSTR out, int chars) {
    CVekString* string = CVekString::Instance();
    switch (error) {
        case ERROR_DISK_FULL:
            string->Copy(out, chars, u"The change was not saved: the device's store is full.");
            break;
        case ERROR_DIR_NOT_EMPTY:
            // The list is written beside its file first; a folder of that name is not the program's to
            // empty.
            {
                WCHAR folder[kNotStoredChars] = {};
                string->Copy(folder, kNotStoredChars, path);
                folder[FileName(path) - path > 1 ? FileName(path) - path - 1 : 1] = 0;
                string->Format(out, chars,
                               u"The change was not saved: a folder named %s.new in %s stands where the list "
                               u"is written. Remove it, then try again.",
                               FileName(path), folder);
                break;
            }
        default:
            string->Format(out, chars, u"The change was not saved: %s could not be written (error %u).",
                           FileName(path), static_cast<unsigned>(error));
            break;
    }
}
