// The files the program has open, for the share modes of CreateFileW, DeleteFileW and MoveFileW.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <vector>

#include "platform/WinTypes.h"

namespace hs {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class OpenFiles {
  public:
    static OpenFiles& Instance();

    // Records an opening unless it conflicts with the share modes of the others (false then).
    bool TryOpen(const FileIdentity& id, bool read, bool write, DWORD share, uint64_t* token);
    void Closed(uint64_t token);
    // True when every opening of the file allows deleting (and renaming) it.
    bool MayDelete(const FileIdentity& id);

  private:
    struct Opening {
        uint64_t token;
        FileIdentity id;
        bool read;
        bool write;
        DWORD share;
    };
    std::mutex m_mutex;
    std::vector<Opening> m_openings;
    uint64_t m_next = 1;
};

}  // namespace hs
