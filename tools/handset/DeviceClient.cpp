/*
 * Keeps one Unix stream socket to a device's server. Connect sends a hello carrying this process's
 * id and the name "handset", then reads the server's answer into HelloInfo. Call and CallEach send
 * frames numbered by the running m_seq and read frames back, dropping any whose sequence or type
 * is not an awaited reply, so anything else the server sends in between is skipped. Every read
 * overwrites the shared m_reply buffer. The class can be move-constructed but not move-assigned.
 */
#include "DeviceClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "Command.h"

namespace handset {

// A moved-from client holds -1, so it closes nothing.
DeviceClient::~DeviceClient() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Only the socket, sequence and hello data move; the new object's m_reply and m_refusal start
// empty.
DeviceClient::DeviceClient(DeviceClient&& other) noexcept
    : m_fd(other.m_fd), m_seq(other.m_seq), m_hello(other.m_hello) {
    other.m_fd = -1;
}

bool DeviceClient::Connect(const std::string& deviceDir) {
    std::string path = proto::SocketPath(deviceDir);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path as long as sun_path itself is
    // refused.
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    proto::Writer w;
    // The hello payload is the process id, the name "handset" and an empty Str8 field.
    w.U32(uint32_t(::getpid())).Str8("handset").Str8("");
    // On a false return the socket is closed, and any refusal text left in m_refusal is what
    // Refusal() and ConnectOrFail report.
    if (!proto::SayHello(m_fd, w, &m_reply, &m_refusal)) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    // Requests sent after the hello are numbered from 2.
    m_seq = 2;
    {
        proto::Reader r(m_reply);
        m_hello.clientId = r.U32();
        m_hello.width = r.U32();
        m_hello.height = r.U32();
        m_hello.depth = r.U32();
        m_hello.iconSize = r.U32();
        m_hello.clockOffsetMs = r.I64();
        m_hello.runDir = r.Str8();
        // True only if every field of the hello reply could be read.
        return r.Ok();
    }
}

DeviceClient DeviceClient::ConnectOrFail(const std::string& deviceDir) {
    DeviceClient c;
    if (!c.Connect(deviceDir)) {
        // A refusal means a server is running but turned this client away, which is reported
        // differently from having no server.
        if (!c.m_refusal.empty())
            throw Failure(c.m_refusal + " (" + deviceDir + ")");
        throw Failure("no server running on " + deviceDir + " (try: handset server start)");
    }
    return c;
}

// The sequence number is used up even when the request is then rejected as too large.
proto::Reader DeviceClient::Call(proto::MsgType type, const proto::Writer& request) {
    uint32_t seq = m_seq++;
    if (request.Data().size() > proto::kMaxFrame)
        throw Failure("the request does not fit a frame (" + std::to_string(request.Data().size()) +
                      " bytes, at most " + std::to_string(proto::kMaxFrame) + ")");
    if (!proto::WriteFrame(m_fd, type, seq, request.Data()))
        throw Failure("the server went away");
    proto::FrameHeader h{};
    for (;;) {
        if (!proto::ReadFrame(m_fd, h, m_reply))
            throw Failure("the server went away");
        // Frames with another sequence number, such as events or late replies, are dropped, and so
        // is any frame of another type that carries this number.
        if (h.seq != seq)
            continue;
        if (h.type == uint16_t(proto::MsgType::kReplyTooLarge))
            throw Failure("the server's answer does not fit a frame (over " +
                          std::to_string(proto::kMaxFrame) + " bytes)");
        if (h.type == uint16_t(proto::MsgType::kReply))
            break;
    }
    return proto::Reader(m_reply);
}

// With 10 requests and a window of 4, four frames go out first, and each reply that arrives lets
// one more be sent until all 10 are answered.
void DeviceClient::CallEach(proto::MsgType type, const std::vector<proto::Writer>& requests, size_t window,
                            const std::function<void(size_t, proto::Reader&)>& answered) {
    std::map<uint32_t, size_t> unanswered;  // sequence -> index
    size_t next = 0;
    proto::FrameHeader h{};
    while (next < requests.size() || !unanswered.empty()) {
        // Tops the pipeline back up to the window before blocking on the next frame.
        while (next < requests.size() && unanswered.size() < window) {
            uint32_t seq = m_seq++;
            if (!proto::WriteFrame(m_fd, type, seq, requests[next].Data()))
                throw Failure("the server went away");
            unanswered[seq] = next++;
        }
        if (!proto::ReadFrame(m_fd, h, m_reply))
            throw Failure("the server went away");
        auto it = unanswered.find(h.seq);
        // Skips frames that are not a reply to a request still waiting, including events.
        if (it == unanswered.end() || h.type != uint16_t(proto::MsgType::kReply))
            continue;
        size_t index = it->second;
        unanswered.erase(it);
        proto::Reader r(m_reply);
        // Replies reach the callback in the order they arrive, which may differ from the request
        // order.
        answered(index, r);
    }
}

// Polls in 50 ms steps, so a timeout of 10000 allows up to 200 polls. Frames that read
// successfully are discarded, and only a failed read on a readable socket counts as the server
// closing.
bool DeviceClient::WaitForClose(int timeoutMs) {
    std::vector<uint8_t> payload;
    proto::FrameHeader h{};
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0 && !proto::ReadFrame(m_fd, h, payload))
            return true;
    }
    return false;
}

}  // namespace handset
