// Files of fixed-size records without header, as the suite's list files are: read whole, and written
// whole beside the old file and then put in its place in one step, so that a failed or interrupted
// write never costs the list that was there.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include <vector>

class CVekRecordFile {
  public:
    // The most records a list file is read for: far beyond what anyone keeps in a list on a phone, and
    // few enough that loading them costs no more than the call that follows.
    static constexpr DWORD kMostRecords = 1024;

    // The file's whole records, at most kMostRecords of them. A missing or empty file gives 0. A file
    // that is not a whole number of records, or holds more than kMostRecords, gives the whole records of
    // its first kMostRecords: the file as it was is kept beside it, as PATH.damaged or, when an earlier
    // damage is kept there, PATH.damaged.2 and so on, and replaced by the records kept; a line on stderr
    // says so. Only what is kept is read into memory, and setting the file aside costs no copy of it.
    static BOOL ReadWholeRecords(LPCWSTR path, DWORD recordSize, std::vector<BYTE>* data);
    // 1 when every record was written and the new file replaced the old one; otherwise 0, the old file
    // stays as it was and the last error says why. What stood at PATH.new is replaced, never written
    // through: a link or an empty folder there is removed; a folder with something in it fails the
    // write with ERROR_DIR_NOT_EMPTY.
    [[nodiscard]] static BOOL Write(LPCWSTR path, void* const* records, int count, DWORD recordSize);

  private:
    // At most limit bytes of the file, as far as they could be read, and the file's size (beyond 4 GB:
    // 0xFFFFFFFF); 0 for a missing file.
    static BOOL ReadStart(LPCWSTR path, DWORD limit, std::vector<BYTE>* data, DWORD* fileSize);
    // Makes room for the temporary file; 0 with the last error when something stays there.
    static BOOL ClearTemporary(LPCWSTR temporary);
    static void SetAside(LPCWSTR path, const std::vector<BYTE>& whole, DWORD recordSize, DWORD size);
};
