// Collects bytes from a non-blocking stream and cuts them into frames.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/Protocol.h"

namespace proto {

class FrameBuffer {
  public:
    enum class Result { kNeedMore, kFrame, kTooLong };

    void Append(const uint8_t* data, size_t size);
    // kFrame fills header and payload and consumes the frame; kTooLong: the stream cannot go on.
    Result Next(FrameHeader& header, std::vector<uint8_t>& payload);
    size_t Buffered() const { return m_data.size() - m_start; }
    // The payload length the frame at the head declares, once its header is in.
    bool HeadLength(uint32_t* length) const;

  private:
    std::vector<uint8_t> m_data;
    size_t m_start = 0;
};

}  // namespace proto
