// The server's heart: the event loop, the clients, and the requests about windows, messages, input,
// the screen, the journal, the clock and the display. Registry and phone requests go to their services.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Connection.h"
#include "DeviceConfig.h"
#include "InputRouter.h"
#include "Journal.h"
#include "PhoneService.h"
#include "RegistryStore.h"
#include "ServerLimits.h"
#include "Service.h"
#include "WindowTable.h"
#include "protocol/Surface.h"

namespace hs::server {

// Also the host of the phone's own windows: windows of the server itself, without a surface (they never
// show on the composed screen) and outside pen hit-testing; messages to them are dropped.
class ServerCore : public Device, public PhoneWindowHost {
  public:
    ServerCore() = default;
    ~ServerCore() override;

    // wakeFd: an eventfd that, once readable, stops the loop.
    bool Open(const std::string& deviceDir, int wakeFd, const ServerLimits& limits, std::string* error);
    void Run();

    // Device
    bool PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam) override;
    bool PostToWindowOf(ClientId client, uint64_t hwnd, uint32_t msg, uint64_t wParam,
                        int64_t lParam) override;
    uint64_t FindWindow(std::u16string_view cls, std::u16string_view title) override;
    void SetWindowVisible(uint64_t hwnd, bool visible) override;
    void InjectKey(uint32_t vk, bool up) override;
    void Journal(std::string_view kind, std::string_view text) override;
    const std::string& DeviceDir() const override { return m_deviceDir; }
    int64_t NowMs() const override;
    void After(int64_t delayMs, std::function<void()> fn) override;

    // PhoneWindowHost
    uint64_t CreateServerWindow(std::u16string_view cls, std::u16string_view title) override;
    void BringToFront(uint64_t hwnd) override;

  private:
    struct PendingSend {
        ClientId sender;
        uint32_t seq;
        ClientId receiver;
        bool answersTitle = false;  // a kSetWindowText carried over as WM_SETTEXT: its reply is u8 ok
    };

    bool OpenSocket(std::string* error);
    void Accept();
    bool EvictIdleStranger();
    void PauseListening(bool paused);
    void KeepUnreadWithinLimit();
    void OnReadable(ClientId id);
    void Drop(ClientId id);
    void DropDoomed();
    void Doom(ClientId id);
    // Tells the client why it is turned away (kRefused), then drops it.
    void Refuse(ClientId id, const std::string& reason);
    // Turns away a connection the server has no room for, before it becomes a client.
    void RefuseUnaccepted(int fd) const;
    size_t GreetedFrom(uint32_t pid) const;
    void Shutdown();
    void RunTimers();
    int NextTimeoutMs() const;

    // Requests (ServerCoreRequests.cpp); false: malformed, the client is dropped.
    bool Dispatch(ClientId id, const proto::FrameHeader& header, const std::vector<uint8_t>& payload);
    bool HandleSession(ClientId id, proto::MsgType type, proto::Reader& in, proto::Writer& out);
    bool HandleWindow(ClientId id, proto::MsgType type, uint32_t seq, proto::Reader& in, proto::Writer& out,
                      bool* deferred);
    bool HandleMessage(ClientId id, proto::MsgType type, uint32_t seq, proto::Reader& in, proto::Writer& out,
                       bool* deferred);
    bool HandleDevice(ClientId id, proto::MsgType type, proto::Reader& in, proto::Writer& out);
    bool HandleByService(ClientId id, proto::MsgType type, proto::Reader& in, proto::Writer& out);
    void WriteWindowInfo(const WindowRecord& w, proto::Writer& out) const;
    void ListWindows(proto::Reader& in, proto::Writer& out) const;
    // Whether the window is one of the client's: what only its own program may do to it.
    bool IsOwn(ClientId id, uint64_t hwnd) const;
    // Whether msg is a notification another program's window asked for, which the client may then neither
    // post nor send it.
    bool IsNotificationOfAnother(ClientId id, uint64_t hwnd, uint32_t msg) const;
    bool IsTitleOfAnother(ClientId id, const WindowRecord& w, uint32_t msg) const;
    // Hands a send to the window's program and defers the sender's reply to its answer; else the error
    // (the event would not fit a frame).
    uint32_t ForwardSend(ClientId sender, uint32_t seq, const WindowRecord& w, uint32_t msg, uint64_t wParam,
                         int64_t lParam, const std::vector<uint8_t>& data, bool answersTitle);
    void AnswerSend(const PendingSend& send, bool ok, int64_t result, const std::vector<uint8_t>& answer,
                    uint32_t error);

    void Send(ClientId id, proto::MsgType type, uint32_t seq, const proto::Writer& payload);
    void Broadcast(proto::MsgType type, const proto::Writer& payload);
    void Deliver(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, bool isInput);
    // A post to the shell's desktop window: journaled, and handed to the Today screen when it runs.
    void PostToDesktop(uint32_t msg, uint64_t wParam, int64_t lParam);
    void ApplyActivation(const ActivationChange& change);
    void RouteKey(uint32_t vk, bool up);
    void WindowsDestroyed(const std::vector<uint64_t>& gone);
    // Each program but handset holds one surface's blocks in reserve from its start, for a message box
    // on a full store; a window of its own that goes gives the room back for the next.
    void ReserveSurface(ClientId id);
    // The reserved surface as the window's (its file renamed to the window's); empty when there is none.
    std::string TakeReservedSurface(ClientId id, uint64_t hwnd);
    proto::SurfaceFormat SurfaceFormatNow() const;
    proto::SurfaceFormat ScreenFormat() const { return {m_config.width, m_config.height, m_config.depth}; }
    void SaveConfig();

    std::string m_deviceDir;
    std::string m_runDir;
    DeviceConfig m_config;
    WindowTable m_windows;
    InputRouter m_input{m_windows};
    hs::server::Journal m_journal;
    std::vector<std::unique_ptr<Service>> m_services;
    RegistryStore* m_store = nullptr;

    int m_epoll = -1;
    int m_listen = -1;
    int m_wake = -1;
    int m_lock = -1;
    bool m_stopping = false;
    ServerLimits m_limits;
    size_t m_maxClients = 0;
    size_t m_maxPerProcess = 0;
    bool m_listenPaused = false;
    size_t m_unread = 0;  // bytes buffered over all clients
    std::map<ClientId, std::unique_ptr<Connection>> m_clients;
    std::vector<ClientId> m_doomed;
    ClientId m_nextClient = 1;
    std::map<uint64_t, PendingSend> m_pendingSends;
    uint64_t m_nextToken = 1;
    std::multimap<int64_t, std::function<void()>> m_timers;  // steady-clock deadline in ms
    uint32_t m_surfaceSide = 0;
};

}  // namespace hs::server
