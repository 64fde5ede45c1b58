// One client's socket on the server side: non-blocking reads cut into frames, writes queued while the
// client is slow to read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/FrameBuffer.h"
#include "protocol/Protocol.h"

namespace hs::server {

class Connection {
  public:
    enum class ReadResult { kOk, kClosed, kTooLong };
    // A client that lets this much output pile up is dropped.
    static constexpr size_t kMaxQueued = 64u << 20;

    // The peer's pid comes from the socket itself: what a client says about itself is not trusted.
    explicit Connection(int fd);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int Fd() const { return m_fd; }
    // Reads what has arrived, at most about maxBytes.
    ReadResult ReadAvailable(size_t maxBytes);
    size_t Buffered() const { return m_in.Buffered(); }
    bool HeadLength(uint32_t* length) const { return m_in.HeadLength(length); }
    proto::FrameBuffer::Result Next(proto::FrameHeader& header, std::vector<uint8_t>& payload) {
        return m_in.Next(header, payload);
    }
    // False when the client is gone or its queue overflows.
    bool Queue(proto::MsgType type, uint32_t seq, const std::vector<uint8_t>& payload);
    bool Flush();
    bool WantsWrite() const { return m_outStart < m_out.size(); }

    uint32_t pid = 0;         // 0 when the socket could not tell
    uint64_t startTicks = 0;  // the pid's start time, which tells it from a later process of that pid
    std::string program;
    std::string commandLine;
    bool greeted = false;
    bool watchingWrite = false;
    // A surface file taken when the program joined, held for a message box the store has no room for.
    std::string reservedSurface;

  private:
    int m_fd;
    proto::FrameBuffer m_in;
    std::vector<uint8_t> m_out;
    size_t m_outStart = 0;
};

}  // namespace hs::server
