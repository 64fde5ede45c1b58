/*
 * Serves one client socket on the server. Reads land in the FrameBuffer m_in, from which the
 * caller takes frames. Outgoing frames go into m_out, which Flush drains as far as the socket
 * accepts without blocking. m_outStart marks how much of m_out has been sent, so a partial send
 * needs no copying, and WantsWrite reports leftovers for the caller to flush once the socket is
 * writable.
 */
#include "Connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "protocol/ProcessStart.h"

namespace hs::server {

Connection::Connection(int fd) : m_fd(fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    // SO_PEERCRED reports the peer's credentials from the time of connecting; on failure or a
    // nonpositive pid, pid stays 0.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.pid > 0)
        pid = static_cast<uint32_t>(cred.pid);
    startTicks = proto::ProcessStartTicks(pid);
}

Connection::~Connection() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Connection::ReadResult Connection::ReadAvailable(size_t maxBytes) {
    uint8_t buf[65536];
    size_t read = 0;
    for (;;) {
        ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n > 0) {
            m_in.Append(buf, static_cast<size_t>(n));
            read += static_cast<size_t>(n);
            // Checked after appending, so a call can overshoot maxBytes by up to one buffer: with
            // maxBytes 100000, two full reads give 131072 bytes before it returns.
            if (read >= maxBytes) {
                // The frames in hand are handled before more is read; never buffer without bound.
                return ReadResult::kOk;
            }
            continue;
        }
        // Zero bytes means the peer has shut down its side.
        if (n == 0)
            return ReadResult::kClosed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return ReadResult::kOk;
        return ReadResult::kClosed;
    }
}

bool Connection::Queue(proto::MsgType type, uint32_t seq, const std::vector<uint8_t>& payload) {
    if (payload.size() > proto::kMaxFrame)
        return false;
    proto::FrameHeader h{static_cast<uint32_t>(payload.size()), static_cast<uint16_t>(type), 0, seq};
    // Everything earlier has been sent, so the buffer restarts at zero instead of growing.
    if (m_outStart == m_out.size()) {
        m_out.clear();
        m_outStart = 0;
    }
    // The header is copied in its in-memory layout.
    const auto* hp = reinterpret_cast<const uint8_t*>(&h);
    m_out.insert(m_out.end(), hp, hp + sizeof h);
    m_out.insert(m_out.end(), payload.begin(), payload.end());
    // Only bytes not yet sent count toward the limit.
    if (m_out.size() - m_outStart > kMaxQueued)
        return false;
    return Flush();
}

bool Connection::Flush() {
    while (m_outStart < m_out.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
        ssize_t n =
            ::send(m_fd, m_out.data() + m_outStart, m_out.size() - m_outStart, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            m_outStart += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The socket is full; the rest stays queued and WantsWrite becomes true.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
    m_out.clear();
    m_outStart = 0;
    return true;
}

}  // namespace hs::server
