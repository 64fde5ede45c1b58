// handset's connection to a device server: one request at a time, events skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/Protocol.h"

namespace handset {

struct HelloInfo {
    uint32_t clientId = 0;
    uint32_t width = 0, height = 0, depth = 0, iconSize = 0;
    int64_t clockOffsetMs = 0;
    std::string runDir;
};

class DeviceClient {
  public:
    ~DeviceClient();
    // False when no server answers on the device's socket, or it turns the connection away (Refusal()).
    bool Connect(const std::string& deviceDir);
    const std::string& Refusal() const { return m_refusal; }
    // Throws Failure when there is no server (naming the device).
    static DeviceClient ConnectOrFail(const std::string& deviceDir);
    DeviceClient() = default;
    DeviceClient(DeviceClient&& other) noexcept;
    DeviceClient& operator=(DeviceClient&&) = delete;

    // Sends a request and reads frames until its reply; throws Failure when the server goes away.
    proto::Reader Call(proto::MsgType type, const proto::Writer& request = proto::Writer());
    // Sends the requests in order with at most `window` of them unanswered, and hands each reply to
    // answered (the request's index, its reply) as it comes, in any order; throws as Call does.
    void CallEach(proto::MsgType type, const std::vector<proto::Writer>& requests, size_t window,
                  const std::function<void(size_t, proto::Reader&)>& answered);
    const HelloInfo& Hello() const { return m_hello; }
    // Blocks until the server closes the connection (it stops) or timeoutMs passes.
    bool WaitForClose(int timeoutMs);

  private:
    int m_fd = -1;
    uint32_t m_seq = 1;
    HelloInfo m_hello;
    std::vector<uint8_t> m_reply;
    std::string m_refusal;
};

}  // namespace handset
