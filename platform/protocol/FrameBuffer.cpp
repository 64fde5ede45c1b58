#include "protocol/FrameBuffer.h"

#include <cstring>

namespace proto {

void FrameBuffer::Append(const uint8_t* data, size_t size) {
    if (m_start > 0 && m_start == m_data.size()) {
        m_data.clear();
        m_start = 0;
    } else if (m_start > (1u << 20) && m_start * 2 > m_data.size()) {
        m_data.erase(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_data.insert(m_data.end(), data, data + size);
}

FrameBuffer::Result FrameBuffer::Next(FrameHeader& header, std::vector<uint8_t>& payload) {
    if (Buffered() < sizeof(FrameHeader))
        return Result::kNeedMore;
    FrameHeader h;
    std::memcpy(&h, m_data.data() + m_start, sizeof h);
    if (h.length > kMaxFrame)
        return Result::kTooLong;
    if (Buffered() < sizeof h + h.length)
        return Result::kNeedMore;
    const uint8_t* body = m_data.data() + m_start + sizeof h;
    payload.assign(body, body + h.length);
    header = h;
    m_start += sizeof h + h.length;
    return Result::kFrame;
}

}  // namespace proto
