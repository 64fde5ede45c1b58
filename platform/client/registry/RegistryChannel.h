// How the registry functions reach the device server's registry.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "protocol/Protocol.h"

namespace hs::registry {

using Transport =
    std::function<bool(proto::MsgType type, const proto::Writer& request, std::vector<uint8_t>* reply)>;

// Sends one kReg... request and waits for its reply; false when no server answers.
bool Call(proto::MsgType type, const proto::Writer& request, std::vector<uint8_t>* reply);

// Sends the requests elsewhere than the server link (a registry service in the same process, for tests);
// an empty transport goes back to the server link.
void SetTransport(Transport transport);

}  // namespace hs::registry
