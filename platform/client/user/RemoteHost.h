// The window system of the device server, over the program's server link.
#pragma once

#include "user/Host.h"

namespace hs::user {

// Every call reaches the device server's window system through the one ServerLink held here.
class RemoteHost : public Host {
  public:
    // Only a reference is kept, so the link must outlive this host.
    explicit RemoteHost(ServerLink& link) : m_link(link) {}

    // The display comes from the link's own Display call rather than from a request built here.
    DisplayInfo Display() override { return m_link.Display(); }
    // surfacePath is an out parameter filled alongside the returned window value.
    uint64_t CreateWindow(const WindowCreation& creation, std::string* surfacePath) override;
    void DestroyWindow(uint64_t hwnd) override;
    void SetWindowText(uint64_t hwnd, const std::u16string& title) override;
    void ShowWindow(uint64_t hwnd, int cmdShow) override;
    void SetWindowPos(uint64_t hwnd, uint64_t insertAfter, int x, int y, int cx, int cy,
                      uint32_t flags) override;
    bool SetForeground(uint64_t hwnd) override;
    uint64_t Foreground() override;
    uint64_t FindWindow(const std::u16string* className, const std::u16string* title) override;
    bool Describe(uint64_t hwnd, ForeignWindow* info) override;
    void SetFocus(uint64_t hwnd) override;
    void SetCapture(uint64_t hwnd) override;
    void ReleaseCapture() override;
    bool RegisterHotKey(uint64_t hwnd, int id, uint32_t modifiers, uint32_t vk) override;
    bool UnregisterHotKey(uint64_t hwnd, int id) override;
    void SurfacePainted(uint64_t hwnd) override;
    void WindowEnabled(uint64_t hwnd, bool enabled) override;
    // Failure is reported through error as well as through the returned flag.
    bool PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, uint32_t* error) override;
    // data goes out with the message; result, answer and error come back from the receiving side.
    bool SendToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam,
                      const std::vector<uint8_t>& data, int64_t* result, std::vector<uint8_t>* answer,
                      uint32_t* error) override;
    // token ties this result and answer to an earlier sent message.
    void SentResult(uint64_t token, int64_t result, const std::vector<uint8_t>& answer) override;
    void KeyEvent(uint32_t vk, bool up) override;
    void Journal(const std::string& kind, const std::string& text) override;

  private:
    bool CallOk(proto::MsgType type, const proto::Writer& request);  // replies with a u8 ok

    // Not owned; shared by every call of this host.
    ServerLink& m_link;
};

}  // namespace hs::user
