/*
 * Encodes and decodes frame payloads and moves whole frames over a stream socket. Writer appends
 * each value's bytes as they lie in memory to a growing buffer. Reader walks a borrowed buffer
 * with a position and an ok flag that stays false after the first overrun. Strings travel as a u32
 * count of UTF-16 units, converted from and to UTF-8 at each end. ReadFrame and WriteFrame carry a
 * 12-byte header plus payload, and SayHello builds the opening exchange on them.
 */
#include "protocol/Protocol.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace proto {

Writer& Writer::Raw(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_data.insert(m_data.end(), p, p + size);
    return *this;
}

Writer& Writer::Str(std::u16string_view s) {
    // The count is in UTF-16 units, not bytes: a 3-unit string writes 4 + 6 = 10 bytes.
    U32(static_cast<uint32_t>(s.size()));
    return Raw(s.data(), s.size() * 2);
}

Writer& Writer::Str8(std::string_view s) { return Str(Utf8ToUtf16(s)); }

Writer& Writer::Bytes(const void* data, size_t size) {
    U32(static_cast<uint32_t>(size));
    return Raw(data, size);
}

bool Reader::Raw(void* out, size_t size) {
    // Comparing against m_size - m_pos cannot wrap however large size is, because m_pos never
    // passes m_size.
    if (!m_ok || size > m_size - m_pos) {
        m_ok = false;
        return false;
    }
    if (size) std::memcpy(out, m_data + m_pos, size);
    m_pos += size;
    return true;
}

bool Reader::Str(std::u16string& s) {
    uint32_t count = 0;
    if (!U32(count)) return false;
    // The count is checked against the bytes left before resizing, so a forged count cannot force
    // a huge allocation. With 5 bytes left, at most 2 units pass.
    if (count > (m_size - m_pos) / 2) {
        m_ok = false;
        return false;
    }
    s.resize(count);
    return Raw(s.data(), size_t(count) * 2);
}

bool Reader::Str8(std::string& s) {
    std::u16string w;
    if (!Str(w)) return false;
    s = Utf16ToUtf8(w);
    return true;
}

bool Reader::Bytes(std::vector<uint8_t>& b) {
    uint32_t size = 0;
    if (!U32(size)) return false;
    // As in Str, the length must fit what is left before the vector is sized.
    if (size > m_size - m_pos) {
        m_ok = false;
        return false;
    }
    b.resize(size);
    return Raw(b.data(), size);
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        uint32_t cp = 0xFFFD;
        // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. A stray
        // continuation byte or 0xF8 and above gives 0 and becomes one U+FFFD.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            ++i;
        } else {
            cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
            bool ok = true;
            for (size_t k = 1; k < len; ++k) {
                uint8_t cc = static_cast<uint8_t>(s[i + k]);
                if ((cc >> 6) != 2) ok = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            // On a bad continuation only the lead byte is consumed, so the next byte is decoded
            // afresh.
            i += ok ? len : 1;
            if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        }
        // Code points above the BMP become a surrogate pair. U+1F600 gives 0xF600, then 0xD800 +
        // 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        // A high surrogate followed by a low one is rejoined: 0xD83D, 0xDE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600. A lone surrogate becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

static bool ReadAll(int fd, void* buf, size_t size) {
    auto* p = static_cast<uint8_t*>(buf);
    while (size) {
        ssize_t n = ::read(fd, p, size);
        // An interrupted read is retried. End of stream (0) or any other error fails, and short
        // reads keep going.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadFrame(int fd, FrameHeader& header, std::vector<uint8_t>& payload) {
    if (!ReadAll(fd, &header, sizeof header)) return false;
    // The length is checked before resizing, so a peer cannot make the reader allocate more than
    // kMaxFrame (16 MiB).
    if (header.length > kMaxFrame) return false;
    payload.resize(header.length);
    return header.length == 0 || ReadAll(fd, payload.data(), header.length);
}

bool WriteFrame(int fd, MsgType type, uint32_t seq, const std::vector<uint8_t>& payload) {
    if (payload.size() > kMaxFrame) return false;
    FrameHeader header{static_cast<uint32_t>(payload.size()), static_cast<uint16_t>(type), 0, seq};
    iovec iov[2] = {{&header, sizeof header}, {const_cast<uint8_t*>(payload.data()), payload.size()}};
    size_t total = sizeof header + payload.size();
    size_t done = 0;
    while (done < total) {
        msghdr msg{};
        iovec parts[2];
        int count = 0;
        // sendmsg may write only part of the data, so each pass rebuilds the vector past what is
        // done. After 8 header bytes it sends the header's last 4 and the whole payload. After 20
        // bytes it sends only the payload from its eighth byte on.
        size_t skip = done;
        for (auto& v : iov) {
            if (skip >= v.iov_len) {
                skip -= v.iov_len;
                continue;
            }
            parts[count++] = {static_cast<uint8_t*>(v.iov_base) + skip, v.iov_len - skip};
            skip = 0;
        }
        msg.msg_iov = parts;
        msg.msg_iovlen = static_cast<size_t>(count);
        // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a SIGPIPE.
        ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SayHello(int fd, const Writer& hello, std::vector<uint8_t>* reply, std::string* refusal) {
    refusal->clear();
    // A server that turns the connection away may close it before the hello is written: its reason is
    // read all the same.
    WriteFrame(fd, MsgType::kHello, 1, hello.Data());
    FrameHeader h{};
    // Frames that are neither a refusal nor the reply to sequence 1 are skipped. The loop ends
    // false once the connection closes.
    while (ReadFrame(fd, h, *reply)) {
        if (h.type == uint16_t(MsgType::kRefused)) {
            Reader r(*reply);
            *refusal = r.Str8();
            if (refusal->empty())
                *refusal = "refused";
            return false;
        }
        if (h.type == uint16_t(MsgType::kReply) && h.seq == 1)
            return true;
    }
    return false;
}

std::string RunDir(const std::string& deviceDir) { return deviceDir + "/run"; }
std::string SocketPath(const std::string& deviceDir) { return RunDir(deviceDir) + "/server.sock"; }

}  // namespace proto
