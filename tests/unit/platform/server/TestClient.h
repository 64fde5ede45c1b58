// A raw protocol client for tests: requests, and the events that arrive meanwhile kept for later.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "protocol/Protocol.h"

namespace hs::server::test {

struct Frame {
    proto::MsgType type{};
    uint32_t seq = 0;
    std::vector<uint8_t> payload;
};

class TestClient {
  public:
    explicit TestClient(const std::string& deviceDir, bool hello = true) {
        std::string path = proto::SocketPath(deviceDir);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        if (hello) {
            proto::Writer w;
            w.U32(uint32_t(::getpid())).Str8("testclient").Str8("");
            m_helloReply = Call(proto::MsgType::kHello, w);
        }
    }
    ~TestClient() { Close(); }
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool Connected() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    const std::vector<uint8_t>& HelloReply() const { return m_helloReply; }

    uint32_t Request(proto::MsgType type, const proto::Writer& w = proto::Writer()) {
        uint32_t seq = m_seq++;
        proto::WriteFrame(m_fd, type, seq, w.Data());
        return seq;
    }
    void SendNoReply(proto::MsgType type, const proto::Writer& w = proto::Writer()) {
        proto::WriteFrame(m_fd, type, 0, w.Data());
    }
    // The reply to an earlier Request; empty when it does not come in time.
    std::vector<uint8_t> Reply(uint32_t seq, int timeoutMs = 5000) {
        Frame f;
        while (Read(&f, timeoutMs)) {
            if (f.type == proto::MsgType::kReply && f.seq == seq)
                return f.payload;
            m_events.push_back(f);
        }
        m_replyMissing = true;
        return {};
    }
    std::vector<uint8_t> Call(proto::MsgType type, const proto::Writer& w = proto::Writer()) {
        return Reply(Request(type, w));
    }
    bool ReplyMissing() const { return m_replyMissing; }

    // The next event of a type (others before it are kept); false on timeout.
    bool WaitEvent(proto::MsgType type, Frame* out, int timeoutMs = 5000) {
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (it->type == type) {
                *out = *it;
                m_events.erase(it);
                return true;
            }
        }
        Frame f;
        while (Read(&f, timeoutMs)) {
            if (f.type == type) {
                *out = f;
                return true;
            }
            m_events.push_back(f);
        }
        return false;
    }
    // The next kEventDeliver for a message number.
    bool WaitDelivery(uint32_t msg, uint64_t* hwnd, uint64_t* wParam, int64_t* lParam, int timeoutMs = 5000) {
        auto matches = [&](const Frame& f) {
            proto::Reader r(f.payload);
            uint64_t h = r.U64();
            uint32_t m = r.U32();
            uint64_t wp = r.U64();
            int64_t lp = r.I64();
            if (m != msg)
                return false;
            if (hwnd)
                *hwnd = h;
            if (wParam)
                *wParam = wp;
            if (lParam)
                *lParam = lp;
            return true;
        };
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (it->type == proto::MsgType::kEventDeliver && matches(*it)) {
                m_events.erase(it);
                return true;
            }
        }
        Frame f;
        while (Read(&f, timeoutMs)) {
            if (f.type == proto::MsgType::kEventDeliver && matches(f))
                return true;
            m_events.push_back(f);
        }
        return false;
    }
    // True when the server has closed this connection within the time.
    bool WaitClosed(int timeoutMs = 5000) {
        Frame f;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                if (!proto::ReadFrame(m_fd, m_header, f.payload))
                    return true;
            }
        }
        return false;
    }

    // A child window of one of this client's windows, whose text another program may set (a top-level
    // window's title is its own program's alone).
    uint64_t CreateChild(uint64_t parent, const std::u16string& title) {
        proto::Writer w;
        w.Str(u"Edit").Str(title).U32(0x40000000u).U32(0).U64(parent).U64(0).I32(0).I32(0).I32(10).I32(10);
        std::vector<uint8_t> reply = Call(proto::MsgType::kCreateWindow, w);
        return proto::Reader(reply).U64();
    }

    uint64_t CreateWindow(const std::u16string& cls, bool visible, int32_t x = 0, int32_t y = 0,
                          int32_t cx = 240, int32_t cy = 320, std::string* surface = nullptr,
                          uint32_t exStyle = 0) {
        proto::Writer w;
        w.Str(cls).Str(cls).U32(visible ? 0x10000000 : 0).U32(exStyle).U64(0).U64(0);
        w.I32(x).I32(y).I32(cx).I32(cy);
        std::vector<uint8_t> reply = Call(proto::MsgType::kCreateWindow, w);
        proto::Reader r(reply);
        uint64_t hwnd = r.U64();
        std::string path = r.Str8();
        if (surface)
            *surface = path;
        return hwnd;
    }

  private:
    bool Read(Frame* f, int timeoutMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (m_fd < 0 || ::poll(&p, 1, timeoutMs) <= 0)
            return false;
        if (!proto::ReadFrame(m_fd, m_header, f->payload))
            return false;
        f->type = static_cast<proto::MsgType>(m_header.type);
        f->seq = m_header.seq;
        return true;
    }

    int m_fd = -1;
    uint32_t m_seq = 1;
    proto::FrameHeader m_header{};
    std::deque<Frame> m_events;
    std::vector<uint8_t> m_helloReply;
    bool m_replyMissing = false;
};

}  // namespace hs::server::test
