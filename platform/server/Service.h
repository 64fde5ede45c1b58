// What the device server's parts (window table, registry, phone ...) see of each other.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/Protocol.h"

namespace hs::server {

using ClientId = uint32_t;

// The server as its services see it. Implemented by the server core; all calls on the server's thread.
class Device {
  public:
    virtual ~Device() = default;
    // Queues a message for a window of any program (kEventDeliver); false when the window is gone.
    virtual bool PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam) = 0;
    // A notification a client asked for: posted only to a window of that client (false otherwise, or
    // when the window is gone), so that a watch cannot speak to another program's window.
    virtual bool PostToWindowOf(ClientId client, uint64_t hwnd, uint32_t msg, uint64_t wParam,
                                int64_t lParam) = 0;
    // Finds a window by class and/or title (empty: any); 0 when none.
    virtual uint64_t FindWindow(std::u16string_view cls, std::u16string_view title) = 0;
    virtual void SetWindowVisible(uint64_t hwnd, bool visible) = 0;
    // Routes a key press as if the user pressed it (hot keys, focus window, the phone's keys).
    virtual void InjectKey(uint32_t vk, bool up) = 0;
    virtual void Journal(std::string_view kind, std::string_view text) = 0;
    virtual const std::string& DeviceDir() const = 0;
    // Device time: host time plus the device offset, in ms since 1970 UTC.
    virtual int64_t NowMs() const = 0;
    // Runs fn on the server's thread after delayMs (phone timers, the minute tick).
    virtual void After(int64_t delayMs, std::function<void()> fn) = 0;
};

// A part of the server that answers some of the request types.
class Service {
  public:
    virtual ~Service() = default;
    virtual bool Handles(proto::MsgType type) const = 0;
    // Fills reply with the reply payload; returns false when the request is malformed (client dropped).
    virtual bool Handle(ClientId client, proto::MsgType type, proto::Reader& request,
                        proto::Writer& reply) = 0;
    virtual void ClientGone(ClientId) {}
    virtual void WindowGone(uint64_t /*hwnd*/) {}
    // The device clock was set: values that show the time are written again at once.
    virtual void ClockChanged() {}
    // A key the window table saw before routing it; return true to swallow it (the phone's Talk/End).
    virtual bool KeyPressed(uint32_t /*vk*/, bool /*up*/) { return false; }
    // Whether msg is a notification the client asked this service for, at any of its windows: no other
    // program may then post or send that number to any window of the client, since a window that hears
    // it may hand it on to another of its program's windows.
    virtual bool Reserves(ClientId /*client*/, uint32_t /*msg*/) const { return false; }
};

}  // namespace hs::server
