// A list file written and announced: the file is written whole (CVekRecordFile::Write) and then its
// change counter is set (BumpChangeCounter), which is how the programs that follow the list know to
// read it again.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

class CVekListSave {
  public:
    // 1 when the file holds the records and the counter (null for none) changed. On 0 the file is as
    // it was before (or, when even that cannot be written back, holds the records) and the last error
    // says why: the file's error, or the registry's when the counter could not be set. A file those who
    // follow it are never told of is a change they never see, so it is not kept.
    [[nodiscard]] static BOOL Run(LPCWSTR path, void* const* records, int count, DWORD recordSize,
                                  LPCWSTR counter);

  private:
    static void PutBack(LPCWSTR path, BOOL existed, const void* old, DWORD oldSize, DWORD recordSize);
};
