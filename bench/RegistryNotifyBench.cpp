// Latency of a registry notification across programs: one client writes a watched value, another
// receives the posted message. The server runs in this process on its own thread; both clients speak
// the protocol on their own sockets, as programs do.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchDevice.h"
#include "platform/WinReg.h"
#include "protocol/Protocol.h"

namespace {

using proto::MsgType;
using Clock = std::chrono::steady_clock;

// Sent as the root field of both registry requests below, the set and the watch.
constexpr uint32_t kHkcu = 0x80000001u;
// The WM_USER base (0x0400) plus 500; the watch posts this number and AwaitMessage matches on it.
constexpr uint32_t kMessage = 0x0400 + 500;

// A protocol client on its own socket: the constructor connects and completes the hello before any
// other request, and Call blocks for its reply.
class RawClient {
  public:
    explicit RawClient(const std::string& deviceDir) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = proto::SocketPath(deviceDir);
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            throw std::runtime_error("cannot connect to " + path);
        }
        proto::Writer hello;
        hello.U32(static_cast<uint32_t>(::getpid())).Str8("bench").Str8("");
        Call(MsgType::kHello, hello);
    }
    ~RawClient() { ::close(m_fd); }

    // Sends a request and returns its reply, setting aside any event that arrives first.
    std::vector<uint8_t> Call(MsgType type, const proto::Writer& request) {
        // Each request gets the next sequence number, so a reply is matched by type and seq; any
        // other frame read while waiting, events included, is discarded.
        uint32_t seq = ++m_seq;
        proto::WriteFrame(m_fd, type, seq, request.Data());
        for (;;) {
            proto::FrameHeader header{};
            std::vector<uint8_t> payload;
            if (!proto::ReadFrame(m_fd, header, payload))
                throw std::runtime_error("server gone");
            if (header.type == static_cast<uint16_t>(MsgType::kReply) && header.seq == seq)
                return payload;
        }
    }
    // Does not wait: the reply stays on the socket until SkipReply, or a later Call reading past
    // it, takes it.
    void Send(MsgType type, const proto::Writer& request) {
        proto::WriteFrame(m_fd, type, ++m_seq, request.Data());
    }
    // Reads frames until the message msg is delivered; returns its wParam.
    uint64_t AwaitMessage(uint32_t msg) {
        for (;;) {
            proto::FrameHeader header{};
            std::vector<uint8_t> payload;
            if (!proto::ReadFrame(m_fd, header, payload))
                throw std::runtime_error("server gone");
            // Replies and other frames are skipped; only delivered events are inspected.
            if (header.type != static_cast<uint16_t>(MsgType::kEventDeliver))
                continue;
            proto::Reader r(payload);
            // The payload is read as a U64 that is skipped, then the message number, then the
            // wParam returned.
            r.U64();
            if (r.U32() == msg)
                return r.U64();
        }
    }
    // Drops the reply of a request sent with Send.
    void SkipReply() {
        proto::FrameHeader header{};
        std::vector<uint8_t> payload;
        // Stops at the first reply of any sequence number, or silently when the read fails.
        while (proto::ReadFrame(m_fd, header, payload) &&
               header.type != static_cast<uint16_t>(MsgType::kReply)) {
        }
    }

  private:
    int m_fd = -1;
    uint32_t m_seq = 0;
};

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    size_t index = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
    return samples[index];
}

void BM_RegistryNotifyAcrossClients(benchmark::State& state) {
    hs::bench::BenchDevice& device = hs::bench::BenchDevice::Get();
    if (!device.ServerOpen()) {
        state.SkipWithError(device.Error().c_str());
        return;
    }
    // Two separate connections, so the notification has to cross from one client to the other
    // through the server.
    RawClient writer(device.Dir());
    RawClient watcher(device.Dir());

    proto::Writer create;
    create.Str8("BenchWatch").Str8("watcher").U32(0).U32(0).U64(0).U64(0).I32(0).I32(0).I32(1).I32(1);
    auto createdReply = watcher.Call(MsgType::kCreateWindow, create);
    proto::Reader created(createdReply);
    // The created window's handle is the first U64 of the reply and is the target of the watch.
    uint64_t hwnd = created.U64();
    proto::Writer notify;
    notify.U32(kHkcu).Str8("Bench\\Notify").Str8("Value").U64(hwnd).U32(kMessage).U32(0).U8(1);
    notify.U32(REG_CT_ANYCHANGE).U32(0xFFFFFFFF).U8(0).U32(0).Str8("");
    watcher.Call(MsgType::kRegNotify, notify);

    std::vector<double> micros;
    uint32_t value = 0;
    // The value rises by one each iteration, so the wParam heard must equal this write's value and
    // not an earlier one.
    for (auto _ : state) {
        proto::Writer set;
        ++value;
        set.U32(kHkcu).Str8("Bench\\Notify").Str8("Value").U32(4).Bytes(&value, sizeof value);
        // Only send to receipt is timed; draining the writer's reply happens after end.
        auto start = Clock::now();
        writer.Send(MsgType::kRegSetValue, set);
        uint64_t heard = watcher.AwaitMessage(kMessage);
        auto end = Clock::now();
        // Draining the writer's reply each iteration keeps replies from piling up on its socket.
        writer.SkipReply();
        if (heard != value)
            state.SkipWithError("notification carried the wrong value");
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
}
// A fixed 5000 iterations gives each run the same number of samples for p50 and p99.
BENCHMARK(BM_RegistryNotifyAcrossClients)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
