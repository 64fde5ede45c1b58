// Latency of messages between programs through the device server: two raw clients in this process,
// a real server in a thread.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchDevice.h"
#include "protocol/Protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// A raw socket client that speaks the server's framed protocol, standing in for one program.
class Client {
  public:
    explicit Client(const std::string& dir) {
        std::string path = proto::SocketPath(dir);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The path is copied with its terminator, so it must fit in sun_path.
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // If connect fails, the constructor returns without sending the hello.
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            return;
        proto::Writer w;
        w.U32(uint32_t(::getpid())).Str8("bench").Str8("");
        // The hello waits for its reply, so the server has registered the client before any other
        // traffic.
        Call(proto::MsgType::kHello, w);
    }
    ~Client() { ::close(m_fd); }
    uint32_t Send(proto::MsgType type, const proto::Writer& w) {
        uint32_t seq = m_seq++;
        proto::WriteFrame(m_fd, type, seq, w.Data());
        return seq;
    }
    // Reads frames until one of the type (and sequence, for replies); false when the server is gone.
    bool ReadUntil(proto::MsgType type, uint32_t seq, std::vector<uint8_t>* payload) {
        proto::FrameHeader h{};
        // Frames of other types, and replies with other sequence numbers, are read and dropped;
        // payload holds only the last frame read.
        while (proto::ReadFrame(m_fd, h, *payload)) {
            if (h.type == uint16_t(type) && (type != proto::MsgType::kReply || h.seq == seq))
                return true;
        }
        return false;
    }
    std::vector<uint8_t> Call(proto::MsgType type, const proto::Writer& w) {
        std::vector<uint8_t> reply;
        // The reply stays empty if the server closes before answering.
        ReadUntil(proto::MsgType::kReply, Send(type, w), &reply);
        return reply;
    }
    uint64_t CreateWindow() {
        proto::Writer w;
        w.Str(u"BenchTarget").Str(u"").U32(0).U32(0).U64(0).U64(0).I32(0).I32(0).I32(1).I32(1);
        std::vector<uint8_t> reply = Call(proto::MsgType::kCreateWindow, w);
        // The first U64 of the reply is taken as the window's handle.
        return proto::Reader(reply).U64();
    }

  private:
    int m_fd = -1;
    uint32_t m_seq = 1;
};

// Sorts in place. For 20000 samples the p99 index is 19800; with a single sample, min caps the
// index at 0.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// From the sender's write of kPostMessage to the receiver's read of kEventDeliver.
void BM_PostedMessageOneWay(benchmark::State& state) {
    hs::bench::BenchDevice& device = hs::bench::BenchDevice::Get();
    if (!device.ServerOpen()) {
        state.SkipWithError(device.Error().c_str());
        return;
    }
    Client receiver(device.Dir());
    Client sender(device.Dir());
    // The window belongs to the receiver, so events for it arrive on the receiver's socket.
    uint64_t hwnd = receiver.CreateWindow();
    std::vector<double> micros;
    std::vector<uint8_t> payload;
    for (auto _ : state) {
        proto::Writer post;
        post.U64(hwnd).U32(0x8001).U64(1).I64(2);
        // The clock starts before the write, so the time includes the send, the server's routing
        // and the receiver's read.
        auto start = Clock::now();
        uint32_t seq = sender.Send(proto::MsgType::kPostMessage, post);
        // The sequence number is only compared for kReply, so 0 here is ignored.
        if (!receiver.ReadUntil(proto::MsgType::kEventDeliver, 0, &payload)) {
            state.SkipWithError("the server went away");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // The sender's reply is drained outside the timed span, so it is not left queued for the
        // next iteration.
        sender.ReadUntil(proto::MsgType::kReply, seq, &payload);
    }
    ReportPercentiles(state, micros);
}
// Real time is used because the delay is spent waiting on the server thread, not on this thread's
// CPU.
BENCHMARK(BM_PostedMessageOneWay)->Iterations(20000)->UseRealTime();

// A cross-program SendMessage: request, kEventSent to the receiver, its kSentResult, the reply.
void BM_SentMessageRoundTrip(benchmark::State& state) {
    hs::bench::BenchDevice& device = hs::bench::BenchDevice::Get();
    if (!device.ServerOpen()) {
        state.SkipWithError(device.Error().c_str());
        return;
    }
    Client receiver(device.Dir());
    Client sender(device.Dir());
    uint64_t hwnd = receiver.CreateWindow();
    std::vector<double> micros;
    std::vector<uint8_t> payload;
    for (auto _ : state) {
        proto::Writer send;
        send.U64(hwnd).U32(0x004A).U64(0).I64(0).Bytes("-h", 3);
        auto start = Clock::now();
        uint32_t seq = sender.Send(proto::MsgType::kSendMessage, send);
        if (!receiver.ReadUntil(proto::MsgType::kEventSent, 0, &payload)) {
            state.SkipWithError("the server went away");
            break;
        }
        proto::Writer result;
        // The first U64 of the kEventSent payload is echoed back, so the server can match this
        // result to the pending send; the result value is 1.
        result.U64(proto::Reader(payload).U64()).I64(1);
        receiver.Send(proto::MsgType::kSentResult, result);
        sender.ReadUntil(proto::MsgType::kReply, seq, &payload);
        // The timing ends only when the sender's reply arrives, so it covers both legs of the
        // round trip.
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_SentMessageRoundTrip)->Iterations(10000)->UseRealTime();

}  // namespace
