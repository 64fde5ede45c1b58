// An open file: the descriptor and what the handle may do with it.
#pragma once

#include <cstdint>

#include "kernel/HandleTable.h"

namespace hs {

class FileObject : public KernelObject {
  public:
    FileObject(int fd, bool read, bool write, uint64_t shareToken)
        : m_fd(fd), m_read(read), m_write(write), m_shareToken(shareToken) {}
    ~FileObject() override;

    int Fd() const { return m_fd; }
    bool CanRead() const { return m_read; }
    bool CanWrite() const { return m_write; }

  private:
    int m_fd;
    bool m_read;
    bool m_write;
    uint64_t m_shareToken;
};

}  // namespace hs
