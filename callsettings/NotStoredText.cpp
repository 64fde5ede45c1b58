/*
 * Builds the messages shown when a list change was not stored. One is a fixed text naming the
 * 1,024-entry bound, and the other is a reason picked from a Win32 error code with the file's bare
 * name filled in. Most errors format a one-sentence reason into a scratch buffer and then wrap it
 * in a common lead. The folder-in-the-way case builds its own whole message, naming both the file
 * and its folder.
 */
#include "callsettings/NotStoredText.h"

#include "common/data/VekRecordFile.h"
#include "common/data/VekString.h"

namespace {

// The file's own name, after the folders.
LPCWSTR FileName(LPCWSTR path) {
    LPCWSTR name = path;
    // Keeps the position just past the last slash or backslash: "\Data\list.dat" gives "list.dat".
    // A path with no separator comes back whole, and a null path comes back as null.
    for (LPCWSTR c = path; c != nullptr && *c != 0; ++c) {
        if (*c == u'\\' || *c == u'/') {
            name = c + 1;
        }
    }
    return name;
}

}  // namespace

LPCWSTR GetListFullText() {
    // Stops the build if the record bound changes without the text being changed to match.
    static_assert(CVekRecordFile::kMostRecords == 1024, "the text names the bound");
    return u"The list is full: it holds 1,024 entries. Remove one to make room for another.";
}

void FormatNotSavedText(DWORD error, LPCWSTR path, LPWSTR out, int chars) {
    CVekString* string = CVekString::Instance();
    LPCWSTR why = nullptr;
    switch (error) {
        case ERROR_DISK_FULL:
            why = u"the device's store is full, so %s could not be written.";
            break;
        case ERROR_ACCESS_DENIED:
            why = u"%s, or its folder, is read-only.";
            break;
        case ERROR_WRITE_FAULT:
            why = u"the device's store refused to write %s.";
            break;
        case ERROR_SHARING_VIOLATION:
            why = u"%s is in use by another program.";
            break;
        case ERROR_PATH_NOT_FOUND:
            why = u"the folder of %s is missing.";
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            why = u"the device ran out of memory while writing %s.";
            break;
        case ERROR_BADDB:
        case ERROR_CANTOPEN:
            // The list file was written and put back: its change could not be announced.
            why = u"the device's settings could not be written, so %s was left as it was.";
            break;
        case ERROR_DIR_NOT_EMPTY:
            // The list is written beside its file first; a folder of that name is not the program's to
            // empty.
            {
                WCHAR folder[kNotStoredChars] = {};
                string->Copy(folder, kNotStoredChars, path);
                // Cuts the copy at the separator before the name: "\Data\list.dat" keeps "\Data".
                // For a file in the root, "\list.dat", the name starts at offset 1, so the cut
                // lands at index 1 and "\" is kept.
                folder[FileName(path) - path > 1 ? FileName(path) - path - 1 : 1] = 0;
                string->Format(out, chars,
                               u"The change was not saved: a folder named %s.new in %s stands where the list "
                               u"is written. Remove it, then try again.",
                               FileName(path), folder);
                return;
            }
        default:
            why = u"%s could not be written.";
            break;
    }
    WCHAR reason[kNotStoredChars] = {};
    // Two steps, so that the reason's %s takes the file name before the lead is added. The reason
    // is bounded by kNotStoredChars, whatever size out has.
    string->Format(reason, kNotStoredChars, why, FileName(path));
    string->Format(out, chars, u"The change was not saved: %s", reason);
}
