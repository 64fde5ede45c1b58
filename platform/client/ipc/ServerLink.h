// The client's one connection to its device server.
//
// Get() connects on first use: it reads the device directory from HANDSET_DEVICE (default ./device),
// starts the server (`handset server start`, found beside the executable or through HANDSET_BIN) when
// none answers, and says hello. Requests may be made from any thread; Call blocks until the reply.
// Frames the server sends on its own go to the event sink on the listener thread; when the server
// goes away the sink hears kEventShutdown once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/Protocol.h"

namespace hs {

struct DisplayInfo {
    uint32_t width = 240;
    uint32_t height = 320;
    uint32_t depth = 16;
    uint32_t iconSize = 32;
};

class ServerLink {
  public:
    using EventSink = std::function<void(proto::MsgType type, proto::Reader& payload)>;

    // The process-wide link; null when no server could be reached or started, or it refused this program.
    static ServerLink* Get();
    // Why the last Get() found no link: no server, or the server's own reason for turning it away.
    static std::string Failure();

    // Sends a request and waits for its reply; false when the server is gone, or its reply would not fit a
    // frame.
    virtual bool Call(proto::MsgType type, const proto::Writer& request, std::vector<uint8_t>* reply) = 0;
    // Sends a frame that has no reply (kSentResult, kSurfacePainted, kJournal ...).
    virtual bool Send(proto::MsgType type, const proto::Writer& request) = 0;
    virtual void SetEventSink(EventSink sink) = 0;

    virtual uint32_t ClientId() const = 0;
    virtual DisplayInfo Display() const = 0;
    virtual int64_t ClockOffsetMs() const = 0;
    // True once the server has gone: the link hears nothing more, its clock offset included.
    virtual bool Gone() const = 0;
    virtual const std::string& DeviceDir() const = 0;
    virtual const std::string& RunDir() const = 0;

  protected:
    virtual ~ServerLink() = default;
};

}  // namespace hs
