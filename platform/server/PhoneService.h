// The phone of the simulated handset: calls, radio, caller identification, call log, messages' counts.
#pragma once

#include <memory>
#include <string_view>

#include "RegistryStore.h"
#include "Service.h"

namespace hs::server {

// What the phone needs of the window table for its own windows ("Vuzez - Incoming" of class "Dialog"
// while a call rings, and "Vuzez" while a call is up). The server core offers it by implementing this
// interface beside Device; without it the phone has no windows.
class PhoneWindowHost {
  public:
    virtual ~PhoneWindowHost() = default;
    // A hidden top-level window owned by the server itself; 0 on failure.
    virtual uint64_t CreateServerWindow(std::u16string_view cls, std::u16string_view title) = 0;
    // Shows the window and makes it the foreground window.
    virtual void BringToFront(uint64_t hwnd) = 0;
};

// Handles kPhoneCommand (handset's phone events) and kPhoneCall (the programs' calls into the phone)
// and watches the Talk and End keys (Service::KeyPressed). When device also implements PhoneWindowHost,
// the phone's windows are created through it.
std::unique_ptr<Service> MakePhoneService(Device& device, RegistryStore& registry);

}  // namespace hs::server
