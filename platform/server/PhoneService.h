// The phone of the simulated handset: calls, radio, caller identification, call log, messages' counts.
#pragma once

#include <memory>

#include "RegistryStore.h"
#include "Service.h"

namespace hs::server {

// Handles kPhoneCommand (handset's phone events) and kPhoneCall (the programs' calls into the phone)
// and watches the Talk and End keys (Service::KeyPressed).
std::unique_ptr<Service> MakePhoneService(Device& device, RegistryStore& registry);

}  // namespace hs::server
