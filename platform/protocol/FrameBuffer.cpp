#include "protocol/FrameBuffer.h"

#include <cstring>

namespace proto {

namespace {

// A drained buffer bigger than this gives its memory back, so that one large frame does not leave an
// idle connection holding it.
constexpr size_t kKeptCapacity = 1u << 20;

}  // namespace

void FrameBuffer::Append(const uint8_t* data, size_t size) {
    if (m_start > 0 && m_start == m_data.size()) {
        if (m_data.capacity() > kKeptCapacity)
            std::vector<uint8_t>().swap(m_data);
        m_data.clear();
        m_start = 0;
    } else if (m_start > (1u << 20) && m_start * 2 > m_data.size()) {
        m_data.erase(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    // Room for exactly the frame at the head, rather than doubling past it.
    uint32_t length = 0;
    if (HeadLength(&length) && length <= kMaxFrame) {
        size_t frameEnd = m_start + sizeof(FrameHeader) + length;
        if (frameEnd > m_data.size() + size && frameEnd > m_data.capacity())
            m_data.reserve(frameEnd);
    }
    m_data.insert(m_data.end(), data, data + size);
}

bool FrameBuffer::HeadLength(uint32_t* length) const {
    if (Buffered() < sizeof(FrameHeader))
        return false;
    FrameHeader h;
    std::memcpy(&h, m_data.data() + m_start, sizeof h);
    *length = h.length;
    return true;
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
    if (m_start == m_data.size() && m_data.capacity() > kKeptCapacity) {
        std::vector<uint8_t>().swap(m_data);
        m_start = 0;
    }
    return Result::kFrame;
}

}  // namespace proto
